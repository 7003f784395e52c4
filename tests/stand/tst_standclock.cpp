// The stand clock's time: it runs at the speed factor's pace, stands still at speed 0, and never
// runs back or jumps when a test changes the factor (the units' own clocks read it).
#include "stand/standclock.h"

#include <QtTest>

class TestStandClock : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { StandClock::SetScale(0.01); }
    void nowFollowsTheScale_data();
    void nowFollowsTheScale();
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

QTEST_GUILESS_MAIN(TestStandClock)
#include "tst_standclock.moc"
