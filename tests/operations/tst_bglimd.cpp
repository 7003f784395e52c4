// The BGLIMD handler set against the simulated stand: connection modes, supply words, thresholds and
// the key mask in the frames sent, input selections by mode, the values text of each mode with the
// simulated unit's lines, inputs and keys behind it, and the texts that reach outside a table.
#include "operations/blocks/bglimd.h"
#include "operations/operationorv.h"
#include "operations/unitfactory.h"
#include "stand/orv_exception.h"
#include "tests/support/standframes.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QtTest>

#include <memory>

using testsupport::ContactsFrame;
using testsupport::ObjectReadFrame;
using testsupport::ObjectWriteFrame;
using testsupport::Sent;

namespace {

// Both supply channels at 0. With 24 V the same frame reads 3:2202000c00010c00, 12 V (hex 0c) on
// each channel.
const char kSupplyOff[] = "3:2202000000010000";
// M4's supply word 20 and its fan, as M4 receives them.
const QStringList kWord20 = {"6:1101", "6:1301028200"};

// The twelve threshold pairs in the order they are sent, from volts to millivolts. Thresholds(5,
// 2) gives 2000 at sub-index 1, 5000 at 2, and so on up to sub-index 24.
QStringList Thresholds(int high, int low)
{
    QStringList lines;
    for (int n = 1; n <= 12; ++n) {
        lines << ObjectWriteFrame(0x2660, 2 * n - 1, 2, unsigned(low * 1000));
        lines << ObjectWriteFrame(0x2660, 2 * n, 2, unsigned(high * 1000));
    }
    return lines;
}

} // namespace

// The tests drive one operation through three kinds of step: a connection, parameter texts of
// group 0 (mode, voltage, supply word, two thresholds) or group 1 (mode and mask), and a request
// for values. The handlers remember state between texts: the mode in the block, the supply word in
// handlerState[2] and the key mask in handlerState[3]. What a text sends therefore depends on the
// texts before it, and the trace is cleared between a test's preparation and the text it examines.
class TestBGLIMD : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Without this a fault injected to last would still be in the stand when the next test
    // connects.
    void cleanup() { StandSim_ClearFaults(); }

    void connectStartsInModeZero();
    void thresholdModeFirstText();
    void sameTextAgainOnlySuppliesAndThresholds();
    void inputSelection_data();
    void inputSelection();
    void groupOneForAnotherModeSendsNothing();
    void leavingKeyModeClearsTheKeyMask();
    void textsOutsideATableSendNothing_data();
    void textsOutsideATableSendNothing();
    void wireValues();
    void valuesSelector_data();
    void valuesSelector();
    void keyValuesFollowTheKey();
    void asCurrents();
    void wireReadErrorsReadAsZero();
    void clearTriesEveryStep();

private:
    void StartUnit();
    QString Values(const QString& selection = QString());
    // The cast is unchecked: it needs a block made by CreateBlock() for BGLIMD1, so call it only
    // after the unit is connected.
    int Mode() const { return static_cast<BlockBGLIMD*>(operation->Unit())->mode; }

    std::unique_ptr<OperationORV> operation;
};

void TestBGLIMD::init()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    // Destroying the old operation first keeps two of them from working on the same stand.
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
    StandSim_ClearTrace();
}

void TestBGLIMD::StartUnit()
{
    operation->CreateBlock(QStringLiteral("BGLIMD1"), 24);
    operation->SetVoltage(48);
    StandSim_ClearTrace();
}

QString TestBGLIMD::Values(const QString& selection)
{
    // The handler finds a selection such as V3 in the answer text and then overwrites it with the
    // values.
    operation->SetAnswerText(selection);
    operation->GetTestValues();
    return operation->GetAnswerText();
}

void TestBGLIMD::connectStartsInModeZero()
{
    // The values 7 and 9 stand for what an earlier unit might leave in these slots; the connection
    // has to replace them.
    operation->handlerState[2] = 7;
    operation->handlerState[3] = 9;
    operation->CreateBlock(QStringLiteral("BGLIMD1"), 24);
    QVERIFY(dynamic_cast<BlockBGLIMD*>(operation->Unit()) != nullptr);
    QCOMPARE(Mode(), 0);
    // M4's words run from 0 to 26, so 255 equals none of them and the first text's word counts as
    // a change.
    QCOMPARE(operation->handlerState[2], 255u);
    QCOMPARE(operation->handlerState[3], 0u);
    // init() set the path to SupplyNone, so this value comes from the connection.
    QCOMPARE(CurrentSupplyPath.load(), int(SupplyViaM3));
    const UnitFactoryRow* row = FindUnitFactoryRow(QStringLiteral("BGLIMD1"));
    QVERIFY(row != nullptr && row->handlers == &BGLIMD_Handlers);
    QVERIFY(row->handlers->request == nullptr && row->handlers->timerInfo == nullptr);
}

void TestBGLIMD::thresholdModeFirstText()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("0 1 24 20 2 1"));
    // The order matters: contacts released and supply at zero first, then M4's word, then the
    // voltage, so that the load does not change under voltage. The thresholds go to the unit last.
    QStringList expected{ContactsFrame({}), kSupplyOff};
    expected << kWord20 << QStringLiteral("3:2202000c00010c00");
    // Threshold b (field 6) to the odd sub-indexes, a (field 5) to the even ones, in mV.
    for (int n = 1; n <= 12; ++n) {
        expected << ObjectWriteFrame(0x2660, 2 * n - 1, 2, 1000);
        expected << ObjectWriteFrame(0x2660, 2 * n, 2, 2000);
    }
    QCOMPARE(Sent({1, 3, 5, 6}), expected);
    QCOMPARE(Mode(), 1);
    QCOMPARE(operation->handlerState[2], 20u);
}

void TestBGLIMD::sameTextAgainOnlySuppliesAndThresholds()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("0 1 24 20 5 2"));
    StandSim_ClearTrace();
    operation->SetParameters(QStringLiteral("0 1 24 20 5 2"));
    // Mode and word 20 are already remembered, so the release, the switch-off and M4's two frames
    // drop out. The voltage and the thresholds are sent each time, changed or not.
    QCOMPARE(Sent({1, 3, 5, 6}), QStringList{"3:2202000c00010c00"} + Thresholds(5, 2));
}

void TestBGLIMD::inputSelection_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("frames");

    // Mask 5 is bits 0 and 2, inputs 1 and 3. The empty frame opens the former contacts before the
    // new ones close.
    QTest::newRow("PS0: inputs 1 and 3, an empty frame first")
        << 1 << "1 1 5 " << QStringList{ContactsFrame({}), ContactsFrame({{17, 0}, {1, 1}, {3, 1}})};
    // 2304 is 2048 + 256, bits 11 and 8, so inputs 12 and 9.
    QTest::newRow("PS0: inputs 9 and 12")
        << 1 << "1 1 2304 " << QStringList{ContactsFrame({}), ContactsFrame({{17, 0}, {9, 1}, {12, 1}})};
    // Bit 12 is no input: the mask refuses the text, where the bit was left out.
    QTest::newRow("PS0: bit 12 is no input") << 1 << "1 1 6400 " << QStringList{};
    // AS inputs have contacts of their own: bit 0 goes to 18 and bit 1 to 19.
    QTest::newRow("AS: both inputs on 18 and 19")
        << 2 << "1 2 3  " << QStringList{ContactsFrame({}), ContactsFrame({{17, 0}, {18, 1}, {19, 1}})};
    // Keys use the contacts of the PS0 inputs but add contact 22, and no empty frame goes first.
    // The unit gets the same mask after the contacts.
    QTest::newRow("keys: 1 and 3, key mask low byte to the unit")
        << 3 << "1 3 5  " << QStringList{ContactsFrame({{17, 0}, {22, 0}, {1, 1}, {3, 1}}), ObjectWriteFrame(0x2680, 0, 1, 5)};
    // Contacts 17 and 22 stay closed with no key chosen, and the zero is still written, or the
    // unit would keep its former keys on.
    QTest::newRow("keys: mask 0 opens every key")
        << 3 << "1 3 0  " << QStringList{ContactsFrame({{17, 0}, {22, 0}}), ObjectWriteFrame(0x2680, 0, 1, 0)};
    QTest::newRow("1-Wire: nothing to connect") << 0 << "1 0  " << QStringList{};
}

void TestBGLIMD::inputSelection()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, frames);
    StartUnit();
    // The unit has to be in the row's mode already, since a group 1 text for another mode is
    // ignored.
    operation->SetParameters(QStringLiteral("0 %1 10 20 5 2").arg(mode));
    StandSim_ClearTrace();
    operation->SetParameters(text);
    QCOMPARE(Sent({1, 3, 5, 6}), frames);
}

void TestBGLIMD::groupOneForAnotherModeSendsNothing()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("0 1 24 20 5 2"));
    StandSim_ClearTrace();
    // The text names mode 2 while the unit is in mode 1. It neither switches the mode nor touches
    // a contact.
    operation->SetParameters(QStringLiteral("1 2 3  "));
    QVERIFY(testsupport::Trace().isEmpty());
    QCOMPARE(Mode(), 1);
}

void TestBGLIMD::leavingKeyModeClearsTheKeyMask()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("0 3 50 13 5 2"));
    operation->SetParameters(QStringLiteral("1 3 5  "));
    QCOMPARE(operation->handlerState[3], 5u);
    StandSim_ClearTrace();
    operation->SetParameters(QStringLiteral("0 0 10 26 5 2"));
    const QStringList sent = Sent({1, 5});
    // Ends the test here when frames are lacking, before sent[1] would reach past the list.
    QVERIFY2(sent.size() >= 2, qPrintable(sent.join(' ')));
    QCOMPARE(sent[0], ContactsFrame({}));
    // The mask is cleared with two bytes, although the selection text writes only one.
    QCOMPARE(sent[1], ObjectWriteFrame(0x2680, 0, 2, 0));
    QCOMPARE(Mode(), 0);
    QCOMPARE(operation->handlerState[3], 0u);
}

void TestBGLIMD::textsOutsideATableSendNothing_data()
{
    QTest::addColumn<QString>("text");
    // A supply word past M4's table of 27 words, in every mode.
    QTest::newRow("word 27") << "0 1 24 27 5 2";
    QTest::newRow("word 255") << "0 0 24 255 5 2";
    // The largest 32-bit unsigned value. Read as a signed number it would be -1 and pass a check
    // for the upper limit alone.
    QTest::newRow("word 4294967295") << "0 3 24 4294967295";
}

void TestBGLIMD::textsOutsideATableSendNothing()
{
    QFETCH(QString, text);
    StartUnit();
    // Mode 2 and word 20 are the state to be kept. The refused texts name modes 1, 0 and 3, so a
    // mode stored before the word is checked would show.
    operation->SetParameters(QStringLiteral("0 2 10 20 5 2"));
    StandSim_ClearTrace();
    operation->SetParameters(text);
    QVERIFY(testsupport::Trace().isEmpty());
    QCOMPARE(Mode(), 2);
    QCOMPARE(operation->handlerState[2], 20u);
}

void TestBGLIMD::wireValues()
{
    // The scenario puts the second wire offline, and it is loaded before StartUnit() connects.
    QVERIFY(StandSim_LoadScenario(R"({"units": [{"type": "BGLIMD", "family": "bglimd", "serial": 1024, "nodeId": 24,)"
                                  R"( "deviceName": "GLIMD1", "version": "1.03", "offlineWires": [2]}]})")
            == 1);
    StartUnit();
    const QStringList fields = Values().split(QLatin1Char(' '));
    // Mode, I, U, four line voltages, four temperatures, and the empty piece after the last blank.
    QCOMPARE(fields.size(), 12);
    QCOMPARE(fields[0], QStringLiteral("0"));
    QCOMPARE(fields.mid(3, 4), QStringList({"5.0", "5.0", "5.0", "5.0"}));
    // An offline wire reads ERR in its own place and the later temperatures keep theirs; its line
    // voltage is still 5.0.
    QCOMPARE(fields.mid(7, 4), QStringList({"25.0", "ERR", "25.0", "25.0"}));
    QCOMPARE(fields[11], QString());
}

void TestBGLIMD::valuesSelector_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QStringList>("reads");

    const QString states = ObjectReadFrame(0x2670, 0);
    QStringList all{states};
    // Input n sits at sub-index n + 2, from 3 to 14.
    for (int n = 1; n <= 12; ++n)
        all << ObjectReadFrame(0x2630, n + 2);
    QTest::newRow("V3: input 3 only") << "V3" << QStringList{states, ObjectReadFrame(0x2630, 5)};
    QTest::newRow("V0: states only") << "V0" << QStringList{states};
    QTest::newRow("V12") << "V12" << QStringList{states, ObjectReadFrame(0x2630, 14)};
    QTest::newRow("V13 is no input: all") << "V13" << all;
    QTest::newRow("no V: all") << "1 0.1 " << all;
}

void TestBGLIMD::valuesSelector()
{
    QFETCH(QString, selection);
    QFETCH(QStringList, reads);
    StartUnit();
    operation->SetParameters(QStringLiteral("0 1 10 20 5 2"));
    // Mask 4 is bit 2, input 3; the same 4 comes back in the states field below.
    operation->SetParameters(QStringLiteral("1 1 4 "));
    StandSim_ClearTrace();
    const QStringList fields = Values(selection).split(QLatin1Char(' '));
    QCOMPARE(Sent({1}), reads);
    QCOMPARE(fields[0], QStringLiteral("1"));
    // Input 3 alone is fed with 10 V: above its 5 V threshold.
    QCOMPARE(fields[3], QStringLiteral("4"));
    if (selection == QLatin1String("V3"))
        QCOMPARE(fields[4], QStringLiteral("10.0"));
    // The next values text asks for all inputs again.
    StandSim_ClearTrace();
    // The values text just received goes back in as the selection. It holds no V, so the earlier
    // choice is gone: one read of the states and twelve of the inputs.
    Values(operation->GetAnswerText());
    QCOMPARE(Sent({1}).size(), 13);
}

void TestBGLIMD::keyValuesFollowTheKey()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("0 3 50 13 5 2"));
    operation->SetParameters(QStringLiteral("1 3 0  "));
    QStringList open = Values().split(QLatin1Char(' '));
    QCOMPARE(open.size(), 7);
    QCOMPARE(open[0], QStringLiteral("3"));
    // With the key open nearly all of the 50 V stands across it; closed, only a small drop is
    // left. The limits 45 and 10 are wide on purpose, as only the switching matters here.
    QVERIFY2(open[2].toDouble() > 45.0, qPrintable(open.join(' ')));
    QCOMPARE(open[3], QStringLiteral("0"));
    // The current once more, for the window's key read-out.
    QCOMPARE(open[4], open[1]);

    // Mask 4 is bit 2, key 3.
    operation->SetParameters(QStringLiteral("1 3 4  "));
    const QStringList closed = Values().split(QLatin1Char(' '));
    QCOMPARE(closed[3], QStringLiteral("4"));
    QVERIFY2(closed[2].toDouble() < 10.0, qPrintable(closed.join(' ')));
    QCOMPARE(closed[5], QStringLiteral("0"));
}

void TestBGLIMD::asCurrents()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("0 2 10 22 5 2"));
    operation->SetParameters(QStringLiteral("1 2 1  "));
    const QStringList fields = Values().split(QLatin1Char(' '));
    QCOMPARE(fields.size(), 6);
    // 10 V across 800 ohms and the input's own 200: 10 mA on AS-1, nothing on AS-2.
    QCOMPARE(fields.mid(3, 2), QStringList({"10.0", "0.0"}));
}

void TestBGLIMD::wireReadErrorsReadAsZero()
{
    StartUnit();
    // The fault lasts for all the reads. Each of the eight gives 0.0 and keeps its place in the
    // text, unlike BGLIMB, where the first failed read ends it, and unlike the ERR of an offline
    // wire.
    StandSim_InjectFault(1, 0x18, StandSimFaultStatus, 4, -1);
    const QStringList fields = Values().split(QLatin1Char(' '));
    QCOMPARE(fields.size(), 12);
    QCOMPARE(fields.mid(3, 8), QStringList({"0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0"}));
}

void TestBGLIMD::clearTriesEveryStep()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("0 1 24 20 5 2"));
    // The second switch-off runs although M4 fails the first: the supply ends at 0 V and off.
    StandSim_InjectFault(6, -1, StandSimFaultSilence, 0, -1);
    // The error still reaches the caller, but only after the remaining steps have run, so the
    // supply can be checked right after the throw.
    QVERIFY_EXCEPTION_THROWN(operation->TurnOff(), ORV_Exception);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBGLIMD, "the test's thread stands in for the stand thread")
#include "tst_bglimd.moc"
