/*
 * Tests input lines by applying known stimuli at each supply step and comparing every reading with
 * its stimulus. Run walks the supply steps and builds one table for each; MeasurePass adds a
 * pass's expected and actual rows and marks the lines that miss. A cancel travels back as CutShort
 * and then false, so an unfinished run sets no status and reports no summary. ScaleLineReadings
 * stands apart and converts a text of raw codes into values.
 */
#include "units/common/inputlinestest.h"

#include "operations/operationorv.h"

#include <cmath>

void ScaleLineReadings(const QString& valuesText, int lines, const int* kinds, const int* fullScales, double* values)
{
    const QStringList fields = testpieces::CompleteFields(valuesText);
    for (int k = 0; k < lines; ++k) {
        // A line without a field, or with one that is not a number, reads as code 0.
        const double code = k < fields.size() ? fields[k].toDouble() : 0.0;
        switch (kinds[k]) {
        case LineVoltage: values[k] = code * fullScales[k] / 65535; break;
        case LineCurrent:
        // code is a double, so the product and the quotient keep their fraction: 16384 at a full
        // scale of 1500 gives about 750.02.
        case LineShunt: values[k] = code * fullScales[k] / 32767; break;
        default: values[k] = 0; break;
        }
    }
}

InputLinesTestActivity::InputLinesTestActivity(GenericAutotester* tester, InputLinesUnit* linesUnit,
                                               const testpieces::Texts& tr, const InputLinesTestRow& testRow,
                                               const GenericAutotester::GenericAutotestActivity* option)
    : unit(linesUnit)
    , texts(tr)
    , row(testRow)
    , rangeOption(option)
{
    owner = tester;
}

// lineOk is only ever lowered here, so the caller sets it to true beforehand and a miss in one
// pass survives the later ones.
Verdict InputLinesTestActivity::MeasurePass(const InputLinesTestRow::Pass& pass, ORVTable& table, bool* lineOk)
{
    const testpieces::Texts& tr = texts;
    const int lines = unit->MeasuredLines();
    ORVTableRow expected{tr("Expected value")};
    for (int k = 0; k < lines; ++k) {
        expected << (unit->LineKind(k) == LineVoltage ? QString::number(pass.volts) + tr(" V")
                                                      : QString::number(pass.millivolts) + tr(" mV"));
    }
    table << expected;

    // One stimulus per kind of line: the lines of a kind that follow one another share a reading.
    ORVTableRow actual{tr("Actual value")};
    int applied = LineNone;
    unsigned level = 0;
    bool passed = true;
    for (int k = 0; k < lines; ++k) {
        const InputLineType kind = unit->LineKind(k);
        const bool voltage = kind == LineVoltage;
        // For one voltage line followed by four current lines this runs twice; a kind that returns
        // after another one is stimulated again.
        if (kind != applied) {
            level = voltage ? pass.volts : pass.millivolts;
            unit->Stimulate(kind, level);
            // The wait has to lie between stimulus and reading, so that the values read belong to
            // the new level.
            if (!owner->Sleep(5000))
                return Verdict::CutShort;
            unit->ReadTestValues();
            applied = kind;
        }
        const double value = unit->LineValue(k);
        actual << QString::number(value, row.format, row.precision) + (voltage ? tr(" V") : tr(" mV"));
        const double tolerance = voltage ? row.voltageTolerance : row.shuntTolerance;
        // The deviation is taken relative to full scale, not to the stimulus: 2020 against 2000 on
        // a line of 4500 is 20 / 4500, about 0.0044. A deviation equal to the tolerance passes.
        if (std::fabs(value - level) / unit->LineFullScale(k) > tolerance) {
            lineOk[k] = false;
            passed = false;
        }
    }
    table << actual;
    return VerdictOf(passed);
}

bool InputLinesTestActivity::Run()
{
    const testpieces::Texts& tr = texts;
    const int lines = unit->MeasuredLines();
    bool testPassed = true;
    testpieces::SupplyLoop loop;
    loop.rangeOption = rangeOption;
    const bool finished = testpieces::ForEachSupplyStep(owner, loop, [&](const testpieces::SupplyStep& step) {
        owner->AddStatus(
            tr("Test at supply voltage of ") + QString::number(step.volts) + tr(" volt") + QStringLiteral("."), true);
        ORVTable table;
        ORVTableRow header{tr("Input")};
        int voltageLines = 0;
        int otherLines = 0;
        for (int k = 0; k < lines; ++k) {
            // Lettered, two voltage lines and one other become U1, U2, I1; otherwise they are 1,
            // 2, 3.
            if (!row.letteredHeader)
                header << QString::number(k + 1);
            else if (unit->LineKind(k) == LineVoltage)
                header << QStringLiteral("U") + QString::number(++voltageLines);
            else
                header << QStringLiteral("I") + QString::number(++otherLines);
        }
        table << header;
        if (owner->IsCancelled())
            return false;

        // New for each supply step, so a failure does not carry over to the next, and shared by
        // the step's passes. MeasuredLines must not exceed its size.
        bool lineOk[InputLineTable::kLines];
        std::fill(std::begin(lineOk), std::end(lineOk), true);
        bool stepPassed = true;
        for (const InputLinesTestRow::Pass& pass : row.passes) {
            // A pass that a cancel cut short gives no table and no verdict.
            if (!KeepVerdict(MeasurePass(pass, table, lineOk), &stepPassed))
                return false;
        }

        ORVTableRow result{tr("Result")};
        for (int k = 0; k < lines; ++k)
            result << (lineOk[k] ? tr("Passed") : tr("Failed"));
        table << result;
        owner->ReportResult(stepPassed, step.volts, true);
        owner->AddTable(table);
        // A failed step does not end the run; the remaining supply steps are still measured.
        testPassed = testPassed && stepPassed;
        return true;
    });
    if (!finished)
        return false;
    status = testPassed ? 0 : 1;
    owner->ReportTestSummary(testPassed);
    return true;
}
