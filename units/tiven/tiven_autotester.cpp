// The TIVEN tester: its list of tests and its parameter and values texts. The tests live beside it,
// in tiven_sensortests.cpp (the sensor and signal inputs) and tiven_logictests.cpp (the logic inputs).
#include "units/tiven/tiven_autotester.h"

#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "units/tiven/tiven_pieces.h"

#include <QDebug>

#include <algorithm>
#include <iterator>

using namespace tiven;

namespace {

// Limits of the power test at 51 V: two separate limits, the current is not derived from the power.
const testpieces::PowerTestRow kPowerRow{{15.0, 294.0}, 5000};
// The unit names itself by its catalogue code; the "B" of the stand's name goes in front of it
// with its family (the tester row that puts a "B" in front of the unit name).
const testpieces::CanTestRow kCanRow{5000, {}};

// Taking the array by reference lets the compiler deduce N, so the whole array is filled whatever
// its size, and passing a bare pointer does not compile. T() is 0 for numbers and false for flags.
template <class T, size_t N>
void Clear(T (&values)[N])
{
    std::fill(std::begin(values), std::end(values), T());
}

} // namespace

// testCan takes the address of testInputVoltageRange, which is declared after it and so is not yet
// constructed at that point. The address is valid, but the object must not be used until its own
// initializer has run.
TIVEN_autotester::TIVEN_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("TIVEN_autotester", "Power consumption test."), kPowerRow)
    , testCan(this, Tr, QT_TRANSLATE_NOOP("TIVEN_autotester", "CAN bus exchange test."), &testInputVoltageRange, kCanRow)
    , testLdatVoltageHiLevel(this, Tr, QT_TRANSLATE_NOOP("TIVEN_autotester", "high voltage for inductive sensor test."))
    , testBothCurrentSensors(this, Tr, QT_TRANSLATE_NOOP("TIVEN_autotester", "Test both current sensor group."))
    , testAllLogicLevels(this, Tr, QT_TRANSLATE_NOOP("TIVEN_autotester", "Test all logic levels group."))
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("TIVEN_autotester", "Input voltage range check."))
{
    ResetTestValues();
    // These activities are default-constructed, so they get their names here rather than in the
    // initializer list. QT_TRANSLATE_NOOP only marks a literal for the translation tools, and its
    // context must stay the class name for the lookup to find it.
    testpieces::NameActivities(this, Tr, {
        {&testCurrent, QT_TRANSLATE_NOOP("TIVEN_autotester", "Current sensor input check.")},
        {&testFuelSensors, QT_TRANSLATE_NOOP("TIVEN_autotester", "Fuel sensor inputs check.")},
        {&testDps, QT_TRANSLATE_NOOP("TIVEN_autotester", "DPS input check.")},
        {&testSinFrequency, QT_TRANSLATE_NOOP("TIVEN_autotester", "Frequency measurement inputs check.")},
        {&testLdatVoltageLevel, QT_TRANSLATE_NOOP("TIVEN_autotester", "Inductive sensor input check.")},
        {&testAnalogInOut, QT_TRANSLATE_NOOP("TIVEN_autotester", "Analog control channels check.")},
        {&testAlsnLogicLevels, QT_TRANSLATE_NOOP("TIVEN_autotester", "Direct voltage conversion check.")},
        {&testLogicLevels, QT_TRANSLATE_NOOP("TIVEN_autotester", "Logic levels detection check.")},
    });
    // The list holds addresses of members, so the entries live exactly as long as the tester and
    // must not be deleted through it.
    activities << &testPowerConsumption << &testCan << &testCurrent << &testFuelSensors << &testDps
               << &testSinFrequency << &testLdatVoltageLevel << &testAnalogInOut << &testAlsnLogicLevels
               << &testLogicLevels << &testLdatVoltageHiLevel << &testBothCurrentSensors << &testAllLogicLevels
               << &testInputVoltageRange;
}

TIVEN_autotester::~TIVEN_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}

// ---- texts ----

void TIVEN_autotester::ResetTestValues()
{
    // The starting values 26, 50 and 60 also stand as member initializers in the header; change
    // both places together.
    testLoadIndex = 26;
    uvsPresent = false;
    sendLogicThresholds = false;
    testVoltage = 0;
    logicLowThreshold = 50;
    logicHighThreshold = 60;
    ClearLineStates();
    triggerOn = false;
    Clear(keyOutputsA);
    Clear(keyOutputsB);
    Clear(keyOutputsC);
    Clear(relayOutputs);
    fuelLoadIndex = 0;
    dpsOn = 0;
    dpsFrequency = 0;
    sinFrequency = 0;
    ldatFrequency = 0;
    currentLoadIndex = 0;
    currentFed = 0;
    analogVoltage1 = 0;
    analogVoltage2 = 0;
    alsnTestVoltage = 0;
    alsnPlusMask = 0;
    alsnMinusMask = 0;
}

void TIVEN_autotester::ClearLineStates()
{
    // State 0 is neither 1 nor 2, so after this a line appears in neither the on mask nor the off
    // mask of ParameterText.
    Clear(lineStates);
}

void TIVEN_autotester::ClearValues()
{
    // Group 0 is also a real current sensor group, so this value does not mark a missing reading
    // by itself; ReadTestValues relies on the field count for that.
    valuesGroup = 0;
    testSupplyCurrent = 0;
    Clear(inputBitsA);
    Clear(inputBitsB);
    Clear(inputBitsC);
    Clear(inputBitsD);
    fuelSupplyVoltage = 0;
    fuelConnected = false;
    dps0Frequency = 0;
    dps0Count = 0;
    dps1Frequency = 0;
    dps1Count = 0;
    sinMeasuredFrequency = 0;
    ldatMeasured = 0;
    currentLoopSupply = 0;
    currentMeasured = 0;
    Clear(analogInputs);
    alsnCode = 0;
}

namespace {

// Packs flag i into bit i, so {true, false, true} gives 1 + 4 = 5. N must not exceed the 32 bits
// of uint.
template <size_t N>
uint Bits(const bool (&flags)[N])
{
    uint value = 0;
    for (size_t i = 0; i < N; ++i)
        value |= flags[i] ? 1u << i : 0u;
    return value;
}

// The reverse of Bits: 5 sets flags 0 and 2 and clears the others. Bits at N and above are
// ignored.
template <size_t N>
void SetBits(bool (&flags)[N], uint value)
{
    for (size_t i = 0; i < N; ++i)
        flags[i] = (value >> i & 1u) != 0;
}

} // namespace

QString TIVEN_autotester::ParameterText(uint part, uint group) const
{
    // The empty text is the signal on which SetTestParameters returns without sending and without
    // changing sentGroup.
    if (group > kLastGroup)
        return QString();
    // Only part 1 names its group: fuel group 12 with load index 3 gives "1 12 3 " for part 1 but
    // "0 3 " for part 0. Apart from the discrete and ALSN groups, both parts carry the same
    // fields.
    QString text = QString::number(part) + QLatin1Char(' ');
    if (part == 1)
        text += QString::number(group) + QLatin1Char(' ');
    // Each field brings its own trailing space and the final return adds one more, so a text that
    // ends with a field() call closes with two spaces, and one that ends with a plain append
    // closes with one.
    auto field = [&text](const QString& value) { text += value + QLatin1Char(' '); };
    switch (group) {
    case GroupDps:
        // dpsOn is a uint8_t, but it promotes to int here and is written as decimal digits, not as
        // a character.
        field(QString::number(dpsOn));
        text += QString::number(dpsFrequency);
        break;
    case GroupAnalog:
        field(G6(analogVoltage1));
        field(G6(analogVoltage2));
        break;
    case GroupDiscrete:
        if (part == 0) {
            field(QString::number(testVoltage));
            field(QString::number(testLoadIndex));
            // The thresholds are optional and go high before low: 75 V, load index 26 and the
            // default thresholds give the fields 0 75 26 60 50.
            if (sendLogicThresholds) {
                field(QString::number(logicHighThreshold));
                field(QString::number(logicLowThreshold));
            }
        } else {
            // Two masks let a line be on, off or neither. With lineStates[0] = 1 and lineStates[2]
            // = 2, on is 1 and off is 4; a line in state 0 adds to neither.
            uint on = 0;
            uint off = 0;
            for (int i = 0; i < kLines; ++i) {
                on |= lineStates[i] == 1 ? 1u << i : 0u;
                off |= lineStates[i] == 2 ? 1u << i : 0u;
            }
            field(uvsPresent ? QStringLiteral("1") : QStringLiteral("0"));
            // The trigger is coded 1 for on and 2 for off, unlike the 1 and 0 of the field before
            // it.
            field(triggerOn ? QStringLiteral("1") : QStringLiteral("2"));
            field(QString::number(on));
            field(QString::number(off));
            field(QString::number(Bits(relayOutputs)));
            field(QString::number(Bits(keyOutputsA)));
            field(QString::number(Bits(keyOutputsB)));
            field(QString::number(Bits(keyOutputsC)));
        }
        break;
    case GroupAlsn:
        if (part == 0) {
            field(QString::number(alsnTestVoltage));
            field(QString::number(testLoadIndex));
        } else {
            field(QString::number(alsnPlusMask));
            field(QString::number(alsnMinusMask));
        }
        break;
    case GroupSine:
        field(QString::number(sinFrequency));
        text += QString::number(sinAmplitude);
        break;
    case GroupLdatLow:
    case GroupLdatHigh:
        field(QString::number(ldatFrequency));
        text += G6(ldatAmplitude);
        break;
    case GroupFuel1:
    case GroupFuel2:
        text += QString::number(fuelLoadIndex);
        break;
    default:
        // Current sensor inputs 1 to 4.
        field(G6(currentFed));
        text += QString::number(currentLoadIndex);
        break;
    }
    return text + QLatin1Char(' ');
}

void TIVEN_autotester::SetTestParameters(uint part, uint group)
{
    qDebug() << "Param group selected" << group;
    const QString text = ParameterText(part, group);
    if (text.isEmpty())
        return;
    // The result is dropped on purpose: an error still held from an earlier call must not be
    // counted against this text.
    operation->TakeHandlerError();
    operation->SetParameters(text);
    // Only the unit's own error on its bus is kept in a run (an object it did not take): a stand
    // module's error has left the test already.
    if (operation->TakeHandlerError() != nullptr)
        parametersFailed = true;
    // Part 0 carries no group number, so only part 1 changes the group that ReadTestValues
    // expects. It is noted even when sending failed; parametersFailed then makes the next reading
    // fail.
    if (part == 1)
        sentGroup = group;
}

int TIVEN_autotester::FieldsOfGroup(uint group)
{
    // The counts include the three leading fields that ParseValues handles apart from the group's
    // own: analog has 3 + 6 = 9, DPS 3 + 4 = 7.
    switch (group) {
    case GroupDps:
    case GroupDiscrete:
        return 7;
    case GroupAnalog:
        return 9;
    case GroupFuel1:
    case GroupFuel2:
        return 5;
    case GroupAlsn:
    case GroupSine:
    case GroupLdatLow:
    case GroupLdatHigh:
        return 4;
    default:
        // Groups 0 to 3 are the current sensor inputs, with 3 + 2 fields; a group not known here
        // needs just the three leading ones.
        return group <= 3 ? 5 : 3;
    }
}

bool TIVEN_autotester::ReadTestValues()
{
    ClearValues();
    operation->TakeHandlerError();
    // Emptying the stored answer first keeps the text of an earlier reading from being parsed when
    // no new answer arrives.
    operation->SetAnswerText(QString());
    operation->GetTestValues();
    const bool unitFailed = operation->TakeHandlerError() != nullptr;
    const QString text = operation->GetAnswerText();
    qDebug() << "values" << text;
    const int fields = ParseValues(text);
    // The flag gathers failures from all sends since the last reading, so it is cleared here and
    // spoils one reading only.
    const bool sendFailed = parametersFailed;
    parametersFailed = false;
    // An empty answer leaves valuesGroup at 0, which equals sentGroup when group 0 was sent; the
    // field count, 0 against 5, still rejects it. Extra fields are accepted.
    return !unitFailed && !sendFailed && valuesGroup == sentGroup && fields >= FieldsOfGroup(valuesGroup);
}

int TIVEN_autotester::ParseValues(const QString& text)
{
    const QStringList fields = testpieces::CompleteFields(text);
    if (fields.isEmpty())
        return 0;
    // Text that is not a number converts to 0 in Qt, here and in the numeric fields below.
    valuesGroup = fields.at(0).toUInt(nullptr, 10);
    if (fields.size() > 1)
        testSupplyCurrent = fields.at(1).toDouble();
    // The third field, index 2, is not stored but still counts in the returned total. The group's
    // own fields start at index 3, so n starts at 4.
    for (int i = 3; i < fields.size(); ++i) {
        const QString& field = fields.at(i);
        const int n = i + 1; // field number, from 1
        if (valuesGroup <= 3) {
            if (n == 4)
                currentLoopSupply = field.toDouble();
            else
                currentMeasured = field.toDouble();
        } else if (valuesGroup == GroupDps) {
            if (n == 4)
                dps0Frequency = field.toDouble();
            else if (n == 5)
                dps0Count = field.toUInt(nullptr, 10);
            else if (n == 6)
                dps1Frequency = field.toDouble();
            else if (n == 7)
                dps1Count = field.toUInt(nullptr, 10);
        } else if (valuesGroup == GroupAnalog) {
            // The bound keeps the index inside analogInputs: fields 4 to 9 land in elements 0 to
            // 5.
            if (n <= 9)
                analogInputs[n - 4] = field.toDouble();
        } else if (valuesGroup == GroupDiscrete) {
            // Each discrete field is a decimal number whose bits are the inputs of one group, bit
            // 0 being the first input.
            const uint bits = field.toUInt(nullptr, 10);
            if (n == 4)
                SetBits(inputBitsA, bits);
            else if (n == 5)
                SetBits(inputBitsB, bits);
            else if (n == 6)
                SetBits(inputBitsC, bits);
            else if (n == 7)
                SetBits(inputBitsD, bits);
        } else if (valuesGroup == GroupAlsn) {
            if (n == 4)
                alsnCode = field.toUInt(nullptr, 10);
        } else if (valuesGroup == GroupSine) {
            if (n == 4)
                sinMeasuredFrequency = field.toDouble();
        } else if (valuesGroup == GroupLdatLow || valuesGroup == GroupLdatHigh) {
            if (n == 4)
                ldatMeasured = field.toDouble();
        } else if (valuesGroup == GroupFuel1 || valuesGroup == GroupFuel2) {
            // Only the exact text FALSE means not connected; any other text in the later field
            // sets fuelConnected. When that field is missing, the false set by ClearValues stays.
            if (n == 4)
                fuelSupplyVoltage = field.toDouble();
            else
                fuelConnected = field != QLatin1String("FALSE");
        }
    }
    return fields.size();
}

// The socket is passed as untranslated source text, because Tr looks it up here.
void TIVEN_autotester::PromptSocket(const char* socket)
{
    // The socket's words in the technician's language, as the sentence around them.
    WaitUserResponse(Tr("Connect socket") + Tr(socket) + Tr("then press OK."));
}
