// The BGLIMB handler set where it differs from its BGLIMD twin: five modes, the PS1 thresholds in
// hundredths, PS0 texts whose thresholds are not written, twelve keys with a two-byte key mask, and
// a values text that a failed read ends.
#include "operations/blocks/bglimb.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "operations/unitfactory.h"
#include "tests/support/standframes.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QtTest>

#include <memory>

using testsupport::ContactsFrame;
using testsupport::ObjectReadFrame;
using testsupport::ObjectWriteFrame;
using testsupport::Sent;

// The tests of texts connect a new operation to the simulated stand, send it parameter texts, and
// compare the frames in the stand's trace or the values text that comes back. StartUnit() connects
// the unit and then empties the trace, so the frames compared belong to the test's own texts. The
// first field of a text is its group: 0 carries mode, voltage, supply word and thresholds, 1
// carries the mode and a mask of inputs or keys. A group 0 text goes first to set the mode that a
// group 1 text names.
class TestBGLIMB : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Injected faults sit in the stand and would outlast the operation. Qt Test calls this after
    // every test and data row, failed or not.
    void cleanup() { StandSim_ClearFaults(); }

    void handlerSet();
    void thresholdsByMode_data();
    void thresholdsByMode();
    void keyMode();
    void valuesByMode_data();
    void valuesByMode();
    void wireReadErrorEndsTheText();
    void ps1InputsSwitchWithHysteresis();

private:
    void StartUnit();
    QString Values(const QString& selection = QString());

    std::unique_ptr<OperationORV> operation;
};

void TestBGLIMB::init()
{
    QVERIFY(testsupport::OpenStand());
    // The old operation is destroyed before the new one is constructed; a single reset(new ...)
    // would have both alive for a moment.
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
    StandSim_ClearTrace();
}

void TestBGLIMB::StartUnit()
{
    operation->CreateBlock(QStringLiteral("BGLIMB1"), 22);
    operation->SetVoltage(48);
    StandSim_ClearTrace();
}

QString TestBGLIMB::Values(const QString& selection)
{
    // The answer text works both ways: it carries the selection in, and GetTestValues() replaces
    // it with the values.
    operation->SetAnswerText(selection);
    operation->GetTestValues();
    return operation->GetAnswerText();
}

void TestBGLIMB::handlerSet()
{
    const UnitFactoryRow* row = FindUnitFactoryRow(QStringLiteral("BGLIMB1"));
    QVERIFY(row != nullptr && row->handlers == &BGLIMB_Handlers);
    // The clear routine is the input stage's rest state alone.
    QVERIFY(row->handlers->clearParameters == &BHUMRA_ClearParameters);
    // Both slots get a value that a connection does not leave, so the checks below prove that
    // CreateBlock() itself resets them.
    operation->handlerState[4] = 3;
    operation->handlerState[5] = 3;
    operation->CreateBlock(QStringLiteral("BGLIMB1"), 22);
    QCOMPARE(operation->handlerState[4], 255u);
    QCOMPARE(operation->handlerState[5], 0u);
    QCOMPARE(static_cast<BlockBGLIMB*>(operation->Unit())->mode, 0);
}

void TestBGLIMB::thresholdsByMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("writes");

    QStringList ps1;
    // The text's thresholds 45 and 25 become 4500 and 2500. Channel n takes sub-index 2n - 1 for
    // the low one and 2n for the high one, so channel 16 ends at 31 and 32.
    for (int n = 1; n <= 16; ++n)
        ps1 << ObjectWriteFrame(0x2820, 2 * n - 1, 2, 2500) << ObjectWriteFrame(0x2820, 2 * n, 2, 4500);
    QTest::newRow("PS1: 16 channels in hundredths") << 3 << ps1;
    QTest::newRow("PS0: read and not written") << 1 << QStringList{};
    QTest::newRow("1-Wire") << 0 << QStringList{};
}

void TestBGLIMB::thresholdsByMode()
{
    QFETCH(int, mode);
    QFETCH(QStringList, writes);
    StartUnit();
    operation->SetParameters(QStringLiteral("0 %1 40 13 45 25  ").arg(mode));
    QCOMPARE(Sent({1}), writes);
}

void TestBGLIMB::keyMode()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("0 4 50 13  "));
    StandSim_ClearTrace();
    // 2048 is bit 11, which is key 12. It does not fit one byte, hence the two-byte write, and the
    // contacts are switched before the unit gets the mask.
    operation->SetParameters(QStringLiteral("1 4 2048  "));
    QCOMPARE(Sent({1, 5}), QStringList({ContactsFrame({{17, 0}, {22, 0}, {12, 1}}), ObjectWriteFrame(0x2800, 0, 2, 2048)}));
    QCOMPARE(operation->handlerState[5], 2048u);
    const QStringList fields = Values(QStringLiteral("V0")).split(QLatin1Char(' '));
    QCOMPARE(fields.size(), 7);
    QCOMPARE(fields[0], QStringLiteral("4"));
    QCOMPARE(fields[3], QStringLiteral("2048"));
    QCOMPARE(fields[4], fields[1]);
    // Key 12 conducts across the 50 V source: the stand reads the key's drop.
    QVERIFY2(fields[2].toDouble() < 10.0, qPrintable(fields.join(' ')));

    // Leaving the key mode takes the key away before the mode changes.
    StandSim_ClearTrace();
    // The new mode also writes 32 thresholds through the same module, so the zero mask has to be
    // the first of its frames.
    operation->SetParameters(QStringLiteral("0 3 40 13 45 25  "));
    QCOMPARE(Sent({1}).value(0), ObjectWriteFrame(0x2800, 0, 2, 0));
    QCOMPARE(operation->handlerState[5], 0u);
}

void TestBGLIMB::valuesByMode_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QStringList>("reads");
    QTest::addColumn<int>("fields");

    QStringList wire;
    for (int n = 1; n <= 8; ++n)
        wire << ObjectReadFrame(0x2650, n);
    for (int n = 1; n <= 8; ++n)
        wire << ObjectReadFrame(0x2640, n);
    QTest::newRow("1-Wire: 8 lines and 8 temperatures") << "" << "V0" << wire << 19;
    // Input n is read at sub-index n + 2, so V8 reads 10; the fields are mode, I, U, the states
    // and that one input.
    QTest::newRow("PS0: one-byte states, input 8 alone")
        << "0 1 10 13 5 2  " << "V8" << QStringList{ObjectReadFrame(0x2660, 0), ObjectReadFrame(0x2630, 10)} << 5;
    QTest::newRow("AS: two inputs")
        << "0 2 10 24 5 2  " << "" << QStringList{ObjectReadFrame(0x2630, 1), ObjectReadFrame(0x2630, 2)} << 5;
    QStringList ps1{ObjectReadFrame(0x2830, 0)};
    for (int n = 1; n <= 16; ++n)
        ps1 << ObjectReadFrame(0x2840, n);
    QTest::newRow("PS1: all 16 inputs") << "0 3 40 13 45 25  " << "" << ps1 << 20;
    QTest::newRow("keys") << "0 4 50 13  " << "V0" << QStringList{ObjectReadFrame(0x2810, 0)} << 6;
    // The modes run from 0 to 4. Mode 5 reads no object from the unit, and the text stops after
    // its first three fields.
    QTest::newRow("no such mode") << "0 5 50 13  " << "V0" << QStringList{} << 3;
}

void TestBGLIMB::valuesByMode()
{
    QFETCH(QString, setup);
    QFETCH(QString, selection);
    QFETCH(QStringList, reads);
    QFETCH(int, fields);
    StartUnit();
    if (!setup.isEmpty())
        operation->SetParameters(setup);
    StandSim_ClearTrace();
    const QString values = Values(selection);
    QCOMPARE(Sent({1}), reads);
    QVERIFY(values.endsWith(QLatin1Char(' ')));
    // Every field is followed by a blank, the last one too, so counting blanks counts fields.
    QCOMPARE(values.count(QLatin1Char(' ')), fields);
}

void TestBGLIMB::wireReadErrorEndsTheText()
{
    StartUnit();
    // The third line's read fails: the text keeps mode, I, U and the two lines read before it.
    StandSim_InjectFaultAfter(1, 0x18, StandSimFaultStatus, 4, 1, 2);
    operation->GetTestValues();
    QCOMPARE(operation->GetAnswerText().split(QLatin1Char(' ')).mid(3), QStringList({"5.0", "5.0", ""}));
}

void TestBGLIMB::ps1InputsSwitchWithHysteresis()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("0 3 0 13 45 25  "));
    // Mask 2 is bit 1, input 2. The level is still 0 V here, so the input starts from the low
    // state.
    operation->SetParameters(QStringLiteral("1 3 2  "));
    // Levels 40, 50, 30, 20 around thresholds 25 and 45: input 2 reads 0, 1, 1, 0.
    QStringList states;
    for (int level : {40, 50, 30, 20}) {
        // From low, 40 is not above 45 and stays 0; 50 switches to 2; 30 is not below 25 and keeps
        // 2; 20 switches back to 0. The contacts chosen by the group 1 text stay closed through
        // these group 0 texts.
        operation->SetParameters(QStringLiteral("0 3 %1 13 45 25  ").arg(level));
        states << Values(QStringLiteral("V0")).split(QLatin1Char(' ')).value(3);
    }
    QCOMPARE(states, QStringList({"0", "2", "2", "0"}));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBGLIMB, "the test's thread stands in for the stand thread")
#include "tst_bglimb.moc"
