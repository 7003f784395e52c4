// The program's end reaches every wait of the main window's stand work and every window that waits for
// a person. A close of the window system, or the system's request to end the program (a terminate
// signal: every modal window answered with its safe choice, then the window's close), at each step of
// a launch's unit search: nothing is switched on after it, the unit is switched off at 0 V, no window
// opens and the stand's settle pause is not taken on the way out. The same during module info's reads
// and during Disconnect. And every kind of window the program puts up for a person (a file dialog, an
// input dialog, a notice, the run's cancel question) is answered at the system's request, so that the
// program ends. The tables run once more on an X display of their own (tests/support/xdisplay.h).

#include "tests/app/modalwatch.h"
#include "tests/app/stuckconnection.h"

#include "platform/closequestions.h"
#include "platform/closerule.h"
#include "stand/standclock.h"
#include "stand/supplyrecord.h"
#include "tests/support/exchangetold.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "tests/support/stephold.h"
#include "tests/support/xdisplay.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include <atomic>
#include <functional>

using namespace apptest;
using namespace mainwindowtest;
using testsupport::StepHold;

namespace {

constexpr int kGateway = 1;
// The gateway's commands of a search: the query of the serial number's node (LLS), and the read of a
// unit's object (its name, its version).
constexpr int kQueryNode = 0x16;
constexpr int kReadObject = 0x18;
// M1 (ARMSupply), the fourth module that module info reads.
constexpr int kM1 = 4;
// A hang's bound on the end after the request while a window for a person is up: the program answers the
// window and ends within a second or two, seconds on a loaded machine.
constexpr int kLeftUpMs = 30000;

enum class Request { Close, System };

// The request of the row: the window system's close of the window (on an X display the window
// manager's), or the system's, as the program's terminate signal handler makes it (every modal window
// answered, then the window's close).
void AskTheEnd(QWidget* window, Request request)
{
    if (request == Request::System) {
        platform::closequestions::AnswerForTheSystem();
        window->close();
        return;
    }
    if (testsupport::OnXDisplay()) {
        testsupport::SendWindowManagerClose(window);
        return;
    }
    QWindowSystemInterface::handleCloseEvent(window->windowHandle());
    QWindowSystemInterface::flushWindowSystemEvents();
}

// The supply's voltage settings above 0 V, in order.
int VoltsSet()
{
    int count = 0;
    for (const testsupport::ChannelSetting& setting : testsupport::SupplyVoltageSettings())
        count += setting.hundredths > 0 ? 1 : 0;
    return count;
}

} // namespace

class TestEndWaits : public QObject, protected StuckConnectionFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!testsupport::CurrentRowInThisShard())
            QSKIP("another share's");
        OpenIn(work);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup()
    {
        CloseAndSwitchOff();
        platform::closequestions::ResetForTests();
    }

    void aSearchStopsWhereItStands_data();
    void aSearchStopsWhereItStands();
    void moduleInfoReadsNoMore_data();
    void moduleInfoReadsNoMore();
    void disconnectTakesNoSettlePause_data();
    void disconnectTakesNoSettlePause();
    void theWindowsEndTakesNoSettlePause();
    void everyWindowForAPersonIsAnswered_data();
    void everyWindowForAPersonIsAnswered();

private:
    // Sends the row's request once start() holds (polled on the window thread, inside the window's
    // waits: for a state that stays, a hold's), or when Send is called (without start: a row told of
    // its moment), and marks what came after: the trace's voltage settings and the window thread's
    // stand pauses from the moment the window took it.
    struct Requester {
        Requester(QWidget* window, Request request, std::function<bool()> start)
            : window(window)
            , request(request)
        {
            poll.setInterval(1);
            QObject::connect(&poll, &QTimer::timeout, [this, window, request, start] {
                if (!sent && start && start()) {
                    sent = true;
                    AskTheEnd(window, request);
                }
                if (sent && !taken && platform::EndAsked(window)) {
                    taken = true;
                    voltsAtRequest = VoltsSet();
                    if (onTaken)
                        onTaken();
                    poll.stop();
                }
            });
            poll.start();
        }
        void Send()
        {
            if (sent)
                return;
            sent = true;
            AskTheEnd(window, request);
        }
        QWidget* const window;
        const Request request;
        bool sent = false;
        bool taken = false;
        int voltsAtRequest = -1;
        std::function<void()> onTaken;
        QTimer poll;
    };

    QTemporaryDir work;
};

void TestEndWaits::aSearchStopsWhereItStands_data()
{
    QTest::addColumn<int>("request");
    // The debug line the stand thread is held at (after the line given, when one is), or the gateway's
    // command that the row's fault holds the search in (a status: the pause after it; a delay: the
    // exchange itself).
    QTest::addColumn<QString>("holdAt");
    QTest::addColumn<QString>("holdAfter");
    QTest::addColumn<int>("faultCommand");
    QTest::addColumn<int>("faultKind");
    // For the search of a serial number that no unit answers (Connect's, which runs on without a wait
    // of the window): the request once the stand has had this many node queries, the search in its
    // pauses and queries; 0 for the manual launch's search of the acquired unit.
    QTest::addColumn<int>("queries");
    struct Step {
        const char* name;
        const char* holdAt;
        const char* holdAfter;
        int faultCommand;
        int faultKind;
        int queries;
    };
    const Step steps[] = {
        // The launch's release of the acquisition's connection, before its settle pause.
        {"the release before the search", "Thread termination request accepted.", "", 0, 0, 0},
        {"before the supply", "Reading NodeID...", "", 0, 0, 0},
        // The search's switch-off before its turn-on: the supply at 0 V.
        {"at 0 V before the turn-on", "TurnOnBlock(): TURN_ON_STANDART", "Reading NodeID...", 0, 0, 0},
        {"in the node query", "", "", kQueryNode, int(StandSimFaultDelay), 0},
        {"in the identification", "", "", kReadObject, int(StandSimFaultDelay), 0},
        // The unit found and its reply sent: the launch's release before the window.
        {"between identification and the window", "Thread termination request accepted.", "NodeID read finished.",
         0, 0, 0},
        {"in the pauses of a search of no unit", "", "", 0, 0, 2},
    };
    for (const Step& step : steps) {
        for (const Request request : {Request::Close, Request::System}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(step.name),
                                                                   request == Request::Close ? "close" : "signal")))
                << int(request) << QString::fromLatin1(step.holdAt) << QString::fromLatin1(step.holdAfter)
                << step.faultCommand << step.faultKind << step.queries;
        }
    }
}

// The manual launch of an acquired unit searches it again (the unit at the node may have been replaced)
// before its window opens. A close or the system's request at any step of it stops the search where it
// stands: no supply is switched on after it, what was on goes to 0 V and off, no window opens, and no
// settle pause of the stand is taken on the way out.
void TestEndWaits::aSearchStopsWhereItStands()
{
    QFETCH(int, request);
    QFETCH(QString, holdAt);
    QFETCH(QString, holdAfter);
    QFETCH(int, faultCommand);
    QFETCH(int, faultKind);
    QFETCH(int, queries);
    if (queries == 0) {
        Acquire(QLatin1String(kSerial));
        QVERIFY(!Field("lineEdit_device_name")->text().isEmpty());
    }

    StepHold hold(holdAt, holdAfter);
    if (faultCommand != 0) {
        const int value = faultKind == int(StandSimFaultDelay) ? testsupport::StandDelayLasting(5000) : 1;
        StandSim_InjectFault(kGateway, faultCommand, faultKind, value, -1);
    }
    // A hold stays until released, and the node queries of a search of no unit only grow while it runs
    // on through its fourteen attempts: looks at them cannot miss the step. A late exchange is told by
    // the stand as it takes it (a look at the fault count could come after its answer).
    std::function<bool()> atStep;
    if (queries > 0)
        atStep = [queries] {
            return testsupport::Sent({kGateway}).filter(QRegularExpression(QStringLiteral("^1:16"))).size() >= queries;
        };
    else if (faultCommand == 0)
        atStep = [&hold] { return hold.Held(); };
    // The window thread's stand pauses (the settle pause) from the request on.
    std::atomic<int> pausesAfter{0};
    Requester requester(window.get(), Request(request), atStep);
    std::unique_ptr<testsupport::ExchangeTold> told;
    if (faultCommand != 0)
        told = std::make_unique<testsupport::ExchangeTold>([&requester] { requester.Send(); });
    int traceAtRequest = -1;
    requester.onTaken = [&] {
        traceAtRequest = testsupport::TraceLines().size();
        hold.Release();
        StandSim_ClearFaults();
        // The window thread busy a moment, as on a loaded machine: a stop that waited for the window's
        // next look at its wait would come after the search's next steps (its turn-on's commands).
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 100) {
        }
    };
    const StandClock::WaitWatch pauses([&](uint32_t, const std::function<bool()>*) {
        if (requester.taken && QThread::currentThread() == qApp->thread())
            ++pausesAfter;
    });
    ModalWatch watch;
    if (queries > 0) {
        Field("lineEdit_serialNumber")->setText(QStringLiteral("4242"));
        Button("butConnectBlock")->click();
    } else {
        Launch("pushButton_manual");
    }
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 20000);
    QVERIFY2(requester.taken, "the step was never reached");
    QVERIFY2(watch.windows.isEmpty(), qPrintable(watch.windows.join(' ')));
    QCOMPARE(VoltsSet(), requester.voltsAtRequest);
    // The search asks the bus nothing more: no node query, no read of the unit.
    const QStringList later = testsupport::TraceLines().mid(traceAtRequest);
    for (const QString& line : later) {
        QVERIFY2(!line.startsWith(QLatin1String("1:16")) && !line.startsWith(QLatin1String("1:18")),
                 qPrintable(later.join(' ')));
    }
    const QStringList after = hold.LinesAfter();
    for (const QString& line : after)
        QVERIFY2(!line.contains(QLatin1String("TurnOnBlock(): TURN_ON")), qPrintable(after.join(" / ")));
    QCOMPARE(pausesAfter.load(), 0);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    QVERIFY(!supplyrecord::LeftOn());
    // The stopped search is said as stopped: its reply, cut by the stop, blames no unit.
    QVERIFY2(!Messages().contains(QLatin1String("answered.")), qPrintable(Messages()));
}

void TestEndWaits::moduleInfoReadsNoMore_data()
{
    QTest::addColumn<int>("request");
    QTest::newRow("close") << int(Request::Close);
    QTest::newRow("signal") << int(Request::System);
}

// A close during module info's reads (M1's, the fourth of six, held) reads no further module: the
// window does not open and the program ends.
void TestEndWaits::moduleInfoReadsNoMore()
{
    QFETCH(int, request);
    StandSim_InjectFault(kM1, -1, StandSimFaultDelay, testsupport::StandDelayLasting(2000), 1);
    int traceAtRequest = -1;
    // Sent while M1's late read goes, told by the stand as it takes it.
    Requester requester(window.get(), Request(request), nullptr);
    const testsupport::ExchangeTold told([&requester] { requester.Send(); });
    requester.onTaken = [&] { traceAtRequest = testsupport::TraceLines().size(); };
    ModalWatch watch;
    Launch("actionORV_module_info");
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 20000);
    QVERIFY(requester.taken);
    QVERIFY2(watch.windows.isEmpty(), qPrintable(watch.windows.join(' ')));
    const QStringList later = testsupport::TraceLines().mid(traceAtRequest);
    for (const QString& line : later) {
        QVERIFY2(!line.startsWith(QLatin1String("5:")) && !line.startsWith(QLatin1String("6:")),
                 qPrintable(later.join(' ')));
    }
}

void TestEndWaits::disconnectTakesNoSettlePause_data()
{
    moduleInfoReadsNoMore_data();
}

// A close during Disconnect's switch-off: the switch-off ends, and the stand's settle pause after it,
// kept for the next user, is not taken.
void TestEndWaits::disconnectTakesNoSettlePause()
{
    QFETCH(int, request);
    Connect();
    StepHold hold(QStringLiteral("Thread termination request accepted."), QString());
    std::atomic<int> pausesAfter{0};
    Requester requester(window.get(), Request(request), [&] { return hold.Held(); });
    requester.onTaken = [&] { hold.Release(); };
    const StandClock::WaitWatch pauses([&](uint32_t, const std::function<bool()>*) {
        if (requester.taken && QThread::currentThread() == qApp->thread())
            ++pausesAfter;
    });
    Button("DisconnectButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 20000);
    QVERIFY(requester.taken);
    QCOMPARE(pausesAfter.load(), 0);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

// The window's destruction (after a close whose exit question kept the window's end its try of the
// switch-off, or the end of the session without a close): the switch-off runs whole, and the stand's
// settle pause after it, kept for a next user of this program, is not taken: there is none.
void TestEndWaits::theWindowsEndTakesNoSettlePause()
{
    Connect();
    QVERIFY(!testsupport::SupplyIsOff());
    // The window thread's waits (the thread's are its own).
    int windowPauses = 0;
    const StandClock::WaitWatch pauses([&](uint32_t, const std::function<bool()>*) { ++windowPauses; });
    window.reset();
    QCOMPARE(windowPauses, 0);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestEndWaits::everyWindowForAPersonIsAnswered_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<int>("request");
    // What the main window's close waits for, in its words; empty where it answers the window itself.
    QTest::addColumn<QString>("waitsFor");
    const struct {
        const char* name;
        const char* kind;
        const char* opens;
        // Whether the window decides something: the technician's close leaves it to the technician.
        bool decides;
    } windows[] = {
        // The BDM and CAN loaders' "choose firmware file" dialogs, inside the loader's window.
        {"file dialog of the BDM loader", "QFileDialog", "loader file", false},
        {"file dialog of the CAN loader", "QFileDialog", "can loader file", false},
        // The report viewer's choice of a report file.
        {"file dialog of the reports", "QFileDialog", "reports", false},
        // The manual launch's prompt for the device name.
        {"input dialog", "QInputDialog", "device prompt", false},
        // The self test's prompt for the cartridge's NodeID, inside the self test's window.
        {"input dialog of the self test", "QInputDialog", "self test prompt", false},
        {"notice", "QMessageBox", "about", false},
        {"settings dialog", "SettingsDialog", "settings", true},
        // The automatic run's question, put up as the run's window is closed (the system's request only:
        // the technician who closed the run's window answers it).
        {"cancel question", "QMessageBox", "cancel question", true},
    };
    for (const auto& shown : windows) {
        QTest::newRow(qPrintable(QStringLiteral("%1, signal").arg(QLatin1String(shown.name))))
            << shown.kind << shown.opens << int(Request::System) << QString();
        if (QLatin1String(shown.opens) == QLatin1String("cancel question"))
            continue;
        QTest::newRow(qPrintable(QStringLiteral("%1, close").arg(QLatin1String(shown.name))))
            << shown.kind << shown.opens << int(Request::Close)
            << (shown.decides ? QStringLiteral("The program will close when the window \"Programm Settings\" has been closed.")
                              : QString());
    }
}

// The system's request while a window waits for a person (a file dialog, an input dialog, a notice, a
// question) answers it, and the program ends with the unit off: nobody is there to answer. The
// technician's close of the main window answers in every window of the program those that decide
// nothing (a file dialog, an input dialog, a notice), and the program ends; one that decides something
// (the settings) is the technician's, and the main window says that it waits for it, and ends once it
// is closed.
void TestEndWaits::everyWindowForAPersonIsAnswered()
{
    QFETCH(QString, kind);
    QFETCH(QString, opens);
    QFETCH(int, request);
    QFETCH(QString, waitsFor);
    const QString wanted = kind;
    if (opens == QLatin1String("cancel question"))
        Acquire(QLatin1String(kSerial));
    bool up = false;
    QPointer<QWidget> stepped;
    // A window the request leaves up is closed by the test, so that a fault fails: looked at only from the
    // request on, once a hang's bound has passed (a loaded machine took seconds to open the row's window,
    // and a look that came before the request counted the row's own window as left up); the window that
    // the close waits for is closed once the main window has said so.
    bool leftUp = false;
    QString saidWhileUp;
    QTimer fallback;
    QTimer looking;
    looking.setInterval(5);
    QObject::connect(&looking, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        // The launched window's step to the row's window: the loader's button that opens its file
        // dialog, the run window's close that asks whether to cancel the run.
        if (modal != stepped && modal->inherits("LoaderWindow")
            && (opens == QLatin1String("loader file") || opens == QLatin1String("can loader file"))) {
            stepped = modal;
            QMetaObject::invokeMethod(Find<QPushButton>(modal, "pushButton_OpenFile"), "click", Qt::QueuedConnection);
            return;
        }
        if (modal != stepped && modal->inherits("SelfTestDialog") && opens == QLatin1String("self test prompt")) {
            stepped = modal;
            QMetaObject::invokeMethod(modal, "Test8", Qt::QueuedConnection);
            return;
        }
        if (modal != stepped && modal->inherits("AutoTestDialog") && opens == QLatin1String("cancel question")) {
            stepped = modal;
            QMetaObject::invokeMethod(modal, "close", Qt::QueuedConnection);
            return;
        }
        if (!modal->inherits(qPrintable(wanted)))
            return;
        // The run's window may say something else first (a socket prompt): only the row's box counts.
        const bool question = opens == QLatin1String("cancel question");
        if (wanted == QLatin1String("QMessageBox")
            && question != static_cast<QMessageBox*>(modal)->text().contains(QLatin1String("cancel")))
            return;
        looking.stop();
        up = true;
        QTimer::singleShot(50, &fallback, [this, request, &fallback, &waitsFor] {
            AskTheEnd(window.get(), Request(request));
            fallback.start(waitsFor.isEmpty() ? kLeftUpMs : 50);
        });
    });
    looking.start();
    QObject::connect(&fallback, &QTimer::timeout, [&] {
        if (!up)
            return;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            const bool awaited = !waitsFor.isEmpty() && Messages().contains(waitsFor);
            if (!waitsFor.isEmpty() && !awaited)
                return;
            leftUp = !awaited;
            if (awaited && saidWhileUp.isEmpty())
                saidWhileUp = Messages();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        }
    });
    if (opens == QLatin1String("loader file")) {
        Launch("actionBDMLoader");
    } else if (opens == QLatin1String("can loader file")) {
        Launch("actionCANLoader");
    } else if (opens == QLatin1String("self test prompt")) {
        Launch("actionORV_self_test");
    } else if (opens == QLatin1String("reports")) {
        Field("lineEdit_device_name")->clear();
        Action("ShowTestReportsAction")->trigger();
    } else if (opens == QLatin1String("device prompt")) {
        Field("lineEdit_device_name")->clear();
        Launch("pushButton_manual");
    } else if (opens == QLatin1String("about")) {
        Action("AboutAction")->trigger();
    } else if (opens == QLatin1String("settings")) {
        Action("SettingsAction")->trigger();
    } else {
        Launch("AutotestButton");
    }
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 2 * kLeftUpMs);
    QVERIFY(up);
    QVERIFY2(!leftUp, "a window waited for a person after the request");
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    // The close says what it waits for, and nothing of work where none ran (the run that the cancel
    // question stops, and the self test's check that asks for the NodeID, have work to end).
    if (!waitsFor.isEmpty())
        QVERIFY2(saidWhileUp.contains(waitsFor), qPrintable(Messages()));
    if (opens != QLatin1String("cancel question") && opens != QLatin1String("self test prompt"))
        QVERIFY2(!Messages().contains(QLatin1String("The program will close when the running work has ended.")),
                 qPrintable(Messages()));
}

ORV_APP_TEST_MAIN(TestEndWaits, "en_US.UTF-8")

#include "tst_endwaits.moc"
