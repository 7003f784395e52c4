// The main window after a switch-off that failed: the stand thread was stopped by force and the
// supply then refused to switch the unit off. Every launch is refused with the reason in red until the
// switch-off has worked (Connect too), Disconnect and Connect try it again, and the program's exit asks before it
// leaves the unit powered and says so in the event log. Every switch-off keeps the window painted and
// says what it is doing.
//
// The refused switch-off needs a thread stop forced after 10 s of real time: each function that needs
// one takes it once and walks its rows on it.

#include "tests/app/modalwatch.h"
#include "tests/app/stuckconnection.h"

#include "stand/standclock.h"
#include "stand/supplyrecord.h"
#include "tests/support/exchangetold.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "tests/support/threadtermination.h"

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using namespace apptest;
using namespace mainwindowtest;

namespace {

// The supply's voltage setting: the first step of a switch-off that reaches the supply's channels.
constexpr int kSetVoltages = 0x22;

const char kRefused[] = "The unit's supply could not be switched off.";
const char kAdvice[] = "The unit may still be powered: switch the supply off at the stand.";
const char kNotStarted[] = "Not started: nothing is started on a unit whose supply could not be switched off.";
const char kSwitchingOff[] = "Switching the unit off...";

// What the technician does after the refused switch-off.
enum class Act { Launch, OtherType, Disconnect, ExitDeclined, ConnectAgain, ManualAsChosen, ExitAnyway };

// From its making on, the supply's next voltage setting (the first step of a switch-off that reaches
// the channels) answers a second late; the stand tells the window thread as it takes that setting (its
// worker held there until the window thread has heard), which notes what the status bar says and hands
// the moment to meanwhile, once. A window that waits unpainted hears it only after its wait, and notes
// what the bar says then.
class LateSwitchOff
{
public:
    explicit LateSwitchOff(QStatusBar* statusBar, std::function<void()> meanwhile = nullptr)
        : told([this, statusBar, meanwhile] {
            said = statusBar->currentMessage();
            if (meanwhile)
                meanwhile();
        })
    {
        StandSim_InjectFault(kSupply, kSetVoltages, StandSimFaultDelay, testsupport::StandDelayLasting(1000), 1);
    }
    // What the status bar said while the setting was late.
    QString said;

private:
    const testsupport::ExchangeTold told;
};

} // namespace

class TestSupplyLeftOn : public QObject, protected StuckConnectionFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!testsupport::CurrentFunctionInThisShard(*this))
            QSKIP("another share's");
        OpenIn(work);
    }
    void cleanup() { CloseAndSwitchOff(); }

    void everyWayOnAfterARefusedSwitchOff();
    void theRetriedSwitchOffFreesTheLaunches();
    void disconnectSaysItIsSwitchingOffAndStaysPainted_data();
    void disconnectSaysItIsSwitchingOffAndStaysPainted();
    void aUnitMenuChoiceSaysItEndsTheConnection();
    void theWindowShowsAReadingOnlyWhileAConnectionReads_data();
    void theWindowShowsAReadingOnlyWhileAConnectionReads();

private:
    // Connects the unit, sticks its thread in a supply reading longer than the stop waits, makes the
    // supply refuse every command and presses Disconnect: the stop is forced and its switch-off fails.
    void RefuseTheSwitchOff()
    {
        window->show();
        Connect();
        QVERIFY2(StickAtTheNextReading(), qPrintable(testsupport::SupplyState()));
        StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 1, -1);
        QTest::ignoreMessage(QtWarningMsg, "ORVTHREAD: thread stop error - termination forced.");
        Button("DisconnectButton")->click();
        QVERIFY2(Messages().contains(QLatin1String(kRefused)), qPrintable(Messages()));
        QVERIFY2(SuppliedOnChannel1(), qPrintable(testsupport::SupplyState()));
    }

    QTemporaryDir work;
};

void TestSupplyLeftOn::everyWayOnAfterARefusedSwitchOff()
{
    if (const char* why = testsupport::ThreadTerminationUnsupported())
        QSKIP(why);
    RefuseTheSwitchOff();

    const struct {
        const char* name;
        Act act;
        // The launch's button or menu entry.
        const char* launch;
        // What the messages gain (each text in red), and a message box's text, when the row shows one.
        QStringList said;
        QString box;
        // Whether the window is still open after the row.
        bool open;
    } rows[] = {
        {"Ручной режим", Act::Launch, "pushButton_manual", {kRefused, kAdvice, kNotStarted}, {}, true},
        {"automatic test", Act::Launch, "AutotestButton", {kRefused, kAdvice, kNotStarted}, {}, true},
        {"module info", Act::Launch, "actionORV_module_info", {kRefused, kAdvice, kNotStarted}, {}, true},
        {"self test", Act::Launch, "actionORV_self_test", {kRefused, kAdvice, kNotStarted}, {}, true},
        {"CAN loader", Act::Launch, "actionCANLoader", {kRefused, kAdvice, kNotStarted}, {}, true},
        {"BDM loader", Act::Launch, "actionBDMLoader", {kRefused, kAdvice, kNotStarted}, {}, true},
        {"Disconnect", Act::Disconnect, "", {kRefused, kAdvice, "Press Disconnect to try again."}, {}, true},
        {"another type chosen", Act::OtherType, "", {kRefused, kAdvice}, {}, true},
        {"exit, answered No", Act::ExitDeclined, "", {kRefused, kAdvice}, kAdvice, true},
        {"Connect again", Act::ConnectAgain, "", {kRefused, kAdvice, kNotStarted}, {}, true},
        {"BGARN22 chosen, Ручной режим", Act::ManualAsChosen, "pushButton_manual", {kRefused, kAdvice, kNotStarted}, {},
         true},
        {"exit, answered Yes", Act::ExitAnyway, "",
         {kRefused, "The program ends with the unit's supply not switched off"}, kAdvice, false},
    };
    qInfo("row | said (new lines) | boxes | window opened | still open | channel 1");
    for (const auto& row : rows) {
        const int before = Messages().size();
        ModalWatch watch(row.act == Act::ExitAnyway ? QMessageBox::Yes : QMessageBox::No);
        switch (row.act) {
        case Act::ManualAsChosen:
            // The failed connection left no type: the technician chooses it (the NodeID is prompted).
            Choose(QStringLiteral("BGARN22"));
            Launch(row.launch);
            break;
        case Act::Launch:
            Launch(row.launch);
            break;
        case Act::OtherType:
            Choose(QStringLiteral("BHUMRA3"));
            break;
        case Act::Disconnect:
            QVERIFY(Button("DisconnectButton")->isEnabled());
            Button("DisconnectButton")->click();
            break;
        case Act::ExitDeclined:
        case Act::ExitAnyway:
            CloseAndAwaitExit(window.get(), watch);
            break;
        case Act::ConnectAgain:
            Field("lineEdit_serialNumber")->setText(QLatin1String(kSerial));
            Button("butConnectBlock")->click();
            // Refused: no connection powers the unit again while the switch-off still fails.
            QCOMPARE(StatusText(), QString());
            break;
        }
        const QString said = Messages().mid(before).trimmed();
        qInfo("%s | %s | %s | %s | %s | %s", row.name, qPrintable(QString(said).replace(QLatin1Char('\n'), QLatin1String(" / "))),
              qPrintable(watch.boxes.join(QLatin1String(" / "))), watch.windows.isEmpty() ? "no" : qPrintable(watch.windows.join(' ')),
              window->isVisible() ? "yes" : "no", SuppliedOnChannel1() ? "48 V on" : "off");
        for (const QString& text : row.said) {
            QVERIFY2(said.contains(text), qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(row.name), said)));
            QCOMPARE(LineColour(text), QColor(Qt::red));
        }
        QVERIFY2(watch.windows.isEmpty(), qPrintable(QStringLiteral("%1 opened %2").arg(QString::fromUtf8(row.name), watch.windows.join(' '))));
        if (!row.box.isEmpty())
            QVERIFY2(watch.boxes.size() == 1 && watch.boxes.first().contains(row.box)
                         && watch.boxes.first().contains(QLatin1String("Close the program anyway?")),
                     qPrintable(watch.boxes.join(QLatin1String(" / "))));
        else
            QVERIFY2(watch.boxes.isEmpty(), qPrintable(watch.boxes.join(QLatin1String(" / "))));
        QCOMPARE(window->isVisible(), row.open);
        QVERIFY2(SuppliedOnChannel1(), qPrintable(testsupport::SupplyState()));
        // As long as the window is open the unit is shown neither connected nor off: no reading of a
        // connection that has ended, and Disconnect offered to try again.
        if (row.open) {
            QCOMPARE(CanPicture(), QStringLiteral(":/img/block_32.png"));
            QCOMPARE(Field("lineEdit_amper")->text(), QString());
            QVERIFY(Button("DisconnectButton")->isEnabled());
        }
    }

    // The program's end: the event log says that the unit was left powered, before the log's last end.
    window.reset();
    const QString log = EventLog();
    const int leftOn = log.lastIndexOf(QLatin1String("The program ends with the unit's supply not switched off"));
    QVERIFY2(leftOn >= 0, qPrintable(log.right(2000)));
    QVERIFY2(log.indexOf(QLatin1String(kAdvice), leftOn) >= 0, qPrintable(log.mid(leftOn)));
    QVERIFY2(log.indexOf(QLatin1String("Program terminated"), leftOn) > leftOn, qPrintable(log.mid(leftOn)));
}

void TestSupplyLeftOn::theRetriedSwitchOffFreesTheLaunches()
{
    if (const char* why = testsupport::ThreadTerminationUnsupported())
        QSKIP(why);
    RefuseTheSwitchOff();
    // The supply answers again, its first command a second late: Connect tries the kept switch-off
    // first, in a worker, and the window stays painted and says so meanwhile.
    StandSim_ClearFaults();
    ModalWatch watch;
    const int before = Messages().size();
    {
        LateSwitchOff late(window->statusBar());
        Button("butConnectBlock")->click();
        QCOMPARE(late.said, QLatin1String(kSwitchingOff));
    }
    // The new connection's answer fills the NodeID that Connect cleared.
    QTRY_VERIFY_WITH_TIMEOUT(!Field("lineEdit_nodeID")->text().isEmpty(), 20000);
    QCOMPARE(CanPicture(), QStringLiteral(":/img/tick_32.png"));
    QVERIFY2(!Messages().mid(before).contains(QLatin1String(kRefused)), qPrintable(Messages().mid(before)));
    // The red line of the refusal is answered before the new connection's lines.
    QVERIFY2(Messages().mid(before).contains(QLatin1String("The unit's supply is switched off now.")),
             qPrintable(Messages().mid(before)));
    // The kept thread is gone with what it held: the new connection logs its exchanges.
    QVERIFY2(watch.boxes.isEmpty(), qPrintable(watch.boxes.join(QLatin1String(" / "))));
    QTRY_VERIFY_WITH_TIMEOUT(EventLog().lastIndexOf(QLatin1String("Device type: "))
                                 > EventLog().lastIndexOf(QLatin1String("Program terminated")),
                             10000);
    qInfo("Connect again, the supply answering: no red line, the new connection logs: yes");

    // The launches open again, on a unit whose supply the release switched off (judged by its volts:
    // the manual window's own worker may already have switched a channel on at 0 V).
    bool offAtOpen = false;
    QString supplyAtOpen = QStringLiteral("not opened");
    WhenModal(
        [&offAtOpen, &supplyAtOpen](QWidget* modal) {
            offAtOpen = testsupport::SupplyHasNoVolts();
            supplyAtOpen = testsupport::SupplyState();
            static_cast<QDialog*>(modal)->reject();
        },
        30000);
    Button("pushButton_manual")->click();
    QVERIFY2(offAtOpen, qPrintable(supplyAtOpen));
    QVERIFY2(!Messages().contains(QLatin1String(kNotStarted)), qPrintable(Messages()));
}

void TestSupplyLeftOn::disconnectSaysItIsSwitchingOffAndStaysPainted_data()
{
    QTest::addColumn<bool>("closed");
    QTest::newRow("Disconnect") << false;
    // The technician closes the program while the switch-off is late: the close waits for it.
    QTest::newRow("a close meanwhile") << true;
}

void TestSupplyLeftOn::disconnectSaysItIsSwitchingOffAndStaysPainted()
{
    QFETCH(bool, closed);
    window->show();
    Connect();
    bool closedWhileLate = false;
    LateSwitchOff late(window->statusBar(), [&] {
        if (closed)
            closedWhileLate = window->close();
    });
    // The pause after the switch-off, for the stand to settle, is painted too.
    bool paintedInPause = false;
    bool pauseBegun = false;
    StandClock::WaitWatch waits([&](uint32_t ms, const std::function<bool()>*) {
        if (ms != 1000 || pauseBegun)
            return;
        pauseBegun = true;
        QTimer::singleShot(0, [&paintedInPause] { paintedInPause = true; });
    });
    Button("DisconnectButton")->click();
    const bool paintedBeforeTheEnd = paintedInPause;

    QCOMPARE(late.said, QLatin1String(kSwitchingOff));
    QVERIFY(!closedWhileLate);
    QVERIFY(window->isVisible());
    // The pause is kept for the stand's next user: a close held meanwhile is the program's end, which
    // has none.
    QCOMPARE(pauseBegun, !closed);
    QCOMPARE(paintedBeforeTheEnd, !closed);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    QCOMPARE(StatusText(), QString());
    QCOMPARE(Field("lineEdit_amper")->text(), QString());
    QCOMPARE(CanPicture(), QStringLiteral(":/img/Close.png"));
}

void TestSupplyLeftOn::aUnitMenuChoiceSaysItEndsTheConnection()
{
    window->show();
    Connect();
    LateSwitchOff late(window->statusBar());
    Choose(QStringLiteral("BHUMRA3"));
    QCOMPARE(late.said, QStringLiteral("BHUMRA3 was chosen: switching unit 1001 off and ending its acquisition..."));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BHUMRA3"));
    QCOMPARE(CanPicture(), QStringLiteral(":/img/Close.png"));
}

void TestSupplyLeftOn::theWindowShowsAReadingOnlyWhileAConnectionReads_data()
{
    QTest::addColumn<bool>("loader");
    QTest::newRow("Disconnect refused: no connection reads any more") << false;
    QTest::newRow("the BDM loader's switch-off refused: the paused connection reads again") << true;
}

// An end that leaves the unit powered shows it neither connected nor off. The reading and the voltage
// field follow whether a connection still reads the unit: after Disconnect none does (no reading, and
// the voltage field sends nothing), after a loader the paused connection goes on (its reading stays,
// and the voltage field still sets the supply through it).
void TestSupplyLeftOn::theWindowShowsAReadingOnlyWhileAConnectionReads()
{
    QFETCH(bool, loader);
    window->show();
    Connect();
    if (loader) {
        // The loader's close switches its BDM supply off, which the supply refuses; its box is read.
        ModalWatch watch(QMessageBox::No, [](QWidget*) { StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 1, -1); });
        Launch("actionBDMLoader");
        QVERIFY2(watch.boxes.join(' ').contains(QStringLiteral("Не удалось отключить питание блока")),
                 qPrintable(watch.boxes.join(QLatin1String(" / "))));
    } else {
        StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 1, -1);
        Button("DisconnectButton")->click();
        QCOMPARE(CanPicture(), QStringLiteral(":/img/block_32.png"));
    }
    QVERIFY(supplyrecord::LeftOn());
    QVERIFY(Button("DisconnectButton")->isEnabled());
    QCOMPARE(Field("lineEdit_amper")->text().isEmpty(), !loader);
    QSignalSpy commands(window.get(), &MainWindow::main_send_command);
    auto* volts = Find<QSpinBox>(window.get(), "spinBox_voltage");
    volts->setValue(volts->value() - 1);
    QCOMPARE(commands.size(), loader ? 1 : 0);
}

ORV_APP_TEST_MAIN(TestSupplyLeftOn, "en_US.UTF-8")

#include "tst_supplylefton.moc"
