// How soon a close of the window system reaches a window's close rule while the window's work waits
// painted (windowthread::WaitPainted), the figure that the painted wait's close tests no longer bound
// (they show that it comes while the wait still holds): a technician's close must show at once.
//
// BM_CloseInPaintedWait/<window>/<close>: a window with a close rule, shown and active, whose work
// waits painted and holds its close; the window system's close (its title bar's, or Escape to a
// dialog) is sent, and the wait ends once the close rule says it held it. One repetition is one close,
// timed from its sending to the rule's notice; the aggregates over the repetitions (mean, median,
// stddev, max) give the worst and the median of many tries.
//
// Runs on an X display of its own (Xvfb, tests/support/xdisplay.h), where the closes go through the X
// server as the window manager and the keyboard send them, unless ORV_X_DISPLAY is set to 0 (then on
// the offscreen platform, in Qt's window-system queue). E.g.
//   build/bin/bench_paintedwait --benchmark_repetitions=20 --benchmark_report_aggregates_only=true
#include "bench/repeatedtries.h"
#include "bench/windowbench.h"
#include "platform/closerule.h"
#include "platform/paintedwait.h"
#include "tests/support/xdisplay.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>

namespace {

// A hang's bound on one close.
constexpr int kHangMs = 30000;

enum class Close { TitleBar, Escape };

// A top-level window whose close goes through its close rule.
class RuledWindow : public QWidget
{
public:
    int held = 0;
    platform::CloseRule rule{this, [] { return true; }, [this] { close(); }};
    RuledWindow()
    {
        rule.OnHeld([this](bool) { ++held; });
        resize(300, 200);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (!rule.Take(event))
            QWidget::closeEvent(event);
    }
};

class HeldDialog : public platform::RuledDialog
{
public:
    int held = 0;
    HeldDialog()
    {
        closeRule.OnHeld([this](bool) { ++held; });
        resize(300, 200);
    }
    platform::CloseRule& Rule() { return closeRule; }

protected:
    bool End() override { return true; }
};

template <class Window>
void CloseInPaintedWait(benchmark::State& state, Close close)
{
    for (auto _ : state) {
        Window window;
        platform::CloseRule& rule = [&window]() -> platform::CloseRule& {
            if constexpr (std::is_same_v<Window, HeldDialog>)
                return window.Rule();
            else
                return window.rule;
        }();
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            state.SkipWithError("the window was not shown");
            return;
        }
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) {
            state.SkipWithError("the window did not become active");
            return;
        }
        QElapsedTimer sinceClose;
        bool taken = false;
        {
            const platform::CloseRule::Hold hold(rule);
            if (close == Close::TitleBar)
                testsupport::SendWindowManagerClose(&window);
            else
                testsupport::SendEscape(&window);
            sinceClose.start();
            taken = windowthread::WaitPainted([&window] { return window.held > 0; }, QDeadlineTimer(kHangMs));
        }
        const double tookMs = double(sinceClose.nsecsElapsed()) / 1e6;
        if (!taken) {
            state.SkipWithError("the close was not taken while the wait held");
            return;
        }
        state.SetIterationTime(tookMs / 1e3);
        state.counters["close_taken_ms"] = tookMs;
        // The held close is made as the wait ends: the window goes.
        if (!QTest::qWaitFor([&window] { return !window.isVisible(); }, kHangMs)) {
            state.SkipWithError("the held close was not made once the wait was over");
            return;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const benchtries::WindowBench bench("bench_paintedwait", argc, argv);
    if (!bench.Ok())
        return 1;
    const int repetitions = benchtries::Repetitions(argc, argv, 20);
    benchtries::RegisterTries("BM_CloseInPaintedWait/window/title_bar", repetitions, CloseInPaintedWait<RuledWindow>,
                              Close::TitleBar);
    benchtries::RegisterTries("BM_CloseInPaintedWait/dialog/title_bar", repetitions, CloseInPaintedWait<HeldDialog>,
                              Close::TitleBar);
    benchtries::RegisterTries("BM_CloseInPaintedWait/dialog/escape", repetitions, CloseInPaintedWait<HeldDialog>,
                              Close::Escape);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
