// The switch-off of every path (TURN_OFF) settles only what it switched: each of its settle pauses
// (after the load word, after the supply, after M1's power connection) is taken where that part may
// have been on, and left out where this connection had it confirmed off and has not asked it up since.
// A connection's first switch-off knows nothing of what an earlier one left, and takes them all.
#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"
#include "stand/modules/powersupply.h"
#include "stand/standframe.h"
#include "stand/supplyrecord.h"
#include "tests/support/standsim.h"

#include <QtTest>

#include <functional>

using Step = std::function<void(OperationORV&)>;
Q_DECLARE_METATYPE(Step)

namespace {

// The stand time a switch-off of every path waited on this thread.
uint64_t TurnOffWaitedMs(OperationORV& operation)
{
    const uint64_t began = StandClock::ThreadWaitedMs();
    try {
        operation.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    } catch (const ORV_Exception&) {
    }
    return StandClock::ThreadWaitedMs() - began;
}

} // namespace

class TestSettlePauses : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(testsupport::OpenStand()); }
    void cleanup()
    {
        StandSim_ClearFaults();
        supplyrecord::SetEndAsked(false);
        supplyrecord::RestartEndTries();
        supplyrecord::ResetForTest();
    }

    void aSwitchOffSettlesOnlyWhatMayBeOn_data();
    void aSwitchOffSettlesOnlyWhatMayBeOn();
    void theEndSendsEachRefusedStepOnce_data();
    void theEndSendsEachRefusedStepOnce();
};

void TestSettlePauses::aSwitchOffSettlesOnlyWhatMayBeOn_data()
{
    QTest::addColumn<Step>("between");
    QTest::addColumn<Step>("first");
    QTest::addColumn<int>("settles");
    const Step nothing = [](OperationORV&) {};
    QTest::newRow("nothing since the last switch-off") << nothing << nothing << 0;
    QTest::newRow("the unit turned on") << Step([](OperationORV& op) { op.TurnOnBlock(OperationORV::TURN_ON_STANDART, 4800, 70); })
                                        << nothing << 3;
    QTest::newRow("a load word") << Step([](OperationORV& op) { op.m4.SendLoadWord(6); }) << nothing << 1;
    QTest::newRow("a supply word") << Step([](OperationORV& op) { op.m4.SendSupplyWord(3); }) << nothing << 1;
    // A channel feeds the unit only switched on at volts.
    QTest::newRow("a channel at volts, switched off")
        << Step([](OperationORV& op) { op.powerSupply.SetChannelValues(T_M2_PowerSupply::Voltage, 1, 1, 4800, 0, 0, 0, 0); }) << nothing << 0;
    QTest::newRow("a channel switched on at 0 V") << Step([](OperationORV& op) { op.powerSupply.SwitchChannels(1, 2); }) << nothing << 0;
    QTest::newRow("a channel switched on at volts") << Step([](OperationORV& op) {
        op.powerSupply.SwitchChannels(1, 2);
        op.powerSupply.SetChannelValues(T_M2_PowerSupply::Voltage, 1, 1, 4800, 0, 0, 0, 0);
    }) << nothing << 1;
    QTest::newRow("M1's power connected") << Step([](OperationORV& op) { op.m1.SetPowerConnection(1); }) << nothing << 1;
    // What the first switch-off could not confirm off stays what may be on.
    QTest::newRow("the load word's 0 refused before")
        << nothing << Step([](OperationORV&) { StandSim_InjectFault(standframe::AddressM4, 0x13, StandSimFaultStatus, 4, 1); }) << 1;
    QTest::newRow("M1's disconnection refused before")
        << nothing << Step([](OperationORV&) { StandSim_InjectFault(standframe::AddressM1, 0x01, StandSimFaultStatus, 4, -1); }) << 1;
}

// A connection's first switch-off takes every settle pause; the second, after what the row does between,
// takes one for each part the row may have switched on, and the rest of its waits (the supply's pauses
// between commands) alike.
void TestSettlePauses::aSwitchOffSettlesOnlyWhatMayBeOn()
{
    QFETCH(Step, between);
    QFETCH(Step, first);
    QFETCH(int, settles);
    OperationORV operation;
    first(operation);
    const uint64_t unknown = TurnOffWaitedMs(operation);
    StandSim_ClearFaults();
    between(operation);
    const uint64_t known = TurnOffWaitedMs(operation);
    QCOMPARE(unknown - known, uint64_t(3 - settles) * OperationORV::kSettleMs);
}

void TestSettlePauses::theEndSendsEachRefusedStepOnce_data()
{
    QTest::addColumn<bool>("endAsked");
    QTest::newRow("the program's end asked") << true;
    QTest::newRow("no end asked") << false;
}

// In the program's end a supply that refuses its 0 V and its switch-off is sent each once, by whichever
// switch-off comes first: neither that switch-off's own repeats, nor a second switch-off of the same
// connection, nor another connection's (the exit's, the window's end) sends it again; what is left on
// stays in the record. Outside the end the switch-off tries again, as the technician's Disconnect does.
void TestSettlePauses::theEndSendsEachRefusedStepOnce()
{
    QFETCH(bool, endAsked);
    OperationORV first;
    first.TurnOnBlock(OperationORV::TURN_ON_STANDART, 4800, 70);
    supplyrecord::SetEndAsked(endAsked);
    StandSim_InjectFault(standframe::AddressPowerSupply, T_M2_PowerSupply::SetVoltages, StandSimFaultStatus, 4, -1);
    StandSim_InjectFault(standframe::AddressPowerSupply, T_M2_PowerSupply::SwitchOff, StandSimFaultStatus, 4, -1);
    StandSim_ClearTrace();
    TurnOffWaitedMs(first);
    TurnOffWaitedMs(first);
    {
        OperationORV second;
        TurnOffWaitedMs(second);
    }
    int zeroings = 0;
    int switchOffs = 0;
    for (const QByteArray& payload : testsupport::PayloadsTo(standframe::AddressPowerSupply)) {
        zeroings += payload.startsWith(char(T_M2_PowerSupply::SetVoltages)) ? 1 : 0;
        switchOffs += payload.startsWith(char(T_M2_PowerSupply::SwitchOff)) ? 1 : 0;
    }
    const QString sent = testsupport::Sent({standframe::AddressPowerSupply}).join(QLatin1Char(' '));
    QVERIFY(supplyrecord::LeftOn());
    if (endAsked) {
        QVERIFY2(zeroings == 1 && switchOffs == 1, qPrintable(sent));
    } else {
        QVERIFY2(zeroings > 1 && switchOffs > 1, qPrintable(sent));
    }
}

QTEST_GUILESS_MAIN(TestSettlePauses)
#include "tst_settlepauses.moc"
