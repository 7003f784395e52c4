// The technician's clicks on a self-test value box while the box reads the stand: its readings tick on
// its timer and run on the window's worker, so the box takes every click at once. Ten clicks a reading's
// tick apart (the stand clock's second), 150 ms of real time at least: "Set" nine times and then the
// verdict ("Test passed" or "Test failed"); a box without "Set" takes the verdict. Each is taken once,
// within 100 ms of its making (on a busy machine, plus what the window thread took to take an event
// posted with it: no wait of the program holds that back); each "Set" sets its value once, after the reading under way; the verdict
// decides the check. The stand answers late, so that a reading is under way at each click. Run on the
// offscreen platform and on an X display of its own, where the clicks are the X server's
// (tests/support/xdisplay.h).

#include "selftestfixture.h"

#include "tests/support/xdisplay.h"

#include <QPointer>

#include <algorithm>

using namespace selftest;

namespace {

// How late each stand answer comes (real time) while the box is open.
constexpr int kLateAnswerMs = 80;
// The clicks of a box that has "Set": nine on it, then the verdict.
constexpr int kClicks = 10;
// Two clicks are a reading's tick apart, and this far at least (real time), so that each is seen apart.
constexpr int kClickSpacingMs = 150;
// How soon a click is taken.
constexpr int kTakenWithinMs = 100;
// The whole row's bound.
constexpr int kRowMs = 20000;

bool IsValueBox(const QWidget* widget)
{
    const QLatin1String name(widget->metaObject()->className());
    return name == QLatin1String("ValueInputTestDialog") || name == QLatin1String("ValueReadTestDialog")
           || name == QLatin1String("ValueReadValueWriteTestDialog");
}

} // namespace

class TestValueBoxClicks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(testsupport::OpenStand()); }
    void cleanup() { StandSim_ClearFaults(); }

    void everyClickDuringTheBoxsWorkIsTaken_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("passed");
        for (const CheckBox& row : kCheckBoxes) {
            const QString box = QLatin1String(row.box);
            if (!box.startsWith(QLatin1String("Value")))
                continue;
            for (const bool passed : {true, false})
                QTest::newRow(qPrintable(QStringLiteral("check %1, %2, %3").arg(row.check).arg(box, passed ? "Test passed" : "Test failed")))
                    << row.check << box << passed;
        }
    }
    void everyClickDuringTheBoxsWorkIsTaken()
    {
        QFETCH(int, check);
        QFETCH(QString, box);
        QFETCH(bool, passed);
        SelfTestDialog window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QPointer<QDialog> shown;
        bool boxCame = false;
        QPushButton* set = nullptr;
        int setsTaken = 0;
        int setsSent = 0;
        bool verdictSent = false;
        bool verdictTaken = false;
        // How long each click took to be taken, and the clicks taken late or twice; and the machine's
        // own share of the delay, which a busy machine adds to it and no wait of the program holds back:
        // how long the window thread took to take an event posted with the click, on the X display
        // once the click's button release had reached it from the server (the server and Qt's reader
        // thread are the machine's too; then the release waits in Qt's queue for the window thread's
        // next turn, as the posted event does).
        QList<qint64> takenAfter;
        QList<qint64> machineAfter;
        qint64 lastSent = 0;
        int pending = 0;
        QElapsedTimer sinceClick;
        QElapsedTimer row;
        row.start();
        const int spacingMs = std::max(kClickSpacingMs, int(StandClock::ScaledMs(1000)));
        QTimer technician;
        const auto taken = [&] {
            takenAfter << sinceClick.elapsed();
            --pending;
        };
        const auto click = [&](QPushButton* button) {
            ++pending;
            sinceClick.start();
            const qint64 sent = row.elapsed();
            lastSent = sent;
            if (!testsupport::OnXDisplay()) {
                QMetaObject::invokeMethod(
                    &window, [&machineAfter, &row, sent] { machineAfter << row.elapsed() - sent; }, Qt::QueuedConnection);
            }
            testsupport::SendClick(button);
        };
        const testsupport::XButtonArrivals arrivals([&window, &machineAfter, &row, &lastSent] {
            const qint64 sent = lastSent;
            QMetaObject::invokeMethod(
                &window, [&machineAfter, &row, sent] { machineAfter << row.elapsed() - sent; }, Qt::QueuedConnection);
        });
        QObject::connect(&technician, &QTimer::timeout, [&] {
            if (row.elapsed() > kRowMs) {
                // The row ends (and fails): a box whose clicks went nowhere is closed.
                technician.stop();
                if (shown != nullptr)
                    shown->reject();
                return;
            }
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!boxCame) {
                if (modal == nullptr || !IsValueBox(modal) || !modal->windowHandle()->isExposed())
                    return;
                QCOMPARE(QLatin1String(modal->metaObject()->className()), box);
                shown = modal;
                boxCame = true;
                set = modal->findChild<QPushButton*>(QStringLiteral("SetButton"));
                if (set != nullptr) {
                    QObject::connect(set, &QPushButton::clicked, [&] {
                        ++setsTaken;
                        taken();
                    });
                }
                for (const char* verdict : {"pushButton_yes", "pushButton_no"}) {
                    QObject::connect(modal->findChild<QPushButton*>(QLatin1String(verdict)), &QPushButton::clicked,
                                     [&] {
                                         verdictTaken = true;
                                         taken();
                                     });
                }
                StandSim_InjectFault(-1, -1, StandSimFaultDelay, testsupport::StandDelayLasting(kLateAnswerMs), -1);
                sinceClick.start();
                return;
            }
            if (modal != shown || verdictSent)
                return;
            if (sinceClick.elapsed() < spacingMs)
                return;
            if (set != nullptr && setsSent < kClicks - 1) {
                ++setsSent;
                click(set);
                return;
            }
            verdictSent = true;
            click(shown->findChild<QPushButton*>(passed ? QStringLiteral("pushButton_yes") : QStringLiteral("pushButton_no")));
        });
        technician.start(2);
        RunCheck(&window, check);
        technician.stop();
        StandSim_ClearFaults();
        const auto joined = [](const QList<qint64>& times) {
            QStringList texts;
            for (const qint64 ms : times)
                texts << QString::number(ms);
            return texts.join(QLatin1Char(' '));
        };
        qInfo("clicks sent: %d on Set, %s the verdict; sets taken %d; taken after (ms): %s", setsSent,
              verdictSent ? "and" : "not", setsTaken, qPrintable(joined(takenAfter)));
        QVERIFY2(boxCame, "no value box came");
        QVERIFY(verdictSent);
        QVERIFY(verdictTaken);
        QCOMPARE(setsTaken, set != nullptr ? kClicks - 1 : 0);
        QCOMPARE(pending, 0);
        QCOMPARE(takenAfter.size(), setsSent + 1);
        QTRY_COMPARE(machineAfter.size(), takenAfter.size());
        qInfo("the machine's share (ms): %s", qPrintable(joined(machineAfter)));
        for (int i = 0; i < takenAfter.size(); ++i) {
            QVERIFY2(takenAfter.at(i) <= kTakenWithinMs + machineAfter.at(i),
                     qPrintable(QStringLiteral("a click was taken after %1 ms, an event posted with it after %2 ms")
                                    .arg(takenAfter.at(i))
                                    .arg(machineAfter.at(i))));
        }
        QCOMPARE(RowOutcome(&window, check), QLatin1String(passed ? "passed" : "failed"));
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    }
};

ORV_X_TEST_MAIN(TestValueBoxClicks)
#include "tst_valueboxclicks.moc"
