// The checks that set a unit's own clock (real-time clock, GPS time, pulse counter) against the stand's
// time pass when the whole test process stands still for a while at any point of the check, as it does
// on a loaded machine: at the tests' time scale 200 ms of real time are 20 stand seconds. The process is
// stopped (SIGSTOP, then SIGCONT from a child) as the test starts, or right after the unit has answered
// a chosen read of its clock and before the tester has the answer.
#include "tests/support/autotesterrun.h"
#include "framework/unitregistry.h"
#include "tests/support/processstall.h"
#include "units/unitpackages.h"

#include <atomic>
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

// Called by the simulated stand after each request has been answered, in the tester's thread.
void AfterExchange(void* context)
{
    auto* point = static_cast<StallPoint*>(context);
    if (!point->armed.load() || point->stalled)
        return;
    const int count = StandSim_TraceCount();
    uint8_t frame[255];
    const int length = StandSim_TraceFrame(count - 1, frame, sizeof frame, nullptr);
    // [address, mode, length high, length low, 0x18, index high, index low, sub]: an object read.
    if (length < 8 || frame[0] != 1 || frame[4] != 0x18 || (frame[5] << 8 | frame[6]) != point->index
        || frame[7] != point->sub)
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

} // namespace

class TestClockStalls : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    void cleanup() { StandSim_SetExchangeHook(nullptr, nullptr); }
    void stalledCheckPasses_data();
    void stalledCheckPasses();
    void unitClockFollowsAChangedScale();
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

QTEST_MAIN(TestClockStalls)
#include "tst_clockstalls.moc"
