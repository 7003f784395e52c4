// The program's own check of the window thread's waits: each blocking primitive (a thread's end, a
// stand exchange, the stand library's open and close, the stand clock's sleep, the exchange log
// writer's stop and its wait for the logs' lock, the painted wait's blocked rest) tells it before it
// blocks. On the window thread (the main thread of a QApplication) the wait is found; on any other
// thread, under an allowance, or when the primitive cannot block, it is not. The painted wait itself
// is none while the window thread can run an event loop. The tests run with the check fatal
// (tests/CMakeLists.txt); these turn it to warnings for a while, to count what it finds.

#include "platform/paintedwait.h"
#include "platform/syncedthread.h"
#include "platform/windowthread.h"
#include "stand/log/orv_log_queue.h"
#include "stand/log/orv_log_saver.h"
#include "stand/orv_library.h"
#include "stand/standclock.h"
#include "tests/support/functionthread.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using testsupport::CreateThread;

namespace {

QStringList gWarnings;
QtMessageHandler gPrevious = nullptr;

void KeepWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("The window thread waits in ")))
        gWarnings << text;
    else
        gPrevious(type, context, text);
}

// A thread that runs until released, for the waits that find it running.
struct HeldThread
{
    std::atomic<bool> released{false};
    std::unique_ptr<SyncedThread> thread = CreateThread([this] {
        while (!released)
            QThread::msleep(1);
    });
    HeldThread() { thread->start(); }
    ~HeldThread()
    {
        released = true;
        windowthread::AllowWait allow("the test's own helper thread, released just now");
        thread->wait();
    }
};

} // namespace

// Named in the warning: kept a function of its own, with a name the program exports.
Q_NEVER_INLINE void ExchangeWithTheStand()
{
    uint8_t request[] = {0, 0, 0, 1, 0x10, 0x0D};
    const uint16_t length = sizeof request;
    uint8_t answer[16] = {};
    uint32_t count = sizeof answer;
    ORV_Library::Instance().Send("A", request, &length, answer, &count);
}

namespace {

using Call = std::function<void()>;

// A library file that is not there: its open fails at once, without a stand.
const char kNoLibrary[] = "ORVLibraryNone.dll";

// A painted wait of 20 ms in an application on its way out: its loops have been told to end, and a new
// one returns at once, so the wait is taken blocked.
void WaitPaintedWithLoopsEnded()
{
    QCoreApplication::exit(0);
    // Its rest ends once the window thread's check has counted it (off the window thread at once), or at
    // a hang's bound: what a short deadline lets a loaded machine see is not what the row asks.
    const int before = windowthread::WindowThreadWaits();
    const bool windowThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    windowthread::WaitPainted([before, windowThread] { return !windowThread || windowthread::WindowThreadWaits() > before; },
                              QDeadlineTimer(10000));
}

// Lets the window thread run event loops again after an application's end (WaitPaintedWithLoopsEnded):
// the application's own loop, begun and ended, takes the end back.
void TakeTheEndBack()
{
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

} // namespace

Q_DECLARE_METATYPE(Call)

class TestWindowThreadWaits : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        previousMode = qgetenv("ORV_WINDOW_THREAD_WAITS");
        qputenv("ORV_WINDOW_THREAD_WAITS", "warn");
        gWarnings.clear();
        gPrevious = qInstallMessageHandler(KeepWarnings);
    }
    void cleanup()
    {
        qInstallMessageHandler(gPrevious);
        qputenv("ORV_WINDOW_THREAD_WAITS", previousMode);
    }

    void eachBlockingPrimitiveIsFoundOnTheWindowThreadAlone_data();
    void eachBlockingPrimitiveIsFoundOnTheWindowThreadAlone();
    void theWarningNamesThePrimitive_data();
    void theWarningNamesThePrimitive();
    void aWaitOfTheLogWriterIsFound_data();
    void aWaitOfTheLogWriterIsFound();
    void anAllowanceHoldsForItsScopeAndItsThreadOnly();
    void aPlaceIsWarnedOfOnce();

private:
    // The waits the check found while call ran on the window thread, and on another thread.
    static int FoundOnWindowThread(const Call& call)
    {
        const int before = windowthread::WindowThreadWaits();
        call();
        return windowthread::WindowThreadWaits() - before;
    }
    static int FoundOffWindowThread(const Call& call)
    {
        const int before = windowthread::WindowThreadWaits();
        std::thread other(call);
        other.join();
        return windowthread::WindowThreadWaits() - before;
    }

    QByteArray previousMode;
};

void TestWindowThreadWaits::eachBlockingPrimitiveIsFoundOnTheWindowThreadAlone_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("found");
    QTest::newRow("a running thread's end") << Call([] {
        HeldThread held;
        QVERIFY(!held.thread->wait(1));
    }) << 1;
    QTest::newRow("a look at a running thread's end") << Call([] {
        HeldThread held;
        QVERIFY(!held.thread->wait(0));
    }) << 0;
    QTest::newRow("an ended thread's end") << Call([] {
        std::unique_ptr<SyncedThread> thread = CreateThread([] {});
        thread->start();
        while (!thread->isFinished())
            QThread::msleep(1);
        QVERIFY(thread->wait());
    }) << 0;
    QTest::newRow("a thread never started") << Call([] {
        std::unique_ptr<SyncedThread> thread = CreateThread([] {});
        QVERIFY(thread->wait());
    }) << 0;
    QTest::newRow("a stand exchange") << Call(ExchangeWithTheStand) << 1;
    // A producer of the exchange log waits for room while its writer has not taken the queue.
    QTest::newRow("an exchange log queue's producer that finds it full") << Call([] {
        ORV_log_queue queue(64);
        queue.Open();
        queue.SetConsumerActive(true);
        QVERIFY(queue.PushMessage(QString(20, QLatin1Char('x'))));
        // It takes the queue once the check has counted the wait (or, off the window thread, at once
        // after a while).
        const int before = windowthread::WindowThreadWaits();
        std::thread writer([&queue, before] {
            for (int i = 0; i < 200 && windowthread::WindowThreadWaits() == before; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ORV_log_queue::Batch batch;
            queue.TakeAll(batch);
        });
        QVERIFY(queue.PushMessage(QString(20, QLatin1Char('y'))));
        writer.join();
    }) << 1;
    QTest::newRow("an exchange log queue's producer that finds room") << Call([] {
        ORV_log_queue queue;
        queue.Open();
        queue.SetConsumerActive(true);
        QVERIFY(queue.PushMessage(QStringLiteral("a line")));
    }) << 0;
    QTest::newRow("the stand library's open") << Call([] {
        ORV_Library library;
        library.OpenLibrary(QLatin1String(kNoLibrary));
        QVERIFY(!library.IsOpened());
    }) << 1;
    QTest::newRow("the stand library's close") << Call([] {
        ORV_Library library;
        library.CloseLibrary();
    }) << 1;
    QTest::newRow("the stand clock's sleep") << Call([] { StandClock::SleepMs(1); }) << 1;
    QTest::newRow("the stand clock's sleep that asks a stop") << Call([] {
        QVERIFY(StandClock::SleepMs(1, [] { return false; }));
    }) << 1;
    QTest::newRow("the stand clock's sleep that a wake ends") << Call([] {
        StandClock::Wake wake;
        QVERIFY(StandClock::SleepMs(1, [] { return false; }, wake));
    }) << 1;
    QTest::newRow("the stand clock's empty sleep") << Call([] { StandClock::SleepMs(0); }) << 0;
    // A wait whose hook keeps handling the window's events stands nowhere.
    QTest::newRow("the stand clock's sleep with a hook") << Call([] {
        StandClock::WaitHook painted([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
        StandClock::SleepMs(1);
    }) << 0;
    QTest::newRow("a painted wait") << Call([] {
        QVERIFY(!windowthread::WaitPainted([] { return false; }, QDeadlineTimer(20)));
    }) << 0;
    QTest::newRow("a painted run") << Call([] {
        QCOMPARE(windowthread::RunPainted([] {
                     QThread::msleep(20);
                     return QStringLiteral("done");
                 }),
                 QStringLiteral("done"));
    }) << 0;
    QTest::newRow("a painted wait in an application on its way out") << Call(WaitPaintedWithLoopsEnded) << 1;
}

void TestWindowThreadWaits::eachBlockingPrimitiveIsFoundOnTheWindowThreadAlone()
{
    QFETCH(Call, call);
    QFETCH(int, found);
    QCOMPARE(FoundOnWindowThread(call), found);
    TakeTheEndBack();
    QCOMPARE(FoundOffWindowThread(call), 0);
    TakeTheEndBack();
}

// The warning names the primitive, so that the technician's log says which wait stood the window.
void TestWindowThreadWaits::theWarningNamesThePrimitive_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("primitive");
    QTest::newRow("open") << Call([] { ORV_Library().OpenLibrary(QLatin1String(kNoLibrary)); })
                          << "the stand library's open (ORV_Library::OpenLibrary)";
    QTest::newRow("close") << Call([] { ORV_Library().CloseLibrary(); })
                           << "the stand library's close (ORV_Library::CloseLibrary)";
    QTest::newRow("sleep") << Call([] { StandClock::SleepMs(1); }) << "the stand clock's sleep (StandClock::SleepMs)";
    QTest::newRow("painted wait's rest") << Call(WaitPaintedWithLoopsEnded)
                                         << "a painted wait's blocked rest (WaitPainted, no event loop any more)";
}

void TestWindowThreadWaits::theWarningNamesThePrimitive()
{
    QFETCH(Call, call);
    QFETCH(QString, primitive);
    call();
    TakeTheEndBack();
    QCOMPARE(gWarnings.size(), 1);
    QVERIFY2(gWarnings.first().startsWith(QLatin1String("The window thread waits in ") + primitive),
             qPrintable(gWarnings.first()));
}

void TestWindowThreadWaits::aWaitOfTheLogWriterIsFound_data()
{
    QTest::addColumn<bool>("started");
    // The stop of a running writer waits for its thread (which may wait for another program's lock on
    // the logs); the stop of one never started writes its lines itself, under that lock.
    QTest::newRow("running") << true;
    QTest::newRow("never started, holding the files") << false;
}

void TestWindowThreadWaits::aWaitOfTheLogWriterIsFound()
{
    QFETCH(bool, started);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString before = QDir::currentPath();
    QDir::setCurrent(work.path());
    const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });

    ORV_log_saver writer;
    QVERIFY(writer.OpenLogs());
    if (started)
        writer.start();
    QVERIFY(FoundOnWindowThread([&writer] { writer.LogStop(); }) > 0);
    // Stopped, it holds nothing and waits for nothing.
    QCOMPARE(FoundOnWindowThread([&writer] { writer.LogStop(); }), 0);

    ORV_log_saver other;
    QVERIFY(other.OpenLogs());
    if (started)
        other.start();
    QCOMPARE(FoundOffWindowThread([&other] { other.LogStop(); }), 0);
}

void TestWindowThreadWaits::anAllowanceHoldsForItsScopeAndItsThreadOnly()
{
    {
        windowthread::AllowWait allow("the check's own test: an allowed wait is not found");
        QCOMPARE(FoundOnWindowThread(ExchangeWithTheStand), 0);
    }
    QCOMPARE(FoundOnWindowThread(ExchangeWithTheStand), 1);
    QVERIFY(windowthread::OnWindowThread());
    bool other = true;
    std::thread([&other] { other = windowthread::OnWindowThread(); }).join();
    QVERIFY(!other);
}

void TestWindowThreadWaits::aPlaceIsWarnedOfOnce()
{
    for (int i = 0; i < 3; ++i)
        ExchangeWithTheStand();
    ExchangeWithTheStand();
    QCOMPARE(gWarnings.size(), 2);
    QVERIFY2(gWarnings.first().contains(QLatin1String("a stand exchange (ORV_Library::Send)")), qPrintable(gWarnings.first()));
    // The caller is named (the tests export their functions' names).
    QVERIFY2(gWarnings.first().contains(QLatin1String("ExchangeWithTheStand")), qPrintable(gWarnings.first()));
}

QTEST_MAIN(TestWindowThreadWaits)
#include "tst_windowthreadwaits.moc"
