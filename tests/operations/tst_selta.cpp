// The SELTA handler set against the simulated stand: parameter texts in, request frames out (the
// fuel sensor frames with their checks), values texts out with the simulated unit behind them.
#include "operations/blocks/selta.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "operations/unitfactory.h"
#include "stand/orv_exception.h"
#include "tests/support/standsim.h"

#include <QtTest>

#include <memory>

using testsupport::Sent;

namespace {

// The fuel sensor request and the SELTA sensor answer, each closed by its CRC-16/XMODEM low byte first.
const char kFuelRequest[] = "010100008441";
const char kFuelAnswer[] = "011825017003070010000000001a5b";

// The M1 frames of a stand line word (SPI code 13) and a relay word (SPI code 14).
QString Lines(const char* mask)
{
    return QLatin1String("4:0208") + QString::fromLatin1(mask).remove(QLatin1Char(' ')) + QLatin1String("0d");
}
QString RelayWord(int word)
{
    return QLatin1String("4:0202") + QStringLiteral("%1").arg(word, 4, 16, QLatin1Char('0')) + QLatin1String("0e");
}

} // namespace

class TestSELTA : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { StandSim_ClearFaults(); }

    void modelAndFrames();
    void turnOnByModel_data();
    void turnOnByModel();
    void groupSwitch_data();
    void groupSwitch();
    void groupFields_data();
    void groupFields();
    void thresholdWritesStopAtTheFirstError();
    void loadSetup_data();
    void loadSetup();
    void modelOneSupplyAroundConnection2();
    void values_data();
    void values();
    void dpsRequest();
    void dpsRequestRefused_data();
    void dpsRequestRefused();
    void requestOutsideDpsEmptiesTheAnswer();
    void clearTriesEveryStep();

private:
    void StartUnit(const QString& name = QStringLiteral("BSELTA1"));
    QString Values();

    std::unique_ptr<OperationORV> operation;
};

void TestSELTA::init()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
    StandSim_ClearTrace();
}

void TestSELTA::StartUnit(const QString& name)
{
    operation->CreateBlock(name, 39);
    operation->SetVoltage(75);
    // The stand works with the unit it last talked to.
    operation->ReadUnitObject(0x1008 * 256);
    StandSim_ClearTrace();
}

QString TestSELTA::Values()
{
    operation->GetTestValues();
    return operation->GetAnswerText();
}

void TestSELTA::modelAndFrames()
{
    const UnitFactoryRow* row = FindUnitFactoryRow(QStringLiteral("BSELTA2"));
    QVERIFY(row != nullptr && row->handlers == &SELTA_Handlers);
    BlockSELTA model(QStringLiteral("BSELTA2"), 39);
    QCOMPARE(model.GetTypeName(), QStringLiteral("BSELTA"));
    QCOMPARE(model.GetModelNumber(), 2u);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(model.fuelRequest), 6).toHex(), QByteArray(kFuelRequest));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(model.fuelAnswer), 15).toHex(), QByteArray(kFuelAnswer));

    // The line word of each connection, with the sine and pressure line flags.
    const int expected[] = {0, 0x0500, 0, 0x0200, 0x1700, 0x2100, 0x180000, 0x14, 0};
    for (int connection = 0; connection <= 8; ++connection) {
        model.connection = connection;
        QCOMPARE(model.ConnectionLines(), expected[connection]);
    }
    model.connection = 4;
    model.sinLine = 1;
    QCOMPARE(model.ConnectionLines(), 0x1600);
    model.connection = 7;
    model.pressureLine = 1;
    QCOMPARE(model.ConnectionLines(), 0x15);
}

void TestSELTA::turnOnByModel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("singleSupply");
    QTest::newRow("model 1: triple supply") << "BSELTA1" << 0;
    QTest::newRow("model 2: single supply") << "BSELTA2" << 1;
}

void TestSELTA::turnOnByModel()
{
    QFETCH(QString, name);
    QFETCH(int, singleSupply);
    operation->handlerState[0] = 7;
    operation->CreateBlock(name, 39);
    QCOMPARE(int(operation->singleSupply), singleSupply);
    QCOMPARE(CurrentSupplyPath.load(), int(SupplyViaM1AndM3));
    // A new connection starts from the load its turn-on leaves on M4.
    QCOMPARE(operation->handlerState[0], OperationORV::kTurnOnLoad);
}

void TestSELTA::groupSwitch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("frames");

    QTest::newRow("fuel sensors: mode write, 2400 baud slave with both frames, line 5, 9 V load")
        << "1 1 1"
        << QStringList{Lines("0000000000000000"), "1:1940100001550000 00", "4:020102 0a", "4:1000000 0",
                       "4:0400000960 0000", QStringLiteral("4:10010 60f") + kFuelRequest + kFuelAnswer,
                       Lines("000000000000 0e00"), RelayWord(0x20)};
    QTest::newRow("1-Wire: emulator on, line 33")
        << "1 5 2" << QStringList{Lines("0000000000000000"), "4:11010019", Lines("00000000000c0000"), RelayWord(1)};
    QTest::newRow("sine: from no connection, line 23, then the low line 22")
        << "1 4 50 1"
        << QStringList{Lines("0000000000000000"), Lines("0000000002000000"), Lines("0000000000000000"),
                       "4:0f321900", Lines("0000000006000000")};
    QTest::newRow("resistance: line 24, code 44")
        << "1 6 44" << QStringList{Lines("0000000000000000"), Lines("00e0000000000000"), "4:122c"};
    // A code beyond M1's byte sends no resistance, where its low 8 bits would set 44.
    QTest::newRow("resistance: line 24, code 300 beyond the byte")
        << "1 6 300" << QStringList{Lines("0000000000000000"), Lines("00e0000000000000")};
    QTest::newRow("no group: lines off") << "1 0" << QStringList{};
    QTest::newRow("unknown group: lines off") << "1 9" << QStringList{Lines("0000000000000000"), Lines("0000000000000000")};
}

void TestSELTA::groupSwitch()
{
    QFETCH(QString, text);
    QFETCH(QStringList, frames);
    StartUnit();
    operation->SetParameters(text);
    QCOMPARE(Sent({1, 4}), frames.replaceInStrings(QStringLiteral(" "), QString()));
}

void TestSELTA::groupFields_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("frames");

    QTest::newRow("pressure: 12.5 mA, second line, 750 Ohm")
        << "1 7 5 0 0" << QString("1 7 %1 1 2").arg(QLocale::system().toString(12.5, 'f', 1))
        << QStringList{Lines("0000000028000000"), RelayWord(0x1200), "4:077d"};
    // A current that no number format reads is refused, never sent as 0 mA; so is a load that is no number.
    QTest::newRow("pressure: a current that is no number") << "1 7 5 0 0" << "1 7 12.5x 0 9" << QStringList{};
    QTest::newRow("pressure: a load that is no number") << "1 7 5 0 0" << "1 7 12 0 x" << QStringList{};
    QTest::newRow("DPS on at -700 Hz") << "1 3 0 0" << "1 3 1 -700"
                                       << QStringList{"4:0300000000", "4:03fd440000"};
    QTest::newRow("DPS off") << "1 3 0 0" << "1 3 0 480" << QStringList{"4:0300000000"};
    // Beyond the module's 16 bits: nothing, where the cut would turn 40000 Hz into -25536 Hz.
    QTest::newRow("DPS at 40000 Hz: nothing") << "1 3 0 0" << "1 3 1 40000" << QStringList{};
    // Read as 0, a frequency far below 16 bits set 0 Hz.
    QTest::newRow("DPS at -99999999999 Hz: nothing") << "1 3 0 0" << "1 3 1 -99999999999" << QStringList{};
    // Beyond M1's fields: nothing, where the cut would give 0 Hz, 0 mA or 25.5 mA.
    QTest::newRow("sine at 65536 Hz: nothing") << "1 4 10 0" << "1 4 65536 0" << QStringList{};
    QTest::newRow("pressure at 25.6 mA: nothing")
        << "1 7 5 0 0" << QString("1 7 %1 0 0").arg(QLocale::system().toString(25.6, 'f', 1)) << QStringList{};
    QTest::newRow("pressure at -0.1 mA: nothing")
        << "1 7 5 0 0" << QString("1 7 %1 0 0").arg(QLocale::system().toString(-0.1, 'f', 1)) << QStringList{};
    QTest::newRow("pressure at 25.5 mA: the DAC's last code")
        << "1 7 5 0 0" << QString("1 7 %1 0 0").arg(QLocale::system().toString(25.5, 'f', 1))
        << QStringList{Lines("0000000018000000"), RelayWord(0), "4:07ff"};
    QTest::newRow("1-Wire loads") << "1 5 0" << "1 5 3" << QStringList{RelayWord(4)};
    QTest::newRow("1-Wire 1000 Ohm") << "1 5 0" << "1 5 2" << QStringList{RelayWord(1)};
    QTest::newRow("fuel short") << "1 1 0" << "1 1 3" << QStringList{RelayWord(0x80)};
    QTest::newRow("fuel other code: off") << "1 1 3" << "1 1 7" << QStringList{RelayWord(0)};
}

void TestSELTA::groupFields()
{
    QFETCH(QString, before);
    QFETCH(QString, text);
    QFETCH(QStringList, frames);
    StartUnit();
    operation->SetParameters(before);
    StandSim_ClearTrace();
    operation->SetParameters(text);
    QCOMPARE(Sent({1, 4}), frames);
}

void TestSELTA::thresholdWritesStopAtTheFirstError()
{
    StartUnit(QStringLiteral("BSELTA2"));
    operation->SetParameters(QStringLiteral("1 2 15 25 10 0"));
    StandSim_ClearTrace();
    // 25 V and 10 V as counts of 146 V full scale: 43 and 17; the mask goes out as the contact frame.
    operation->SetParameters(QStringLiteral("1 2 20 25 10 134217729"));
    const QStringList sent = Sent({1, 3, 5});
    QCOMPARE(sent.first(), QStringLiteral("3:2202000a00010a00"));
    QCOMPARE(sent.mid(1, 4), (QStringList{"1:19210201012b000000", "1:19210301012b000000", "1:192104010111000000",
                                          "1:192105010111000000"}));
    QCOMPARE(sent.size(), 1 + 52 + 1);
    QCOMPARE(sent.last(), QStringLiteral("5:05000600000800000 1").replace(" ", ""));

    // A refused write ends the routine: no further writes, no contact frame.
    StandSim_ClearTrace();
    StandSim_InjectFaultAfter(1, 0x19, StandSimFaultStatus, 4, 1, 2);
    QVERIFY_EXCEPTION_THROWN(SELTA_Handlers.setParameters(*operation, QStringLiteral("1 2 20 25 10 1")), ORV_Exception);
    QCOMPARE(Sent({1, 5}).size(), 3);
}

void TestSELTA::loadSetup_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("lastFrames");

    // The turn-on leaves M4 at load 26.
    QTest::newRow("first load as the turn-on left it changes nothing") << QStringList{"0 48 26"} << QStringList{};
    QTest::newRow("first other load applies: channels to 0 V, supply word, voltage")
        << QStringList{"0 48 20"} << QStringList{"3:2203000000010000020000", "6:1101", "6:1301"};
    QTest::newRow("same load again changes nothing, whatever the voltage")
        << QStringList{"0 48 26", "0 60 26"} << QStringList{};
    QTest::newRow("short circuit: channels to 0 V, no supply word")
        << QStringList{"0 48 26", "0 48 100500"} << QStringList{"3:2203000000010000020000"};
    QTest::newRow("load outside the table: nothing sent")
        << QStringList{"0 48 26", "0 48 27"} << QStringList{};
    QTest::newRow("unknown kind") << QStringList{"2 48 20"} << QStringList{};
}

void TestSELTA::loadSetup()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, lastFrames);
    StartUnit();
    for (const QString& text : texts) {
        StandSim_ClearTrace();
        operation->SetParameters(text);
    }
    const QStringList sent = Sent({3, 6});
    if (lastFrames.isEmpty()) {
        QCOMPARE(sent, QStringList());
        return;
    }
    QVERIFY(!sent.isEmpty());
    QCOMPARE(sent.first(), lastFrames.first());
    for (const QString& prefix : lastFrames.mid(1))
        QVERIFY2(testsupport::IndexOf(sent, prefix) > 0, qPrintable(sent.join(' ')));
    QVERIFY2(testsupport::IndexOf(sent, "6:13") < 0 || lastFrames.size() > 1, qPrintable(sent.join(' ')));
    // The voltage comes last: a third of 48 V on each channel.
    QCOMPARE(sent.last(), QStringLiteral("3:2203001000011000021000"));
}

void TestSELTA::modelOneSupplyAroundConnection2()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("1 2 15 25 10 0"));
    QCOMPARE(int(operation->singleSupply), 1);
    operation->SetParameters(QStringLiteral("1 3 0 0"));
    QCOMPARE(int(operation->singleSupply), 0);
    // Model 2 keeps its single supply.
    StartUnit(QStringLiteral("BSELTA2"));
    operation->SetParameters(QStringLiteral("1 2 15 25 10 0"));
    operation->SetParameters(QStringLiteral("1 3 0 0"));
    QCOMPARE(int(operation->singleSupply), 1);
}

void TestSELTA::values_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("pattern");

    QTest::newRow("no connection") << QStringList{} << "^0 48\\.0 $";
    QTest::newRow("fuel sensors answer the emulated sensor") << QStringList{"1 1 0"} << "^1 48\\.0 9\\.0 OK OK $";
    QTest::newRow("fuel sensors, 9 V shorted") << QStringList{"1 1 3"} << "^1 48\\.0 0\\.0 OK OK $";
    QTest::newRow("1-Wire") << QStringList{"1 5 0"} << "^5 48\\.0 5\\.0 OK $";
    QTest::newRow("DPS at 750 Hz") << QStringList{"1 3 1 750"} << "^3 48\\.0 750\\.00 0 $";
    QTest::newRow("DPS stopped") << QStringList{"1 3 0 750"} << "^3 48\\.0 0 0 $";
    QTest::newRow("sine 50 Hz") << QStringList{"1 4 50 1"} << "^4 48\\.0 50 50 $";
    QTest::newRow("resistances") << QStringList{"1 6 120"} << "^6 48\\.0 120 120 120 $";
    QTest::newRow("pressure, subgroup 1, 10 mA")
        << QStringList{QString("1 7 %1 1 0").arg(QLocale::system().toString(10.0, 'f', 1))}
        << "^7 48\\.0 24\\.0 24\\.0 0 0 10 10 $";
    // 28 fields after the first two: 13 and 13 line counts, then both masks; W1 and W14 minus
    // closed at 40 V over thresholds of 25 and 10 V set line 1 of both groups.
    QTest::newRow("logic lines") << QStringList{"1 2 40 25 10 134217729"}
                                 << "^2 48\\.0 40( 0){12} 40( 0){12} 1 1 $";
}

void TestSELTA::values()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, pattern);
    StartUnit(QStringLiteral("BSELTA2"));
    for (const QString& text : setup)
        operation->SetParameters(text);
    const QString values = Values();
    QVERIFY2(QRegularExpression(pattern).match(values).hasMatch(), qPrintable(values));
}

void TestSELTA::dpsRequest()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("1 3 1 100"));
    StandSim_ClearTrace();
    operation->RequestInfo(QStringLiteral("0 100 500 "));
    // Stop, read, the burst of 500 at 100 Hz, read, stop: the counter did not move.
    QCOMPARE(Sent({4}), (QStringList{"4:0300000000", "4:03006401f4", "4:0300000000"}));
    QCOMPARE(operation->GetAnswerText(), QStringLiteral("0 "));
}

void TestSELTA::dpsRequestRefused_data()
{
    QTest::addColumn<QString>("request");
    QTest::newRow("count 65537") << "0 100 65537 ";
    QTest::newRow("frequency 40000 Hz") << "0 40000 500 ";
    QTest::newRow("frequency -32769 Hz") << "0 -32769 500 ";
    // Read as 0, these sent a burst of no pulses, or pulses at 0 Hz.
    QTest::newRow("frequency -99999999999 Hz") << "0 -99999999999 500 ";
    QTest::newRow("count no number") << "0 100 5OO ";
    QTest::newRow("count missing") << "0 100 ";
}

// Refused whole: no burst, no count, where the cut would send 1 pulse or another frequency.
void TestSELTA::dpsRequestRefused()
{
    QFETCH(QString, request);
    StartUnit();
    operation->SetParameters(QStringLiteral("1 3 1 100"));
    operation->SetAnswerText(QStringLiteral("17 "));
    StandSim_ClearTrace();
    operation->RequestInfo(request);
    QCOMPARE(Sent({4}), QStringList());
    QCOMPARE(operation->GetAnswerText(), QString());
}

void TestSELTA::requestOutsideDpsEmptiesTheAnswer()
{
    StartUnit();
    operation->SetAnswerText(QStringLiteral("17 "));
    operation->SetParameters(QStringLiteral("1 4 50 0"));
    operation->RequestInfo(QStringLiteral("0 100 500 "));
    QCOMPARE(operation->GetAnswerText(), QString());
    operation->SetParameters(QStringLiteral("1 3 1 100"));
    operation->SetAnswerText(QStringLiteral("17 "));
    operation->RequestInfo(QStringLiteral("1 100 500 "));
    QCOMPARE(operation->GetAnswerText(), QString());
}

void TestSELTA::clearTriesEveryStep()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("1 7 5 0 1"));
    StandSim_ClearTrace();
    // M1 is silent: the supply still goes off, and every M1 step of the connection is tried.
    StandSim_InjectFault(4, -1, StandSimFaultSilence, 0, -1);
    QVERIFY_EXCEPTION_THROWN(SELTA_Handlers.clearParameters(*operation), ORV_Exception);
    for (const testsupport::SupplyChannel& channel : testsupport::SupplyChannels())
        QVERIFY2(!channel.on, qPrintable(testsupport::SupplyState()));
    const QStringList m1 = Sent({4});
    QVERIFY2(testsupport::IndexOf(m1, "4:0208") >= 0 && testsupport::IndexOf(m1, "4:0700") >= 0, qPrintable(m1.join(' ')));
}

QTEST_GUILESS_MAIN(TestSELTA)
#include "tst_selta.moc"
