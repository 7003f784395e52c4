// A close of the window system during a painted wait of the window thread: the window manager's close
// and a dialog's Escape reach the window's close rule at once, not once the wait is over. A wait that
// holds the close says so at once and closes the window once it is over; a close during the window's
// own end (whose switch-off waits painted) is taken and changes nothing. The technician's other input
// to the waiting window (Escape to a window that is no dialog, a click, typing) is refused during the
// wait and kept only for a moment: taken once the wait is over, in its order, when the wait ended within
// a second of it, else dropped (the input table); a click on a button held off meanwhile stays none, and
// a close meanwhile takes what came before it along. A wait longer than a second is shown (the window
// greyed, the pointer busy) and every control is as it was after it. A box opened inside the wait takes
// its own input. No close is lost or taken twice. Run on the offscreen platform, the closes in Qt's
// window-system queue, and on an X display of its own, sent as the window manager and the X server
// send them (tests/support/xdisplay.h).

#include "platform/closerule.h"
#include "platform/paintedwait.h"
#include "tests/support/waitinput.h"
#include "tests/support/xdisplay.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface_p.h>

#include <functional>

using testsupport::InputSeen;
using testsupport::InputWindow;
using testsupport::ShowActive;

namespace {

enum class Window { Plain, Dialog };
enum class Moment { HeldWait, EndsWait };
enum class Kind { TitleBar, Escape };
enum class Input { Click, Escape, HeldOffClick, ClickThenClose };

// A hang bound only: a wait of the rows is held by what the test waits for (a close taken, input
// refused), never ended by a time of its own, and ends at this only when that never came.
constexpr int kHangMs = 30000;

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
    return testsupport::WindowSystemEventsQueued();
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

// The end of the row's windows: a switch-off that waits painted, held until the close sent in it has
// reached the window (takenInTheWait: it did, before the wait's hang bound).
bool EndWaiting(Counts& counts, QWidget* window, Kind kind, bool& takenInTheWait, qint64& takenAfterMs)
{
    ++counts.endWaits;
    counts.endWaitsAtOnce = std::max(counts.endWaitsAtOnce, ++counts.endWaitsRunning);
    const testsupport::WindowSystemCloses arrivals(window);
    SendClose(window, kind);
    QElapsedTimer since;
    since.start();
    takenInTheWait = windowthread::WaitPainted([&] { return arrivals.count > 0; }, QDeadlineTimer(kHangMs));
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

} // namespace

class TestPaintedWaitCloses : public QObject
{
    Q_OBJECT

private slots:
    void aCloseDuringAPaintedWaitIsTakenAtOnce_data();
    void aCloseDuringAPaintedWaitIsTakenAtOnce();
    void theTechniciansInputIsRefusedAndTakenOnceTheWaitIsOver_data();
    void theTechniciansInputIsRefusedAndTakenOnceTheWaitIsOver();
    void aWindowWhoseOwnTimerWaitsTakesEveryClick_data();
    void aWindowWhoseOwnTimerWaitsTakesEveryClick();
    void inputIsKeptOnlyForAMoment_data();
    void inputIsKeptOnlyForAMoment();
    void inputKeptInAMomentsWaitIsTakenInItsOrder();
    void inputTakenInOnePassIsHandedOnAfterIt();
    void aLongWaitIsShownFromItsStart_data();
    void aLongWaitIsShownFromItsStart();
    void madeTimeOfAnInputEvent_data();
    void madeTimeOfAnInputEvent();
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
    bool takenInTheWait = false;
    QVERIFY(ShowActive(shown));

    if (Moment(moment) == Moment::HeldWait) {
        // The window's work waits painted, held until its close rule says it held a close: the notice
        // comes while the work still waits, not once it is over.
        {
            const platform::CloseRule::Hold hold(rule);
            SendClose(shown, how);
            QElapsedTimer since;
            since.start();
            takenInTheWait = windowthread::WaitPainted([&counts] { return counts.held > 0; }, QDeadlineTimer(kHangMs));
            takenAfterMs = since.elapsed();
            QVERIFY2(shown->isVisible(), "the wait's window went from under it");
            QCOMPARE(counts.ends, 0);
        }
        // Made once the wait is over.
        QVERIFY(QTest::qWaitFor([shown] { return !shown->isVisible(); }, kHangMs));
    } else {
        // A close from the window's code (its button) whose end waits painted: a close of the window
        // system then is taken at once and changes nothing.
        const auto end = [&] { return EndWaiting(counts, shown, how, takenInTheWait, takenAfterMs); };
        if (Window(window) == Window::Plain) {
            plain.end = end;
            shown->close();
        } else {
            dialog.end = end;
            dialog.reject();
        }
        QVERIFY(QTest::qWaitFor([shown] { return !shown->isVisible(); }, kHangMs));
        QCOMPARE(counts.endWaits, 1);
        QCOMPARE(counts.endWaitsAtOnce, 1);
    }
    // Nothing comes after it.
    QTest::qWait(100);
    // How soon is bench_paintedwait's figure; here only that it came while the wait still held.
    qInfo("taken after %lld ms; ends %d, leaves %d, held %d", takenAfterMs, counts.ends, counts.leaves, counts.held);
    QVERIFY2(takenInTheWait,
             qPrintable(QStringLiteral("the close was not taken while the wait held, %1 ms").arg(takenAfterMs)));
    QCOMPARE(Queued(), 0);
    QCOMPARE(counts.ends, 1);
    QCOMPARE(counts.leaves, 1);
    QCOMPARE(counts.held, Moment(moment) == Moment::HeldWait ? 1 : 0);
    QVERIFY(!shown->isVisible());
}

void TestPaintedWaitCloses::theTechniciansInputIsRefusedAndTakenOnceTheWaitIsOver_data()
{
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("taken");
    QTest::newRow("a click on its button: taken after the wait") << int(Input::Click) << 1;
    QTest::newRow("Escape to a window that is no dialog: taken after the wait") << int(Input::Escape) << 1;
    QTest::newRow("a click on its button held off during the wait: dropped") << int(Input::HeldOffClick) << 0;
    QTest::newRow("a click, then a close of the window: the close goes, the click with it") << int(Input::ClickThenClose) << 0;
}

void TestPaintedWaitCloses::theTechniciansInputIsRefusedAndTakenOnceTheWaitIsOver()
{
    QFETCH(int, input);
    QFETCH(int, taken);
    const Input what = Input(input);
    PlainWindow plain;
    QVERIFY(ShowActive(&plain));
    const testsupport::WindowSystemCloses arrivals(&plain);
    int takenInTheWait = -1;
    bool heldUntilSeen = false;
    qint64 waitedMs = -1;
    {
        const platform::CloseRule::Hold hold(plain.rule);
        plain.button->setEnabled(what != Input::HeldOffClick);
        // Sent from inside the wait, which is held until the input has reached the window (and was
        // refused there), then, for the close after it, until the close rule held the close.
        std::unique_ptr<InputSeen> seen;
        QTimer::singleShot(0, &plain, [&] {
            seen = std::make_unique<InputSeen>(&plain);
            if (what == Input::Escape)
                testsupport::SendEscape(&plain);
            else
                testsupport::SendClick(plain.button);
        });
        QElapsedTimer waited;
        waited.start();
        heldUntilSeen = windowthread::WaitPainted([&] { return seen != nullptr && seen->Whole(1); },
                                                  QDeadlineTimer(kHangMs));
        waitedMs = waited.elapsed();
        seen.reset();
        if (what == Input::ClickThenClose) {
            testsupport::SendWindowManagerClose(&plain);
            heldUntilSeen = heldUntilSeen
                            && windowthread::WaitPainted([&plain] { return plain.counts.held > 0; }, QDeadlineTimer(kHangMs));
        }
        // The held-off button is live again as the wait ends: a click made on it while it was not
        // stays none.
        plain.button->setEnabled(true);
        takenInTheWait = plain.clicks + (what == Input::Escape ? arrivals.count : 0);
    }
    QVERIFY(heldUntilSeen);
    QTest::qWait(300);
    QCOMPARE(Queued(), 0);
    QCOMPARE(takenInTheWait, 0);
    // Input kept is taken when the wait ended within the moment (the mechanism's real time); a machine
    // that held the window thread past it may have it dropped.
    if (taken == 0 || waitedMs < windowthread::kKeptInputMs) {
        if (what == Input::Escape)
            QCOMPARE(arrivals.count, taken);
        else
            QCOMPARE(plain.clicks, taken);
    } else {
        qInfo("the wait took %lld ms, past the moment: the input may have been dropped", waitedMs);
    }
    QCOMPARE(plain.counts.held, what == Input::ClickThenClose ? 1 : 0);
    QCOMPARE(plain.counts.ends, what == Input::ClickThenClose ? 1 : 0);
    QCOMPARE(plain.isVisible(), what != Input::ClickThenClose);
    if (what == Input::ClickThenClose)
        return;
    // The window takes input at once again once the wait is over.
    const int clicksBefore = plain.clicks;
    testsupport::SendClick(plain.button);
    QVERIFY(QTest::qWaitFor([&plain, clicksBefore] { return plain.clicks == clicksBefore + 1; }, kHangMs));
}

void TestPaintedWaitCloses::aWindowWhoseOwnTimerWaitsTakesEveryClick_data()
{
    QTest::addColumn<int>("readingMs");
    QTest::addColumn<int>("tickMs");
    QTest::addColumn<bool>("dialog");
    // Each wait and what it nests stays within the moment the input is kept for (a reading that holds
    // a window longer loses the clicks: periodic work runs on a worker, never in a painted wait).
    QTest::newRow("a box reading for 300 ms each 400 ms") << 300 << 400 << true;
    QTest::newRow("a box reading for 50 ms each 60 ms") << 50 << 60 << true;
    QTest::newRow("a window reading for 300 ms each 400 ms") << 300 << 400 << false;
}

void TestPaintedWaitCloses::aWindowWhoseOwnTimerWaitsTakesEveryClick()
{
    QFETCH(int, readingMs);
    QFETCH(int, tickMs);
    QFETCH(bool, dialog);
    // The box of a check that reads the stand each tick of its own timer, every reading a painted
    // wait, and whose button sets a value (a painted wait too): one work at a time, every click taken.
    QDialog box;
    QWidget plain;
    QWidget* const window = dialog ? static_cast<QWidget*>(&box) : &plain;
    window->resize(300, 200);
    auto* button = new QPushButton(QStringLiteral("Set"), window);
    button->setGeometry(50, 50, 200, 100);
    constexpr int kClicks = 6;
    int clicks = 0;
    int readings = 0;
    int working = 0;
    int clicksInsideWork = 0;
    bool over = false;
    const auto work = [&](int ms) {
        ++working;
        windowthread::WaitPainted([] { return false; }, QDeadlineTimer(ms));
        --working;
    };
    QObject::connect(button, &QPushButton::clicked, window, [&] {
        clicksInsideWork += working > 0 ? 1 : 0;
        ++clicks;
        work(20);
        if (clicks == kClicks && !over) {
            over = true;
            if (dialog)
                box.accept();
        }
    });
    // The technician clicks during the window's readings: a reading that is not nested in other work,
    // with no click of an earlier one still on its way, sends one from inside its wait, which holds
    // until the click has reached the window (and was refused there) rather than for readingMs; the
    // others read for it. A reading that a machine held past the moment (the mechanism's real time) may
    // lose its click: another is sent then.
    int sent = 0;
    int sentInAWait = 0;
    int pastTheMoment = 0;
    QTimer reading;
    QObject::connect(&reading, &QTimer::timeout, window, [&] {
        ++readings;
        if (clicks >= kClicks || working > 0 || sent > clicks + pastTheMoment) {
            work(readingMs);
            return;
        }
        ++working;
        std::unique_ptr<InputSeen> seen;
        QTimer::singleShot(0, window, [&] {
            seen = std::make_unique<InputSeen>(window);
            sentInAWait += working > 0 ? 1 : 0;
            ++sent;
            testsupport::SendClick(button);
        });
        QElapsedTimer waited;
        waited.start();
        windowthread::WaitPainted([&seen] { return seen != nullptr && seen->Whole(1); }, QDeadlineTimer(kHangMs));
        pastTheMoment += waited.elapsed() >= windowthread::kKeptInputMs ? 1 : 0;
        seen.reset();
        --working;
    });
    // A box whose clicks were lost ends (and fails the row) long after.
    QTimer::singleShot(kHangMs, window, [&] {
        if (dialog)
            box.reject();
    });
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    reading.start(tickMs);
    if (dialog) {
        box.exec();
    } else {
        QVERIFY(QTest::qWaitFor([&] { return over; }, kHangMs));
    }
    reading.stop();
    QTest::qWait(200);
    qInfo("clicks sent %d (%d of them during a wait), taken %d; readings %d, %d of those that clicked past the moment",
          sent, sentInAWait, clicks, readings, pastTheMoment);
    QCOMPARE(sentInAWait, sent);
    // Every click taken but those of readings past the moment.
    QVERIFY2(clicks >= kClicks && clicks <= sent && sent <= kClicks + pastTheMoment,
             qPrintable(QStringLiteral("%1 sent, %2 taken").arg(sent).arg(clicks)));
    // No click's work began inside the window's other work.
    QCOMPARE(clicksInsideWork, 0);
}

void TestPaintedWaitCloses::aBoxOpenedInsideAWaitTakesItsInput()
{
    PlainWindow plain;
    QVERIFY(ShowActive(&plain));
    int answer = -1;
    bool boxOver = false;
    bool boxActive = false;
    int boxClicks = 0;
    // The box comes from an event the wait handles, as a check's question does.
    QTimer::singleShot(0, &plain, [&] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Check"), QStringLiteral("Connect the unit."),
                        QMessageBox::Ok, &plain);
        // Clicked once it is active, and again each second while it is up: on the X display a click
        // sent before the server has placed the box may miss it, on a loaded machine. A box that
        // refused its input takes none of them.
        QTimer clicker;
        clicker.setInterval(1000);
        QObject::connect(&clicker, &QTimer::timeout, &box, [&] {
            ++boxClicks;
            testsupport::SendClick(box.button(QMessageBox::Ok));
        });
        QTimer::singleShot(0, &box, [&] {
            boxActive = QTest::qWaitForWindowActive(&box, kHangMs);
            if (boxActive) {
                ++boxClicks;
                testsupport::SendClick(box.button(QMessageBox::Ok));
                clicker.start();
            }
        });
        // A box whose click was refused is ended without an answer, so that the row ends (and fails).
        QTimer::singleShot(kHangMs, &box, &QMessageBox::reject);
        answer = box.exec();
        boxOver = true;
    });
    QVERIFY(windowthread::WaitPainted([&boxOver] { return boxOver; }, QDeadlineTimer(2 * kHangMs)));
    qInfo("the box %s active, %d clicks sent", boxActive ? "was" : "was never", boxClicks);
    QCOMPARE(answer, int(QMessageBox::Ok));
    QCOMPARE(plain.clicks, 0);
}

namespace {

bool BusyCursorShown()
{
    return QApplication::overrideCursor() != nullptr && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
}

} // namespace

void TestPaintedWaitCloses::inputIsKeptOnlyForAMoment_data()
{
    QTest::addColumn<bool>("pastTheMoment");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("field");
    QTest::newRow("a wait that ends once a click came: taken once") << false << false << 1 << "48";
    QTest::newRow("a wait held past the moment after a click, shown meanwhile: not taken") << true << false << 0 << "48";
    QTest::newRow("a wait held past the moment after \"60\" typed into the field: the field unchanged") << true << true << 0 << "48";
    QTest::newRow("a wait that ends once \"60\" was typed into the field: typed once") << false << true << 0 << "60";
}

// The moment input is kept for, and the second after which a wait shows itself, are the mechanism's
// own real time (windowthread::kKeptInputMs, kShownAfterMs), which no scaled clock moves: the wait is
// held by the test, from inside it, until the input has reached the window and, for the rows past the
// moment, until the wait has shown itself and the moment is over since the input was refused there.
// A loaded machine only holds a wait longer: the rows that end at once check what a short wait does
// only when it did end within the second.
void TestPaintedWaitCloses::inputIsKeptOnlyForAMoment()
{
    QFETCH(bool, pastTheMoment);
    QFETCH(bool, typed);
    QFETCH(int, clicks);
    QFETCH(QString, field);
    InputWindow window;
    QVERIFY(window.Ready());
    int sent = 0;
    std::unique_ptr<InputSeen> seen;
    QTimer::singleShot(0, &window, [&] {
        seen = std::make_unique<InputSeen>(&window);
        ++sent;
        if (typed)
            testsupport::SendDigits(&window, QStringLiteral("60"));
        else
            testsupport::SendClick(window.button);
    });
    // Each digit a key's press and release, a click a button's.
    const int presses = typed ? 2 : 1;
    // The window's look and the pointer as the wait is let go: past the moment, held until the wait
    // showed itself (the window greyed) and the moment since the input came is over, with room for the
    // clock's steps; else at once.
    // (Once let go, it stays so: the wait asks again after its windows are back as they were.)
    QElapsedTimer sinceInput;
    bool greyed = false;
    bool busy = false;
    bool letGo = false;
    QElapsedTimer waited;
    waited.start();
    const bool held = windowthread::WaitPainted(
        [&] {
            if (letGo)
                return true;
            if (seen == nullptr || !seen->Whole(presses))
                return false;
            if (!sinceInput.isValid())
                sinceInput.start();
            greyed = !window.button->isEnabled() && !window.field->isEnabled() && !window.isEnabled();
            busy = BusyCursorShown();
            letGo = !pastTheMoment || (greyed && sinceInput.elapsed() > windowthread::kKeptInputMs + 100);
            return letGo;
        },
        QDeadlineTimer(kHangMs));
    const qint64 waitedMs = waited.elapsed();
    seen.reset();
    QVERIFY(held);
    const int takenInTheWait = window.clicks;
    const bool fieldInTheWait = window.field->text() == QLatin1String("48");
    // Nothing comes later either: what is handed on is posted as the wait ends.
    QTest::qWait(500);
    qInfo("waited %lld ms; clicks %d, field %s", waitedMs, window.clicks, qPrintable(window.field->text()));
    QCOMPARE(sent, 1);
    QCOMPARE(takenInTheWait, 0);
    QVERIFY(fieldInTheWait);
    if (pastTheMoment || waitedMs < windowthread::kKeptInputMs) {
        QCOMPARE(window.clicks, clicks);
        QCOMPARE(window.field->text(), field);
        if (clicks > 0)
            QCOMPARE(window.seen, QStringList{QStringLiteral("48")});
    }
    // A wait held past a second is shown; one that ended before is not.
    if (pastTheMoment) {
        QVERIFY(greyed);
        QVERIFY(busy);
    } else if (waitedMs < windowthread::kShownAfterMs) {
        QVERIFY(!greyed);
        QVERIFY(!busy);
    }
    // Afterwards every control is as it was, the field with the keyboard's focus, the pointer plain.
    QVERIFY(window.isEnabled());
    QVERIFY(window.button->isEnabled());
    QVERIFY(window.field->isEnabled());
    QVERIFY(!window.heldOff->isEnabled());
    // (A click taken moves the focus to its button, as any click does.)
    if (window.clicks == 0)
        QCOMPARE(window.focusWidget(), static_cast<QWidget*>(window.field));
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // And takes input at once again.
    const int clicksBefore = window.clicks;
    testsupport::SendClick(window.button);
    QVERIFY(QTest::qWaitFor([&window, clicksBefore] { return window.clicks == clicksBefore + 1; }, kHangMs));
}

void TestPaintedWaitCloses::inputKeptInAMomentsWaitIsTakenInItsOrder()
{
    // Two keys, then a click that reads the field: taken in the order made, each once.
    // Sent from inside the wait, which is held until all three have reached the window.
    InputWindow window;
    QVERIFY(window.Ready());
    std::unique_ptr<InputSeen> seen;
    QTimer::singleShot(0, &window, [&] {
        seen = std::make_unique<InputSeen>(&window);
        testsupport::SendDigits(&window, QStringLiteral("6"));
        testsupport::SendDigits(&window, QStringLiteral("0"));
        testsupport::SendClick(window.button);
    });
    QElapsedTimer waited;
    waited.start();
    QVERIFY(windowthread::WaitPainted([&] { return seen != nullptr && seen->Whole(3); }, QDeadlineTimer(kHangMs)));
    const qint64 waitedMs = waited.elapsed();
    seen.reset();
    QCOMPARE(window.clicks, 0);
    // The moment is the mechanism's real time: a machine that held the window thread past it (the
    // window greyed meanwhile) may leave the input dropped, which says nothing of its order (what a
    // wait past the moment does is inputIsKeptOnlyForAMoment's).
    if (waitedMs >= std::min(windowthread::kKeptInputMs, windowthread::kShownAfterMs)) {
        qInfo("the wait took %lld ms, past the moment: its order is not looked at", waitedMs);
        return;
    }
    QVERIFY(QTest::qWaitFor([&window] { return window.clicks > 0; }, kHangMs));
    QTest::qWait(200);
    QCOMPARE(window.field->text(), QStringLiteral("60"));
    QCOMPARE(window.seen, QStringList{QStringLiteral("60")});
}

void TestPaintedWaitCloses::inputTakenInOnePassIsHandedOnAfterIt()
{
    // The one pass before work that holds the window thread a moment (HandleWaitingEvents): "60" typed
    // and a click made just before it are refused in it and taken right after it, in their order.
    InputWindow window;
    QVERIFY(window.Ready());
    testsupport::SendDigits(&window, QStringLiteral("60"));
    testsupport::SendClick(window.button);
    // The work that holds the thread, the input arriving meanwhile.
    QThread::msleep(150);
    windowthread::HandleWaitingEvents();
    QCOMPARE(window.clicks, 0);
    QCOMPARE(window.field->text(), QStringLiteral("48"));
    QVERIFY(QTest::qWaitFor([&window] { return window.clicks > 0; }, kHangMs));
    QTest::qWait(200);
    QCOMPARE(window.clicks, 1);
    QCOMPARE(window.field->text(), QStringLiteral("60"));
    QCOMPARE(window.seen, QStringList{QStringLiteral("60")});
}

void TestPaintedWaitCloses::aLongWaitIsShownFromItsStart_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("kind");
    QTest::newRow("a window, its title bar's close") << int(Window::Plain) << int(Kind::TitleBar);
    QTest::newRow("a dialog, its title bar's close") << int(Window::Dialog) << int(Kind::TitleBar);
    QTest::newRow("a dialog, Escape") << int(Window::Dialog) << int(Kind::Escape);
}

void TestPaintedWaitCloses::aLongWaitIsShownFromItsStart()
{
    // A wait known to be long (an external program's) is shown at once: greyed, the pointer busy; a
    // click on the greyed window is none; its close and Escape to a dialog pass as in any wait.
    QFETCH(int, window);
    QFETCH(int, kind);
    PlainWindow plain;
    Dialog dialog;
    auto* dialogButton = new QPushButton(QStringLiteral("Start"), &dialog);
    dialog.resize(300, 200);
    dialogButton->setGeometry(50, 50, 200, 100);
    QWidget* const shown = Window(window) == Window::Plain ? static_cast<QWidget*>(&plain) : &dialog;
    QPushButton* const button = Window(window) == Window::Plain ? plain.button : dialogButton;
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    Counts& counts = Window(window) == Window::Plain ? plain.counts : dialog.counts;
    platform::CloseRule& rule = Window(window) == Window::Plain ? plain.rule : dialog.Rule();
    QVERIFY(ShowActive(shown));
    // At the wait's first look from inside its loop (its second one: the first comes before the loop),
    // the window and the pointer are looked at and the click is sent; once the click has reached the
    // window, the close; the wait is held until its close rule held the close.
    int looks = 0;
    bool greyedAtOnce = false;
    bool busyAtOnce = false;
    bool closeSent = false;
    std::unique_ptr<InputSeen> seen;
    bool heldUntilTheClose = false;
    {
        const platform::CloseRule::Hold hold(rule);
        heldUntilTheClose = windowthread::WaitPainted(
            [&] {
                if (++looks == 2) {
                    greyedAtOnce = !shown->isEnabled() && !button->isEnabled();
                    busyAtOnce = BusyCursorShown();
                    QTimer::singleShot(0, shown, [&] {
                        seen = std::make_unique<InputSeen>(shown);
                        testsupport::SendClick(button);
                    });
                }
                if (seen != nullptr && seen->Whole(1) && !closeSent) {
                    closeSent = true;
                    QTimer::singleShot(0, shown, [&] { SendClose(shown, Kind(kind)); });
                }
                return counts.held > 0;
            },
            QDeadlineTimer(kHangMs), nullptr, windowthread::Shown::FromTheStart);
        seen.reset();
        QCOMPARE(counts.held, 1);
    }
    QVERIFY(heldUntilTheClose);
    QVERIFY(closeSent);
    QVERIFY(QTest::qWaitFor([shown] { return !shown->isVisible(); }, kHangMs));
    QVERIFY(greyedAtOnce);
    QVERIFY(busyAtOnce);
    QVERIFY(shown->isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QCOMPARE(counts.ends, 1);
    // The click on the greyed window was none.
    QCOMPARE(clicks, 0);
}

void TestPaintedWaitCloses::madeTimeOfAnInputEvent_data()
{
    QTest::addColumn<qint64>("eventTime");
    QTest::addColumn<qint64>("takenMs");
    QTest::addColumn<qint64>("madeMs");
    constexpr qint64 kNow = 5000000000LL; // beyond 32 bits, as a machine up for two months
    constexpr qint64 kWrapped = kNow & 0xFFFFFFFFLL;
    QTest::newRow("the X server's time, 40 ms before the taking") << kWrapped - 40 << kNow << kNow - 40;
    QTest::newRow("the X server's time, 3 s before the taking") << kWrapped - 3000 << kNow << kNow - 3000;
    QTest::newRow("the X server's time, across its 32 bits' wrap")
        << (qint64(1) << 32) - 100 << (qint64(1) << 32) + 200 << (qint64(1) << 32) - 100;
    QTest::newRow("no time") << qint64(0) << kNow << kNow;
    QTest::newRow("a time of another clock (a test's count)") << qint64(1500) << kNow << kNow;
    QTest::newRow("a time a little after the taking") << kWrapped + 5 << kNow << kNow;
}

void TestPaintedWaitCloses::madeTimeOfAnInputEvent()
{
    QFETCH(qint64, eventTime);
    QFETCH(qint64, takenMs);
    QFETCH(qint64, madeMs);
    QCOMPARE(windowthread::InputMadeMs(ulong(eventTime), takenMs), madeMs);
}

ORV_X_TEST_MAIN(TestPaintedWaitCloses)
#include "tst_paintedwaitcloses.moc"
