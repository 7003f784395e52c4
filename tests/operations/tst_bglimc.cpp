// The BGLIMC handler set: the BLORT routines under the BGLIMC factory row, and an idle text that
// takes the test voltage off the unit's inputs.
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "operations/unitfactory.h"
#include "tests/support/standframes.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QtTest>

#include <memory>

using testsupport::ContactsFrame;
using testsupport::Sent;

// Every test starts from a unit that init() has already connected, with an empty trace. The tests
// check which routines the factory row shares with BLORT, then send stimulus and idle texts and
// look at the frames, the supply channels and the codes read back.
class TestBGLIMC : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void handlerSet();
    void idleTextLeavesNoTestVoltage_data();
    void idleTextLeavesNoTestVoltage();
    void stimuliReachTheInputs_data();
    void stimuliReachTheInputs();

private:
    std::unique_ptr<OperationORV> operation;
};

void TestBGLIMC::init()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
    operation->CreateBlock(QStringLiteral("BGLIMC1"), 23);
    operation->SetVoltage(48);
    // Connecting and setting the voltage send frames of their own, which must not count in the
    // comparisons.
    StandSim_ClearTrace();
}

void TestBGLIMC::handlerSet()
{
    const UnitFactoryRow* row = FindUnitFactoryRow(QStringLiteral("BGLIMC1"));
    QVERIFY(row != nullptr && row->handlers == &BGLIMC_Handlers);
    const UnitHandlerSet& set = *row->handlers;
    QVERIFY(set.connectLines == &BLORT_ConnectLines);
    QVERIFY(set.clearParameters == &BLORT_ClearParameters);
    QVERIFY(set.getTestValues == &BLORT_GetTestValues);
    // Setting parameters is the one routine of these four that is not BLORT's, and the idle texts
    // below go through it.
    QVERIFY(set.setParameters != &BLORT_SetParameters);
}

void TestBGLIMC::idleTextLeavesNoTestVoltage_data()
{
    QTest::addColumn<QString>("stimulus");
    QTest::addColumn<QString>("idle");
    // Idle is more than the text 0 0: an empty text and a group 2 text have to end in the same two
    // frames.
    QTest::newRow("120 V, then the window's idle text") << "1 120" << "0 0";
    QTest::newRow("shunt, then an empty text") << "3 100" << "";
    QTest::newRow("group 2") << "1 50" << "2 7";
}

void TestBGLIMC::idleTextLeavesNoTestVoltage()
{
    QFETCH(QString, stimulus);
    QFETCH(QString, idle);
    operation->SetParameters(stimulus);
    // The channel must carry voltage first, or the zero at the end would prove nothing.
    QVERIFY(testsupport::SupplyChannels().value(0).volts > 0.0);
    StandSim_ClearTrace();
    operation->SetParameters(idle);
    // The contacts are released before the supply is set to zero, and nothing else goes to these
    // two modules.
    QCOMPARE(Sent({3, 5}), QStringList({ContactsFrame({}), "3:2201000000"}));
    QCOMPARE(testsupport::SupplyChannels().value(0).volts, 0.0);
}

void TestBGLIMC::stimuliReachTheInputs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");
    // 35 V of 197 on the voltage inputs; 50 mV of 75 on the shunts (codes of full scale 65535 and 32767).
    QTest::newRow("voltage inputs") << "1 35" << QStringList{"11643", "11643", "0", "0", "0"};
    // 50 / 75 * 32767 is 21844.67, rounded to 21845; in the row above, 35 / 197 * 65535 is
    // 11643.27, rounded to 11643. The first two codes are the voltage inputs, the last three the
    // shunts, and the group not driven reads 0.
    QTest::newRow("shunt inputs") << "3 50" << QStringList{"0", "0", "21845", "21845", "21845"};
}

void TestBGLIMC::stimuliReachTheInputs()
{
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    operation->SetParameters(text);
    operation->GetTestValues();
    QCOMPARE(operation->GetAnswerText(), codes.join(QLatin1Char(' ')) + QLatin1Char(' '));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBGLIMC, "the test's thread stands in for the stand thread")
#include "tst_bglimc.moc"
