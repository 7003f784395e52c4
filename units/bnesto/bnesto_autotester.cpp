/*
 * Runs the numbered tests of a BNESTO unit, from power and CAN identity to the sensor, pulse, USB
 * and clock checks. A typical test fills in the stimulus fields, sends them with SetTestParameters
 * for its mode, waits, and calls ReadTestValues, whose parser stores the answer in members that
 * the test then judges. RunRowCheck repeats such a body at each supply step and gathers one table
 * and one verdict. The stimulus and result members are shared by the tests, so each must set what
 * it sends and read right after its own wait.
 */
#include "units/bnesto/bnesto_autotester.h"
#include "units/bnesto/bnestomodes.h"

#include "operations/operationorv.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>
#include <cstdlib>

namespace {

const testpieces::Texts Tr{"BNESTO_autotester"};

using namespace bnesto;

// Shared by the fuel sensor and the RS485 checks; a change here alters the wait of both.
constexpr uint32_t kSensorSettleMs = 13000;

QString G6(double value)
{
    // Six significant digits: 12.5 stays "12.5", but 1234567 would become "1.23457e+06", which is
    // why counts have overloads of their own.
    return QString::number(value, 'g', 6);
}

// A frequency in the general form; the pulse counts and their differences are whole numbers and are
// written in full, so a count past a million reads as the unit holds it.
QString Cell(double value)
{
    return G6(value);
}

QString Cell(quint32 value)
{
    return QString::number(value);
}

QString Cell(qint32 value)
{
    return QString::number(value);
}

// Numbers each followed by "; ", the last one too.
template <class List>
QString EachWithSeparator(const List& values)
{
    // The element type of the list picks the Cell overload. These are built-in types, so an
    // overload must stand above this template to be found. The values 500 and 850 give "500; 850;
    // ".
    QString text;
    for (const auto& value : values)
        text += Cell(value) + QStringLiteral("; ");
    return text;
}

testpieces::PowerTestRow PowerRow()
{
    testpieces::PowerTestRow row{{45.0, 1875.0}};
    row.volts = 36;
    return row;
}

testpieces::CanTestRow CanRow()
{
    // The voltages are in the order minimum, maximum, normal.
    testpieces::CanTestRow row;
    row.volts = {12, 36, 24};
    // The unit names itself by its whole type name ("BNESTO1"), the name the main window reads from it
    // and hands to the tester: nothing goes in front of it (a "B" there made "BBNESTO1", never a match).
    return row;
}

} // namespace

BNESTO_autotester::BNESTO_autotester(const QString& deviceName, const QString& serial, const QString& nodeIdText,
                                     QObject* parent)
    : GenericAutotester(deviceName, serial, parent, nodeIdText)
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BNESTO_autotester", "Power consumption test."), PowerRow())
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BNESTO_autotester", "CAN bus exchange test."), &testInputVoltageRange, CanRow())
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BNESTO_autotester", "Input voltage range check."))
{
    supplyVoltage = normalVoltage;
    selfPower = true;
    // Inputs past the fifth are not stimulated by the logic level test, though they keep their
    // columns in its table.
    for (int k = 0; k < kInputs; ++k)
        testedInputs[k] = k < 5;

    struct Entry {
        GenericAutotestActivity* activity;
        const char* title;
    };
    // The position in this list gives a test its number: the power test is named " 1. " and the
    // open sensor check "12. ", each followed by its title. Moving an entry renumbers those after
    // it. The names given in the initialiser list above are replaced.
    const Entry entries[] = {
        {&testPowerConsumption, QT_TRANSLATE_NOOP("BNESTO_autotester", "Power consumption test.")},
        {&testCan, QT_TRANSLATE_NOOP("BNESTO_autotester", "CAN bus exchange test.")},
        {&testSystemVoltage, QT_TRANSLATE_NOOP("BNESTO_autotester", "System voltage test.")},
        {&testDiscret, QT_TRANSLATE_NOOP("BNESTO_autotester", "Logic levels detection check.")},
        {&testRonku, QT_TRANSLATE_NOOP("BNESTO_autotester", "Fuel sensor inputs check.")},
        {&testSin, QT_TRANSLATE_NOOP("BNESTO_autotester", "Frequency measurement inputs check.")},
        {&testRs485, QT_TRANSLATE_NOOP("BNESTO_autotester", "RS485 line check.")},
        {&testUss, QT_TRANSLATE_NOOP("BNESTO_autotester", "USS impulse check.")},
        {&testCan2, QT_TRANSLATE_NOOP("BNESTO_autotester", "CAN2 line check.")},
        {&testUsb, QT_TRANSLATE_NOOP("BNESTO_autotester", "USB line check.")},
        {&testClock, QT_TRANSLATE_NOOP("BNESTO_autotester", "Clock signal check.")},
        {&testOpen, QT_TRANSLATE_NOOP("BNESTO_autotester", "Open sensor check.")},
    };
    activities.clear();
    int number = 1;
    for (const Entry& entry : entries) {
        // The number text is the list's own, untranslated, a blank before the one-digit numbers.
        entry.activity->name = QStringLiteral("%1. ").arg(number++, 2) + Tr(entry.title);
        // The tests cast owner to this class without a check, so it must be set for each of them
        // before it runs.
        entry.activity->owner = this;
        activities << entry.activity;
    }
    // The supply range option goes last and keeps its name without a number.
    activities << &testInputVoltageRange;
}

BNESTO_autotester::~BNESTO_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}

void BNESTO_autotester::ResetTestParameters()
{
    // Sets the fields only; the stand learns of them with the next SetTestParameters. The tests
    // below never change the USS load or the sine amplitude, so 26 and 40 stay in force after a
    // reset.
    discretVoltage = 0;
    logicLevel1 = 0;
    logicLevel0 = 0;
    contactMask = 0;
    fuelLoad = 0;
    ussLoad = 26;
    ussFrequency = 0;
    sinFrequency = 0;
    sinAmplitude = 40;
}

void BNESTO_autotester::SelectInput(int index)
{
    // Index 3 gives the mask 8. An index outside 0 to 31 selects no input, as shifting a 32-bit
    // value by such an amount is undefined.
    contactMask = index >= 0 && index < 32 ? 1u << index : 0u;
}

void BNESTO_autotester::SetTestParameters(uint mode)
{
    qDebug() << "Param group selected" << mode;
    // Wide enough for a mask with bit 31 set as well as for the negative USS frequencies.
    QList<qint64> fields;
    switch (mode) {
    case ModeDiscret: fields = {discretVoltage, logicLevel1, logicLevel0, contactMask}; break;
    case ModeRonku: fields = {fuelLoad}; break;
    case ModeSine: fields = {sinFrequency, sinAmplitude}; break;
    case ModeUss1:
    case ModeUss2: fields = {ussLoad, ussFrequency}; break;
    // These modes take no fields, so their text is just the "1" and the mode number. An unknown
    // mode returns below without sending anything.
    case ModeRs485:
    case ModeOpen:
    case ModeCan2:
    case ModeUsb:
    case ModeClock: break;
    default: return;
    }
    // A sine of 80 with amplitude 40 goes out as "1 ", the mode number and " 80 40 ". The order of
    // the fields in the lists above is therefore the order on the wire.
    QString text = QStringLiteral("1 ") + QString::number(mode) + QLatin1Char(' ');
    for (qint64 field : fields)
        text += QString::number(field) + QLatin1Char(' ');
    operation->SetParameters(text);
}

void BNESTO_autotester::ReadTestValues()
{
    operation->GetTestValues();
    const QString text = operation->GetAnswerText();
    qDebug() << "values" << text;
    ParseValues(text);
}

// Stores one answer by the mode named in its first field, not by the mode last sent. Field 1 is
// the system voltage in any mode; the later fields depend on the mode. A field that is absent
// leaves its member with the earlier value, except for the clock text, which is emptied.
void BNESTO_autotester::ParseValues(const QString& text)
{
    const QStringList fields = testpieces::CompleteFields(text);
    // An empty answer, or a first field that is no number, leaves the mode at 0.
    uint mode = 0;
    if (!fields.isEmpty())
        mode = fields[0].toUInt(nullptr, 10);
    if (fields.size() > 1)
        systemVoltage = fields[1].toDouble();
    const bool has2 = fields.size() > 2;
    switch (mode) {
    case ModeDiscret:
        if (has2) {
            // Bit k belongs to input k + 1: a mask of 5 sets inputs 1 and 3 and clears the others.
            const quint32 mask = fields[2].toUInt(nullptr, 10);
            qDebug() << "Logic result: " << QString::number(mask, 2);
            for (int k = 0; k < kInputs; ++k)
                logicStates[k] = (mask >> k & 1u) != 0;
        }
        break;
    case ModeRonku:
        if (has2)
            fuelSupplyVoltage = fields[2].toDouble();
        if (fields.size() > 3)
            fuelSensorOnline = fields[3] == QLatin1String("TRUE");
        break;
    case ModeSine:
        if (has2)
            measuredFrequency = fields[2].toDouble();
        break;
    case ModeRs485:
        if (has2)
            rs485Online = fields[2] == QLatin1String("TRUE");
        break;
    case ModeUss1:
    case ModeUss2:
        // The count is field 3, so four fields are needed; field 2 is not used here. The mode
        // decides which of the two counters is written.
        if (fields.size() > 3)
            (mode == ModeUss1 ? uss1Count : uss2Count) = fields[3].toUInt(nullptr, 10);
        break;
    case ModeUsb:
        if (has2)
            usbVoltage = fields[2].toDouble();
        break;
    case ModeClock: {
        // Field 2 and the rest of the text, whether or not a blank closes it.
        int start = 0;
        // Steps over two blanks to reach field 2. A clock text that contains blanks itself thus
        // stays whole. With fewer than two blanks start ends at -1 and the text becomes empty,
        // which fails the clock check.
        for (int i = 0; i < 2 && start >= 0; ++i) {
            const int blank = text.indexOf(QLatin1Char(' '), start);
            start = blank < 0 ? -1 : blank + 1;
        }
        clockText = start >= 0 ? text.mid(start) : QString();
        break;
    }
    case ModeOpen:
        if (has2)
            openState = fields[2].toUInt(nullptr, 10) != 0;
        break;
    default:
        break;
    }
}

void BNESTO_autotester::SendInfoRequest(short frequency, uint count)
{
    // The leading "0" sets this apart from the test parameters, which begin with "1". Frequency
    // 100 and count 5 give "0 100 5 ".
    operation->RequestInfo(QStringLiteral("0 ") + QString::number(frequency) + QLatin1Char(' ') + QString::number(count)
                           + QLatin1Char(' '));
}

void BNESTO_autotester::AskForAdapter(const char* adapter)
{
    // The socket's name in the technician's language (M1 in Latin letters in English).
    WaitUserResponse(Tr("Connect adapter") + QLatin1String(adapter) + Tr("to socket") + Tr(" M1(X3-7K) ")
                     + Tr("then press OK."));
}

testpieces::SupplyLoop BNESTO_autotester::Loop() const
{
    // Returned by value, so a test can set further options on its own copy without touching the
    // other tests.
    testpieces::SupplyLoop loop;
    loop.rangeOption = &testInputVoltageRange;
    loop.volts = {minVoltage, maxVoltage, normalVoltage};
    return loop;
}

// Runs body once per supply step and makes one table row of each. The row arrives with the supply
// voltage in its first cell; body adds the remaining cells of the header and returns the step's
// verdict. If a step is cut short the function returns false, with no table, status or result
// reported.
bool BNESTO_autotester::RunRowCheck(AutotestActivity* activity, const ORVTableRow& header, testpieces::SupplyLoop loop,
                                    const std::function<Verdict(ORVTableRow& row)>& body, bool tableFirst)
{
    ORVTable table;
    table << header;
    bool passed = true;
    const bool goOn = testpieces::ForEachSupplyStep(this, loop, [&](const testpieces::SupplyStep& step) {
        ORVTableRow row{testpieces::VoltsCell(Tr, step.volts)};
        // The verdict is gathered in passed across the steps. When the step was cut short, its
        // partly filled row is dropped.
        if (!KeepVerdict(body(row), &passed))
            return false;
        table << row;
        return true;
    });
    if (!goOn)
        return false;
    // The flag decides only whether the table stands above or below the result in the report.
    if (tableFirst)
        AddTable(table);
    activity->status = passed ? 0 : 1;
    ReportResult(passed, normalVoltage, true);
    if (!tableFirst)
        AddTable(table);
    return true;
}

bool BNESTO_autotester::TTestSystemVoltage::Run()
{
    auto* tester = static_cast<BNESTO_autotester*>(owner);
    const ORVTableRow header{Tr("Input voltage"), Tr("Expected value"), Tr("Actual value"), Tr("Error"), Tr("Result")};
    return tester->RunRowCheck(this, header, tester->Loop(), [tester](ORVTableRow& row) {
        if (tester->IsCancelled())
            return Verdict::CutShort;
        tester->ReadTestValues();
        // Values near zero would print in exponent form, such as "1e-05". They and negative ones
        // are shown as 0, with an error of -9.
        if (tester->systemVoltage < 0.01)
            tester->systemVoltage = 0.0;
        const double volts = tester->systemVoltage;
        // Both limits count as passed. The error column is measured from 9 V, so a reading of 12.5
        // V shows an error of 3.5 and still passes.
        const bool passed = volts >= 7.5 && volts <= 13.0;
        row << QStringLiteral("9 (7.5..13)") + Tr(" volt") << G6(volts) + Tr(" volt") << G6(volts - 9.0) + Tr(" volt")
            << (passed ? Tr("Passed") : Tr("Failed"));
        return VerdictOf(passed);
    });
}

// Checks the inputs one at a time: each is selected at 0 V, then driven at both levels and read
// after each. The first level must read 0 and the second 1. A failure does not stop the loop, so
// the table shows every tested input. The volts argument only labels the result; the supply is
// already set by the caller's loop.
Verdict BNESTO_autotester::TTestDISCRET::TestLogicLevels(const int levels[2], int volts)
{
    auto* tester = static_cast<BNESTO_autotester*>(owner);
    bool inputPassed[kInputs];
    // Zeroed because skipped inputs are printed too: they show 0 at both levels and count as
    // passed.
    bool readings[2][kInputs] = {};
    std::fill(std::begin(inputPassed), std::end(inputPassed), true);
    for (int k = 0; k < kInputs; ++k) {
        if (!tester->testedInputs[k])
            continue;
        // The field still holds the upper level of the input before. It is zeroed in the same
        // message that selects the next input, so that input starts from 0 V.
        tester->discretVoltage = 0;
        tester->SelectInput(k);
        tester->SetTestParameters(ModeDiscret);
        // A cut wait leaves no table, and the test ends without a verdict.
        if (!tester->Sleep(500))
            return Verdict::CutShort;
        for (int level = 0; level < 2; ++level) {
            tester->discretVoltage = levels[level];
            tester->SetTestParameters(ModeDiscret);
            if (!tester->Sleep(500))
                return Verdict::CutShort;
            tester->ReadTestValues();
            // Only the selected input's state is taken, as the answer carries all of them.
            readings[level][k] = tester->logicStates[k];
            // At the first level the input must read 0, at the second 1.
            if (readings[level][k] != (level == 1))
                inputPassed[k] = false;
        }
    }

    ORVTable table;
    ORVTableRow header{Tr("Input")};
    for (int k = 1; k <= kInputs; ++k)
        header << QString::number(k);
    table << header;
    for (int level = 0; level < 2; ++level) {
        ORVTableRow row{Tr("Level at ") + QString::number(levels[level]) + Tr(" V.")};
        for (int k = 0; k < kInputs; ++k)
            row << (readings[level][k] ? QStringLiteral("1") : QStringLiteral("0"));
        table << row;
    }
    ORVTableRow result{Tr("Result")};
    bool allPassed = true;
    for (int k = 0; k < kInputs; ++k) {
        result << (inputPassed[k] ? Tr("Passed") : Tr("Failed"));
        allPassed = allPassed && inputPassed[k];
    }
    table << result;
    // Each supply step gets its own result and table here; Run adds the summary over all steps.
    tester->ReportResult(allPassed, volts, true);
    tester->AddTable(table);
    return VerdictOf(allPassed);
}

bool BNESTO_autotester::TTestDISCRET::Run()
{
    auto* tester = static_cast<BNESTO_autotester*>(owner);
    // The lower level must come first, since TestLogicLevels expects 0 at index 0 and 1 at index
    // 1.
    static const int kLevels[2] = {5, 15};
    bool result = true;
    const bool goOn = testpieces::ForEachSupplyStep(tester, tester->Loop(), [&](const testpieces::SupplyStep& step) {
        tester->AddStatus(Tr("Test at supply voltage of ") + QString::number(step.volts) + Tr(" volt")
                                               + QStringLiteral("."),
                                           true);
        if (tester->IsCancelled())
            return false;
        // TestLogicLevels sends these two with each of its messages, so they are set before it.
        // Input 1 at 15 V goes out with the fields "15 24 7 1": voltage, level 1, level 0 and
        // mask.
        tester->logicLevel0 = 7;
        tester->logicLevel1 = 24;
        return KeepVerdict(TestLogicLevels(kLevels, step.volts), &result);
    });
    if (!goOn)
        return false;
    status = result ? 0 : 1;
    tester->ReportTestSummary(result);
    return true;
}

bool BNESTO_autotester::TTestRONKU::Run()
{
    auto* tester = static_cast<BNESTO_autotester*>(owner);
    const ORVTableRow header{Tr("Input voltage"), Tr("Expected value"), Tr("Actual value"), Tr("Error"),
                             Tr("Connection status"), Tr("Result")};
    // Asked once, before the first supply step, so the technician is not prompted again at each
    // voltage.
    tester->AskForAdapter(" RONKU ");
    testpieces::SupplyLoop loop = tester->Loop();
    loop.halveWithRange = true;
    return tester->RunRowCheck(this, header, loop, [tester](ORVTableRow& row) {
        tester->fuelLoad = 0;
        tester->SetTestParameters(ModeRonku);
        if (!tester->Sleep(kSensorSettleMs))
            return Verdict::CutShort;
        tester->ReadTestValues();
        const double volts = tester->fuelSupplyVoltage;
        const bool online = tester->fuelSensorOnline;
        // The voltage alone is not enough: 9 V with the sensor offline fails. The lower limit is 8
        // V here, against 7.5 V in the system voltage test.
        const bool passed = online && volts >= 8.0 && volts <= 13.0;
        row << QStringLiteral("9 (8..13)") + Tr(" volt") << G6(volts) + Tr(" volt") << G6(volts - 9.0) + Tr(" volt")
            << (online ? Tr("Online") : Tr("Offline")) << (passed ? Tr("Passed") : Tr("Failed"));
        return VerdictOf(passed);
    });
}

bool BNESTO_autotester::TTestSIN::Run()
{
    auto* tester = static_cast<BNESTO_autotester*>(owner);
    const ORVTableRow header{Tr("Input voltage"), Tr("Frequecies fed in"), Tr("Measured frequencies"), Tr("Errors"),
                             Tr("Result")};
    return tester->RunRowCheck(this, header, tester->Loop(), [tester](ORVTableRow& row) {
        // Each frequency has its own wait of 10 s, so a supply step takes at least 30 s. A failed
        // frequency does not end the loop, and the row lists all three.
        static const int kFrequencies[] = {80, 140, 200};
        QStringList fed;
        QStringList measured;
        QStringList errors;
        bool passed = true;
        for (int f : kFrequencies) {
            if (tester->IsCancelled())
                return Verdict::CutShort;
            tester->sinFrequency = f;
            tester->SetTestParameters(ModeSine);
            if (!tester->Sleep(10000))
                return Verdict::CutShort;
            tester->ReadTestValues();
            // Rounded before the check, so the verdict rests on the same whole number the table
            // shows.
            const long m = std::lround(tester->measuredFrequency);
            fed << QString::number(f);
            measured << QString::number(m);
            errors << QString::number(m - f);
            // A deviation of exactly a quarter passes: at 80 the readings 60 to 100 are accepted,
            // and 59 or 101 fails.
            if (std::abs(double(m - f) / f) > 0.25)
                passed = false;
        }
        row << fed.join(QStringLiteral("; ")) << measured.join(QStringLiteral("; ")) << errors.join(QStringLiteral("; "))
            << (passed ? Tr("Passed") : Tr("Failed"));
        return VerdictOf(passed);
    });
}

bool BNESTO_autotester::TTestRS485::Run()
{
    auto* tester = static_cast<BNESTO_autotester*>(owner);
    const ORVTableRow header{Tr("Input voltage"), Tr("Connection status"), Tr("Result")};
    testpieces::SupplyLoop loop = tester->Loop();
    loop.halveWithRange = true;
    return tester->RunRowCheck(this, header, loop, [tester](ORVTableRow& row) {
        tester->SetTestParameters(ModeRs485);
        if (!tester->Sleep(kSensorSettleMs))
            return Verdict::CutShort;
        tester->ReadTestValues();
        const bool passed = tester->rs485Online;
        row << (passed ? Tr("Online") : Tr("Offline")) << (passed ? Tr("Passed") : Tr("Failed"));
        return VerdictOf(passed);
    });
}

// Feeds six frequencies to each of the two USS channels and compares two readings of the channel's
// pulse counter taken half a second apart. A positive frequency must raise the count and a
// negative one lower it. Each channel has its own table, but one verdict covers both.
bool BNESTO_autotester::TTestUSS::Run()
{
    auto* tester = static_cast<BNESTO_autotester*>(owner);
    static const int kFrequencies[] = {500, 850, 1200, -500, -850, -1200};
    bool passed = true;
    for (int channel = 1; channel <= 2; ++channel) {
        tester->AddLine(Tr("Test Uss") + QString::number(channel) + QStringLiteral(":"));
        ORVTable table;
        table << ORVTableRow{Tr("Input voltage"), Tr("Frequencies"), Tr("Pulse counter before"),
                             Tr("Pulse counter after"), Tr("Difference"), Tr("Result")};
        testpieces::SupplyLoop loop = tester->Loop();
        loop.cancelAtEveryStep = true;
        // A reference to the member that ReadTestValues refreshes, which is why first and second
        // below are copied out of it.
        quint32& counter = channel == 1 ? tester->uss1Count : tester->uss2Count;
        const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
            QList<double> frequencies;
            QList<quint32> before;
            QList<quint32> after;
            QList<qint32> differences;
            bool rowPassed = true;
            for (int f : kFrequencies) {
                if (tester->IsCancelled())
                    return false;
                tester->ussFrequency = static_cast<qint16>(f);
                // Relies on ModeUss2 being the number right after ModeUss1.
                tester->SetTestParameters(static_cast<uint>(ModeUss1 + channel - 1));
                if (!tester->Sleep(1000))
                    return false;
                tester->ReadTestValues();
                // Taken after a full second at the new frequency, so pulses of the previous one do
                // not enter the difference.
                const quint32 first = counter;
                if (!tester->Sleep(500))
                    return false;
                tester->ReadTestValues();
                const quint32 second = counter;
                // The counter wraps at 32 bits: the difference is taken in its width.
                const qint32 difference = static_cast<qint32>(second - first);
                frequencies << f;
                before << first;
                after << second;
                differences << difference;
                // A step from 4294967290 to 10 gives a difference of 16 and counts as rising. A
                // counter that stands still fails in both directions, and so does a second answer
                // without the count, as the old value stays.
                if ((f > 0 && difference < 1) || (f < 0 && -difference < 1))
                    rowPassed = false;
            }
            passed = passed && rowPassed;
            table << ORVTableRow{testpieces::VoltsCell(Tr, step.volts), EachWithSeparator(frequencies),
                                 EachWithSeparator(before), EachWithSeparator(after), EachWithSeparator(differences),
                                 rowPassed ? Tr("Passed") : Tr("Failed")};
            return true;
        });
        // A cut during the second channel leaves the first channel's table in the report, but sets
        // no status and reports no result.
        if (!goOn)
            return false;
        tester->AddTable(table);
    }
    status = passed ? 0 : 1;
    tester->ReportResult(passed, tester->normalVoltage, true);
    return true;
}

bool BNESTO_autotester::TTestCAN2::Run()
{
    auto* tester = static_cast<BNESTO_autotester*>(owner);
    // The CAN 2 adapter also serves the USB check that follows; this step checks nothing itself.
    tester->AskForAdapter(" CAN2,USB ");
    tester->AddLine(QStringLiteral("---"));
    tester->AddLine(QString());
    return true;
}

bool BNESTO_autotester::TTestUSB::Run()
{
    auto* tester = static_cast<BNESTO_autotester*>(owner);
    const ORVTableRow header{Tr("Input voltage"), Tr("Desired voltage"), Tr("USB voltage"), Tr("Difference"), Tr("Result")};
    // Asked again although the step before names the same adapter, so this check does not depend
    // on that step having run.
    tester->AskForAdapter(" CAN2,USB ");
    testpieces::SupplyLoop loop = tester->Loop();
    loop.cancelAtEveryStep = true;
    return tester->RunRowCheck(this, header, loop, [tester](ORVTableRow& row) {
        tester->SetTestParameters(ModeUsb);
        if (!tester->Sleep(5000))
            return Verdict::CutShort;
        tester->ReadTestValues();
        // Positive when the voltage is too low: 4.6 V gives 0.4.
        const double difference = 5.0 - tester->usbVoltage;
        // The limits are inclusive, with a tiny margin for rounding: 4.5 and 5.5 V pass. The cells
        // are rounded to one decimal but the check is not, so 4.46 V shows as "4.5" and still
        // fails.
        const bool passed = std::fabs(difference) <= 0.5 + 1e-9;
        row << QStringLiteral("5.0") << QString::number(tester->usbVoltage, 'f', 1) << QString::number(difference, 'f', 1)
            << (passed ? Tr("Passed") : Tr("Failed"));
        return VerdictOf(passed);
    }, true);
}

bool BNESTO_autotester::TTestCLOCK::Run()
{
    auto* tester = static_cast<BNESTO_autotester*>(owner);
    const ORVTableRow header{Tr("Input voltage"), Tr("Realtime value"), Tr("Result")};
    testpieces::SupplyLoop loop = tester->Loop();
    loop.cancelAtEveryStep = true;
    return tester->RunRowCheck(this, header, loop, [tester](ORVTableRow& row) {
        tester->SetTestParameters(ModeClock);
        if (!tester->Sleep(1000))
            return Verdict::CutShort;
        tester->ReadTestValues();
        // A text of any content passes; the table shows it for the technician to judge.
        const bool passed = !tester->clockText.isEmpty();
        row << tester->clockText << (passed ? Tr("Passed") : Tr("Failed"));
        return VerdictOf(passed);
    }, true);
}

bool BNESTO_autotester::TTestOPEN::Run()
{
    auto* tester = static_cast<BNESTO_autotester*>(owner);
    const ORVTableRow header{Tr("Input voltage"), Tr("Disared state"), Tr("state"), Tr("Result")};
    testpieces::SupplyLoop loop = tester->Loop();
    loop.cancelAtEveryStep = true;
    return tester->RunRowCheck(this, header, loop, [tester](ORVTableRow& row) {
        QString expected;
        QString read;
        bool passed = true;
        // Released, pressed, released: the third stage shows that the state also returns to open.
        // The expected cell reads "open,close,open," before translation, and the read cell is
        // built the same way so the two can be compared.
        for (int stage = 1; stage <= 3; ++stage) {
            // The switches are pressed in the second stage: the case reads closed.
            const bool pressed = stage == 2;
            // The prompt comes before the mode is sent and the state read, so the switches are
            // already in position when the wait begins.
            tester->WaitUserResponse(pressed ? Tr("press block opening switches") : Tr("release block opening switches"));
            tester->SetTestParameters(ModeOpen);
            if (!tester->Sleep(1000))
                return Verdict::CutShort;
            tester->ReadTestValues();
            expected += (pressed ? Tr("close") : Tr("open")) + QLatin1Char(',');
            read += (tester->openState ? Tr("open") : Tr("close")) + QLatin1Char(',');
            // The state must be the opposite of pressed, so equal values are the failure: pressed
            // but open, or released but closed.
            if (tester->openState == pressed)
                passed = false;
        }
        row << expected << read << (passed ? Tr("Passed") : Tr("Failed"));
        return VerdictOf(passed);
    }, true);
}
