// A close of the window system during a painted wait of the window thread: the window manager's close
// and a dialog's Escape reach the window's close rule at once, not once the wait is over. A wait that
// holds the close says so at once and closes the window once it is over; a close during the window's
// own end (whose switch-off waits painted) is taken and changes nothing. The technician's other input
// to the waiting window (Escape to a window that is no dialog, a click) is refused, during the wait and
// after it, while a box opened inside the wait takes its own, and the window takes it again once the
// wait is over. No close is lost or taken twice. Run on the offscreen platform, the closes in Qt's
// window-system queue, and on an X display of its own, sent as the window manager and the X server
// send them (tests/support/xdisplay.h).

#include "platform/closerule.h"
#include "platform/paintedwait.h"
#include "tests/support/xdisplay.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface_p.h>

#include <functional>

namespace {

enum class Window { Plain, Dialog };
enum class Moment { HeldWait, EndsWait };
enum class Kind { TitleBar, Escape };

// The bound of every wait of the rows: a close taken at once comes long before it.
constexpr int kWaitMs = 3000;
// What "at once" is: a few of the wait's looks, with room for a loaded machine.
constexpr int kAtOnceMs = 400;

// The window system's close or Escape, as a desktop sends it.
void SendClose(QWidget* window, Kind kind)
{
    if (kind == Kind::TitleBar)
        testsupport::SendWindowManagerClose(window);
    else
        testsupport::SendEscape(window);
}

int Queued()
{
    return QWindowSystemInterfacePrivate::windowSystemEventsQueued();
}

// What both windows count: their ends, their leaves, the closes their waits held.
struct Counts {
    int ends = 0;
    int leaves = 0;
    int held = 0;
    // The end's own painted wait: begun, and how many ran at once (never more than one).
    int endWaits = 0;
    int endWaitsAtOnce = 0;
    int endWaitsRunning = 0;
};

// The end of the row's windows: a switch-off that waits painted, with a close sent in it.
bool EndWaiting(Counts& counts, QWidget* window, Kind kind, qint64& takenAfterMs)
{
    ++counts.endWaits;
    counts.endWaitsAtOnce = std::max(counts.endWaitsAtOnce, ++counts.endWaitsRunning);
    const testsupport::WindowSystemCloses arrivals(window);
    SendClose(window, kind);
    QElapsedTimer since;
    since.start();
    windowthread::WaitPainted([&] { return arrivals.count > 0; }, QDeadlineTimer(kWaitMs));
    takenAfterMs = since.elapsed();
    // The rest of the switch-off.
    windowthread::WaitPainted([] { return false; }, QDeadlineTimer(50));
    --counts.endWaitsRunning;
    return true;
}

class PlainWindow : public QWidget
{
public:
    Counts counts;
    // Something to click, pressed how many times.
    QPushButton* button = new QPushButton(QStringLiteral("Start"), this);
    int clicks = 0;
    std::function<bool()> end = [] { return true; };
    platform::CloseRule rule{this,
                             [this] {
                                 ++counts.ends;
                                 return end();
                             },
                             [this] {
                                 ++counts.leaves;
                                 close();
                             }};
    PlainWindow()
    {
        rule.OnHeld([this](bool) { ++counts.held; });
        resize(300, 200);
        button->setGeometry(50, 50, 200, 100);
        connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (!rule.Take(event))
            QWidget::closeEvent(event);
    }
};

class Dialog : public platform::RuledDialog
{
public:
    Counts counts;
    std::function<bool()> end = [] { return true; };
    Dialog()
    {
        closeRule.OnHeld([this](bool) { ++counts.held; });
        connect(this, &QDialog::finished, this, [this] { ++counts.leaves; });
    }
    platform::CloseRule& Rule() { return closeRule; }

protected:
    bool End() override
    {
        ++counts.ends;
        return end();
    }
};

// Shows the window, active, with what the window system said of it taken.
bool ShowActive(QWidget* window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window) && QTest::qWaitFor([] { return Queued() == 0; }, kWaitMs);
}

} // namespace

class TestPaintedWaitCloses : public QObject
{
    Q_OBJECT

private slots:
    void aCloseDuringAPaintedWaitIsTakenAtOnce_data();
    void aCloseDuringAPaintedWaitIsTakenAtOnce();
    void theTechniciansInputToTheWaitingWindowIsRefused_data();
    void theTechniciansInputToTheWaitingWindowIsRefused();
    void aBoxOpenedInsideAWaitTakesItsInput();
};

void TestPaintedWaitCloses::aCloseDuringAPaintedWaitIsTakenAtOnce_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("moment");
    QTest::addColumn<int>("kind");
    QTest::newRow("window, a wait holding the close, title bar") << int(Window::Plain) << int(Moment::HeldWait) << int(Kind::TitleBar);
    QTest::newRow("window, its end's wait, title bar") << int(Window::Plain) << int(Moment::EndsWait) << int(Kind::TitleBar);
    QTest::newRow("dialog, a wait holding the close, title bar") << int(Window::Dialog) << int(Moment::HeldWait) << int(Kind::TitleBar);
    QTest::newRow("dialog, a wait holding the close, Escape") << int(Window::Dialog) << int(Moment::HeldWait) << int(Kind::Escape);
    QTest::newRow("dialog, its end's wait, title bar") << int(Window::Dialog) << int(Moment::EndsWait) << int(Kind::TitleBar);
    QTest::newRow("dialog, its end's wait, Escape") << int(Window::Dialog) << int(Moment::EndsWait) << int(Kind::Escape);
}

void TestPaintedWaitCloses::aCloseDuringAPaintedWaitIsTakenAtOnce()
{
    QFETCH(int, window);
    QFETCH(int, moment);
    QFETCH(int, kind);
    const Kind how = Kind(kind);

    PlainWindow plain;
    Dialog dialog;
    QWidget* const shown = Window(window) == Window::Plain ? static_cast<QWidget*>(&plain) : &dialog;
    Counts& counts = Window(window) == Window::Plain ? plain.counts : dialog.counts;
    platform::CloseRule& rule = Window(window) == Window::Plain ? plain.rule : dialog.Rule();
    qint64 takenAfterMs = -1;
    QVERIFY(ShowActive(shown));

    if (Moment(moment) == Moment::HeldWait) {
        // The window's work waits painted and holds a close meanwhile: the notice comes at once.
        {
            const platform::CloseRule::Hold hold(rule);
            SendClose(shown, how);
            QElapsedTimer since;
            since.start();
            windowthread::WaitPainted([&counts] { return counts.held > 0; }, QDeadlineTimer(kWaitMs));
            takenAfterMs = since.elapsed();
            QVERIFY2(shown->isVisible(), "the wait's window went from under it");
            QCOMPARE(counts.ends, 0);
        }
        // Made once the wait is over.
        QVERIFY(QTest::qWaitFor([shown] { return !shown->isVisible(); }, kWaitMs));
    } else {
        // A close from the window's code (its button) whose end waits painted: a close of the window
        // system then is taken at once and changes nothing.
        const auto end = [&] { return EndWaiting(counts, shown, how, takenAfterMs); };
        if (Window(window) == Window::Plain) {
            plain.end = end;
            shown->close();
        } else {
            dialog.end = end;
            dialog.reject();
        }
        QVERIFY(QTest::qWaitFor([shown] { return !shown->isVisible(); }, kWaitMs));
        QCOMPARE(counts.endWaits, 1);
        QCOMPARE(counts.endWaitsAtOnce, 1);
    }
    // Nothing comes after it.
    QTest::qWait(100);
    qInfo("taken after %lld ms; ends %d, leaves %d, held %d", takenAfterMs, counts.ends, counts.leaves, counts.held);
    QVERIFY2(takenAfterMs >= 0 && takenAfterMs < kAtOnceMs,
             qPrintable(QStringLiteral("the close waited %1 ms in the window system's queue").arg(takenAfterMs)));
    QCOMPARE(Queued(), 0);
    QCOMPARE(counts.ends, 1);
    QCOMPARE(counts.leaves, 1);
    QCOMPARE(counts.held, Moment(moment) == Moment::HeldWait ? 1 : 0);
    QVERIFY(!shown->isVisible());
}

void TestPaintedWaitCloses::theTechniciansInputToTheWaitingWindowIsRefused_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape to a window that is no dialog") << true;
    QTest::newRow("a click on its button") << false;
}

void TestPaintedWaitCloses::theTechniciansInputToTheWaitingWindowIsRefused()
{
    QFETCH(bool, escape);
    PlainWindow plain;
    QVERIFY(ShowActive(&plain));
    const testsupport::WindowSystemCloses arrivals(&plain);
    {
        const platform::CloseRule::Hold hold(plain.rule);
        if (escape)
            testsupport::SendEscape(&plain);
        else
            testsupport::SendClick(plain.button);
        windowthread::WaitPainted([] { return false; }, QDeadlineTimer(300));
    }
    // Not kept for later either: a click or key that lands once the wait is over is not the one the
    // technician made on the window as it was.
    QTest::qWait(300);
    QCOMPARE(Queued(), 0);
    QCOMPARE(arrivals.count, 0);
    QCOMPARE(plain.clicks, 0);
    QCOMPARE(plain.counts.held, 0);
    QCOMPARE(plain.counts.ends, 0);
    QVERIFY(plain.isVisible());
    // The window takes it again once the wait is over.
    testsupport::SendClick(plain.button);
    QVERIFY(QTest::qWaitFor([&plain] { return plain.clicks == 1; }, kWaitMs));
}

void TestPaintedWaitCloses::aBoxOpenedInsideAWaitTakesItsInput()
{
    PlainWindow plain;
    QVERIFY(ShowActive(&plain));
    int answer = -1;
    bool boxOver = false;
    // The box comes from an event the wait handles, as a check's question does.
    QTimer::singleShot(0, &plain, [&] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Check"), QStringLiteral("Connect the unit."),
                        QMessageBox::Ok, &plain);
        QTimer::singleShot(0, &box, [&box] {
            if (QTest::qWaitForWindowActive(&box))
                testsupport::SendClick(box.button(QMessageBox::Ok));
        });
        // A box whose click was refused is ended without an answer, so that the row ends (and fails).
        QTimer::singleShot(kWaitMs, &box, &QMessageBox::reject);
        answer = box.exec();
        boxOver = true;
    });
    QVERIFY(windowthread::WaitPainted([&boxOver] { return boxOver; }, QDeadlineTimer(kWaitMs)));
    QCOMPARE(answer, int(QMessageBox::Ok));
    QCOMPARE(plain.clicks, 0);
}

ORV_X_TEST_MAIN(TestPaintedWaitCloses)
#include "tst_paintedwaitcloses.moc"
