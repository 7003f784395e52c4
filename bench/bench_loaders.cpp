// What programming a firmware file costs the program, against the time the job spends waiting and
// on the serial line.
//
// Each run programs a 64 KB or a 252 KB S-record file (every address the loader places, 32 data bytes
// per line) into the simulated stand's unit through the loader's own window (DialogCAN, DialogBDM): the
// technician's "Program" button, the worker thread, the window's handling of its signals and log
// lines, up to the result the window shows. The waits and the line's byte times are counted, not
// taken in full: the stand clock's requested time, and the bytes of every request and answer at the
// scenario's 115200 baud. They are still taken at the scale of the run's second argument (in
// thousandths), so that the worker's lines come in the bursts they come in on a real stand; at 0 the
// job runs at full speed, at 1000 as on the stand. The CPU time of the process during the job, less
// the simulated stand's own share (the time its exchange exports take in the worker's thread, which
// the stand counts during the job), is the program's own time, shown as a share of waits + wire, and
// split into the window's thread (of it, the line appends: taking the batches and, with the
// extended log on, making its HTML and writing it) and the rest (the worker). A window thread that
// polls shows as window_busy_% near 100.
#include "loaders/dialogbdm.h"
#include "loaders/dialogcan.h"
#include "stand/orv_library.h"
#include "stand/standclock.h"
#include "tests/support/firmwarefiles.h"
#include "tests/support/loaderjob.h"
#include "tests/support/standsim.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <ctime>
#include <vector>

namespace {

constexpr double kBaud = 115200.0;
// A start bit, eight data bits and a stop bit per byte.
constexpr double kBitsPerByte = 10.0;

const char kScenario[] = R"({"modules": {}, "lineSpeed": 115200, "supply": [0, 24, 0], "bdmTarget": {"cpu": "HCS12X"},
    "units": [{"type": "BGARN", "family": "bgarn", "serial": 4711, "nodeId": 21, "deviceName": "BGARN22"}]})";

double CpuSeconds(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Every address from first to last (inclusive) in lines of 32 data bytes, leaving out the top of the
// map that no loader writes (the boot loader's area and the vectors).
void AppendRange(QStringList* lines, uint32_t first, uint32_t last)
{
    for (uint32_t address = first; address < last; address += 32) {
        if (address >= 0x7FF000)
            break;
        QByteArray data(32, 0);
        for (int i = 0; i < data.size(); ++i)
            data[i] = static_cast<char>((address + static_cast<uint32_t>(i) * 7) % 0xFF);
        lines->append(testsupport::S2(address, data));
    }
}

bool PrepareStand(bool bdm)
{
    if (StandSim_LoadScenario(kScenario) != 1)
        return false;
    if (bdm)
        testsupport::BdmSupplyOn();
    StandSim_ClearTrace();
    return true;
}

struct Frame {
    char channel;
    std::vector<uint8_t> bytes;
};

std::vector<Frame> TracedFrames()
{
    std::vector<Frame> frames;
    const int count = StandSim_TraceCount();
    for (int i = 0; i < count; ++i) {
        Frame frame{0, std::vector<uint8_t>(512)};
        const int length = StandSim_TraceFrame(i, frame.bytes.data(), static_cast<int>(frame.bytes.size()), &frame.channel);
        frame.bytes.resize(static_cast<size_t>(std::max(length, 0)));
        frames.push_back(std::move(frame));
    }
    return frames;
}

// The bytes both ways on the line: the simulated stand answers the same frames once more, at full
// speed.
int64_t LineBytes(const std::vector<Frame>& frames, bool bdm, double scale)
{
    PrepareStand(bdm);
    qputenv("ORV_TIME_SCALE", "0");
    uint32_t handleA = 0;
    uint32_t handleB = 0;
    ORV_Open(&handleA, "Dual RS232 A");
    ORV_Open(&handleB, "Dual RS232 B");
    uint8_t answer[512];
    int64_t bytes = 0;
    // A write and a read per frame, as the workers exchange them.
    for (const Frame& frame : frames) {
        std::vector<uint8_t> request = frame.bytes;
        const uint32_t handle = frame.channel == 'A' ? handleA : handleB;
        uint32_t count = sizeof answer;
        if (ORV_Write(request.data(), static_cast<uint32_t>(request.size()), handle) != 0 || ORV_Read(answer, &count, handle) != 0)
            count = 0;
        bytes += static_cast<int64_t>(request.size()) + count;
    }
    qputenv("ORV_TIME_SCALE", QByteArray::number(scale));
    return bytes;
}

// The loader window with the time its thread spends on the worker's log lines.
template <class Dialog>
class TimedWindow : public Dialog
{
public:
    using Dialog::Dialog;

    void UseFile(const QString& path) { this->firmwarePath = path; }
    double lineSeconds = 0;
    int64_t batches = 0;
    int64_t lines = 0;

protected:
    void TakeLogLines(LogLineRelay::Lines&& batch) override
    {
        const double begin = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        ++batches;
        lines += static_cast<int64_t>(batch.size());
        Dialog::TakeLogLines(std::move(batch));
        lineSeconds += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - begin;
    }
    void FillExtendedLog() override
    {
        const double begin = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        Dialog::FillExtendedLog();
        if (!inExtendedLog)
            lineSeconds += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - begin;
    }
    // The extended log's lines for its file as the job goes (which may fill the view on their way),
    // with their writing.
    void ExtendedLinePieces(typename Dialog::DocumentPieces& to, bool first) override
    {
        const double begin = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        inExtendedLog = true;
        Dialog::ExtendedLinePieces(to, first);
        inExtendedLog = false;
        lineSeconds += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - begin;
    }

private:
    bool inExtendedLog = false;
};

template <class Dialog>
void ProgramFile(benchmark::State& state, const QString& file, const QString& serial, const QString& nodeId)
{
    static const bool opened = testsupport::OpenStand();
    if (!opened) {
        state.SkipWithError("the simulated stand does not open");
        return;
    }
    constexpr bool bdm = std::is_same<Dialog, DialogBDM>::value;
    const bool extendedLog = state.range(0) != 0;
    const double scale = static_cast<double>(state.range(1)) / 1000.0;
    if (file.isEmpty()) {
        state.SkipWithError("the firmware file cannot be written");
        return;
    }
    qputenv("ORV_TIME_SCALE", QByteArray::number(scale));
    StandClock::SetScale(scale);
    QSettings("NORDEL Technology", "TESMAR unit tester").setValue("ExtendedLog", extendedLog);

    double program = 0;
    double window = 0;
    double appends = 0;
    double simulator = 0;
    double waits = 0;
    double wire = 0;
    double wall = 0;
    int64_t batches = 0;
    int64_t lines = 0;
    int64_t exchanges = 0;
    for (auto _ : state) {
        PrepareStand(false);
        TimedWindow<Dialog> dialog(serial, nodeId, nullptr);
        dialog.UseFile(file);
        if (bdm) {
            dialog.template findChild<QComboBox*>("comboBoxCPUType")->setCurrentIndex(2);
            // The BDM supply on, as the technician ticks it before programming.
            dialog.template findChild<QCheckBox*>("checkBox_OnBDM")->setChecked(true);
        }
        dialog.show();
        QCoreApplication::processEvents();
        StandSim_ClearTrace();
        auto* program_button = dialog.template findChild<QPushButton*>("pushButton_Program");
        const uint64_t waitedBefore = StandClock::RequestedMs();
        QElapsedTimer elapsed;
        elapsed.start();
        StandSim_CountExchangeCpu(1);
        const double begin = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double windowBegin = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        // The button's job runs to its end and the window shows its result before click returns.
        program_button->click();
        const double windowCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - windowBegin;
        const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - begin;
        const double simulatorSeconds = static_cast<double>(StandSim_ExchangeCpuNs()) * 1e-9;
        StandSim_CountExchangeCpu(0);
        const double seconds = static_cast<double>(elapsed.nsecsElapsed()) * 1e-9;
        const double waited = static_cast<double>(StandClock::RequestedMs() - waitedBefore) * 1e-3;
        if (dialog.template findChild<QLabel*>("label_Info")->text() != QStringLiteral("Прошивка загружена!")) {
            state.SkipWithError("the job did not program the file");
            return;
        }
        const std::vector<Frame> frames = TracedFrames();
        // The close job (the BDM supply off) is not part of the run.
        dialog.hide();
        const int64_t bytes = LineBytes(frames, bdm, scale);
        program += cpu - simulatorSeconds;
        window += windowCpu;
        appends += dialog.lineSeconds;
        simulator += simulatorSeconds;
        waits += waited;
        wire += static_cast<double>(bytes) * kBitsPerByte / kBaud;
        wall += seconds;
        batches += dialog.batches;
        lines += dialog.lines;
        exchanges += static_cast<int64_t>(frames.size());
    }
    const double runs = static_cast<double>(state.iterations());
    const double paced = waits + wire;
    state.counters["process_ms"] = program / runs * 1e3;
    state.counters["worker_ms"] = (program - window) / runs * 1e3;
    state.counters["window_ms"] = window / runs * 1e3;
    state.counters["appends_ms"] = appends / runs * 1e3;
    state.counters["sim_ms"] = simulator / runs * 1e3;
    state.counters["waits_s"] = waits / runs;
    state.counters["wire_s"] = wire / runs;
    state.counters["frames"] = static_cast<double>(exchanges) / runs;
    state.counters["batches"] = static_cast<double>(batches) / runs;
    state.counters["lines"] = static_cast<double>(lines) / runs;
    state.counters["process_%"] = 100.0 * program / paced;
    state.counters["worker_%"] = 100.0 * (program - window) / paced;
    state.counters["window_%"] = 100.0 * window / paced;
    state.counters["appends_%"] = 100.0 * appends / paced;
    state.counters["window_busy_%"] = 100.0 * window / wall;
}

QString WriteFile(const QString& name, uint32_t first, uint32_t last, uint32_t first2 = 0, uint32_t last2 = 0)
{
    QStringList lines{testsupport::SRecord('0', 0, "bench", 2)};
    AppendRange(&lines, first, last);
    if (last2 > first2)
        AppendRange(&lines, first2, last2);
    lines << testsupport::S9();
    const QString path = QDir::current().filePath(name);
    return testsupport::WriteLines(path, lines) ? path : QString();
}

// Arguments: extended log off/on, time scale in thousandths (1000: the stand's own time; a 252 KB BDM
// job then takes over a minute), file size in KB.
void Arguments(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"extlog", "scale_permille", "kb"});
    for (int scale : {0, 20, 1000}) {
        for (int kilobytes : {64, 252}) {
            for (int extended : {0, 1})
                bench->Args({extended, scale, kilobytes});
        }
    }
    bench->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The CAN loader's 64 KB: 0x780000-0x78FFFF; its 252 KB: that and 0x7D0000-0x7FEFFF.
void BM_CanWindowProgramsFile(benchmark::State& state)
{
    static const QString small = WriteFile("can64.glo", 0x780000, 0x790000);
    static const QString large = WriteFile("can.glo", 0x780000, 0x790000, 0x7D0000, 0x800000);
    ProgramFile<DialogCAN>(state, state.range(2) == 64 ? small : large, "4711", "21");
}
BENCHMARK(BM_CanWindowProgramsFile)->Apply(Arguments);

// The BDM loader's 64 KB: 0x7C0000-0x7CFFFF; its 252 KB: 0x7C0000-0x7FEFFF.
void BM_BdmWindowProgramsFile(benchmark::State& state)
{
    static const QString small = WriteFile("bdm64.glo", 0x7C0000, 0x7D0000);
    static const QString large = WriteFile("bdm.glo", 0x7C0000, 0x800000);
    ProgramFile<DialogBDM>(state, state.range(2) == 64 ? small : large, "123456", "33");
}
BENCHMARK(BM_BdmWindowProgramsFile)->Apply(Arguments);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ORV_TIME_SCALE", "0");
    QApplication app(argc, argv);
    StandClock::SetScale(0);
    // The windows' settings in a folder of the run's own, not the technician's: the windows and the
    // run name the organisation and application, which takes the native format, so both formats'
    // folders are moved (another run at the same time would otherwise switch the extended log of
    // this one's jobs).
    QTemporaryDir settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings.path());
    // The BDM loader reads the boot loader image from the working folder; the files and the
    // windows' logs go there too.
    testsupport::BootImageFolder folder;
    if (!folder.Enter())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ORV_Library::Instance().CloseLibrary();
    return 0;
}
