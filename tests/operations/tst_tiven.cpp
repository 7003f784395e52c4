// The TIVEN handler set against the simulated stand: the test supply and thresholds, each test mode's
// stimuli as the stand modules hold them, the values text of each mode from the simulated unit, the
// DPS pulse counter request, and the texts it refuses.
#include "operations/blocks/tiven.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "operations/unitfactory.h"
#include "stand/orv_exception.h"
#include "tests/support/standsim.h"
#include "tests/support/standthread.h"

#include <QRegularExpression>
#include <QtTest>

#include <memory>

using testsupport::Sent;

namespace {

// "address:name=hex" of a module state.
QString State(const QString& entry)
{
    const int address = entry.section(QLatin1Char(':'), 0, 0).toInt();
    const QByteArray name = entry.section(QLatin1Char(':'), 1).section(QLatin1Char('='), 0, 0).toLatin1();
    return entry.section(QLatin1Char('='), 0, 0) + QLatin1Char('=')
           + QString::fromLatin1(testsupport::ModuleState(address, name.constData()).toHex());
}

int CountPrefix(const QStringList& lines, const QString& prefix)
{
    int count = 0;
    for (const QString& line : lines)
        count += line.startsWith(prefix) ? 1 : 0;
    return count;
}

const char kTiven[] = R"({"units": [{"type": "BTIVEN", "family": "tiven", "serial": 1025, "nodeId": 35,
    "deviceName": "TIVEN1", "version": "1.07", "powerW": 6.0 %1}]})";

} // namespace

class TestTIVEN : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void factoryRowAndModel();
    void sensorFrames();
    void modeStimuli_data();
    void modeStimuli();
    void fuelSensorFallsBackTo9600();
    void modeChangeReleasesTheOldMode();
    void sameModeSwitchesLinesOnce();
    void supplyAndThresholds();
    void textsOutsideTheirTablesChangeNothing_data();
    void textsOutsideTheirTablesChangeNothing();
    void values_data();
    void values();
    void dpsRequest();
    void clearTriesEveryStep();

private:
    void StartUnit(const QString& extra = QString());
    QString Values();

    std::unique_ptr<OperationORV> operation;
};

void TestTIVEN::init()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
}

void TestTIVEN::cleanup()
{
    StandSim_ClearFaults();
    operation.reset();
}

void TestTIVEN::StartUnit(const QString& extra)
{
    QVERIFY(StandSim_LoadScenario(QString::fromLatin1(kTiven).arg(extra).toUtf8().constData()) == 1);
    operation->CreateBlock(QStringLiteral("BTIVEN1"), 35);
    operation->SetVoltage(48);
    StandSim_ClearTrace();
}

QString TestTIVEN::Values()
{
    operation->GetTestValues();
    return operation->GetAnswerText();
}

void TestTIVEN::factoryRowAndModel()
{
    const UnitFactoryRow* row = FindUnitFactoryRow(QStringLiteral("BTIVEN1"));
    QVERIFY(row != nullptr && row->handlers == &BTIVEN_Handlers);
    QVERIFY(BTIVEN_Handlers.connectLines == &BHUMRA_ConnectLines);
    QVERIFY(BTIVEN_Handlers.clearParameters == &BSOMAR_ClearParameters);
    QVERIFY(BTIVEN_Handlers.setParameters && BTIVEN_Handlers.getTestValues && BTIVEN_Handlers.request);
    QVERIFY(BTIVEN_Handlers.timerInfo == nullptr);
    BlockTIVEN model(QStringLiteral("BTIVEN12"), 35);
    QCOMPARE(model.GetModelNumber(), 12u);
    QCOMPARE(model.mode, BlockTIVEN::kNoMode);
}

void TestTIVEN::sensorFrames()
{
    const BlockTIVEN model(QStringLiteral("BTIVEN1"), 1);
    QCOMPARE(model.fuelRequest2400.toHex(), QByteArray("010100008441"));
    QCOMPARE(model.fuelAnswer2400.size(), 15);
    QCOMPARE(model.fuelAnswer2400.right(2).toHex(), QByteArray("1a5b"));
    QCOMPARE(model.fuelRequest9600.toHex(), QByteArray("01011023"));
    QCOMPARE(model.fuelAnswer9600.size(), 10);
    QCOMPARE(model.fuelAnswer9600.right(2).toHex(), QByteArray("9f48"));
}

void TestTIVEN::modeStimuli_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QStringList>("frames");
    QTest::newRow("current input 2, 12.5 mA, 750 Ohm")
        << "1 1 12.5 2 " << QStringList{"4:lines=00000000000001c0", "4:word=1200", "4:dac=7d"} << QStringList{};
    QTest::newRow("current input 4, 20 mA, short")
        << "1 3 20 3 " << QStringList{"4:lines=0000000000007000", "4:word=2400", "4:dac=c8"} << QStringList{};
    QTest::newRow("DPS at -10 Hz") << "1 4 1 -10 " << QStringList{"4:dps=fff60000"} << QStringList{};
    QTest::newRow("DPS stopped") << "1 4 0 700" << QStringList{"4:dps=00000000"} << QStringList{};
    QTest::newRow("analog 49 V and 29 V")
        << "1 5 49 29 " << QStringList{} << QStringList{"1:1926000101fb000000", "1:1927000101fa000000"};
    QTest::newRow("ALSN plus 5, minus 6") << "1 7 5 6 " << QStringList{"5:test=0205"} << QStringList{};
    QTest::newRow("sine 30 Hz at 50 %") << "1 8 30 50 " << QStringList{"4:sine=001e80"} << QStringList{};
    QTest::newRow("inductive low, 8 Hz, 0.5 V") << "1 9 8 0.5 " << QStringList{"4:sine5V=0501f4"} << QStringList{};
    QTest::newRow("inductive low at 0 Hz has no step")
        << "1 9 0 0.4 " << QStringList{"4:sine5V=000190"} << QStringList{};
    QTest::newRow("inductive high, 100 Hz, 4 V") << "1 10 100 4.0 " << QStringList{"4:sine=00640a"} << QStringList{};
    // M1 values go whole where their field carries them and are refused beyond it, never cut: the
    // DAC byte (25.5 mA), the sine's 16-bit frequency (300 Hz is 300) and byte amplitude, the pulse
    // output's signed word, the 5 V sine's 16-bit amplitude.
    QTest::newRow("current 25.5 mA: the DAC's last code")
        << "1 1 25.5 2 " << QStringList{"4:word=1200", "4:dac=ff"} << QStringList{};
    QTest::newRow("current 25.6 mA refused") << "1 1 25.6 2 " << QStringList{"4:word=0000", "4:dac=00"} << QStringList{};
    QTest::newRow("sine 300 Hz whole") << "1 8 300 50 " << QStringList{"4:sine=012c80"} << QStringList{};
    QTest::newRow("sine 65535 Hz at 100 %") << "1 8 65535 100 " << QStringList{"4:sine=ffffff"} << QStringList{};
    QTest::newRow("sine 65536 Hz refused") << "1 8 65536 50 " << QStringList{"4:sine=000000"} << QStringList{};
    QTest::newRow("sine amplitude 101 % refused") << "1 8 300 101 " << QStringList{"4:sine=000000"} << QStringList{};
    QTest::newRow("inductive high 470 Hz whole") << "1 10 470 4.0 " << QStringList{"4:sine=01d60a"} << QStringList{};
    QTest::newRow("DPS at 32767 Hz") << "1 4 1 32767 " << QStringList{"4:dps=7fff0000"} << QStringList{};
    QTest::newRow("DPS at 32768 Hz refused") << "1 4 1 32768 " << QStringList{"4:dps=00000000"} << QStringList{};
    QTest::newRow("inductive low, 65.535 V") << "1 9 8 65.535 " << QStringList{"4:sine5V=05ffff"} << QStringList{};
    QTest::newRow("inductive low, 65.536 V refused") << "1 9 8 65.536 " << QStringList{"4:sine5V=000000"} << QStringList{};
    QTest::newRow("inductive low at 300 Hz: step 0") << "1 9 300 0.5 " << QStringList{"4:sine5V=0001f4"} << QStringList{};
    QTest::newRow("fuel sensor 1, 41 Ohm")
        << "1 11 2" << QStringList{"4:word=0040", "4:rs485=01", "4:uartRate=00000960", "4:rs485.request=010100008441"}
        << QStringList{"1:194010000155000000"};
    QTest::newRow("discrete lines, keys and relays")
        << "1 6 1 1 5 2 3 300 4 3 " << QStringList{"5:test=0080"}
        << QStringList{"1:195004000101000000", "1:192101000103000000", "1:19210001042c010403"};
}

void TestTIVEN::modeStimuli()
{
    QFETCH(QString, text);
    QFETCH(QStringList, states);
    QFETCH(QStringList, frames);
    StartUnit();
    operation->SetParameters(text);
    for (const QString& state : states)
        QCOMPARE(State(state), state);
    const QStringList sent = Sent({1});
    for (const QString& frame : frames)
        QVERIFY2(sent.contains(frame), qPrintable(frame + " not in " + sent.join(", ")));
    QCOMPARE(static_cast<BlockTIVEN*>(operation->Unit())->mode, text.section(QLatin1Char(' '), 1, 1).toInt());
    // A value beyond M1's field is refused by the text, not left to M1's command as a stand error.
    QVERIFY(operation->TakeHandlerError() == nullptr);
}

void TestTIVEN::fuelSensorFallsBackTo9600()
{
    StartUnit(QStringLiteral(", \"refusesFuelMode\": true"));
    operation->SetParameters(QStringLiteral("1 12 0"));
    QCOMPARE(State("4:uartRate"), QStringLiteral("4:uartRate=00002580"));
    QCOMPARE(State("4:rs485.request"), QStringLiteral("4:rs485.request=01011023"));
    QCOMPARE(static_cast<BlockTIVEN*>(operation->Unit())->mode, 12);
    // The unit's sensor answers at 9600 baud too.
    QVERIFY(Values().endsWith(QStringLiteral(" OK ")));
}

void TestTIVEN::modeChangeReleasesTheOldMode()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("1 0 10 1 "));
    QCOMPARE(State("4:dac"), QStringLiteral("4:dac=64"));
    operation->SetParameters(QStringLiteral("1 4 1 100 "));
    QCOMPARE(State("4:dac"), QStringLiteral("4:dac=00"));
    QCOMPARE(State("4:word"), QStringLiteral("4:word=0000"));
    QCOMPARE(State("4:lines"), QStringLiteral("4:lines=0000000000007000"));
    operation->SetParameters(QStringLiteral("1 11 1"));
    QCOMPARE(State("4:dps"), QStringLiteral("4:dps=00000000"));
    operation->SetParameters(QStringLiteral("1 6 1 1 1 0 0 0 0 0 "));
    // Leaving the fuel mode stops the emulated sensor.
    QCOMPARE(State("4:rs485"), QStringLiteral("4:rs485=00"));
    operation->SetParameters(QStringLiteral("1 5 0 0 "));
    QCOMPARE(State("5:test"), QStringLiteral("5:test=0000"));
    QCOMPARE(State("5:contacts"), QStringLiteral("5:contacts=000000000000"));
}

void TestTIVEN::sameModeSwitchesLinesOnce()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("1 0 5 0 "));
    // The first mode has no mode before it to release: the lines open, then the new ones close.
    QCOMPARE(CountPrefix(Sent({4}), QStringLiteral("4:0208")), 2);
    StandSim_ClearTrace();
    operation->SetParameters(QStringLiteral("1 0 6 0 "));
    QCOMPARE(CountPrefix(Sent({4}), QStringLiteral("4:0208")), 0);
    QCOMPARE(State("4:dac"), QStringLiteral("4:dac=3c"));
}

void TestTIVEN::supplyAndThresholds()
{
    StartUnit();
    // A new connection starts unloaded: the first index always switches the path.
    operation->SetParameters(QStringLiteral("0 24 26 25 15 "));
    QCOMPARE(Sent({3, 6}), (QStringList{"3:2202000000010000", "6:1101", "6:1301028002", "3:2202000c00010c00"}));
    const QList<QByteArray> writes = testsupport::PayloadsTo(1);
    QCOMPARE(writes.size(), 2 * (24 + 18 + 8 + 6));
    QCOMPARE(writes.first().toHex(), QByteArray("192250010120000000"));
    QCOMPARE(writes.at(84).toHex(), QByteArray("19235001012b000000"));
    StandSim_ClearTrace();
    // The same index again: no path switch; no thresholds without field 4.
    operation->SetParameters(QStringLiteral("0 30 26"));
    QCOMPARE(Sent({1, 3, 6}), QStringList{"3:2202000f00010f00"});
    // The window's switch-off text: 0 V.
    StandSim_ClearTrace();
    operation->SetParameters(QStringLiteral("0 0 26 25 15"));
    QVERIFY(Sent({3}).contains(QStringLiteral("3:2202000000010000")));
}

void TestTIVEN::textsOutsideTheirTablesChangeNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("supply index 27") << "0 24 27 25 15 ";
    QTest::newRow("mode 13") << "1 13 0 0 ";
    QTest::newRow("mode far outside") << "1 4294967295 1 ";
    QTest::newRow("group 2") << "2 1 1 ";
}

void TestTIVEN::textsOutsideTheirTablesChangeNothing()
{
    QFETCH(QString, text);
    StartUnit();
    operation->SetParameters(text);
    QCOMPARE(testsupport::TraceLines(), QStringList());
    QCOMPARE(static_cast<BlockTIVEN*>(operation->Unit())->mode, BlockTIVEN::kNoMode);
}

void TestTIVEN::values_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("pattern");
    const QString head = QStringLiteral("\\d+\\.\\d{3} -?\\d+\\.\\d ");
    QTest::newRow("no mode yet") << QStringList{} << "^255 " + head + "$";
    QTest::newRow("current input 1 at 12.5 mA") << QStringList{"1 0 12.5 0 "} << "^0 " + head + "24\\.0 12\\.50 $";
    QTest::newRow("current input 3 at 4 mA") << QStringList{"1 2 4 0 "} << "^2 " + head + "24\\.0 4\\.00 $";
    QTest::newRow("DPS at 100 Hz") << QStringList{"1 4 1 100 "} << "^4 " + head + "100\\.021 0 100\\.021 0 $";
    QTest::newRow("analog 25 V and 15 V") << QStringList{"1 5 25 15 "}
                                         << "^5 " + head + "(24\\.\\d\\d ){3}(1[45]\\.\\d\\d ){3}$";
    QTest::newRow("ALSN input 1 at 30 V") << QStringList{"0 30 20 ", "1 7 1 32 "} << "^7 " + head + "1 $";
    QTest::newRow("ALSN at 13 V") << QStringList{"0 13 20 ", "1 7 1 32 "} << "^7 " + head + "0 $";
    QTest::newRow("sine 50 Hz") << QStringList{"1 8 50 5 "} << "^8 " + head + "50 $";
    QTest::newRow("inductive low 0.4 V") << QStringList{"1 9 20 0.4 "} << "^9 " + head + "0\\.400 $";
    QTest::newRow("inductive high 4 V") << QStringList{"1 10 50 4 "} << "^10 " + head + "3\\.9 $"; // 4 V is the level 10 of 255
    QTest::newRow("fuel sensor online") << QStringList{"1 12 0"} << "^12 " + head + "9\\.1 OK $";
    // IN1A (line 18) on plus, the common line 1 on minus, 48 V above its 25 V level.
    QTest::newRow("discrete IN1A") << QStringList{"0 48 26 25 15 ", "1 6 0 2 131072 1 0 0 0 0 "}
                                   << "^6 " + head + "1 0 0 0 $";
}

void TestTIVEN::values()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, pattern);
    StartUnit();
    for (const QString& text : texts)
        operation->SetParameters(text);
    const QString values = Values();
    QVERIFY2(QRegularExpression(pattern).match(values).hasMatch(), qPrintable(values));
}

void TestTIVEN::dpsRequest()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("1 0 5 0 "));
    StandSim_ClearTrace();
    // Outside the DPS mode the answer is the mode alone, with no exchange.
    operation->RequestInfo(QStringLiteral("0 100 50 "));
    QCOMPARE(operation->GetAnswerText(), QStringLiteral("0 "));
    QCOMPARE(testsupport::TraceLines(), QStringList());

    operation->SetParameters(QStringLiteral("1 4 0 0 "));
    operation->RequestInfo(QStringLiteral("0 100 50 "));
    QCOMPARE(operation->GetAnswerText(), QStringLiteral("4 50 50 "));
    QCOMPARE(State("4:dps"), QStringLiteral("4:dps=00640032"));
    // At 0 Hz no pulse flows and nothing divides by the frequency.
    operation->RequestInfo(QStringLiteral("0 0 50"));
    QCOMPARE(operation->GetAnswerText(), QStringLiteral("4 0 0 "));
    // Another request kind: the mode alone.
    operation->RequestInfo(QStringLiteral("1 100 50 "));
    QCOMPARE(operation->GetAnswerText(), QStringLiteral("4 "));
    // A frequency or count beyond M1's word is refused whole, not cut (65537 pulses were 1): the mode
    // alone, no burst, and no stand error left for M1's command to raise.
    StandSim_ClearTrace();
    // So is one that is missing or no number, which read as 0 sent a burst of none or at 0 Hz.
    for (const char* request : {"0 100 65536 ", "0 32768 5 ", "0 100 -5 ", "0 -99999999999 5 ", "0 100 5O ",
                                "0 100 "}) {
        operation->RequestInfo(QLatin1String(request));
        QCOMPARE(operation->GetAnswerText(), QStringLiteral("4 "));
    }
    QCOMPARE(testsupport::TraceLines(), QStringList());
    QVERIFY(operation->TakeHandlerError() == nullptr);
}

void TestTIVEN::clearTriesEveryStep()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("1 0 5 0 "));
    StandSim_ClearTrace();
    // M1 is silent: the supply paths still go back to rest.
    StandSim_InjectFault(4, -1, StandSimFaultSilence, 0, -1);
    QVERIFY_EXCEPTION_THROWN(BSOMAR_ClearParameters(*operation), ORV_Exception);
    QVERIFY(!Sent({6}).isEmpty());
}

QTEST_GUILESS_MAIN(TestTIVEN)
#include "tst_tiven.moc"
