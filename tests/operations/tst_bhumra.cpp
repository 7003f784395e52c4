// The BHUMRA handler set against the simulated stand: parameter texts in, request frames out, values
// texts out, with the simulated unit's inputs, thresholds, hysteresis, relays and keys behind them.
#include "operations/blocks/bhumra.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "operations/orvthread.h"
#include "operations/unitfactory.h"
#include "stand/orv_exception.h"
#include "tests/support/standsim.h"
#include "tests/support/standthread.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <iterator>
#include <memory>

using testsupport::Sent;

namespace {

// The two threshold writes of inputs first to last, as the gateway receives them.
QStringList ThresholdWrites(int first, int last, int high, int low)
{
    auto hex = [](int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')); };
    QStringList lines;
    for (int n = first; n <= last; ++n) {
        lines << QLatin1String("1:192101") + hex(n) + QLatin1String("01") + hex(high) + QLatin1String("000000");
        lines << QLatin1String("1:192102") + hex(n) + QLatin1String("01") + hex(low) + QLatin1String("000000");
    }
    return lines;
}

QStringList Fields(const QString& values)
{
    return values.split(QLatin1Char(' '));
}

} // namespace

class TestBHUMRA : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void factoryRows_data();
    void factoryRows();
    void connectLinesPowersTheInputStage();
    void groupZero_data();
    void groupZero();
    void sameSupplyIndexSwitchesThePathOnce();
    void groupOne_data();
    void groupOne();
    void indexesOutsideTheirTablesChangeNothing_data();
    void indexesOutsideTheirTablesChangeNothing();
    void oddFieldsReadAsTheirValues_data();
    void oddFieldsReadAsTheirValues();
    void inputSelection_data();
    void inputSelection();
    void valuesShowTheLiveInputs();
    void inputsSwitchWithHysteresis_data();
    void inputsSwitchWithHysteresis();
    void keysFollowRelaysAndUvs_data();
    void keysFollowRelaysAndUvs();
    void keyWordReadsBackAsWritten_data();
    void keyWordReadsBackAsWritten();
    void standErrorsReachTheWrapper();
    void clearReturnsTheLinesToRest();
    void windowProtocolShowsLiveValues();

private:
    // The unit of the default bench, made and supplied at 48 V, trace cleared.
    void StartUnit();
    QString Values(const QString& selection = QString());

    std::unique_ptr<OperationORV> operation;
};

void TestBHUMRA::init()
{
    QVERIFY(testsupport::OpenStand());
    // One exchange log writer at a time: the previous instance goes before the next one opens.
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
    StandSim_ClearTrace();
}

void TestBHUMRA::cleanup()
{
    StandSim_ClearFaults();
}

void TestBHUMRA::StartUnit()
{
    operation->CreateBlock(QStringLiteral("BHUMRA3"), 12);
    operation->SetVoltage(48);
    StandSim_ClearTrace();
}

QString TestBHUMRA::Values(const QString& selection)
{
    operation->SetAnswerText(selection);
    operation->GetTestValues();
    return operation->GetAnswerText();
}

void TestBHUMRA::factoryRows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("connectLinesOnly");

    QTest::newRow("BHUMRA") << "BHUMRA3" << false;
}

void TestBHUMRA::factoryRows()
{
    QFETCH(QString, name);
    QFETCH(bool, connectLinesOnly);
    const UnitFactoryRow* row = FindUnitFactoryRow(name);
    QVERIFY(row != nullptr);
    QVERIFY(row->handlers != nullptr);
    const UnitHandlerSet& set = *row->handlers;
    QVERIFY(!set.connectLinesFirst);
    QVERIFY(set.request == nullptr);
    QVERIFY(set.timerInfo == nullptr);
    if (connectLinesOnly) {
        QVERIFY(set.connectLines == &BHUMRA_ConnectLines);
        QVERIFY(set.setParameters == nullptr && set.clearParameters == nullptr && set.getTestValues == nullptr);
        return;
    }
    QVERIFY(row->handlers == &BHUMRA_Handlers);
    QVERIFY(set.connectLines != nullptr);
    QVERIFY(set.setParameters != nullptr);
    QVERIFY(set.clearParameters == &BHUMRA_ClearParameters);
    QVERIFY(set.getTestValues != nullptr);
}

void TestBHUMRA::connectLinesPowersTheInputStage()
{
    operation->handlerState[1] = 7;
    operation->CreateBlock(QStringLiteral("BHUMRA3"), 12);
    QVERIFY(dynamic_cast<BlockBHUMRA*>(operation->Unit()) != nullptr);
    QCOMPARE(operation->handlerState[1], 255u);
    QCOMPARE(CurrentSupplyPath.load(), int(SupplyViaM3));
    const QStringList m3 = Sent({5});
    // The turn-on closes M3's power and load relays for the input stage.
    QVERIFY2(!m3.isEmpty() && m3.last() == QLatin1String("5:050102183f"), qPrintable(m3.join(' ')));
    // Limits 3.50 A on the test channels and a fifth of it on the unit's own.
    QVERIFY2(Sent({3}).contains(QStringLiteral("3:2303000332010332020046")), qPrintable(Sent({3}).join(' ')));
}

void TestBHUMRA::groupZero_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("frames");

    const QStringList path26 = {"3:2202000000010000", "6:1101", "6:1301028002"};
    QTest::newRow("all inputs, first text switches the path")
        << "0 24 26 25 15 " << path26 + QStringList{"3:2202000c00010c00"} + ThresholdWrites(1, 24, 43, 26);
    QTest::newRow("one input with its closing blank")
        << "0 24 26 25 15 7 " << path26 + QStringList{"3:2202000c00010c00"} + ThresholdWrites(7, 7, 43, 26);
    QTest::newRow("input number without closing blank counts as none")
        << "0 24 26 25 15 7" << path26 + QStringList{"3:2202000c00010c00"} + ThresholdWrites(1, 24, 43, 26);
    QTest::newRow("idle text ends without a blank")
        << "0 0 26 25 15" << path26 + QStringList{"3:2202000000010000"} + ThresholdWrites(1, 24, 43, 26);
    QTest::newRow("load off, odd volts")
        << "0 11 0 1 1 24 " << QStringList{"3:2202000000010000", "6:1100", "6:1301020000", "3:2202000532010532"}
                                   + ThresholdWrites(24, 24, 1, 1);
    QTest::newRow("highest threshold, 110 V")
        << "0 110 20 146 0 1 " << QStringList{"3:2202000000010000", "6:1101", "6:1301028200", "3:2202003700013700"}
                                      + ThresholdWrites(1, 1, 255, 0);
}

void TestBHUMRA::groupZero()
{
    QFETCH(QString, text);
    QFETCH(QStringList, frames);
    StartUnit();
    operation->SetParameters(text);
    QCOMPARE(Sent({1, 3, 5, 6}), frames);
}

void TestBHUMRA::sameSupplyIndexSwitchesThePathOnce()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("0 24 26 25 15 "));
    QCOMPARE(operation->handlerState[1], 26u);
    StandSim_ClearTrace();
    operation->SetParameters(QStringLiteral("0 30 26 25 15 "));
    QCOMPARE(Sent({3, 6}), QStringList{"3:2202000f00010f00"});
    QCOMPARE(testsupport::PayloadsTo(1).size(), 48);
    StandSim_ClearTrace();
    operation->SetParameters(QStringLiteral("0 30 20 25 15 "));
    QCOMPARE(Sent({3, 6}), (QStringList{"3:2202000000010000", "6:1101", "6:1301028200", "3:2202000f00010f00"}));
}

void TestBHUMRA::groupOne_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("frames");

    QTest::newRow("idle") << "1 0 0 0 0 0"
                          << QStringList{"5:0502020000", "5:050006000000000000", "1:196200010100000000",
                                         "1:196300010200000000"};
    QTest::newRow("UVS, W1+ W3-, W16+, W24-, every output")
        << "1 1 33 16384 32768 32767"
        << QStringList{"5:0502020080", "5:050006800040000021", "1:196200010107000000", "1:19630001 02ff0f0000"};
    QTest::newRow("tester: relays on and K1, closing blank")
        << "1 0 1 0 0 15 "
        << QStringList{"5:0502020000", "5:050006000000000001", "1:196200010107000000", "1:196300010201000000"};
    QTest::newRow("K12 and relay 2 only") << "1 0 0 0 0 16386"
                                          << QStringList{"5:0502020000", "5:050006000000000000",
                                                         "1:196200010102000000", "1:196300010200080000"};
}

void TestBHUMRA::groupOne()
{
    QFETCH(QString, text);
    QFETCH(QStringList, frames);
    for (QString& frame : frames)
        frame.remove(QLatin1Char(' '));
    StartUnit();
    operation->SetParameters(text);
    QCOMPARE(Sent({1, 3, 5, 6}), frames);
}

void TestBHUMRA::indexesOutsideTheirTablesChangeNothing_data()
{
    QTest::addColumn<QString>("text");

    // A supply index past M4's word table, an input number that is no input, a group the unit lacks.
    const char* const texts[] = {
        "0 24 27 25 15 ", "0 24 4294967295 25 15 ", "0 24 26 25 15 0 ", "0 24 26 25 15 25 ",
        "0 24 26 25 15 0x7 ", "0 24 26 25 15  ", "2 ", "7 1 2 3", "4294967295 0",
    };
    for (const char* text : texts)
        QTest::newRow(QByteArray("\"").append(text).append('"').constData()) << QString::fromUtf8(text);
}

void TestBHUMRA::indexesOutsideTheirTablesChangeNothing()
{
    QFETCH(QString, text);
    StartUnit();
    operation->SetParameters(QStringLiteral("0 24 26 25 15 "));
    StandSim_ClearTrace();
    operation->SetParameters(text);
    QCOMPARE(testsupport::Trace().size(), 0);
    QCOMPARE(operation->handlerState[1], 26u);
}

void TestBHUMRA::oddFieldsReadAsTheirValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sameAs");

    // A missing field of group 0 reads as 0; a field that is no whole number or negative, volts beyond
    // the inputs' scale and numbers beyond 32 bits refuse the text: nothing is sent. A "+" is a whole
    // number's sign. Group 1's test bit, contact words and outputs go
    // whole or refuse the text (a missing one reads as 0): never cut to the widths the stand takes.
    const char* const rows[][2] = {
        {"", "0 0 0 0 0"},
        {" ", "0 0 0 0 0"},
        {"x", "refused"},
        {"0", "0 0 0 0 0"},
        {"-0 24 26 25 15 ", "0 24 26 25 15 "},
        {"0 24 26 25", "0 24 26 25 0"},
        {"0 24 26 25 ", "0 24 26 25 0"},
        {"0 24 26 146 15 ", "0 24 26 146 15 "},
        {"0 24 26 147 15 ", "refused"},
        {"0 24 26 25 147 ", "refused"},
        {"0 -1 26 25 15 ", "refused"},
        {"0 +24 26 25 15 ", "0 24 26 25 15 "},
        {"0 2.4 26 25 15 ", "refused"},
        {"0 24 x 25 15 ", "refused"},
        {"0 24 26 25 15 x ", "refused"},
        {"0 24 26 25 15 x", "0 24 26 25 15"},
        {"0 99999999999 26 25 15 ", "refused"},
        {"0 24 26 25 15x ", "refused"},
        {"0  24 26 25 15 ", "0 0 24 26 25 15 "},
        {"0\t24 26 25 15 ", "refused"},
        {"\xd9\xa3 24 26 25 15 ", "refused"},
        {"1 0 0 0 0", "1 0 0 0 0 0"},
        {"1 0 0 0 0 ", "1 0 0 0 0 0"},
        {"1 2 0 0 0 0", "refused"},
        {"1 3 0 0 0 0", "refused"},
        {"1 0 65537 0 0 0", "refused"},
        {"1 0 0 0 0 524295", "refused"},
        {"1 0 0 0 0 5 7", "refused"},
        {"1 0 0 0 0 0x10", "refused"},
        {"1 0 0 0 0 -1", "refused"},
        {"1 1 65535 65535 65535 524287", "1 1 65535 65535 65535 524287"},
    };
    for (const auto& row : rows)
        QTest::newRow(QByteArray("\"").append(row[0]).append('"').constData())
            << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]);
}

void TestBHUMRA::oddFieldsReadAsTheirValues()
{
    QFETCH(QString, text);
    QFETCH(QString, sameAs);
    StartUnit();
    operation->SetParameters(QStringLiteral("0 24 26 25 15 "));
    StandSim_ClearTrace();
    QStringList expected;
    if (sameAs != QLatin1String("refused")) {
        operation->SetParameters(sameAs);
        expected = Sent({1, 3, 5, 6});
        QVERIFY(!expected.isEmpty());
    }

    // The same handler state as before the first text.
    operation->handlerState[1] = 26;
    StandSim_ClearTrace();
    operation->SetParameters(text);
    QCOMPARE(Sent({1, 3, 5, 6}), expected);
}

void TestBHUMRA::inputSelection_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("fields");
    QTest::addColumn<QStringList>("inputReads");

    const QStringList bits = {"1:18600001", "1:18600002", "1:18600003"};
    QStringList all = bits;
    for (int n = 1; n <= 24; ++n)
        all << QStringLiteral("1:182200%1").arg(n, 2, 16, QLatin1Char('0'));

    QTest::newRow("V0: no input") << "V0" << 3 << bits;
    QTest::newRow("V7: input 7") << "V7" << 4 << bits + QStringList{"1:18220007"};
    QTest::newRow("V24: input 24") << "V24" << 4 << bits + QStringList{"1:18220018"};
    QTest::newRow("previous values text") << "0.080 47.9 1 " << 27 << all;
    QTest::newRow("empty") << "" << 27 << all;
    QTest::newRow("V25 is no input") << "V25" << 27 << all;
    QTest::newRow("V alone") << "V" << 27 << all;
    QTest::newRow("V-1") << "V-1" << 27 << all;
    QTest::newRow("Vx") << "Vx" << 27 << all;
    QTest::newRow("V7x") << "V7x" << 27 << all;
    QTest::newRow("V007: input 7") << "V007" << 4 << bits + QStringList{"1:18220007"};
    QTest::newRow("V99999999999999999999") << "V99999999999999999999" << 27 << all;
    QTest::newRow("v7 lower case") << "v7" << 27 << all;
}

void TestBHUMRA::inputSelection()
{
    QFETCH(QString, selection);
    QFETCH(int, fields);
    QFETCH(QStringList, inputReads);
    StartUnit();
    const QString values = Values(selection);
    QVERIFY2(values.endsWith(QLatin1Char(' ')), qPrintable(values));
    QCOMPARE(Fields(values).size() - 1, fields);
    QCOMPARE(Sent({1}), inputReads);
    // Test current of channels 0 and 1, then M3 channels 1 and 0 without load disconnection.
    QCOMPARE(Sent({3, 5}), (QStringList{"3:26020001", "5:0101", "5:0100"}.replaceInStrings(" ", "")));
}

void TestBHUMRA::valuesShowTheLiveInputs()
{
    StartUnit();
    // 48 V through 600 ohms; W1 on the plus rail, W3 on the minus rail.
    operation->SetParameters(QStringLiteral("0 48 20 25 15 "));
    operation->SetParameters(QStringLiteral("1 0 33 0 0 7"));
    QString expected = QStringLiteral("0.080 47.9 1 48.1 ");
    for (int n = 2; n <= 24; ++n)
        expected += QStringLiteral("0.0 ");
    QCOMPARE(Values(), expected);

    // The test supply off: no current, nothing measured, the input falls back below its low level.
    operation->SetParameters(QStringLiteral("0 0 20 25 15 "));
    QCOMPARE(Values(QStringLiteral("V1")), QStringLiteral("0.000 0.0 0 0.0 "));
}

void TestBHUMRA::inputsSwitchWithHysteresis_data()
{
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<QList<int>>("states");

    // Into the band from below, above the high level, into the band from above, below the low level.
    QTest::newRow("15 and 25 V") << 15 << 25 << QList<int>{20, 30, 20, 10} << QList<int>{0, 1, 1, 0};
    QTest::newRow("25 and 45 V") << 25 << 45 << QList<int>{40, 50, 30, 20} << QList<int>{0, 1, 1, 0};
    QTest::newRow("45 and 80 V") << 45 << 80 << QList<int>{75, 85, 50, 40} << QList<int>{0, 1, 1, 0};
    QTest::newRow("at the levels") << 15 << 25 << QList<int>{25, 16, 15, 24} << QList<int>{1, 1, 0, 0};
}

void TestBHUMRA::inputsSwitchWithHysteresis()
{
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(QList<int>, steps);
    QFETCH(QList<int>, states);
    StartUnit();
    // W7 on the plus rail, W3 on the minus rail, all relays on, no key.
    operation->SetParameters(QStringLiteral("1 0 4128 0 0 7"));
    operation->SetParameters(QStringLiteral("0 0 20 %1 %2 7 ").arg(high).arg(low));
    for (int i = 0; i < steps.size(); ++i) {
        operation->SetParameters(QStringLiteral("0 %1 20 %2 %3 7 ").arg(steps[i]).arg(high).arg(low));
        const QStringList fields = Fields(Values(QStringLiteral("V0")));
        QCOMPARE(fields.size(), 4);
        QCOMPARE(int(fields[2].toUInt() >> 6 & 1), states[i]);
    }
}

void TestBHUMRA::keysFollowRelaysAndUvs_data()
{
    QTest::addColumn<QString>("groupOne");
    QTest::addColumn<int>("w2");

    // Model 3 wires K1 from W1 to W2, working with the UVS signal only, through relay 1.
    QTest::newRow("K1 on, UVS") << "1 1 33 0 0 15" << 1;
    QTest::newRow("K1 off, UVS") << "1 1 33 0 0 7" << 0;
    QTest::newRow("K1 on, no UVS") << "1 0 33 0 0 15" << 0;
    QTest::newRow("K1 on, UVS, relay 1 off") << "1 1 33 0 0 14" << 0;
    QTest::newRow("K1 on, UVS, W1 not fed") << "1 1 32 0 0 15" << 0;
    QTest::newRow("K2 on, UVS (to W4)") << "1 1 33 0 0 23" << 0;
}

void TestBHUMRA::keysFollowRelaysAndUvs()
{
    QFETCH(QString, groupOne);
    QFETCH(int, w2);
    StartUnit();
    operation->SetParameters(groupOne);
    operation->SetParameters(QStringLiteral("0 48 20 25 15 2 "));
    const QStringList fields = Fields(Values(QStringLiteral("V2")));
    QCOMPARE(int(fields[2].toUInt() >> 1 & 1), w2);
    QCOMPARE(fields[3], w2 ? QStringLiteral("48.1") : QStringLiteral("0.0"));
}

void TestBHUMRA::keyWordReadsBackAsWritten_data()
{
    QTest::addColumn<int>("keyWord");
    QTest::newRow("low byte 1, high byte 2") << 0x0201;
    QTest::newRow("both bytes set") << 0xA55A;
    QTest::newRow("high byte only") << 0x8000;
    QTest::newRow("low byte only, above 127") << 0x0081;
}

void TestBHUMRA::keyWordReadsBackAsWritten()
{
    QFETCH(int, keyWord);
    StartUnit();
    // The outputs field carries the relays in bits 0-2 and the key word above them.
    operation->SetParameters(QStringLiteral("1 0 0 0 0 %1").arg(keyWord << 3));
    std::fill(std::begin(operation->objectText), std::end(operation->objectText), uint8_t(0xEE));
    try {
        operation->ReadUnitObject(BlockBHUMRA::ObjectIndex(BlockBHUMRA::Outputs16, 1));
    } catch (const ORV_Exception&) {
        QFAIL("the unit gave no key word");
    }
    // The word's two bytes, low byte first.
    QCOMPARE(int(operation->objectText[0]), keyWord & 0xFF);
    QCOMPARE(int(operation->objectText[1]), keyWord >> 8);
}

void TestBHUMRA::standErrorsReachTheWrapper()
{
    StartUnit();
    // M4 refuses the supply word: the routine ends there, the channels stay at 0 V, no threshold is written.
    StandSim_InjectFault(6, 0x13, StandSimFaultStatus, 4, 1);
    QVERIFY_EXCEPTION_THROWN(BHUMRA_Handlers.setParameters(*operation, QStringLiteral("0 24 26 25 15 ")), ORV_Exception);
    QCOMPARE(Sent({1, 3}), QStringList{"3:2202000000010000"});
    // The wrapper keeps the error to itself and the next text goes through.
    StandSim_InjectFault(1, 0x19, StandSimFaultSilence, 0, 1);
    operation->SetParameters(QStringLiteral("0 24 25 25 15 "));
    StandSim_ClearTrace();
    operation->SetParameters(QStringLiteral("0 24 25 25 15 "));
    QCOMPARE(testsupport::PayloadsTo(1).size(), 48);

    // A failed object read leaves the fields written before it.
    StandSim_InjectFault(1, 0x18, StandSimFaultStatus, 4, -1);
    const QStringList fields = Fields(Values(QStringLiteral("V0")));
    QCOMPARE(fields.size(), 3);
    QCOMPARE(fields[2], QString());
    StandSim_ClearFaults();
    StandSim_InjectFault(3, 0x26, StandSimFaultStatus, 4, -1);
    QCOMPARE(Values(QStringLiteral("V0")), QStringLiteral("V0"));
}

void TestBHUMRA::clearReturnsTheLinesToRest()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("0 48 20 25 15 "));
    operation->SetParameters(QStringLiteral("1 1 33 0 0 32767"));
    StandSim_ClearTrace();
    operation->TurnOff();
    QCOMPARE(Sent({3, 5, 6}), (QStringList{"3:0d00", "3:2103000102", "6:130002 0000", "6:1100", "6:130102 0000", "5:0300",
                                           "5:0501020000", "5:0502020000", "5:050006000000000000", "5:0300"}
                                   .replaceInStrings(" ", "")));
    uint8_t state[6] = {};
    QCOMPARE(StandSim_ModuleState(5, "contacts", state, sizeof state), 6);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(state), 6), QByteArray(6, '\0'));
    QCOMPARE(StandSim_ModuleState(5, "test", state, sizeof state), 2);
    QCOMPARE(int(state[1]), 0);
    QCOMPARE(StandSim_ModuleState(6, "word.1", state, sizeof state), 2);
    QCOMPARE(int(state[0] | state[1]), 0);
    // The client SDO is given up last.
    QCOMPARE(Sent({1}).last(), QStringLiteral("1:1700"));
}

void TestBHUMRA::windowProtocolShowsLiveValues()
{
    // The stand thread holds its own operations object: one exchange log writer at a time.
    operation.reset();
    testsupport::StandThread thread;
    // What the manual window sends when it opens and switches its test on.
    thread.Send({"SET_VOLTAGE 0", "TEST BHUMRA3 12", "SET_VOLTAGE 48", "TEST SET_PARAM 0 10 26 25 15 ",
                 "TEST SET_PARAM 1 0 1 0 0 7"});
    auto lastValues = [&thread] { return thread.LastAfter(QStringLiteral("TEST VALUES ")); };
    QTRY_VERIFY_WITH_TIMEOUT(!lastValues().isEmpty(), 20000);
    // 10 V over 1200 ohms on W1, below its 25 V level.
    QString expected = QStringLiteral("0.010 10.0 0 9.7 ");
    for (int n = 2; n <= 24; ++n)
        expected += QStringLiteral("0.0 ");
    QCOMPARE(lastValues(), expected);

    StandSim_ClearTrace();
    QVERIFY(thread.Stop());
    // Closing returns the unit's lines to rest: the M3 contacts end released.
    QVERIFY(Sent({5}).contains(QStringLiteral("5:050006000000000000")));
    uint8_t contacts[6] = {1};
    QCOMPARE(StandSim_ModuleState(5, "contacts", contacts, sizeof contacts), 6);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(contacts), 6), QByteArray(6, '\0'));
}

QTEST_GUILESS_MAIN(TestBHUMRA)
#include "tst_bhumra.moc"
