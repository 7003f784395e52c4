// Start-up of the program.
//
// BM_ProgramStart starts the program itself (orv_unit_tester, beside this benchmark) as a process, the
// way the technician does, and times it from the start of the process to its main window on the screen,
// with the process's peak memory at that moment. In the same run, alternating with it, it starts an
// empty Qt window of the same size (emptywindow) the same way, once as it is and once without Qt's GL
// integration; and the program once more with the GL integration that Qt's X11 platform loads by
// default (xcb_glx), which the program leaves out. Absolute times vary between machines and displays: the figures to compare are the
// ratios to the empty window. Both report through ORV_STARTUP_PROBE (app/startupprobe.h).
// bench/startup_xvfb.sh runs it on a real X display (Xvfb).
//
// BM_FirstMainWindowShown and BM_MainWindowShown time the main window alone, inside this process.

#include "app/mainwindow.h"
#include "app/startup.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Peak resident set of the process so far, in kilobytes.
double PeakMemoryKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss);
}

struct Started
{
    bool ok = false;
    double ms = 0;
    double peakKb = 0;
};

// Starts program with the probe on and extra environment entries, waits for its "shown" line, then
// ends it.
Started StartAndWaitShown(const std::string& program, const std::vector<std::string>& extraEnvironment)
{
    std::vector<std::string> extra = extraEnvironment;
    extra.emplace_back("ORV_STARTUP_PROBE=1");
    // An extra entry replaces the inherited one of its name.
    auto replaced = [&extra](const std::string& entry) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        return std::any_of(extra.begin(), extra.end(), [&name](const std::string& e) { return e.rfind(name, 0) == 0; });
    };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!replaced(*entry))
            environment.emplace_back(*entry);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);

    Started started;
    pid_t pid = 0;
    const auto begin = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return {};
    }

    std::string output;
    for (;;) {
        pollfd fd {pipeFds[0], POLLIN, 0};
        if (poll(&fd, 1, 30000) <= 0)
            break;
        char buffer[256];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, static_cast<size_t>(got));
        const size_t at = output.find("shown ");
        if (at != std::string::npos && output.find('\n', at) != std::string::npos) {
            started.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
            started.peakKb = std::stod(output.substr(at + 6));
            started.ok = true;
            break;
        }
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(pipeFds[0]);
    return started;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_ProgramStart(benchmark::State& state)
{
    const std::string folder = QCoreApplication::applicationDirPath().toStdString();
    const std::string program = folder + "/orv_unit_tester";
    const std::string emptyWindow = folder + "/emptywindow";
    // The program's working files stay in a folder of their own; its settings do too (main() below).
    QTemporaryDir home;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(home.path());

    std::vector<double> programMs, programKb, emptyMs, emptyKb, plainMs, plainKb, glMs, glKb;
    for (auto _ : state) {
        const Started empty = StartAndWaitShown(emptyWindow, {});
        const Started plain = StartAndWaitShown(emptyWindow, {"QT_XCB_GL_INTEGRATION=none"});
        const Started started = StartAndWaitShown(program, {});
        const Started withGl = StartAndWaitShown(program, {"QT_XCB_GL_INTEGRATION=xcb_glx"});
        if (!empty.ok || !plain.ok || !started.ok || !withGl.ok) {
            state.SkipWithError("a window was not shown within 30 s");
            break;
        }
        state.SetIterationTime(started.ms / 1000.0);
        programMs.push_back(started.ms);
        programKb.push_back(started.peakKb);
        emptyMs.push_back(empty.ms);
        emptyKb.push_back(empty.peakKb);
        plainMs.push_back(plain.ms);
        plainKb.push_back(plain.peakKb);
        glMs.push_back(withGl.ms);
        glKb.push_back(withGl.peakKb);
    }
    QDir::setCurrent(previous);

    state.counters["program_ms"] = Median(programMs);
    state.counters["program_peak_kb"] = Median(programKb);
    state.counters["empty_ms"] = Median(emptyMs);
    state.counters["empty_peak_kb"] = Median(emptyKb);
    state.counters["empty_nogl_ms"] = Median(plainMs);
    state.counters["empty_nogl_peak_kb"] = Median(plainKb);
    state.counters["program_gl_ms"] = Median(glMs);
    state.counters["program_gl_peak_kb"] = Median(glKb);
    state.counters["time_to_empty"] = Median(programMs) / Median(emptyMs);
    state.counters["memory_to_empty"] = Median(programKb) / Median(emptyKb);
}
BENCHMARK(BM_ProgramStart)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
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
    startup::RegisterUnitPackages();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
