// How long the window thread stands still, without a turn of its event loop, while it does work whose
// stand exchanges, pauses and log ends run elsewhere: the figure the window-thread tests no longer
// bound (they show the order instead: the window's turn comes before the end of what is held).
//
// BM_SelfTestCheck/<check>/<answer>: a self test check run from its window, the stand answering at once
// or one module answering 1.5 s late (the exchange the check is about, as tests/selftest/
// tst_windowthread.cpp slows it), a check's dialog answered as the technician does.
// BM_WindowCloseFaults/<unit>/<fault>: a manual test window closed with its supply on while the supply
// refuses every command, every module is silent, or every module answers 3 s (stand time) late, as
// tests/units/tst_closefaults.cpp closes them.
// BM_WindowDeletedUnseen/<unit>: a manual test window deleted without its close while every supply
// answer comes 300 ms late (real time).
//
// standstill_ms is the longest time the window thread went without a turn less the time it waited for
// a processor (testsupport::EventLoopTurns); on_the_clock_ms the same gap as the clock saw it;
// took_ms the act's own time. One repetition is one act; the aggregates over the repetitions (mean,
// median, stddev, max) give the median and the worst of many tries. Reported, never failing.
//
// Runs on an X display of its own (Xvfb) at the tests' time scale unless the environment says
// otherwise (ORV_X_DISPLAY=0: the offscreen platform). E.g.
//   build/bin/bench_standstill --benchmark_filter=SelfTest --benchmark_repetitions=10 \
//       --benchmark_report_aggregates_only=true
#include "bench/repeatedtries.h"
#include "bench/windowbench.h"
#include "framework/standartinfodialog.h"
#include "selftest/selftestdialog.h"
#include "stand/standclock.h"
#include "tests/selftest/selftestfixture.h"
#include "tests/support/benchwindows.h"
#include "tests/support/closewindow.h"
#include "tests/support/eventloopturns.h"
#include "tests/support/standsim.h"
#include "tests/support/xdisplay.h"
#include "units/unitpackages.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

// A slow module's answer, in real time.
constexpr int kSlowMs = 1500;

struct Figure {
    qint64 standstillMs = 0;
    qint64 onTheClockMs = 0;
    qint64 tookMs = 0;
};

void Report(benchmark::State& state, const Figure& figure)
{
    state.SetIterationTime(double(figure.standstillMs) / 1e3);
    state.counters["standstill_ms"] = double(figure.standstillMs);
    state.counters["on_the_clock_ms"] = double(figure.onTheClockMs);
    state.counters["took_ms"] = double(figure.tookMs);
}

// Watches the window thread's turns while act runs; onTurn has each turn (a box answered).
Figure Watched(const std::function<void()>& act, std::function<void()> onTurn = nullptr)
{
    testsupport::EventLoopTurns turns(std::move(onTurn));
    QElapsedTimer took;
    took.start();
    turns.Start();
    act();
    turns.Stop();
    return {turns.LongestMs(), turns.LongestOnTheClockMs(), took.elapsed()};
}

// The slowed exchange of each check, as the window-thread test slows it: address, command, and how
// many of its exchanges go first.
struct SlowExchange {
    int check;
    int address;
    int command;
    int skip;
};
constexpr SlowExchange kSlow[] = {
    {2, selftest::kM1, 0x05, 0},      {3, selftest::kM1, 0x05, 0},      {5, selftest::kM1, 0x05, 0},
    {6, selftest::kGateway, 0x1A, 0}, {7, selftest::kSupply, 0x0D, 2},  {8, selftest::kGateway, 0x18, 0},
    {18, selftest::kM3, 0x01, 0},     {20, selftest::kM3, 0x06, 0},
};

// The technician in a check's box or dialog: a box is read and closed; a reading dialog's verdict is
// given once it shows a reading.
void Technician()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr)
        return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        box->accept();
        return;
    }
    if (auto* label = modal->findChild<QLabel*>(QStringLiteral("ValueLabel"))) {
        if (label->text().isEmpty() || label->text() == QLatin1String("-"))
            return;
    }
    if (auto* yes = modal->findChild<QPushButton*>(QStringLiteral("pushButton_yes")))
        yes->click();
    else if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
}

void SelfTestCheck(benchmark::State& state, SlowExchange slow, bool late)
{
    for (auto _ : state) {
        testsupport::ResetStand();
        SelfTestDialog window;
        window.show();
        window.readNodeID(50);
        if (late)
            StandSim_InjectFaultAfter(slow.address, slow.command, StandSimFaultDelay,
                                      testsupport::StandDelayLasting(kSlowMs), 1, slow.skip);
        const Figure figure = Watched([&window, &slow] { selftest::RunCheck(&window, slow.check); }, &Technician);
        StandSim_ClearFaults();
        Report(state, figure);
    }
}

enum class CloseFault { SupplyRefuses, AllSilent, AllLate };

void InjectCloseFault(CloseFault fault)
{
    for (int address = 1; address <= 6; ++address) {
        switch (fault) {
        case CloseFault::SupplyRefuses:
            if (address == selftest::kSupply)
                StandSim_InjectFault(address, -1, StandSimFaultStatus, 1, -1);
            break;
        case CloseFault::AllSilent:
            StandSim_InjectFault(address, -1, StandSimFaultSilence, 0, -1);
            break;
        case CloseFault::AllLate:
            StandSim_InjectFault(address, -1, StandSimFaultDelay, 3000, -1);
            break;
        }
    }
}

std::unique_ptr<StandartInfoDialog> OpenedWindow(benchmark::State& state, const benchunits::BenchUnit& unit)
{
    testsupport::ResetStand();
    if (!unit.scenario.isEmpty() && StandSim_LoadScenario(unit.scenario.constData()) != 1) {
        state.SkipWithError("the stand refused the unit's scenario");
        return nullptr;
    }
    if (unit.nodeId != 0 && benchunits::ConnectAsTheMainWindow(unit.serial) != unit.NodeIdText()) {
        state.SkipWithError("the unit did not answer the connection");
        return nullptr;
    }
    std::unique_ptr<StandartInfoDialog> window = benchunits::OpenWindow(unit);
    if (!window) {
        state.SkipWithError("no window");
        return nullptr;
    }
    window->show();
    for (const char* name : {"radio_turn_on", "radio_turn_on_test"}) {
        if (auto* on = window->findChild<QAbstractButton*>(QLatin1String(name))) {
            on->setChecked(true);
            break;
        }
    }
    benchunits::WorkerPassed(*window, 2);
    return window;
}

void WindowCloseFaults(benchmark::State& state, benchunits::BenchUnit unit, CloseFault fault)
{
    for (auto _ : state) {
        std::unique_ptr<StandartInfoDialog> window = OpenedWindow(state, unit);
        if (!window)
            return;
        InjectCloseFault(fault);
        const Figure figure = Watched([&window] { testsupport::CloseAndAwaitEnd(window.get()); }, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        StandSim_ClearFaults();
        window.reset();
        Report(state, figure);
    }
}

void WindowDeletedUnseen(benchmark::State& state, benchunits::BenchUnit unit)
{
    for (auto _ : state) {
        std::unique_ptr<StandartInfoDialog> window = OpenedWindow(state, unit);
        if (!window)
            return;
        StandSim_InjectFault(selftest::kSupply, -1, StandSimFaultDelay, testsupport::StandDelayLasting(300), -1);
        const Figure figure = Watched([&window] { window.reset(); });
        StandSim_ClearFaults();
        Report(state, figure);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The program's clock and the simulated stand's both read the environment it sets.
    const benchtries::WindowBench bench("bench_standstill", argc, argv);
    if (!bench.Ok())
        return 1;
    RegisterUnitPackages();
    benchunits::KeepWindowPictures();
    if (!testsupport::OpenStand())
        return 1;
    const int repetitions = benchtries::Repetitions(argc, argv, 10);
    for (const SlowExchange& slow : kSlow) {
        for (bool late : {false, true})
            benchtries::RegisterTries("BM_SelfTestCheck/" + std::to_string(slow.check) + (late ? "/late" : "/at_once"),
                                      repetitions, SelfTestCheck, slow, late);
    }
    for (const DialogEntry* row : benchunits::WindowRows()) {
        const std::optional<benchunits::BenchUnit> unit = benchunits::UnitFor(row);
        if (!unit)
            continue;
        const std::string name = unit->name.toStdString();
        for (const auto& [fault, label] : {std::pair{CloseFault::SupplyRefuses, "supply_refuses"},
                                           std::pair{CloseFault::AllSilent, "all_silent"},
                                           std::pair{CloseFault::AllLate, "all_late"}})
            benchtries::RegisterTries("BM_WindowCloseFaults/" + name + "/" + label, repetitions, WindowCloseFaults,
                                      *unit, fault);
        benchtries::RegisterTries("BM_WindowDeletedUnseen/" + name, repetitions, WindowDeletedUnseen, *unit);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
