// The checks that set a unit's own clock (real-time clock, GPS time, pulse counter) against the stand's
// time pass when the whole test process stands still for a while at any point of the check, as it does
// on a loaded machine: at the tests' time scale 200 ms of real time are 20 stand seconds. The process is
// stopped (SIGSTOP, then SIGCONT from a child) as the test starts, or right after the unit has answered
// a chosen read of its clock and before the tester has the answer. BWERN's clock check also judges a
// unit clock that runs off the stand's pace as strictly as at the bench, and a stop of the process does
// not keep a hangup that comes meanwhile from ending it.
#include "tests/support/autotesterrun.h"
#include "framework/unitregistry.h"
#include "tests/support/processstall.h"
#include "tests/support/shard.h"
#include "units/unitpackages.h"

#include <atomic>
#include <fcntl.h>
#include <memory>

using namespace unitrun;

namespace {

// Where the process is stopped: at the read-th read of object index/sub from the test's start (read 0:
// as the test starts), for wallMs of real time. With wallMs 0 instead, at the first read of a supply
// step whose unit's clock then stands at second 15 or later, until three seconds past the unit's next
// minute: a reader held up between the seconds and the minutes then sees the minute change.
struct StallPoint {
    std::atomic<bool> armed{false};
    uint16_t index = 0;
    uint8_t sub = 0;
    int read = 0;
    int wallMs = 0;
    // Reads of the object seen since the test started; whether the stop came and the process went on.
    int seen = 0;
    bool stalled = false;
    bool resumed = false;
};

// Whether the request just answered (the stand's last trace frame) read object index/sub of a unit.
bool LastRequestRead(uint16_t index, uint8_t sub)
{
    const int count = StandSim_TraceCount();
    uint8_t frame[255];
    const int length = StandSim_TraceFrame(count - 1, frame, sizeof frame, nullptr);
    // [address, mode, length high, length low, 0x18, index high, index low, sub]: an object read.
    return length >= 8 && frame[0] == 1 && frame[4] == 0x18 && (frame[5] << 8 | frame[6]) == index && frame[7] == sub;
}

// Called by the simulated stand after each request has been answered, in the tester's thread.
void AfterExchange(void* context)
{
    auto* point = static_cast<StallPoint*>(context);
    if (!point->armed.load() || point->stalled)
        return;
    if (!LastRequestRead(point->index, point->sub))
        return;
    if (++point->seen < point->read)
        return;
    int wallMs = point->wallMs;
    if (wallMs == 0) {
        // The simulated BWERN's clock reads a whole minute (09:05:00) plus the stand seconds: its
        // second is the stand clock's. A step reads the clock twice.
        const int second = static_cast<int>(StandClock::NowMs() / 1000 % 60);
        if (point->seen % 2 == 0 || second < 15)
            return;
        wallMs = static_cast<int>((63 - second) * 1000 * StandClock::Scale());
    }
    point->stalled = true;
    point->resumed = testsupport::StallProcess(wallMs);
}

QByteArray Unit(const QString& type, const QString& family, const QString& name, const QString& extra)
{
    return Scenario(type, family, 1030, name, extra);
}

// What a test does in BWERN's clock check, in the tester's thread after a request has been answered.
// After the second read of the unit's WEXEL status (0x4000/0), which comes between the wait and the
// second read of the clock registers: hold the process still, make the seconds register answer a given
// second. And with instantReads, the stand's time stands still through each read of the six clock
// registers (from the status read before them to the last of them), as it nearly does at the bench,
// where they take milliseconds against a wait of seconds: at the tests' speed a thread held up inside
// them for a few milliseconds would stretch the stand time around the readings by as many tenths of a
// second, a verdict then left to where the stand's second happened to begin.
struct CheckSteps {
    std::atomic<bool> armed{false};
    double scale = 0.0;
    bool instantReads = false;
    // The process stands still this long (real time) before the second read of the clock.
    int stallMs = 0;
    // The unit's seconds register answers this (0 to 59) to the second read; -1 as the unit reads it.
    int seconds = -1;
    int statusReads = 0;
    bool done = false;
    bool resumed = true;
};

void InClockCheck(void* context)
{
    auto* steps = static_cast<CheckSteps*>(context);
    if (!steps->armed.load())
        return;
    if (LastRequestRead(0x2700, 6)) {
        StandClock::SetScale(steps->scale);
        return;
    }
    if (!LastRequestRead(0x4000, 0))
        return;
    if (++steps->statusReads == 2) {
        steps->done = true;
        if (steps->stallMs > 0)
            steps->resumed = testsupport::StallProcess(steps->stallMs);
        if (steps->seconds >= 0) {
            const QByteArray answer = testsupport::Bytes({1, steps->seconds / 10 << 4 | steps->seconds % 10});
            StandSim_InjectAnswer(1, 0x18, testsupport::Data(answer), answer.size(), 1);
        }
    }
    if (steps->instantReads)
        StandClock::SetScale(0.0);
}

} // namespace

class TestClockStalls : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    // The clock verdict's rows share themselves out; every other function's rows are shared out in turn.
    void init()
    {
        if (QByteArray(QTest::currentTestFunction()) != "bwernClockVerdict" && !testsupport::CurrentRowInThisShard())
            QSKIP("another share's");
        StartFolder();
    }
    void cleanup() { StandSim_SetExchangeHook(nullptr, nullptr); }
    void stalledCheckPasses_data();
    void stalledCheckPasses();
    void unitClockFollowsAChangedScale();
    void bwernClockVerdict_data();
    void bwernClockVerdict();
    void stallOutlivesAnOrphanedGroupsHangup();
};

void TestClockStalls::stalledCheckPasses_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("unitName");
    QTest::addColumn<QString>("test");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("sub");
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("wallMs");
    QTest::addColumn<bool>("range"); // with the input voltage range option: three supply steps

    // BWERN's clock is read seconds first (0x2700/1 to /6), twice a supply step with a 10 s wait between:
    // the check's one row (no option chosen) is read 1 and 2.
    const QByteArray bwern = Unit("BWERN", "bwern", "BWERN5", "\"powerW\": 3.5");
    const QString rtc = "RTC operation check.";
    QTest::newRow("BWERN, as the check starts") << bwern << "BWERN5" << rtc << 0x2700 << 1 << 0 << 200 << false;
    QTest::newRow("BWERN, after the first seconds") << bwern << "BWERN5" << rtc << 0x2700 << 1 << 1 << 200 << false;
    QTest::newRow("BWERN, after the first minutes") << bwern << "BWERN5" << rtc << 0x2700 << 2 << 1 << 200 << false;
    QTest::newRow("BWERN, after the first read, before the wait") << bwern << "BWERN5" << rtc << 0x2700 << 6 << 1 << 200 << false;
    QTest::newRow("BWERN, after the second seconds") << bwern << "BWERN5" << rtc << 0x2700 << 1 << 2 << 200 << false;
    QTest::newRow("BWERN, after the second read") << bwern << "BWERN5" << rtc << 0x2700 << 6 << 2 << 200 << false;
    // The unit's minute changes between the reads of its seconds and its minutes: the six registers
    // still make one time.
    QTest::newRow("BWERN, the minute changes inside a read") << bwern << "BWERN5" << rtc << 0x2700 << 1 << 1 << 0
                                                             << true;
    // BWOLK's GPS time is read hours first (0x3001/1 to /7): once for the reference, then once a step.
    const QByteArray bwolk = Unit("BWOLK", "bwolk", "BWOLK1", "\"powerW\": 0.7");
    const QString gps = "GPS module test.";
    QTest::newRow("BWOLK, after the reference hours") << bwolk << "BWOLK1" << gps << 0x3001 << 1 << 1 << 200 << false;
    QTest::newRow("BWOLK, after the reference read") << bwolk << "BWOLK1" << gps << 0x3001 << 7 << 1 << 200 << false;
    QTest::newRow("BWOLK, inside the first step's read") << bwolk << "BWOLK1" << gps << 0x3001 << 3 << 2 << 200 << false;
    // BNESTO's pulse counter (0x2050/5 for USS 1) is read before and after a 0.5 s wait.
    const QByteArray bnesto = Unit("BNESTO", "bnesto", "BNESTO1", "\"powerW\": 10.0");
    const QString uss = "USS impulse check.";
    QTest::newRow("BNESTO, after the first count") << bnesto << "BNESTO1" << uss << 0x2050 << 5 << 1 << 200 << false;
    QTest::newRow("BNESTO, after the second count") << bnesto << "BNESTO1" << uss << 0x2050 << 5 << 2 << 200 << false;
}

void TestClockStalls::stalledCheckPasses()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, unitName);
    QFETCH(QString, test);
    QFETCH(int, index);
    QFETCH(int, sub);
    QFETCH(int, read);
    QFETCH(int, wallMs);
    QFETCH(bool, range);

    QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(unitName, "1030", "12"));
    QVERIFY(tester != nullptr);
    QString name;
    for (const QString& candidate : tester->GetTestNames()) {
        if (candidate.endsWith(test))
            name = candidate;
    }
    QVERIFY2(!name.isEmpty(), qPrintable(tester->GetTestNames().join(" / ")));
    Select(tester.get(), {name}, range ? tester->GetOptionNames().filter("Input voltage range check.") : QStringList());

    StallPoint point;
    point.index = static_cast<uint16_t>(index);
    point.sub = static_cast<uint8_t>(sub);
    point.read = read;
    point.wallMs = wallMs;
    StandSim_SetExchangeHook(&AfterExchange, &point);
    // In the tester's thread, as the test begins.
    QObject::connect(
        tester.get(), &GenericAutotester::TestFactorChanged, tester.get(),
        [&point, name](const QString& started) {
            if (started != name)
                return;
            point.armed = true;
            if (point.read == 0) {
                point.stalled = true;
                point.resumed = testsupport::StallProcess(point.wallMs);
            }
        },
        Qt::DirectConnection);

    autotestfixture::Technician technician(QMessageBox::Yes);
    const Report report = Run(tester.get(), 120000);
    StandSim_SetExchangeHook(nullptr, nullptr);
    QVERIFY(report.finished);
    QVERIFY2(point.stalled && point.resumed, qPrintable(QString("reads seen: %1").arg(point.seen)));
    QString tables;
    for (const ORVTable& table : report.TablesOf(name))
        tables += Rows(table).join('\n') + '\n';
    QVERIFY2(report.statuses.value(tester->GetTestNames().indexOf(name), -1) == 0,
             qPrintable(report.Section(name).join('\n') + '\n' + tables));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

// A test that sets the stand's speed factor itself (the environment keeps its own): the unit's
// clock still runs at the pace of the tester's waits, since both read the program's stand clock.
void TestClockStalls::unitClockFollowsAChangedScale()
{
    QVERIFY(StandSim_LoadScenario(Unit("BWERN", "bwern", "BWERN5", "\"powerW\": 3.5").constData()) == 1);
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BWERN5", "1030", "12"));
    QVERIFY(tester != nullptr);
    const QString name = tester->GetTestNames().filter("RTC operation check.").value(0);
    Select(tester.get(), {name}, {});
    const double scale = StandClock::Scale();
    StandClock::SetScale(scale * 4);
    const Report report = Run(tester.get(), 120000);
    StandClock::SetScale(scale);
    QVERIFY(report.finished);
    QVERIFY2(report.statuses.value(tester->GetTestNames().indexOf(name), -1) == 0,
             qPrintable(Rows(report.TablesOf(name).value(0)).join('\n')));
}

void TestClockStalls::bwernClockVerdict_data()
{
    QTest::addColumn<bool>("benchSpeed"); // the stand's speed factor 1 through the check, else the tests'
    QTest::addColumn<QString>("extra");   // the unit's scenario keys
    QTest::addColumn<int>("seconds");     // what the second read of the seconds register answers; -1 the unit's
    QTest::addColumn<int>("stallMs");     // the process stands still this long before the second read
    QTest::addColumn<QString>("verdict"); // the row's deviation and result cells, a pattern
    // Each row at the bench's speed waits ten real seconds: the rows are shared out over the test's
    // shares (every other function's rows in turn, init()).
    int row = 0;
    const auto add = [&row](const char* name, bool benchSpeed, const char* extra, int seconds, int stallMs,
                            const char* verdict) {
        if (testsupport::InThisShard(row++))
            QTest::newRow(name) << benchSpeed << QString(extra) << seconds << stallMs << QString(verdict);
    };

    // Over the 10 s wait a clock at rate r moves 10 r seconds, a clock that stands still and then reads
    // a given second that second: 2 s either way pass. At the tests' speed the clock registers are read
    // in no stand time (CheckSteps), and a clock well off the stand's pace is judged whatever the
    // machine's load: a late wake from the wait makes the stand time between the readings longer, but
    // the bounds follow it. A clock at the edge of the tolerance (1.2, 12 s, 13 s) is judged against
    // the wait as at the bench only while the wait ends within a few hundred stand milliseconds, which
    // at the tests' speed is a few real ones: those rows take the bench's speed, where the reads of the
    // registers add their milliseconds too, which must not let a clock 30 % fast pass.
    add("rate 0.7", false, "\"clockRate\": 0.7", -1, 0, "-\\d+ sec\\. \\| Failed");
    add("rate 1.0", false, "\"clockRate\": 1.0", -1, 0, "0 sec\\. \\| Passed");
    add("rate 1.3", false, "\"clockRate\": 1.3", -1, 0, "\\d+ sec\\. \\| Failed");
    add("moves 7 s", false, "\"clockStopped\": true", 7, 0, "-\\d+ sec\\. \\| Failed");
    add("rate 0.7, bench speed", true, "\"clockRate\": 0.7", -1, 0, "-3 sec\\. \\| Failed");
    add("rate 1.0, bench speed", true, "\"clockRate\": 1.0", -1, 0, "0 sec\\. \\| Passed");
    add("rate 1.2, bench speed", true, "\"clockRate\": 1.2", -1, 0, "2 sec\\. \\| Passed");
    add("rate 1.3, bench speed", true, "\"clockRate\": 1.3", -1, 0, "3 sec\\. \\| Failed");
    add("moves 12 s, bench speed", true, "\"clockStopped\": true", 12, 0, "2 sec\\. \\| Passed");
    add("moves 13 s, bench speed", true, "\"clockStopped\": true", 13, 0, "3 sec\\. \\| Failed");
    // The process stands still for 20 stand seconds between the end of the first read and the start of
    // the second: the stand time between the readings is then known to be 30 s or so, and a clock that
    // moved 30 passes while one that moved 21 or 39 fails.
    add("stalled, rate 1.0", false, "\"clockRate\": 1.0", -1, 200, "0 sec\\. \\| Passed");
    add("stalled, rate 0.7", false, "\"clockRate\": 0.7", -1, 200, "-\\d+ sec\\. \\| Failed");
    add("stalled, rate 1.3", false, "\"clockRate\": 1.3", -1, 200, "\\d+ sec\\. \\| Failed");
}

void TestClockStalls::bwernClockVerdict()
{
    QFETCH(bool, benchSpeed);
    QFETCH(QString, extra);
    QFETCH(int, seconds);
    QFETCH(int, stallMs);
    QFETCH(QString, verdict);

    QVERIFY(StandSim_LoadScenario(Unit("BWERN", "bwern", "BWERN5", "\"powerW\": 3.5, " + extra).constData()) == 1);
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BWERN5", "1030", "12"));
    QVERIFY(tester != nullptr);
    const QString name = tester->GetTestNames().filter("RTC operation check.").value(0);
    Select(tester.get(), {name}, {});

    const double testsScale = StandClock::Scale();
    CheckSteps steps;
    steps.scale = benchSpeed ? 1.0 : testsScale;
    steps.instantReads = !benchSpeed;
    steps.stallMs = stallMs;
    steps.seconds = seconds;
    StandSim_SetExchangeHook(&InClockCheck, &steps);
    // In the tester's thread: the check's speed from its start to its table.
    QObject::connect(
        tester.get(), &GenericAutotester::TestFactorChanged, tester.get(),
        [&steps, name](const QString& started) {
            if (started != name)
                return;
            StandClock::SetScale(steps.scale);
            steps.armed = true;
        },
        Qt::DirectConnection);
    QObject::connect(
        tester.get(), &GenericAutotester::TestTableAdded, tester.get(),
        [&steps, testsScale](const ORVTable&) {
            steps.armed = false;
            StandClock::SetScale(testsScale);
        },
        Qt::DirectConnection);

    const Report report = Run(tester.get(), 120000);
    StandSim_SetExchangeHook(nullptr, nullptr);
    StandClock::SetScale(testsScale);
    StandSim_ClearFaults();
    QVERIFY(report.finished);
    QVERIFY2(steps.done && steps.resumed, qPrintable(QString("status reads seen: %1").arg(steps.statusReads)));
    const QStringList rows = Rows(report.TablesOf(name).value(0));
    QCOMPARE(rows.size(), 2);
    const QString pattern = "^48 volt \\| \\d\\d:\\d\\d:\\d\\d 3\\.7\\.24 \\| \\d\\d:\\d\\d:\\d\\d 3\\.7\\.24 \\| 2 sec\\. \\| "
                            + verdict + "$";
    QVERIFY2(QRegularExpression(pattern).match(rows.at(1)).hasMatch(), qPrintable(rows.at(1)));
    QCOMPARE(report.statuses.value(tester->GetTestNames().indexOf(name), -1), verdict.endsWith("Passed") ? 0 : 1);
}

// The stall of the process when the shell that started it goes meanwhile: a process (the shell) in
// a session of its own starts one that stalls itself in a process group of its own, and leaves once
// it sees it stopped. The group is then orphaned with a stopped member, and the kernel sends it a
// hangup and a continue; the stalled process must come through and tell so on a pipe.
void TestClockStalls::stallOutlivesAnOrphanedGroupsHangup()
{
    int ends[2];
    QVERIFY(pipe2(ends, O_CLOEXEC) == 0);
    // Only calls that are safe in the child of a process with threads, below.
    const pid_t shell = fork();
    QVERIFY(shell >= 0);
    if (shell == 0) {
        close(ends[0]);
        setsid();
        const pid_t stalling = fork();
        if (stalling == 0) {
            setpgid(0, 0);
            // Long enough for the shell to see the stop on a busy machine (200 ms was missed there).
            // The kernel's continue after the orphaning ends the stop early; the stall's helper
            // still sleeps its whole time, which this test waits out.
            const char told = testsupport::StallProcess(2000) ? 'y' : 'n';
            _exit(write(ends[1], &told, 1) == 1 ? 0 : 1);
        }
        close(ends[1]);
        if (stalling < 0)
            _exit(2);
        setpgid(stalling, stalling);
        int status = 0;
        pid_t seen;
        do {
            seen = waitpid(stalling, &status, WUNTRACED);
        } while (seen < 0 && errno == EINTR);
        _exit(seen == stalling && WIFSTOPPED(status) ? 0 : 3);
    }
    close(ends[1]);
    int status = 0;
    pid_t seen;
    do {
        seen = waitpid(shell, &status, 0);
    } while (seen < 0 && errno == EINTR);
    QCOMPARE(seen, shell);
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the stalling process was seen stopped");
    // The stalling process is no child of this one: its word comes on the pipe, or the pipe closes
    // without one when a hangup ended it.
    char told = 0;
    ssize_t got;
    do {
        got = read(ends[0], &told, 1);
    } while (got < 0 && errno == EINTR);
    close(ends[0]);
    QCOMPARE(got, ssize_t(1));
    QCOMPARE(told, 'y');
}

QTEST_MAIN(TestClockStalls)
#include "tst_clockstalls.moc"
