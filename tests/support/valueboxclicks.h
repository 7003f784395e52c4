#pragma once
// The technician at a self-test value box while its check runs: ten clicks, "Set" nine times and then
// the verdict ("Test passed" or "Test failed"); a box without "Set" takes the verdict alone. Each click
// is made once the one before was taken, a reading's tick apart at least, and once the caller says it
// may go (the test holds the stand's answer first; the benchmark only times the clicks). The clicks are
// the X server's on an X display (xdisplay.h), Qt's window-system events elsewhere.

#include "stand/standclock.h"
#include "tests/support/xdisplay.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace testsupport {

class ValueBoxTechnician
{
public:
    // The clicks of a box that has "Set": nine on it, then the verdict.
    static constexpr int kClicks = 10;
    // Two clicks are a reading's tick apart, and this far at least (real time), so that each is seen
    // apart (never a double click).
    static constexpr int kClickSpacingMs = 150;

    static bool IsValueBox(const QWidget* widget)
    {
        const QLatin1String name(widget->metaObject()->className());
        return name == QLatin1String("ValueInputTestDialog") || name == QLatin1String("ValueReadTestDialog")
               || name == QLatin1String("ValueReadValueWriteTestDialog");
    }
    // Whether a box of the class reads the stand on its own (between the clicks).
    static bool Reads(const QString& boxClass) { return boxClass != QLatin1String("ValueInputTestDialog"); }

    // passed: the verdict given; clickBoundMs and rowBoundMs: hangs' bounds on a click's taking and on
    // the whole row, after which the box is closed unanswered.
    ValueBoxTechnician(bool passed, int clickBoundMs, int rowBoundMs)
        : passed(passed)
        , clickBoundMs(clickBoundMs)
        , rowBoundMs(rowBoundMs)
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { Turn(); });
    }

    // The box came, shown (before any click).
    std::function<void(QDialog* box)> came;
    // Whether click (0 the first) may be made now.
    std::function<bool(int click)> mayClick;
    // Click was sent; click was taken (its button said clicked).
    std::function<void(int click)> sent;
    std::function<void(int click)> taken;

    void Start()
    {
        row.start();
        timer.start(2);
    }
    void Stop() { timer.stop(); }

    QString boxClass;
    bool boxCame = false;
    bool hasSet = false;
    int setsSent = 0;
    int setsTaken = 0;
    bool verdictSent = false;
    bool verdictTaken = false;
    // Clicks sent and not yet taken.
    int pending = 0;
    // Every click taken, in order.
    int takenCount = 0;

private:
    void Click(QPushButton* button)
    {
        ++pending;
        sinceClick.start();
        const int click = setsSent + (verdictSent ? 1 : 0) - 1;
        if (sent)
            sent(click);
        SendClick(button);
    }
    void Taken()
    {
        --pending;
        const int click = takenCount++;
        if (taken)
            taken(click);
    }
    void Turn()
    {
        if (row.elapsed() > rowBoundMs || (pending > 0 && sinceClick.elapsed() > clickBoundMs)) {
            // The row ends (and fails): a box whose clicks went nowhere is closed.
            timer.stop();
            if (shown != nullptr)
                shown->reject();
            return;
        }
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!boxCame) {
            if (modal == nullptr || !IsValueBox(modal) || !modal->windowHandle()->isExposed())
                return;
            shown = modal;
            boxCame = true;
            boxClass = QLatin1String(modal->metaObject()->className());
            auto* set = modal->findChild<QPushButton*>(QStringLiteral("SetButton"));
            hasSet = set != nullptr;
            if (set != nullptr) {
                QObject::connect(set, &QPushButton::clicked, [this] {
                    ++setsTaken;
                    Taken();
                });
            }
            for (const char* verdict : {"pushButton_yes", "pushButton_no"}) {
                QObject::connect(modal->findChild<QPushButton*>(QLatin1String(verdict)), &QPushButton::clicked, [this] {
                    verdictTaken = true;
                    Taken();
                });
            }
            if (came)
                came(modal);
            sinceClick.start();
            return;
        }
        if (modal != shown || verdictSent || pending > 0)
            return;
        if (sinceClick.elapsed() < std::max(kClickSpacingMs, int(StandClock::ScaledMs(1000))))
            return;
        if (mayClick && !mayClick(setsSent))
            return;
        if (hasSet && setsSent < kClicks - 1) {
            ++setsSent;
            Click(shown->findChild<QPushButton*>(QStringLiteral("SetButton")));
            return;
        }
        verdictSent = true;
        Click(shown->findChild<QPushButton*>(passed ? QStringLiteral("pushButton_yes") : QStringLiteral("pushButton_no")));
    }

    const bool passed;
    const int clickBoundMs;
    const int rowBoundMs;
    QTimer timer;
    QElapsedTimer row;
    QElapsedTimer sinceClick;
    QPointer<QDialog> shown;
};

} // namespace testsupport
