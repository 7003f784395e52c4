// The exchange log's queue between the exchanging threads and the writer: what an entry keeps of the
// frames, its bound, and that nothing is lost on the way.
#include "stand/log/orv_log_queue.h"

#include "tests/support/functionthread.h"
#include "tests/support/standsim.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

using testsupport::Bytes;

namespace {

// What the writer gets back of one entry.
struct Taken
{
    int kind = 0;
    int status = 0;
    bool hasRequest = false;
    bool hasAnswer = false;
    QByteArray request;
    QByteArray answer;
    QString text;
};

QByteArray Frame(int address, int mode, int claimedLength, const QByteArray& payload)
{
    QByteArray frame = Bytes({address, mode, claimedLength >> 8, claimedLength & 0xFF}) + payload;
    frame.append(QByteArray(255 - frame.size(), '\x5A')); // the rest of a module's frame buffer
    return frame;
}

const uint8_t* Data(const QByteArray& bytes)
{
    return reinterpret_cast<const uint8_t*>(bytes.constData());
}

std::vector<Taken> TakeAll(ORV_log_queue& queue)
{
    ORV_log_queue::Batch batch;
    queue.TakeAll(batch);
    std::vector<Taken> taken;
    batch.ForEach([&taken](const ORV_log_queue::Entry& entry) {
        Taken t;
        t.kind = entry.kind;
        t.status = entry.status;
        t.hasRequest = entry.request != nullptr;
        t.hasAnswer = entry.answer != nullptr;
        if (entry.request != nullptr) {
            const int length = 4 + qMin(entry.request[2] << 8 | entry.request[3], 251);
            t.request = QByteArray(reinterpret_cast<const char*>(entry.request), length);
        }
        if (entry.answer != nullptr)
            t.answer = QByteArray(reinterpret_cast<const char*>(entry.answer), entry.answerLength);
        t.text = entry.text;
        taken.push_back(t);
    });
    return taken;
}

} // namespace

class TestLogQueue : public QObject
{
    Q_OBJECT

private slots:
    void entriesKeepWhatTheDecodersRead();
    void entriesComeOutInOrder();
    void producersWaitForRoomAndNothingIsLost();
    void withoutConsumerNothingWaits();
    void closedQueueRefuses();
    void stopWakesTheConsumer();
};

// Each entry keeps the request's header and payload (at most a frame's worth, whatever its header
// claims) and the answer bytes received (at most a frame), copied at once: the module's buffers may
// change right after.
void TestLogQueue::entriesKeepWhatTheDecodersRead()
{
    const QByteArray request = Frame(3, 2, 3, Bytes({0x25, 1, 0}));
    const QByteArray answer = Frame(0, 2, 4, Bytes({0x25, 0x12, 0x34, 0x0D}));
    const QByteArray overlong = Frame(1, 2, 0xFFFF, Bytes({0x18}));
    QByteArray requestCopy = request;
    QByteArray answerCopy = answer;

    ORV_log_queue queue;
    queue.Open();
    QVERIFY(queue.PushExchange(Data(requestCopy), Data(answerCopy), 8));
    requestCopy.fill('\0');
    answerCopy.fill('\0');
    QVERIFY(queue.PushExchange(Data(overlong), Data(answer), 1000));
    QVERIFY(queue.PushExchange(nullptr, Data(answer), 8));
    QVERIFY(queue.PushExchange(Data(request), nullptr, 8));
    QVERIFY(queue.PushLinkError(Data(request), 6));
    QVERIFY(queue.PushLinkError(nullptr, 7));
    QVERIFY(queue.PushMessage(QStringLiteral("Ответ: Успешно")));
    QVERIFY(queue.PushMessage(QString()));
    QCOMPARE(queue.Count(), 8);

    const std::vector<Taken> taken = TakeAll(queue);
    QCOMPARE(int(taken.size()), 8);
    QCOMPARE(queue.Count(), 0);

    QCOMPARE(taken[0].kind, int(ORV_log_queue::Entry::Exchange));
    QCOMPARE(taken[0].request, request.left(7));
    QCOMPARE(taken[0].answer, answer.left(8));

    QCOMPARE(taken[1].request, overlong.left(255));
    QCOMPARE(taken[1].answer, answer.left(255));

    QVERIFY(!taken[2].hasRequest);
    QCOMPARE(taken[2].answer, answer.left(8));
    QVERIFY(taken[3].hasRequest);
    QVERIFY(!taken[3].hasAnswer);

    QCOMPARE(taken[4].kind, int(ORV_log_queue::Entry::LinkError));
    QCOMPARE(taken[4].status, 6);
    QCOMPARE(taken[4].request, request.left(7));
    QVERIFY(!taken[4].hasAnswer);
    QCOMPARE(taken[5].status, 7);
    QVERIFY(!taken[5].hasRequest);

    QCOMPARE(taken[6].kind, int(ORV_log_queue::Entry::Message));
    QCOMPARE(taken[6].text, QStringLiteral("Ответ: Успешно"));
    QCOMPARE(taken[7].kind, int(ORV_log_queue::Entry::Message));
    QVERIFY(taken[7].text.isEmpty());
}

void TestLogQueue::entriesComeOutInOrder()
{
    ORV_log_queue queue;
    queue.Open();
    for (int i = 0; i < 1000; ++i) {
        if (i % 3 == 0)
            QVERIFY(queue.PushMessage(QString::number(i)));
        else
            QVERIFY(queue.PushLinkError(Data(Frame(i % 7, 2, 1, Bytes({i & 0xFF}))), uint8_t(i % 12)));
    }
    const std::vector<Taken> taken = TakeAll(queue);
    QCOMPARE(int(taken.size()), 1000);
    for (int i = 0; i < 1000; ++i) {
        if (i % 3 == 0) {
            QCOMPARE(taken[i].text, QString::number(i));
        } else {
            QCOMPARE(taken[i].status, i % 12);
            QCOMPARE(taken[i].request, Bytes({i % 7, 2, 0, 1, i & 0xFF}));
        }
    }
}

// Producers far faster than the consumer: the queue never holds more than its capacity, the producers
// wait for room instead, and every entry arrives, each producer's in its own order.
void TestLogQueue::producersWaitForRoomAndNothingIsLost()
{
    constexpr size_t kCapacity = 2048;
    constexpr int kProducers = 4;
    constexpr int kEach = 3000;
    ORV_log_queue queue(kCapacity);
    queue.Open();
    queue.SetConsumerActive(true);

    std::vector<std::vector<int>> seen(kProducers);
    size_t largestBatch = 0;
    std::unique_ptr<SyncedThread> consumer(testsupport::CreateThread([&] {
        ORV_log_queue::Batch batch;
        for (;;) {
            const bool stop = queue.Take(batch, std::chrono::milliseconds(5));
            largestBatch = std::max(largestBatch, batch.Size());
            batch.ForEach([&seen](const ORV_log_queue::Entry& entry) {
                const QStringList parts = entry.text.split(QLatin1Char(' '));
                seen[parts[0].toInt()].push_back(parts[1].toInt());
            });
            if (stop && batch.Empty())
                break;
            QThread::usleep(200); // a slow writer
        }
        queue.SetConsumerActive(false);
    }));
    consumer->start();

    std::vector<std::unique_ptr<SyncedThread>> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back(testsupport::CreateThread([&queue, p] {
            for (int i = 0; i < kEach; ++i)
                queue.PushMessage(QStringLiteral("%1 %2").arg(p).arg(i));
        }));
        producers.back()->start();
    }
    for (auto& producer : producers)
        QVERIFY(producer->wait(120000));
    queue.RequestStop();
    QVERIFY(consumer->wait(120000));

    QVERIFY2(largestBatch <= kCapacity, qPrintable(QString::number(largestBatch)));
    for (int p = 0; p < kProducers; ++p) {
        QCOMPARE(int(seen[p].size()), kEach);
        for (int i = 0; i < kEach; ++i)
            QCOMPARE(seen[p][i], i);
    }
}

// No consumer to make room (a writer not started yet, or already ended): entries are kept, nobody waits.
void TestLogQueue::withoutConsumerNothingWaits()
{
    ORV_log_queue queue(64);
    queue.Open();
    for (int i = 0; i < 100; ++i)
        QVERIFY(queue.PushMessage(QStringLiteral("entry %1").arg(i)));
    QCOMPARE(queue.Count(), 100);
    QVERIFY(queue.Bytes() > queue.Capacity());
    QCOMPARE(int(TakeAll(queue).size()), 100);
}

// A closed queue takes nothing, and a producer waiting for room when it closes gives up.
void TestLogQueue::closedQueueRefuses()
{
    ORV_log_queue queue(64);
    QVERIFY(!queue.PushMessage(QStringLiteral("before opening")));
    queue.Open();
    queue.SetConsumerActive(true);
    QVERIFY(queue.PushMessage(QStringLiteral("a message long enough to fill the queue at once")));

    std::atomic<int> result {-1};
    std::unique_ptr<SyncedThread> producer(testsupport::CreateThread([&queue, &result] {
        result = queue.PushMessage(QStringLiteral("no room for this one")) ? 1 : 0;
    }));
    producer->start();
    QTest::qWait(50);
    QCOMPARE(result.load(), -1); // still waiting for room
    queue.Close();
    QVERIFY(producer->wait(60000));
    QCOMPARE(result.load(), 0);
    QVERIFY(!queue.PushMessage(QStringLiteral("after closing")));
    QCOMPARE(queue.Count(), 1);
}

void TestLogQueue::stopWakesTheConsumer()
{
    ORV_log_queue queue;
    queue.Open();
    QVERIFY(queue.PushMessage(QStringLiteral("last")));
    std::unique_ptr<SyncedThread> stopper(testsupport::CreateThread([&queue] {
        QThread::msleep(20);
        queue.RequestStop();
    }));
    stopper->start();
    ORV_log_queue::Batch batch;
    QElapsedTimer timer;
    timer.start();
    // Far below its capacity the queue would let the consumer sleep the whole minute.
    QVERIFY(queue.Take(batch, std::chrono::minutes(1)));
    QVERIFY(timer.elapsed() < 30000);
    QCOMPARE(batch.Count(), 1);
    QVERIFY(stopper->wait(60000));

    queue.Open(); // opening again clears the stop
    QVERIFY(!queue.Take(batch, std::chrono::milliseconds(1)));
}

QTEST_GUILESS_MAIN(TestLogQueue)
#include "tst_log_queue.moc"
