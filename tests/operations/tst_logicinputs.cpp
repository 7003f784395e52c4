// The handler sets of the logic-input units (BJURTEN, BJURT, BPERVA) against the simulated stand:
// parameter texts in, request frames out, values texts out, with the simulated units' inputs,
// thresholds and hysteresis behind them; one row per family where they share a behaviour.
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "operations/unitfactory.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QtTest>

#include <memory>

using testsupport::Sent;

namespace {

// Lower-case hex padded to two digits, as the trace writes a byte: 56 gives "38", 5 gives "05".
// The width is only a minimum, so a value above 255 would give three digits and shift the rest of
// the line.
QString Hex2(int value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}

// The two threshold writes of inputs 1 to last, as the gateway receives them.
QStringList ThresholdWrites(int last, int high, int low)
{
    // Each line is the gateway's command 0x19, the object (2101 or 2102), the input number, 01 and
    // a four-byte value with its low byte first. Input 1 with a count of 56 gives
    // "1:192101010138000000". The two writes alternate input by input, and the tests compare the
    // order too.
    QStringList lines;
    for (int n = 1; n <= last; ++n) {
        lines << QLatin1String("1:192101") + Hex2(n) + QLatin1String("01") + Hex2(high) + QLatin1String("000000");
        lines << QLatin1String("1:192102") + Hex2(n) + QLatin1String("01") + Hex2(low) + QLatin1String("000000");
    }
    return lines;
}

// One row per logic-input family, so that a rule they share is tested by a loop over the table.
// stateWord is the position in OperationORV::handlerState where the family keeps the last supply
// index it switched to; with -1 there is nothing to compare, and the path is switched on every
// text.
struct Family {
    const char* unit;
    int node;
    int inputs;
    int stateWord; // -1: none
};
const Family kFamilies[] = {
    {"BJURTEN3", 31, 16, 7},
    {"BJURT1", 37, 13, 6},
    {"BPERVA1", 33, 16, -1},
};

} // namespace

// Each test goes the same way: StartUnit prepares the unit and empties the trace, one or more
// parameter texts go in, and either the frames they caused or the values text is compared. Texts
// of group 0 set volts, supply index and thresholds; texts of group 1 set contacts.
class TestLogicInputs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Runs after every data row, also one that a failed check ended early, so an injected fault
    // cannot reach the next row.
    void cleanup() { StandSim_ClearFaults(); }

    void factoryRows_data();
    void factoryRows();
    void groupZero_data();
    void groupZero();
    void supplyPathSwitchedOncePerIndex_data();
    void supplyPathSwitchedOncePerIndex();
    void groupOne_data();
    void groupOne();
    void indexOutsideM4TableChangesNothing_data();
    void indexOutsideM4TableChangesNothing();
    void valuesFollowTheInputs_data();
    void valuesFollowTheInputs();
    void logicWordPacking_data();
    void logicWordPacking();
    void thresholdErrorsPerInput_data();
    void thresholdErrorsPerInput();
    void clearReturnsToRest_data();
    void clearReturnsToRest();

private:
    void StartUnit(const QString& unit, int node);
    QString Values();

    std::unique_ptr<OperationORV> operation;
};

// The empty reset destroys the old operation before the new one is constructed; reset(new ...)
// alone would have both alive for a moment. CurrentSupplyPath is global and outlives the
// operation, so it is put back by hand. The trace is cleared last, to drop the frames of opening
// the stand.
void TestLogicInputs::init()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
    StandSim_ClearTrace();
}

// The trace is cleared after the turn-on and the 48 V, so the tests that follow see only the
// frames of their own texts.
void TestLogicInputs::StartUnit(const QString& unit, int node)
{
    operation->CreateBlock(unit, static_cast<quint8>(node));
    operation->SetVoltage(48);
    StandSim_ClearTrace();
}

// GetTestValues has to come first: it takes the readings, and GetAnswerText only hands over the
// text made from them.
QString TestLogicInputs::Values()
{
    operation->GetTestValues();
    return operation->GetAnswerText();
}

void TestLogicInputs::factoryRows_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("stateWord");
    for (const Family& family : kFamilies)
        QTest::newRow(family.unit) << family.unit << family.stateWord;
}

void TestLogicInputs::factoryRows()
{
    QFETCH(QString, unit);
    QFETCH(int, stateWord);
    const UnitFactoryRow* row = FindUnitFactoryRow(unit);
    QVERIFY(row != nullptr && row->handlers != nullptr);
    QVERIFY(row->handlers->clearParameters == &BHUMRA_ClearParameters);
    // These families have neither a request routine nor a timer routine; their rows must leave
    // both pointers null.
    QVERIFY(row->handlers->request == nullptr && row->handlers->timerInfo == nullptr);
    // The turn-on forgets the last supply index: no index equals 255.
    for (quint32& word : operation->handlerState)
        word = 7;
    // The state words were all set to 7 just before, so a 255 found afterwards can only have been
    // written by this turn-on.
    operation->CreateBlock(unit, 0);
    if (stateWord >= 0)
        QCOMPARE(operation->handlerState[stateWord], 255u);
    // The current limits of the series connection: 3.50 A (03 32 in hex) on channels 0 and 1, and
    // 0.70 A (00 46) on channel 2.
    QVERIFY2(Sent({3}).contains(QStringLiteral("3:2303000332010332020046")), qPrintable(Sent({3}).join(' ')));
}

void TestLogicInputs::groupZero_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("node");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("frames");

    // The path is switched without voltage: channels 0 and 1 go to 0 V, then M4 gets its two
    // frames, and only then do the volts come. The two channels are in series and share the volts
    // equally, so 48 V is 24 V (hex 18) on each and 10 V is 5 V.
    const QStringList path26 = {"3:2202000000010000", "6:1101", "6:1301028002"};
    // 20 V and 40 V are the counts 56 and 113 at 90 V full scale, 34 and 69 at 146 V.
    QTest::newRow("BJURTEN 48 V, index 26, 20 and 40 V")
        << "BJURTEN3" << 31 << "0 48 26 20 40" << path26 + QStringList{"3:2202001800011800"} + ThresholdWrites(16, 56, 113);
    // Counts are cut, not rounded: 20 V of 146 V is 20 * 255 / 146 = 34.9, sent as 34, and 40 V is
    // 69.9, sent as 69. A change to rounding would break this row.
    QTest::newRow("BJURT 13 inputs at 146 V full scale")
        << "BJURT1" << 37 << "0 48 26 20 40" << path26 + QStringList{"3:2202001800011800"} + ThresholdWrites(13, 34, 69);
    QTest::newRow("BPERVA 16 inputs")
        << "BPERVA1" << 33 << "0 48 26 20 40" << path26 + QStringList{"3:2202001800011800"} + ThresholdWrites(16, 56, 113);
    // Missing fields read as 0: the idle text of a window without its thresholds.
    QTest::newRow("thresholds missing")
        << "BJURTEN3" << 31 << "0 0 26" << path26 + QStringList{"3:2202000000010000"} + ThresholdWrites(16, 0, 0);
    // A threshold above full scale is refused whole: its 8-bit count would wrap (100 V is 283, which is
    // 27), so neither the supply path nor the volts change.
    QTest::newRow("threshold at full scale")
        << "BJURTEN3" << 31 << "0 10 26 90 90" << path26 + QStringList{"3:2202000500010500"} + ThresholdWrites(16, 255, 255);
    QTest::newRow("threshold above full scale refused") << "BJURTEN3" << 31 << "0 10 26 100 90" << QStringList{};
}

void TestLogicInputs::groupZero()
{
    QFETCH(QString, unit);
    QFETCH(int, node);
    QFETCH(QString, text);
    QFETCH(QStringList, frames);
    StartUnit(unit, node);
    operation->SetParameters(text);
    // The whole list is compared in order. M3 (address 5) is included so that a group 0 text that
    // touched the contacts would fail.
    QCOMPARE(Sent({1, 3, 5, 6}), frames);
}

void TestLogicInputs::supplyPathSwitchedOncePerIndex_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("node");
    QTest::addColumn<bool>("every");
    QTest::newRow("BJURTEN keeps its index") << "BJURTEN3" << 31 << false;
    QTest::newRow("BJURT keeps its index") << "BJURT1" << 37 << false;
    QTest::newRow("BPERVA switches on every text") << "BPERVA1" << 33 << true;
}

void TestLogicInputs::supplyPathSwitchedOncePerIndex()
{
    QFETCH(QString, unit);
    QFETCH(int, node);
    QFETCH(bool, every);
    StartUnit(unit, node);
    operation->SetParameters(QStringLiteral("0 48 26 20 40"));
    StandSim_ClearTrace();
    operation->SetParameters(QStringLiteral("0 48 26 20 40"));
    // The gateway is left out on purpose: its threshold writes follow the volts, and the check of
    // the last frame below would meet them instead.
    const QStringList again = Sent({3, 6});
    // Checks both directions: BPERVA must repeat M4's word, and the other two must not.
    QCOMPARE(again.contains(QStringLiteral("6:1301028002")), every);
    // A kept index skips only the path switch; the volts are sent again with every text.
    QCOMPARE(again.last(), QStringLiteral("3:2202001800011800"));
}

void TestLogicInputs::groupOne_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("node");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("frames");
    QTest::newRow("BJURTEN W1+ and the common minus")
        << "BJURTEN3" << 31 << "1 1 1" << QStringList{"5:050006000800000001"};
    // Contact Wn+ is bit 2(n-1) of the mask and Wn- is bit 2n-1, so W16- is bit 31. 2147483648
    // does not fit a signed 32-bit number, so the field has to be read as unsigned.
    QTest::newRow("BJURTEN W16- alone") << "BJURTEN3" << 31 << "1 2147483648 0" << QStringList{"5:050006000080000000"};
    QTest::newRow("BJURT: the flag byte is always 0") << "BJURT1" << 37 << "1 4 1" << QStringList{"5:050006000000000004"};
    // BPERVA's fields after the group are test bit, contact mask, common minus and outputs.
    // Outputs 2 is binary 10: the first output's write carries 0 and the second's carries 1.
    QTest::newRow("BPERVA test bit, contacts, minus, outputs")
        << "BPERVA1" << 33 << "1 1 255 1 2"
        << QStringList{"5:0502020080", "5:0500060008000000ff", "1:196200010100000000", "1:196200020101000000"};
    // Zeros are sent too: the idle text must release what an earlier text switched on, so all four
    // frames are expected.
    QTest::newRow("BPERVA window idle text") << "BPERVA1" << 33 << "1 0 0 0 0"
                                             << QStringList{"5:0502020000", "5:050006000000000000",
                                                            "1:196200010100000000", "1:196200020100000000"};
    QTest::newRow("other group: nothing") << "BJURTEN3" << 31 << "2 1 1" << QStringList{};
}

void TestLogicInputs::groupOne()
{
    QFETCH(QString, unit);
    QFETCH(int, node);
    QFETCH(QString, text);
    QFETCH(QStringList, frames);
    StartUnit(unit, node);
    operation->SetParameters(text);
    QCOMPARE(Sent({1, 3, 5, 6}), frames);
}

void TestLogicInputs::indexOutsideM4TableChangesNothing_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("node");
    QTest::addColumn<QString>("text");
    for (const Family& family : kFamilies) {
        // 27 is one above the index that the other rows use. 4294967295 would turn into -1 if it
        // were read as signed, and would then pass a check of the upper limit alone.
        for (const char* text : {"0 48 27 20 40", "0 48 4294967295 20 40"})
            QTest::newRow(qPrintable(QString("%1 \"%2\"").arg(family.unit, text))) << family.unit << family.node << text;
    }
}

void TestLogicInputs::indexOutsideM4TableChangesNothing()
{
    QFETCH(QString, unit);
    QFETCH(int, node);
    QFETCH(QString, text);
    StartUnit(unit, node);
    operation->SetParameters(QStringLiteral("0 48 26 20 40"));
    // Copied after an accepted text, so the words hold real state, including the stored index 26.
    // A refused text that stored its index would make the next good text switch the path
    // needlessly or skip a switch it needs.
    const quint32 words[8] = {operation->handlerState[0], operation->handlerState[1], operation->handlerState[2],
                              operation->handlerState[3], operation->handlerState[4], operation->handlerState[5],
                              operation->handlerState[6], operation->handlerState[7]};
    StandSim_ClearTrace();
    operation->SetParameters(text);
    // Nothing at all may be sent: the index is checked before the volts and the thresholds go out,
    // not just before the path switch.
    QCOMPARE(testsupport::Trace().size(), 0);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(operation->handlerState[i], words[i]);
}

void TestLogicInputs::valuesFollowTheInputs_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("node");
    // Three leading values and one voltage per input: 3 + 16 = 19 for BJURTEN and BPERVA, 3 + 13 =
    // 16 for BJURT.
    QTest::addColumn<int>("fields");
    // The contact that feeds input 1, and the bits it sets in the logic word at 30 V.
    QTest::addColumn<QString>("contact");
    QTest::addColumn<QString>("word");
    QTest::newRow("BJURTEN: input 1 on W1") << "BJURTEN3" << 31 << 19 << "1 1 1" << "1";
    QTest::newRow("BJURT1: input 1 on W2") << "BJURT1" << 37 << 16 << "1 4" << "1";
    QTest::newRow("BPERVA: input 1 on W1") << "BPERVA1" << 33 << 19 << "1 0 1 0 0" << "1";
}

void TestLogicInputs::valuesFollowTheInputs()
{
    QFETCH(QString, unit);
    QFETCH(int, node);
    QFETCH(int, fields);
    QFETCH(QString, contact);
    QFETCH(QString, word);
    StartUnit(unit, node);
    operation->SetParameters(contact);
    // 30 V lies above the upper threshold of 25 V, so the input fed by the contact reads as 1; an
    // input without a contact stays at 0 V, below the lower threshold of 15 V.
    operation->SetParameters(QStringLiteral("0 30 26 25 15"));
    const QString values = Values();
    QVERIFY2(values.endsWith(QLatin1Char(' ')), qPrintable(values));
    const QStringList parts = values.split(QLatin1Char(' '));
    // The text ends with a blank, so the split yields one empty part more than there are values.
    QCOMPARE(parts.size() - 1, fields);
    // The current of the series test channels, the voltage across them, the logic word, the inputs.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d{3}$")).match(parts[0]).hasMatch(), qPrintable(values));
    QVERIFY2(parts[1].toDouble() > 29.0 && parts[1].toDouble() < 31.0, qPrintable(values));
    QCOMPARE(parts[2], word);
    QVERIFY2(parts[3].toDouble() > 29.0 && parts[3].toDouble() < 31.0, qPrintable(values));
    QCOMPARE(parts[4], QStringLiteral("0.0"));
}

void TestLogicInputs::logicWordPacking_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("node");
    QTest::addColumn<QString>("contacts");
    QTest::addColumn<QString>("word");
    // Input 9 sets bit 8: BJURTEN packs eight bits to a byte, BJURT seven (the second byte times 128).
    QTest::newRow("BJURTEN input 9") << "BJURTEN3" << 31 << "1 65536 0" << "256";
    QTest::newRow("BJURT1 input 9 (W10)") << "BJURT1" << 37 << "1 262144" << "256";
    // The same contact bit, 65536 (W9+), is input 9 on BJURTEN but input 8 here, because BJURT's
    // inputs start at W2; hence bit 7, 128.
    QTest::newRow("BJURT1 input 8 (W9), end of the first byte") << "BJURT1" << 37 << "1 65536" << "128";
    // 1073741824 is bit 30, W16+, which feeds input 16 and so sets bit 15, 32768.
    QTest::newRow("BPERVA input 16") << "BPERVA1" << 33 << "1 0 1073741824 0 0" << "32768";
}

void TestLogicInputs::logicWordPacking()
{
    QFETCH(QString, unit);
    QFETCH(int, node);
    QFETCH(QString, contacts);
    QFETCH(QString, word);
    StartUnit(unit, node);
    operation->SetParameters(contacts);
    operation->SetParameters(QStringLiteral("0 30 26 25 15"));
    QCOMPARE(Values().section(QLatin1Char(' '), 2, 2), word);
}

void TestLogicInputs::thresholdErrorsPerInput_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("node");
    QTest::addColumn<int>("writes");
    // A stand error in one input's writes ends the routine's stand work, in a manual window as in a
    // test: no further input is written to the stand that failed. BJURTEN and BJURT catch the error per
    // input (before, they went on to write 31 and 25 frames); BPERVA stops at it itself.
    QTest::newRow("BJURTEN") << "BJURTEN3" << 31 << 1;
    QTest::newRow("BJURT") << "BJURT1" << 37 << 1;
    QTest::newRow("BPERVA") << "BPERVA1" << 33 << 1;
}

void TestLogicInputs::thresholdErrorsPerInput()
{
    QFETCH(QString, unit);
    QFETCH(int, node);
    QFETCH(int, writes);
    StartUnit(unit, node);
    // The first object write of the gateway (command 0x19) answers with an error status.
    StandSim_InjectFault(1, 0x19, 1, 3, 1);
    operation->SetParameters(QStringLiteral("0 48 26 20 40"));
    // The refused write is itself in the trace, so 1 means that nothing followed it. The fault
    // hits one exchange only: a routine that skipped just the failed input would go on and give 1
    // + 15 * 2 = 31 for sixteen inputs.
    QCOMPARE(testsupport::PayloadsTo(1).size(), writes);
}

void TestLogicInputs::clearReturnsToRest_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("node");
    for (const Family& family : kFamilies)
        QTest::newRow(family.unit) << family.unit << family.node;
}

void TestLogicInputs::clearReturnsToRest()
{
    QFETCH(QString, unit);
    QFETCH(int, node);
    StartUnit(unit, node);
    operation->SetParameters(QStringLiteral("0 48 26 20 40"));
    operation->SwitchOffUnit();
    // Judged by the state of the simulated supply and not by frames, so the steps of the
    // switch-off may change as long as the supply ends up off.
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestLogicInputs, "the test's thread stands in for the stand thread")
#include "tst_logicinputs.moc"
