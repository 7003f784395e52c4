// The stand clock's time: it runs at the speed factor's pace, stands still at speed 0, and never
// runs back or jumps when a test changes the factor (the units' own clocks read it). A wait that a
// stop can wake ends when the stop is asked, and only then.
#include "stand/standclock.h"

#include <QtTest>

#include <atomic>
#include <future>

class TestStandClock : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { StandClock::SetScale(0.01); }
    void nowFollowsTheScale_data();
    void nowFollowsTheScale();
    void wakeEndsAWaitOnlyForAStop();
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
        return std::make_pair(whole, watch.WaitedMs());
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
    const auto [whole, waited] = waiting.get();
    QVERIFY(!whole);
    QVERIFY2(waited < kTenMinutes, qPrintable(QString::number(waited)));
    StandClock::SetScale(0.01);

    // A wait nothing stops passes whole, and is counted whole.
    StandClock::WaitWatch watch(nullptr);
    QVERIFY(StandClock::SleepMs(2000, [] { return false; }, wake));
    QCOMPARE(watch.WaitedMs(), uint64_t{2000});
}

QTEST_GUILESS_MAIN(TestStandClock)
#include "tst_standclock.moc"
