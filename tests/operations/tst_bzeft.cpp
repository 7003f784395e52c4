// The BZEFT, BMERK and BZELMA handler sets against the simulated stand: the fuel sensor answer and
// the serial frames with their checks, the interface type switch, and the values texts of each mode.
#include "operations/blocks/bmerk.h"
#include "operations/blocks/bzeft.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "operations/unitfactory.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"
#include "tests/support/standsim.h"

#include <QtTest>

#include <memory>

using testsupport::Sent;

class TestBZEFT : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { StandSim_ClearFaults(); }

    void commandFrames_data();
    void commandFrames();
    void fuelAnswerAndChannels();
    void modeSetup_data();
    void modeSetup();
    void fuelSensorValues();
    void fenrikValuesSwitchTheInterface();
    void aGoingOwnerEndsTheFenrikPollsWaits_data();
    void aGoingOwnerEndsTheFenrikPollsWaits();
    void olvaneValues();
    void olvaneAnswerOfAnotherMarkShowsDashes();
    void merkModels_data();
    void merkModels();
    void merkNodeAndValues();
    void merkSupplyCurrent_data();
    void merkSupplyCurrent();

private:
    void StartUnit(const QString& name, int nodeId);
    QString Values();

    std::unique_ptr<OperationORV> operation;
};

void TestBZEFT::init()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
    StandSim_ClearTrace();
}

void TestBZEFT::StartUnit(const QString& name, int nodeId)
{
    operation->CreateBlock(name, static_cast<quint8>(nodeId));
    operation->SetVoltage(48);
    operation->ReadUnitObject(0x1008 * 256);
    StandSim_ClearTrace();
}

QString TestBZEFT::Values()
{
    operation->GetTestValues();
    return operation->GetAnswerText();
}

void TestBZEFT::commandFrames_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("arg");
    QTest::addColumn<QByteArray>("frame");
    // Code and data, then CRC-16/CCITT-FALSE low byte first; null for what the unit does not take.
    QTest::newRow("0x29 0x10") << 0x29 << 0x10 << QByteArray("291040b3");
    QTest::newRow("0x29 0x20") << 0x29 << 0x20 << QByteArray("29201385");
    QTest::newRow("0x29 0x30") << 0x29 << 0x30 << QByteArray("29302297");
    QTest::newRow("0x29 other argument") << 0x29 << 0x11 << QByteArray();
    QTest::newRow("0x21") << 0x21 << 0 << QByteArray("2166b824");
    QTest::newRow("0x42") << 0x42 << 0 << QByteArray("42320187cc");
    QTest::newRow("0x01") << 0x01 << 0 << QByteArray("01010000006f000000be39");
    QTest::newRow("unknown code") << 0x30 << 0 << QByteArray();
}

void TestBZEFT::commandFrames()
{
    QFETCH(int, code);
    QFETCH(int, arg);
    QFETCH(QByteArray, frame);
    BlockBZEFT model(QStringLiteral("BZEFT1"), 41);
    model.BuildCommand(0x14, 0);
    const int before = model.GetCommandLength();
    const uint8_t* built = model.BuildCommand(static_cast<uint8_t>(code), static_cast<uint8_t>(arg));
    if (frame.isEmpty()) {
        QVERIFY(built == nullptr);
        QCOMPARE(model.GetCommandLength(), before);
        return;
    }
    QVERIFY(built != nullptr);
    const QByteArray bytes = QByteArray(reinterpret_cast<const char*>(built), model.GetCommandLength()).toHex();
    QCOMPARE(bytes, frame);
    QCOMPARE(model.GetCommandLength(), frame.size() / 2);
    QCOMPARE(model.expectedCanId, quint16(41 + 0x380));
}

void TestBZEFT::fuelAnswerAndChannels()
{
    BlockBZEFT model(QStringLiteral("BZEFT1"), 41);
    const uint8_t* answer = model.BuildFuelAnswer();
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(answer), 15).toHex(), QByteArray("011807804e028f0000000000000a26"));
    QCOMPARE(model.fuelAnswerLength, quint8(15));
    QCOMPARE(model.expectedCanId, quint16(41 + 0x180));
    QCOMPARE(model.ChannelObject(3), 0x2502 * 256 + 4);
    QCOMPARE(model.ChannelObject(4), 0);
    model.mode = 2;
    QCOMPARE(model.ChannelObject(4), 0x2502 * 256 + 5);
    QCOMPARE(model.ChannelObject(5), 0);
    QCOMPARE(model.ChannelObject(-1), 0);
}

void TestBZEFT::modeSetup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("frames");
    const QStringList clear{"4:020800000000000000000d", "4:020200000e", "4:0201000a", "4:1000000 0"};
    QTest::newRow("mode 0: line 4, 2300 baud, the sensor request and answer")
        << "0 " << clear + QStringList{"4:020800000000000000380d", "4:0201020a", "4:0400000 8fc0000",
                                       "4:10010 60f010100008441011807804e028f0000000000000a26"};
    QTest::newRow("empty text reads as mode 0") << "" << QStringList();
    QTest::newRow("mode 2: line 37, 18600 baud")
        << "2 " << clear + QStringList{"4:020800000000000000280d", "4:0201020a", "4:04000048a80000"};
    QTest::newRow("mode 3: only the clearing") << "3 " << clear;
}

void TestBZEFT::modeSetup()
{
    QFETCH(QString, text);
    QFETCH(QStringList, frames);
    StartUnit(QStringLiteral("BZEFT1"), 41);
    operation->SetParameters(text);
    const QStringList sent = Sent({4});
    if (frames.isEmpty()) {
        operation->SetParameters(QStringLiteral("0 "));
        QCOMPARE(sent, Sent({4}).mid(sent.size()));
    } else {
        QCOMPARE(sent, frames.replaceInStrings(QStringLiteral(" "), QString()));
    }
    QCOMPARE(dynamic_cast<BlockBZEFT*>(operation->Unit())->mode, int(ParameterText(text).Field(1)));
}

void TestBZEFT::fuelSensorValues()
{
    StartUnit(QStringLiteral("BZEFT1"), 41);
    operation->SetParameters(QStringLiteral("0 "));
    // Interface type 0, mode 0, serial 1019, the 9 V line, level 0x8007, density 846, 24 degrees, status.
    QCOMPARE(Values(), QStringLiteral("0 0 1019 9.0 32775 846 24 0x0 "));
}

void TestBZEFT::fenrikValuesSwitchTheInterface()
{
    StartUnit(QStringLiteral("BZEFT1"), 41);
    operation->SetParameters(QStringLiteral("1 "));
    StandSim_ClearTrace();
    // The unit is switched to the serial interface type; the field keeps the type read first.
    QCOMPARE(Values(), QStringLiteral("0 1 1019 7 11 306 97 0x0 "));
    QVERIFY2(Sent({1}).contains(QStringLiteral("1:191018050401000000")), qPrintable(Sent({1}).join(' ')));
    QVERIFY(Sent({4}).contains(QStringLiteral("4:0501000b401766616f00320107b621")));
    // Now it reports type 1, and no switch follows.
    StandSim_ClearTrace();
    QCOMPARE(Values(), QStringLiteral("1 1 1019 7 11 306 97 0x0 "));
    QCOMPARE(testsupport::IndexOf(Sent({1}), "1:19101805"), -1);
}

void TestBZEFT::aGoingOwnerEndsTheFenrikPollsWaits_data()
{
    // The interface type the unit is in when the FENRIK poll begins: 0 has it wait for the unit's restart
    // in type 1, then for the unit's answer to the frame; 1 only for the answer.
    QTest::addColumn<QString>("typeFirst");
    QTest::addColumn<QString>("values");
    QTest::newRow("restart, then the answer") << "0" << "0 1 1019 7 11 306 97 0x0 ";
    QTest::newRow("the answer") << "1" << "1 1 1019 7 11 306 97 0x0 ";
}

void TestBZEFT::aGoingOwnerEndsTheFenrikPollsWaits()
{
    // A closing window ends its worker's waits for the unit (EndUnitWaits) before it puts the unit back,
    // and its put-back waits behind the poll under way: the poll waits through none of them, and still
    // writes the interface type and reads what the unit has.
    QFETCH(QString, typeFirst);
    QFETCH(QString, values);
    StartUnit(QStringLiteral("BZEFT1"), 41);
    operation->SetParameters(QStringLiteral("1 "));
    // The first poll switches the unit to type 1.
    if (typeFirst == QLatin1String("1"))
        QVERIFY(Values().startsWith(QLatin1String("0 1 ")));
    operation->EndUnitWaits();
    const StandClock::WaitWatch watch(nullptr);
    QCOMPARE(Values(), values);
    QVERIFY2(watch.WaitedMs() < 1000, qPrintable(QString::number(watch.WaitedMs())));
}

void TestBZEFT::olvaneValues()
{
    StartUnit(QStringLiteral("BZEFT1"), 41);
    operation->SetParameters(QStringLiteral("2 "));
    const QString values = Values();
    QCOMPARE(values, QStringLiteral("0 2 1019 127 127 127 127 10 15 1 0 0 \n13 7 8 0 0 \n138 "));
    // Three requests with their checks, 12, 8 and 4 bytes wanted.
    const QStringList m1 = Sent({4});
    QVERIFY(m1.contains(QStringLiteral("4:05010c04291040b3")));
    QVERIFY(m1.contains(QStringLiteral("4:0501080429201385")));
    QVERIFY(m1.contains(QStringLiteral("4:0501040429302297")));
}

void TestBZEFT::olvaneAnswerOfAnotherMarkShowsDashes()
{
    StartUnit(QStringLiteral("BZEFT1"), 41);
    operation->SetParameters(QStringLiteral("2 "));
    Values();
    // A unit that no longer answers: every place of the three answers reads "-".
    operation->SetParameters(QStringLiteral("0 "));
    operation->SetParameters(QStringLiteral("2 "));
    StandSim_InjectAnswer(4, 0x05, std::vector<uint8_t>{1, 0x55}.data(), 2, -1);
    const QString values = Values();
    QVERIFY2(values.endsWith(QStringLiteral("- - - - - - - - - \n- - - - - \n- ")), qPrintable(values));
}

void TestBZEFT::merkModels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<uint>("model");
    QTest::newRow("BMERK12") << "BMERK12" << "BMERK" << 12u;
    QTest::newRow("BZELMA7") << "BZELMA7" << "BZELMA" << 7u;
}

void TestBZEFT::merkModels()
{
    QFETCH(QString, name);
    const UnitFactoryRow* row = FindUnitFactoryRow(name);
    QVERIFY(row != nullptr && row->handlers == &BMERK_Handlers);
    operation->CreateBlock(name, 40);
    auto* model = dynamic_cast<BlockBMERK*>(operation->Unit());
    QVERIFY(model != nullptr);
    QTEST(model->GetTypeName(), "type");
    QTEST(model->GetModelNumber(), "model");
    QCOMPARE(model->sdoNode, quint8(40));
    QCOMPARE(int(operation->singleSupply), 1);
}

void TestBZEFT::merkNodeAndValues()
{
    StartUnit(QStringLiteral("BMERK12"), 40);
    auto* model = dynamic_cast<BlockBMERK*>(operation->Unit());
    QCOMPARE(Values(), QStringLiteral("1018 "));
    // Node 200 has a negative low byte: nothing changes; "1 " changes nothing either.
    for (const char* text : {"1 200 ", "1 ", "1 0 ", "1 x "}) {
        operation->SetParameters(QString::fromLatin1(text));
        QCOMPARE(model->sdoNode, quint8(40));
    }
    operation->SetParameters(QStringLiteral("1 5 "));
    QCOMPARE(model->sdoNode, quint8(5));
    // Node 5 is nobody: the read fails and the serial number reads 0.
    QCOMPARE(Values(), QStringLiteral("0 "));
    // Step 0 sets the voltage; the idle "0 " sets 0 V.
    StandSim_ClearTrace();
    operation->SetParameters(QStringLiteral("0 11 "));
    QCOMPARE(testsupport::SupplyVoltageCommands().last(), QStringLiteral("2201010b00"));
    operation->SetParameters(QStringLiteral("0 "));
    QCOMPARE(testsupport::SupplyVoltageCommands().last(), QStringLiteral("2201010000"));
}

void TestBZEFT::merkSupplyCurrent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("watts");
    QTest::addColumn<QString>("info");
    // Fed on channel 1 at 48 V, the unit's current is read on channel 2.
    QTest::newRow("BMERK12 at 12 W") << "BMERK12" << "BMERK" << 12.0 << "0.25 12.0";
    QTest::newRow("BZELMA4 at 4.8 W") << "BZELMA4" << "BZELMA" << 4.8 << "0.10 4.8";
}

void TestBZEFT::merkSupplyCurrent()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(double, watts);
    const QString scenario = QStringLiteral(R"({"units": [{"type": "%1", "family": "bmerk", "serial": 1018, )"
                                            R"("nodeId": 40, "deviceName": "%2", "version": "1.02", "powerW": %3}]})")
                                 .arg(type, name)
                                 .arg(watts);
    QVERIFY(StandSim_LoadScenario(scenario.toUtf8().constData()) == 1);
    StartUnit(name, 40);
    QTEST(operation->GetPowerSupplyInfo(), "info");
}

QTEST_GUILESS_MAIN(TestBZEFT)
#include "tst_bzeft.moc"
