// The main window's stand thread stuck in an exchange that outlasts the stop's wait and its last resort
// (shortened here to a second past the bound): whichever way the connection ends, the thread is stopped
// by force, the window says so, and the unit's supply is still switched off, from the window, before
// the window shows the unit off. Where that switch-off fails, the messages say so in red and the unit
// stays shown as powered until a later Disconnect gets it off.
//
// Each row waits out the stop's wait of 10 s of real time and the last resort's second (a loader's
// pause as long again).

#include "tests/app/stuckconnection.h"

#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "tests/support/threadtermination.h"
#include "stand/supplyrecord.h"

#include <QAction>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

using namespace apptest;
using namespace mainwindowtest;

namespace {

constexpr int kGateway = 1;

// Every way the main window's connection ends.
enum class End { Disconnect, ModuleInfo, SelfTest, FailedStandCheck, CanLoader, ManualWindow, AnotherType, WindowClosed };
constexpr int kEnds = 8;

} // namespace

class TestForcedStop : public QObject, protected StuckConnectionFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        if (const char* why = testsupport::ThreadTerminationUnsupported())
            QSKIP(why);
        Open();
        QVERIFY(testsupport::OpenStand());
    }
    void cleanup() { CloseAndSwitchOff(); }

    void everyEndSwitchesTheStuckConnectionOff_data();
    void everyEndSwitchesTheStuckConnectionOff();
    void aRefusedSwitchOffShowsTheUnitLeftOn();
    void anotherModulesFailureInTheSwitchOffIsTheStands();
    void aSecondLoaderWaitsForItsOwnPause();

private:
    // The window shows the unit off: no reading, Connect offered, Disconnect greyed, the closed picture.
    void VerifyShownOff()
    {
        QCOMPARE(Field("lineEdit_amper")->text(), QString());
        QVERIFY(Button("butConnectBlock")->isEnabled());
        QVERIFY(!Button("DisconnectButton")->isEnabled());
        QCOMPARE(CanPicture(), QStringLiteral(":/img/Close.png"));
    }
};

void TestForcedStop::everyEndSwitchesTheStuckConnectionOff_data()
{
    QTest::addColumn<int>("end");
    // Whether the end opens a window of its own: the supply is read once it is open.
    QTest::addColumn<bool>("opensWindow");
    const struct {
        const char* name;
        End end;
        bool opensWindow;
    } rows[] = {
        {"Disconnect", End::Disconnect, false},
        {"module info", End::ModuleInfo, true},
        {"self test", End::SelfTest, true},
        {"failed stand check", End::FailedStandCheck, false},
        {"CAN loader", End::CanLoader, true},
        {"manual window", End::ManualWindow, true},
        {"identified as another type", End::AnotherType, false},
        {"main window closed", End::WindowClosed, false},
    };
    int row = 0;
    for (const auto& entry : rows) {
        if (testsupport::InThisShard(row++))
            QTest::newRow(entry.name) << int(entry.end) << entry.opensWindow;
    }
}

void TestForcedStop::everyEndSwitchesTheStuckConnectionOff()
{
    QFETCH(int, end);
    QFETCH(bool, opensWindow);
    const End how = End(end);
    window->show();

    // What the launched window found when it opened. A manual window's own worker may already have
    // switched a channel on at 0 V by then (its supply switch is off): only volts would be the stuck
    // connection's.
    QString supplyAtOpen = QStringLiteral("not opened");
    bool voltsAtOpen = true;
    const auto closeWindow = [&supplyAtOpen, &voltsAtOpen](QWidget* modal) {
        supplyAtOpen = testsupport::SupplyState();
        voltsAtOpen = !testsupport::SupplyHasNoVolts();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    };

    QTest::ignoreMessage(QtWarningMsg, "ORVTHREAD: thread stop error - termination forced.");
    if (how == End::FailedStandCheck) {
        // The stand check fails, the connection still powers the unit and then sticks, while the
        // message box that said so is open; its close ends the connection.
        StandSim_InjectFault(kGateway, 'N', StandSimFaultStatus, 1, 1);
        InjectStuckReading();
        bool stuck = false;
        QString said;
        WhenModal(
            [&](QWidget* modal) {
                said = modal->property("text").toString();
                stuck = QTest::qWaitFor([] { return StandSim_FaultHits() >= 2; }, 20000) && SuppliedOnChannel1();
                static_cast<QDialog*>(modal)->accept();
            },
            20000);
        Field("lineEdit_serialNumber")->setText(QLatin1String(kSerial));
        Button("butConnectBlock")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!said.isEmpty(), 30000);
        QCOMPARE(said, QStringLiteral("ORV-02 connection test failed."));
        QVERIFY2(stuck, qPrintable(testsupport::SupplyState()));
        // The release follows the box's close.
        QTRY_VERIFY_WITH_TIMEOUT(Button("butConnectBlock")->isEnabled() && !Button("DisconnectButton")->isEnabled(),
                                 30000);
    } else {
        Connect();
        QVERIFY2(StickAtTheNextReading(), qPrintable(testsupport::SupplyState()));
        switch (how) {
        case End::Disconnect:
            Button("DisconnectButton")->click();
            break;
        case End::ModuleInfo:
            WhenModal(closeWindow, 30000);
            Action("actionORV_module_info")->trigger();
            break;
        case End::SelfTest:
            WhenModal(closeWindow, 30000);
            Action("actionORV_self_test")->trigger();
            break;
        case End::CanLoader:
            // The thread does not pause for the loader within the stop's wait: its connection ends.
            QTest::ignoreMessage(QtWarningMsg, "ORVTHREAD: the thread did not pause - its connection ends.");
            WhenModal(closeWindow, 40000);
            Action("actionCANLoader")->trigger();
            break;
        case End::ManualWindow:
            WhenModal(closeWindow, 30000);
            Button("pushButton_manual")->click();
            break;
        case End::AnotherType:
            Choose(QStringLiteral("BHUMRA3"));
            break;
        case End::WindowClosed:
            window.reset();
            break;
        case End::FailedStandCheck:
            break;
        }
    }

    if (opensWindow)
        QVERIFY2(!voltsAtOpen, qPrintable(supplyAtOpen));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    if (window) {
        VerifyShownOff();
        // Past the bound the window said that it waited, then that the thread was ended by force.
        const QString messages = Messages();
        QVERIFY2(messages.contains(QStringLiteral("The unit's switch-off is still under way; the window waits for it to end."))
                     && messages.contains(QStringLiteral("The stand worker did not end 11 s after the release: it was ended by force.")),
                 qPrintable(messages));
    }
}

void TestForcedStop::aRefusedSwitchOffShowsTheUnitLeftOn()
{
    // One share takes it, as the one after the table's last row.
    if (!testsupport::InThisShard(kEnds))
        QSKIP("another share's");
    window->show();
    Connect();
    const QString reading = Field("lineEdit_amper")->text();
    QVERIFY(reading != QStringLiteral("0.00"));
    QCOMPARE(CanPicture(), QStringLiteral(":/img/tick_32.png"));
    QVERIFY2(StickAtTheNextReading(), qPrintable(testsupport::SupplyState()));
    // From now on the supply refuses every command.
    StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 1, -1);

    QTest::ignoreMessage(QtWarningMsg, "ORVTHREAD: thread stop error - termination forced.");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Supply switch-off after the forced stop failed: "));
    Button("DisconnectButton")->click();

    QVERIFY2(SuppliedOnChannel1(), qPrintable(testsupport::SupplyState()));
    const QString said = QStringLiteral("The unit's supply could not be switched off. The stand failed, not the unit: its "
                                        "module Power supply (M2) (address 3) did not complete the exchange (status 1). "
                                        "Error status 1; address 3");
    QVERIFY2(Messages().contains(said), qPrintable(Messages()));
    QVERIFY2(Messages().contains(QLatin1String("The unit may still be powered: switch the supply off at the stand. "
                                               "Press Disconnect to try again.")),
             qPrintable(Messages()));
    QCOMPARE(LineColour(said), QColor(Qt::red));
    // Shown neither connected nor off: the connection that read the current has ended, and
    // Disconnect is offered to try again.
    QCOMPARE(Field("lineEdit_amper")->text(), QString());
    QCOMPARE(CanPicture(), QStringLiteral(":/img/block_32.png"));
    QVERIFY(Button("DisconnectButton")->isEnabled());

    // Once the supply answers again, Disconnect gets the unit off and only then shows it off.
    StandSim_ClearFaults();
    Button("DisconnectButton")->click();
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    VerifyShownOff();
    QVERIFY2(Messages().endsWith(QLatin1String("The unit's supply is switched off now.")), qPrintable(Messages().right(300)));
}

// The forced stop's switch-off gets the supply off, but another module of the stand fails on the way:
// the messages say it in the stand's sentence, its numbers beside it, in red.
void TestForcedStop::anotherModulesFailureInTheSwitchOffIsTheStands()
{
    if (!testsupport::InThisShard(kEnds + 2))
        QSKIP("another share's");
    window->show();
    Connect();
    QVERIFY2(StickAtTheNextReading(), qPrintable(testsupport::SupplyState()));
    // From now on M4 refuses every command.
    constexpr int kM4 = 6;
    StandSim_InjectFault(kM4, -1, StandSimFaultStatus, 1, -1);

    QTest::ignoreMessage(QtWarningMsg, "ORVTHREAD: thread stop error - termination forced.");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Supply switch-off after the forced stop failed: "));
    Button("DisconnectButton")->click();

    QTRY_VERIFY_WITH_TIMEOUT(testsupport::SupplyIsOff(), 10000);
    QVERIFY(!supplyrecord::LeftOn());
    const QString said = QStringLiteral("The stand failed, not the unit: its module Rele supply (M4) (address 6) did not "
                                        "complete the exchange (status 1). Error status 1; address 6 (Rele supply (M4)); "
                                        "error code ");
    QVERIFY2(Messages().contains(said), qPrintable(Messages()));
    QCOMPARE(LineColour(said), QColor(Qt::red));
    QVERIFY2(!Messages().contains(QRegularExpression(QStringLiteral("(^|\\n)Error status"))), qPrintable(Messages()));
    StandSim_ClearFaults();
}

void TestForcedStop::aSecondLoaderWaitsForItsOwnPause()
{
    // One share takes it, as the one after the refused switch-off's.
    if (!testsupport::InThisShard(kEnds + 1))
        QSKIP("another share's");
    window->show();
    Connect();
    // What each launch opened, and the supply's volts then.
    QStringList opened;
    QStringList suppliedAtOpen;
    const auto closeLoader = [&opened, &suppliedAtOpen](QWidget* modal) {
        opened << QLatin1String(modal->metaObject()->className());
        suppliedAtOpen << testsupport::ChannelVolts();
        static_cast<QDialog*>(modal)->reject();
    };
    // The first loader finds the thread paused and the unit still connected.
    WhenModal(closeLoader, 30000);
    Action("actionCANLoader")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 30000);
    // After the resume the thread sticks in an exchange: the second loader's pause is not the first
    // one's, and the thread that does not take it up is stopped and its unit switched off first.
    QTRY_VERIFY_WITH_TIMEOUT(!Field("lineEdit_amper")->text().isEmpty(), 20000);
    QVERIFY2(StickAtTheNextReading(), qPrintable(testsupport::SupplyState()));
    QTest::ignoreMessage(QtWarningMsg, "ORVTHREAD: the thread did not pause - its connection ends.");
    QTest::ignoreMessage(QtWarningMsg, "ORVTHREAD: thread stop error - termination forced.");
    WhenModal(closeLoader, 40000);
    Action("actionCANLoader")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 2, 40000);

    QCOMPARE(opened, (QStringList{"DialogCAN", "DialogCAN"}));
    QCOMPARE(suppliedAtOpen.at(0), QStringLiteral("0 48 0"));
    QCOMPARE(suppliedAtOpen.at(1), QStringLiteral("0 0 0"));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    VerifyShownOff();
}

ORV_APP_TEST_MAIN(TestForcedStop, "en_US.UTF-8")

#include "tst_forcedstop.moc"
