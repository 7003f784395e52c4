// The loudspeaker units' handler sets (VORKA on its 24 V supply, VORK unsupplied): the sine signal of
// a parameter text, the VORKA supply reading, and the switch-off of each.
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "operations/unitfactory.h"
#include "stand/orv_exception.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QtTest>

#include <memory>

using testsupport::Sent;

class TestVORKA : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { operation.reset(); }

    void rows();
    void sine_data();
    void sine();
    void vorkaSupplyReading();
    void switchOff_data();
    void switchOff();

private:
    std::unique_ptr<OperationORV> operation;
};

void TestVORKA::init()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
}

void TestVORKA::rows()
{
    QVERIFY(FindUnitFactoryRow(QStringLiteral("BVORKA1"))->handlers == &BVORKA_Handlers);
    QVERIFY(FindUnitFactoryRow(QStringLiteral("BVORK1"))->handlers == &BVORK_Handlers);
    QVERIFY(BVORKA_Handlers.setParameters == &VORKA_SetParameters && BVORK_Handlers.setParameters == &VORKA_SetParameters);
    QVERIFY(BVORK_Handlers.getTestValues == nullptr);

    // VORK: its stand line alone, no supply path.
    operation->CreateBlock(QStringLiteral("BVORK1"), 0);
    QCOMPARE(testsupport::Sent({1, 3, 4, 5, 6}), QStringList{"4:0208000000000000800 00d"}.replaceInStrings(" ", ""));
}

void TestVORKA::sine_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("frame"); // [a low, b, a high]; empty: refused, nothing sent
    for (const char* unit : {"BVORKA1", "BVORK1"}) {
        QTest::addRow("%s 1000 Hz at 50", unit) << unit << "1000 50 " << "4:0fe8 3203";
        QTest::addRow("%s 300 Hz at 255", unit) << unit << "300 255" << "4:0f2cff01";
        QTest::addRow("%s 65535 Hz", unit) << unit << "65535 1" << "4:0fff01ff";
        // Beyond M1's word or byte: refused, where the cut would send 4464 Hz or an amplitude of 44.
        QTest::addRow("%s 70000 Hz refused", unit) << unit << "70000 50" << "";
        QTest::addRow("%s amplitude 300 refused", unit) << unit << "1000 300" << "";
        QTest::addRow("%s switch-off text", unit) << unit << "" << "4:0f000000";
    }
}

void TestVORKA::sine()
{
    QFETCH(QString, unit);
    QFETCH(QString, text);
    QFETCH(QString, frame);
    operation->CreateBlock(unit, 0);
    StandSim_ClearTrace();
    operation->SetParameters(text);
    QCOMPARE(Sent({4}), frame.isEmpty() ? QStringList{} : QStringList{frame.remove(QLatin1Char(' '))});
    // A value beyond M1's field is refused by the text, not left to M1's command as a stand error.
    QVERIFY(operation->TakeHandlerError() == nullptr);
}

void TestVORKA::vorkaSupplyReading()
{
    QVERIFY(StandSim_LoadScenario(R"({"units": [{"type": "BVORKA", "family": "vorka", "serial": 1033,
        "deviceName": "BVORKA1", "supplyDrop": 0.3}]})") == 1);
    operation->CreateBlock(QStringLiteral("BVORKA1"), 0);
    operation->SetVoltage(24);
    operation->GetTestValues();
    QCOMPARE(operation->GetAnswerText(), QStringLiteral("23.7 "));
}

void TestVORKA::switchOff_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("supplyPaths");
    QTest::newRow("VORKA") << "BVORKA1" << true;
    QTest::newRow("VORK") << "BVORK1" << false;
}

void TestVORKA::switchOff()
{
    QFETCH(QString, unit);
    QFETCH(bool, supplyPaths);
    operation->CreateBlock(unit, 0);
    operation->SetParameters(QStringLiteral("900 10 "));
    StandSim_ClearTrace();
    // The sine generator does not answer: the line is still released and the supply still goes off.
    StandSim_InjectFault(4, 0x0F, StandSimFaultSilence, 0, 1);
    bool raised = false;
    try {
        operation->SwitchOffUnit();
    } catch (const std::exception&) {
        raised = true;
    }
    QVERIFY(raised);
    const QStringList m1 = Sent({4});
    QVERIFY2(m1.last() == QStringLiteral("4:02080000000000000000 0d").remove(' '), qPrintable(m1.join(' ')));
    QVERIFY(m1.contains(QStringLiteral("4:0f000000")));
    // Only the supplied model goes through the turn-off of the supply paths.
    QCOMPARE(m1.contains(QStringLiteral("4:0100")), supplyPaths);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestVORKA, "the test's thread stands in for the stand thread")
#include "tst_vorka.moc"
