/*
 * Chooses tests by the boards in a unit's three sockets and runs them by feeding signals through
 * the stand and comparing the readings. Each test sets the shared socket number and parameter
 * fields, calls SetTestParameters to send one group, waits, then calls ReadTestValues, which fills
 * the shared reading fields. That order matters, because the reading is matched against the socket
 * and group last requested. Common runners cover fed series, sensor supplies and link checks. A
 * Run that is cut short returns false, while Finish reports the verdict and returns true.
 */
#include "units/bgarn/bgarn_autotester.h"

#include "operations/blocks/bgarn.h"
#include "operations/blocktesmar.h"
#include "operations/handlers/bgarn.h"
#include "operations/operationorv.h"
#include "operations/standprotocol.h"
#include "stand/modules/m1.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

const testpieces::Texts Tr{"BGARN_autotester"};

// Limits of the power test, at 51 V.
const testpieces::PowerTestRow kPowerRow{{6.0, 118.0}};

QString G6(double value)
{
    // Six significant digits without trailing zeros: 700 stays "700" and 1499.8765 becomes
    // "1499.88".
    return QString::number(value, 'g', 6);
}

QString Fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// A list cell of a row: every entry followed by "; ".
void AddEntry(QString* cell, const QString& entry)
{
    *cell += entry + QStringLiteral("; ");
}

QString PassCell(bool passed)
{
    return passed ? Tr("Passed") : Tr("Failed");
}

// Models whose boards this tester has no tests for, whatever their sockets carry.
constexpr uint kModelsWithoutSocketTests[] = {18, 23};

// The stand makes the board text's current (mA) the code of M1's current source, truncated, and sends
// the code as one byte of its DAC command: the scale is the handler set's own.
constexpr double kCurrentCodesPerMilliamp = BgarnCurrentCodes(1.0);

// The pulse bursts and generator frequencies of the pulse sensor board, with their direction.
constexpr int kDpsFrequencies[] = {10, 700, 1500, -10, -700, -1500};

} // namespace

// ---- construction and test list ----

BGARN_autotester::BGARN_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BGARN_autotester", "Power consumption test."), kPowerRow)
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BGARN_autotester", "CAN bus exchange test."), &testInputVoltageRange)
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BGARN_autotester", "Input voltage range check."))
{
    // A socket test reaches the stand through its owner, so a new SocketTest member has to be
    // entered here as well as in AddBoardTests. The three activities added below get this tester
    // through their constructors instead.
    GenericAutotestActivity* all[] = {
        &testRS485_X3, &testRS485_X4, &testRS485_DARROT_X3,
        &testRS485Voltages_X3, &testRS485Voltages_X4, &test1Wire_X3, &test1Wire_X4, &test1WireVoltages_X3,
        &test1WireVoltages_X4, &testDPS_X3, &testDPS_X4, &testDPS_X5, &testDPSVoltages_X3,
        &testDPSVoltages_X4, &testDPSVoltages_X5, &testRChan_X4, &testRChan_X5, &testIChan_X3,
        &testIChan_X4, &testIChan_X5, &testIChanSpecial_X3, &testIChanSpecial_X4, &testUChan_X3,
        &testUChan_X4, &testUChan_X5, &testSin,
    };
    for (GenericAutotestActivity* activity : all)
        activity->owner = this;

    // These are added before the model is examined, so models 18 and 23, for which the constructor
    // returns early, still get them.
    activities << &testPowerConsumption << &testCan << &testInputVoltageRange;

    // The socket tests follow the boards that the unit model gives each socket, X3 to X5.
    const uint model = BlockTESMAR::ExtractNumber(deviceName);
    if (std::find(std::begin(kModelsWithoutSocketTests), std::end(kModelsWithoutSocketTests), model)
        != std::end(kModelsWithoutSocketTests))
        return;
    const BlockBGARN::SocketRow sockets = BlockBGARN::SocketsOf(model);
    // The socket table counts from 0 while the tests use the printed numbers, so kind[0] describes
    // X3.
    for (int number = 0; number < BlockBGARN::kSockets; ++number)
        AddBoardTests(sockets.kind[number], number + 3);
}

void BGARN_autotester::AddBoardTests(int kind, int socketNumber)
{
    // The socket number has to be 3 to 5, because the result indexes the three-entry tables below
    // without a check.
    const int i = socketNumber - 3;
    // Each board test's variant per socket; null where the socket never carries that board.
    SocketTest* const voltageInput[] = {&testUChan_X3, &testUChan_X4, &testUChan_X5};
    SocketTest* const currentInput[] = {&testIChanSpecial_X3, &testIChanSpecial_X4, nullptr};
    SocketTest* const resistanceInput[] = {nullptr, &testRChan_X4, &testRChan_X5};
    SocketTest* const oneWireSupply[] = {&test1WireVoltages_X3, &test1WireVoltages_X4, nullptr};
    SocketTest* const oneWire[] = {&test1Wire_X3, &test1Wire_X4, nullptr};
    SocketTest* const sine[] = {nullptr, &testSin, nullptr};
    SocketTest* const darrot[] = {&testRS485_DARROT_X3, nullptr, nullptr};
    // A board in a socket that has no variant of its test adds nothing and raises no error.
    auto add = [this, i](SocketTest* const variants[], const char* title) {
        if (variants[i] != nullptr)
            AddSocketTest(variants[i], title);
    };

    switch (kind) {
    case BlockBGARN::KindPulseSensor: AddDpsTriple(socketNumber); break;
    case BlockBGARN::KindRs485:
        // The RS-485 tests exist for X3 and X4 only, and the tables in AddRs485Pair have two
        // entries, so index 2 must not get there.
        if (i < 2)
            AddRs485Pair(socketNumber);
        break;
    case BlockBGARN::KindDarrot: add(darrot, QT_TRANSLATE_NOOP("BGARN_autotester", "RS-485 darrot interface check")); break;
    case BlockBGARN::KindOneWire:
        // The supply check is listed before the link check, as for the pulse sensor and RS-485
        // boards.
        add(oneWireSupply, QT_TRANSLATE_NOOP("BGARN_autotester", "1-Wire sensor supply voltages check"));
        add(oneWire, QT_TRANSLATE_NOOP("BGARN_autotester", "1wire interface input check"));
        break;
    case BlockBGARN::KindCurrentInput: add(currentInput, QT_TRANSLATE_NOOP("BGARN_autotester", "Current input check")); break;
    case BlockBGARN::KindMillivoltInput:
        // The millivolt board is tested by the voltage input test with its own step table.
        if (i == 2)
            testUChan_X5.specialInput = true;
        add(voltageInput, QT_TRANSLATE_NOOP("BGARN_autotester", "Voltage input check"));
        break;
    case BlockBGARN::KindVoltageInput: add(voltageInput, QT_TRANSLATE_NOOP("BGARN_autotester", "Voltage input check")); break;
    case BlockBGARN::KindSineInput: add(sine, QT_TRANSLATE_NOOP("BGARN_autotester", "Sinusoidial signal input check")); break;
    case BlockBGARN::KindResistanceInput:
        add(resistanceInput, QT_TRANSLATE_NOOP("BGARN_autotester", "Resistance input check"));
        break;
    default:
        // The FSK and RS-232 answer boards, and empty sockets, have no test.
        break;
    }
}

BGARN_autotester::~BGARN_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}

void BGARN_autotester::AddSocketTest(SocketTest* test, const char* title)
{
    // The socket number comes from the test itself, so the title ends in, say, " (X4)." and tells
    // apart tests that share the same text.
    test->name = Tr(title) + QStringLiteral(" (X") + QString::number(test->SocketNumber()) + QStringLiteral(").");
    activities << test;
}

void BGARN_autotester::AddDpsTriple(int socketNumber)
{
    SocketTest* voltages[] = {&testDPSVoltages_X3, &testDPSVoltages_X4, &testDPSVoltages_X5};
    SocketTest* signal[] = {&testDPS_X3, &testDPS_X4, &testDPS_X5};
    SocketTest* current[] = {&testIChan_X3, &testIChan_X4, &testIChan_X5};
    // All three tables are full, so this works for X3, X4 and X5 without a null check. The current
    // test belongs to the triple because its loop current travels in the same parameter group as
    // the pulse generator.
    const int i = socketNumber - 3;
    AddSocketTest(voltages[i], QT_TRANSLATE_NOOP("BGARN_autotester", "DPS supply voltages check"));
    AddSocketTest(signal[i], QT_TRANSLATE_NOOP("BGARN_autotester", "DPS signal check"));
    AddSocketTest(current[i], QT_TRANSLATE_NOOP("BGARN_autotester", "Current input check"));
}

void BGARN_autotester::AddRs485Pair(int socketNumber)
{
    SocketTest* voltages[] = {&testRS485Voltages_X3, &testRS485Voltages_X4};
    SocketTest* link[] = {&testRS485_X3, &testRS485_X4};
    // Valid for sockets 3 and 4 only; the caller checks this.
    const int i = socketNumber - 3;
    AddSocketTest(voltages[i], QT_TRANSLATE_NOOP("BGARN_autotester", "RS-485 sensor supply voltages check"));
    AddSocketTest(link[i], QT_TRANSLATE_NOOP("BGARN_autotester", "RS-485 interface check"));
}

// This range serves the message shown for a refused current. Whether a current is refused is
// decided by the operation, not here.
BGARN_autotester::CurrentRange BGARN_autotester::FedCurrents()
{
    // The hundredths whose truncated code the byte holds: from its lowest code up to below the code
    // after its highest.
    const double lowest = std::ceil(double(kM1Byte.low) / kCurrentCodesPerMilliamp * 100.0) / 100.0;
    // Rounding up and stepping back one hundredth gives the largest value strictly below the
    // limit, even when the limit itself falls on a hundredth. If the highest code were 127 and the
    // scale 0.5 codes per mA, code 128 would begin at 256.00 mA and the result would be 255.99 mA.
    const double highest = (std::ceil(double(kM1Byte.high + 1) / kCurrentCodesPerMilliamp * 100.0) - 1.0) / 100.0;
    return {lowest, highest};
}

// ---- texts ----

std::vector<testpieces::ParamField> BGARN_autotester::ParamFields(uint group) const
{
    // The order in each list is the order of the numbers in the text sent to the stand. Group 3
    // takes no parameters and so shares the empty default with unknown groups; ParameterText tells
    // them apart by checking the range.
    switch (group) {
    case 1: return {&load40V, &load24V, &generatorFrequency, &loopCurrent};
    case 2: return {&load9V, &load5V};
    case 4: return {&load1Wire};
    case 5: return {&inputCurrent};
    case 6: return {&millivoltLevel};
    case 7: return {&voltageLevel};
    case 8: return {&sineAmplitude, &sineFrequency};
    case 9: return {&resistance};
    default: return {};
    }
}

std::vector<testpieces::ValueField> BGARN_autotester::ValueFields(uint group)
{
    using K = testpieces::ValueField::Kind;
    // The entries describe the answer from its third field on, after the socket and the group.
    // Some readings serve two groups, such as sensorSupply in 2 and 4 and linkOk in 2 and 3, so
    // they are valid just for the group read last.
    switch (group) {
    case 1:
        return {{K::Real, &supply40V}, {K::Real, &supply24V}, {K::Real, &measuredFrequency},
                {K::Real, &measuredLoopCurrent}, {K::Int16, &pulseCount}};
    case 2: return {{K::Real, &sensorSupply}, {K::Real, &supply5V}, {K::FlagNotFalse, &linkOk}};
    case 3: return {{K::FlagOk, &linkOk}, {K::FlagOk, &canLinkOk}};
    case 4: return {{K::Real, &sensorSupply}, {K::FlagNotFalse, &oneWireOk}};
    case 5: return {{K::UInt32, &measuredCurrent}};
    case 6: return {{K::Real, &measuredMillivolts}};
    case 7: return {{K::Real, &measuredVoltage}};
    case 8: return {{K::Real, &measuredSineFrequency}};
    case 9: return {{K::Real, &measuredResistance}};
    default: return {};
    }
}

QString BGARN_autotester::ParameterText(uint group) const
{
    // An invalid socket or group gives an empty text, which SetTestParameters takes as nothing to
    // send.
    if (socket < 3 || socket > 5 || group == 0 || group > 9)
        return QString();
    const std::vector<testpieces::ParamField> fields = ParamFields(group);
    // Group 3 on socket X3 gives "X3" and two blanks: one from this line, one from the closing
    // rule below. Group 9 ends with the single blank after its resistance.
    QString text = QStringLiteral("X") + QString::number(socket) + QLatin1Char(' ');
    for (const testpieces::ParamField& field : fields)
        text += testpieces::FormatField(field) + QLatin1Char(' ');
    // The texts of the interface boards (types 1 to 4, and the sine input) close with one more blank;
    // the one-number texts of the measuring inputs do not.
    if (group <= 4 || group == 8)
        text += QLatin1Char(' ');
    return text;
}

QString BGARN_autotester::SetTestParameters(uint group)
{
    // Returns the reason when the stand side refuses the text. An empty result covers both an
    // accepted text and one that was never sent because the socket or group was out of range.
    if (socket < 3 || socket > 5)
        return QString();
    qDebug() << "Param group selected" << group;
    const QString text = ParameterText(group);
    if (text.isEmpty())
        return QString();
    // ReadTestValues clears and checks the fields of this group, so a reading always refers to the
    // last text handed over here.
    requestedGroup = static_cast<int>(group);
    operation->SetParameters(text);
    return operation->TextRefusal();
}

bool BGARN_autotester::ParseValues(const QString& text, const QString& expectedSocket, int expectedGroup)
{
    const QStringList fields = testpieces::CompleteFields(text);
    if (fields.isEmpty())
        return false;
    // A lone field gives group 0, for which ValueFields has no entries.
    const uint group = fields.size() > 1 ? fields.at(1).toUInt(nullptr, 10) : 0u;
    // A reading of another board than the one asked for says nothing about it.
    if (!expectedSocket.isNull() && (fields.at(0) != expectedSocket || int(group) != expectedGroup || fields.size() < 2))
        return false;
    valuesSocket = fields.at(0);
    // Storing stops at the shorter of the two lists, so fields absent from a short answer keep
    // what they held before. With X4 and group 9 expected, the fields X4, 9 and 119.87 store
    // 119.87 as the measured resistance, while an answer starting with X3 stores nothing.
    const std::vector<testpieces::ValueField> values = ValueFields(group);
    for (size_t i = 0; i < values.size() && int(i) + 2 < fields.size(); ++i)
        testpieces::ReadField(values[i], fields.at(int(i) + 2));
    return true;
}

bool BGARN_autotester::ReadTestValues()
{
    // The readings are cleared first because the tests in this file ignore the returned flag and
    // judge the fields directly. After a failed or foreign answer they judge cleared fields, not
    // the previous step's values.
    for (const testpieces::ValueField& field : ValueFields(static_cast<uint>(requestedGroup)))
        testpieces::ClearField(field);
    // The answer of an earlier request must not pass for this reading when the read fails.
    operation->SetAnswerText(QString());
    operation->GetTestValues();
    const QString text = operation->GetAnswerText();
    const bool fresh = ParseValues(text, QStringLiteral("X") + QString::number(socket), requestedGroup);
    if (!fresh)
        qDebug() << "Values not of socket" << socket << "group" << requestedGroup << ":" << text;
    return fresh;
}

// ---- whole-unit tests ----

bool BGARN_autotester::SocketTest::Finish(bool passed, const ORVTable& table, const QStringList& notFed)
{
    BGARN_autotester* tester = Tester();
    // The progress within the test goes back to 0 so that the next one starts from there.
    tester->subProgress = 0;
    tester->RefreshProgress();
    if (passed && !notFed.isEmpty()) {
        // What the stand could not feed judges nothing of the unit: neither passed nor failed.
        tester->ReportNoVerdict(notFed, 48);
    } else {
        // A measured failure outweighs steps that could not be fed: the test is then reported as
        // failed, with the reasons listed as additional results.
        for (const QString& why : notFed)
            tester->AddResult(why, false);
        status = passed ? 0 : 1;
        tester->ReportResult(passed, 48, true);
    }
    // The socket line and the table follow the verdict in the report, whichever branch was taken.
    tester->AddLine(Tr("Testing socket") + QStringLiteral(" X") + QString::number(SocketNumber()));
    tester->AddTable(table);
    return true;
}

// ---- pulse sensor board ----

bool BGARN_autotester::TTestDPSVoltages::Run()
{
    BGARN_autotester* tester = Tester();
    ORVTable table;
    table << ORVTableRow{Tr("Input voltage"), Tr("Expected value"), Tr("Actual value (no load)"),
                         Tr("Actual value (load)"), Tr("Result")};
    bool passed = true;
    // Two stages per supply voltage: the +24 V output, then the +40 V output.
    static constexpr int kStageVolts[] = {46, 46, 51, 51, 48, 48};
    for (int stage = 1; stage <= 6; ++stage) {
        // Stages 1 to 4 cover 46 V and 51 V and belong to the range option. Without it, stages 5
        // and 6 remain, and both outputs are tested at 48 V.
        if (stage <= 4 && !tester->testInputVoltageRange.selected)
            continue;
        if (tester->IsCancelled())
            return false;
        const int volts = kStageVolts[stage - 1];
        // The two stages of a pair share one supply voltage, so the odd one sets it. Stage 5 is
        // odd, so the supply is also set when the first four are skipped.
        if (stage % 2 == 1) {
            tester->operation->SetVoltage(volts);
            if (!tester->Sleep(500))
                return false;
        }
        ORVTableRow row{testpieces::VoltsCell(Tr, volts)};
        if (tester->IsCancelled())
            return false;
        tester->socket = SocketNumber();
        const bool output24 = stage % 2 == 1;
        // The references bind this stage to one output's load and reading, so the steps below are
        // the same for both outputs.
        uint32_t& load = output24 ? tester->load24V : tester->load40V;
        const double& reading = output24 ? tester->supply24V : tester->supply40V;
        load = 0;
        tester->SetTestParameters(1);
        if (!tester->Sleep(2000))
            return false;
        tester->ReadTestValues();
        // Whole volts are judged, with the fraction cut off: on the 24 V output 29.9 counts as 29
        // and passes, while 19.9 counts as 19 and fails.
        const int a = static_cast<int>(std::trunc(reading));
        load = 750;
        tester->SetTestParameters(1);
        if (!tester->Sleep(2000))
            return false;
        tester->ReadTestValues();
        const int b = static_cast<int>(std::trunc(reading));
        // The load goes out with the next parameter text of the board.
        load = 0;
        const int low = output24 ? 20 : 35;
        const int high = output24 ? 29 : 47;
        // The lower and the higher of the two readings must both lie in the range, so an output
        // that is right without load but sags under it fails.
        const bool ok = std::max(a, b) <= high && std::min(a, b) > low - 1;
        row << QString::number(low) + QStringLiteral("...") + QString::number(high) << QString::number(a)
            << QString::number(b) << PassCell(ok);
        passed = passed && ok;
        table << row;
        tester->subProgress = static_cast<uint>(stage * 16);
        tester->RefreshProgress();
    }
    return Finish(passed, table);
}

void BGARN_autotester::TTestDPS::SendInfoRequest(short frequency, uint count)
{
    // Handed over whole, words included: the handler reads the last two numbers of either form.
    owner->operation->RequestInfo(
        standprotocol::Request(QString::number(frequency) + QLatin1Char(' ') + QString::number(count) + QLatin1Char(' ')));
}

bool BGARN_autotester::TTestDPS::Run()
{
    BGARN_autotester* tester = Tester();
    ORVTable table;
    table << ORVTableRow{Tr("Input voltage"), Tr("Frequecies fed in"), Tr("Measured frequencies"), Tr("Errors"),
                         Tr("Pulse counter test"), Tr("Result")};
    if (tester->IsCancelled())
        return false;
    const uint model = BlockTESMAR::ExtractNumber(tester->deviceName);
    // Model 9 with this firmware measures slowly: its frequency settles only after tens of seconds.
    const bool slowMeter = model == 9 && BlockBGARN::IsOldFirmware(tester->firmware);
    bool passed = true;

    testpieces::SupplyLoop loop;
    loop.rangeOption = &tester->testInputVoltageRange;
    const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        ORVTableRow row{testpieces::VoltsCell(Tr, step.volts)};
        tester->socket = SocketNumber();
        // The generator is set to 0 before the pulse bursts, which are requested separately
        // through SendInfoRequest.
        tester->generatorFrequency = 0;
        tester->SetTestParameters(1);

        bool pulseOk = true;
        // Model 9 gets no pulse bursts. pulseOk keeps its initial true, so its verdict rests on
        // the frequencies alone.
        if (model != 9) {
            if (!tester->Sleep(2000))
                return false;
            int retries = 0;
            for (int frequency : kDpsFrequencies) {
                for (;;) {
                    SendInfoRequest(static_cast<short>(frequency), 100);
                    // An empty or unreadable answer converts to 0, which is 100 away from the
                    // expected count and so is a miss. Counts from 80 to 120 are accepted.
                    const uint counted = tester->operation->GetAnswerText().toUInt(nullptr, 10) & 0xFFFFu;
                    if (std::abs(int(counted) - 100) <= 20) {
                        if (!tester->Sleep(1000))
                            return false;
                        break;
                    }
                    // Repeats are shared by the whole stage; only a step that fails for good renews them.
                    if (retries < 3) {
                        ++retries;
                        continue;
                    }
                    qDebug() << "pulseCount" << counted;
                    pulseOk = false;
                    retries = 0;
                    if (!tester->Sleep(1000))
                        return false;
                    break;
                }
            }
        }

        bool freqOk = true;
        QString fed;
        QString measured;
        QString errors;
        for (size_t i = 0; i < std::size(kDpsFrequencies); ++i) {
            const int frequency = kDpsFrequencies[i];
            tester->generatorFrequency = frequency;
            tester->SetTestParameters(1);
            // Index 3 is where the direction turns, from 1500 to -10, and the slow meter gets 60 s
            // there instead of 40 s. One supply step then takes 5 * 40 + 60 = 260 s of waiting,
            // against 18 s otherwise.
            if (!tester->Sleep(slowMeter ? (i == 3 ? 60000 : 40000) : 3000))
                return false;
            tester->ReadTestValues();
            const double m = tester->measuredFrequency;
            AddEntry(&fed, G6(frequency));
            AddEntry(&measured, G6(m));
            AddEntry(&errors, G6(m - frequency));
            // The limit is one percent of the fed frequency: a reading of 710 for 700 is off by
            // about 1.4 percent and fails the step.
            if (testpieces::RelativeErrorAbove(m, frequency, 0.01)) {
                qDebug() << "FreqRead" << std::fabs(m);
                qDebug() << "FreqFed" << std::abs(frequency);
                freqOk = false;
            }
        }
        // The first verdict cell is for the pulse counter alone, the last one for both parts.
        row << fed << measured << errors << PassCell(pulseOk) << PassCell(pulseOk && freqOk);
        passed = passed && pulseOk && freqOk;
        table << row;
        return true;
    });
    // The generator must not keep running into the next test, nor after a cancel.
    tester->generatorFrequency = 0;
    tester->SetTestParameters(1);
    if (!goOn)
        return false;
    return Finish(passed, table);
}

// Runs one table row per supply step, calling feed for each index from 0 to count - 1. The
// callback sends the value, waits, reads and returns the cell texts with a verdict. afterSeries,
// if given, runs once after the last supply step and is skipped when the series was cut short.
bool BGARN_autotester::SocketTest::RunFedSeries(const ORVTableRow& header, int count,
                                                const std::function<FedReading(BGARN_autotester*, int)>& feed,
                                                const std::function<bool(BGARN_autotester*)>& afterSeries)
{
    BGARN_autotester* tester = Tester();
    ORVTable table;
    table << header;
    bool passed = true;
    QStringList notFed;
    testpieces::SupplyLoop loop;
    loop.rangeOption = &tester->testInputVoltageRange;
    const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        QString fed;
        QString measured;
        QString errors;
        bool ok = true;
        bool allFed = true;
        for (int i = 0; i < count; ++i) {
            if (tester->IsCancelled())
                return false;
            tester->socket = SocketNumber();
            const FedReading reading = feed(tester, i);
            // An unfed step leaves the verdict alone and is recorded by its reason. The same
            // reason returns at each supply voltage, so it is kept once. The step still gets its
            // entries below, which keeps the three list cells aligned.
            if (!reading.notFed.isEmpty()) {
                allFed = false;
                if (!notFed.contains(reading.notFed))
                    notFed << reading.notFed;
            } else if (!KeepVerdict(reading.verdict, &ok)) {
                // KeepVerdict returns false for a step that was cut short, which ends the whole
                // series without a result.
                return false;
            }
            AddEntry(&fed, reading.fed);
            AddEntry(&measured, reading.measured);
            AddEntry(&errors, reading.error);
        }
        // "No verdict" appears only when the steps that were fed have passed; one bad reading
        // makes the row "Failed" even if others were not fed.
        table << ORVTableRow{testpieces::VoltsCell(Tr, step.volts), fed, measured, errors,
                             ok && !allFed ? Tr("No verdict") : PassCell(ok)};
        passed = passed && ok;
        return true;
    });
    if (!goOn)
        return false;
    if (afterSeries && !afterSeries(tester))
        return false;
    return Finish(passed, table, notFed);
}

BGARN_autotester::SocketTest::FedReading BGARN_autotester::SocketTest::FedReading::NotFed(const QString& fed,
                                                                                         const QString& why)
{
    // The verdict is a mere placeholder, since RunFedSeries does not look at it when a reason is
    // present. The reason must therefore not be empty, or the step would count as passed.
    return {fed, Tr("not fed"), Tr("not fed"), Verdict::Passed, why};
}

bool BGARN_autotester::TTestIChan::Run()
{
    static constexpr int kCurrents[] = {4, 8, 12, 16, 20};
    return RunFedSeries(
        ORVTableRow{Tr("Input voltage"), Tr("Currents fed in"), Tr("Measured currents"), Tr("Errors"), Tr("Result")},
        int(std::size(kCurrents)), [](BGARN_autotester* tester, int i) -> FedReading {
            const int current = kCurrents[i];
            // The text of group 1 also carries both supply loads and the generator frequency. The
            // two pulse sensor tests leave these at 0 when they finish, so they do not disturb
            // this measurement.
            tester->loopCurrent = current;
            tester->SetTestParameters(1);
            if (!tester->Sleep(2000))
                return FedReading::CutShort();
            tester->ReadTestValues();
            const double m = tester->measuredLoopCurrent;
            // Against the 20 mA full scale of the loop.
            return FedReading{G6(current), Fixed(m, 2), Fixed(m - current, 2),
                              VerdictOf(std::fabs(m - current) / 20.0 <= 0.01), {}};
        });
}

// ---- analog input boards ----

bool BGARN_autotester::TTestIChanSpecial::Run()
{
    // Both directions are fed with the same magnitudes, the positive ones first.
    static constexpr int kCurrents[] = {4, 50, 100, 350, -4, -50, -100, -350};
    return RunFedSeries(
        ORVTableRow{Tr("Input voltage"), Tr("Currents fed in"), Tr("Measured currents"), Tr("Errors"), Tr("Result")},
        int(std::size(kCurrents)), [](BGARN_autotester* tester, int i) -> FedReading {
            const int current = kCurrents[i];
            tester->inputCurrent = current;
            // A current the stand cannot feed is refused rather than fed on another scale: the step
            // then measures nothing, and says why in the window's language (the refusal itself is the
            // stand side's debug line).
            const QString refused = tester->SetTestParameters(5);
            if (!refused.isEmpty()) {
                // The returned reading skips the wait and the measurement, so no value from an
                // earlier step gets into the table.
                const CurrentRange fed = FedCurrents();
                return FedReading::NotFed(QString::number(current),
                                          Tr("The stand could not feed %1 mA: its current source feeds %2 to %3 mA.")
                                              .arg(current)
                                              .arg(fed.lowest)
                                              .arg(fed.highest));
            }
            if (!tester->Sleep(2000))
                return FedReading::CutShort();
            tester->ReadTestValues();
            const long m = static_cast<long>(tester->measuredCurrent);
            // The tolerance is 25 percent of the fed current: 6 mA read for 4 mA is off by 50
            // percent and fails, 60 mA for 50 mA is off by 20 percent and passes.
            return FedReading{QString::number(current), QString::number(m), QString::number(m - current),
                              VerdictOf(!testpieces::RelativeErrorAbove(double(m), current, 0.25)), {}};
        });
}

bool BGARN_autotester::TTestUChan::Run()
{
    // The voltage input board takes and measures volts, its steps are millivolts; the millivolt
    // input takes and measures millivolts directly.
    static constexpr int kVoltageSteps[] = {100, 2000, 6000, 10000};
    static constexpr int kMillivoltSteps[] = {1, 3, 8, 12};
    // AddBoardTests sets the flag for the millivolt board. It selects the step table, the
    // parameter group and the reading, and these three have to agree.
    const bool millivolts = specialInput;
    return RunFedSeries(
        ORVTableRow{Tr("Input voltage"), Tr("Voltages fed in"), Tr("Measured voltages"), Tr("Errors"), Tr("Result")},
        4, [millivolts](BGARN_autotester* tester, int i) -> FedReading {
            // Both tables hold four steps, matching the count of 4 given to RunFedSeries;
            // lengthening one means changing all three.
            const int level = millivolts ? kMillivoltSteps[i] : kVoltageSteps[i];
            long m = 0;
            if (millivolts) {
                tester->millivoltLevel = level;
                tester->SetTestParameters(6);
                if (!tester->Sleep(2000))
                    return FedReading::CutShort();
                tester->ReadTestValues();
                // Rounding to whole millivolts makes the low steps strict: at 3 mV a miss of one
                // is already 33 percent, so only a reading that rounds to 3 passes. At 12 mV a
                // miss of two is 17 percent and passes.
                m = std::lround(tester->measuredMillivolts);
            } else {
                // The step of 2000 goes out as 2.0 V. A reading of 1.95 V comes back as 1950, with
                // an error of -50, so the table stays in millivolts.
                tester->voltageLevel = level / 1000.0;
                tester->SetTestParameters(7);
                if (!tester->Sleep(2000))
                    return FedReading::CutShort();
                tester->ReadTestValues();
                m = std::lround(tester->measuredVoltage * 1000.0);
            }
            return FedReading{QString::number(level), QString::number(m), QString::number(m - level),
                              VerdictOf(!testpieces::RelativeErrorAbove(double(m), level, 0.25)), {}};
        });
}

bool BGARN_autotester::TTestRChan::Run()
{
    static constexpr int kResistances[] = {80, 100, 120, 140};
    return RunFedSeries(
        ORVTableRow{Tr("Input voltage"), Tr("Connected resistances"), Tr("Measured resistances"), Tr("Errors"),
                    Tr("Result")},
        int(std::size(kResistances)),
        [](BGARN_autotester* tester, int i) -> FedReading {
            const int ohms = kResistances[i];
            tester->resistance = ohms;
            tester->SetTestParameters(9);
            // This input gets 5 s to settle, where the other fed series wait 2 s.
            if (!tester->Sleep(5000))
                return FedReading::CutShort();
            tester->ReadTestValues();
            const double m = tester->measuredResistance;
            // The error cell is taken from the reading without its fraction, the verdict from the
            // full reading: 100.7 for 100 shows an error of 0.00 and is judged as 0.7 percent.
            return FedReading{G6(ohms), Fixed(m, 2), Fixed(std::trunc(m) - ohms, 2),
                              VerdictOf(!testpieces::RelativeErrorAbove(m, ohms, 0.05)), {}};
        },
        [](BGARN_autotester* tester) {
            // The resistance goes back to 0 once the series is complete.
            tester->resistance = 0;
            tester->SetTestParameters(9);
            // Every reading of the series is taken, but the result comes after this wait: a test
            // whose wait a cancel cut short gives no verdict.
            return tester->Sleep(3000);
        });
}

bool BGARN_autotester::TTestSin::Run()
{
    BGARN_autotester* tester = Tester();
    ORVTable table;
    table << ORVTableRow{Tr("Input voltage"), Tr("Sinewave amplitudes"), Tr("Frequecies fed in"),
                         Tr("Measured frequencies"), Tr("Errors"), Tr("Result")};
    // Amplitude and frequency change together from step to step, and the table has a column for
    // each. That is one column more than RunFedSeries fills, so this test has its own loop.
    struct Step {
        int amplitude;
        int frequency;
    };
    static constexpr Step kSteps[] = {{25, 20}, {25, 80}, {25, 170}, {100, 20}, {100, 80}, {100, 170}};
    bool passed = true;
    testpieces::SupplyLoop loop;
    loop.rangeOption = &tester->testInputVoltageRange;
    const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        QString amplitudes;
        QString fed;
        QString measured;
        QString errors;
        bool ok = true;
        for (const Step& sine : kSteps) {
            if (tester->IsCancelled())
                return false;
            tester->socket = SocketNumber();
            // The frequency field is one byte wide, so steps above 255 would wrap; the highest
            // here is 170.
            tester->sineFrequency = static_cast<uint8_t>(sine.frequency);
            tester->sineAmplitude = sine.amplitude;
            tester->SetTestParameters(8);
            if (!tester->Sleep(2000))
                return false;
            tester->ReadTestValues();
            qDebug() << "SIN freq read = " << tester->measuredSineFrequency;
            // The rounded frequency is judged against one percent. At 20 and 80 it has to match
            // exactly, because a miss of 1 is 5 and 1.25 percent; at 170 a miss of 1 is 0.6
            // percent and passes, a miss of 2 fails.
            const long m = std::lround(tester->measuredSineFrequency);
            AddEntry(&amplitudes, QString::number(sine.amplitude));
            AddEntry(&fed, QString::number(sine.frequency));
            AddEntry(&measured, QString::number(m));
            AddEntry(&errors, QString::number(m - sine.frequency));
            if (testpieces::RelativeErrorAbove(double(m), sine.frequency, 0.01))
                ok = false;
        }
        table << ORVTableRow{testpieces::VoltsCell(Tr, step.volts), amplitudes, fed, measured, errors, PassCell(ok)};
        passed = passed && ok;
        return true;
    });
    if (!goOn)
        return false;
    return Finish(passed, table);
}

// ---- serial interface boards ----

bool BGARN_autotester::SocketTest::RunSensorSupplyTest(const SensorSupplyRow& row)
{
    BGARN_autotester* tester = Tester();
    // Whole volts are judged and shown as whole numbers (truncated); the others with one decimal.
    auto shown = [&row](double volts) {
        return row.wholeVolts ? QString::number(static_cast<int>(std::trunc(volts))) : Fixed(volts, 1);
    };
    // With whole volts the fraction is dropped before judging, so 14.9 V passes a limit of 14 and
    // 6.9 V fails a limit of 7. Otherwise the full value counts: 5.52 V is shown as 5.5 but fails
    // a limit of 5.5.
    auto judged = [&row](double volts) { return row.wholeVolts ? std::trunc(volts) : volts; };
    ORVTable table;
    table << ORVTableRow{Tr("Input voltage"), Tr("Expected value"), Tr("Actual value (no load)"),
                         Tr("Actual value (load)"), Tr("Result")};
    bool passed = true;
    testpieces::SupplyLoop loop;
    loop.rangeOption = &tester->testInputVoltageRange;
    loop.cancelBeforeStep = true;
    const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        if (tester->IsCancelled())
            return false;
        // The sensor supply without and then with the 41-ohm load on it; the load field is left at 0
        // and not sent again.
        tester->socket = SocketNumber();
        double readings[2] = {};
        for (int k = 0; k < 2; ++k) {
            // row.load points to a member of the tester, so the same code can load the 9 V or the
            // 1-Wire supply. It has to be a field that ParamFields lists for row.group, or the
            // change would never be sent.
            tester->*row.load = k == 0 ? 0u : 41u;
            tester->SetTestParameters(row.group);
            if (!tester->Sleep(2000))
                return false;
            tester->ReadTestValues();
            readings[k] = tester->sensorSupply;
        }
        // Just the field is reset here. With leaveUnloaded the 0 goes out at once; without it the
        // load stays as last sent until the next text of this group.
        tester->*row.load = 0;
        const double unloaded = readings[0];
        const double loaded = readings[1];
        qDebug() << unloaded << loaded;
        if (row.leaveUnloaded)
            tester->SetTestParameters(row.group);
        const double a = judged(unloaded);
        const double b = judged(loaded);
        // Both readings must lie within the limits, which are themselves allowed.
        const bool ok = std::max(a, b) <= row.highest && std::min(a, b) >= row.lowest;
        table << ORVTableRow{testpieces::VoltsCell(Tr, step.volts),
                             shown(row.lowest) + QStringLiteral("...") + shown(row.highest), shown(unloaded),
                             shown(loaded), PassCell(ok)};
        passed = passed && ok;
        return true;
    });
    if (!goOn)
        return false;
    return Finish(passed, table);
}

bool BGARN_autotester::TTestRS485Voltages::Run()
{
    // The 9 V sensor supply, whole volts 7 to 14; the sensor supply is left unloaded.
    return RunSensorSupplyTest({2, &BGARN_autotester::load9V, 7, 14, true, true});
}

// Checks a connection flag at each supply step. prepare sets the load fields and must run before
// the text is built from them; linkFlag names the reading that tells whether the sensor answered,
// and has to belong to the given group.
bool BGARN_autotester::SocketTest::RunLinkTest(uint group, const std::function<void(BGARN_autotester*)>& prepare,
                                               bool BGARN_autotester::*linkFlag)
{
    BGARN_autotester* tester = Tester();
    ORVTable table;
    table << ORVTableRow{Tr("Input voltage"), Tr("Connection status")};
    bool passed = true;
    testpieces::SupplyLoop loop;
    loop.rangeOption = &tester->testInputVoltageRange;
    const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        tester->socket = SocketNumber();
        prepare(tester);
        tester->SetTestParameters(group);
        // The board polls its sensor slowly: give it time for several polls.
        if (!tester->Sleep(14000))
            return false;
        tester->ReadTestValues();
        // ReadTestValues has cleared the flag before reading, so a lost answer does not repeat the
        // Online of the step before.
        const bool online = tester->*linkFlag;
        table << ORVTableRow{testpieces::VoltsCell(Tr, step.volts), online ? Tr("Online") : Tr("Offline")};
        passed = passed && online;
        return true;
    });
    if (!goOn)
        return false;
    return Finish(passed, table);
}

bool BGARN_autotester::TTestRS485::Run()
{
    return RunLinkTest(
        2,
        [](BGARN_autotester* tester) {
            // Group 2 sends both loads, so both are set to 0 and the link is tested with an
            // unloaded supply.
            tester->load9V = 0;
            tester->load5V = 0;
        },
        &BGARN_autotester::linkOk);
}

bool BGARN_autotester::TTest1WireVoltages::Run()
{
    // The limits are 4.5 V and 5.5 V with fractions counted: 4.46 V appears as 4.5 in the table
    // but fails.
    return RunSensorSupplyTest({4, &BGARN_autotester::load1Wire, 4.5, 5.5, false, false});
}

bool BGARN_autotester::TTest1Wire::Run()
{
    // The supply check listed before this test leaves its last load in force; the first text sent
    // here carries the 0 that removes it.
    return RunLinkTest(
        4, [](BGARN_autotester* tester) { tester->load1Wire = 0; }, &BGARN_autotester::oneWireOk);
}

bool BGARN_autotester::TTestRS485_DARROT::Run()
{
    BGARN_autotester* tester = Tester();
    ORVTable table;
    table << ORVTableRow{Tr("Input voltage"), Tr("DARROT Connection status"), Tr("CAN Connection status")};
    bool passed = true;
    testpieces::SupplyLoop loop;
    loop.rangeOption = &tester->testInputVoltageRange;
    const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        tester->socket = SocketNumber();
        // Group 3 has no parameters, so the text merely names the socket. Both flags come from the
        // same answer, and 500 ms is enough of a wait here, against 14 s in RunLinkTest.
        tester->SetTestParameters(3);
        if (!tester->Sleep(500))
            return false;
        tester->ReadTestValues();
        table << ORVTableRow{testpieces::VoltsCell(Tr, step.volts),
                             tester->linkOk ? Tr("DARROT Online") : Tr("DARROT Offline"),
                             tester->canLinkOk ? Tr("CAN Online") : Tr("CAN Offline")};
        // Both links must be up at each supply step; one of them offline once fails the test.
        passed = passed && tester->linkOk && tester->canLinkOk;
        return true;
    });
    if (!goOn)
        return false;
    return Finish(passed, table);
}
