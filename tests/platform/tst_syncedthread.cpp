// The thread whose end is a standard hand-off: wait(), isFinished() and isRunning() still answer
// as QThread's do, and once they report the end, what the thread wrote may be read and freed
// without a lock (under the thread sanitizer a missing hand-off fails the run with a race report).

#include "platform/syncedthread.h"
#include "stand/standclock.h"

#include <QAbstractEventDispatcher>
#include <QScopeGuard>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// A worker that writes into a heap block the test then reads and frees; it can be held at its
// start until released.
class Worker : public SyncedThread
{
public:
    std::unique_ptr<std::vector<int>> written;
    int passes = 0;

    void Hold()
    {
        std::lock_guard<std::mutex> lock(gateLock);
        held = true;
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(gateLock);
            held = false;
        }
        gate.notify_all();
    }

protected:
    void run() override
    {
        {
            std::unique_lock<std::mutex> lock(gateLock);
            gate.wait(lock, [this] { return !held; });
        }
        // Plain writes on purpose: only the end of the thread orders them before the reader.
        ++passes;
        written->assign(64, passes);
    }

private:
    std::mutex gateLock;
    std::condition_variable gate;
    bool held = false;
};

// The same with meta-object code of its own, as every thread class of the program has: Qt's finishing
// code calls it (metaObject()), and the sanitizer sees that call.
class OwnWorker : public Worker
{
    Q_OBJECT
};

// A job as a loader window runs one: it waits on the stand clock in steps and tells the window
// thread after each, by a signal, as the loaders' jobs tell theirs. (A functor posted from the job
// thread instead is the job's own object, freed by whichever thread drops Qt's last reference to
// it: the sanitizer sees neither that count nor the event queue, and reports the free as a race.)
class WaitingJob : public SyncedThread
{
    Q_OBJECT

public:
    static constexpr int kSteps = 4;
    static constexpr uint32_t kStepMs = 10000;

signals:
    void StepDone();

protected:
    void run() override
    {
        for (int step = 0; step < kSteps; ++step) {
            StandClock::SleepMs(kStepMs);
            emit StepDone();
        }
    }
};

// Processor time of the calling thread, in milliseconds.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1.0e6;
}

// The ways a caller learns that the worker has ended.
using Join = std::function<void(Worker&)>;

void ByWait(Worker& worker) { QVERIFY(worker.wait()); }
void ByTimedWait(Worker& worker)
{
    while (!worker.wait(5)) {
    }
}
void ByFinished(Worker& worker)
{
    while (!worker.isFinished())
        QThread::msleep(1);
}
void ByNotRunning(Worker& worker)
{
    while (worker.isRunning())
        QThread::msleep(1);
}

} // namespace

Q_DECLARE_METATYPE(Join)

class TestSyncedThread : public QObject
{
    Q_OBJECT

private slots:
    void joins_data()
    {
        QTest::addColumn<Join>("join");
        QTest::newRow("wait()") << Join(ByWait);
        QTest::newRow("wait(ms) until true") << Join(ByTimedWait);
        QTest::newRow("isFinished() polled") << Join(ByFinished);
        QTest::newRow("isRunning() polled") << Join(ByNotRunning);
    }

    // Whatever the thread wrote, the joining side reads and frees, run after run of one object.
    void joins()
    {
        QFETCH(Join, join);
        Worker worker;
        for (int pass = 1; pass <= 3; ++pass) {
            worker.written = std::make_unique<std::vector<int>>();
            worker.start();
            join(worker);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(worker.passes, pass);
            QCOMPARE(worker.written->size(), size_t(64));
            QCOMPARE(worker.written->back(), pass);
            worker.written.reset();
        }
    }

    // Qt's finishing code reads the thread object after run() and after the finished signal's first
    // handlers (here a queued receiver's signal is looked up): once the end is seen, the object may go
    // at once, and its memory be taken by the next one (under the thread sanitizer an end seen before
    // that code is over fails the run with a race report).
    void goesRightAfterItsEnd_data() { joins_data(); }
    void goesRightAfterItsEnd()
    {
        QFETCH(Join, join);
        QObject receiver;
        int ends = 0;
        for (int pass = 1; pass <= 3; ++pass) {
            auto worker = std::make_unique<OwnWorker>();
            worker->written = std::make_unique<std::vector<int>>();
            QObject::connect(worker.get(), &QThread::finished, &receiver, [&ends] { ++ends; }, Qt::QueuedConnection);
            worker->start();
            join(*worker);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(worker->written->back(), 1);
            worker.reset();
        }
        QTRY_COMPARE(ends, 3);
    }

    // The hiding versions answer as QThread's: before the start, while running, after the end.
    void answersAsQThread()
    {
        Worker worker;
        worker.written = std::make_unique<std::vector<int>>();
        QVERIFY(!worker.isRunning());
        QVERIFY(!worker.isFinished());
        QVERIFY(worker.wait(0));

        worker.Hold();
        worker.start();
        QVERIFY(worker.isRunning());
        QVERIFY(!worker.isFinished());
        QVERIFY(!worker.wait(20));
        QThread& plain = worker;
        QVERIFY(plain.isRunning());

        worker.Release();
        QVERIFY(worker.wait(10000));
        QVERIFY(!worker.isRunning());
        QVERIFY(worker.isFinished());
        QVERIFY(worker.wait(0));
        QCOMPARE(worker.passes, 1);
    }

    // While the thread is still in Qt's finishing code (here held in a finished handler), QThread
    // already calls it finished; these do not, since the owner would then destroy it under the
    // handler.
    void notEndedWhileFinishing()
    {
        Worker worker;
        worker.written = std::make_unique<std::vector<int>>();
        std::mutex gateLock;
        std::condition_variable gate;
        bool inHandler = false;
        bool open = false;
        QObject::connect(
            &worker, &QThread::finished, &worker,
            [&] {
                std::unique_lock<std::mutex> lock(gateLock);
                inHandler = true;
                gate.notify_all();
                gate.wait(lock, [&] { return open; });
            },
            Qt::DirectConnection);
        // Should a check fail, the handler is let go before the worker is destroyed.
        const auto letGo = qScopeGuard([&] {
            {
                std::lock_guard<std::mutex> lock(gateLock);
                open = true;
            }
            gate.notify_all();
            worker.wait();
        });
        worker.start();
        {
            std::unique_lock<std::mutex> lock(gateLock);
            QVERIFY(gate.wait_for(lock, std::chrono::seconds(10), [&] { return inHandler; }));
        }
        const QThread& plain = worker;
        QVERIFY(plain.isFinished());
        QVERIFY(!worker.isFinished());
        QVERIFY(worker.isRunning());
        QVERIFY(!worker.wait(20));
        {
            std::lock_guard<std::mutex> lock(gateLock);
            open = true;
        }
        gate.notify_all();
        QTRY_VERIFY(worker.isFinished());
        QVERIFY(!worker.isRunning());
        QCOMPARE(worker.written->back(), 1);
    }

    // While the job waits, the window thread sleeps until something comes for it: it wakes for what
    // the job posted and its end, not again and again to ask (a loop that polled woke hundreds of
    // times in this job, and spent most of a BDM job's length of processor time doing so), and it
    // has handled all the job posted by the time the call returns.
    void runHandlingEventsSleepsWhileTheJobWaits()
    {
        QObject receiver;
        WaitingJob job;
        int told = 0;
        QObject::connect(&job, &WaitingJob::StepDone, &receiver, [&told] { ++told; }, Qt::QueuedConnection);
        int wakes = 0;
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        QVERIFY(dispatcher != nullptr);
        const QMetaObject::Connection counting = QObject::connect(
            dispatcher, &QAbstractEventDispatcher::awake, &receiver, [&wakes] { ++wakes; }, Qt::DirectConnection);
        const double cpuBefore = ThreadCpuMs();
        job.RunHandlingEvents();
        const double cpuMs = ThreadCpuMs() - cpuBefore;
        QObject::disconnect(counting);

        QCOMPARE(told, WaitingJob::kSteps);
        QVERIFY(job.isFinished());
        // A few wakes for each post and for the end; far fewer than one per millisecond of the job.
        const QString seen = QStringLiteral("%1 wakes, %2 ms of processor time in a job of %3 ms")
                                 .arg(wakes)
                                 .arg(cpuMs, 0, 'f', 1)
                                 .arg(StandClock::ScaledMs(WaitingJob::kSteps * WaitingJob::kStepMs));
        QVERIFY2(wakes <= 4 * WaitingJob::kSteps + 10, qPrintable(seen));
        qInfo("%s", qPrintable(seen));
    }
};

QTEST_GUILESS_MAIN(TestSyncedThread)
#include "tst_syncedthread.moc"
