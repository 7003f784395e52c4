// The BSOMAR handler set against the simulated stand: the test supply and thresholds, the discrete
// and current settings as the stand modules hold them, the values text from the simulated unit, and
// the texts it refuses.
#include "operations/blocks/bsomar.h"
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

QString State(int address, const char* name)
{
    return QString::fromLatin1(testsupport::ModuleState(address, name).toHex());
}

const char kBsomar[] = R"({"units": [{"type": "BSOMAR", "family": "bsomar", "serial": 1026, "nodeId": 36,
    "deviceName": "BSOMAR1", "version": "1.05", "powerW": 4.0}]})";

} // namespace

class TestBSOMAR : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void factoryRowAndModel();
    void supplyAndThresholds();
    void discreteSettings();
    void currentSettings_data();
    void currentSettings();
    void lineRecordedOnlyOnceSwitched();
    void textsOutsideTheirTablesChangeNothing();
    void values();
    void windowProtocolShowsLiveValues();
    void generalTextWithoutLevelsKeepsThem();

private:
    void StartUnit();
    QString Values();

    std::unique_ptr<OperationORV> operation;
};

void TestBSOMAR::init()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
}

void TestBSOMAR::cleanup()
{
    StandSim_ClearFaults();
    operation.reset();
}

void TestBSOMAR::StartUnit()
{
    QVERIFY(StandSim_LoadScenario(kBsomar) == 1);
    operation->CreateBlock(QStringLiteral("BSOMAR1"), 36);
    operation->SetVoltage(48);
    StandSim_ClearTrace();
}

QString TestBSOMAR::Values()
{
    operation->GetTestValues();
    return operation->GetAnswerText();
}

void TestBSOMAR::factoryRowAndModel()
{
    const UnitFactoryRow* row = FindUnitFactoryRow(QStringLiteral("BSOMAR1"));
    QVERIFY(row != nullptr && row->handlers == &BSOMAR_Handlers);
    QVERIFY(BSOMAR_Handlers.connectLines == &BHUMRA_ConnectLines);
    QVERIFY(BSOMAR_Handlers.clearParameters == &BSOMAR_ClearParameters);
    QVERIFY(BSOMAR_Handlers.setParameters && BSOMAR_Handlers.getTestValues);
    QVERIFY(BSOMAR_Handlers.request == nullptr && BSOMAR_Handlers.timerInfo == nullptr);
    BlockBSOMAR model(QStringLiteral("BSOMAR3"), 36);
    QCOMPARE(model.GetModelNumber(), 3u);
    QCOMPARE(model.connection, BlockBSOMAR::kNoConnection);
    QCOMPARE(model.ConnectionLineCode(), 0);
    for (const auto& row : {std::make_pair(1u, 0x1), std::make_pair(2u, 0x200), std::make_pair(3u, 0x30000),
                            std::make_pair(0u, 0), std::make_pair(4u, 0)})
        QCOMPARE(BlockBSOMAR::LineCodeOf(row.first), row.second);
}

void TestBSOMAR::supplyAndThresholds()
{
    StartUnit();
    // Every new connection starts unloaded: index 26 switches the path too.
    operation->SetParameters(QStringLiteral("0 48 26 25 15 "));
    QCOMPARE(Sent({3, 6}), (QStringList{"3:2202000000010000", "6:1101", "6:1301028002", "3:2202001800011800"}));
    const QList<QByteArray> writes = testsupport::PayloadsTo(1);
    QCOMPARE(writes.size(), 2 * (8 + 6 + 6));
    QCOMPARE(writes.at(0).toHex(), QByteArray("192250010120000000"));
    QCOMPARE(writes.at(1).toHex(), QByteArray("192251010113000000"));
    QCOMPARE(writes.at(16).toHex(), QByteArray("19235001012b000000"));
    QCOMPARE(writes.last().toHex(), QByteArray("19245106011a000000"));
    // The window's switch-off text sets 0 V on the same load and keeps the 25 V / 15 V levels.
    StandSim_ClearTrace();
    operation->SetParameters(QStringLiteral("0 0 26 25 15"));
    QCOMPARE(Sent({3, 6}), QStringList{"3:2202000000010000"});
    QCOMPARE(testsupport::PayloadsTo(1).size(), 40);
}

void TestBSOMAR::discreteSettings()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("1 0 1 2 1 61 5 2 "));
    QCOMPARE(State(5, "test"), QStringLiteral("0080"));
    const QStringList sent = Sent({1});
    for (const char* frame : {"1:195004000102000000", "1:192101000101000000", "1:192100010" "43d000000"})
        QVERIFY2(sent.contains(QLatin1String(frame)), frame);
}

void TestBSOMAR::currentSettings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("dac");
    QTest::addColumn<QString>("lines");
    QTest::newRow("line 1, 5 mA, no load") << "1 1 5 0 1 " << "0000" << "32" << "0000000000000007";
    QTest::newRow("line 2, 12.5 mA, 375 Ohm") << "1 1 12.5 1 2 " << "0100" << "7d" << "00000000000001c0";
    QTest::newRow("line 3, 20 mA, short") << "1 1 20 3 3 " << "0400" << "c8" << "0000000000007000";
    QTest::newRow("idle text: no line") << "1 1 0 26 0 " << "0000" << "00" << "0000000000000000";
    // M1's DAC byte carries 25.5 mA at most: a larger current refuses the text whole (the cut sent
    // 25.6 mA as 0 mA).
    QTest::newRow("25.5 mA: the DAC's last code") << "1 1 25.5 1 1 " << "0100" << "ff" << "0000000000000007";
    QTest::newRow("25.6 mA refused") << "1 1 25.6 1 1 " << "0000" << "00" << "0000000000000000";
    QTest::newRow("47 mA refused") << "1 1 47 1 1 " << "0000" << "00" << "0000000000000000";
}

void TestBSOMAR::currentSettings()
{
    QFETCH(QString, text);
    StartUnit();
    operation->SetParameters(text);
    QTEST(State(4, "word"), "word");
    QTEST(State(4, "dac"), "dac");
    QTEST(State(4, "lines"), "lines");
}

void TestBSOMAR::lineRecordedOnlyOnceSwitched()
{
    StartUnit();
    auto* model = static_cast<BlockBSOMAR*>(operation->Unit());
    // M1 refuses the line command: the line is not taken as switched, so the next text tries again.
    StandSim_InjectFaultAfter(4, 0x02, StandSimFaultStatus, 4, 1, 1);
    operation->SetParameters(QStringLiteral("1 1 5 0 2 "));
    QCOMPARE(model->connection, BlockBSOMAR::kNoConnection);
    operation->SetParameters(QStringLiteral("1 1 5 0 2 "));
    QCOMPARE(model->connection, 2);
    QCOMPARE(State(4, "lines"), QStringLiteral("00000000000001c0"));
    StandSim_ClearTrace();
    operation->SetParameters(QStringLiteral("1 1 6 0 2 "));
    QCOMPARE(Sent({4}).size(), 2);
}

void TestBSOMAR::textsOutsideTheirTablesChangeNothing()
{
    StartUnit();
    for (const char* text : {"0 48 27 25 15 ", "2 0 ", "1 2 1 1 1 "}) {
        operation->SetParameters(QLatin1String(text));
        QVERIFY2(testsupport::TraceLines().isEmpty(), text);
    }
}

void TestBSOMAR::values()
{
    StartUnit();
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d{3} -?\\d+\\.\\d 24\\.0 0\\.0 0\\.0 0\\.0 0 0 0 0 0 $"))
                .match(Values())
                .hasMatch());
    // 48 V on IN1A (line 20) against its ground (line 23), 12 mA into input 2, key K1 on.
    operation->SetParameters(QStringLiteral("0 48 26 25 15 "));
    operation->SetParameters(QStringLiteral("1 0 1 1 0 1 524288 4194304 "));
    operation->SetParameters(QStringLiteral("1 1 12 0 2 "));
    const QString values = Values();
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d{3} 4[78]\\.\\d 24\\.0 0\\.0 12\\.0 0\\.0 1 0 0 1 128 $"))
                 .match(values)
                 .hasMatch(),
             qPrintable(values));
    // A failed reading gives no stale fields.
    StandSim_InjectFault(1, 0x18, StandSimFaultStatus, 4, -1);
    QCOMPARE(Values().count(QLatin1Char(' ')), 3);
}

void TestBSOMAR::windowProtocolShowsLiveValues()
{
    operation.reset();
    QVERIFY(StandSim_LoadScenario(kBsomar) == 1);
    testsupport::StandThread thread;
    thread.Send({"SET_VOLTAGE 0", "TEST BSOMAR1 36", "SET_VOLTAGE 48", "TEST SET_PARAM 0 10 26 ",
                 "TEST SET_PARAM 1 1 5 0 1  "});
    auto lastValues = [&thread] { return thread.LastAfter(QStringLiteral("TEST VALUES ")); };
    QTRY_VERIFY_WITH_TIMEOUT(!lastValues().isEmpty(), 20000);
    QVERIFY2(lastValues().contains(QStringLiteral(" 24.0 5.0 0.0 0.0 ")), qPrintable(lastValues()));
    StandSim_ClearTrace();
    QVERIFY(thread.Stop());
    // Closing opens the input lines and returns the supply paths to rest.
    QVERIFY(Sent({4}).contains(QStringLiteral("4:0208" "0000000000000000" "0d")));
    QCOMPARE(State(4, "lines"), QStringLiteral("0000000000000000"));
}

void TestBSOMAR::generalTextWithoutLevelsKeepsThem()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("0 0 11 30 15  "));
    StandSim_ClearTrace();
    // The tester's text without levels ends with two blanks: its empty field 4 is no 0 V level.
    operation->SetParameters(QStringLiteral("0 90 11  "));
    QCOMPARE(testsupport::PayloadsTo(1).size(), 0);
    // 90 V reaches no input: every input still reads 0 (a 0 V level would make them all 1).
    QVERIFY2(Values().endsWith(QStringLiteral(" 0 0 0 0 0 ")), qPrintable(Values()));
}

QTEST_GUILESS_MAIN(TestBSOMAR)
#include "tst_bsomar.moc"
