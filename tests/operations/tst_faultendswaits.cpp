// A stand module that fails while a manual window's request routine runs ends that routine's waits and
// stand work at once, as a test's: a pulse count's wait for the unit ends when the failure comes, the
// routine sends nothing more of its own but what puts back its burst, and the window gets the stand's
// error in place of the request's answer. The window goes on working: its next request runs whole.
#include "operations/handlers/shared.h"
#include "operations/orvthread.h"
#include "operations/standprotocol.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"
#include "tests/support/standsim.h"

#include <QtTest>

#include <atomic>
#include <mutex>
#include <vector>

namespace protocol = standprotocol;

namespace {

// The worker's clock outside the measured stretch.
constexpr double kFastScale = 0.01;

// The supply's failure that the rows record while the routine waits: a reading the library could not
// complete.
const uint8_t kSupplyRead[2] = {0x25, 0x00};

// The request's answer, or the error that takes its place.
bool Told(const QString& answer)
{
    return answer.startsWith(protocol::RequestAnswer(QString())) || answer.startsWith(protocol::kError);
}

// A manual window's stand worker whose waits are watched on its own thread. Armed, it records the
// supply's failure at the request routine's wait for the unit (HandlerWait), as a failed exchange would,
// and from then on runs the stand's clock at its real speed until the request's answer: how long the
// worker waited after the failure is stand time that no load stretches.
class Worker : public ORVThread
{
public:
    struct Wait {
        uint32_t ms = 0;
        bool forTheUnit = false;
    };

    std::atomic<bool> armed{false};

    Worker()
    {
        QObject::connect(
            this, &ORVThread::orv_out_data, this,
            [this](const QString& answer) {
                std::lock_guard<std::mutex> lock(mutex);
                answers << answer;
                if (Told(answer) && faulted && answeredAfterMs < 0) {
                    answeredAfterMs = qint64(StandClock::NowMs() - faultAtMs);
                    waitedThroughMs = qint64(StandClock::WaitedThroughMs());
                    sentAfterFault = StandSim_TraceCount() - tracesAtFault;
                    StandClock::SetScale(kFastScale);
                }
            },
            Qt::DirectConnection);
        start(QThread::InheritPriority);
    }
    ~Worker() override
    {
        orv_receive_command(protocol::Terminate());
        wait(20000);
    }

    void Send(const QString& command) { orv_receive_command(command); }
    QStringList Answers() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return answers;
    }
    void ClearAnswers()
    {
        std::lock_guard<std::mutex> lock(mutex);
        answers.clear();
        waits.clear();
    }
    // The waits of the routines (not the loop's own between passes) since the answers were cleared.
    std::vector<Wait> Waits() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return waits;
    }
    // Stand milliseconds from the recorded failure to the request's answer; -1 before.
    qint64 AnsweredAfterMs() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return answeredAfterMs;
    }
    // The stand milliseconds that waits ran through to their end from the recorded failure to the
    // request's answer (StandClock::WaitedThroughMs): what the machine's load does not stretch; -1 before.
    qint64 WaitedThroughMs() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return waitedThroughMs;
    }
    // The stand frames sent from the recorded failure to the request's answer.
    QStringList SentAfterFault() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return testsupport::TraceLines().mid(tracesAtFault, sentAfterFault);
    }
    uint32_t FaultedWaitMs() const { return faultedWaitMs.load(); }

protected:
    void run() override
    {
        StandClock::WaitWatch watch([this](uint32_t ms, const std::function<bool()>* stopRequested) {
            const bool pass = stopRequested != nullptr && stopRequested->target<StopRequest>() != nullptr;
            if (pass)
                return;
            const bool forTheUnit = stopRequested != nullptr && stopRequested->target<HandlerStop>() != nullptr;
            std::lock_guard<std::mutex> lock(mutex);
            waits.push_back({ms, forTheUnit});
            if (!forTheUnit || !armed.exchange(false))
                return;
            StandClock::SetScale(1.0);
            StandClock::MarkWaits();
            faultAtMs = StandClock::NowMs();
            faulted = true;
            tracesAtFault = StandSim_TraceCount();
            faultedWaitMs = ms;
            Operation().StandFaults().Record(ORV_Exception(1, 3, kSupplyRead));
        });
        ORVThread::run();
    }

private:
    mutable std::mutex mutex;
    QStringList answers;
    std::vector<Wait> waits;
    bool faulted = false;
    uint64_t faultAtMs = 0;
    int tracesAtFault = 0;
    qint64 answeredAfterMs = -1;
    qint64 waitedThroughMs = -1;
    int sentAfterFault = -1;
    std::atomic<uint32_t> faultedWaitMs{0};
};

// The answers after the request's: what the window is told of it.
QStringList AfterRequest(const QStringList& answers)
{
    for (int i = 0; i < answers.size(); ++i) {
        if (Told(answers.at(i)))
            return answers.mid(i);
    }
    return {};
}

} // namespace

class TestFaultEndsWaits : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(testsupport::OpenStand());
        StandClock::SetScale(kFastScale);
    }
    void cleanup()
    {
        StandSim_ClearFaults();
        StandClock::SetScale(kFastScale);
    }

    void aFaultInTheRoutinesWaitEndsIt_data();
    void aFaultInTheRoutinesWaitEndsIt();
    void aFaultBeforeTheBurstSendsNone();

private:
    // A manual window's unit supplied and set for its pulse count, nothing polled.
    static void Prepare(Worker& worker, const QString& unit, uint nodeId, int volts, const QString& parameters);
};

void TestFaultEndsWaits::Prepare(Worker& worker, const QString& unit, uint nodeId, int volts,
                                 const QString& parameters)
{
    worker.Send(protocol::StartUnit(unit, nodeId));
    worker.Send(protocol::SetVoltage(volts));
    worker.Send(protocol::SetParameters(parameters));
    // The values poll would read the unit between the request's steps: the window's own stop of it.
    worker.Send(protocol::Stop());
    QVERIFY(QTest::qWaitFor([&] { return !worker.CommandsWaiting(); }, 20000));
    // The pass that took the last command has ended.
    const quint64 passes = worker.PassesEnded();
    QVERIFY(QTest::qWaitFor([&] { return worker.PassesEnded() >= passes + 2; }, 20000));
    worker.ClearAnswers();
    StandSim_ClearTrace();
}

void TestFaultEndsWaits::aFaultInTheRoutinesWaitEndsIt_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<uint>("nodeId");
    QTest::addColumn<int>("volts");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("request");
    // The frames that put the burst back after the failure (M1's pulse output), in order.
    QTest::addColumn<QStringList>("putBack");
    // The stand milliseconds that putting it back pauses.
    QTest::addColumn<int>("putBackMs");
    // 1000 pulses at 100 Hz: a wait of 11 s (SELTA) or 11.5 s (NESTO) for the unit.
    QTest::newRow("SELTA pulse count") << "BSELTA1" << 39u << 75 << "1 3 1 100" << "0 100 1000 "
                                       << QStringList{"4:0300000000"} << 500;
    QTest::newRow("NESTO pulse count") << "BNESTO1" << 42u << 24 << "1 5 26 0" << "0 100 1000 "
                                       << QStringList{"4:0300000000", "4:03ff9c0000"} << 500;
}

// The failure is recorded as the wait for the unit begins: the wait ends then, the count is not read
// after it, and the burst is put back; the request's answer comes, then the stand's error.
void TestFaultEndsWaits::aFaultInTheRoutinesWaitEndsIt()
{
    QFETCH(QString, unit);
    QFETCH(uint, nodeId);
    QFETCH(int, volts);
    QFETCH(QString, parameters);
    QFETCH(QString, request);
    QFETCH(QStringList, putBack);
    QFETCH(int, putBackMs);
    Worker worker;
    Prepare(worker, unit, nodeId, volts, parameters);
    if (QTest::currentTestFailed())
        return;

    worker.armed = true;
    worker.Send(protocol::Request(request));
    QVERIFY(QTest::qWaitFor([&] { return worker.AnsweredAfterMs() >= 0; }, 60000));
    QVERIFY(QTest::qWaitFor([&] { return !AfterRequest(worker.Answers()).isEmpty(); }, 20000));
    const qint64 afterMs = worker.AnsweredAfterMs();
    const qint64 waitedMs = worker.WaitedThroughMs();
    qInfo().noquote() << unit << "waited" << afterMs << "stand ms of" << worker.FaultedWaitMs() << "after the failure,"
                      << waitedMs << "of them in waits run to their end";
    QVERIFY(worker.FaultedWaitMs() >= 10000);
    // The put-back's pause came after the failure, at least its length...
    QVERIFY2(afterMs >= putBackMs, qPrintable(QString::number(afterMs)));
    // ...and no wait of the routine's after it, the faulted one (which the failure ended: it counts
    // nothing) least of all: on the stand's clock, which the machine's load does not move.
    QVERIFY2(waitedMs >= putBackMs && waitedMs < putBackMs + 2000, qPrintable(QString::number(waitedMs)));
    // Nothing of the routine's own after the failure: no reading of the count, only the put-back.
    QCOMPARE(worker.SentAfterFault(), putBack);
    // The window's words: the stand's error, no answer of the request that it cut.
    const QStringList told = AfterRequest(worker.Answers());
    QCOMPARE(told.at(0), ORVThread::ErrorAnswer(ORV_Exception(1, 3, kSupplyRead), protocol::ErrorSource::Request));
    QVERIFY2(told.filter(protocol::RequestAnswer(QString())).isEmpty(), qPrintable(told.join(" / ")));

    // The next request is the window's afresh: its wait for the unit is waited whole, and the count read.
    worker.ClearAnswers();
    StandSim_ClearTrace();
    worker.Send(protocol::Request(QStringLiteral("0 100 50 ")));
    QVERIFY(QTest::qWaitFor([&] { return !AfterRequest(worker.Answers()).isEmpty(); }, 20000));
    QTest::qWait(50);
    const QStringList again = AfterRequest(worker.Answers());
    QVERIFY2(again.filter(QStringLiteral("ERROR")).isEmpty(), qPrintable(again.join(" / ")));
    bool waitedForTheUnit = false;
    for (const Worker::Wait& wait : worker.Waits())
        waitedForTheUnit = waitedForTheUnit || (wait.forTheUnit && wait.ms >= 1500);
    QVERIFY(waitedForTheUnit);
    QVERIFY(testsupport::TraceHas(QStringLiteral("1:18")));
}

// NESTO's own counter read before the burst fails at the stand (the gateway silent), which the routine
// catches: the burst is not sent, its wait not begun, and only the put-back follows.
void TestFaultEndsWaits::aFaultBeforeTheBurstSendsNone()
{
    Worker worker;
    Prepare(worker, QStringLiteral("BNESTO1"), 42, 24, QStringLiteral("1 5 26 0"));
    if (QTest::currentTestFailed())
        return;
    StandSim_InjectFault(1, 0x18, StandSimFaultSilence, 0, 1);
    worker.Send(protocol::Request(QStringLiteral("0 100 1000 ")));
    QVERIFY(QTest::qWaitFor([&] { return !AfterRequest(worker.Answers()).isEmpty(); }, 60000));
    // The gateway's and M1's frames: the failed read, then M1's put-back alone.
    const QStringList sent = testsupport::Sent({1, 4});
    const int failedRead = testsupport::IndexOf(sent, QStringLiteral("1:18"));
    QVERIFY(failedRead >= 0);
    QCOMPARE(sent.mid(failedRead + 1), (QStringList{"4:0300000000", "4:03ff9c0000"}));
    // No wait for the unit was begun.
    for (const Worker::Wait& wait : worker.Waits())
        QVERIFY2(!wait.forTheUnit, qPrintable(QString::number(wait.ms)));
    const QStringList told = AfterRequest(worker.Answers());
    QVERIFY2(told.at(0).startsWith(protocol::ErrorAnswer(QStringLiteral("Error status 7; address 1 (Gateway CAN (M2))"))),
             qPrintable(told.join(" / ")));
    QVERIFY2(told.filter(protocol::RequestAnswer(QString())).isEmpty(), qPrintable(told.join(" / ")));
}

QTEST_GUILESS_MAIN(TestFaultEndsWaits)
#include "tst_faultendswaits.moc"
