// A close of the window system during a painted wait of the window thread: the title bar's or the
// desktop's close and a dialog's Escape, left in the window system's queue as a desktop leaves them,
// reach the window's close rule at once, not once the wait is over. A wait that holds the close says
// so at once and closes the window once it is over; a close during the window's own end (whose
// switch-off waits painted) is taken and changes nothing; Escape to a window that is no dialog is no
// close and stays queued for later, as any other input. No close is lost or taken twice.

#include "platform/closerule.h"
#include "platform/paintedwait.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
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

// The window system's close or Escape, left in its queue as a desktop's request is.
void SendClose(QWidget* window, Kind kind)
{
    using Queue = QWindowSystemInterface;
    if (kind == Kind::TitleBar) {
        Queue::handleCloseEvent<Queue::AsynchronousDelivery>(window->windowHandle());
        return;
    }
    Queue::handleKeyEvent<Queue::AsynchronousDelivery>(window->windowHandle(), QEvent::KeyPress, Qt::Key_Escape,
                                                       Qt::NoModifier);
    Queue::handleKeyEvent<Queue::AsynchronousDelivery>(window->windowHandle(), QEvent::KeyRelease, Qt::Key_Escape,
                                                       Qt::NoModifier);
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
    SendClose(window, kind);
    QElapsedTimer since;
    since.start();
    windowthread::WaitPainted([&] { return Queued() == 0; }, QDeadlineTimer(kWaitMs));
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
    PlainWindow() { rule.OnHeld([this](bool) { ++counts.held; }); }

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

} // namespace

class TestPaintedWaitCloses : public QObject
{
    Q_OBJECT

private slots:
    void aCloseDuringAPaintedWaitIsTakenAtOnce_data();
    void aCloseDuringAPaintedWaitIsTakenAtOnce();
    void escapeToAWindowThatIsNoDialogStaysQueued();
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
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    shown->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown));
    // What the window system said of the window's showing has been taken.
    QVERIFY(QTest::qWaitFor([] { return Queued() == 0; }, kWaitMs));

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

void TestPaintedWaitCloses::escapeToAWindowThatIsNoDialogStaysQueued()
{
    PlainWindow plain;
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    QVERIFY(QTest::qWaitFor([] { return Queued() == 0; }, kWaitMs));
    {
        const platform::CloseRule::Hold hold(plain.rule);
        SendClose(&plain, Kind::Escape);
        windowthread::WaitPainted([] { return false; }, QDeadlineTimer(100));
        // Both of its events wait for an event loop that takes input, as any other input does.
        QCOMPARE(Queued(), 2);
    }
    QVERIFY(QTest::qWaitFor([] { return Queued() == 0; }, kWaitMs));
    QCOMPARE(plain.counts.held, 0);
    QCOMPARE(plain.counts.ends, 0);
    QVERIFY(plain.isVisible());
}

QTEST_MAIN(TestPaintedWaitCloses)
#include "tst_paintedwaitcloses.moc"
