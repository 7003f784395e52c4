// The record of a supply left on, as the supply module's commands write it: a switch-off command that
// fails leaves the channels it may have left on recorded with the stand error's words, one the supply
// confirms forgets them, whichever supply object of the process sent it; a command that raises a
// channel never writes, nor does a switch-off of what nobody switched on. What a command lowers is
// read from its payload alone, so the module and the loaders' raw frames write the record alike.
#include "stand/modules/powersupply.h"
#include "stand/orv_exception.h"
#include "stand/standfault.h"
#include "stand/supplyrecord.h"
#include "tests/support/standsim.h"

#include <QtTest>

#include <functional>
#include <utility>

using SupplyCall = std::function<void(T_M2_PowerSupply&)>;
Q_DECLARE_METATYPE(SupplyCall)

using testsupport::Bytes;

namespace {

constexpr int kSupply = 3;
constexpr int kSwitch = 0x21;
constexpr int kSetVoltage = 0x22;
constexpr int kBdm = 0x0D;

} // namespace

class TestSupplyRecord : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(testsupport::OpenStand()); }
    void cleanup() { StandSim_ClearFaults(); }

    void commandsWriteTheRecord_data();
    void commandsWriteTheRecord();
    void anotherSupplyObjectClearsIt();
    void loweredParts_data();
    void loweredParts();
};

void TestSupplyRecord::commandsWriteTheRecord_data()
{
    QTest::addColumn<SupplyCall>("call");
    QTest::addColumn<int>("refusedCommand"); // -1: the supply answers
    QTest::addColumn<bool>("poweredFirst");  // every channel at 48 V and on, the BDM supply on, first
    QTest::addColumn<int>("recorded");       // the parts left in the record
    QTest::addColumn<int>("fault");          // how the supply fails the refused command (a status by default)
    using PS = T_M2_PowerSupply;
    const SupplyCall zeroAll = [](PS& s) { s.SetChannelValues(PS::Voltage, 3, 0, 0, 1, 0, 2, 0); };
    const SupplyCall offAll = [](PS& s) { s.SwitchChannels(0, 7); };
    const SupplyCall zeroOne = [](PS& s) { s.SetChannelValues(PS::Voltage, 1, 1, 0, 0, 0, 0, 0); };
    const SupplyCall raiseOneZeroOthers = [](PS& s) { s.SetChannelValues(PS::Voltage, 3, 0, 0, 1, 4800, 2, 0); };
    const SupplyCall raise = [](PS& s) { s.SetChannelValues(PS::Voltage, 1, 1, 4800, 0, 0, 0, 0); };
    const SupplyCall switchOn = [](PS& s) { s.SwitchChannels(1, 2); };
    const SupplyCall limit = [](PS& s) { s.SetChannelValues(PS::CurrentLimit, 1, 1, 0, 0, 0, 0, 0); };
    const SupplyCall bdmOff = [](PS& s) { s.EnableBdmController(0); };
    const int status = StandSimFaultStatus;

    QTest::newRow("0 V on every channel refused") << zeroAll << kSetVoltage << true << 7 << status;
    QTest::newRow("every channel switched off refused") << offAll << kSwitch << true << 7 << status;
    QTest::newRow("0 V on channel 1 refused") << zeroOne << kSetVoltage << true << 2 << status;
    QTest::newRow("48 V on 1 with 0 V on 0 and 2 refused") << raiseOneZeroOthers << kSetVoltage << true << 5 << status;
    QTest::newRow("0 V refused after every channel was switched off")
        << SupplyCall([=](PS& s) { offAll(s); zeroAll(s); }) << kSetVoltage << true << 0 << status;
    QTest::newRow("the BDM supply off refused") << bdmOff << kBdm << true << int(supplyrecord::BdmSupply) << status;
    QTest::newRow("48 V refused") << raise << kSetVoltage << false << 0 << status;
    QTest::newRow("a channel switched on refused") << switchOn << 0x20 << false << 0 << status;
    QTest::newRow("a current limit of 0 refused") << limit << 0x23 << true << 0 << status;
    QTest::newRow("0 V refused, nothing switched on") << zeroAll << kSetVoltage << false << 0 << status;
    QTest::newRow("switched off refused, nothing switched on") << offAll << kSwitch << false << 0 << status;
    QTest::newRow("the BDM supply off refused, never on") << bdmOff << kBdm << false << 0 << status;
    QTest::newRow("0 V on every channel answered") << zeroAll << -1 << true << 0 << status;
    QTest::newRow("every channel switched off answered") << offAll << -1 << true << 0 << status;
    // An answer that is not the command's own confirms nothing, whole and closed by 0x0D as it may be.
    const int bdm = supplyrecord::BdmSupply;
    for (const auto& [name, fault] : {std::pair<const char*, int>{"another command's echo", StandSimFaultWrongEcho},
                                      {"another mode", StandSimFaultWrongMode},
                                      {"another address", StandSimFaultWrongAddress},
                                      {"no 0x0D", StandSimFaultNoTerminator}}) {
        QTest::addRow("0 V on every channel answered with %s", name) << zeroAll << kSetVoltage << true << 7 << fault;
        QTest::addRow("every channel switched off answered with %s", name) << offAll << kSwitch << true << 7 << fault;
        QTest::addRow("the BDM supply off answered with %s", name) << bdmOff << kBdm << true << bdm << fault;
    }
}

void TestSupplyRecord::commandsWriteTheRecord()
{
    QFETCH(SupplyCall, call);
    QFETCH(int, refusedCommand);
    QFETCH(bool, poweredFirst);
    QFETCH(int, recorded);
    QFETCH(int, fault);
    QVERIFY(!supplyrecord::LeftOn());
    T_M2_PowerSupply supply;
    if (poweredFirst) {
        supply.SwitchChannels(1, 7);
        supply.SetChannelValues(T_M2_PowerSupply::Voltage, 3, 0, 4800, 1, 4800, 2, 4800);
        supply.EnableBdmController(1);
    }
    if (refusedCommand >= 0)
        StandSim_InjectFault(kSupply, refusedCommand, fault, fault == StandSimFaultStatus ? 1 : 0, -1);
    QString problem;
    try {
        call(supply);
    } catch (const ORV_Exception& error) {
        // Every reader says it as the one line of the stand's failure, its numbers beside it.
        problem = standfault::ErrorLine(error);
        QVERIFY2(problem.startsWith(QLatin1String("The stand failed, not the unit: its module Power supply (M2)")),
                 qPrintable(problem));
    }
    QCOMPARE(problem.isEmpty(), refusedCommand < 0);
    const supplyrecord::State state = supplyrecord::Current();
    QCOMPARE(state.parts, recorded);
    QCOMPARE(state.problem, recorded != 0 ? problem : QString());
    if (recorded == 0)
        return;
    // The supply answers again: the same command confirms the channels off and the record forgets them.
    StandSim_ClearFaults();
    call(supply);
    QCOMPARE(supplyrecord::Current().parts, 0);
    QVERIFY(supplyrecord::Current().problem.isEmpty());
}

void TestSupplyRecord::anotherSupplyObjectClearsIt()
{
    using PS = T_M2_PowerSupply;
    // One connection's switch-off fails on channels 0 and 1; another connection of the process (a new
    // window's, the main window's retry) switches channel 0 off, then channel 1 to 0 V.
    {
        T_M2_PowerSupply first;
        first.SetChannelValues(PS::Voltage, 2, 0, 4800, 1, 4800, 0, 0);
        StandSim_InjectFault(kSupply, kSetVoltage, StandSimFaultSilence, 0, -1);
        QVERIFY_EXCEPTION_THROWN(first.SetChannelValues(PS::Voltage, 2, 0, 0, 1, 0, 0, 0), ORV_Exception);
    }
    QCOMPARE(supplyrecord::Channels(), 3);
    const uint64_t changes = supplyrecord::Current().changes;
    StandSim_ClearFaults();
    T_M2_PowerSupply second;
    second.SwitchChannels(0, 1);
    QCOMPARE(supplyrecord::Channels(), 2);
    QVERIFY(!supplyrecord::Current().problem.isEmpty());
    second.SetChannelValues(PS::Voltage, 1, 1, 0, 0, 0, 0, 0);
    QVERIFY(!supplyrecord::LeftOn());
    QVERIFY(supplyrecord::Current().changes > changes);
}

void TestSupplyRecord::loweredParts_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("parts");
    // The module's call that sends payload, on a supply it powered fully first; null for a frame only
    // the loaders, or nobody, send.
    QTest::addColumn<SupplyCall>("call");
    using PS = T_M2_PowerSupply;
    const SupplyCall none;
    const int bdm = supplyrecord::BdmSupply;

    QTest::newRow("channels off") << Bytes({0x21, 2, 0, 2}) << 5 << SupplyCall([](PS& s) { s.SwitchChannels(0, 5); });
    QTest::newRow("channels on") << Bytes({0x20, 3, 0, 1, 2}) << 0 << SupplyCall([](PS& s) { s.SwitchChannels(1, 7); });
    QTest::newRow("channel off, its count beyond the payload") << Bytes({0x21, 3, 1}) << 0 << none;
    QTest::newRow("no channel 3") << Bytes({0x21, 2, 1, 3}) << 2 << none;
    QTest::newRow("0 V on channels 0 and 2, 48 V on 1") << Bytes({0x22, 3, 0, 0, 0, 1, 48, 0, 2, 0, 0}) << 5
                                                     << SupplyCall([](PS& s) { s.SetChannelValues(PS::Voltage, 3, 0, 0, 1, 4800, 2, 0); });
    QTest::newRow("0 V on channel 3") << Bytes({0x22, 1, 3, 0, 0}) << 0
                                      << SupplyCall([](PS& s) { s.SetChannelValues(PS::Voltage, 1, 3, 0, 0, 0, 0, 0); });
    // The supply sets the entries in order: a channel is left at its last entry's volts.
    QTest::newRow("0 V, then 48 V on channel 0") << Bytes({0x22, 2, 0, 0, 0, 0, 48, 0}) << 0
                                                 << SupplyCall([](PS& s) { s.SetChannelValues(PS::Voltage, 2, 0, 0, 0, 4800, 0, 0); });
    QTest::newRow("48 V, then 0 V on channel 0") << Bytes({0x22, 2, 0, 48, 0, 0, 0, 0}) << 1
                                                 << SupplyCall([](PS& s) { s.SetChannelValues(PS::Voltage, 2, 0, 4800, 0, 0, 0, 0); });
    QTest::newRow("hundredths only") << Bytes({0x22, 1, 2, 0, 1}) << 0
                                     << SupplyCall([](PS& s) { s.SetChannelValues(PS::Voltage, 1, 2, 1, 0, 0, 0, 0); });
    QTest::newRow("whole volts only") << Bytes({0x22, 1, 2, 1, 0}) << 0 << none;
    QTest::newRow("volts, short") << Bytes({0x22, 2, 0, 0, 0, 1}) << 0 << none;
    QTest::newRow("volts, more than the count") << Bytes({0x22, 1, 0, 0, 0, 1, 0, 0}) << 1 << none;
    QTest::newRow("current limit 0") << Bytes({0x23, 1, 0, 0, 0}) << 0
                                     << SupplyCall([](PS& s) { s.SetChannelValues(PS::CurrentLimit, 1, 0, 0, 0, 0, 0, 0); });
    QTest::newRow("BDM supply off") << Bytes({0x0D, 0}) << bdm << SupplyCall([](PS& s) { s.EnableBdmController(0); });
    QTest::newRow("BDM supply on") << Bytes({0x0D, 1}) << 0 << SupplyCall([](PS& s) { s.EnableBdmController(1); });
    QTest::newRow("BDM supply, no state") << Bytes({0x0D}) << 0 << none;
    QTest::newRow("reading") << Bytes({0x25, 3, 0, 1, 2}) << 0 << SupplyCall([](PS& s) { s.ReadChannelValues(0, 3, 0, 1, 2); });
    QTest::newRow("too short") << Bytes({0x21}) << 0 << none;
    QTest::newRow("empty") << QByteArray() << 0 << none;
}

void TestSupplyRecord::loweredParts()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, parts);
    QFETCH(SupplyCall, call);
    QCOMPARE(T_M2_PowerSupply::LoweredParts(testsupport::Data(payload), payload.size()), parts);
    if (!call)
        return;

    // The module writes the record for exactly those parts: all of them when the supply refuses the
    // command (everything was on), none but them when it confirms it.
    T_M2_PowerSupply supply;
    supply.SwitchChannels(1, 7);
    supply.SetChannelValues(T_M2_PowerSupply::Voltage, 3, 0, 4800, 1, 4800, 2, 4800);
    supply.EnableBdmController(1);
    StandSim_ClearTrace();
    StandSim_InjectFault(kSupply, uint8_t(payload[0]), StandSimFaultStatus, 1, -1);
    QVERIFY_EXCEPTION_THROWN(call(supply), ORV_Exception);
    QCOMPARE(testsupport::Hex(testsupport::PayloadsTo(kSupply)), QStringList{testsupport::Hex(payload)});
    QCOMPARE(supplyrecord::Current().parts, parts);

    StandSim_ClearFaults();
    const int everything = supplyrecord::AllChannels | supplyrecord::BdmSupply;
    supplyrecord::SwitchOffFailed(everything, QStringLiteral("left on"));
    call(supply);
    QCOMPARE(supplyrecord::Current().parts, everything & ~parts);
    // What the record forgets feeds nothing on the supply.
    const QList<testsupport::SupplyChannel> channels = testsupport::SupplyChannels();
    for (int channel = 0; channel < channels.size(); ++channel) {
        if (parts & (1 << channel))
            QVERIFY2(channels[channel].volts == 0.0 || !channels[channel].on, qPrintable(testsupport::SupplyState()));
    }
    if (parts & supplyrecord::BdmSupply)
        QCOMPARE(testsupport::ModuleState(kSupply, "bdm"), Bytes({0}));
}

QTEST_GUILESS_MAIN(TestSupplyRecord)
#include "tst_supplyrecord.moc"
