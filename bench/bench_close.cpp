// How long a stop takes at the stand's real speed, against the bound after which its thread is killed.
//
// BM_WindowClose/<unit>/<moment>: the close of every manual test window (one unit per registry row),
// shown on the simulated stand, closed during its connection's turn-on (one second after it opened),
// while idle, with its supply on, or with its own work running (its request routine with the longest
// wait for the unit, or its values polled with the supply on: tests/support/windowwork.h). close_ms is the close's real time (the close and its end), to
// be held against kCloseBoundMs; killed is 1 when the worker had to be terminated; in_turn_on is 1
// when the worker was still on its first command (the unit's turn-on) as the close came.
// BM_Disconnect/<supply>: the main window's Disconnect one second into a connection's turn-on: the
// stand thread's end after "TERMINATEALL", to be held against the main window's 10 s.
// BM_TesterStop/<moment>: GenericAutotester::Stop during the connection's turn-on and during a test's
// long wait, to be held against kStopWaitMs; killed is 1 for a forced stop.
//
// Slow (several seconds a row, at ORV_TIME_SCALE=1 unless the environment sets another speed): run
// it by hand, on a busy machine too (e.g. `taskset -c 0,1` beside `ctest -j16` on the same cores).
// ORV_BENCH_DEBUG=1 lets the program's debug lines through (with QT_MESSAGE_PATTERN for their times).
#include "framework/autotester.h"
#include "framework/standartinfodialog.h"
#include "operations/operationorv.h"
#include "operations/standprotocol.h"
#include "stand/standclock.h"
#include "tests/support/benchwindows.h"
#include "tests/support/closewindow.h"
#include "tests/support/standsim.h"
#include "tests/support/standthread.h"
#include "tests/support/threadtermination.h"
#include "tests/support/windowwork.h"
#include "units/unitpackages.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// A box that a failed switch-off shows would hold the close: it is answered at once.
void AnswerBoxes()
{
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        box->accept();
}

enum class Moment { TurnOn, Idle, SupplyOn, Work };

void WindowClose(benchmark::State& state, benchunits::BenchUnit unit, QString prefix, Moment moment)
{
    for (auto _ : state) {
        testsupport::ResetStand();
        if (!unit.scenario.isEmpty() && StandSim_LoadScenario(unit.scenario.constData()) != 1) {
            state.SkipWithError("the stand refused the unit's scenario");
            return;
        }
        if (unit.nodeId != 0 && benchunits::ConnectAsTheMainWindow(unit.serial) != unit.NodeIdText()) {
            state.SkipWithError("the unit did not answer the connection");
            return;
        }
        std::unique_ptr<StandartInfoDialog> window = benchunits::OpenWindow(unit);
        if (!window) {
            state.SkipWithError("no window");
            return;
        }
        window->show();
        if (moment == Moment::TurnOn) {
            QTest::qWait(1000);
        } else if (moment == Moment::Work) {
            if (!benchunits::StartWork(*window, benchunits::WorkOf(prefix, *window))) {
                state.SkipWithError("the window's work did not begin");
                return;
            }
        } else {
            if (moment == Moment::SupplyOn) {
                if (auto* on = window->findChild<QAbstractButton*>(QStringLiteral("radio_turn_on")))
                    on->setChecked(true);
            }
            benchunits::WorkerPassed(*window, 3);
        }
        ORVThread* worker = window->StandWorker();
        const bool inTurnOn = worker->PassesEnded() == 0;
        const int killedBefore = testsupport::ForcedStops::Count();
        QElapsedTimer clock;
        clock.start();
        // The end (the switch-off) runs once the close event is over: the close's time is its end's.
        testsupport::CloseAndAwaitEnd(&*window);
        const double ms = double(clock.elapsed());
        state.SetIterationTime(ms / 1000.0);
        state.counters["close_ms"] = ms;
        state.counters["killed"] = testsupport::ForcedStops::Count() - killedBefore;
        state.counters["in_turn_on"] = inTurnOn ? 1 : 0;
        window.reset();
    }
}

void Disconnect(benchmark::State& state, standprotocol::Supply supply, uint serial)
{
    for (auto _ : state) {
        testsupport::ResetStand();
        auto connection = std::make_unique<testsupport::StandThread>();
        connection->Send(standprotocol::Connect(supply, QString::number(serial), 48));
        QTest::qWait(1000);
        QElapsedTimer clock;
        clock.start();
        connection->Send(standprotocol::TerminateAll());
        const bool ended = connection->thread.wait(60000);
        const double ms = double(clock.elapsed());
        state.SetIterationTime(ms / 1000.0);
        state.counters["stop_ms"] = ms;
        // The main window kills the thread after 10 s.
        state.counters["killed"] = !ended || ms > 10000 ? 1 : 0;
        connection.reset();
    }
}

// A tester of one test: the unit's supply path turned on, then a long wait of the test.
class LongWaitTester : public GenericAutotester
{
public:
    struct LongWait final : GenericAutotestActivity {
        bool Run() override
        {
            owner->operation->TurnOnBlock(OperationORV::TURN_ON_BKORD_180V, 0, 350);
            return owner->Sleep(600000);
        }
    };
    LongWaitTester()
        : GenericAutotester(QStringLiteral("BKORD1"), QStringLiteral("1014"))
    {
        skipIdentification = true;
        test.name = QStringLiteral("Long wait");
        test.owner = this;
        activities << &test;
    }
    ~LongWaitTester() override
    {
        if (isRunning())
            Stop();
    }
    LongWait test;
};

void TesterStop(benchmark::State& state, int afterMs)
{
    for (auto _ : state) {
        testsupport::ResetStand();
        LongWaitTester tester;
        tester.start();
        QTest::qWait(afterMs);
        QElapsedTimer clock;
        clock.start();
        tester.Stop();
        const double ms = double(clock.elapsed());
        state.SetIterationTime(ms / 1000.0);
        state.counters["stop_ms"] = ms;
        state.counters["killed"] = tester.RunOutcome() == GenericAutotester::Outcome::ForcedStop ? 1 : 0;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("ORV_TIME_SCALE"))
        StandClock::SetScale(1.0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::ForcedStops::Install(qEnvironmentVariableIsSet("ORV_BENCH_DEBUG"));
    RegisterUnitPackages();
    benchunits::KeepWindowPictures();
    if (!testsupport::OpenStand())
        return 1;
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, &AnswerBoxes);
    boxes.start(100);

    for (const DialogEntry* row : benchunits::WindowRows()) {
        const std::optional<benchunits::BenchUnit> unit = benchunits::UnitFor(row);
        if (!unit)
            continue;
        for (const auto& [moment, name] : {std::pair{Moment::TurnOn, "in_turn_on"}, std::pair{Moment::Idle, "idle"},
                                          std::pair{Moment::SupplyOn, "supply_on"}, std::pair{Moment::Work, "work"}}) {
            const benchunits::BenchUnit closed = moment == Moment::Work ? benchunits::WorkUnit(row, *unit) : *unit;
            const std::string label = "BM_WindowClose/" + closed.name.toStdString() + "/" + name;
            benchmark::RegisterBenchmark(label.c_str(), WindowClose, closed, QString::fromLatin1(row->prefix), moment)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    using Supply = standprotocol::Supply;
    for (const auto& [supply, serial, name] :
         {std::tuple{Supply::Series, 1014u, "series"}, std::tuple{Supply::HighPower, 1001u, "high_power"},
          std::tuple{Supply::M1, 1001u, "m1"}}) {
        benchmark::RegisterBenchmark((std::string("BM_Disconnect/") + name).c_str(), Disconnect, supply, serial)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (const auto& [afterMs, name] : {std::pair{1000, "in_connection"}, std::pair{15000, "in_long_wait"}}) {
        benchmark::RegisterBenchmark((std::string("BM_TesterStop/") + name).c_str(), TesterStop, afterMs)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
