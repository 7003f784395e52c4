// How soon a self-test value box takes the technician's click while its stand work is under way, to be
// held against the 100 ms within which a click must be taken.
//
// BM_ValueBoxClick/<check>/<box>: the check's value box, clicked ten times as the technician does
// (tests/support/valueboxclicks.h: "Set" nine times and then the verdict; a box without "Set" takes the
// verdict alone), the stand answering 80 ms late so that a reading or a setting is under way at each
// click. One repetition is one box; click_worst_ms and click_median_ms are the slowest and the median
// click of it, from the click's sending to its button's clicked; machine_worst_ms what the machine
// itself took for an event posted with each click (on the X display, from the button's release reaching
// the window thread: the X server, Qt's reader thread, the window thread's turn), which no wait of the
// program holds back. The aggregates over the repetitions (mean, median, stddev, max) give the worst and
// the median of many tries.
//
// Runs on an X display of its own (Xvfb, tests/support/xdisplay.h), where the clicks are the X
// server's, unless ORV_X_DISPLAY is set to 0 (then on the offscreen platform). The readings keep the
// tests' pace (ORV_TIME_SCALE, default 0.01 here: a reading's tick every 10 ms). E.g.
//   build/bin/bench_valueboxclicks --benchmark_repetitions=20 --benchmark_report_aggregates_only=true
#include "bench/repeatedtries.h"
#include "bench/windowbench.h"
#include "selftest/selftestdialog.h"
#include "tests/selftest/selftestfixture.h"
#include "tests/support/standsim.h"
#include "tests/support/valueboxclicks.h"
#include "tests/support/xdisplay.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMetaObject>

#include <algorithm>
#include <vector>

namespace {

// How late each stand answer comes (real time) while the box is open.
constexpr int kLateAnswerMs = 80;
// Hangs' bounds on a click and on one box.
constexpr int kClickMs = 10000;
constexpr int kRowMs = 60000;

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void ValueBoxClick(benchmark::State& state, int check)
{
    for (auto _ : state) {
        SelfTestDialog window;
        window.show();
        testsupport::ValueBoxTechnician technician(true, kClickMs, kRowMs);
        QElapsedTimer row;
        row.start();
        QElapsedTimer sinceClick;
        std::vector<double> clicks;
        std::vector<double> machine;
        qint64 lastSent = 0;
        const auto posted = [&window, &machine, &row](qint64 sent) {
            QMetaObject::invokeMethod(
                &window, [&machine, &row, sent] { machine.push_back(double(row.elapsed() - sent)); }, Qt::QueuedConnection);
        };
        technician.came = [](QDialog*) {
            StandSim_InjectFault(-1, -1, StandSimFaultDelay, testsupport::StandDelayLasting(kLateAnswerMs), -1);
        };
        technician.sent = [&](int) {
            sinceClick.start();
            lastSent = row.elapsed();
            if (!testsupport::OnXDisplay())
                posted(lastSent);
        };
        technician.taken = [&](int) { clicks.push_back(double(sinceClick.nsecsElapsed()) / 1e6); };
        const testsupport::XButtonArrivals arrivals([&] { posted(lastSent); });
        technician.Start();
        QMetaObject::invokeMethod(&window, QByteArray("Test" + QByteArray::number(check)).constData(), Qt::DirectConnection);
        technician.Stop();
        StandSim_ClearFaults();
        // The machine's share of the last click comes after it.
        QElapsedTimer settle;
        settle.start();
        while (machine.size() < clicks.size() && settle.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!technician.verdictTaken || clicks.empty()) {
            state.SkipWithError("the box's clicks were not all taken");
            return;
        }
        const double worst = *std::max_element(clicks.begin(), clicks.end());
        state.SetIterationTime(worst / 1e3);
        state.counters["click_worst_ms"] = worst;
        state.counters["click_median_ms"] = Median(clicks);
        state.counters["clicks"] = double(clicks.size());
        state.counters["machine_worst_ms"] = machine.empty() ? 0.0 : *std::max_element(machine.begin(), machine.end());
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The program's clock and the simulated stand's both read the environment it sets.
    const benchtries::WindowBench bench("bench_valueboxclicks", argc, argv);
    if (!bench.Ok())
        return 1;
    if (!testsupport::OpenStand())
        return 1;
    const int repetitions = benchtries::Repetitions(argc, argv, 10);
    for (const selftest::CheckBox& row : selftest::kCheckBoxes) {
        if (QLatin1String(row.box).startsWith(QLatin1String("Value")))
            benchtries::RegisterTries("BM_ValueBoxClick/" + std::to_string(row.check) + "/" + row.box, repetitions,
                                      ValueBoxClick, row.check);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
