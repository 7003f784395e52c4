// The handler sets of the supply units (BDREVK, BKORD) and of BLUSK against the simulated stand: the
// output load and its short, the supply voltage with it, the measured output, the BKORD display link
// and serial lines, and the BLUSK CAN lines.
#include "operations/blocks/bkord.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "stand/modules/powersupply.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"
#include "stand/standframe.h"
#include "stand/supplyrecord.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QTextCodec>
#include <QtTest>

#include <memory>

using testsupport::Sent;

namespace {

const QString kShortOn = QStringLiteral("4:1401");
const QString kShortOff = QStringLiteral("4:1400");

// The M4 supply word frame of a load index.
QString SupplyWord(const char* word)
{
    return QStringLiteral("6:130102") + QLatin1String(word);
}

QByteArray OneUnit(const char* type, const char* family, const char* name, const QString& extra = QString())
{
    return QStringLiteral(R"({"units": [{"type": "%1", "family": "%2", "serial": 3001, "nodeId": 31, "deviceName": "%3", "version": "1.00", "powerW": 10.0%4}]})")
        .arg(QLatin1String(type), QLatin1String(family), QLatin1String(name), extra.isEmpty() ? QString() : ", " + extra)
        .toUtf8();
}

} // namespace

class TestSupplyUnits : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { StandSim_ClearFaults(); }

    void loadSteps_data();
    void loadSteps();
    void bkordSameLoadChangesNothing();
    void loadKeptWhenTheSupplyPathIsSwitchedAgain();
    void loadOutsideM4TableChangesNothing_data();
    void loadOutsideM4TableChangesNothing();
    void failedLoadChangeIsTriedAgain();
    void newConnectionStartsFromTheTurnOn();
    void outputVoltage_data();
    void outputVoltage();
    void clearTriesEveryStep_data();
    void clearTriesEveryStep();
    void switchOffAfterAStop_data();
    void switchOffAfterAStop();
    void otherModuleRefusesAfterAStop_data();
    void otherModuleRefusesAfterAStop();

    void bkordKeyRequest();
    void bkordCanAndSerialTexts();
    void bkordDisplayThroughTheTimer();
    void bkordTimerStopsWhenAsked();
    void bkordDisplayWrites_data();
    void bkordDisplayWrites();
    void bkordCodecStaysLocal();

    void bluskLines_data();
    void bluskLines();
    void bluskModes_data();
    void bluskModes();
    void bluskEmptyPollsOfModel7();

private:
    void StartUnit(const QString& unit, quint8 node = 31);

    std::unique_ptr<OperationORV> operation;
};

void TestSupplyUnits::init()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
    StandSim_ClearTrace();
}

void TestSupplyUnits::StartUnit(const QString& unit, quint8 node)
{
    operation->CreateBlock(unit, node);
    // The supply switched on, as a window's switch does: the texts' volts are set from now on.
    operation->SetVoltage(48);
    StandSim_ClearTrace();
}

void TestSupplyUnits::loadSteps_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("texts");
    // Per text: the short frame it sent ("on", "off" or "-"), then M4's supply word afterwards.
    QTest::addColumn<QStringList>("expected");
    // Both start from the lightest load that their turn-on leaves (8002).
    QTest::newRow("BDREVK first load equals the turn-on's") << "BDREVK2" << QStringList{"48 26"} << QStringList{"- 8002"};
    QTest::newRow("BDREVK short, again, then a load")
        << "BDREVK2" << QStringList{"48 100500", "48 100500", "48 3"} << QStringList{"on 8002", "- 8002", "off 2f3f"};
    QTest::newRow("BDREVK text without load applies load 0") << "BDREVK2" << QStringList{"48"} << QStringList{"- 0000"};
    QTest::newRow("BKORD first load equals the turn-on's")
        << "BKORD3" << QStringList{"0 60 26", "0 80 3"} << QStringList{"- 8002", "- 2f3f"};
    QTest::newRow("BKORD short then load 0")
        << "BKORD3" << QStringList{"0 48 100500", "0 48 0"} << QStringList{"on 8002", "off 0000"};
}

void TestSupplyUnits::loadSteps()
{
    QFETCH(QString, unit);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, expected);
    StartUnit(unit);
    for (int i = 0; i < texts.size(); ++i) {
        StandSim_ClearTrace();
        operation->SetParameters(texts[i]);
        const QStringList frames = Sent({4});
        const QString shortFrame = expected[i].section(' ', 0, 0);
        QCOMPARE(frames.contains(kShortOn), shortFrame == QLatin1String("on"));
        QCOMPARE(frames.contains(kShortOff), shortFrame == QLatin1String("off"));
        QCOMPARE(QString::fromLatin1(testsupport::ModuleState(6, "word.1").toHex()), expected[i].section(' ', 1, 1));
    }
}

void TestSupplyUnits::bkordSameLoadChangesNothing()
{
    // A text whose load equals the applied one changes nothing, whatever its volts.
    StartUnit(QStringLiteral("BKORD3"));
    operation->SetParameters(QStringLiteral("0 60 26"));
    StandSim_ClearTrace();
    operation->SetParameters(QStringLiteral("0 80 26"));
    QCOMPARE(testsupport::Trace().size(), 0);
}

void TestSupplyUnits::loadKeptWhenTheSupplyPathIsSwitchedAgain()
{
    // Setting the volts turns the BKORD supply path on again, which puts M4 at the lightest load:
    // the load the text asked for must be what the stand keeps.
    StartUnit(QStringLiteral("BDREVK2"));
    operation->SetParameters(QStringLiteral("48 17"));
    QCOMPARE(testsupport::ModuleState(6, "word.1").toHex(), QByteArray("0006"));
    // 155 V needs the series wiring: turned on again, and the load once more.
    operation->SetParameters(QStringLiteral("155 17"));
    QCOMPARE(testsupport::ModuleState(6, "word.1").toHex(), QByteArray("0006"));
    QCOMPARE(operation->handlerState[kLoadWord], 17u);
}

void TestSupplyUnits::loadOutsideM4TableChangesNothing_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("text");
    QTest::newRow("BDREVK 27") << "BDREVK2" << "48 27";
    QTest::newRow("BDREVK 100501") << "BDREVK2" << "48 100501";
    QTest::newRow("BKORD 27") << "BKORD1" << "0 48 27";
    QTest::newRow("BKORD huge") << "BKORD1" << "0 48 4294967295";
}

void TestSupplyUnits::loadOutsideM4TableChangesNothing()
{
    QFETCH(QString, unit);
    QFETCH(QString, text);
    StartUnit(unit);
    const quint32 load = operation->handlerState[kLoadWord];
    operation->SetParameters(text);
    QCOMPARE(testsupport::Trace().size(), 0);
    QCOMPARE(operation->handlerState[kLoadWord], load);
}

void TestSupplyUnits::failedLoadChangeIsTriedAgain()
{
    StartUnit(QStringLiteral("BDREVK2"));
    // The channels' zeroing fails: the load is not switched and not remembered.
    StandSim_InjectFault(3, 0x22, 1, 3, 1);
    operation->SetParameters(QStringLiteral("48 3"));
    QCOMPARE(operation->handlerState[kLoadWord], 26u);
    StandSim_ClearTrace();
    operation->SetParameters(QStringLiteral("48 3"));
    QVERIFY(Sent({6}).contains(SupplyWord("2f3f")));
    QCOMPARE(operation->handlerState[kLoadWord], 3u);
}

void TestSupplyUnits::newConnectionStartsFromTheTurnOn()
{
    StartUnit(QStringLiteral("BDREVK2"));
    operation->SetParameters(QStringLiteral("48 100500"));
    QCOMPARE(operation->handlerState[kShortWord], 1u);
    // Another unit test: the turn-on's state, not what the last one left.
    operation.reset();
    operation.reset(new OperationORV);
    StartUnit(QStringLiteral("BDREVK2"));
    QCOMPARE(operation->handlerState[kLoadWord], 26u);
    QCOMPARE(operation->handlerState[kShortWord], 0u);
    operation->SetParameters(QStringLiteral("48 100500"));
    QVERIFY(Sent({4}).contains(kShortOn));
}

void TestSupplyUnits::outputVoltage_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("values");
    QTest::newRow("BDREVK no load") << OneUnit("BDREVK", "bdrevk", "BDREVK2") << "BDREVK2" << "48 0" << "48.2 ";
    QTest::newRow("BDREVK under load") << OneUnit("BDREVK", "bdrevk", "BDREVK2") << "BDREVK2" << "48 6" << "47.6 ";
    QTest::newRow("BDREVK shorted") << OneUnit("BDREVK", "bdrevk", "BDREVK2") << "BDREVK2" << "48 100500" << "0.0 ";
    QTest::newRow("BDREVK at 155 V in series") << OneUnit("BDREVK", "bdrevk", "BDREVK2") << "BDREVK2" << "155 0" << "48.2 ";
    QTest::newRow("BDREVK scenario output")
        << OneUnit("BDREVK", "bdrevk", "BDREVK2", "\"outputVolts\": 53.1") << "BDREVK2" << "48 0" << "53.1 ";
    QTest::newRow("BKORD51 below its range")
        << OneUnit("BKORD", "bkord", "BKORD51") << "BKORD51" << "0 25 0" << "0.0 ";
    // The output sags with the load current: "loadedVolts" at the load the unit's tests apply, more
    // sag at a heavier load, less at a lighter one.
    QTest::newRow("BDREVK at the heaviest load")
        << OneUnit("BDREVK", "bdrevk", "BDREVK2") << "BDREVK2" << "48 1" << "47.2 ";
    QTest::newRow("BDREVK at a light load")
        << OneUnit("BDREVK", "bdrevk", "BDREVK2", "\"loadedVolts\": 42.0") << "BDREVK2" << "48 25" << "48.1 ";
    QTest::newRow("BKORD51 at its load") << OneUnit("BKORD", "bkord", "BKORD51") << "BKORD51" << "0 110 9" << "47.6 ";
    QTest::newRow("BKORD51 at the load of other models")
        << OneUnit("BKORD", "bkord", "BKORD51") << "BKORD51" << "0 110 7" << "47.3 ";
    QTest::newRow("BKORD52 at its load") << OneUnit("BKORD", "bkord", "BKORD52") << "BKORD52" << "0 75 13" << "47.6 ";
    QTest::newRow("BKORD3 at its load") << OneUnit("BKORD", "bkord", "BKORD3") << "BKORD3" << "0 50 7" << "47.6 ";
    QTest::newRow("BKORD3 at a light load")
        << OneUnit("BKORD", "bkord", "BKORD3", "\"loadedVolts\": 44.0") << "BKORD3" << "0 50 25" << "48.1 ";
}

void TestSupplyUnits::outputVoltage()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, unit);
    QFETCH(QString, text);
    QFETCH(QString, values);
    QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);
    StartUnit(unit);
    operation->SetParameters(text);
    operation->GetTestValues();
    QCOMPARE(operation->GetAnswerText(), values);
}

void TestSupplyUnits::clearTriesEveryStep_data()
{
    QTest::addColumn<QString>("unit");
    QTest::newRow("BDREVK") << "BDREVK2";
    QTest::newRow("BKORD linked") << "BKORD1";
    QTest::newRow("BLUSK") << "BLUSK1";
}

void TestSupplyUnits::clearTriesEveryStep()
{
    QFETCH(QString, unit);
    StartUnit(unit);
    operation->SetVoltage(48);
    // M1 stays silent: the short, CAN and line steps fail, the supply still goes off and M4 to 0.
    StandSim_InjectFault(4, -1, 6, 0, -1);
    QVERIFY_EXCEPTION_THROWN(operation->SwitchOffUnit(), ORV_Exception);
    StandSim_ClearFaults();
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    QCOMPARE(testsupport::ModuleState(6, "word.1").toHex(), QByteArray("0000"));
}

// The switch-off of a unit (0 V, the type's clear routine with its switch-offs of paths, the powered
// channels once more) with the supply refusing every command, its first three or its third: after a stop it sends
// again what the supply refused, as far as the stop's time for repeats allows, and nothing that went
// through; without a stop every step goes as it always did. Either way every channel's 0 V and
// switch-off and the BDM supply's switch-off are tried, and the supply record keeps what failed.
void TestSupplyUnits::switchOffAfterAStop_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("refusals");
    QTest::addColumn<int>("skip");
    QTest::addColumn<bool>("stop");
    const struct {
        const char* unit;
        int mode;
    } units[] = {
        {"BGLIMD1", OperationORV::TURN_ON_BGLIMA_SPECIFIC},
        {"BKORD1", OperationORV::TURN_ON_BKORD_60V},
        {"BLUSK1", OperationORV::TURN_ON_STANDART},
    };
    for (const auto& unit : units) {
        for (const bool stop : {true, false}) {
            const char* when = stop ? "after a stop" : "no stop";
            QTest::addRow("%s, supply refuses, %s", unit.unit, when) << unit.unit << unit.mode << -1 << 0 << stop;
            QTest::addRow("%s, supply refuses three times, %s", unit.unit, when)
                << unit.unit << unit.mode << 3 << 0 << stop;
            QTest::addRow("%s, supply refuses its third command, %s", unit.unit, when)
                << unit.unit << unit.mode << 1 << 2 << stop;
        }
    }
}

void TestSupplyUnits::switchOffAfterAStop()
{
    QFETCH(QString, unit);
    QFETCH(int, mode);
    QFETCH(int, refusals);
    QFETCH(int, skip);
    QFETCH(bool, stop);
    supplyrecord::ResetForTest();
    operation->CreateBlock(unit, 31);
    operation->TurnOnBlock(mode, 4800, 100);
    operation->SetVoltage(48);
    StandSim_InjectFaultAfter(standframe::AddressPowerSupply, -1, StandSimFaultStatus, 1, refusals, skip);
    if (stop)
        operation->AskStop();
    StandSim_ClearTrace();
    const uint64_t beganMs = StandClock::ThreadWaitedMs();
    bool failed = false;
    try {
        operation->SwitchOffUnit();
    } catch (const ORV_Exception&) {
        failed = true;
    }
    const uint64_t tookMs = StandClock::ThreadWaitedMs() - beganMs;
    StandSim_ClearFaults();

    const QList<QByteArray> sent = testsupport::PayloadsTo(standframe::AddressPowerSupply);
    const QString frames = QString::fromLatin1(sent.join(' ').toHex(' '));
    // What the commands tried to lower (each channel to 0 V and off, the BDM supply off), what the supply
    // took (every command after its refusals), and whether a command asked again for what it refused or
    // for what it took.
    int zeroed = 0, off = 0, zeroTaken = 0, offTaken = 0;
    bool refusedAgain = false, takenAgain = false;
    for (int i = 0; i < sent.size(); ++i) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(sent.at(i).constData());
        const int lowered = T_M2_PowerSupply::LoweredParts(bytes, sent.at(i).size());
        const uint8_t code = bytes[0];
        if (lowered == 0 || (code != T_M2_PowerSupply::SetVoltages && code != T_M2_PowerSupply::SwitchOff
                             && code != T_M2_PowerSupply::BdmSupplySwitch))
            continue;
        int& tried = code == T_M2_PowerSupply::SetVoltages ? zeroed : off;
        int& taken = code == T_M2_PowerSupply::SetVoltages ? zeroTaken : offTaken;
        takenAgain = takenAgain || (lowered & ~taken) == 0;
        refusedAgain = refusedAgain || (lowered & tried & ~taken) != 0;
        tried |= lowered;
        if (refusals >= 0 && (i < skip || i >= skip + refusals))
            taken |= lowered;
    }
    QVERIFY2(zeroed == 7 && off == (7 | supplyrecord::BdmSupply), qPrintable(frames));
    QCOMPARE(failed, true);
    if (refusals < 0) {
        QVERIFY(supplyrecord::LeftOn());
        // Refused, the channels' 0 V is asked again, by the clear routine's switch-off of every path
        // or by the last look at the powered channels.
        QVERIFY2(refusedAgain, qPrintable(frames));
    } else {
        // The supply answers after its refusals: whatever it refused is asked again until it took it,
        // stop or not.
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState() + " after " + frames));
        QVERIFY(!supplyrecord::LeftOn());
    }
    if (!stop)
        return;
    // After a stop nothing that went through is sent again: no supply command, and no step of a switch-off
    // of every path either, which only the supply refused: not M1's power connection, which it opens
    // with and again on the path it found (M1's for BKORD and BLUSK), nor a step of M3 and M4 that both
    // switch-offs of paths take where the clear routine is two (BGLIMD's own mode, then every path).
    // (Others' clear routines send M4's supply word once more of their own.) The switch-off ends
    // within half of a window close's bound of 10 s on the stand's clock.
    QVERIFY2(!takenAgain, qPrintable(frames));
    QList<int> addresses{int(standframe::AddressM1), int(standframe::AddressM3)};
    if (unit == QLatin1String("BGLIMD1"))
        addresses << int(standframe::AddressM4);
    for (int address : addresses) {
        const QList<QByteArray> other = testsupport::PayloadsTo(address);
        QVERIFY2(QSet<QByteArray>(other.begin(), other.end()).size() == other.size(),
                 qPrintable(QStringLiteral("address %1: %2").arg(address).arg(QString::fromLatin1(other.join(' ').toHex(' ')))));
    }
    QVERIFY2(tookMs < 5000, qPrintable(QString::number(tookMs) + " stand ms"));
}

// The switch-off of a unit after a stop with a module other than the supply refusing every command: a
// step of it that the stand refused is sent again only while its repeat, with room for two of the
// supply's commands after it, ends within the stop's time for the switch-off (OperationORV::RepeatFits),
// counted on the stand's clock in the pauses waited whole. M1's power connection, which the switch-off
// of every path sends first and again on the path it found (BKORD, BLUSK), comes the second time after
// three seconds of pauses: too late. BGLIMD's clear routine is two switch-offs of paths, the second
// releasing M3 as the first did; the first had the load, the supply and M1's power connection
// confirmed off, so the second takes none of their settle pauses and comes within the stop's time:
// its refused M3 steps are sent once more there (the first one's grounding, which its release repeats
// at once, too).
void TestSupplyUnits::otherModuleRefusesAfterAStop_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("address");
    // The module's switch-off steps the switch-off sends, in order (hex payloads): M1's power
    // connection; every command of M3.
    QTest::addColumn<QString>("stepCode");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("BGLIMD1, M3 refuses")
        << "BGLIMD1" << int(OperationORV::TURN_ON_BGLIMA_SPECIFIC) << int(standframe::AddressM3) << ""
        << QStringList{"0300", "0501020000", "0502020000", "050006000000000000", "0300",
                       "0501020000", "0502020000", "050006000000000000", "0300"};
    QTest::newRow("BKORD1, M1 refuses") << "BKORD1" << int(OperationORV::TURN_ON_BKORD_60V)
                                        << int(standframe::AddressM1) << "01" << QStringList{"0100"};
    QTest::newRow("BLUSK1, M1 refuses") << "BLUSK1" << int(OperationORV::TURN_ON_STANDART)
                                        << int(standframe::AddressM1) << "01" << QStringList{"0100"};
}

void TestSupplyUnits::otherModuleRefusesAfterAStop()
{
    QFETCH(QString, unit);
    QFETCH(int, mode);
    QFETCH(int, address);
    QFETCH(QString, stepCode);
    QFETCH(QStringList, steps);
    operation->CreateBlock(unit, 31);
    operation->TurnOnBlock(mode, 4800, 100);
    operation->SetVoltage(48);
    StandSim_InjectFault(address, -1, StandSimFaultStatus, 1, -1);
    operation->AskStop();
    StandSim_ClearTrace();
    QVERIFY_EXCEPTION_THROWN(operation->SwitchOffUnit(), ORV_Exception);
    StandSim_ClearFaults();
    QStringList sent;
    for (const QByteArray& payload : testsupport::PayloadsTo(address)) {
        const QString hex = QString::fromLatin1(payload.toHex());
        if (hex.startsWith(stepCode))
            sent << hex;
    }
    QVERIFY2(sent == steps, qPrintable(sent.join(' ')));
    // The supply took its commands: the unit is off whatever the other module refused.
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestSupplyUnits::bkordKeyRequest()
{
    StartUnit(QStringLiteral("BKORD1"), 34);
    QCOMPARE(operation->RequestInfo(QStringLiteral("4 7")), 0);
    QCOMPARE(operation->GetAnswerText(), QStringLiteral("4 "));
    QCOMPARE(Sent({1}), (QStringList{"1:05010004af0003070000", "1:05010000800000"}));
    // A code beyond the request's byte, or none, sends nothing at all: no request 44 or 0, no sync.
    for (const char* refused : {"4 300", "4 x", "4"}) {
        StandSim_ClearTrace();
        QCOMPARE(operation->RequestInfo(QLatin1String(refused)), 0);
        QCOMPARE(operation->GetAnswerText(), QStringLiteral("4 "));
        QCOMPARE(testsupport::TraceLines(), QStringList());
    }
}

void TestSupplyUnits::bkordCanAndSerialTexts()
{
    StartUnit(QStringLiteral("BKORD1"), 34);
    operation->SetParameters(QStringLiteral("0 50 0"));
    // The values' SYNC makes the unit speak on CAN2 and its serial line.
    operation->GetTestValues();
    QVERIFY(operation->GetAnswerText().startsWith(QStringLiteral("48.2 ")));
    operation->RequestInfo(QStringLiteral("0"));
    QCOMPARE(operation->GetAnswerText(), QStringLiteral("0 01e5 02  0a 0b\r\n "));
    // A voltage change empties the CAN text and reads the serial line.
    operation->SetVoltage(52);
    operation->RequestInfo(QStringLiteral("1"));
    // Every voltage change reads the serial line ten times; the text keeps growing until a clear.
    const QString serial = operation->GetAnswerText();
    QVERIFY2(serial.startsWith(QStringLiteral("1 BKORD RS232 OK\r\n")) && serial.endsWith(QStringLiteral("\r\n ")),
             qPrintable(serial.left(40)));
    QCOMPARE(serial.count(QStringLiteral("BKORD RS232 OK")) % 10, 0);
    // A request code that names nothing answers with the code only.
    operation->RequestInfo(QStringLiteral("9"));
    QCOMPARE(operation->GetAnswerText(), QStringLiteral("9 "));
}

void TestSupplyUnits::bkordDisplayThroughTheTimer()
{
    StartUnit(QStringLiteral("BKORD1"), 34);
    operation->SetVoltage(50);
    operation->RequestInfo(QStringLiteral("4 114"));
    operation->TimerInfo();
    operation->RequestInfo(QStringLiteral("3"));
    const QString display = operation->GetAnswerText().mid(2);
    QCOMPARE(display.size(), 161);
    QCOMPARE(display.left(20), QStringLiteral("BKORD1 OK           "));
    QCOMPARE(display.mid(20, 20), QStringLiteral("KEY 114             "));
}

void TestSupplyUnits::bkordTimerStopsWhenAsked()
{
    StartUnit(QStringLiteral("BKORD1"), 34);
    operation->SetVoltage(50);
    operation->RequestInfo(QStringLiteral("3"));
    StandSim_ClearTrace();
    operation->stopHandlers = true;
    operation->TimerInfo();
    QCOMPARE(testsupport::Trace().size(), 0);
}

void TestSupplyUnits::bkordDisplayWrites_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("shown");
    QTest::newRow("start 156, seven characters: four fit") << QByteArray("\x9c" "ABCDEFG", 8) << 156 << "ABCD";
    QTest::newRow("start 160 writes nothing") << QByteArray("\xa0" "ABC", 4) << 156 << "    ";
    QTest::newRow("a zero byte keeps its place") << QByteArray("\x00" "A\x00" "C", 4) << 0 << "A C ";
    QTest::newRow("code page 866") << QByteArray("\x00\x80\x81", 3) << 0 << "АБ  ";
    QTest::newRow("length below 2") << QByteArray("\x00", 1) << 0 << "    ";
}

void TestSupplyUnits::bkordDisplayWrites()
{
    QFETCH(QByteArray, message);
    QFETCH(int, position);
    QFETCH(QString, shown);
    BlockBKORD unit(QStringLiteral("BKORD1"), 34);
    unit.WriteDisplay(reinterpret_cast<const uint8_t*>(message.constData()), message.size());
    QCOMPARE(unit.GetDisplayText().size(), BlockBKORD::kDisplaySize);
    QCOMPARE(unit.GetDisplayText().mid(position, 4), shown);
}

void TestSupplyUnits::bkordCodecStaysLocal()
{
    QTextCodec* before = QTextCodec::codecForLocale();
    BlockBKORD unit(QStringLiteral("BKORD1"), 34);
    QCOMPARE(QTextCodec::codecForLocale(), before);
}

void TestSupplyUnits::bluskLines_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("values");
    QTest::newRow("model 1, CAN2 answers") << OneUnit("BLUSK", "blusk", "BLUSK1") << "BLUSK1" << "OK ";
    QTest::newRow("model 1, CAN2 dead") << OneUnit("BLUSK", "blusk", "BLUSK1", "\"can2\": false") << "BLUSK1" << "ERROR ";
    QTest::newRow("model 7, both lines") << OneUnit("BLUSK", "blusk", "BLUSK7") << "BLUSK7" << "OK OK ";
    QTest::newRow("model 7, main bus dead") << OneUnit("BLUSK", "blusk", "BLUSK7", "\"can1\": false") << "BLUSK7" << "OK ERROR ";
}

void TestSupplyUnits::bluskLines()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, unit);
    QFETCH(QString, values);
    QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);
    StartUnit(unit);
    operation->SetVoltage(48);
    operation->SetParameters(QStringLiteral("1"));
    operation->GetTestValues();
    QCOMPARE(operation->GetAnswerText(), values);
}

void TestSupplyUnits::bluskModes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("frames");
    QTest::newRow("mode 1: CAN2 line and CAN on") << "1" << QStringList{"4:020800000018000000000d", "4:0901"};
    QTest::newRow("the window's off text: nothing") << "" << QStringList{};
    QTest::newRow("another mode: nothing") << "2" << QStringList{};
}

void TestSupplyUnits::bluskModes()
{
    QFETCH(QString, text);
    QFETCH(QStringList, frames);
    StartUnit(QStringLiteral("BLUSK1"));
    operation->SetParameters(text);
    const QStringList sent = Sent({4});
    QCOMPARE(sent.size(), frames.size());
    for (int i = 0; i < frames.size(); ++i)
        QVERIFY2(sent[i].startsWith(frames[i]), qPrintable(sent.join(' ')));
}

void TestSupplyUnits::bluskEmptyPollsOfModel7()
{
    QVERIFY(StandSim_LoadScenario(OneUnit("BLUSK", "blusk", "BLUSK7").constData()) == 1);
    StartUnit(QStringLiteral("BLUSK7"));
    operation->SetVoltage(48);
    operation->SetParameters(QStringLiteral("1"));
    // One poll with an answer, then the unit falls silent on CAN2: ten empty polls still pass.
    operation->GetTestValues();
    QVERIFY(operation->GetAnswerText().startsWith(QStringLiteral("OK ")));
    // The stand's CAN2 line off: the unit hears nothing.
    operation->m1.SendSPI(T_M1_SPI::CodeLines, 0);
    for (int poll = 1; poll <= 10; ++poll) {
        operation->GetTestValues();
        QVERIFY2(operation->GetAnswerText().startsWith(QStringLiteral("OK ")), qPrintable(QString::number(poll)));
    }
    operation->GetTestValues();
    QVERIFY(operation->GetAnswerText().startsWith(QStringLiteral("ERROR ")));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestSupplyUnits, "the test's thread stands in for the stand thread")
#include "tst_supplyunits.moc"
