// What a painted wait holds and what it leaves live, at the moments the rows name. The waits' clock is
// the test's (windowthread::SetWaitClock), moved from inside the wait at its looks, so that the wait
// shows itself (greys its windows) exactly between the row's steps, however loaded the machine is.
// - A box or a window opened inside the wait, before or after the wait shows itself, owned by the main
//   window, by a launched window or by none, takes the technician's click while the wait goes on; the
//   look comes back once the box is answered.
// - Escape reaches a launched dialog greyed with its owner, whatever order the windows were greyed in.
// - Input across the greying acts whole or not at all: a press goes with its release, the keys typed
//   into a field go together, and what the technician did on a window that was then shown refusing it
//   is dropped; the field's focus and selection come back as they were.
// Run on the offscreen platform and on an X display of its own (tests/support/xdisplay.h).

#include "platform/paintedwait.h"
#include "tests/support/waitinput.h"
#include "tests/support/xdisplay.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

using testsupport::InputSeen;
using testsupport::InputWindow;
using testsupport::ShowActive;

namespace {

// A hang's bound only: every wait of the rows ends when its steps are done.
constexpr int kHangMs = 30000;

enum class Owner { MainWindow, LaunchedWindow, None };
enum class Opened { Box, Window };
enum class Across { PressThenRelease, DigitsAcross, Click };

// A painted wait that runs the row's steps, one at each of its looks in its loop (each look comes after the clock was
// set by the step before, so that what the look does at that moment is done when the next step runs): a
// step says whether it is done; the wait ends after the last. Whether it did before the hang's bound.
bool StepsInAWait(const std::vector<std::function<bool()>>& steps,
                  windowthread::Shown shown = windowthread::Shown::AfterASecond)
{
    size_t at = 0;
    // The wait's first look comes before its loop, and before its look is made: the steps begin in the loop.
    const int outside = QThread::currentThread()->loopLevel();
    return windowthread::WaitPainted(
        [&] {
            if (at == 0 && QThread::currentThread()->loopLevel() == outside)
                return false;
            if (at < steps.size() && steps[at]())
                ++at;
            return at == steps.size();
        },
        QDeadlineTimer(kHangMs), nullptr, shown);
}

// Every event waiting now handled, the window system's too, and those they post.
void Settle()
{
    (void)QTest::qWaitFor([] { return testsupport::WindowSystemEventsQueued() == 0; }, kHangMs);
    QTest::qWait(200);
}

} // namespace

class TestWaitLook : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { windowthread::SetWaitClock(nullptr); }
    void aWindowOpenedInsideAWaitTakesItsClick_data();
    void aWindowOpenedInsideAWaitTakesItsClick();
    void escapeReachesALaunchedDialogGreyedWithItsOwner();
    void inputAcrossTheGreyingActsWholeOrNotAtAll_data();
    void inputAcrossTheGreyingActsWholeOrNotAtAll();
};

void TestWaitLook::aWindowOpenedInsideAWaitTakesItsClick_data()
{
    QTest::addColumn<int>("opened");
    QTest::addColumn<int>("openedAtMs");
    QTest::addColumn<int>("owner");
    const struct {
        const char* name;
        Owner owner;
    } owners[] = {{"the main window", Owner::MainWindow}, {"a launched window", Owner::LaunchedWindow}, {"no window", Owner::None}};
    for (const Opened opened : {Opened::Box, Opened::Window}) {
        for (const int at : {200, 1300}) {
            for (const auto& owner : owners) {
                QTest::newRow(qPrintable(QStringLiteral("%1 opened at %2 s of the wait, owned by %3")
                                             .arg(QLatin1String(opened == Opened::Box ? "a box" : "a window"))
                                             .arg(at / 1000.0)
                                             .arg(QLatin1String(owner.name))))
                    << int(opened) << at << int(owner.owner);
            }
        }
    }
}

// A box's own loop (exec()) or a plain window opened inside the wait: neither waits for it. Opened
// before the wait shows itself (0.2 s) or after (1.3 s, its owner greyed then), it is clicked at 1.6 s,
// while the wait goes on, and takes the click; the wait's windows take none meanwhile and are greyed
// again once the box is answered.
void TestWaitLook::aWindowOpenedInsideAWaitTakesItsClick()
{
    QFETCH(int, opened);
    QFETCH(int, openedAtMs);
    QFETCH(int, owner);
    InputWindow main;
    QVERIFY(main.Ready());
    // A launched window: a dialog of the main window's, up beside it, as a manual window is.
    QDialog launched(&main);
    launched.resize(300, 150);
    launched.move(main.geometry().topRight() + QPoint(20, 0));
    launched.show();
    QVERIFY(QTest::qWaitForWindowExposed(&launched));
    QVERIFY(ShowActive(&main));
    QWidget* const parent = Owner(owner) == Owner::MainWindow ? static_cast<QWidget*>(&main)
                            : Owner(owner) == Owner::LaunchedWindow ? &launched
                                                                    : nullptr;

    testsupport::WaitClock clock;
    clock.At(0);
    QPointer<QWidget> shown;
    QPointer<QAbstractButton> target;
    bool active = false;
    bool over = false;
    int answer = -1;
    int windowClicks = 0;
    bool greyedAtTheOpening = false;
    bool liveAtTheClick = false;
    bool greyedAgain = false;
    std::unique_ptr<QWidget> window;
    const std::vector<std::function<bool()>> steps{
        [&] {
            clock.At(openedAtMs);
            return true;
        },
        [&] {
            // The look at the opening's moment has run.
            greyedAtTheOpening = !main.isEnabled();
            if (Opened(opened) == Opened::Box) {
                // From an event the wait handles, as a check's question comes.
                QTimer::singleShot(0, &main, [&] {
                    QMessageBox box(QMessageBox::Question, QStringLiteral("Check"), QStringLiteral("Connect the unit."),
                                    QMessageBox::Ok, parent);
                    shown = &box;
                    target = box.button(QMessageBox::Ok);
                    QTimer::singleShot(0, &box, [&] { active = QTest::qWaitForWindowActive(shown, kHangMs); });
                    // A box whose click was refused is ended without an answer, so that the row ends (and fails).
                    QTimer::singleShot(kHangMs, &box, &QMessageBox::reject);
                    answer = box.exec();
                    over = true;
                });
            } else {
                window = std::make_unique<QWidget>(parent, Qt::Window);
                window->resize(250, 120);
                auto* button = new QPushButton(QStringLiteral("OK"), window.get());
                button->setGeometry(20, 20, 200, 60);
                QObject::connect(button, &QPushButton::clicked, [&] {
                    ++windowClicks;
                    over = true;
                });
                target = button;
                shown = window.get();
                window->move(main.geometry().bottomLeft() + QPoint(0, 40));
                window->show();
                window->activateWindow();
            }
            return true;
        },
        [&] {
            if (Opened(opened) == Opened::Window)
                active = shown->windowHandle() != nullptr && shown->windowHandle()->isExposed() && shown->isActiveWindow();
            if (!active)
                return false;
            clock.At(1600);
            return true;
        },
        [&] {
            // The look at 1.6 s has run: the box's loop is the innermost, or the window is the wait's no more.
            liveAtTheClick = shown->isEnabled() && target->isEnabled();
            testsupport::SendClick(target);
            return true;
        },
        [&] { return over; },
        [&] {
            // Answered: the wait's own loop is the innermost again, and its look is back.
            greyedAgain = !main.isEnabled() && !launched.isEnabled();
            return true;
        },
    };
    const bool ended = StepsInAWait(steps);
    window.reset();
    QVERIFY2(ended, "the box or window opened inside the wait did not take its click");
    QCOMPARE(greyedAtTheOpening, openedAtMs >= windowthread::kShownAfterMs);
    QVERIFY(liveAtTheClick);
    if (Opened(opened) == Opened::Box)
        QCOMPARE(answer, int(QMessageBox::Ok));
    else
        QCOMPARE(windowClicks, 1);
    QVERIFY(greyedAgain);
    Settle();
    QCOMPARE(main.clicks, 0);
    QVERIFY(main.isEnabled() && launched.isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// A launched dialog, owned by the main window, both greyed from the wait's start: Escape to the dialog
// reaches it (it closes), whichever of the two the look greyed first. The order is Qt's list of windows,
// which the windows' addresses decide: twenty pairs, each made afresh.
void TestWaitLook::escapeReachesALaunchedDialogGreyedWithItsOwner()
{
    constexpr int kTries = 20;
    int reached = 0;
    // Tries in which Qt listed the main window before the dialog.
    int mainFirst = 0;
    // Each try's windows at other addresses, so that Qt's list has them in either order.
    std::vector<std::unique_ptr<char[]>> spacers;
    for (int i = 0; i < kTries; ++i) {
        spacers.emplace_back(new char[size_t(96 * (i + 1))]);
        auto mainWindow = std::make_unique<InputWindow>();
        InputWindow& main = *mainWindow;
        QVERIFY(main.Ready());
        auto dialog = std::make_unique<QDialog>(&main);
        dialog->resize(300, 150);
        dialog->move(main.geometry().topRight() + QPoint(20, 0));
        int rejected = 0;
        QObject::connect(dialog.get(), &QDialog::rejected, [&rejected] { ++rejected; });
        QVERIFY(ShowActive(dialog.get()));
        const QWidgetList listed = QApplication::topLevelWidgets();
        mainFirst += listed.indexOf(&main) < listed.indexOf(dialog.get()) ? 1 : 0;
        bool greyed = false;
        const std::vector<std::function<bool()>> steps{
            [&] {
                greyed = !main.isEnabled() && !dialog->isEnabled();
                testsupport::SendEscape(dialog.get());
                return true;
            },
            [&] { return rejected > 0; },
        };
        testsupport::WaitClock clock;
        clock.At(0);
        const bool ended = StepsInAWait(steps, windowthread::Shown::FromTheStart);
        QVERIFY2(greyed, "the wait did not show itself from its start");
        reached += ended ? 1 : 0;
        QVERIFY2(ended, qPrintable(QStringLiteral("Escape was lost at try %1 of %2").arg(i + 1).arg(kTries)));
        QVERIFY(main.isEnabled());
    }
    QCOMPARE(reached, kTries);
    qInfo("the main window was listed first in %d of %d tries", mainFirst, kTries);
    QVERIFY2(mainFirst > 0 && mainFirst < kTries, "the windows were listed in one order only");
}

void TestWaitLook::inputAcrossTheGreyingActsWholeOrNotAtAll_data()
{
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("firstAtMs");
    QTest::addColumn<int>("secondAtMs");
    QTest::addColumn<int>("endAtMs");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("field");
    // Across the greying at 1 s: nothing acts, the field keeps its text and selection.
    QTest::newRow("a press at 0.95 s, its release at 1.1 s") << int(Across::PressThenRelease) << 950 << 1100 << 1850 << 0 << "48";
    QTest::newRow("\"6\" at 0.9 s and \"0\" at 1.15 s into the selected field") << int(Across::DigitsAcross) << 900 << 1150 << 1850 << 0 << "48";
    QTest::newRow("a click at 0.9 s, the wait ending 0.6 s later") << int(Across::Click) << 900 << -1 << 1500 << 0 << "48";
    QTest::newRow("a click at 0.9 s, the wait ending 0.95 s later") << int(Across::Click) << 900 << -1 << 1850 << 0 << "48";
    // Within a wait that ends before it shows itself: all of it acts, once, in its order.
    QTest::newRow("a press at 0.3 s, its release at 0.6 s, the wait ending at 0.9 s") << int(Across::PressThenRelease) << 300 << 600 << 900 << 1 << "48";
    QTest::newRow("\"6\" at 0.3 s and \"0\" at 0.6 s, the wait ending at 0.9 s") << int(Across::DigitsAcross) << 300 << 600 << 900 << 0 << "60";
    QTest::newRow("a click at 0.4 s, the wait ending 0.55 s later") << int(Across::Click) << 400 << -1 << 950 << 1 << "48";
}

void TestWaitLook::inputAcrossTheGreyingActsWholeOrNotAtAll()
{
    QFETCH(int, across);
    QFETCH(int, firstAtMs);
    QFETCH(int, secondAtMs);
    QFETCH(int, endAtMs);
    QFETCH(int, clicks);
    QFETCH(QString, field);
    InputWindow main;
    QVERIFY(main.Ready());
    std::unique_ptr<InputSeen> seen;
    const auto first = [&] {
        switch (Across(across)) {
        case Across::PressThenRelease:
            testsupport::SendButton(main.button, true);
            break;
        case Across::DigitsAcross:
            testsupport::SendDigits(&main, QStringLiteral("6"));
            break;
        case Across::Click:
            testsupport::SendClick(main.button);
            break;
        }
    };
    const auto second = [&] {
        if (Across(across) == Across::PressThenRelease)
            testsupport::SendButton(main.button, false);
        else
            testsupport::SendDigits(&main, QStringLiteral("0"));
    };
    // Presses and releases that have reached the window after each input (a digit is both).
    const int firstPresses = 1;
    const int firstReleases = Across(across) == Across::PressThenRelease ? 0 : 1;
    bool greyedAtTheSecond = false;
    testsupport::WaitClock clock;
    clock.At(0);
    std::vector<std::function<bool()>> steps{
        [&] {
            clock.At(firstAtMs);
            return true;
        },
        [&] {
            seen = std::make_unique<InputSeen>(&main);
            first();
            return true;
        },
        [&] { return seen->presses >= firstPresses && seen->releases >= firstReleases; },
    };
    if (secondAtMs >= 0) {
        steps.push_back([&] {
            clock.At(secondAtMs);
            return true;
        });
        steps.push_back([&] {
            greyedAtTheSecond = !main.isEnabled();
            second();
            return true;
        });
        const int whole = Across(across) == Across::PressThenRelease ? 1 : 2;
        steps.push_back([&seen, whole] { return seen->presses >= whole && seen->releases >= whole; });
    }
    steps.push_back([&] {
        clock.At(endAtMs);
        return true;
    });
    // The look at the end's moment has run; the wait ends now, and hands on what it kept.
    steps.push_back([&] {
        seen.reset();
        return true;
    });
    QVERIFY(StepsInAWait(steps));
    QCOMPARE(main.clicks, 0);
    Settle();
    if (secondAtMs >= 0)
        QCOMPARE(greyedAtTheSecond, secondAtMs >= windowthread::kShownAfterMs);
    QCOMPARE(main.clicks, clicks);
    QVERIFY(!main.button->isDown());
    QCOMPARE(main.field->text(), field);
    if (clicks > 0)
        QCOMPARE(main.seen, QStringList{field});
    // Every control as it was: the field's focus, and its selection where nothing was typed into it.
    QVERIFY(main.isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    if (main.clicks == 0) {
        QCOMPARE(main.focusWidget(), static_cast<QWidget*>(main.field));
        if (field == QLatin1String("48"))
            QCOMPARE(main.field->selectedText(), QStringLiteral("48"));
    }
}

ORV_X_TEST_MAIN(TestWaitLook)
#include "tst_waitlook.moc"
