#include "units/common/outputvoltage.h"

#include <cmath>

namespace outputvoltage {

namespace {

// Each step waits this long for the output to settle.
constexpr uint32_t kSettleMs = 15000;

} // namespace

std::optional<long> RoundedUp(const std::optional<double>& volts)
{
    if (!volts || !std::isfinite(*volts))
        return std::nullopt;
    return static_cast<long>(std::ceil(*volts));
}

bool Run(GenericAutotester* tester, GenericAutotester::GenericAutotestActivity* activity,
         const GenericAutotester::GenericAutotestActivity* rangeOption, const testpieces::Texts& tr, const Row& row,
         const std::function<void(int volts)>& apply, const std::function<std::optional<double>()>& read)
{
    ORVTable table;
    table << ORVTableRow{tr("Input voltages"), tr("Output voltages"), tr("Result")};
    bool passed = true;
    for (int step = 1; step <= 3; ++step) {
        if (step < 3 && (rangeOption == nullptr || !rangeOption->selected))
            continue;
        const int volts = row.volts[step - 1];
        apply(volts);
        tester->Sleep(kSettleMs);
        const std::optional<long> output = RoundedUp(read());
        const bool ok = output && *output >= row.lower && *output <= row.upper;
        passed = passed && ok;
        table << ORVTableRow{testpieces::VoltsCell(tr, volts), output ? QString::number(*output) : QStringLiteral("-"),
                             ok ? tr("Passed") : tr("Failed")};
        tester->subProgress = static_cast<uint>(33 * step);
        tester->RefreshProgress();
    }
    activity->status = passed ? 0 : 1;
    tester->ReportResult(passed, row.reportVolts, true);
    emit tester->TestTableAdded(table);
    return passed;
}

} // namespace outputvoltage
