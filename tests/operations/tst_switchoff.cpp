// Switching a unit off while stand modules fail: every step is tried, the first error is raised
// at the end, every channel the connection powered ends at 0 V and off, and a stand error inside a
// handler reaches the window as an "ERROR " answer while the worker goes on.
#include "operations/blocktesmar.h"
#include "operations/operationorv.h"
#include "operations/orvthread.h"
#include "tests/support/standthread.h"
#include "stand/orv_exception.h"
#include "stand/supplyrecord.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int kAnyCommand = -1;
constexpr int kUntilCleared = -1;

// The request frames since the last ClearTrace as "address:payload hex".
QStringList TraceLines()
{
    QStringList lines;
    for (const QByteArray& frame : testsupport::Trace())
        lines << QString::number(uint8_t(frame[0])) + QLatin1Char(':') + QString::fromLatin1(frame.mid(4).toHex());
    return lines;
}

// True when every line of wanted appears in lines in the same order (others may come between).
bool InOrder(const QStringList& wanted, const QStringList& lines)
{
    int at = 0;
    for (const QString& line : lines) {
        if (at < wanted.size() && line == wanted.at(at))
            ++at;
    }
    return at == wanted.size();
}

// The switch-off mode of a turn-on mode runs on a fresh OperationORV; the frames it sent.
struct SwitchOffRun {
    QStringList frames;
    bool raised = false;
    int errorAddress = 0;
    int pathAfter = 0;
};

SwitchOffRun RunSwitchOff(int onMode, int offMode, std::function<void()> injectFaults)
{
    SwitchOffRun run;
    testsupport::OpenStand();
    OperationORV operation;
    operation.TurnOnBlock(onMode, 4800, 70);
    StandSim_ClearTrace();
    injectFaults();
    try {
        operation.TurnOnBlock(offMode, 0, 0);
    } catch (const ORV_Exception& error) {
        run.raised = true;
        run.errorAddress = error.address;
    }
    StandSim_ClearFaults();
    run.frames = TraceLines();
    run.pathAfter = CurrentSupplyPath.load();
    return run;
}

// A worker thread whose answers are collected as they are emitted.
using Worker = testsupport::StandThread;

double ChannelVolts(int channel)
{
    return testsupport::SupplyChannels().at(channel).volts;
}

} // namespace

class TestSwitchOff : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(QDir::setCurrent(work.path())); }
    void init() { QVERIFY(testsupport::OpenStand()); }
    void cleanup() { StandSim_ClearFaults(); }

    void switchOffTriesEveryStep_data();
    void switchOffTriesEveryStep();
    void turnOffClosesTheSdoWhenTheClearRoutineFails();
    void manualStopLeavesNoChannelPowered_data();
    void manualStopLeavesNoChannelPowered();
    void handlerErrorReachesTheWindow();

private:
    QTemporaryDir work;
};

void TestSwitchOff::switchOffTriesEveryStep_data()
{
    QTest::addColumn<int>("onMode");
    QTest::addColumn<int>("offMode");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("count");

    using O = OperationORV;
    const int status = StandSimFaultStatus;
    QTest::newRow("silent gateway") << int(O::TURN_ON_STANDART) << int(O::TURN_OFF) << 1 << kAnyCommand
                                    << int(StandSimFaultSilence) << kUntilCleared;
    QTest::newRow("M4 error status") << int(O::TURN_ON_STANDART) << int(O::TURN_OFF) << 6 << kAnyCommand << status
                                     << kUntilCleared;
    QTest::newRow("M1 without 0x0D") << int(O::TURN_ON_STANDART) << int(O::TURN_OFF) << 4 << kAnyCommand
                                     << int(StandSimFaultNoTerminator) << kUntilCleared;
    QTest::newRow("M3 silent during its release") << int(O::TURN_ON_STANDART_M3) << int(O::TURN_OFF) << 5
                                                  << kAnyCommand << int(StandSimFaultSilence) << kUntilCleared;
    QTest::newRow("BDM controller switch fails") << int(O::TURN_ON_STANDART) << int(O::TURN_OFF) << 3 << 0x0D
                                                 << status << 1;
    QTest::newRow("supply voltage fails once") << int(O::TURN_ON_STANDART) << int(O::TURN_OFF) << 3 << 0x22 << status
                                               << 1;
    QTest::newRow("supply switching fails once") << int(O::TURN_ON_STANDART) << int(O::TURN_OFF) << 3 << 0x21
                                                 << status << 1;
    QTest::newRow("BHUMRA switch-off, silent gateway") << int(O::TURN_ON_BHUMRA_SPECIFIC)
                                                       << int(O::TURN_OFF_BHUMRA_SPECIFIC) << 1 << kAnyCommand
                                                       << int(StandSimFaultSilence) << kUntilCleared;
    QTest::newRow("BHUMRA switch-off, M4 error status") << int(O::TURN_ON_BHUMRA_SPECIFIC)
                                                        << int(O::TURN_OFF_BHUMRA_SPECIFIC) << 6 << kAnyCommand
                                                        << status << kUntilCleared;
    QTest::newRow("SELTA switch-off, M1 error status") << int(O::TURN_ON_SELTA_SPECIFIC)
                                                       << int(O::TURN_OFF_SELTA_SPECIFIC) << 4 << kAnyCommand
                                                       << status << kUntilCleared;
}

void TestSwitchOff::switchOffTriesEveryStep()
{
    QFETCH(int, onMode);
    QFETCH(int, offMode);
    QFETCH(int, address);
    QFETCH(int, command);
    QFETCH(int, kind);
    QFETCH(int, count);

    const SwitchOffRun clean = RunSwitchOff(onMode, offMode, [] {});
    QVERIFY(!clean.raised);
    QVERIFY2(testsupport::SupplyIsOff() || offMode != OperationORV::TURN_OFF, qPrintable(testsupport::SupplyState()));
    const int pathBefore = [onMode] {
        testsupport::OpenStand();
        OperationORV operation;
        operation.TurnOnBlock(onMode, 4800, 70);
        return CurrentSupplyPath.load();
    }();

    const SwitchOffRun faulty = RunSwitchOff(onMode, offMode, [=] {
        StandSim_InjectFault(address, command, kind, 9, count);
    });
    // The first module that failed is the error raised, after all steps ran.
    QVERIFY(faulty.raised);
    QCOMPARE(faulty.errorAddress, address);
    // Every frame of the other modules still went out, in order; the failing module's own
    // multi-frame command (M4's two table lines) may end at its first frame.
    QStringList others;
    for (const QString& line : clean.frames) {
        if (!line.startsWith(QString::number(address) + QLatin1Char(':')))
            others << line;
    }
    QVERIFY2(InOrder(others, faulty.frames),
             qPrintable(QStringLiteral("clean: ") + clean.frames.join(' ') + QStringLiteral("\nfaulty: ")
                        + faulty.frames.join(' ')));
    // Whatever failed, no channel is switched on any more.
    for (const testsupport::SupplyChannel& channel : testsupport::SupplyChannels())
        QVERIFY2(!channel.on, qPrintable(testsupport::SupplyState()));
    if (offMode == OperationORV::TURN_OFF) {
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
        // A failed switch-off keeps the old path, so that the next one opens it again.
        QCOMPARE(faulty.pathAfter, pathBefore);
    }
}

void TestSwitchOff::turnOffClosesTheSdoWhenTheClearRoutineFails()
{
    OperationORV operation;
    operation.CreateBlock(QStringLiteral("BHUMRA3"), 12);
    StandSim_ClearTrace();
    StandSim_InjectFault(5, kAnyCommand, StandSimFaultStatus, 4, kUntilCleared);
    try {
        operation.TurnOff();
        QFAIL("the clear routine's error was not raised");
    } catch (const ORV_Exception& error) {
        QCOMPARE(error.address, 5);
        QCOMPARE(error.status, 4);
    }
    // The client SDO closed after the failed clear routine: EnableClientSdo(0) is the gateway's last frame.
    QStringList gateway;
    for (const QString& line : TraceLines()) {
        if (line.startsWith(QLatin1String("1:")))
            gateway << line;
    }
    QVERIFY(!gateway.isEmpty());
    QVERIFY2(gateway.last() == QLatin1String("1:1700"), qPrintable(gateway.join(' ')));
    for (const testsupport::SupplyChannel& channel : testsupport::SupplyChannels())
        QVERIFY(!channel.on);
}

void TestSwitchOff::manualStopLeavesNoChannelPowered_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("errorAnswered");
    QTest::addColumn<int>("recorded"); // the channels the record of a supply left on holds after the stop

    QTest::newRow("no fault") << 0 << kAnyCommand << 0 << 0 << false << 0;
    QTest::newRow("silent gateway") << 1 << kAnyCommand << int(StandSimFaultSilence) << kUntilCleared << true << 0;
    QTest::newRow("M3 error status") << 5 << kAnyCommand << int(StandSimFaultStatus) << kUntilCleared << true << 0;
    QTest::newRow("M4 error status") << 6 << kAnyCommand << int(StandSimFaultStatus) << kUntilCleared << true << 0;
    QTest::newRow("supply fails three times") << 3 << kAnyCommand << int(StandSimFaultStatus) << 3 << true << 0;
    QTest::newRow("supply acts but answers an error") << 3 << 0x22 << int(StandSimFaultActedStatus) << kUntilCleared
                                                      << true << 0;
    QTest::newRow("supply refuses every command") << 3 << kAnyCommand << int(StandSimFaultStatus) << kUntilCleared
                                                  << true << 7;
}

void TestSwitchOff::manualStopLeavesNoChannelPowered()
{
    QFETCH(int, address);
    QFETCH(int, command);
    QFETCH(int, kind);
    QFETCH(int, count);
    QFETCH(bool, errorAnswered);
    QFETCH(int, recorded);

    // A BHUMRA test with the test supply on: 5 V on channels 0 and 1 besides the unit's 48 V.
    Worker worker;
    worker.Send(QStringLiteral("TEST BHUMRA3 12"));
    worker.Send(QStringLiteral("SET_VOLTAGE 48"));
    worker.Send(QStringLiteral("TEST SET_PARAM 0 10 0 20 30"));
    QTRY_VERIFY_WITH_TIMEOUT(ChannelVolts(0) == 5.0 && ChannelVolts(1) == 5.0 && ChannelVolts(2) == 48.0, 20000);

    if (count != 0)
        StandSim_InjectFault(address, command, kind, 9, count);
    worker.Send(QStringLiteral("TERMINATE"));
    QVERIFY(worker.thread.wait(20000));
    StandSim_ClearFaults();

    QCOMPARE(!worker.Starting(QStringLiteral("ERROR ")).isEmpty(), errorAnswered);
    // What the supply confirmed off is off; what it did not is in the record, with the first refusal.
    const supplyrecord::State left = supplyrecord::Current();
    QCOMPARE(left.parts, recorded);
    if (recorded == 0) {
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
        return;
    }
    QVERIFY2(!testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    QVERIFY(left.problem.contains(QStringLiteral("Power supply (M2)")));
    // The retry of what the record holds, the supply answering again, with the ended worker's stand
    // operations (as the main window retries with a kept thread's).
    worker.thread.Operation().SwitchOffLeftOnParts();
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    QVERIFY(!supplyrecord::LeftOn());
}

void TestSwitchOff::handlerErrorReachesTheWindow()
{
    Worker worker;
    worker.Send(QStringLiteral("TEST BHUMRA3 12"));
    worker.Send(QStringLiteral("SET_VOLTAGE 48"));
    QTRY_VERIFY_WITH_TIMEOUT(ChannelVolts(2) == 48.0, 20000);

    // M3 refuses the contacts of group 1: the wrapper catches, the window is told.
    StandSim_InjectFault(5, kAnyCommand, StandSimFaultStatus, 9, kUntilCleared);
    worker.Send(QStringLiteral("TEST SET_PARAM 1 0 0 0 0 0"));
    QTRY_VERIFY_WITH_TIMEOUT(!worker.Starting(QStringLiteral("ERROR ")).isEmpty(), 20000);
    QVERIFY2(worker.Starting(QStringLiteral("ERROR ")).first().startsWith(
                 QStringLiteral("ERROR Error status 9; address 5 (BHUMRA supply (M3)); error code ")),
             qPrintable(worker.Starting(QStringLiteral("ERROR ")).first()));

    // The polls go on; each failing poll is answered with the error alone, no values that M3 could not
    // take.
    QTRY_VERIFY_WITH_TIMEOUT(worker.Starting(QStringLiteral("ERROR ")).size() >= 3, 20000);
    QVERIFY2(worker.Starting(QStringLiteral("TEST VALUES ")).isEmpty(), qPrintable(worker.Answers().join('\n')));

    // Once the module answers again, values come without errors. A poll that was under way when the
    // fault went may still answer with its error: only what follows the next values answer counts.
    StandSim_ClearFaults();
    worker.ClearAnswers();
    QTRY_VERIFY_WITH_TIMEOUT(worker.Starting(QStringLiteral("TEST VALUES ")).size() >= 3, 20000);
    const QStringList answers = worker.Answers();
    int firstValues = 0;
    while (!answers[firstValues].startsWith(QLatin1String("TEST VALUES ")))
        ++firstValues;
    int secondValues = firstValues + 1;
    while (!answers[secondValues].startsWith(QLatin1String("TEST VALUES ")))
        ++secondValues;
    for (const QString& answer : answers.mid(secondValues))
        QVERIFY2(!answer.startsWith(QLatin1String("ERROR ")), qPrintable(answers.join(QLatin1Char('\n'))));
    QVERIFY(worker.thread.isRunning());
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestSwitchOff, "the test's thread stands in for the stand thread")
#include "tst_switchoff.moc"
