// The stop that a closing window (or the main window's Disconnect) sends its stand worker ends the waits
// of the unit's turn-on and of its values cycle at once: the rest of them is skipped, and the close
// takes its switch-off's time. The switch-off's own pauses stay whole; a switch-off that a turn-on
// runs ends the pause the stop came in, then begins no further step. One row per unit family of the
// unit factory and per moment of the stop; the waits are read on the worker's own thread, on the
// stand's clock.
#include "operations/handlers/handlersets.h"
#include "operations/standprotocol.h"
#include "operations/unitfactory.h"
#include "stand/modules/m1.h"
#include "stand/orv_exception.h"
#include "stand/standfault.h"
#include "stand/standclock.h"
#include "standsim/defaultscenario.h"
#include "tests/support/standsim.h"
#include "tests/support/watchedworker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace protocol = standprotocol;
using testsupport::WatchedWorker;

namespace {

// How long a worker may take to end once stopped (real time): a switch-off at the test's clock
// takes a small part of it.
constexpr int kEndMs = 20000;

// When the stop comes.
enum class Moment {
    // At the first wait of the unit's turn-on that is no switch-off's (the window's unit command);
    // by the test once the turn-on is over when it has none.
    TurnOn,
    // Idle: the unit announced, nothing else asked.
    Idle,
    // The supply switched on.
    SupplyOn,
    // At the first wait of the values cycle (supply on, a parameter text sent); by the test after two
    // polls when the cycle has none.
    ValuesCycle,
};

struct FamilyUnit {
    QString name;
    uint nodeId = 0;
};

// A unit name for every factory row with a handler set, and the node of the built-in bench's unit
// of that type (0 when it has none: the routines then meet a silent node, which changes no wait).
QList<FamilyUnit> FamilyUnits()
{
    const QJsonArray bench =
        QJsonDocument::fromJson(kDefaultScenario).object().value(QStringLiteral("units")).toArray();
    int count = 0;
    const UnitFactoryRow* table = UnitFactoryTable(&count);
    QList<FamilyUnit> units;
    for (int i = 0; i < count; ++i) {
        if (table[i].handlers == nullptr)
            continue;
        const QString prefix = QString::fromLatin1(table[i].prefix);
        FamilyUnit unit{prefix.at(prefix.size() - 1).isDigit() ? prefix : prefix + QLatin1Char('1'), 0};
        for (const QJsonValue& value : bench) {
            const QString type = value.toObject().value(QStringLiteral("type")).toString();
            if (prefix.startsWith(type) || prefix == QLatin1Char('B') + type)
                unit.nodeId = uint(value.toObject().value(QStringLiteral("nodeId")).toInt());
        }
        units << unit;
    }
    return units;
}

// A wait that a stop may cut: one that asks a stop, but none of a switch-off's, nor the loop's own
// between passes.
bool Cuttable(const WatchedWorker::Wait& wait)
{
    return wait.asks && !wait.whole && !wait.pass;
}

// Starts the worker with its stand operations made beforehand, so that every wait it takes is one of
// the commands it is sent.
void Start(WatchedWorker& worker)
{
    worker.Operation();
    worker.start();
}

// Waits until the worker has taken every command and ended two passes more, or has ended.
bool CommandsDone(WatchedWorker& worker)
{
    if (!QTest::qWaitFor([&worker] { return !worker.CommandsWaiting(); }, kEndMs))
        return false;
    const quint64 from = worker.PassesEnded() + 2;
    return QTest::qWaitFor([&worker, from] { return worker.PassesEnded() >= from || worker.isFinished(); }, kEndMs);
}

// How a worker stopped as a row says fared: whether it ended, the stand time of the waits after the
// stop that ran whole (a switch-off's), and how many others did not end at once.
struct Outcome {
    bool ended = false;
    uint32_t wholeMs = 0;
    int uncut = 0;
    // The stand milliseconds of each of those, in order.
    QStringList uncutMs;
};

Outcome RunAndStop(const FamilyUnit& unit, Moment moment)
{
    WatchedWorker worker;
    std::atomic<bool> armed{moment == Moment::TurnOn};
    // With the supply on, the stop comes at the first wait of a poll (the supply's reading), whatever
    // kind of wait it is.
    worker.stopAt = [&armed, moment](const WatchedWorker::Wait& wait) {
        return armed.load() && (moment == Moment::SupplyOn ? !wait.whole && !wait.pass : Cuttable(wait));
    };
    Start(worker);
    worker.Send(protocol::StartUnit(unit.name, unit.nodeId));
    if (moment == Moment::SupplyOn || moment == Moment::ValuesCycle)
        worker.Send(protocol::SetVoltage(24));
    Outcome outcome;
    if (!CommandsDone(worker))
        return outcome;
    if (moment == Moment::SupplyOn) {
        armed = true;
        (void)QTest::qWaitFor([&worker] { return worker.Stopped(); }, kEndMs);
    }
    if (moment == Moment::ValuesCycle) {
        const quint64 polls = worker.ValuesPollsBegun();
        armed = true;
        worker.Send(protocol::SetParameters(QStringLiteral("24 1 1 0 0")));
        // A cycle without waits is stopped by the test.
        (void)QTest::qWaitFor(
            [&worker, polls] { return worker.Stopped() || worker.ValuesPollsBegun() >= polls + 2; }, kEndMs);
    }
    worker.Stop();
    outcome.ended = worker.wait(kEndMs);
    outcome.wholeMs = worker.WholeMsAfterStop();
    outcome.uncut = worker.UncutAfterStop();
    for (const WatchedWorker::Wait& wait : worker.AfterStop()) {
        if (!wait.whole && !wait.endsAtOnce)
            outcome.uncutMs << QString::number(wait.ms) + (wait.asks ? QStringLiteral(" asking") : QString());
    }
    return outcome;
}

} // namespace

class TestStopCuts : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(testsupport::OpenStand()); }

    void aStopCutsTheTurnOnAndTheValuesCycle_data();
    void aStopCutsTheTurnOnAndTheValuesCycle();
    void aCutSettlePauseHoldsTheNextCommand();
    void noCommandOfCutWorkAfterTheStop();
    void aStandFaultEndsTheWorkOfItsThread();
    void aRoutinesFaultEndsTheRoutineAlone();
    void aSwitchOffTheStopTakesOverEndsAtOnce_data();
    void aSwitchOffTheStopTakesOverEndsAtOnce();
    void aConnectionsTurnOnAndSearchAreCut_data();
    void aConnectionsTurnOnAndSearchAreCut();
};

void TestStopCuts::aStopCutsTheTurnOnAndTheValuesCycle_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<uint>("nodeId");
    QTest::addColumn<int>("moment");
    const QList<FamilyUnit> units = FamilyUnits();
    QVERIFY(units.size() >= 30);
    for (const FamilyUnit& unit : units) {
        for (const auto& [moment, name] : {std::pair{Moment::TurnOn, "in its turn-on"},
                                          std::pair{Moment::SupplyOn, "with its supply on"},
                                          std::pair{Moment::ValuesCycle, "in its values cycle"}})
            QTest::addRow("%s %s", qPrintable(unit.name), name) << unit.name << unit.nodeId << int(moment);
    }
}

void TestStopCuts::aStopCutsTheTurnOnAndTheValuesCycle()
{
    QFETCH(QString, unit);
    QFETCH(uint, nodeId);
    QFETCH(int, moment);
    const Outcome stopped = RunAndStop(FamilyUnit{unit, nodeId}, Moment(moment));
    QVERIFY2(stopped.ended, "the worker did not end after the stop");
    // Every wait after the stop ended at once but for those of the switch-off: the close takes its
    // switch-off's time.
    QVERIFY2(stopped.uncut == 0, qPrintable(stopped.uncutMs.join(QStringLiteral(", "))));
}

void TestStopCuts::aCutSettlePauseHoldsTheNextCommand()
{
    // A stop that cut a switch-off's settle pause: the thread's next command, of any module (an M1
    // relay here, which no pause of its own precedes), goes out only once that pause would have
    // ended. Without it the relay could switch right after the step the pause protects. At the
    // stand's real speed, so that the command would otherwise follow within far less than the pause.
    const double scale = StandClock::Scale();
    StandClock::SetScale(1.0);
    T_M1_Module m1;
    std::atomic<bool> stop{false};
    uint64_t cutAt = 0;
    const bool whole = StandClock::RunCutByStop([&stop] { return stop.load(); }, [&] {
        const StandClock::SettledSteps switchOff;
        m1.SetPowerConnection(0);
        cutAt = StandClock::NowMs();
        stop = true;
        StandClock::SleepMs(500);
    });
    m1.SetPowerConnection(0);
    const uint64_t sentBy = StandClock::NowMs();
    StandClock::SetScale(scale);
    QVERIFY(!whole);
    QVERIFY2(sentBy >= cutAt + 500, qPrintable(QStringLiteral("%1 ms after the cut").arg(sentBy - cutAt)));
}

void TestStopCuts::noCommandOfCutWorkAfterTheStop()
{
    // A stop that comes while a command of the work is with the stand (between two commands, no wait
    // between them): the next command, a relay of M1 that no pause of its own precedes, never reaches
    // the stand. The stop's switch-off follows; the work sends nothing more of its own.
    T_M1_Module m1;
    std::atomic<bool> stop{false};
    int tracesAtStop = -1;
    bool relaySent = false;
    const bool whole = StandClock::RunCutByStop([&stop] { return stop.load(); }, [&] {
        m1.SetPowerConnection(0);
        stop = true;
        tracesAtStop = StandSim_TraceCount();
        m1.SetPowerConnection(1);
        relaySent = true;
    });
    QVERIFY(!whole);
    QVERIFY(!relaySent);
    QCOMPARE(StandSim_TraceCount(), tracesAtStop);
    // Outside the work the same command goes out.
    m1.SetPowerConnection(0);
    QCOMPARE(StandSim_TraceCount(), tracesAtStop + 1);
}

void TestStopCuts::aStandFaultEndsTheWorkOfItsThread()
{
    // A module that failed (M1 silent once), its error caught by the work as a handler catches it: the
    // work's next command is not sent and its next wait not waited, each throws the stand's first
    // failure again, until the record restarts. A switch-off's steps (whole) are still sent. Without
    // EndWorkOnFault (a manual window's record outside its handler routines: the supply's readings, the
    // window's voltage) the work goes on.
    constexpr int kM1 = 4;
    T_M1_Module m1;
    for (const bool endsWork : {true, false}) {
        StandFaultRecord record;
        record.EndWorkOnFault(endsWork);
        m1.RecordFaultsIn(&record);
        StandSim_InjectFault(kM1, -1, StandSimFaultSilence, 0, 1);
        int firstStatus = -1;
        try {
            m1.SetPowerConnection(1);
        } catch (const ORV_Exception& error) {
            firstStatus = error.status;
        }
        QVERIFY(firstStatus > 0);
        const int traces = StandSim_TraceCount();
        int again = -1;
        try {
            m1.SetPowerConnection(0);
        } catch (const ORV_Exception& error) {
            again = error.status;
        }
        QCOMPARE(again, endsWork ? firstStatus : -1);
        QCOMPARE(StandSim_TraceCount(), traces + (endsWork ? 0 : 1));
        // A wait far longer than the test may take ends at once with the same failure.
        bool waitEnded = false;
        if (endsWork) {
            try {
                StandClock::SleepMs(100000000);
            } catch (const ORV_Exception&) {
                waitEnded = true;
            }
            QVERIFY(waitEnded);
        }
        {
            const StandClock::WholeWaits switchOff;
            const int before = StandSim_TraceCount();
            m1.SetPowerConnection(0);
            StandClock::SleepMs(10);
            QCOMPARE(StandSim_TraceCount(), before + 1);
        }
        record.Restart();
        const int restarted = StandSim_TraceCount();
        m1.SetPowerConnection(0);
        QCOMPARE(StandSim_TraceCount(), restarted + 1);
        m1.RecordFaultsIn(nullptr);
    }
}

void TestStopCuts::aRoutinesFaultEndsTheRoutineAlone()
{
    // A manual window's handler routine (StandFaultRecord::EndingWork): M1 silent once inside it, the
    // failure caught there; its next command is not sent. Once the routine is over the thread's work
    // goes on, the failure still recorded for the window. Inside a record that ends work already (a
    // run's test), the routine's end leaves the work ended.
    constexpr int kM1 = 4;
    T_M1_Module m1;
    for (const bool runsTest : {false, true}) {
        StandFaultRecord record;
        record.EndWorkOnFault(runsTest);
        m1.RecordFaultsIn(&record);
        int sentInside = -1;
        {
            const StandFaultRecord::EndingWork routine(record);
            StandSim_InjectFault(kM1, -1, StandSimFaultSilence, 0, 1);
            try {
                m1.SetPowerConnection(1);
            } catch (const ORV_Exception&) {
            }
            const int traces = StandSim_TraceCount();
            try {
                m1.SetPowerConnection(0);
            } catch (const ORV_Exception&) {
            }
            sentInside = StandSim_TraceCount() - traces;
        }
        QCOMPARE(sentInside, 0);
        QVERIFY(record.First() != nullptr);
        const int traces = StandSim_TraceCount();
        bool ended = false;
        try {
            m1.SetPowerConnection(0);
        } catch (const ORV_Exception&) {
            ended = true;
        }
        QCOMPARE(ended, runsTest);
        QCOMPARE(StandSim_TraceCount(), traces + (runsTest ? 0 : 1));
        record.Restart();
        m1.RecordFaultsIn(nullptr);
    }
}

void TestStopCuts::aSwitchOffTheStopTakesOverEndsAtOnce_data()
{
    QTest::addColumn<bool>("windowsZeroFirst");
    QTest::addColumn<int>("stopAtWait");
    // The settle pauses the stop's own switch-off leaves out: those of the parts the cut one had
    // confirmed off already.
    QTest::addColumn<int>("settledBefore");
    // The supply's pause before the switch-off's first command; the settle pause after the load is
    // switched off, which the supply's pause before the 0 V would follow.
    QTest::newRow("the turn-on's switch-off, in the supply's pause before a command") << false << 1 << 0;
    QTest::newRow("the turn-on's switch-off, in a settle pause") << false << 2 << 1;
    // A window sends 0 V before its unit: a close that comes meanwhile.
    QTest::newRow("the window's first 0 V") << true << 1 << 0;
}

void TestStopCuts::aSwitchOffTheStopTakesOverEndsAtOnce()
{
    QFETCH(bool, windowsZeroFirst);
    QFETCH(int, stopAtWait);
    QFETCH(int, settledBefore);
    // GLIMA's turn-on opens the supply path first (TURN_OFF: the supply's pause before each command,
    // and three settle pauses of 500 ms), then turns its own on; a window sends 0 V before its unit.
    // A stop in one of their pauses ends it, and no further step or pause begins: the stop's own
    // switch-off follows, whole, as after an idle window (but for the settle pauses of what the cut one
    // had confirmed off), and its own first pause covers what the cut pause owed. Run whole, the opening switch-off stacked its 2.5 s on the stop's and pushed a
    // close toward the bound that kills the worker.
    const FamilyUnit glima{QStringLiteral("BGLIMA1"), 0};
    const Outcome idle = RunAndStop(glima, Moment::Idle);
    QVERIFY(idle.ended);

    WatchedWorker worker;
    int waits = 0;
    worker.stopAt = [&waits, stopAtWait](const WatchedWorker::Wait& wait) { return !wait.pass && ++waits == stopAtWait; };
    // Both queued before the worker starts: the stop in the 0 V's pause comes after the unit's
    // announcement, which it keeps, however late this thread would send it on a busy machine.
    if (windowsZeroFirst)
        worker.Send(protocol::SetVoltage(0));
    worker.Send(protocol::StartUnit(glima.name, glima.nodeId));
    Start(worker);
    QVERIFY(QTest::qWaitFor([&worker] { return worker.Stopped(); }, kEndMs));
    QVERIFY(worker.wait(kEndMs));
    QCOMPARE(worker.UncutAfterStop(), 0);
    QVERIFY(!worker.AfterStop().empty() && worker.AfterStop().front().endsAtOnce);
    QCOMPARE(worker.AfterStop().front().ms, 500u);
    QCOMPARE(worker.WholeMsAfterStop(), idle.wholeMs - uint32_t(settledBefore) * OperationORV::kSettleMs);
}

void TestStopCuts::aConnectionsTurnOnAndSearchAreCut_data()
{
    QTest::addColumn<int>("supply");
    QTest::addColumn<QString>("serial");
    // The cuttable wait the stop comes at, and how many switch-offs of every path follow it, and how
    // many of their settle pauses they leave out (parts the connection had confirmed off and not
    // asked up since).
    QTest::addColumn<int>("stopAtWait");
    QTest::addColumn<uint>("switchOffs");
    QTest::addColumn<uint>("settlesLeftOut");
    // The main window's connection: cut by the stop's "ALL", whose switch-off of every path is the
    // only one (the connection leaves its own to it).
    // At the first, nothing has reached the stand since the connection's own first switch-off: none
    // follows. Later, the connection switches every path off once, and the stop's "ALL" leaves it.
    // The series turn-on is cut in its pause after its channels went on at 0 V: nothing feeds yet.
    QTest::newRow("series supply, its turn-on's first wait") << int(protocol::Supply::Series) << "1014" << 1 << 0u << 0u;
    QTest::newRow("series supply, in its turn-on") << int(protocol::Supply::Series) << "1014" << 3 << 1u << 3u;
    QTest::newRow("high power, its turn-on's first wait") << int(protocol::Supply::HighPower) << "1001" << 1 << 0u << 0u;
    QTest::newRow("M1, a serial number no unit has, in its search")
        << int(protocol::Supply::M1) << "999999" << 4 << 1u << 0u;
}

void TestStopCuts::aConnectionsTurnOnAndSearchAreCut()
{
    QFETCH(int, supply);
    QFETCH(QString, serial);
    QFETCH(int, stopAtWait);
    QFETCH(uint, switchOffs);
    QFETCH(uint, settlesLeftOut);
    // The stop's "ALL" alone: one switch-off of every supply path.
    uint32_t allOff = 0;
    {
        WatchedWorker idle;
        idle.stopCommand = protocol::TerminateAll();
        Start(idle);
        idle.Stop();
        QVERIFY(idle.wait(kEndMs));
        allOff = idle.WholeMsAfterStop();
        QVERIFY(allOff >= 1500);
    }
    WatchedWorker worker;
    worker.stopCommand = protocol::TerminateAll();
    int cuttable = 0;
    worker.stopAt = [&cuttable, stopAtWait](const WatchedWorker::Wait& wait) {
        return Cuttable(wait) && ++cuttable == stopAtWait;
    };
    Start(worker);
    worker.Send(protocol::Connect(protocol::Supply(supply), serial, 48));
    QVERIFY(QTest::qWaitFor([&worker] { return worker.Stopped(); }, kEndMs));
    QVERIFY(worker.wait(kEndMs));
    QCOMPARE(worker.UncutAfterStop(), 0);
    QCOMPARE(worker.WholeMsAfterStop(), switchOffs * allOff - settlesLeftOut * OperationORV::kSettleMs);
}

QTEST_GUILESS_MAIN(TestStopCuts)
#include "tst_stopcuts.moc"
