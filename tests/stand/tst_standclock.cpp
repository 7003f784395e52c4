// The stand clock's time: it runs at the speed factor's pace, stands still at speed 0, and never
// runs back or jumps when a test changes the factor (the units' own clocks read it). A wait that a
// stop can wake ends when the stop is asked, and only then. Work that a stop cuts ends at its next wait
// or step once the stop is asked, its rest skipped, but for the waits of a switch-off inside it.
#include "stand/standclock.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>
#include <future>
#include <tuple>

class TestStandClock : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { StandClock::SetScale(0.01); }
    void nowFollowsTheScale_data();
    void nowFollowsTheScale();
    void wakeEndsAWaitOnlyForAStop();
    void aStopCutsTheWorkItRuns_data();
    void aStopCutsTheWorkItRuns();
    void aCutSettlePauseIsOwed();
    void aCutWaitIsWokenNotPolled();
    void aWatchCountsTheWaitsLateEnds();
    void aLateEndCountsNothingAfterTheMark();
    void idleWaitsCountOnlyWhatTheyHeldUp_data();
    void idleWaitsCountOnlyWhatTheyHeldUp();
};

void TestStandClock::nowFollowsTheScale_data()
{
    QTest::addColumn<QList<double>>("scales");
    QTest::newRow("faster, then slower") << QList<double>{0.01, 0.02, 0.005};
    QTest::newRow("stopped and going again") << QList<double>{0.01, 0.0, 0.02};
}

void TestStandClock::nowFollowsTheScale()
{
    QFETCH(QList<double>, scales);
    for (double scale : scales) {
        const uint64_t before = StandClock::NowMs();
        StandClock::SetScale(scale);
        const uint64_t at = StandClock::NowMs();
        // Counted on from where it stood: real time since the start over the new factor would be
        // another time altogether, earlier or later by whole seconds. (The bound above leaves a
        // loaded machine 200 ms between the two readings at the tests' scale.)
        QVERIFY2(at >= before && at - before < 20000,
                 qPrintable(QStringLiteral("scale %1: %2 -> %3").arg(scale).arg(before).arg(at)));
        StandClock::SleepMs(2000);
        const uint64_t after = StandClock::NowMs();
        if (scale == 0.0)
            QCOMPARE(after, at);
        else
            QVERIFY2(after >= at + 2000, qPrintable(QStringLiteral("scale %1: %2 -> %3").arg(scale).arg(at).arg(after)));
    }
}

void TestStandClock::wakeEndsAWaitOnlyForAStop()
{
    // Ten minutes of real time: a wait that the stop did not wake would outlast the test's limit.
    StandClock::SetScale(1.0);
    constexpr uint32_t kTenMinutes = 600000;
    StandClock::Wake wake;
    std::atomic<bool> stop{false};
    std::atomic<bool> ignoring{true};
    std::atomic<int> asked{0};
    auto waiting = std::async(std::launch::async, [&] {
        StandClock::WaitWatch watch(nullptr);
        const bool whole = StandClock::SleepMs(kTenMinutes, [&] {
            ++asked;
            return stop.load() && !ignoring.load();
        }, wake);
        return std::make_tuple(whole, watch.WaitedMs(), watch.WholeMs());
    });
    // Asked once at the start; a wake without a stop (or with one that the wait must not take) asks
    // again and sleeps on.
    QTRY_COMPARE_WITH_TIMEOUT(asked.load(), 1, 60000);
    wake.Notify();
    QTRY_COMPARE_WITH_TIMEOUT(asked.load(), 2, 60000);
    stop = true;
    wake.Notify();
    QTRY_COMPARE_WITH_TIMEOUT(asked.load(), 3, 60000);
    QCOMPARE(waiting.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    ignoring = false;
    wake.Notify();
    QCOMPARE(waiting.wait_for(std::chrono::seconds(120)), std::future_status::ready);
    const auto [whole, waited, waitedWhole] = waiting.get();
    QVERIFY(!whole);
    QVERIFY2(waited < kTenMinutes, qPrintable(QString::number(waited)));
    // Cut short by its stop, it ends at once on the stand: of the waits that ran whole it counts nothing,
    // however long the machine took to see the stop.
    QCOMPARE(waitedWhole, uint64_t{0});
    StandClock::SetScale(0.01);

    // A wait nothing stops passes whole, and is counted whole.
    StandClock::WaitWatch watch(nullptr);
    QVERIFY(StandClock::SleepMs(2000, [] { return false; }, wake));
    QCOMPARE(watch.WaitedMs(), uint64_t{2000});
    QCOMPARE(watch.WholeMs(), uint64_t{2000});
    // So is one without a stop.
    StandClock::SleepMs(500);
    QCOMPARE(watch.WholeMs(), uint64_t{2500});
}

namespace {

// Runs steps as work that a stop cuts: "mark:X" notes X; "wait:ms" a plain wait, "ask:ms" a wait with
// a stop of its own that never answers, "whole:ms" a plain wait inside a switch-off's scope; "stop"
// asks the stop; "point" is a step that stops the work once the stop is asked; "inner" runs the rest
// as work of its own inside, then notes "back".
bool RunSteps(const std::function<bool()>& stopAsked, std::atomic<bool>& stop, QStringList steps, QStringList& marks)
{
    std::function<void()> rest;
    rest = [&] {
        while (!steps.isEmpty()) {
            const QString step = steps.takeFirst();
            const QString kind = step.section(QLatin1Char(':'), 0, 0);
            const uint32_t ms = step.section(QLatin1Char(':'), 1).toUInt();
            if (kind == QLatin1String("mark")) {
                marks << step.section(QLatin1Char(':'), 1);
            } else if (kind == QLatin1String("wait")) {
                StandClock::SleepMs(ms);
            } else if (kind == QLatin1String("ask")) {
                StandClock::SleepMs(ms, [] { return false; });
            } else if (kind == QLatin1String("whole")) {
                const StandClock::WholeWaits whole;
                StandClock::SleepMs(ms);
            } else if (kind == QLatin1String("stop")) {
                stop = true;
            } else if (kind == QLatin1String("point")) {
                StandClock::CutPoint();
            } else if (kind == QLatin1String("inner")) {
                RunSteps(stopAsked, stop, steps, marks);
                steps.clear();
                marks << QStringLiteral("back");
            } else if (kind == QLatin1String("settled")) {
                // The rest of the steps, a switch-off inside the work.
                const StandClock::SettledSteps settled;
                rest();
            } else if (kind == QLatin1String("wholescope")) {
                const StandClock::WholeWaits whole;
                rest();
            }
        }
    };
    return StandClock::RunCutByStop(stopAsked, rest);
}

} // namespace

void TestStandClock::aStopCutsTheWorkItRuns_data()
{
    QTest::addColumn<QStringList>("steps");
    // The stop is asked at the first wait outside a switch-off.
    QTest::addColumn<bool>("stopAtFirstWait");
    QTest::addColumn<bool>("ranWhole");
    QTest::addColumn<QStringList>("marks");
    // Stand milliseconds waited, cut waits counting the part that passed (less than a tenth of them).
    QTest::addColumn<uint>("waitedMs");
    constexpr uint kLong = 600000;
    const QString longWait = QStringLiteral("wait:%1").arg(kLong);
    QTest::newRow("no stop") << QStringList{"wait:2000", "mark:A"} << false << true << QStringList{"A"} << 2000u;
    QTest::newRow("a plain wait") << QStringList{"mark:A", longWait, "mark:B"} << true << false << QStringList{"A"}
                                  << 0u;
    QTest::newRow("a wait with a stop of its own")
        << QStringList{QStringLiteral("ask:%1").arg(kLong), "mark:A"} << true << false << QStringList{} << 0u;
    // A first step "stop": asked before the work is begun.
    QTest::newRow("asked before it begins") << QStringList{"stop", "mark:A"} << false << false << QStringList{} << 0u;
    QTest::newRow("a step after the stop")
        << QStringList{"mark:A", "stop", "point", "mark:B"} << false << false << QStringList{"A"} << 0u;
    QTest::newRow("a switch-off's wait after the stop")
        << QStringList{"mark:A", "stop", "whole:2000", "mark:B", "point", "mark:C"} << false << false
        << QStringList{"A", "B"} << 2000u;
    QTest::newRow("inner work: the outer's rest is skipped too")
        << QStringList{"mark:A", "inner", longWait, "mark:B"} << true << false << QStringList{"A"} << 0u;
    QTest::newRow("inner work begun after the stop")
        << QStringList{"mark:A", "stop", "inner", "mark:B"} << false << false << QStringList{"A"} << 0u;
    // A switch-off inside the work (the one a turn-on opens with): once the stop is asked, no further
    // step nor pause of it; the stop's own switch-off follows it (the pause's end is owed, below).
    QTest::newRow("a switch-off in the work: no pause nor step after the stop")
        << QStringList{"mark:A", "settled", "stop", "wait:2000", "mark:B", "point", "mark:C"} << false << false
        << QStringList{"A"} << 0u;
    QTest::newRow("a switch-off in the work, a step after the stop")
        << QStringList{"mark:A", "settled", "stop", "point", "mark:B"} << false << false << QStringList{"A"} << 0u;
    QTest::newRow("a switch-off in the work, not stopped")
        << QStringList{"settled", "wait:2000", "point", "mark:A"} << false << true << QStringList{"A"} << 2000u;
    // A step that must not be left half-way (a pulse) keeps a whole scope inside the switch-off.
    QTest::newRow("a whole scope inside the switch-off")
        << QStringList{"settled", "stop", "wholescope", "point", "mark:A"} << false << true << QStringList{"A"}
        << 0u;
}

void TestStandClock::aStopCutsTheWorkItRuns()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, stopAtFirstWait);
    QFETCH(bool, ranWhole);
    QFETCH(QStringList, marks);
    QFETCH(uint, waitedMs);
    std::atomic<bool> stop{false};
    StandClock::WaitWatch watch([&](uint32_t, const std::function<bool()>*) {
        if (stopAtFirstWait && !StandClock::WaitsWhole())
            stop = true;
    });
    if (steps.value(0) == QLatin1String("stop")) {
        stop = true;
        steps.removeFirst();
    }
    QStringList marked;
    QCOMPARE(RunSteps([&stop] { return stop.load(); }, stop, steps, marked), ranWhole);
    QCOMPARE(marked, marks);
    QVERIFY2(watch.WaitedMs() >= waitedMs && watch.WaitedMs() < waitedMs + 60000,
             qPrintable(QString::number(watch.WaitedMs())));
    // Outside the work nothing is cut, the stop asked or not; a switch-off there is whole.
    QVERIFY(StandClock::SleepMs(1000, [] { return false; }));
    StandClock::CutPoint();
    const StandClock::SettledSteps settled;
    StandClock::CutPoint();
}

void TestStandClock::aCutSettlePauseIsOwed()
{
    // A switch-off's pause that the stop cut short: the thread's next command, whichever switch-off
    // sends it, waits for the pause's end, so the step before the pause had its settle time.
    std::atomic<bool> stop{false};
    uint64_t pauseBeganMs = 0;
    QVERIFY(!StandClock::RunCutByStop([&stop] { return stop.load(); }, [&stop, &pauseBeganMs] {
        const StandClock::SettledSteps settled;
        StandClock::SleepMs(1000);
        stop = true;
        pauseBeganMs = StandClock::NowMs();
        StandClock::SleepMs(3000);
    }));
    StandClock::WaitWatch owed(nullptr);
    const uint64_t sincePauseMs = StandClock::NowMs() - pauseBeganMs;
    StandClock::AwaitSettled();
    // At most the whole pause, and all of it but the stand time that has passed since it began (the
    // cut came at its start; a busy machine's delay before the next command is stand time too).
    QVERIFY2(owed.WaitedMs() <= 3000 && owed.WaitedMs() + sincePauseMs > 2500,
             qPrintable(QStringLiteral("%1 ms owed, %2 ms after the pause began").arg(owed.WaitedMs()).arg(sincePauseMs)));
    // Owed once: the next command waits no more.
    StandClock::WaitWatch none(nullptr);
    StandClock::AwaitSettled();
    QCOMPARE(none.WaitedMs(), uint64_t{0});
}

void TestStandClock::aCutWaitIsWokenNotPolled()
{
    // A wait of work that a stop cuts sleeps in one piece: it asks the stop as it begins and once more
    // as it ends on time (a wait in slices would ask it every slice, each slice's wake-up late). A stop
    // asked from another thread wakes it at once (WakeWaits), a ten-minute wait at the stand's speed.
    StandClock::SetScale(1.0);
    std::atomic<int> asked{0};
    std::atomic<bool> stop{false};
    const std::function<bool()> stopAsked = [&] {
        ++asked;
        return stop.load();
    };
    QElapsedTimer clock;
    clock.start();
    QVERIFY(StandClock::RunCutByStop(stopAsked, [] { StandClock::SleepMs(400); }));
    QVERIFY2(clock.elapsed() >= 400, qPrintable(QString::number(clock.elapsed())));
    // The work's start (its cut point), then the wait's start and its end.
    QVERIFY2(asked.load() <= 3, qPrintable(QString::number(asked.load())));

    asked = 0;
    auto stopper = std::async(std::launch::async, [&stop] {
        QThread::msleep(200);
        stop = true;
        StandClock::WakeWaits();
    });
    clock.restart();
    QVERIFY(!StandClock::RunCutByStop(stopAsked, [] { StandClock::SleepMs(600000); }));
    stopper.wait();
    QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(asked.load() <= 3, qPrintable(QString::number(asked.load())));
    StandClock::SetScale(0.01);
}

// A watch counts how late each whole wait ended: here a window thread's hook that keeps the thread 40 ms
// past a wait of 1 ms, in a plain wait and in one that asks a stop; a wait its stop ended is not late.
void TestStandClock::aWatchCountsTheWaitsLateEnds()
{
    StandClock::SetScale(1.0);
    const auto back = qScopeGuard([] { StandClock::SetScale(0.01); });
    const StandClock::WaitHook hook([] { QThread::msleep(40); });
    for (const bool asking : {false, true}) {
        StandClock::WaitWatch watch(nullptr);
        if (asking)
            QVERIFY(StandClock::SleepMs(1, [] { return false; }));
        else
            StandClock::SleepMs(1);
        QVERIFY2(watch.LateUs() >= 30000, qPrintable(QString::number(watch.LateUs())));
    }
    StandClock::WaitWatch stopped(nullptr);
    QVERIFY(!StandClock::SleepMs(1, [] { return true; }));
    QCOMPARE(stopped.LateUs(), uint64_t{0});
}

// What a stop's time is on the stand counts a wait that the mark fell in up to its due end: a thread
// woken 40 ms late by a loaded machine (here its window hook) adds nothing to it.
void TestStandClock::aLateEndCountsNothingAfterTheMark()
{
    StandClock::SetScale(1.0);
    const auto back = qScopeGuard([] { StandClock::SetScale(0.01); });
    bool first = true;
    const StandClock::WaitHook hook([&first] {
        if (!first)
            return;
        first = false;
        // The mark falls at least 10 ms into the wait of 20 ms, which then ends 40 ms late.
        QThread::msleep(10);
        StandClock::MarkWaits();
        QThread::msleep(40);
    });
    StandClock::SleepMs(20);
    QVERIFY2(StandClock::WaitedThroughMs() <= 10, qPrintable(QString::number(StandClock::WaitedThroughMs())));
}

void TestStandClock::idleWaitsCountOnlyWhatTheyHeldUp_data()
{
    QTest::addColumn<int>("ownerPauseMs");
    QTest::newRow("an owner that sends at once") << 0;
    QTest::newRow("an owner slow by 300 real ms (a loaded machine)") << 300;
}

// A worker as the stand's: a wait of 100 ms between passes, idle (it waits for the next command), and
// a pause of 500 ms after each command it takes. Its owner sends two commands with a real pause
// between. What it waited through on the stand is the two pauses and at most one pass wait behind
// each command, however long the owner took: the passes it idled meanwhile count nothing.
void TestStandClock::idleWaitsCountOnlyWhatTheyHeldUp()
{
    QFETCH(int, ownerPauseMs);
    StandClock::SetScale(0.01);
    std::atomic<int> queued{0};
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    const std::function<bool()> stopAsked = [&stop] { return stop.load(); };
    StandClock::MarkWaits();
    auto worker = std::async(std::launch::async, [&] {
        while (!stop.load()) {
            if (queued.load() > 0) {
                --queued;
                StandClock::SleepMs(500);
                ++done;
            }
            const StandClock::IdleWaits idle([&queued] { return queued.load() > 0; });
            StandClock::SleepMs(100, stopAsked);
        }
        // A parked worker's waits, with nothing said of what they held up, count nothing either.
        const StandClock::IdleWaits parked;
        StandClock::SleepMs(100);
    });
    ++queued;
    QThread::msleep(static_cast<unsigned long>(ownerPauseMs));
    ++queued;
    QVERIFY(QTest::qWaitFor([&done] { return done.load() == 2; }, 60000));
    stop = true;
    StandClock::WakeWaits();
    worker.wait();
    const uint64_t waited = StandClock::WaitedThroughMs();
    QVERIFY2(waited >= 1000 && waited <= 1200, qPrintable(QString::number(waited) + " stand ms"));
}

QTEST_GUILESS_MAIN(TestStandClock)
#include "tst_standclock.moc"
