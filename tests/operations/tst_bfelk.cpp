// The BFELK handler set against the simulated stand: parameter texts in, request frames out, values
// texts out, with the simulated unit's logic inputs, keys and analog inputs and outputs behind them.
#include "operations/blocks/bfelk.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "operations/unitfactory.h"
#include "stand/orv_exception.h"
#include "tests/support/standsim.h"

#include <QtTest>

#include <memory>

using testsupport::Sent;

namespace {

// The two threshold writes of the eight inputs, as the gateway receives them.
QStringList ThresholdWrites(int high, int low)
{
    auto hex = [](int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')); };
    QStringList lines;
    for (int n = 1; n <= 8; ++n) {
        lines << QLatin1String("1:192101") + hex(n) + QLatin1String("01") + hex(high) + QLatin1String("000000");
        lines << QLatin1String("1:192102") + hex(n) + QLatin1String("01") + hex(low) + QLatin1String("000000");
    }
    return lines;
}

} // namespace

class TestBFELK : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void factoryRowAndTurnOn();
    void groupZero_data();
    void groupZero();
    void groupOne_data();
    void groupOne();
    void supplyIndexOutsideItsTableChangesNothing_data();
    void supplyIndexOutsideItsTableChangesNothing();
    void oddFieldsReadAsTheirValues_data();
    void oddFieldsReadAsTheirValues();
    void analogInputsAreCounts();
    void valuesShowTheLiveTerminals();
    void analogOutputsReachTheStand_data();
    void analogOutputsReachTheStand();
    void inputsSwitchWithHysteresis();
    void standErrorsReachTheWrapper();
    void clearReturnsTheLinesToRest();

private:
    // The unit of the default bench, made and supplied at 48 V, trace cleared.
    void StartUnit();
    QString Values();

    std::unique_ptr<OperationORV> operation;
};

void TestBFELK::init()
{
    QVERIFY(testsupport::OpenStand());
    // One exchange log writer at a time: the previous instance goes before the next one opens.
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
    StandSim_ClearTrace();
}

void TestBFELK::cleanup()
{
    StandSim_ClearFaults();
}

void TestBFELK::StartUnit()
{
    operation->CreateBlock(QStringLiteral("BFELK1"), 13);
    operation->SetVoltage(48);
    StandSim_ClearTrace();
}

QString TestBFELK::Values()
{
    operation->GetTestValues();
    return operation->GetAnswerText();
}

void TestBFELK::factoryRowAndTurnOn()
{
    const UnitFactoryRow* row = FindUnitFactoryRow(QStringLiteral("BFELK1"));
    QVERIFY(row != nullptr);
    QVERIFY(row->handlers == &BFELK_Handlers);
    const UnitHandlerSet& set = BFELK_Handlers;
    QVERIFY(set.connectLines == &BPERVA_ConnectLines);
    QVERIFY(!set.connectLinesFirst);
    QVERIFY(set.setParameters && set.clearParameters && set.getTestValues);
    QVERIFY(set.request == nullptr && set.timerInfo == nullptr);

    // The turn-on keeps BHUMRA's state word alone.
    operation->handlerState[1] = 7;
    operation->CreateBlock(QStringLiteral("BFELK1"), 13);
    QVERIFY(dynamic_cast<BlockBFELK*>(operation->Unit()) != nullptr);
    QCOMPARE(operation->handlerState[1], 7u);
    QCOMPARE(CurrentSupplyPath.load(), int(SupplyViaM3));
    QCOMPARE(Sent({5}).last(), QStringLiteral("5:050102183f"));
}

void TestBFELK::groupZero_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("frames");

    QTest::newRow("stand supplies the test lines")
        << "0 0 10 26 25 15"
        << QStringList{"3:20020001", "6:1101", "6:1301028002", "3:2202000500010500"} + ThresholdWrites(43, 26);
    QTest::newRow("closing blank") << "0 0 10 26 25 15 "
                                   << QStringList{"3:20020001", "6:1101", "6:1301028002", "3:2202000500010500"}
                                          + ThresholdWrites(43, 26);
    QTest::newRow("analog test: test supply off, the supply word still sent")
        << "0 1 10 20 25 15" << QStringList{"3:21020001", "6:1101", "6:1301028200"} + ThresholdWrites(43, 26);
    QTest::newRow("idle text") << "0 0 0 26 25 15"
                               << QStringList{"3:20020001", "6:1101", "6:1301028002", "3:2202000000010000"}
                                      + ThresholdWrites(43, 26);
    QTest::newRow("120 V, lowest load, widest levels")
        << "0 0 120 1 146 0" << QStringList{"3:20020001", "6:1101", "6:1301027f3f", "3:2202003c00013c00"}
                                     + ThresholdWrites(255, 0);
}

void TestBFELK::groupZero()
{
    QFETCH(QString, text);
    QFETCH(QStringList, frames);
    StartUnit();
    operation->SetParameters(text);
    QCOMPARE(Sent({1, 3, 5, 6}), frames);
}

void TestBFELK::groupOne_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("frames");

    QTest::newRow("idle") << "1 0 0 0 0 0"
                          << QStringList{"5:0502020000", "5:050006000000000000", "1:196411010100000000",
                                         "1:196411020100000000", "1:196200010100000000", "1:196200020100000000",
                                         "1:196200030100000000"};
    QTest::newRow("both analog routes, full and no output, relay 1, K2")
        << "1 1 6291456 73 0 5"
        << QStringList{"5:0502020080", "5:050006904800600000", "1:1964110101ff000000", "1:196411020100000000",
                       "1:196200010101000000", "1:196200020100000000", "1:196200030101000000"};
    QTest::newRow("every switch, relay 2 and all keys")
        << "1 0 2097151 36 15 62"
        << QStringList{"5:0502020000", "5:0500060000001fffff", "1:19641101017d000000",
                       "1:196411020134000000", "1:196200010100000000", "1:196200020101000000",
                       "1:19620003010f000000"};
}

void TestBFELK::groupOne()
{
    QFETCH(QString, text);
    QFETCH(QStringList, frames);
    StartUnit();
    operation->SetParameters(text);
    QCOMPARE(Sent({1, 3, 5, 6}), frames);
}

void TestBFELK::supplyIndexOutsideItsTableChangesNothing_data()
{
    QTest::addColumn<QString>("text");

    // A supply index past M4's word table, and groups the unit has no use for.
    const char* const texts[] = {"0 0 10 27 25 15", "0 1 10 4294967295 25 15", "2 ", "9 9 9"};
    for (const char* text : texts)
        QTest::newRow(QByteArray("\"").append(text).append('"').constData()) << QString::fromLatin1(text);
}

void TestBFELK::supplyIndexOutsideItsTableChangesNothing()
{
    QFETCH(QString, text);
    StartUnit();
    operation->SetParameters(text);
    QCOMPARE(testsupport::Trace().size(), 0);
}

void TestBFELK::oddFieldsReadAsTheirValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sameAs");

    // A missing field reads as 0; a field that is no whole number or negative, volts beyond the unit's
    // scale and numbers beyond 32 bits refuse the text: nothing is sent. Group 1's test bit and outputs
    // go whole or refuse the text (a missing one reads as 0): never cut to the widths the stand takes.
    const char* const rows[][2] = {
        {"", "0 0 0 0 0 0"},
        {" ", "0 0 0 0 0 0"},
        {"x", "refused"},
        {"0", "0 0 0 0 0 0"},
        {"0 0 10 26 25", "0 0 10 26 25 0"},
        {"0 0 10 26 25 ", "0 0 10 26 25 0"},
        {"0 0 10 26 25 15 7", "0 0 10 26 25 15"},
        {"0 0 10 26 146 15", "0 0 10 26 146 15"},
        {"0 0 10 26 147 15", "refused"},
        {"0 0 10 26 25 147", "refused"},
        {"0 0 10 26 25 1a", "refused"},
        {"0 0 10 -26 25 15", "refused"},
        {"0 0 x 26 25 15", "refused"},
        {"0 0 10 2.5 25 15", "refused"},
        {"0 0 10 26 25  15", "0 0 10 26 25 0"},
        {"1 0 0 0 0", "1 0 0 0 0 0"},
        {"1 2 0 0 0 0", "refused"},
        {"1 0 4294967295 0 0 0", "1 0 4294967295 0 0 0"},
        {"1 0 4294967296 0 0 0", "refused"},
        {"1 0 0 0 0 1027", "refused"},
        {"1 0 0 0 0 1023", "1 0 0 0 0 1023"},
        {"1 0 0 0 0 0 0", "refused"},
        {"1 0 0 0 0 5x", "refused"},
        {"1 0 0 0 0 5 ", "1 0 0 0 0 5"},
    };
    for (const auto& row : rows)
        QTest::newRow(QByteArray("\"").append(row[0]).append('"').constData())
            << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void TestBFELK::oddFieldsReadAsTheirValues()
{
    QFETCH(QString, text);
    QFETCH(QString, sameAs);
    StartUnit();
    QStringList expected;
    if (sameAs != QLatin1String("refused")) {
        operation->SetParameters(sameAs);
        expected = Sent({1, 3, 5, 6});
        QVERIFY(!expected.isEmpty());
    }
    StandSim_ClearTrace();
    operation->SetParameters(text);
    QCOMPARE(Sent({1, 3, 5, 6}), expected);
}

void TestBFELK::analogInputsAreCounts()
{
    StartUnit();
    // Every object the unit is asked for reads 200.
    const uint8_t answer[] = {1, 200};
    StandSim_InjectAnswer(1, 0x18, answer, sizeof answer, -1);
    const QStringList fields = Values().split(QLatin1Char(' '));
    QCOMPARE(fields.size(), 8);
    QCOMPARE(fields.mid(2), (QStringList{"200", "200.0", "200.0", "200.0", "200.0", ""}));
    QCOMPARE(Sent({1, 3, 5}), (QStringList{"3:26020001", "5:0101", "5:0100", "1:18600001", "1:18640101", "1:18640102",
                                           "1:18640103", "1:18640104"}));
}

void TestBFELK::valuesShowTheLiveTerminals()
{
    StartUnit();
    // 48 V through 600 ohms on W1 and W19; relay 1 and K1 pass W1 on to W2; analog output 1 at full scale.
    operation->SetParameters(QStringLiteral("0 0 48 20 25 15"));
    operation->SetParameters(QStringLiteral("1 0 262145 73 0 5"));
    QCOMPARE(Values(), QStringLiteral("0.080 47.9 3 168.0 0.0 255.0 0.0 "));
    // K1 off: W2 falls back.
    operation->SetParameters(QStringLiteral("1 0 262145 73 0 1"));
    QCOMPARE(Values(), QStringLiteral("0.080 47.9 1 168.0 0.0 255.0 0.0 "));
}

void TestBFELK::analogOutputsReachTheStand_data()
{
    QTest::addColumn<QString>("groupOne");
    QTest::addColumn<QString>("measured");

    QTest::newRow("output 1 routed") << "1 0 2097152 36 15 0" << "35.8";
    QTest::newRow("output 2 routed") << "1 0 4194304 36 15 0" << "14.7";
    QTest::newRow("none routed, test supply off") << "1 0 0 36 15 0" << "0.0";
}

void TestBFELK::analogOutputsReachTheStand()
{
    QFETCH(QString, groupOne);
    QFETCH(QString, measured);
    StartUnit();
    // The analog test: the stand's test supply is off and it measures what the unit puts out.
    operation->SetParameters(QStringLiteral("0 1 0 26 25 15"));
    operation->SetParameters(groupOne);
    const QStringList fields = Values().split(QLatin1Char(' '));
    QCOMPARE(fields[0], QStringLiteral("0.000"));
    QCOMPARE(fields[1], measured);
}

void TestBFELK::inputsSwitchWithHysteresis()
{
    StartUnit();
    // W9 (input 5) on the plus rail; levels 15 and 25 V.
    operation->SetParameters(QStringLiteral("1 0 256 0 0 0"));
    const int steps[] = {20, 30, 20, 10};
    const int states[] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
        operation->SetParameters(QStringLiteral("0 0 %1 20 25 15").arg(steps[i]));
        QCOMPARE(int(Values().section(QLatin1Char(' '), 2, 2).toUInt() >> 4 & 1), states[i]);
    }
}

void TestBFELK::standErrorsReachTheWrapper()
{
    StartUnit();
    // The unit refuses a threshold: the routine ends there, the supply settings before it stay.
    StandSim_InjectFault(1, 0x19, StandSimFaultStatus, 4, 1);
    QVERIFY_EXCEPTION_THROWN(BFELK_Handlers.setParameters(*operation, QStringLiteral("0 0 10 26 25 15")), ORV_Exception);
    QCOMPARE(Sent({1, 3, 6}), (QStringList{"3:20020001", "6:1101", "6:1301028002", "3:2202000500010500",
                                           "1:192101010 12b000000"}.replaceInStrings(" ", "")));
    // Through the wrapper the error stays inside, and the answer keeps the fields read before it.
    StandSim_InjectFault(1, 0x18, StandSimFaultStatus, 4, -1);
    const QStringList fields = Values().split(QLatin1Char(' '));
    QCOMPARE(fields.size(), 3);
}

void TestBFELK::clearReturnsTheLinesToRest()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("0 0 48 20 25 15"));
    operation->SetParameters(QStringLiteral("1 1 2097151 36 15 63"));
    StandSim_ClearTrace();
    operation->TurnOff();
    QCOMPARE(Sent({3, 5, 6}), (QStringList{"3:0d00", "3:2103000102", "6:1300020000", "6:1100", "6:1301020000",
                                           "5:0300", "5:0501020000", "5:0502020000", "5:050006000000000000",
                                           "5:0300"}));
    uint8_t state[6] = {};
    QCOMPARE(StandSim_ModuleState(5, "contacts", state, sizeof state), 6);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(state), 6), QByteArray(6, '\0'));
    QCOMPARE(Sent({1}).last(), QStringLiteral("1:1700"));
}

QTEST_GUILESS_MAIN(TestBFELK)
#include "tst_bfelk.moc"
