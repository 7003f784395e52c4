/*
 * Tests a SELTA unit automatically, one activity per input type. The constructor picks supply
 * limits and the activity list from the unit name. A typical Run asks the technician for a cable,
 * steps through supply voltages, sets stimulus members, sends them with SetTestParameters, waits,
 * calls ReadTestValues and judges the result members that ParseValues filled. Those members are
 * shared by all activities, so each test sets what it needs before sending. A cancelled run or a
 * cut wait returns false up through the loops, while a failed reading only marks its row and the
 * test goes on.
 */
#include "units/selta/selta_autotester.h"
#include "units/selta/seltagroups.h"

#include "operations/operationorv.h"
#include "units/common/logiclevels.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

// The context given here is the one used in the QT_TRANSLATE_NOOP marks of this code; the two must
// stay equal for the marked texts to be found in the translations.
const testpieces::Texts Tr{"SELTA_autotester"};

using namespace selta;

// Six significant digits, trailing zeros dropped: 48.123456 becomes "48.1235" and 48.0 becomes
// "48".
QString G6(double value)
{
    return QString::number(value, 'g', 6);
}

QString Fixed1(double value)
{
    return QString::number(value, 'f', 1);
}

// The values each followed by "; ", the last one too.
QString EachWithSeparator(const QStringList& values)
{
    QString text;
    for (const QString& value : values)
        text += value + QStringLiteral("; ");
    return text;
}

// Unlike EachWithSeparator it puts nothing after the last value: 50 and 100 give "50; 100".
QString Joined(const QStringList& values)
{
    return values.join(QStringLiteral("; "));
}

// The supply checks of a sensor input: its group's load field set to 0, the settle time, then the
// supply the unit gives the sensor against its limits, and the sensor's connection. With the "both"
// option the check runs once per socket, each pass reading its own connection flag.
const SELTA_autotester::SupplyCheck kFuelCheck{
    GroupFuel,
    &SELTA_autotester::fuelLoad,
    13000,
    &SELTA_autotester::fuelSupplyVoltage,
    {&SELTA_autotester::fuelSensorA, &SELTA_autotester::fuelSensorB},
    8.0,
    13.0,
    9.0,
    "9 (8..13)",
    &G6,
    &SELTA_autotester::testBothFuelSensors,
    {QT_TRANSLATE_NOOP("SELTA_autotester", " M1(X4-7K) to X6 "), QT_TRANSLATE_NOOP("SELTA_autotester", " M1(X4-7K) to X7 ")},
    {" X6", " X7"},
    nullptr,
    QT_TRANSLATE_NOOP("SELTA_autotester", "Connect desired fuel sensor input socket "),
    true,
    false,
};
// There is no option for a second socket here, so RunSupplyCheck makes one pass and reads the
// first of the two flags; the second entry merely repeats it.
const SELTA_autotester::SupplyCheck kOneWireCheck{
    GroupOneWire,
    &SELTA_autotester::oneWireLoad,
    10000,
    &SELTA_autotester::oneWireVoltage,
    {&SELTA_autotester::oneWireOnline, &SELTA_autotester::oneWireOnline},
    4.5,
    5.5,
    4.5,
    "4.5 (4.5..5.5)",
    &Fixed1,
    nullptr,
    {nullptr, nullptr},
    {nullptr, nullptr},
    QT_TRANSLATE_NOOP("SELTA_autotester", " SELTA-SIN to M1(X4-7K) and X10 "),
    nullptr,
    false,
    true,
};

// These two frame the socket texts, which bring their own spaces at both ends. " SELTA-DPS to
// M1(X4-7K) and X8 " becomes "Connect socket SELTA-DPS to M1(X4-7K) and X8 then press OK."
const char kConnectSocket[] = QT_TRANSLATE_NOOP("SELTA_autotester", "Connect socket");
const char kThenPressOk[] = QT_TRANSLATE_NOOP("SELTA_autotester", "then press OK.");

} // namespace

SELTA_autotester::SELTA_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("SELTA_autotester", "Power consumption test."),
                           testpieces::PowerTestRow{{40.0, 364.0}})
    , testCan(this, Tr, QT_TRANSLATE_NOOP("SELTA_autotester", "CAN bus exchange test."), &testInputVoltageRange)
    , testBothCurrentSensors(this, Tr, QT_TRANSLATE_NOOP("SELTA_autotester", "Test both current sensor group."))
    , testBothFuelSensors(this, Tr, QT_TRANSLATE_NOOP("SELTA_autotester", "Test both fuel sensor channels."))
    , testAll3RInputs(this, Tr, QT_TRANSLATE_NOOP("SELTA_autotester", "Test all 3 resistive inputs."))
    , testBothLogicInputs(this, Tr, QT_TRANSLATE_NOOP("SELTA_autotester", "Test both logic input groups."))
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("SELTA_autotester", "Input voltage range check."))
{
    activities.clear();
    // The unit name decides the supply and the list, whole and case-sensitive: no other name is a SELTA.
    const bool modelOne = deviceName == QLatin1String("BSELTA1");
    if (modelOne) {
        minVoltage = 40;
        normalVoltage = 75;
        maxVoltage = 110;
    } else if (deviceName == QLatin1String("BSELTA2")) {
        minVoltage = 20;
        normalVoltage = 24;
        maxVoltage = 30;
    } else {
        // For an unknown name the activity list stays empty, and none of the setup below is done.
        return;
    }
    supplyVoltage = normalVoltage;
    selfPower = true;
    ResetTestParameters();
    // ResetTestParameters leaves these two members alone, so they get their first values here.
    sinLowChannel = 0;
    pressureSubgroup = 0;

    // The activities were constructed in the initializer list, before the model was known, so
    // their supply voltages can only be filled in now.
    testPowerConsumption.row.volts = maxVoltage;
    testCan.row.volts = {minVoltage, maxVoltage, normalVoltage};

    // The last five entries are options: the tests above them read whether they are selected, to
    // add passes for further sockets or to widen the supply loop. Entries that carry modelOne
    // depend on the model, the others are listed for both.
    testpieces::ListActivities(this, Tr, {
        {&testPowerConsumption, nullptr},
        {&testCan, nullptr},
        {&testSystemVoltage, QT_TRANSLATE_NOOP("SELTA_autotester", "System voltage test.")},
        {&testCurrent, QT_TRANSLATE_NOOP("SELTA_autotester", "Current sensor input check.")},
        {&testFuelSensors, QT_TRANSLATE_NOOP("SELTA_autotester", "Fuel sensor inputs check.")},
        {&testDps, QT_TRANSLATE_NOOP("SELTA_autotester", "DPS input check."), modelOne},
        {&testSinFrequency, QT_TRANSLATE_NOOP("SELTA_autotester", "Frequency measurement inputs check.")},
        {&test1wire, QT_TRANSLATE_NOOP("SELTA_autotester", "1wire interface check."), modelOne},
        {&testResistance, QT_TRANSLATE_NOOP("SELTA_autotester", "Resistance inputs check."), modelOne},
        {&testLogicLevels, QT_TRANSLATE_NOOP("SELTA_autotester", "Logic levels detection check.")},
        {&testBothCurrentSensors, nullptr},
        {&testBothFuelSensors, nullptr},
        {&testAll3RInputs, nullptr, modelOne},
        {&testBothLogicInputs, nullptr, modelOne},
        {&testInputVoltageRange, nullptr},
    });
}

SELTA_autotester::~SELTA_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}

// Changes the members only; the unit keeps its old stimuli until SetTestParameters sends a group.
// Levels 60 and 50 keep logic 1 above logic 0 even at rest.
void SELTA_autotester::ResetTestParameters()
{
    discretVoltage = 0;
    logicLevel1 = 60;
    logicLevel0 = 50;
    contactMask = 0;
    fuelLoad = 0;
    dpsOn = 0;
    dpsFrequency = 0;
    sinFrequency = 0;
    oneWireLoad = 0;
    resistance = 0;
    pressureLoad = 0;
    pressureCurrent = 0.0;
}

// Sends the current values of one group's members, so a caller sets the members first and then
// names the group. A group without a case sends nothing.
void SELTA_autotester::SetTestParameters(uint group)
{
    qDebug() << "Param group selected" << group;
    QStringList fields;
    switch (group) {
    case GroupFuel: fields << QString::number(fuelLoad); break;
    case GroupDiscret:
        fields << QString::number(discretVoltage) << QString::number(logicLevel1) << QString::number(logicLevel0)
               << QString::number(contactMask);
        break;
    case GroupDps: fields << QString::number(dpsOn) << QString::number(dpsFrequency); break;
    case GroupSine: fields << QString::number(sinFrequency) << QString::number(sinLowChannel); break;
    case GroupOneWire: fields << QString::number(oneWireLoad); break;
    case GroupResist: fields << QString::number(resistance); break;
    case GroupPressure:
        fields << testpieces::FormatField(&pressureCurrent) << QString::number(pressureSubgroup)
               << QString::number(pressureLoad);
        break;
    default: return;
    }
    QString text = QStringLiteral("1 ") + QString::number(group) + QLatin1Char(' ');
    for (const QString& field : fields)
        text += field + QLatin1Char(' ');
    operation->SetParameters(text);
}

// Asks for the values, fetches the answer text and parses it into the result members. Callers wait
// after SetTestParameters before they come here, so that the reading belongs to the new stimulus.
void SELTA_autotester::ReadTestValues()
{
    operation->GetTestValues();
    const QString text = operation->GetAnswerText();
    qDebug() << "values" << text;
    ParseValues(text);
}

void SELTA_autotester::ParseValues(const QString& text)
{
    const QStringList fields = testpieces::CompleteFields(text);
    if (fields.isEmpty())
        return;
    // The group comes from the answer itself, not from the last group sent. An answer of another
    // group updates that group's members and leaves those the running test looks at unchanged.
    const uint group = fields[0].toUInt(nullptr, 10);
    if (fields.size() > 1)
        systemVoltage = fields[1].toDouble();
    // A field missing from a short answer leaves the target at its earlier value, while a field
    // that is present but not a number becomes 0.
    auto real = [&fields](int i, double* target) {
        if (i < fields.size())
            *target = fields[i].toDouble();
    };
    // Only the exact text "FALSE" clears the flag; any other text sets it.
    auto flag = [&fields](int i, bool* target) {
        if (i < fields.size())
            *target = fields[i] != QLatin1String("FALSE");
    };
    switch (group) {
    case GroupFuel:
        real(2, &fuelSupplyVoltage);
        flag(3, &fuelSensorA);
        flag(4, &fuelSensorB);
        break;
    case GroupDiscret:
        for (int g = 0; g < 2; ++g) {
            if (28 + g >= fields.size())
                break;
            const quint16 mask = static_cast<quint16>(fields[28 + g].toUInt(nullptr, 10));
            bool* states = g == 0 ? logicStatesA : logicStatesB;
            for (int k = 0; k < kLines; ++k)
                states[k] = (mask >> k & 1) != 0;
        }
        break;
    case GroupDps:
        real(2, &dpsMeasuredFrequency);
        real(3, &dpsCount);
        break;
    case GroupSine:
        real(2, &tachoFrequency);
        real(3, &fanFrequency);
        break;
    case GroupOneWire:
        real(2, &oneWireVoltage);
        flag(3, &oneWireOnline);
        break;
    case GroupResist:
        for (int i = 0; i < 3; ++i)
            real(2 + i, &resistances[i]);
        break;
    case GroupPressure:
        // The currents start at field 4; fields 2 and 3, which the manual window shows in its 24V
        // edits, are passed over.
        for (int i = 0; i < 4; ++i)
            real(4 + i, &currents[i]);
        break;
    default:
        break;
    }
}

// The frequency is signed, so -700 with a count of 100 is sent as "0 -700 100 ".
void SELTA_autotester::SendInfoRequest(short frequency, uint count)
{
    operation->RequestInfo(QStringLiteral("0 ") + QString::number(frequency) + QLatin1Char(' ') + QString::number(count)
                           + QLatin1Char(' '));
}

// Exactly one of the two texts is used. With a null socket ownChoice must be given: it is a whole
// sentence that leaves the choice of socket to the technician.
void SELTA_autotester::AskForSocket(const char* socket, const char* ownChoice)
{
    // A socket's words are the technician's language too: "to" and "and" in English, the cable's
    // own name (ДПС) spelled in Latin letters.
    if (socket != nullptr)
        WaitUserResponse(Tr(kConnectSocket) + Tr(socket) + Tr(kThenPressOk));
    else
        WaitUserResponse(Tr(ownChoice) + Tr(kThenPressOk));
}

// Pass 0 is for tests that make a single run, 1 and up for tests that may repeat per socket.
// Halving is asked for from pass 1 on and the offset of 50 from pass 2 on. The order lowest,
// highest, normal matters: TTestResistance labels its rows by the same order.
testpieces::SupplyLoop SELTA_autotester::Loop(int pass) const
{
    testpieces::SupplyLoop loop;
    loop.rangeOption = &testInputVoltageRange;
    loop.volts = {minVoltage, maxVoltage, normalVoltage};
    loop.halveWithRange = pass > 0;
    loop.passOffset = pass >= 2 ? 50 : 0;
    loop.stepProgress = true;
    return loop;
}

bool SELTA_autotester::TTestSystemVoltage::Run()
{
    auto* tester = static_cast<SELTA_autotester*>(owner);
    ORVTable table;
    table << ORVTableRow{Tr("Input voltage"), Tr("Expected value"), Tr("Actual value"), Tr("Error"), Tr("Result")};
    bool passed = true;
    testpieces::SupplyLoop loop = tester->Loop(0);
    const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        if (tester->IsCancelled())
            return false;
        tester->ReadTestValues();
        const double volts = tester->systemVoltage;
        // The limits belong to the voltage the unit reports, not to the supply step. The error
        // column counts from 48, so 46.5 passes with an error of -1.5.
        const bool rowPassed = volts >= 46.0 && volts <= 51.0;
        passed = passed && rowPassed;
        table << ORVTableRow{testpieces::VoltsCell(Tr, step.volts), QStringLiteral("48 (46..51)") + Tr(" volt"),
                             G6(volts) + Tr(" volt"), G6(volts - 48.0) + Tr(" volt"),
                             rowPassed ? Tr("Passed") : Tr("Failed")};
        return true;
    });
    return testpieces::FinishWithTable(tester, this, goOn, passed, tester->normalVoltage, table);
}

bool SELTA_autotester::TTestCurrent::Run()
{
    auto* tester = static_cast<SELTA_autotester*>(owner);
    static const int kCurrents[] = {5, 10, 15};
    const bool both = tester->testBothCurrentSensors.selected;
    ORVTable tables[2];
    bool passed = true;
    for (int pass = 1; pass <= (both ? 2 : 1); ++pass) {
        // Each pass fills a table of its own, so the two sockets can be reported under separate
        // titles.
        ORVTable& table = tables[pass - 1];
        table << ORVTableRow{Tr("Input voltage"), Tr("Currents fed"),
                             pass == 1 ? Tr("Currents measured (Ch. 1 / Ch. 3)") : Tr("Currents measured (Ch. 2 / Ch. 4)"),
                             Tr("Errors"), Tr("Result")};
        if (both)
            tester->AskForSocket(pass == 1 ? QT_TRANSLATE_NOOP("SELTA_autotester", " SELTA-ISEN to M1(X3-7K) and X14 ") : QT_TRANSLATE_NOOP("SELTA_autotester", " SELTA-ISEN to M1(X3-7K) and X15 "), nullptr);
        else
            tester->AskForSocket(nullptr, QT_TRANSLATE_NOOP("SELTA_autotester", "Connect desired pressure sensor input socket "));
        const bool goOn = testpieces::ForEachSupplyStep(tester, tester->Loop(pass), [&](const testpieces::SupplyStep& step) {
            double readings[2][3] = {};
            // One subgroup is fed at a time and gives one sensor's reading for each of the three
            // currents. That makes six settings of 2 seconds, at least 12 seconds per supply step.
            for (int subgroup = 0; subgroup < 2; ++subgroup) {
                for (int i = 0; i < 3; ++i) {
                    if (tester->IsCancelled())
                        return false;
                    tester->pressureCurrent = kCurrents[i];
                    tester->pressureSubgroup = static_cast<quint8>(subgroup);
                    tester->SetTestParameters(GroupPressure);
                    if (!tester->Sleep(2000))
                        return false;
                    tester->ReadTestValues();
                    // Sensors 1 and 3 in the first pass, 2 and 4 in the second.
                    readings[subgroup][i] = tester->currents[(pass - 1) + 2 * subgroup];
                }
            }
            QStringList fed;
            QStringList first;
            QStringList second;
            QStringList errors;
            bool rowPassed = true;
            for (int i = 0; i < 3; ++i) {
                // The larger error of the two sensors stands for both, so one bad sensor is enough
                // to fail the row.
                const double error = std::max(std::fabs(readings[0][i] - kCurrents[i]), std::fabs(readings[1][i] - kCurrents[i]));
                fed << QString::number(kCurrents[i]);
                first << Fixed1(readings[0][i]);
                second << Fixed1(readings[1][i]);
                errors << Fixed1(error);
                // The limit is 1 percent of the fed current and works on unrounded values. At 5 an
                // error of 0.04 (0.008) passes and 0.06 (0.012) fails, though the table shows them
                // as 0.0 and 0.1.
                if (error / kCurrents[i] > 0.01)
                    rowPassed = false;
            }
            passed = passed && rowPassed;
            table << ORVTableRow{testpieces::VoltsCell(Tr, step.volts), EachWithSeparator(fed),
                                 EachWithSeparator(first) + QStringLiteral(" / ") + EachWithSeparator(second),
                                 EachWithSeparator(errors), rowPassed ? Tr("Passed") : Tr("Failed")};
            return true;
        });
        // An interrupted pass ends the test without a table, even when the first pass was
        // complete.
        if (!goOn)
            return false;
    }
    if (!both)
        return testpieces::FinishWithTable(tester, this, true, passed, tester->normalVoltage, tables[0]);
    return testpieces::FinishWithTables(tester, this, true, passed, tester->normalVoltage,
                                        {{Tr("Testing channels") + QStringLiteral(" 1, 3"), tables[0]},
                                         {Tr("Testing channels") + QStringLiteral(" 2, 4"), tables[1]}});
}

bool SELTA_autotester::TTestFuelSensors::Run()
{
    return static_cast<SELTA_autotester*>(owner)->RunSupplyCheck(this, kFuelCheck);
}

bool SELTA_autotester::TTestDPS::Run()
{
    auto* tester = static_cast<SELTA_autotester*>(owner);
    // Negative values test the opposite sign of the frequency as well, which is why the member
    // sent is a signed type.
    static const int kFrequencies[] = {10, 700, 1500, -10, -700, -1500};
    ORVTable table;
    table << ORVTableRow{Tr("Input voltage"), Tr("Frequecies fed in"), Tr("Measured frequencies"), Tr("Errors"),
                         Tr("Pulse counter test"), Tr("Result")};
    tester->AskForSocket(QT_TRANSLATE_NOOP("SELTA_autotester", " SELTA-DPS to M1(X4-7K) and X8 "), nullptr);
    bool passed = true;
    testpieces::SupplyLoop loop = tester->Loop(0);
    loop.cancelBeforeStep = true;
    const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        QStringList fed;
        QStringList measured;
        QStringList errors;
        bool counterPassed = true;
        bool rowPassed = true;
        for (int f : kFrequencies) {
            // Leaving here drops the unfinished row, as rows are added only after all six
            // frequencies are done.
            if (tester->IsCancelled())
                return false;
            tester->dpsOn = 1;
            tester->dpsFrequency = static_cast<qint16>(f);
            tester->SetTestParameters(GroupDps);
            if (!tester->Sleep(2000))
                return false;
            tester->ReadTestValues();
            const double m = tester->dpsMeasuredFrequency;
            tester->dpsOn = 1;
            tester->SetTestParameters(GroupDps);
            if (!tester->Sleep(500))
                return false;
            tester->ReadTestValues();
            const double counted = tester->dpsCount;
            tester->SendInfoRequest(static_cast<short>(f), 100);
            tester->ReadTestValues();
            if (std::fabs(tester->dpsCount - counted) > 2) {
                qDebug() << "new,old" << tester->dpsCount << counted;
                counterPassed = false;
            }
            fed << QString::number(f);
            measured << G6(m);
            // The difference keeps its sign: -690 measured for -700 fed is shown as 10.
            errors << G6(m - f);
            if (testpieces::RelativeErrorAbove(m, f, 0.25))
                rowPassed = false;
        }
        // The counter has a column of its own, but its failure also fails the row and with it the
        // whole test.
        rowPassed = rowPassed && counterPassed;
        passed = passed && rowPassed;
        table << ORVTableRow{testpieces::VoltsCell(Tr, step.volts), EachWithSeparator(fed), EachWithSeparator(measured),
                             EachWithSeparator(errors), counterPassed ? Tr("Passed") : Tr("Failed"),
                             rowPassed ? Tr("Passed") : Tr("Failed")};
        return true;
    });
    return testpieces::FinishWithTable(tester, this, goOn, passed, tester->normalVoltage, table);
}

bool SELTA_autotester::TTestSinFrequency::Run()
{
    auto* tester = static_cast<SELTA_autotester*>(owner);
    static const int kFrequencies[] = {50, 100, 150};
    ORVTable table;
    table << ORVTableRow{Tr("Input voltage"), Tr("Frequecies fed in"), Tr("Measured frequencies (Channel 1 / Channel 2)"),
                         Tr("Errors"), Tr("Result")};
    tester->AskForSocket(QT_TRANSLATE_NOOP("SELTA_autotester", " SELTA-SIN to M1(X4-7K) and X9 "), nullptr);
    bool passed = true;
    const bool goOn = testpieces::ForEachSupplyStep(tester, tester->Loop(0), [&](const testpieces::SupplyStep& step) {
        // Each supply step gives two rows, first with the low channel flag off, then on. With
        // three frequencies of 10 seconds each, a step takes at least a minute.
        for (quint8 low = 0; low <= 1; ++low) {
            QStringList fed;
            QStringList first;
            QStringList second;
            QStringList firstErrors;
            QStringList secondErrors;
            bool rowPassed = true;
            for (int f : kFrequencies) {
                if (tester->IsCancelled())
                    return false;
                tester->sinFrequency = static_cast<quint32>(f);
                tester->sinLowChannel = low;
                tester->SetTestParameters(GroupSine);
                if (!tester->Sleep(10000))
                    return false;
                tester->ReadTestValues();
                // The reading is rounded to a whole number before it is judged. At 50 fed, 62.4
                // becomes 62 and passes with 12 / 50 = 0.24, while 62.5 becomes 63 and fails with
                // 0.26.
                const long m1 = std::lround(tester->tachoFrequency);
                const long m2 = std::lround(tester->fanFrequency);
                fed << QString::number(f);
                first << QString::number(m1);
                firstErrors << QString::number(m1 - f);
                if (std::abs(double(m1 - f)) / f > 0.25)
                    rowPassed = false;
                // The second channel counts only in the low amplitude row. In the other row its
                // reading is neither shown nor judged.
                if (low != 0) {
                    second << QString::number(m2);
                    secondErrors << QString::number(m2 - f);
                    if (std::abs(double(m2 - f)) / f > 0.25)
                        rowPassed = false;
                }
            }
            passed = passed && rowPassed;
            const QString channel = low != 0 ? Tr("(Low amplitude channel) ") : Tr("(Hi amplitude channel) ");
            table << ORVTableRow{testpieces::VoltsCell(Tr, step.volts), channel + Joined(fed),
                                 low != 0 ? Joined(first) + QStringLiteral(" / ") + Joined(second) : Joined(first),
                                 low != 0 ? Joined(firstErrors) + QStringLiteral(" / ") + Joined(secondErrors)
                                          : Joined(firstErrors),
                                 rowPassed ? Tr("Passed") : Tr("Failed")};
        }
        return true;
    });
    return testpieces::FinishWithTable(tester, this, goOn, passed, tester->normalVoltage, table);
}

bool SELTA_autotester::TTest1wire::Run()
{
    return static_cast<SELTA_autotester*>(owner)->RunSupplyCheck(this, kOneWireCheck);
}

// Runs the supply test described by a SupplyCheck for the fuel and 1-Wire inputs. The description
// names members by pointer, so one body can set the load, read the voltage and read the connection
// flag of either input.
bool SELTA_autotester::RunSupplyCheck(GenericAutotestActivity* activity, const SupplyCheck& check)
{
    // A check without such an option holds a null pointer, which must be ruled out before the
    // member is reached through it.
    const bool both = check.bothOption != nullptr && (this->*check.bothOption).selected;
    ORVTable tables[2];
    bool passed = true;
    for (int pass = 1; pass <= (both ? 2 : 1); ++pass) {
        ORVTable& table = tables[pass - 1];
        table << ORVTableRow{Tr("Input voltage"), Tr("Expected value"), Tr("Actual value"), Tr("Error"),
                             Tr("Connection status"), Tr("Result")};
        if (both)
            AskForSocket(check.bothSockets[pass - 1], nullptr);
        else
            AskForSocket(check.socket, check.ownChoice);
        testpieces::SupplyLoop loop = Loop(check.passProgress ? pass : 0);
        loop.cancelBeforeStep = check.cancellable;
        const bool goOn = testpieces::ForEachSupplyStep(this, loop, [&](const testpieces::SupplyStep& step) {
            if (check.cancellable && IsCancelled())
                return false;
            // SetTestParameters sends members, not arguments, so the load named in the check has
            // to be one that it sends for the check's group. It is set again at each supply step.
            this->*check.load = 0;
            SetTestParameters(check.group);
            if (!Sleep(check.settleMs))
                return false;
            ReadTestValues();
            const double volts = this->*check.volts;
            const bool online = this->*check.online[pass - 1];
            // Both limits are included: a fuel supply of 13 passes and 13.1 fails. A sensor that
            // is not online fails the row even when its voltage is in range.
            const bool rowPassed = online && volts >= check.lower && volts <= check.upper;
            passed = passed && rowPassed;
            table << ORVTableRow{testpieces::VoltsCell(Tr, step.volts), QString::fromLatin1(check.expected) + Tr(" volt"),
                                 check.format(volts) + Tr(" volt"), check.format(volts - check.nominal) + Tr(" volt"),
                                 online ? Tr("Online") : Tr("Offline"), rowPassed ? Tr("Passed") : Tr("Failed")};
            return true;
        });
        if (!goOn)
            return false;
    }
    if (!both)
        return testpieces::FinishWithTable(this, activity, true, passed, normalVoltage, tables[0]);
    // Two passes end in one report with a titled table per socket, in the order the passes ran.
    QList<testpieces::TitledTable> titled;
    for (int pass = 0; pass < 2; ++pass)
        titled.append({Tr("Testing socket") + QString::fromLatin1(check.bothTitles[pass]), tables[pass]});
    return testpieces::FinishWithTables(this, activity, true, passed, normalVoltage, titled);
}

bool SELTA_autotester::TTestResistance::Run()
{
    auto* tester = static_cast<SELTA_autotester*>(owner);
    static const int kOhms[] = {80, 100, 120, 140};
    const bool all = tester->testAll3RInputs.selected;
    static const char* const kSockets[] = {QT_TRANSLATE_NOOP("SELTA_autotester", " M1(X5-7K) to X11 "), QT_TRANSLATE_NOOP("SELTA_autotester", " M1(X5-7K) to X12 "), QT_TRANSLATE_NOOP("SELTA_autotester", " M1(X5-7K) to X13 ")};
    // readings[step][R][input]; a step that ran is marked.
    double readings[3][4][3] = {};
    // Steps the supply loop leaves out stay unmarked and get no row, so their zeros are not taken
    // for measurements.
    bool ran[3] = {};
    for (int pass = 1; pass <= (all ? 3 : 1); ++pass) {
        if (all)
            tester->AskForSocket(kSockets[pass - 1], nullptr);
        else
            tester->AskForSocket(nullptr, QT_TRANSLATE_NOOP("SELTA_autotester", "Connect desired resistance input socket "));
        const bool goOn = testpieces::ForEachSupplyStep(tester, tester->Loop(pass), [&](const testpieces::SupplyStep& step) {
            // Step numbers start at 1 and follow the voltage order given in Loop.
            ran[step.number - 1] = true;
            for (int r = 0; r < 4; ++r) {
                if (tester->IsCancelled())
                    return false;
                tester->resistance = kOhms[r];
                tester->SetTestParameters(GroupResist);
                if (!tester->Sleep(15000))
                    return false;
                tester->ReadTestValues();
                for (int input = 0; input < 3; ++input) {
                    const double reading = tester->resistances[input];
                    // With all three inputs each pass keeps its own; otherwise every connected one.
                    const bool kept = all ? input == pass - 1 : reading > 0.0;
                    // When the technician chose the socket, an input that reads 0 is taken as not
                    // connected and its entry stays 0.0. With all three inputs, pass 2 stores only
                    // input 2, so readings of the others can't overwrite their own passes.
                    if (kept)
                        readings[step.number - 1][r][input] = reading;
                }
            }
            return true;
        });
        if (!goOn)
            return false;
    }

    // The table is built only after the last pass, because a row combines the three inputs, which
    // may have been measured in different passes.
    ORVTable table;
    table << ORVTableRow{Tr("Input voltage"), Tr("Expected value"), Tr("R1") + Tr(" actual value"),
                         Tr("R2") + Tr(" actual value"), Tr("R3") + Tr(" actual value"), Tr("Maximum error"), Tr("Result")};
    // Must list the voltages in the order of Loop, since readings are stored by step number and
    // labelled from here.
    const int stepVolts[3] = {tester->minVoltage, tester->maxVoltage, tester->normalVoltage};
    bool passed = true;
    for (int s = 0; s < 3; ++s) {
        if (!ran[s])
            continue;
        QStringList expected;
        QStringList inputs[3];
        QStringList errors;
        bool rowPassed = true;
        for (int r = 0; r < 4; ++r) {
            expected << QString::number(kOhms[r]);
            double error = 0.0;
            bool any = false;
            for (int input = 0; input < 3; ++input) {
                const double reading = readings[s][r][input];
                inputs[input] << G6(reading);
                // With all inputs tested a zero counts as a reading and gives the full error, 80
                // for 80 ohms. Otherwise inputs at zero are left out of the verdict.
                if (all || reading > 0.0) {
                    error = std::max(error, std::fabs(reading - kOhms[r]));
                    any = true;
                }
            }
            errors << G6(error);
            // If no input gave a reading the error is still 0 and would pass, so any is asked
            // first. The limit is 5 percent: at 80 fed, 83 passes (0.0375) and 85 fails (0.0625).
            if (!any || error / kOhms[r] > 0.05)
                rowPassed = false;
        }
        passed = passed && rowPassed;
        table << ORVTableRow{testpieces::VoltsCell(Tr, stepVolts[s]), Joined(expected), Joined(inputs[0]),
                             Joined(inputs[1]), Joined(inputs[2]), Joined(errors), rowPassed ? Tr("Passed") : Tr("Failed")};
    }
    return testpieces::FinishWithTable(tester, this, true, passed, tester->normalVoltage, table);
}

Verdict SELTA_autotester::TTestLogicLevels::CheckLevels(const int levels[4], uint volts, bool groupA)
{
    auto* tester = static_cast<SELTA_autotester*>(owner);
    tester->AddResult(Tr("Test for logic levels of ") + QString::number(tester->logicLevel0) + Tr(" and ")
                          + QString::number(tester->logicLevel1) + Tr(" volt"),
                      true);
    // The pattern tests hysteresis. With levels 10 and 25 the voltages are 15, 40, 15 and 5: the
    // first 15 comes from below and must still read 0, 40 reads 1, the second 15 lies between the
    // levels and must keep the 1, and 5 reads 0.
    static const bool kExpected[4] = {false, true, true, false};
    bool states[4][kLines] = {};
    bool linePassed[kLines];
    std::fill(std::begin(linePassed), std::end(linePassed), true);
    for (int n = 1; n <= kLines; ++n) {
        // A line fed from the plus side returns through W14 minus; from the minus side through W14 plus.
        const bool plusSide = n <= 5 || groupA;
        tester->contactMask = plusSide ? (1u << (2 * (n - 1))) | (1u << 27) : (1u << (2 * (n - 1) + 1)) | (1u << 26);
        // Each line starts from 0 volts, so that the first middle voltage is reached from below;
        // coming from a high one the line could rightly still read 1.
        tester->discretVoltage = 0;
        tester->SetTestParameters(GroupDiscret);
        // A cut wait leaves no table, and the test ends without a verdict.
        if (!tester->Sleep(500))
            return Verdict::CutShort;
        for (int k = 0; k < 4; ++k) {
            tester->discretVoltage = levels[k];
            tester->SetTestParameters(GroupDiscret);
            if (!tester->Sleep(500))
                return Verdict::CutShort;
            tester->ReadTestValues();
            states[k][n - 1] = groupA ? tester->logicStatesA[n - 1] : tester->logicStatesB[n - 1];
            // One wrong state out of four fails the line, but the remaining voltages are still
            // measured so that the table is complete.
            if (states[k][n - 1] != kExpected[k])
                linePassed[n - 1] = false;
        }
    }
    ORVTableRow header{Tr("Input")};
    for (int n = 1; n <= kLines; ++n)
        header << QString::number(n);
    std::vector<logiclevels::LevelRow> rows;
    // The table has one row per voltage and one column per line, so the two rows with the same
    // middle voltage can be compared directly.
    for (int k = 0; k < 4; ++k) {
        QStringList cells;
        for (const bool state : states[k])
            cells << (state ? QStringLiteral("1") : QStringLiteral("0"));
        rows.push_back({Tr("Level at ") + QString::number(levels[k]) + Tr(" V."), cells});
    }
    return logiclevels::ReportPass(tester, Tr, header, rows,
                                   std::vector<bool>(std::begin(linePassed), std::end(linePassed)),
                                   static_cast<int>(volts));
}

bool SELTA_autotester::TTestLogicLevels::Run()
{
    auto* tester = static_cast<SELTA_autotester*>(owner);
    struct Pair {
        int level0;
        int level1;
        int levels[4];
    };
    // Each set of voltages runs middle, high, middle, low around its pair, the order that the
    // expected states in CheckLevels rely on. A new pair needs its middle value strictly between
    // the two levels.
    static const Pair kPairs[] = {{10, 25, {15, 40, 15, 5}}, {40, 60, {50, 70, 50, 30}}, {65, 85, {75, 100, 75, 40}}};
    // Stimuli left by an earlier test are cleared and sent before the technician is asked to
    // change cables.
    tester->ResetTestParameters();
    tester->SetTestParameters(GroupDiscret);
    if (!tester->Sleep(5000))
        return false;

    const bool both = tester->testBothLogicInputs.selected;
    bool passed = true;
    for (int pass = 1; pass <= (both ? 2 : 1); ++pass) {
        if (tester->IsCancelled())
            return false;
        const bool groupA = pass == 1;
        if (both) {
            tester->AskForSocket(groupA ? QT_TRANSLATE_NOOP("SELTA_autotester", " TIVEN-M3 to X4 ") : QT_TRANSLATE_NOOP("SELTA_autotester", " TIVEN-M3 to X5 "), nullptr);
            tester->AddLine(Tr("Testing socket") + (groupA ? QStringLiteral(" X4") : QStringLiteral(" X5")));
        } else {
            tester->AskForSocket(nullptr, QT_TRANSLATE_NOOP("SELTA_autotester", "Connect desired logic input socket "));
        }
        testpieces::SupplyLoop loop = tester->Loop(0);
        loop.cancelBeforeStep = true;
        loop.stepProgress = true;
        // Model 1 checks its lines at its lowest supply only, whatever the options.
        if (tester->deviceName == QLatin1String("BSELTA1")) {
            loop.rangeOption = nullptr;
            loop.volts.normal = tester->minVoltage;
        }
        // The logic test asks for its own settle time of 30 seconds, where the other loops keep
        // the default.
        loop.settleMs = 30000;
        const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
            tester->AddStatus(Tr("Test at supply voltage of ") + QString::number(step.volts)
                                                   + Tr(" volt") + QStringLiteral("."),
                                               true);
            for (const Pair& pair : kPairs) {
                if (tester->IsCancelled())
                    return false;
                // Both levels must be in place before CheckLevels, which sends them and writes
                // them into its heading.
                tester->logicLevel0 = pair.level0;
                tester->logicLevel1 = pair.level1;
                if (!KeepVerdict(CheckLevels(pair.levels, static_cast<uint>(step.volts), groupA), &passed))
                    return false;
            }
            return true;
        });
        if (!goOn)
            return false;
    }
    tester->SetTestParameters(0);
    // No table is handed over here: CheckLevels has already reported one for each pair, and only
    // the overall result is left.
    return testpieces::FinishOverall(tester, this, Tr, true, passed);
}
