// The stand worker thread driven by its text protocol against the simulated stand, time scaled down.
#include "operations/orvthread.h"
#include "operations/standprotocol.h"
#include "stand/standclock.h"
#include "tests/support/standsim.h"
#include "tests/support/standthread.h"
#include "tests/support/withoutwindows.h"

#include <QSignalSpy>
#include <algorithm>
#include <QtTest>

using testsupport::StandThread;
using testsupport::TraceHas;

class TestORVThread : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(testsupport::OpenStand()); }

    void checkConnection_data();
    void checkConnection();
    void connectAnswers_data();
    void connectAnswers();
    void supplyInfoWhileVoltageOn();
    void aGoingOwnerGetsValuesButNoSupplyReadings();
    void aSupplyReadingUnderWayEndsAsTheOwnerGoes();
    void valuesAfterSetParam();
    void standErrorAnswer();
    void aStandFaultThatWasCaughtIsAnswered_data();
    void aStandFaultThatWasCaughtIsAnswered();
    void anAnsweredStandErrorIsNotAnsweredAgain();
    void unknownCommandIsDropped();
    void numbersBeyondAFieldAreRefused_data();
    void numbersBeyondAFieldAreRefused();
    void unitCommandTakesNodeIdsOnly_data();
    void unitCommandTakesNodeIdsOnly();
    void terminateAllSwitchesSupplyOff();
    void aRefusedUnitsStopSwitchesOffWhatItFed();
    void terminateEndsConnectionSearch();
    void terminateDropsWhatWasNotDone();
    void terminateKeepsTheUnitItFollows_data();
    void terminateKeepsTheUnitItFollows();
    void aStopAskedBeforeTheOperationsAreMadeReachesThem();
};

void TestORVThread::checkConnection_data()
{
    QTest::addColumn<bool>("silentGateway");
    QTest::addColumn<QString>("answer");
    QTest::newRow("stand answers") << false << "CHECK_ORV_CONNECTION 1";
    QTest::newRow("gateway silent") << true << "CHECK_ORV_CONNECTION 0";
}

void TestORVThread::checkConnection()
{
    QFETCH(bool, silentGateway);
    QFETCH(QString, answer);
    if (silentGateway)
        StandSim_InjectFault(1, -1, StandSimFaultSilence, 0, -1);
    StandThread worker;
    worker.Send(QStringLiteral("CHECK_ORV_CONNECTION "));
    QTRY_COMPARE(worker.Answers().value(0), answer);
    QVERIFY(worker.Starting(QStringLiteral("ERROR ")).isEmpty());
}

void TestORVThread::connectAnswers_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    QTest::newRow("standard supply") << "CONNECT_BLOCK 1001 24" << "CONNECT_BLOCK 11 BGARN22 2.10";
    QTest::newRow("through M3") << "CONNECT_BLOCK_M3 1002 27" << "CONNECT_BLOCK 12 BHUMRA3 1.20";
    QTest::newRow("serial 0") << "CONNECT_BLOCK 0 24" << "CONNECT_BLOCK -- -- --";
    QTest::newRow("unknown serial") << "CONNECT_BLOCK 777 24" << "CONNECT_BLOCK -- -- --";
}

void TestORVThread::connectAnswers()
{
    QFETCH(QString, command);
    QFETCH(QString, answer);
    StandThread worker;
    worker.Send(command);
    QTRY_VERIFY_WITH_TIMEOUT(!worker.Starting(QStringLiteral("CONNECT_BLOCK ")).isEmpty(), 20000);
    QCOMPARE(worker.Starting(QStringLiteral("CONNECT_BLOCK ")).value(0), answer);
    // After a connect the supply is reported.
    QTRY_VERIFY_WITH_TIMEOUT(!worker.Starting(QStringLiteral("INFO_PS ")).isEmpty(), 10000);
}

void TestORVThread::supplyInfoWhileVoltageOn()
{
    StandThread worker;
    worker.Send(QStringLiteral("SET_VOLTAGE 24"));
    QTRY_VERIFY_WITH_TIMEOUT(!worker.Starting(QStringLiteral("INFO_PS ")).isEmpty(), 10000);
    const QString info = worker.Starting(QStringLiteral("INFO_PS ")).value(0);
    QVERIFY2(QRegularExpression(QStringLiteral("^INFO_PS \\d+\\.\\d\\d \\d+\\.\\d$")).match(info).hasMatch(),
             qPrintable(info));

    worker.Send(QStringLiteral("SET_VOLTAGE 0"));
    QTest::qWait(100);
    const int reports = worker.Starting(QStringLiteral("INFO_PS ")).size();
    QTest::qWait(300);
    QCOMPARE(worker.Starting(QStringLiteral("INFO_PS ")).size(), reports);
}

void TestORVThread::aGoingOwnerGetsValuesButNoSupplyReadings()
{
    // Once the owner is going (EndUnitWaits, a window's close before it puts its unit back) the supply's
    // readings, whose pauses would hold the put-back up, are nobody's: none comes in more than two of
    // their rounds. A setting's values poll still runs: it may be what puts the setting into the unit.
    StandThread worker;
    worker.Send(QStringLiteral("SET_VOLTAGE 24"));
    QTRY_VERIFY_WITH_TIMEOUT(!worker.Starting(QStringLiteral("INFO_PS ")).isEmpty(), 10000);
    worker.thread.EndUnitWaits();
    // A reading under way ends with its pass.
    const quint64 going = worker.thread.PassesEnded() + 1;
    QTRY_VERIFY_WITH_TIMEOUT(worker.thread.PassesEnded() >= going, 10000);
    const int reports = worker.Starting(QStringLiteral("INFO_PS ")).size();
    worker.Send(QStringLiteral("TEST SET_PARAM 1 2 3"));
    QTRY_VERIFY_WITH_TIMEOUT(!worker.thread.CommandsWaiting(), 10000);
    const quint64 taken = worker.thread.PassesEnded() + 1;
    QTRY_VERIFY_WITH_TIMEOUT(worker.thread.PassesEnded() >= taken + 45, 20000);
    QVERIFY(!worker.Starting(QStringLiteral("TEST VALUES ")).isEmpty());
    QCOMPARE(worker.Starting(QStringLiteral("INFO_PS ")).size(), reports);
}

namespace {

// The stand time a search cut by TERMINATEALL may still wait through: the stop's switch-off and its
// settle pause, far short of the minutes of a search that goes on.
constexpr quint64 kSearchCutStandMs = OperationORV::kStopSwitchOffMs + OperationORV::kSettleMs;

// Ends the unit's waits of a worker in its own thread right after the supply has answered its first
// request of a reading (the currents), before the reading's second request and its pause; counts the
// supply reports then, every reading before this one said.
struct GoingAtAReading {
    static void AfterExchange(void* context)
    {
        auto* going = static_cast<GoingAtAReading*>(context);
        uint8_t frame[512];
        const int length = StandSim_TraceFrame(StandSim_TraceCount() - 1, frame, sizeof frame, nullptr);
        if (going->ended.load() || length < 5 || frame[0] != 3 || frame[4] != 0x26)
            return;
        going->reports = going->worker->Starting(QStringLiteral("INFO_PS ")).size();
        going->ended = true;
        going->worker->thread.EndUnitWaits();
    }
    StandThread* worker = nullptr;
    std::atomic<int> reports{-1};
    std::atomic<bool> ended{false};
};

} // namespace

void TestORVThread::aSupplyReadingUnderWayEndsAsTheOwnerGoes()
{
    // The owner goes in the middle of a supply reading: the reading ends there, and says nothing.
    StandThread worker;
    worker.Send(QStringLiteral("SET_VOLTAGE 24"));
    QTRY_VERIFY_WITH_TIMEOUT(!worker.Starting(QStringLiteral("INFO_PS ")).isEmpty(), 10000);
    GoingAtAReading going;
    going.worker = &worker;
    StandSim_SetExchangeHook(&GoingAtAReading::AfterExchange, &going);
    const bool ended = QTest::qWaitFor([&going] { return going.ended.load(); }, 10000);
    const quint64 passes = worker.thread.PassesEnded();
    const bool passed = QTest::qWaitFor([&worker, passes] { return worker.thread.PassesEnded() >= passes + 2; }, 10000);
    StandSim_SetExchangeHook(nullptr, nullptr);
    QVERIFY(ended);
    QVERIFY(passed);
    QCOMPARE(worker.Starting(QStringLiteral("INFO_PS ")).size(), going.reports.load());
}

void TestORVThread::valuesAfterSetParam()
{
    StandThread worker;
    worker.Send(QStringLiteral("TEST STOP"));
    worker.Send(QStringLiteral("TEST SET_PARAM 1 2 3"));
    QTRY_VERIFY_WITH_TIMEOUT(worker.Starting(QStringLiteral("TEST VALUES ")).size() >= 2, 10000);
    worker.Send(QStringLiteral("TEST STOP"));
    QTest::qWait(100);
    const int values = worker.Starting(QStringLiteral("TEST VALUES ")).size();
    QTest::qWait(300);
    QCOMPARE(worker.Starting(QStringLiteral("TEST VALUES ")).size(), values);
}

void TestORVThread::standErrorAnswer()
{
    StandThread worker;
    StandSim_InjectFault(3, 0x22, StandSimFaultStatus, 9, 1);
    worker.Send(QStringLiteral("SET_VOLTAGE 24"));
    QTRY_VERIFY_WITH_TIMEOUT(!worker.Starting(QStringLiteral("ERROR ")).isEmpty(), 10000);
    // The numbers as the payload, the fields after them for the window's own words.
    const standprotocol::Answer answer = standprotocol::ReadAnswer(worker.Starting(QStringLiteral("ERROR ")).value(0));
    QCOMPARE(answer.payload, QStringLiteral("Error status 9; address 3 (Power supply (M2)); error code 34, 1."));
    QVERIFY(answer.standError.has_value());
    QCOMPARE(answer.standError->status, 9);
    QCOMPARE(answer.standError->address, 3);
    QCOMPARE(int(answer.standError->bytes[0]), 0x22);
    QCOMPARE(int(answer.standError->bytes[1]), 1);
    // The thread goes on after an error.
    worker.Send(QStringLiteral("CHECK_ORV_CONNECTION "));
    QTRY_VERIFY_WITH_TIMEOUT(!worker.Starting(QStringLiteral("CHECK_ORV_CONNECTION ")).isEmpty(), 10000);
}

void TestORVThread::aStandFaultThatWasCaughtIsAnswered_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("command"); // the gateway's command that stays silent
    QTest::addColumn<QString>("until"); // the answer after which the error answer is looked for
    QTest::addColumn<QString>("error"); // "" for none
    QTest::addColumn<QString>("withheld"); // the answer that the stand's failure keeps back; "" for none

    const QString silentRead = "ERROR Error status 7; address 1 (Gateway CAN (M2)); error code 24, ";
    // The search finds the node, and the name read that the connection catches fails on the gateway: a
    // stand module's error, not a unit without a name.
    QTest::newRow("the connection's name read") << QStringList{"CONNECT_BLOCK 1001 24"} << 0x18 << "CONNECT_BLOCK "
                                                << silentRead << "";
    // BMERK's values read the unit's serial number and would show 0 for a read that failed: the
    // gateway's silence is said in place of the values.
    QTest::newRow("BMERK's values") << QStringList{standprotocol::StartUnit("BMERK12", 40), standprotocol::SetParameters("0")}
                                    << 0x18 << "ERROR " << silentRead << "TEST VALUES ";
    QTest::newRow("BMERK's values, the gateway answering")
        << QStringList{standprotocol::StartUnit("BMERK12", 40), standprotocol::SetParameters("0")} << 0 << "TEST VALUES " << ""
        << "";
    // BNESTO's pulse count reads the unit's USS counter before and after the burst and counts 0 for a read
    // that failed; its values are stopped first, so that only the count reads the counter.
    const QStringList ussCount{standprotocol::StartUnit("BNESTO1", 42), standprotocol::SetParameters("1 5 26 0"),
                               standprotocol::Stop(), standprotocol::Request("0 100 500 ")};
    QTest::newRow("BNESTO's USS pulse count") << ussCount << 0x18 << "ERROR " << silentRead << "TEST REQUEST ";
    QTest::newRow("BNESTO's USS pulse count, the gateway answering") << ussCount << 0 << "TEST REQUEST " << "" << "";
}

void TestORVThread::aStandFaultThatWasCaughtIsAnswered()
{
    QFETCH(QStringList, commands);
    QFETCH(int, command);
    QFETCH(QString, until);
    QFETCH(QString, error);
    QFETCH(QString, withheld);
    StandThread worker;
    if (command != 0)
        StandSim_InjectFault(1, command, StandSimFaultSilence, 0, -1);
    for (const QString& text : commands)
        worker.Send(text);
    QTRY_VERIFY_WITH_TIMEOUT(!worker.Starting(until).isEmpty(), 60000);
    // Nothing of what the failed stand could not take came before its error.
    if (!withheld.isEmpty())
        QVERIFY2(worker.Starting(withheld).isEmpty(), qPrintable(worker.Answers().join('\n')));
    StandSim_ClearFaults();
    worker.Send(QStringLiteral("CHECK_ORV_CONNECTION "));
    QTRY_VERIFY_WITH_TIMEOUT(!worker.Starting(QStringLiteral("CHECK_ORV_CONNECTION ")).isEmpty(), 10000);
    const QStringList errors = worker.Starting(QStringLiteral("ERROR "));
    if (error.isEmpty())
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    else
        QVERIFY2(!errors.isEmpty() && errors.first().startsWith(error), qPrintable(errors.join('\n')));
}

// A stand error that reached the thread's own catch was answered there: the values polls after it, clean,
// answer their values alone, not that error again beside them.
void TestORVThread::anAnsweredStandErrorIsNotAnsweredAgain()
{
    StandThread worker;
    worker.Send(standprotocol::StartUnit("BMERK12", 40));
    worker.Send(standprotocol::SetParameters("0"));
    QTRY_VERIFY_WITH_TIMEOUT(!worker.Starting(QStringLiteral("TEST VALUES ")).isEmpty(), 10000);
    StandSim_InjectFault(3, 0x22, StandSimFaultStatus, 9, 1);
    worker.Send(QStringLiteral("SET_VOLTAGE 24"));
    QTRY_VERIFY_WITH_TIMEOUT(!worker.Starting(QStringLiteral("ERROR ")).isEmpty(), 10000);
    const int values = worker.Starting(QStringLiteral("TEST VALUES ")).size();
    QTRY_VERIFY_WITH_TIMEOUT(worker.Starting(QStringLiteral("TEST VALUES ")).size() >= values + 2, 10000);
    const QStringList errors = worker.Starting(QStringLiteral("ERROR "));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(standprotocol::ReadAnswer(errors.first()).payload,
             QStringLiteral("Error status 9; address 3 (Power supply (M2)); error code 34, 1."));
}

void TestORVThread::unknownCommandIsDropped()
{
    StandThread worker;
    worker.Send(QStringLiteral("HELLO"));
    worker.Send(QStringLiteral("TEST selta1 0"));
    worker.Send(QStringLiteral("CHECK_ORV_CONNECTION "));
    QTRY_VERIFY_WITH_TIMEOUT(!worker.Answers().isEmpty(), 10000);
    QCOMPARE(worker.Answers(), QStringList{QStringLiteral("CHECK_ORV_CONNECTION 1")});
}

void TestORVThread::numbersBeyondAFieldAreRefused_data()
{
    QTest::addColumn<QString>("command");
    // The answers before the check that follows; no voltage reaches the supply after a refusal.
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("supplySet");
    QTest::newRow("volts 24") << "SET_VOLTAGE 24" << QStringList{} << true;
    QTest::newRow("volts 1e20, not 0 V") << "SET_VOLTAGE 1e20"
                                         << QStringList{"ERROR Voltage 1e20 outside 0 to 4294967295, not sent"} << false;
    QTest::newRow("volts 4294967296") << "SET_VOLTAGE 4294967296"
                                      << QStringList{"ERROR Voltage 4294967296 outside 0 to 4294967295, not sent"}
                                      << false;
    QTest::newRow("connect, serial beyond 32 bits")
        << "CONNECT_BLOCK 4294968297 24"
        << QStringList{"ERROR Field 4294968297 outside 0 to 4294967295, not sent", "CONNECT_BLOCK -- -- --"} << false;
    QTest::newRow("unit, node id beyond 32 bits")
        << "TEST BGARN22 4294967307" << QStringList{"ERROR Node id 4294967307 outside 0 to 4294967295, not sent"}
        << false;
    // No whole number would read as 0 likewise: 0 V, serial 0, a unit without a node.
    QTest::newRow("volts x, not 0 V") << "SET_VOLTAGE x" << QStringList{"ERROR Voltage x is no number, not sent"}
                                      << false;
    QTest::newRow("volts 24.5") << "SET_VOLTAGE 24.5" << QStringList{"ERROR Voltage 24.5 is no number, not sent"}
                                << false;
    QTest::newRow("connect, serial x")
        << "CONNECT_BLOCK x 24" << QStringList{"ERROR Serial number x is no number, not sent", "CONNECT_BLOCK -- -- --"}
        << false;
    QTest::newRow("connect, volts -5")
        << "CONNECT_BLOCK 1001 -5"
        << QStringList{"ERROR Volts -5 outside 0 to 4294967295, not sent", "CONNECT_BLOCK -- -- --"} << false;
    QTest::newRow("connect, node id x")
        << "CONNECT_BLOCK 1001 24 x" << QStringList{"ERROR Node id x is no number, not sent", "CONNECT_BLOCK -- -- --"}
        << false;
    QTest::newRow("unit, node id x") << "TEST BGARN22 x" << QStringList{"ERROR Node id x is no number, not sent"}
                                     << false;
}

// A number beyond 32 bits, or a field that is no whole number, read as 0 would set 0 V or connect
// serial 0 without a word: the command is refused with an error answer instead.
void TestORVThread::numbersBeyondAFieldAreRefused()
{
    QFETCH(QString, command);
    QFETCH(QStringList, answers);
    QFETCH(bool, supplySet);
    StandThread worker;
    // The thread under way first, so that the trace holds only what the command sends.
    worker.Send(QStringLiteral("CHECK_ORV_CONNECTION "));
    QTRY_VERIFY_WITH_TIMEOUT(!worker.Starting(QStringLiteral("CHECK_ORV_CONNECTION ")).isEmpty(), 20000);
    worker.ClearAnswers();
    StandSim_ClearTrace();
    worker.Send(command);
    worker.Send(QStringLiteral("CHECK_ORV_CONNECTION "));
    QTRY_VERIFY_WITH_TIMEOUT(!worker.Starting(QStringLiteral("CHECK_ORV_CONNECTION ")).isEmpty(), 20000);
    QStringList before = worker.Answers();
    before = before.mid(0, before.indexOf(QRegularExpression(QStringLiteral("^CHECK_ORV_CONNECTION "))));
    QCOMPARE(before.filter(QRegularExpression(QStringLiteral("^(ERROR|CONNECT_BLOCK) "))), answers);
    QCOMPARE(!testsupport::SupplyVoltageCommands().isEmpty(), supplySet);
}

void TestORVThread::unitCommandTakesNodeIdsOnly_data()
{
    QTest::addColumn<uint>("nodeId");
    QTest::addColumn<QString>("clientSdo"); // the gateway's client SDO command, "" for none
    QTest::addColumn<QString>("error");     // the thread's error answer, "" for none
    QTest::newRow("node 42") << 42u << "1:172a" << "";
    QTest::newRow("node 127") << 127u << "1:177f" << "";
    QTest::newRow("no node") << 0u << "" << "";
    // Cut to a byte, 298 would address node 42 and 384 node 128.
    QTest::newRow("298") << 298u << "" << "ERROR NodeID 298 is no CAN node id (1 to 127): no unit is addressed.";
    QTest::newRow("128") << 128u << "" << "ERROR NodeID 128 is no CAN node id (1 to 127): no unit is addressed.";
}

void TestORVThread::unitCommandTakesNodeIdsOnly()
{
    QFETCH(uint, nodeId);
    QFETCH(QString, clientSdo);
    QFETCH(QString, error);
    StandThread worker;
    StandSim_ClearTrace();
    worker.Send(standprotocol::StartUnit(QStringLiteral("BGARN22"), nodeId));
    worker.Send(QStringLiteral("CHECK_ORV_CONNECTION "));
    QTRY_VERIFY_WITH_TIMEOUT(!worker.Starting(QStringLiteral("CHECK_ORV_CONNECTION ")).isEmpty(), 10000);
    QStringList sdo;
    for (const QString& line : testsupport::TraceLines()) {
        if (line.startsWith(QLatin1String("1:17")))
            sdo << line;
    }
    QCOMPARE(sdo.value(0), clientSdo);
    QCOMPARE(worker.Starting(QStringLiteral("ERROR ")).value(0), error);
}

void TestORVThread::terminateAllSwitchesSupplyOff()
{
    StandThread worker;
    worker.Send(QStringLiteral("SET_VOLTAGE 24"));
    QTRY_VERIFY_WITH_TIMEOUT(TraceHas(QStringLiteral("3:22")), 10000);
    StandSim_ClearTrace();
    worker.Send(QStringLiteral("TERMINATEALL"));
    QVERIFY(worker.thread.wait(10000));
    // The supply channels were switched off.
    QVERIFY(TraceHas(QStringLiteral("3:2103000102")));
}

void TestORVThread::aRefusedUnitsStopSwitchesOffWhatItFed()
{
    // A window whose unit command was refused has no unit to switch off as its type does: its stop
    // still takes back the volts its supply switch put on a channel.
    StandThread worker;
    worker.Send(standprotocol::StartUnit(QStringLiteral("BGARN22"), 298));
    worker.Send(QStringLiteral("SET_VOLTAGE 24"));
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::ChannelVolts().section(QLatin1Char(' '), 1, 1) == QLatin1String("24"), 10000);
    worker.Send(standprotocol::Terminate());
    QVERIFY(worker.thread.wait(10000));
    QCOMPARE(testsupport::ChannelVolts(), QStringLiteral("0 0 0"));
}

void TestORVThread::terminateEndsConnectionSearch()
{
    // A unit that never answers keeps the search going for minutes of stand time.
    StandSim_InjectFault(1, 0x16, StandSimFaultSilence, 0, -1);
    StandSim_InjectFault(1, 0x1A, StandSimFaultSilence, 0, -1);
    StandThread worker;
    worker.Send(QStringLiteral("CONNECT_BLOCK_HIPWR 1001 24"));
    QTest::qWait(50);
    StandClock::MarkWaits();
    worker.Send(QStringLiteral("TERMINATEALL"));
    // A hang's bound, ten times the 3 s the end once had; that the search was cut is counted on the
    // stand's clock, which the machine's load does not move.
    QVERIFY(worker.thread.wait(30000));
    const quint64 standMs = StandClock::WaitedThroughMs();
    qInfo() << "the search's end after TERMINATEALL:" << standMs << "stand ms";
    QVERIFY2(standMs < kSearchCutStandMs, qPrintable(QString::number(standMs) + " stand ms"));
    // Switched off after the search was cut short.
    QVERIFY(TraceHas(QStringLiteral("3:2103000102")));
}

void TestORVThread::terminateDropsWhatWasNotDone()
{
    // The first voltage keeps the thread busy (its supply answers half a second late, long enough for
    // the sends below even on a busy machine); a second one and the stop wait behind it.
    StandThread worker;
    StandSim_InjectFault(3, 0x22, StandSimFaultDelay, testsupport::StandDelayLasting(500), 1);
    worker.Send(QStringLiteral("SET_VOLTAGE 24"));
    QTRY_VERIFY_WITH_TIMEOUT(TraceHas(QStringLiteral("3:22")), 10000);
    worker.Send(QStringLiteral("SET_VOLTAGE 30"));
    worker.Send(QStringLiteral("TEST SET_PARAM 1 2 3"));
    worker.Send(QStringLiteral("TERMINATEALL"));
    QVERIFY(worker.thread.wait(10000));
    // Neither the second voltage (30.00 V on channel 1) nor the values reading came; the
    // supply channels were switched off.
    QVERIFY2(!TraceHas(QStringLiteral("3:2201011e00")), qPrintable(testsupport::TraceLines().join(' ')));
    QVERIFY(worker.Starting(QStringLiteral("TEST VALUES ")).isEmpty());
    QVERIFY(TraceHas(QStringLiteral("3:2103000102")));
}

void TestORVThread::terminateKeepsTheUnitItFollows_data()
{
    QTest::addColumn<QString>("unit");
    // Types whose clear routine sends frames of its own (BWERN: M1's RS-485 slave and lines off;
    // BHUMRA: its own switch-off mode), so that the switch-off shows which type it was.
    QTest::newRow("BWERN5") << "BWERN5";
    QTest::newRow("BHUMRA1") << "BHUMRA1";
}

void TestORVThread::terminateKeepsTheUnitItFollows()
{
    QFETCH(QString, unit);
    const QStringList commands{standprotocol::StartUnit(unit, 12), standprotocol::Terminate()};
    // How the stop switches this type off when the thread had taken the announcement first.
    QStringList expected;
    {
        StandThread worker;
        worker.Send(commands.first());
        QTRY_VERIFY_WITH_TIMEOUT(!worker.thread.CommandsWaiting(), 10000);
        // Two passes of the loop after the announcement was taken: nothing of it is left to come, on
        // a machine however busy (a fixed 20 ms let its last frames fall after the trace was cleared).
        const quint64 passes = worker.thread.PassesEnded();
        QTRY_VERIFY_WITH_TIMEOUT(worker.thread.PassesEnded() >= passes + 2, 10000);
        StandSim_ClearTrace();
        worker.Send(commands.last());
        QVERIFY(worker.thread.wait(10000));
        expected = testsupport::TraceLines();
    }
    QVERIFY2(expected.size() > 3, qPrintable(expected.join(' ')));

    // The announcement and the stop queued together behind a command that keeps the thread busy (its
    // supply answers half a second late), as when a window closes right after it opened.
    QVERIFY(testsupport::OpenStand());
    StandThread worker;
    StandSim_InjectFault(3, 0x22, StandSimFaultDelay, testsupport::StandDelayLasting(500), 1);
    worker.Send(QStringLiteral("SET_VOLTAGE 0"));
    QTRY_VERIFY_WITH_TIMEOUT(TraceHas(QStringLiteral("3:22")), 10000);
    StandSim_ClearTrace();
    worker.Send(commands.first());
    worker.Send(commands.last());
    QVERIFY(worker.thread.wait(10000));
    // The announcement was taken up (the stop skipped its lines' turn-on) and the stop then switched
    // the unit off as above: without it, a stop that no unit precedes leaves the supply as it is. The
    // path the skipped turn-on would have connected is not released a second time (M1's frame comes
    // once), so a frame that repeats at once counts once.
    const auto once = [](const QStringList& frames) {
        QStringList kept;
        for (const QString& frame : frames) {
            if (kept.isEmpty() || kept.last() != frame)
                kept << frame;
        }
        return kept;
    };
    const QStringList lines = once(testsupport::TraceLines());
    expected = once(expected);
    QCOMPARE(lines.mid(std::max(0, int(lines.size() - expected.size()))), expected);
}

// The thread makes its stand operations as it starts: a stop asked before (a window closed as soon as
// it opened) still reaches them, so that a handler's repeated reads and a search stop early.
void TestORVThread::aStopAskedBeforeTheOperationsAreMadeReachesThem()
{
    ORVThread thread;
    thread.orv_receive_command(standprotocol::Terminate());
    thread.start(QThread::InheritPriority);
    QVERIFY(thread.wait(10000));
    QVERIFY(thread.Operation().stopHandlers.load());
    QCOMPARE(int(thread.Operation().unitConnected.load()), 0);
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestORVThread, "the test's thread stands in for the stand thread")
#include "tst_orvthread.moc"
