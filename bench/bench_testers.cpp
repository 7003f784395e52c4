// The program's share of an automatic test's time: how much longer than its mandated waits a tester
// takes.
//
// BM_TesterShare/<unit>: the unit's automatic tester (the first unit of each tester row, every test
// selected, every question answered) runs on the simulated stand, from its first test to its end. The
// tester's thread is watched on the stand clock: the waits it asks for (wait_ms, stand time at the run's
// speed, in real milliseconds) against the run's real time (run_ms). What is left (program_ms: the
// waits' late ends, the program's own work, the simulated stand's exchanges) is shown as a share of the
// run (share_%); cpu_ms is the tester thread's own processor time in it. The waits' late ends (each
// whole wait's real end after its due end, the stand clock's own count: late_ms) are what the program
// adds to its mandated waits, as a share of the run (late_%): at most 0.5% per tester.
//
// Slow (minutes a row at the default speed of 0.25, ORV_TIME_SCALE sets another): run it by hand, the
// trees to compare one after the other on the same cores, e.g. every row side by side:
//   for u in BHUMRA3 GLIMB1 ...; do taskset -c 0-3 bench_testers --benchmark_filter=/$u\$ & done
#include "framework/autotester.h"
#include "stand/standclock.h"
#include "tests/support/autotesterfixture.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/benchunits.h"
#include "tests/support/standsim.h"
#include "units/unitpackages.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <atomic>
#include <ctime>
#include <memory>

namespace {

// The calling thread's processor time so far, in nanoseconds.
qint64 ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void TesterShare(benchmark::State& state, benchunits::BenchUnit unit)
{
    for (auto _ : state) {
        testsupport::ResetStand();
        if (!unit.scenario.isEmpty() && StandSim_LoadScenario(unit.scenario.constData()) != 1) {
            state.SkipWithError("the stand refused the unit's scenario");
            return;
        }
        std::unique_ptr<GenericAutotester> tester(
            CreateUnitAutotester(unit.name, unit.SerialText(), unit.NodeIdText()));
        if (tester == nullptr) {
            state.SkipWithError("no tester");
            return;
        }
        unitrun::Select(tester.get(), {}, {});
        const autotestfixture::Technician technician;
        // In the tester's thread, from its first test to its end.
        struct Watched {
            std::unique_ptr<StandClock::WaitWatch> watch;
            QElapsedTimer clock;
            std::atomic<qint64> runMs{-1};
            std::atomic<uint64_t> waitedMs{0};
            std::atomic<uint64_t> lateUs{0};
            std::atomic<qint64> cpuStartNs{0};
            std::atomic<qint64> cpuNs{-1};
        };
        auto watched = std::make_shared<Watched>();
        QObject receiver;
        QObject::connect(
            tester.get(), &GenericAutotester::TestFactorChanged, &receiver,
            [watched](const QString&) {
                if (watched->watch != nullptr)
                    return;
                watched->watch = std::make_unique<StandClock::WaitWatch>(nullptr);
                watched->cpuStartNs = ThreadCpuNs();
                watched->clock.start();
            },
            Qt::DirectConnection);
        QObject::connect(
            tester.get(), &GenericAutotester::TestFinished, &receiver,
            [watched] {
                if (watched->watch == nullptr)
                    return;
                watched->runMs = watched->clock.elapsed();
                watched->cpuNs = ThreadCpuNs() - watched->cpuStartNs;
                watched->waitedMs = watched->watch->WaitedMs();
                watched->lateUs = watched->watch->LateUs();
                watched->watch.reset();
            },
            Qt::DirectConnection);
        const unitrun::Report report = unitrun::Run(tester.get(), 3600000);
        if (!report.finished || watched->runMs.load() < 0) {
            state.SkipWithError("the run did not end");
            return;
        }
        const double runMs = double(watched->runMs.load());
        const double waitMs = double(watched->waitedMs.load()) * StandClock::Scale();
        state.SetIterationTime(runMs / 1000.0);
        state.counters["run_ms"] = runMs;
        state.counters["wait_ms"] = waitMs;
        state.counters["program_ms"] = runMs - waitMs;
        state.counters["share_%"] = runMs > 0.0 ? (runMs - waitMs) * 100.0 / runMs : 0.0;
        const double cpuMs = double(watched->cpuNs.load()) / 1.0e6;
        const double lateMs = double(watched->lateUs.load()) / 1000.0;
        state.counters["cpu_ms"] = cpuMs;
        state.counters["late_ms"] = lateMs;
        state.counters["late_%"] = runMs > 0.0 ? lateMs * 100.0 / runMs : 0.0;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("ORV_TIME_SCALE"))
        StandClock::SetScale(0.25);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's debug lines would only slow the run down.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            fprintf(stderr, "%s\n", qPrintable(text));
    });
    RegisterUnitPackages();
    if (!testsupport::OpenStand())
        return 1;
    for (const AutotesterEntry* row : benchunits::TesterRows()) {
        const std::optional<benchunits::BenchUnit> unit = benchunits::UnitFor(row);
        if (!unit)
            continue;
        benchmark::RegisterBenchmark(("BM_TesterShare/" + unit->name.toStdString()).c_str(), TesterShare, *unit)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
