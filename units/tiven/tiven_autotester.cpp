#include "units/tiven/tiven_autotester.h"

#include "operations/operationorv.h"
#include "stand/orv_exception.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace {

const testpieces::Texts Tr{"TIVEN_autotester"};

// Limits of the power test at 51 V: two separate limits, the current is not derived from the power.
const testpieces::PowerTestRow kPowerRow{{15.0, 294.0}, 5000};
// The unit names itself by its catalogue code, without the "B" of its type.
const testpieces::CanTestRow kCanRow{5000, "B", {}};

// Connection groups.
enum Group : uint {
    GroupDps = 4,
    GroupAnalog = 5,
    GroupDiscrete = 6,
    GroupAlsn = 7,
    GroupSine = 8,
    GroupLdatLow = 9,
    GroupLdatHigh = 10,
    GroupFuel1 = 11,
    GroupFuel2 = 12,
};

const double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The loop currents fed, in mA; 20 mA is also the full scale of the error limit.
constexpr double kLoopCurrents[5] = {4, 8, 12, 16, 20};
constexpr double kLoopFullScale = 20.0;
constexpr double kLoopErrorLimit = 0.01;

// The fuel sensor's supply: 9 V, good from 8 to 13 V.
constexpr double kFuelVolts = 9.0;
constexpr double kFuelMin = 8.0;
constexpr double kFuelMax = 13.0;

constexpr int kDpsFrequencies[6] = {10, 700, 1500, -10, -700, -1500};
constexpr uint kDpsPulses = 100;
constexpr uint kDpsPulseTolerance = 2;

constexpr int kSineAmplitudes[3] = {2, 5, 10};
constexpr int kSineFrequencies[3] = {20, 30, 50};

struct LdatSet {
    int frequencies[3];
    double volts[3];
};
constexpr LdatSet kLdatLow{{5, 10, 20}, {0.1, 0.2, 0.4}};
constexpr LdatSet kLdatHigh{{50, 100, 150}, {1.0, 10.0, 17.0}};

constexpr double kAnalog1[6] = {1, 5, 10, 20, 35, 45};
constexpr double kAnalog2[6] = {1, 5, 10, 15, 20, 25};

constexpr uint kAlsnLevels[3] = {30, 19, 13};
constexpr bool kAlsnExpected[3] = {true, true, false};
const char* const kAlsnInputs[5] = {"+KR", "+BEL", "+ZEL", "+KG", "+GELT"};

// The logic input groups: letter, positions, the line entry that reaches each position (-1: none),
// the common line entry, and the socket prompted before the group (null: the previous group's).
struct InputGroup {
    char letter;
    int positions;
    int lines[24];
    int common;
    const char* socket;
};
const InputGroup kInputGroups[4] = {
    {'A', 24, {17, 4, 12, 15, 21, 9, 1, -1, 18, 6, 11, 13, 22, 7, 2, 19, 16, 5, 10, 14, -1, 8, 3, -1}, 0,
     " TIVEN-М3(TIVEN Х11-2,X5-1) к X11,X5 "},
    {'B', 8, {17, 16, 15, 3, 0, 21, 19, 18}, 20, " TIVEN-М3(TIVEN Х5-2,X6) к X5,X6 "},
    {'C', 6, {13, 12, -1, 8, 9, -1}, 22, nullptr},
    {'D', 18, {0, 3, 6, 9, 12, 15, 1, 4, 7, 10, 13, 16, 2, 5, 8, 11, 14, 17}, 18, " TIVEN-М3(TIVEN Х11-1) к X11 "},
};
struct ThresholdPair {
    int low;
    int high;
    int levels[3];
    uint count;
};
constexpr ThresholdPair kPairs[2] = {{80, 90, {110, 95, 75}, 3}, {5, 15, {18, 2, 0}, 2}};

QString G6(double value)
{
    return QString::number(value, 'g', 6);
}

// A reading with its decimals, or "-" where there was none.
QString Fixed(double value, int decimals)
{
    return std::isnan(value) ? QStringLiteral("-") : QString::number(value, 'f', decimals);
}

QString Bit(double reading)
{
    if (std::isnan(reading))
        return QStringLiteral("-");
    return reading != 0.0 ? QStringLiteral("1") : QStringLiteral("0");
}

const QString kBreak = QStringLiteral("<br>");

template <class T, size_t N>
void Clear(T (&values)[N])
{
    std::fill(std::begin(values), std::end(values), T());
}

// A reading of a value field, or no value when the reading failed.
double Reading(bool read, double value)
{
    return read ? value : kNoValue;
}

// The step's progress of the tests that measure two groups or sensors: with the range steps each
// group takes half of the activity.
void TwoPartProgress(TIVEN_autotester* tester, int step, int part)
{
    tester->subProgress = static_cast<uint>(tester->testInputVoltageRange.selected ? step * 33 / 2 + 50 * part : step * 33);
    tester->RefreshProgress();
}

testpieces::SupplyLoop Loop(const TIVEN_autotester* tester, uint settleMs, bool stepProgress = true)
{
    testpieces::SupplyLoop loop;
    loop.rangeOption = &tester->testInputVoltageRange;
    loop.settleMs = settleMs;
    loop.stepProgress = stepProgress;
    return loop;
}

// The frame of the four table checks: header, prompt, a row per supply step with the check's cells,
// then status, result lines and the table. False only when the check was cancelled.
struct TableCheck {
    ORVTableRow header;
    const char* socket;
    uint settleMs;
    bool cancelBeforeStep;
    // Appends the step's cells after the voltage cell; false when cancelled. Clears stepPassed on a failure.
    std::function<bool(ORVTableRow* row, bool* stepPassed)> measure;
    const char* afterResult = nullptr;
};

bool RunTableCheck(TIVEN_autotester::AutotestActivity* activity, const TableCheck& check)
{
    TIVEN_autotester* tester = activity->Tester();
    ORVTable table;
    table << check.header;
    tester->PromptSocket(check.socket);
    bool passed = true;
    testpieces::SupplyLoop loop = Loop(tester, check.settleMs);
    loop.cancelBeforeStep = check.cancelBeforeStep;
    const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        ORVTableRow row{testpieces::VoltsCell(Tr, step.volts)};
        bool stepPassed = true;
        if (!check.measure(&row, &stepPassed))
            return false;
        passed = passed && stepPassed;
        table << row;
        return true;
    });
    if (!goOn)
        return false;
    activity->status = passed ? 0 : 1;
    tester->ReportResult(passed, 48, true);
    if (check.afterResult != nullptr)
        emit tester->TestStringAdded(Tr(check.afterResult));
    emit tester->TestTableAdded(table);
    return true;
}

} // namespace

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
    Clear(lineStates);
}

void TIVEN_autotester::ClearValues()
{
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

template <size_t N>
uint Bits(const bool (&flags)[N])
{
    uint value = 0;
    for (size_t i = 0; i < N; ++i)
        value |= flags[i] ? 1u << i : 0u;
    return value;
}

template <size_t N>
void SetBits(bool (&flags)[N], uint value)
{
    for (size_t i = 0; i < N; ++i)
        flags[i] = (value >> i & 1u) != 0;
}

} // namespace

QString TIVEN_autotester::ParameterText(uint part, uint group) const
{
    if (group > kLastGroup)
        return QString();
    QString text = QString::number(part) + QLatin1Char(' ');
    if (part == 1)
        text += QString::number(group) + QLatin1Char(' ');
    auto field = [&text](const QString& value) { text += value + QLatin1Char(' '); };
    switch (group) {
    case GroupDps:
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
            if (sendLogicThresholds) {
                field(QString::number(logicHighThreshold));
                field(QString::number(logicLowThreshold));
            }
        } else {
            uint on = 0;
            uint off = 0;
            for (int i = 0; i < kLines; ++i) {
                on |= lineStates[i] == 1 ? 1u << i : 0u;
                off |= lineStates[i] == 2 ? 1u << i : 0u;
            }
            field(uvsPresent ? QStringLiteral("1") : QStringLiteral("0"));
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
    operation->TakeHandlerError();
    operation->SetParameters(text);
    if (operation->TakeHandlerError() != nullptr)
        parametersFailed = true;
    if (part == 1)
        sentGroup = group;
}

int TIVEN_autotester::FieldsOfGroup(uint group)
{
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
        return group <= 3 ? 5 : 3;
    }
}

bool TIVEN_autotester::ReadTestValues()
{
    ClearValues();
    operation->TakeHandlerError();
    operation->SetAnswerText(QString());
    operation->GetTestValues();
    const bool standFailed = operation->TakeHandlerError() != nullptr;
    const QString text = operation->GetAnswerText();
    qDebug() << "values" << text;
    const int fields = ParseValues(text);
    const bool sendFailed = parametersFailed;
    parametersFailed = false;
    return !standFailed && !sendFailed && valuesGroup == sentGroup && fields >= FieldsOfGroup(valuesGroup);
}

int TIVEN_autotester::ParseValues(const QString& text)
{
    const QStringList fields = testpieces::CompleteFields(text);
    if (fields.isEmpty())
        return 0;
    valuesGroup = fields.at(0).toUInt(nullptr, 10);
    if (fields.size() > 1)
        testSupplyCurrent = fields.at(1).toDouble();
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
            if (n <= 9)
                analogInputs[n - 4] = field.toDouble();
        } else if (valuesGroup == GroupDiscrete) {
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
            if (n == 4)
                fuelSupplyVoltage = field.toDouble();
            else
                fuelConnected = field != QLatin1String("FALSE");
        }
    }
    return fields.size();
}

void TIVEN_autotester::PromptSocket(const char* socket)
{
    WaitUserResponse(Tr("Connect socket") + QString::fromUtf8(socket) + Tr("then press OK."));
}

void TIVEN_autotester::AutotestActivity::SendInfoRequest(int16_t frequency, uint count)
{
    Tester()->operation->RequestInfo(QStringLiteral("0 ") + QString::number(frequency) + QLatin1Char(' ')
                                     + QString::number(count) + QLatin1Char(' '));
}

TIVEN_autotester::DpsPoint TIVEN_autotester::JudgeDpsPoint(double dps0, double dps1, double fed)
{
    const double magnitude = std::fabs(fed);
    DpsPoint point{Fixed(dps0, 2) + QLatin1Char('/') + Fixed(dps1, 2), QString(), false};
    if (magnitude == 0.0) {
        // Nothing was fed to measure against.
        point.errors = QStringLiteral("-/-");
        point.failed = true;
        return point;
    }
    point.errors = Fixed(dps0 - magnitude, 2) + QLatin1Char('/') + Fixed(dps1 - magnitude, 2);
    double worst = 0.0;
    for (double reading : {dps0, dps1}) {
        const double deviation = std::isnan(reading) ? kNoValue : std::fabs(std::fabs(reading) - magnitude);
        if (std::isnan(deviation) || deviation > 0.01 * magnitude) {
            point.failed = true;
            if (!std::isnan(deviation) && deviation > worst)
                worst = deviation;
        }
    }
    if (point.failed) {
        qDebug() << "FreqRead" << (std::isnan(dps0) || std::isnan(dps1) ? kNoValue : magnitude + worst);
        qDebug() << "FreqFed" << magnitude;
    }
    return point;
}

// ---- current sensor inputs ----

bool TIVEN_autotester::TTestCurrent::Run()
{
    TIVEN_autotester* tester = Tester();
    struct SensorGroup {
        uint first;
        uint last;
        const char* socket;
        const char* measuredHeader;
        const char* channels;
    };
    const SensorGroup groups[2] = {
        {0, 2, " TIVEN-М1(XP6) к X1 ", QT_TRANSLATE_NOOP("TIVEN_autotester", "Currents measured (Ch.1/Ch.2/Ch.3)"),
         " 1, 2, 3"},
        {3, 3, " TIVEN-М1(ХP4) к X2 ", QT_TRANSLATE_NOOP("TIVEN_autotester", "Currents measured (Ch.4)"), " 4"},
    };
    const bool both = tester->testBothCurrentSensors.selected;
    ORVTable tables[2];
    bool passed = true;
    for (int g = 0; g < (both ? 2 : 1); ++g) {
        const SensorGroup& group = groups[g];
        tables[g] << ORVTableRow{Tr("Input voltage"), Tr("Currents fed"), Tr(group.measuredHeader), Tr("Errors"),
                                 Tr("Result")};
        tester->PromptSocket(group.socket);
        const bool goOn = testpieces::ForEachSupplyStep(
            tester, Loop(tester, 5000, false), [&](const testpieces::SupplyStep& step) {
                // readings[input][current]; no value where the reading failed.
                double readings[3][5];
                for (uint input = group.first; input <= group.last; ++input) {
                    for (int i = 0; i < 5; ++i) {
                        if (tester->IsCancelled())
                            return false;
                        tester->currentFed = kLoopCurrents[i];
                        tester->currentLoadIndex = 0;
                        tester->SetTestParameters(1, input);
                        if (!tester->Sleep(2000))
                            return false;
                        const bool read = tester->ReadTestValues();
                        readings[input - group.first][i] = Reading(read, tester->currentMeasured);
                    }
                }
                QString fed;
                QString measured;
                QString errors;
                bool stepPassed = true;
                for (int i = 0; i < 5; ++i) {
                    fed += G6(kLoopCurrents[i]) + QStringLiteral("; ");
                    double largest = 0.0;
                    for (uint input = 0; input <= group.last - group.first; ++input) {
                        const double reading = readings[input][i];
                        measured += Fixed(reading, 1) + QLatin1Char('/');
                        // A failed reading is no reading: the point fails.
                        largest = std::isnan(reading) || std::isnan(largest)
                                      ? kNoValue
                                      : std::max(largest, std::fabs(reading - kLoopCurrents[i]));
                    }
                    measured += QStringLiteral("; ");
                    errors += Fixed(largest, 1) + QStringLiteral("; ");
                    if (std::isnan(largest) || largest / kLoopFullScale > kLoopErrorLimit)
                        stepPassed = false;
                }
                passed = passed && stepPassed;
                tables[g] << ORVTableRow{testpieces::VoltsCell(Tr, step.volts), fed, measured, errors,
                                         stepPassed ? Tr("Passed") : Tr("Failed")};
                TwoPartProgress(tester, step.number, g);
                return true;
            });
        if (!goOn)
            return false;
    }
    status = passed ? 0 : 1;
    tester->ReportResult(passed, 48, true);
    if (both) {
        for (int g = 0; g < 2; ++g) {
            emit tester->TestStringAdded(Tr("Testing channels") + QLatin1String(groups[g].channels));
            emit tester->TestTableAdded(tables[g]);
        }
    } else {
        emit tester->TestTableAdded(tables[0]);
    }
    return true;
}

// ---- fuel sensor inputs ----

bool TIVEN_autotester::TTestFuelSensors::Run()
{
    TIVEN_autotester* tester = Tester();
    const uint sensorGroups[2] = {GroupFuel1, GroupFuel2};
    const char* const sockets[2] = {" X9", " X10"};
    ORVTable tables[2];
    bool passed = true;
    tester->PromptSocket(" TIVEN-М1(XS2) к X9, TIVEN-М1(XS3) к X10 ");
    const QString expected = G6(kFuelVolts) + QStringLiteral(" (") + G6(kFuelMin) + QStringLiteral("..")
                             + G6(kFuelMax) + QStringLiteral(")") + Tr(" volt");
    for (int s = 0; s < 2; ++s) {
        tables[s] << ORVTableRow{Tr("Input voltage"), Tr("Expected value"), Tr("Actual value"), Tr("Error"),
                                 Tr("Connection status"), Tr("Result")};
        const bool goOn = testpieces::ForEachSupplyStep(
            tester, Loop(tester, 5000, false), [&](const testpieces::SupplyStep& step) {
                tester->fuelLoadIndex = 0;
                tester->SetTestParameters(1, sensorGroups[s]);
                if (!tester->Sleep(5000))
                    return false;
                const bool read = tester->ReadTestValues();
                const double volts = tester->fuelSupplyVoltage;
                const bool online = read && tester->fuelConnected;
                const bool rowPassed = read && online && volts >= kFuelMin && volts <= kFuelMax;
                passed = passed && rowPassed;
                tables[s] << ORVTableRow{testpieces::VoltsCell(Tr, step.volts), expected,
                                         read ? G6(volts) + Tr(" volt") : QStringLiteral("-"),
                                         read ? G6(volts - kFuelVolts) + Tr(" volt") : QStringLiteral("-"),
                                         online ? Tr("Online") : Tr("Offline"), rowPassed ? Tr("Passed") : Tr("Failed")};
                TwoPartProgress(tester, step.number, s);
                return true;
            });
        if (!goOn)
            return false;
    }
    status = passed ? 0 : 1;
    tester->ReportResult(passed, 48, true);
    for (int s = 0; s < 2; ++s) {
        emit tester->TestStringAdded(Tr("Testing socket") + QLatin1String(sockets[s]));
        emit tester->TestTableAdded(tables[s]);
    }
    return true;
}

// ---- DPS pulse inputs ----

bool TIVEN_autotester::TTestDPS::Run()
{
    TIVEN_autotester* tester = Tester();
    TableCheck check;
    check.header = ORVTableRow{Tr("Input voltage"),        Tr("Frequecies fed in"), Tr("Measured frequencies"),
                               Tr("Errors"), Tr("Pulse counter test"), Tr("Result")};
    check.socket = " TIVEN-М1(XS5) к X3 ";
    check.settleMs = 5000;
    check.cancelBeforeStep = true;
    check.measure = [this, tester](ORVTableRow* row, bool* stepPassed) {
        bool pulsesPassed = true;
        bool frequencyPassed = true;
        QString fed;
        QString measured;
        QString errors;
        for (int frequency : kDpsFrequencies) {
            if (tester->IsCancelled())
                return false;
            tester->dpsOn = 1;
            tester->dpsFrequency = static_cast<int16_t>(frequency);
            tester->SetTestParameters(1, GroupDps);
            if (!tester->Sleep(std::abs(frequency) <= 10 ? 10000 : 5000))
                return false;
            const bool read = tester->ReadTestValues();
            const double dps0 = Reading(read, tester->dps0Frequency);
            const double dps1 = Reading(read, tester->dps1Frequency);

            tester->dpsOn = 0;
            tester->SetTestParameters(1, GroupDps);
            if (!tester->Sleep(500))
                return false;
            tester->ReadTestValues();

            // The counts of this request only: an answer left from before is no answer.
            OperationORV* operation = tester->operation;
            operation->TakeHandlerError();
            operation->SetAnswerText(QString());
            SendInfoRequest(tester->dpsFrequency, kDpsPulses);
            const bool requestFailed = operation->TakeHandlerError() != nullptr;
            const QString answer = operation->GetAnswerText();
            qDebug() << "Request DPS values" << answer;
            const QStringList words = answer.split(QLatin1Char(' '));
            const uint count0 = words.value(1).toUInt(nullptr, 10);
            const uint count1 = words.value(2).toUInt(nullptr, 10);
            auto off = [](uint count) { return (count > kDpsPulses ? count - kDpsPulses : kDpsPulses - count) > kDpsPulseTolerance; };
            if (requestFailed || off(count0) || off(count1)) {
                qDebug() << "cnt0, cnt1" << count0 << count1;
                pulsesPassed = false;
            }

            const DpsPoint point = JudgeDpsPoint(dps0, dps1, frequency);
            fed += G6(frequency) + QStringLiteral("; ");
            measured += point.measured + QStringLiteral("; ");
            errors += point.errors + QStringLiteral("; ");
            if (point.failed)
                frequencyPassed = false;
        }
        *row << fed << measured << errors << (pulsesPassed ? Tr("Passed") : Tr("Failed"))
             << (pulsesPassed && frequencyPassed ? Tr("Passed") : Tr("Failed"));
        *stepPassed = pulsesPassed && frequencyPassed;
        return true;
    };
    return RunTableCheck(this, check);
}

// ---- sine frequency input ----

bool TIVEN_autotester::TTestSinFrequency::Run()
{
    TIVEN_autotester* tester = Tester();
    TableCheck check;
    check.header = ORVTableRow{Tr("Input voltage"), Tr("Frequecies fed in"), Tr("Measured frequencies"), Tr("Errors"),
                               Tr("Result")};
    check.socket = " TIVEN-М1(XS7) к X6 ";
    check.settleMs = 5000;
    check.cancelBeforeStep = false;
    check.measure = [tester](ORVTableRow* row, bool* stepPassed) {
        QString fed;
        QString measured;
        QString errors;
        for (int amplitude : kSineAmplitudes) {
            fed += G6(amplitude) + QStringLiteral(" В: ");
            double readings[3];
            for (int i = 0; i < 3; ++i) {
                if (tester->IsCancelled())
                    return false;
                tester->sinAmplitude = amplitude;
                tester->sinFrequency = kSineFrequencies[i];
                tester->SetTestParameters(1, GroupSine);
                if (!tester->Sleep(5000))
                    return false;
                const bool read = tester->ReadTestValues();
                readings[i] = Reading(read, tester->sinMeasuredFrequency);
            }
            for (int i = 0; i < 3; ++i) {
                const double error = readings[i] - kSineFrequencies[i];
                const QString separator = i < 2 ? QStringLiteral("; ") : kBreak;
                fed += G6(kSineFrequencies[i]) + separator;
                measured += Fixed(readings[i], 1) + separator;
                errors += Fixed(error, 1) + separator;
                if (std::isnan(error) || std::fabs(error) > 1.0)
                    *stepPassed = false;
            }
        }
        *row << fed << measured << errors << (*stepPassed ? Tr("Passed") : Tr("Failed"));
        return true;
    };
    return RunTableCheck(this, check);
}

// ---- inductive sensor input ----

bool TIVEN_autotester::TTestLdatVoltageLevel::Run()
{
    TIVEN_autotester* tester = Tester();
    const LdatSet& set = tester->testLdatVoltageHiLevel.selected ? kLdatHigh : kLdatLow;
    TableCheck check;
    check.header = ORVTableRow{Tr("Input voltage"), Tr("Voltages fed in"), Tr("Measured voltages"), Tr("Errors"),
                               Tr("Result")};
    check.socket = " TIVEN-М1(XS7) к X6 ";
    check.settleMs = 10000;
    check.cancelBeforeStep = false;
    check.measure = [tester, &set](ORVTableRow* row, bool* stepPassed) {
        const double allowance = 0.25 * set.volts[2];
        QString fed;
        QString measured;
        QString errors;
        for (int frequency : set.frequencies) {
            fed += QString::number(frequency) + QStringLiteral(" Гц: ");
            double readings[3];
            for (int i = 0; i < 3; ++i) {
                if (tester->IsCancelled())
                    return false;
                tester->ldatAmplitude = set.volts[i];
                tester->ldatFrequency = frequency;
                tester->SetTestParameters(1, tester->testLdatVoltageHiLevel.selected ? GroupLdatHigh : GroupLdatLow);
                if (!tester->Sleep(5000))
                    return false;
                const bool read = tester->ReadTestValues();
                readings[i] = Reading(read, tester->ldatMeasured);
            }
            for (int i = 0; i < 3; ++i) {
                const double error = readings[i] - set.volts[i];
                const QString separator = i < 2 ? QStringLiteral("; ") : kBreak;
                fed += G6(set.volts[i]) + separator;
                measured += Fixed(readings[i], 2) + separator;
                errors += Fixed(error, 2) + separator;
                if (std::isnan(error) || std::fabs(error) > allowance)
                    *stepPassed = false;
            }
        }
        *row << fed << measured << errors << (*stepPassed ? Tr("Passed") : Tr("Failed"));
        return true;
    };
    return RunTableCheck(this, check);
}

// ---- analog control channels ----

bool TIVEN_autotester::TTestAnalogInOut::Run()
{
    TIVEN_autotester* tester = Tester();
    TableCheck check;
    check.header = ORVTableRow{Tr("Input voltage"), Tr("Voltages fed in (Channel 1 / Channel 2)"),
                               Tr("Measured voltages (Channel 1 / Channel 2)"), Tr("Errors (Channel 1 / Channel 2)"),
                               Tr("Result")};
    check.socket = " TIVEN-М3(TIVEN Х5-2) к X5 ";
    check.settleMs = 15000;
    check.cancelBeforeStep = false;
    check.afterResult = QT_TRANSLATE_NOOP("TIVEN_autotester", "Testing analog outputs");
    check.measure = [tester](ORVTableRow* row, bool* stepPassed) {
        double readings[2][6];
        for (int k = 0; k < 6; ++k) {
            tester->analogVoltage1 = kAnalog1[k];
            tester->analogVoltage2 = kAnalog2[k];
            tester->SetTestParameters(1, GroupAnalog);
            if (!tester->Sleep(5000))
                return false;
            const bool read = tester->ReadTestValues();
            readings[0][k] = Reading(read, tester->analogInputs[1]);
            readings[1][k] = Reading(read, tester->analogInputs[4]);
        }
        const double* const fedVolts[2] = {kAnalog1, kAnalog2};
        QStringList cells[3];
        for (int channel = 0; channel < 2; ++channel) {
            const double allowance = 0.02 * fedVolts[channel][5];
            QStringList channelCells[3];
            for (int k = 0; k < 6; ++k) {
                const double fed = fedVolts[channel][k];
                const double error = fed - readings[channel][k];
                channelCells[0] << G6(fed);
                channelCells[1] << Fixed(readings[channel][k], 1);
                channelCells[2] << Fixed(error, 1);
                if (std::isnan(error) || std::fabs(error) > allowance)
                    *stepPassed = false;
            }
            for (int c = 0; c < 3; ++c)
                cells[c] << channelCells[c].join(QLatin1Char(' '));
        }
        const QString between = kBreak + QLatin1Char('/') + kBreak;
        for (const QStringList& cell : cells)
            *row << cell.join(between);
        *row << (*stepPassed ? Tr("Passed") : Tr("Failed"));
        return true;
    };
    return RunTableCheck(this, check);
}

// ---- ALSN direct voltage conversion ----

bool TIVEN_autotester::TTestAlsnLogicLevels::Run()
{
    TIVEN_autotester* tester = Tester();
    tester->testLoadIndex = 20;
    tester->PromptSocket(" TIVEN-М3(TIVEN Х4) к X4 ");
    bool passed = true;
    const bool goOn = testpieces::ForEachSupplyStep(
        tester, Loop(tester, 15000, false), [&](const testpieces::SupplyStep& step) {
            testpieces::StepStatusLine(tester, Tr, step.volts);
            if (tester->IsCancelled())
                return false;
            passed = TestLevels(kAlsnLevels, static_cast<uint>(step.volts)) && passed;
            // A wait that a cancel cut short left no table: the test ends without a verdict.
            if (tester->IsCancelled())
                return false;
            tester->subProgress = static_cast<uint>(33 * step.number - 22);
            tester->RefreshProgress();
            return true;
        });
    if (!goOn)
        return false;
    status = passed ? 0 : 1;
    testpieces::OverallResult(tester, Tr, passed);
    return true;
}

bool TIVEN_autotester::TTestAlsnLogicLevels::TestLevels(const uint levels[3], uint volts)
{
    TIVEN_autotester* tester = Tester();
    ORVTableRow header{Tr("Input name")};
    for (const char* input : kAlsnInputs)
        header << QLatin1String(input);
    double readings[3][5];
    bool inputPassed[5] = {true, true, true, true, true};
    bool passed = true;
    for (int level = 0; level < 3; ++level) {
        tester->alsnTestVoltage = 0;
        tester->SetTestParameters(0, GroupAlsn);
        tester->alsnPlusMask = 0;
        tester->alsnMinusMask = 32;
        tester->SetTestParameters(1, GroupAlsn);
        if (!tester->Sleep(1000))
            return false;
        for (int input = 0; input < 5; ++input) {
            if (tester->IsCancelled())
                return false;
            tester->alsnTestVoltage = static_cast<int>(levels[level]);
            tester->SetTestParameters(0, GroupAlsn);
            if (!tester->Sleep(1000))
                return false;
            tester->alsnPlusMask = static_cast<uint8_t>(1u << input);
            tester->SetTestParameters(1, GroupAlsn);
            if (!tester->Sleep(1000))
                return false;
            const bool read = tester->ReadTestValues();
            readings[level][input] = Reading(read, (tester->alsnCode >> input & 1u) != 0 ? 1.0 : 0.0);
            tester->alsnPlusMask = 0;
            tester->SetTestParameters(1, GroupAlsn);
            if (!tester->Sleep(1000))
                return false;
            if (!read || (readings[level][input] != 0.0) != kAlsnExpected[level]) {
                inputPassed[input] = false;
                passed = false;
            }
        }
    }
    ORVTable table;
    table << header;
    for (int level = 0; level < 3; ++level) {
        ORVTableRow row{Tr("Level at ") + QString::number(levels[level]) + Tr(" V.")};
        for (int input = 0; input < 5; ++input)
            row << Bit(readings[level][input]);
        table << row;
    }
    ORVTableRow result{Tr("Result")};
    for (bool ok : inputPassed)
        result << (ok ? Tr("Passed") : Tr("Failed"));
    table << result;
    tester->ReportResult(passed, static_cast<int>(volts), true);
    emit tester->TestTableAdded(table);
    return passed;
}

// ---- logic levels of the discrete inputs ----

bool TIVEN_autotester::TTestLogicLevels::Run()
{
    TIVEN_autotester* tester = Tester();
    tester->testLoadIndex = 18;
    bool passed = true;
    for (int g = 0; g < 4; ++g) {
        // Input group A always runs; B, C and D with the option as it stands when they come up.
        if (g > 0 && !tester->testAllLogicLevels.selected)
            continue;
        const InputGroup& group = kInputGroups[g];
        if (group.socket != nullptr)
            tester->PromptSocket(group.socket);
        const bool goOn = testpieces::ForEachSupplyStep(
            tester, Loop(tester, 15000, false), [&](const testpieces::SupplyStep& step) {
                emit tester->TestFactorStatusAdded(Tr("Group: ") + QLatin1Char(group.letter) + QStringLiteral(". ")
                                                       + Tr("Test at supply voltage of ") + QString::number(step.volts)
                                                       + Tr(" volt") + QStringLiteral("."),
                                                   true);
                if (tester->IsCancelled())
                    return false;
                for (int pair = 0; pair < 2; ++pair) {
                    tester->logicLowThreshold = kPairs[pair].low;
                    tester->logicHighThreshold = kPairs[pair].high;
                    passed = TestThresholdPair(g, kPairs[pair].levels, static_cast<uint>(step.volts), kPairs[pair].count)
                             && passed;
                    tester->subProgress = static_cast<uint>(50 * step.number - (pair == 0 ? 25 : 0));
                    tester->RefreshProgress();
                    if (tester->IsCancelled())
                        return false;
                }
                return true;
            });
        if (!goOn)
            return false;
    }
    status = passed ? 0 : 1;
    testpieces::OverallResult(tester, Tr, passed);
    return true;
}

bool TIVEN_autotester::TTestLogicLevels::TestThresholdPair(int inputGroup, const int* levels, uint volts,
                                                           uint levelCount)
{
    if (inputGroup < 0 || inputGroup > 3 || levelCount == 0 || levelCount > 3)
        return false;
    TIVEN_autotester* tester = Tester();
    const InputGroup& group = kInputGroups[inputGroup];
    const bool* const bitsOf[4] = {tester->inputBitsA, tester->inputBitsB, tester->inputBitsC, tester->inputBitsD};
    tester->AddResult(Tr("Test for logic levels of ") + QString::number(tester->logicLowThreshold) + Tr(" and ")
                          + QString::number(tester->logicHighThreshold) + Tr(" volt"),
                      true);
    ORVTableRow header{Tr("Input")};
    for (int p = 0; p < group.positions; ++p) {
        if (group.lines[p] >= 0)
            header << QStringLiteral("IN") + QString::number(p + 1) + QLatin1Char(group.letter);
    }

    tester->sendLogicThresholds = true;
    tester->testVoltage = 0;
    tester->SetTestParameters(0, GroupDiscrete);
    tester->sendLogicThresholds = false;

    // readings[level][position]; no value where the reading failed.
    double readings[3][24];
    bool inputPassed[24];
    bool passed = true;
    for (int p = 0; p < group.positions; ++p) {
        inputPassed[p] = true;
        if (group.lines[p] < 0)
            continue;
        tester->testVoltage = 0;
        tester->SetTestParameters(0, GroupDiscrete);
        // A cut wait leaves no table; the caller sees the cancel and ends the test.
        if (!tester->Sleep(500))
            return false;
        tester->ClearLineStates();
        tester->lineStates[group.lines[p]] = 1;
        tester->lineStates[group.common] = 2;
        tester->SetTestParameters(1, GroupDiscrete);
        if (!tester->Sleep(500))
            return false;
        for (uint level = 0; level < levelCount; ++level) {
            if (tester->IsCancelled())
                return false;
            tester->testVoltage = levels[level];
            tester->SetTestParameters(0, GroupDiscrete);
            if (!tester->Sleep(500))
                return false;
            const bool read = tester->ReadTestValues();
            readings[level][p] = Reading(read, bitsOf[inputGroup][p] ? 1.0 : 0.0);
            // 1 expected at every level but the last, 0 at the last.
            const bool expected = level + 1 < levelCount;
            if (!read || (readings[level][p] != 0.0) != expected) {
                inputPassed[p] = false;
                passed = false;
            }
        }
    }

    ORVTable table;
    table << header;
    for (uint level = 0; level < levelCount; ++level) {
        ORVTableRow row{QString::number(levels[level]) + Tr(" V.")};
        for (int p = 0; p < group.positions; ++p) {
            if (group.lines[p] >= 0)
                row << Bit(readings[level][p]);
        }
        table << row;
    }
    ORVTableRow result{Tr("Result")};
    for (int p = 0; p < group.positions; ++p) {
        if (group.lines[p] >= 0)
            result << (inputPassed[p] ? Tr("Passed") : Tr("Failed"));
    }
    table << result;
    tester->ReportResult(passed, static_cast<int>(volts), true);
    emit tester->TestTableAdded(table);
    return passed;
}
