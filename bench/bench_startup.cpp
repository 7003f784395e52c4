// Start-up of the program: time from an application object to a shown main window (unit menu
// built, stand library loaded, sleep preventer started), and the process's peak memory.

#include "app/mainwindow.h"
#include "app/startup.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <memory>

namespace {

// Peak resident set of the process so far, in kilobytes.
double PeakMemoryKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss);
}

// The first window pays for fonts, style and library loading: measured on its own, once.
void BM_FirstMainWindowShown(benchmark::State& state)
{
    for (auto _ : state) {
        auto window = std::make_unique<MainWindow>(nullptr);
        window->setMinimumSize(640, 480);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            state.SkipWithError("window not exposed");
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["peak_rss_kb"] = PeakMemoryKb();
}
BENCHMARK(BM_FirstMainWindowShown)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every later window, as when the program is started again in a warm system.
void BM_MainWindowShown(benchmark::State& state)
{
    for (auto _ : state) {
        auto window = std::make_unique<MainWindow>(nullptr);
        window->setMinimumSize(640, 480);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            state.SkipWithError("window not exposed");
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["peak_rss_kb"] = PeakMemoryKb();
}
BENCHMARK(BM_MainWindowShown)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The benchmark must not read or change the technician's settings.
    QTemporaryDir settingsDir;
    qputenv("XDG_CONFIG_HOME", settingsDir.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());

    startup::RegisterResources();
    startup::ExtendLibraryPaths();
    QApplication app(argc, argv);
    startup::RegisterIntegerTypeNames();
    const auto translators = startup::InstallTranslators();
    startup::NameApplication();
    startup::ApplyLook();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
