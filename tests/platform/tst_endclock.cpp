// The end's phases in the debug output: nothing before a request, the request at 0 ms, each phase with its
// time from it in the order they came (from any thread), a second request a phase of the first, and a
// withdrawn request silent until the next.
#include "platform/endclock.h"

#include <QRegularExpression>
#include <QStringList>
#include <QtTest>

#include <mutex>
#include <thread>
#include <vector>

namespace {

std::mutex linesLock;
QStringList lines;

void Keep(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (context.category == nullptr || qstrcmp(context.category, "orv.end") != 0)
        return;
    const std::lock_guard<std::mutex> hold(linesLock);
    lines << message;
}

QStringList Taken()
{
    const std::lock_guard<std::mutex> hold(linesLock);
    const QStringList taken = lines;
    lines.clear();
    return taken;
}

qint64 TimeOf(const QString& line)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral(" at (\\d+) ms$")).match(line);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace

class TestEndClock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qInstallMessageHandler(Keep); }
    void cleanup()
    {
        endclock::Withdrawn();
        Taken();
    }

    void phasesComeOnlyAfterARequest();
    void phasesOfThreadsAreTimedInOrder();
};

void TestEndClock::phasesComeOnlyAfterARequest()
{
    endclock::Phase(QStringLiteral("before"));
    QVERIFY(!endclock::Running());
    QCOMPARE(endclock::ElapsedMs(), qint64(-1));
    QVERIFY(Taken().isEmpty());

    endclock::Requested(QStringLiteral("SIGTERM"));
    QVERIFY(endclock::Running());
    QTest::qSleep(20);
    endclock::Requested(QStringLiteral("the main window's close"));
    endclock::Phase(QStringLiteral("a phase"));
    const QStringList said = Taken();
    QCOMPARE(said.size(), 3);
    QCOMPARE(said.at(0), QStringLiteral("end: requested (SIGTERM) at 0 ms"));
    QVERIFY2(said.at(1).startsWith(QLatin1String("end: requested again (the main window's close) at ")), qPrintable(said.at(1)));
    QVERIFY2(TimeOf(said.at(1)) >= 20, qPrintable(said.at(1)));
    QVERIFY2(said.at(2).startsWith(QLatin1String("end: a phase at ")) && TimeOf(said.at(2)) >= TimeOf(said.at(1)),
             qPrintable(said.at(2)));

    // Kept by the technician: silent until the next request, which counts from 0 again.
    endclock::Withdrawn();
    QVERIFY(!endclock::Running());
    endclock::Phase(QStringLiteral("after the withdrawal"));
    const QStringList kept = Taken();
    QCOMPARE(kept.size(), 1);
    QVERIFY2(kept.first().startsWith(QLatin1String("end: withdrawn: the program goes on at ")), qPrintable(kept.first()));
    endclock::Requested(QStringLiteral("SIGHUP"));
    QCOMPARE(Taken(), QStringList{QStringLiteral("end: requested (SIGHUP) at 0 ms")});
}

void TestEndClock::phasesOfThreadsAreTimedInOrder()
{
    endclock::Requested(QStringLiteral("SIGTERM"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                endclock::Phase(QStringLiteral("thread %1 phase %2").arg(t).arg(i));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const QStringList said = Taken();
    QCOMPARE(said.size(), 1 + 4 * 50);
    // Each thread's phases in its order, their times not going back.
    for (int t = 0; t < 4; ++t) {
        const QStringList own = said.filter(QRegularExpression(QStringLiteral("^end: thread %1 phase ").arg(t)));
        QCOMPARE(own.size(), 50);
        qint64 before = 0;
        for (int i = 0; i < own.size(); ++i) {
            QVERIFY2(own.at(i).startsWith(QStringLiteral("end: thread %1 phase %2 at ").arg(t).arg(i)), qPrintable(own.at(i)));
            QVERIFY(TimeOf(own.at(i)) >= before);
            before = TimeOf(own.at(i));
        }
    }
}

QTEST_GUILESS_MAIN(TestEndClock)
#include "tst_endclock.moc"
