// The BGLIMA handler set against the simulated stand: the load word or the 48RC short applied with
// the supply only when the load changes, a connection that starts with no load remembered, the two
// output readings, and the clear routine.
#include "operations/blocktesmar.h"
#include "operations/operationorv.h"
#include "operations/unitfactory.h"
#include "tests/support/standframes.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QtTest>

#include <memory>

using testsupport::ContactsFrame;
using testsupport::Sent;

namespace {

const char kThreeOff[] = "3:2203000000010000020000";
// Both contact frames of every text: all released, then contact 1 plus and 2 minus.
const QStringList kContacts = {ContactsFrame({}), ContactsFrame({{2, 0}, {1, 1}})};

QByteArray Short48()
{
    return testsupport::ModuleState(4, "short48");
}

} // namespace

class TestBGLIMA : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void connectAndFactoryRow();
    void texts_data();
    void texts();
    void newConnectionForgetsTheLoad();
    void textsOutsideTheTableSendNothing_data();
    void textsOutsideTheTableSendNothing();
    void outputsFollowTheLoad();
    void clearLeavesNoLoadOrShort();

private:
    void StartUnit();
    QString Values();

    std::unique_ptr<OperationORV> operation;
};

void TestBGLIMA::init()
{
    QVERIFY(testsupport::OpenStand());
    // The unit has no CAN node for the stand to pick it by: it is the one unit on the bench.
    QCOMPARE(StandSim_LoadScenario(R"({"units": [{"type": "BGLIMA", "family": "bglima", "serial": 1021,)"
                                   R"( "nodeId": 21, "deviceName": "GLIMA1", "version": "1.01"}]})"),
             1);
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
    StandSim_ClearTrace();
}

void TestBGLIMA::StartUnit()
{
    operation->CreateBlock(QStringLiteral("BGLIMA1"), 21);
    operation->SetVoltage(110);
    StandSim_ClearTrace();
}

QString TestBGLIMA::Values()
{
    operation->GetTestValues();
    return operation->GetAnswerText();
}

void TestBGLIMA::connectAndFactoryRow()
{
    const UnitFactoryRow* row = FindUnitFactoryRow(QStringLiteral("BGLIMA1"));
    QVERIFY(row != nullptr && row->handlers == &BGLIMA_Handlers);
    operation->CreateBlock(QStringLiteral("BGLIMA1"), 21);
    QVERIFY(operation->Unit() != nullptr);
    // The unit has no CAN node of its own.
    QCOMPARE(operation->Unit()->nodeId, 0);
    QCOMPARE(Sent({5}).last(), ContactsFrame({}));
}

void TestBGLIMA::texts_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("frames");

    // SetVoltage(36) puts a third on each channel; a load word reaches M4 with its fan.
    const QString volts36 = "3:2203000c00010c00020c00";
    // The turn-on leaves M4 at load 26: a first text with it changes only the contacts.
    QTest::newRow("first text with the turn-on's load 26") << QStringList{"36 26"} << kContacts;
    QTest::newRow("first text: another load and the voltage")
        << QStringList{"36 20"} << QStringList{kThreeOff, "6:1101", "6:1301028200", volts36} + kContacts;
    QTest::newRow("same load again: only the contacts")
        << QStringList{"36 26", "48 26"} << kContacts;
    QTest::newRow("short circuit")
        << QStringList{"36 26", "36 100500"} << QStringList{kThreeOff, "4:1401", volts36} + kContacts;
    QTest::newRow("back from the short: off, then the load")
        << QStringList{"36 100500", "36 20"}
        << QStringList{kThreeOff, "4:1400", "6:1101", "6:1301028200", volts36} + kContacts;
    // A missing load reads 0 (no load); one that is no number, or negative volts, refuse the text.
    QTest::newRow("missing load reads 0: no load") << QStringList{"36 26", "36"}
                                                   << QStringList{kThreeOff, "6:1100", "6:1301020000", volts36} + kContacts;
    QTest::newRow("a load that is no number") << QStringList{"36 26", "36 x"} << QStringList{};
    QTest::newRow("negative volts") << QStringList{"36 26", "-1 20"} << QStringList{};
}

void TestBGLIMA::texts()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, frames);
    StartUnit();
    for (int i = 0; i + 1 < texts.size(); ++i)
        operation->SetParameters(texts[i]);
    StandSim_ClearTrace();
    operation->SetParameters(texts.last());
    QCOMPARE(Sent({3, 4, 5, 6}), frames);
}

void TestBGLIMA::newConnectionForgetsTheLoad()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("36 100500"));
    QCOMPARE(Short48(), QByteArray(1, 1));
    // Another connection: its turn-on has its own load, and the first text applies its own again.
    operation.reset();
    operation.reset(new OperationORV);
    StartUnit();
    operation->SetParameters(QStringLiteral("36 100500"));
    QVERIFY(testsupport::TraceHas(QStringLiteral("4:1401")));
    QVERIFY(testsupport::TraceHas(QStringLiteral("3:2203000c00010c00020c00")));
}

void TestBGLIMA::textsOutsideTheTableSendNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("load 27") << "36 27";
    QTest::newRow("load 100501") << "36 100501";
    QTest::newRow("load 255") << "36 255";
}

void TestBGLIMA::textsOutsideTheTableSendNothing()
{
    QFETCH(QString, text);
    StartUnit();
    operation->SetParameters(QStringLiteral("36 26"));
    StandSim_ClearTrace();
    operation->SetParameters(text);
    QVERIFY(testsupport::Trace().isEmpty());
    StandSim_ClearTrace();
    operation->SetParameters(QStringLiteral("36 26"));
    QCOMPARE(Sent({3, 4, 5, 6}), kContacts);
}

void TestBGLIMA::outputsFollowTheLoad()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("110 26"));
    QCOMPARE(Values(), QStringLiteral("48.0 24.1 "));
    operation->SetParameters(QStringLiteral("110 100500"));
    QCOMPARE(Values(), QStringLiteral("0.0 24.1 "));
    QCOMPARE(Sent({4}).last(), QStringLiteral("4:0605"));
}

void TestBGLIMA::clearLeavesNoLoadOrShort()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("110 100500"));
    operation->TurnOff();
    QCOMPARE(Short48(), QByteArray(1, 0));
    QVERIFY(testsupport::TraceHas(QStringLiteral("6:1301020000")));
    // After the clear the next text applies its load again.
    StandSim_ClearTrace();
    operation->SetParameters(QStringLiteral("110 100500"));
    QVERIFY(testsupport::TraceHas(QStringLiteral("4:1401")));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBGLIMA, "the test's thread stands in for the stand thread")
#include "tst_bglima.moc"
