// What a painted wait greys and what it leaves live, through the program's own windows (the plain
// windows' rows are tests/platform/tst_waitlook.cpp). The waits' clock is the test's
// (windowthread::SetWaitClock), moved at the rows' steps, so that each step falls on the side of the
// greying its row names however loaded the machine is.
// - The program started where "logs" is a file: a unit connected, the connection's "Unable to create
//   log." box closed, then "Manual mode". The launch's search of the unit waits painted, and the new
//   connection's box (the main window's) opens inside that wait, before or after the wait greys the
//   main window. It takes its answer (a click on OK, Return, Escape, Space) while the search still
//   goes on; the wait greys the main window again after it, and the manual window opens. Nothing is set
//   above 0 V from the answer on: the unit is connected at 0 V while the window is open, and switched
//   off when it closes.
// - Escape to the self test during one of its checks (its stand work's painted wait, the self test and
//   the main window greyed) reaches the self test, which closes once the check has ended, twenty tries
//   of twenty, whatever order Qt listed the two windows in.
// Run on the offscreen platform and on an X display of its own (tests/support/xdisplay.h).

#include "tests/app/mainwindowfixture.h"

#include "platform/paintedwait.h"
#include "selftest/selftestdialog.h"
#include "stand/supplyrecord.h"
#include "tests/support/exchangetold.h"
#include "tests/support/refusedlog.h"
#include "tests/support/standsim.h"
#include "tests/support/stephold.h"
#include "tests/support/waitinput.h"
#include "tests/support/xdisplay.h"

#include <QAbstractButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <alloca.h>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

using namespace apptest;
using namespace mainwindowtest;
using testsupport::ExchangeTold;
using testsupport::StepHold;

namespace {

// A hang's bound only: a row takes under a second in the sanitizer tree on an idle machine, and under 8 s
// there with 16 tests at a time on 2 cores (its whole program's run, start-up included).
constexpr int kHangMs = 80000;
// BGARN22, node 11, fed on channel 1 by the M1 supply at 48 V.
const char kSerial[] = "1001";
const char kLogRefused[] = "Unable to create log.";
// The gateway's query of the serial number's node: the search waits there while the row acts.
constexpr int kGateway = 1;
constexpr int kQueryNode = 0x16;
// The self test's word once a close waits for its running check.
const char kCloseWaits[] = "The window will close when the running check has ended.";
// The self test's check that Escape comes during (a stand check without a box of its own).
constexpr int kCheck = 2;
constexpr int kEscapeTries = 20;

enum class Answer { Click, Return, Escape, Space };

// Tells of each window of a class as it shows (before its own loop runs, where it has one).
class Shows : public QObject
{
public:
    Shows(const char* className, std::function<void(QWidget*)> shown)
        : className(className)
        , shown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()
            && watched->inherits(className))
            shown(static_cast<QWidget*>(watched));
        return false;
    }

private:
    const char* const className;
    const std::function<void(QWidget*)> shown;
};

// The technician: the row's steps, one after the other, each taken at a look of a timer on the window
// thread (inside whatever wait runs) once it says it is done; each looks only at a state that a hold of
// the row keeps. Past the hang's bound the steps stop (stuckAt says where) and ended() runs, so that the
// row ends, and fails.
class Steps
{
public:
    Steps(std::vector<std::function<bool()>> steps, std::function<void()> ended)
        : steps(std::move(steps))
    {
        since.start();
        look.setInterval(5);
        QObject::connect(&look, &QTimer::timeout, [this, ended] {
            if (at < this->steps.size() && this->steps[at]())
                ++at;
            if (at == this->steps.size()) {
                look.stop();
                return;
            }
            if (since.elapsed() > kHangMs) {
                stuckAt = int(at) + 1;
                look.stop();
                ended();
            }
        });
        look.start();
    }
    bool Done() const { return at == steps.size(); }
    // The step the row stood at past the hang's bound (from 1); 0 when none.
    int stuckAt = 0;

private:
    const std::vector<std::function<bool()>> steps;
    size_t at = 0;
    QElapsedTimer since;
    QTimer look;
};

void SendAnswer(Answer answer, QMessageBox* box)
{
    switch (answer) {
    case Answer::Click:
        testsupport::SendClick(box->button(QMessageBox::Ok));
        break;
    case Answer::Return:
        testsupport::SendKey(box, Qt::Key_Return);
        break;
    case Answer::Escape:
        testsupport::SendEscape(box);
        break;
    case Answer::Space:
        testsupport::SendKey(box, Qt::Key_Space);
        break;
    }
}

// The manual window's connection of the unit as it opens: channel 1 switched in at 0 V, no channel
// at a voltage, until the technician switches the unit on.
bool ConnectedAtNoVolts()
{
    const QList<testsupport::SupplyChannel> channels = testsupport::SupplyChannels();
    return channels.size() > 1 && channels.at(1).on && testsupport::SupplyHasNoVolts();
}

// The supply's voltage settings above 0 V so far.
int VoltsSet()
{
    int count = 0;
    for (const testsupport::ChannelSetting& setting : testsupport::SupplyVoltageSettings())
        count += setting.hundredths > 0 ? 1 : 0;
    return count;
}

// Each try's windows at other addresses, so that Qt lists the main window and the self test in either
// order; and the tries in which it listed the main window first.
std::vector<std::unique_ptr<char[]>> spacers;
int escapeTries = 0;
int mainListedFirst = 0;

} // namespace

class TestWaitLookApp : public QObject, protected MainWindowFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(work.isValid());
        QVERIFY(QDir::setCurrent(work.path()));
        QFile::remove(QStringLiteral("logs/eventlog.txt"));
        spacers.emplace_back(new char[96 * (spacers.size() + 1)]);
        Open();
        QVERIFY(testsupport::OpenStand());
        QVERIFY(testsupport::ShowActive(window.get()));
    }
    void cleanup()
    {
        windowthread::SetWaitClock(nullptr);
        StandSim_ClearFaults();
        Close();
        if (!testsupport::SupplyIsOff())
            testsupport::ResetStand();
    }

    void theLogsBoxInsideTheLaunchsSearchTakesItsAnswer_data();
    void theLogsBoxInsideTheLaunchsSearchTakesItsAnswer();
    void escapeReachesTheSelfTestDuringItsCheck_data();
    void escapeReachesTheSelfTestDuringItsCheck();

private:
    // Clicks the launch's button, or triggers its menu entry: returns once the launch has ended.
    void Launch(const char* name)
    {
        if (auto* button = window->findChild<QPushButton*>(QLatin1String(name)))
            button->click();
        else
            Action(name)->trigger();
    }

    // The same, the launch's stack the deeper the later the try: the self test, made on it, lies at
    // another address each try.
    void LaunchAtDepth(const char* name, int attempt)
    {
        volatile char* const below = static_cast<char*>(alloca(size_t(176 * attempt)));
        below[0] = 0;
        Launch(name);
    }

    QTemporaryDir work;
};

void TestWaitLookApp::theLogsBoxInsideTheLaunchsSearchTakesItsAnswer_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("openedAtMs");
    const struct {
        const char* name;
        Answer answer;
    } answers[] = {{"a click on OK", Answer::Click},
                   {"Return", Answer::Return},
                   {"Escape", Answer::Escape},
                   {"Space", Answer::Space}};
    for (const auto& answer : answers) {
        for (const int at : {200, 1300}) {
            QTest::newRow(qPrintable(QStringLiteral("opened at %1 s of the wait, answered by %2")
                                         .arg(at / 1000.0)
                                         .arg(QLatin1String(answer.name))))
                << int(answer.answer) << at;
        }
    }
}

// The new connection's box opens inside the search's wait at the row's moment: before the wait shows
// itself (0.2 s), or after (1.3 s, the main window greyed, and the box with it as Qt greys a window
// with its owner). At 1.6 s, the search still held at its node query, the box is live and takes the
// row's answer; the wait greys the main window again once the box has gone, and the search goes on to
// the manual window.
void TestWaitLookApp::theLogsBoxInsideTheLaunchsSearchTakesItsAnswer()
{
    QFETCH(int, answer);
    QFETCH(int, openedAtMs);
    const testsupport::RefusedLog refused;
    QVERIFY(refused.Made());
    MainWindow* const main = window.get();

    // The reviewer's steps first: the unit connected, the connection's box closed.
    QStringList firstBoxes;
    std::function<void(QMessageBox*)> boxShown = [&firstBoxes](QMessageBox* box) {
        firstBoxes << box->text();
        QTimer::singleShot(0, box, &QMessageBox::accept);
    };
    const Shows boxes("QMessageBox", [&boxShown](QWidget* box) { boxShown(static_cast<QMessageBox*>(box)); });
    Acquire(QLatin1String(kSerial));
    QTRY_VERIFY_WITH_TIMEOUT(!firstBoxes.isEmpty() && QApplication::activeModalWidget() == nullptr, kHangMs);
    QCOMPARE(firstBoxes, QStringList{kLogRefused});
    QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BGARN22"));

    testsupport::WaitClock clock;
    clock.At(0);
    // The launch's connection is held before it says that it has no log, until the wait stands at the
    // row's moment; its search then at its node query, until the box has been answered.
    StepHold logRefusal(QString::fromLatin1(kLogRefused), QString{});
    StandSim_InjectFault(kGateway, kQueryNode, StandSimFaultDelay, testsupport::StandDelayLasting(1), 1);
    bool searchHeld = false;
    ExchangeTold search(ExchangeTold::MeetsAFault(), [&searchHeld] { searchHeld = true; }, ExchangeTold::Until::Released,
                        nullptr, kHangMs);

    QPointer<QMessageBox> box;
    bool boxInsideTheWait = false;
    bool greyedAtTheOpening = false;
    int answered = -1;
    QStringList manualBoxes;
    boxShown = [&](QMessageBox* shown) {
        if (shown->parentWidget() == main && box == nullptr) {
            box = shown;
            boxInsideTheWait = windowthread::InAPaintedWait();
            greyedAtTheOpening = !main->isEnabled();
            connect(shown, &QDialog::finished, shown, [&answered](int result) { answered = result; });
            return;
        }
        // The manual window's own box of its log: not the row's.
        manualBoxes << QStringLiteral("%1: %2").arg(QLatin1String(shown->parentWidget()->metaObject()->className()),
                                                     shown->text());
        QTimer::singleShot(0, shown, &QMessageBox::accept);
    };
    QPointer<QDialog> manual;
    QString manualClass;
    // Past the hang's bound the row ends: a manual window that opens after it is closed at once.
    bool givenUp = false;
    const Shows manualWindows("StandartInfoDialog", [&](QWidget* shown) {
        manual = static_cast<QDialog*>(shown);
        manualClass = QLatin1String(shown->metaObject()->className());
        if (givenUp)
            QMetaObject::invokeMethod(manual, "close", Qt::QueuedConnection);
    });

    bool heldInTheWait = false;
    bool liveAtTheAnswer = false;
    bool mainLiveWhileTheBoxRuns = false;
    bool searchHeldAtTheAnswer = false;
    bool greyedAgain = false;
    bool connectedWhileOpen = false;
    bool recordWhileOpen = true;
    int voltsSetAtTheAnswer = -1;
    const std::vector<std::function<bool()>> steps{
        [&] {
            // The launch's connection has begun: the window thread is in the search's wait.
            if (!logRefusal.Held())
                return false;
            heldInTheWait = windowthread::InAPaintedWait();
            clock.At(openedAtMs);
            return true;
        },
        [&] {
            // The wait's look at the opening's moment has run (it greys at 1.3 s).
            if (!clock.LookedSince() || (openedAtMs >= windowthread::kShownAfterMs && main->isEnabled()))
                return false;
            logRefusal.Release();
            return true;
        },
        [&] {
            if (box == nullptr || !searchHeld || !box->isVisible() || box->windowHandle() == nullptr
                || !box->windowHandle()->isExposed() || !box->isActiveWindow())
                return false;
            clock.At(1600);
            return true;
        },
        [&] {
            // The look at 1.6 s has run, the box's loop the innermost.
            if (!clock.LookedSince())
                return false;
            liveAtTheAnswer = box->isEnabled() && box->button(QMessageBox::Ok)->isEnabled();
            mainLiveWhileTheBoxRuns = main->isEnabled();
            voltsSetAtTheAnswer = VoltsSet();
            SendAnswer(Answer(answer), box);
            return true;
        },
        [&] { return answered >= 0; },
        [&] {
            // The wait's own loop is the innermost again, the search still at its query: greyed again.
            if (main->isEnabled())
                return false;
            greyedAgain = true;
            searchHeldAtTheAnswer = search.Held();
            StandSim_ClearFaults();
            search.Release();
            return true;
        },
        [&] {
            // The manual window open, its box answered, the unit connected at 0 V until it closes.
            if (manual == nullptr || !manual->isVisible() || manualBoxes.isEmpty() || !ConnectedAtNoVolts())
                return false;
            connectedWhileOpen = true;
            recordWhileOpen = supplyrecord::LeftOn();
            QMetaObject::invokeMethod(manual, "close", Qt::QueuedConnection);
            return true;
        },
    };
    const Steps technician(steps, [&] {
        qInfo("where the row stood: the manual window %s (%s), its boxes %s, the supply %s", qPrintable(manualClass),
              manual != nullptr && manual->isVisible() ? "open" : "not open", qPrintable(manualBoxes.join(QLatin1Char('|'))),
              qPrintable(testsupport::SupplyState()));
        givenUp = true;
        logRefusal.Release();
        search.Release();
        if (box != nullptr)
            box->reject();
        if (manual != nullptr)
            QMetaObject::invokeMethod(manual, "close", Qt::QueuedConnection);
    });
    Launch("pushButton_manual");
    QTRY_VERIFY_WITH_TIMEOUT(technician.Done() || technician.stuckAt > 0, kHangMs);
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, kHangMs);

    QVERIFY2(technician.stuckAt == 0, qPrintable(QStringLiteral("the row stood still at its step %1").arg(technician.stuckAt)));
    QVERIFY2(heldInTheWait, "the launch's connection began outside the search's wait");
    QVERIFY2(boxInsideTheWait, "the box opened outside the search's wait");
    QCOMPARE(greyedAtTheOpening, openedAtMs >= windowthread::kShownAfterMs);
    QVERIFY2(liveAtTheAnswer, "the box was greyed when the technician answered it");
    // While the box's loop runs, nothing is greyed: what its modality leaves free is live.
    QVERIFY(mainLiveWhileTheBoxRuns);
    QCOMPARE(answered, int(QMessageBox::Ok));
    QVERIFY(greyedAgain);
    QVERIFY2(searchHeldAtTheAnswer, "the search had ended before the box's answer");
    // The search switched the unit on before its node query; from the answer on, nothing was set above
    // 0 V: the launch's release switched the search's supply off, and the manual window connects the
    // unit at 0 V.
    QVERIFY(voltsSetAtTheAnswer >= 1);
    QCOMPARE(VoltsSet(), voltsSetAtTheAnswer);
    QCOMPARE(manualClass, QStringLiteral("DialogBGARN"));
    QVERIFY(connectedWhileOpen);
    QVERIFY(!recordWhileOpen);
    QCOMPARE(manualBoxes, QStringList{QStringLiteral("DialogBGARN: %1").arg(QLatin1String(kLogRefused))});
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    QVERIFY(!supplyrecord::LeftOn());
    // Every box was answered by the technician: none was ended by a close, whose words would stay.
    QVERIFY2(!Messages().contains(QLatin1String(kLogRefused)), qPrintable(Messages()));
    QVERIFY(main->isEnabled() && main->isVisible());
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void TestWaitLookApp::escapeReachesTheSelfTestDuringItsCheck_data()
{
    QTest::addColumn<int>("attempt");
    for (int i = 1; i <= kEscapeTries; ++i)
        QTest::newRow(qPrintable(QStringLiteral("try %1 of %2").arg(i).arg(kEscapeTries))) << i;
}

// The self test's check, its first exchange held: the check's painted wait greys the self test and
// the main window (at 1.3 s of it). Escape to the self test, through the X server on the X display,
// reaches it: the self test says that it closes once the check has ended, and goes, the check without
// a result. A fresh main window and self test each try; the order Qt listed them in is counted over the
// tries, and both orders must have come.
void TestWaitLookApp::escapeReachesTheSelfTestDuringItsCheck()
{
    QFETCH(int, attempt);
    MainWindow* const main = window.get();
    testsupport::WaitClock clock;
    clock.At(0);

    QPointer<SelfTestDialog> selfTest;
    bool closeWaits = false;
    bool finished = false;
    QString result;
    bool checkHeld = false;
    bool heldInTheWait = false;
    std::unique_ptr<ExchangeTold> told;
    QObject listening;
    const Shows shows("SelfTestDialog", [&](QWidget* shown) {
        if (selfTest != nullptr)
            return;
        selfTest = static_cast<SelfTestDialog*>(shown);
        connect(selfTest, &SelfTestDialog::statusShown, &listening, [&closeWaits](const QString& text) {
            closeWaits = closeWaits || text == QLatin1String(kCloseWaits);
        });
        connect(selfTest, &SelfTestDialog::resultAtClose, &listening, [&result](const QString& line) { result = line; });
        connect(selfTest, &QDialog::finished, &listening, [&finished] { finished = true; });
        // The check's first exchange is held while the row acts, told by the stand as it takes it.
        StandSim_InjectFault(-1, -1, StandSimFaultDelay, testsupport::StandDelayLasting(1), 1);
        told = std::make_unique<ExchangeTold>(
            ExchangeTold::MeetsAFault(),
            [&] {
                checkHeld = selfTest != nullptr && selfTest->CheckRunning();
                heldInTheWait = windowthread::InAPaintedWait();
            },
            ExchangeTold::Until::Released, nullptr, kHangMs);
        QMetaObject::invokeMethod(selfTest, qPrintable(QStringLiteral("Test%1").arg(kCheck)), Qt::QueuedConnection);
    });

    bool greyed = false;
    bool mainFirst = false;
    const std::vector<std::function<bool()>> steps{
        [&] {
            if (told == nullptr || !told->Acted())
                return false;
            clock.At(1300);
            return true;
        },
        [&] {
            // The check's wait has shown itself.
            if (!clock.LookedSince() || selfTest->isEnabled() || main->isEnabled())
                return false;
            greyed = true;
            const QWidgetList listed = QApplication::topLevelWidgets();
            mainFirst = listed.indexOf(main) < listed.indexOf(selfTest.data());
            testsupport::SendEscape(selfTest);
            return true;
        },
        [&] {
            if (!closeWaits)
                return false;
            StandSim_ClearFaults();
            told->Release();
            return true;
        },
        [&] { return finished; },
    };
    const Steps technician(steps, [&] {
        if (told != nullptr)
            told->Release();
        if (selfTest != nullptr)
            selfTest->reject();
    });
    LaunchAtDepth("actionORV_self_test", attempt);
    QTRY_VERIFY_WITH_TIMEOUT(technician.Done() || technician.stuckAt > 0, kHangMs);
    told.reset();

    ++escapeTries;
    mainListedFirst += mainFirst ? 1 : 0;
    QVERIFY2(checkHeld && heldInTheWait, "the check's exchange was not held inside its wait");
    QVERIFY2(greyed, "the check's wait did not grey the self test and the main window");
    QVERIFY2(closeWaits, qPrintable(QStringLiteral("Escape was lost at try %1 of %2").arg(attempt).arg(kEscapeTries)));
    QVERIFY2(technician.stuckAt == 0, qPrintable(QStringLiteral("the try stood still at its step %1").arg(technician.stuckAt)));
    QVERIFY(result.endsWith(QLatin1String(" ended without a result.")));
    QVERIFY2(Messages().contains(result), qPrintable(Messages()));
    QVERIFY(main->isEnabled() && main->isVisible());
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    if (attempt == kEscapeTries && escapeTries == kEscapeTries) {
        qInfo("the main window was listed first in %d of %d tries", mainListedFirst, kEscapeTries);
        QVERIFY2(mainListedFirst > 0 && mainListedFirst < kEscapeTries, "the windows were listed in one order only");
    }
}

ORV_APP_TEST_MAIN(TestWaitLookApp, "en_US.UTF-8")

#include "tst_waitlookapp.moc"
