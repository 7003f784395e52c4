// The technician's stop of an automatic test while a handler routine that the stop does not cut waits
// for the unit (a pulse count's pause: 100 pulses at 10 Hz wait 11 s, more than the stop's bound; a
// unit restarting in the type its switch-off put back, 20 s): the stop ends that wait at once, the
// routine puts back what it changed (a pulse count stops its burst) and the run ends, never by force,
// having waited through less than half of the bound on the stand's clock, which the machine's load does
// not move (the stop's real time is only printed: bench/bench_close.cpp's BM_TesterStop has the
// figure). One row per tester model (the tests no model before it offers); the run
// goes through the model's tests until a request routine's first wait of a second or more, which is
// taken at the stand's real speed or slower (at least one and a half times the stop's bound of real
// time). The models whose tests wait so are listed (kWaitingModels): a listed model whose run never
// reaches that wait, or reaches it with a wait the stop does not end (HandlerWait's stop, HandlerStop),
// fails its row, and so does an unlisted model whose run reaches it; an unlisted model's run goes to
// its end.
#include "operations/handlers/shared.h"
#include "stand/standclock.h"
#include "standsim/defaultscenario.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/benchunits.h"
#include "tests/support/threadtermination.h"
#include "tests/support/windowwork.h"
#include "units/unitpackages.h"

#include <QElapsedTimer>

#include <atomic>
#include <memory>

using namespace unitrun;

namespace {

// The clock of the run up to the routine's wait: a thousand times the stand's speed.
constexpr double kFastScale = 0.001;

// The tester models whose tests wait a second or more in a request routine (a pulse count's pause, a
// unit restarting in the type its switch-off put back).
const char* const kWaitingModels[] = {"SELTA1", "BZEFT1", "TIVEN1", "BGARN1"};

bool WaitsInARequest(const QString& unitName)
{
    for (const char* model : kWaitingModels) {
        if (unitName == QLatin1String(model))
            return true;
    }
    return false;
}

} // namespace

class TestRequestStop : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterUnitPackages();
        testsupport::ForcedStops::Install(qEnvironmentVariableIsSet("ORV_TEST_DEBUG"));
    }
    void cleanupTestCase() { StandClock::SetScale(0.01); }
    void stopInTheRoutinesWait_data();
    void stopInTheRoutinesWait();
};

void TestRequestStop::stopInTheRoutinesWait_data()
{
    QTest::addColumn<QString>("unitName");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("nodeId");
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QStringList>("tests");
    int rows = 0;
    for (const AutotesterEntry* row : benchunits::TesterRows()) {
        for (const benchunits::ModelUnit& model : benchunits::UnitsPerModel(row)) {
            const benchunits::BenchUnit& unit = model.unit;
            QTest::newRow(qPrintable(unit.name))
                << unit.name << unit.SerialText() << unit.NodeIdText() << unit.scenario << model.ownTests;
            ++rows;
        }
    }
    QVERIFY(rows >= 30);
}

void TestRequestStop::stopInTheRoutinesWait()
{
    QFETCH(QString, unitName);
    QFETCH(QString, serial);
    QFETCH(QString, nodeId);
    QFETCH(QByteArray, scenario);
    QFETCH(QStringList, tests);
    QVERIFY(StandSim_LoadScenario(scenario.isEmpty() ? kDefaultScenario : scenario.constData()) == 1);
    StandClock::SetScale(kFastScale);
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(unitName, serial, nodeId));
    QVERIFY(tester != nullptr);
    Select(tester.get(), tests, {});
    const autotestfixture::Technician technician;

    // In the tester's thread: the routine's wait, seen as it begins (before its length is taken).
    struct Watch {
        std::unique_ptr<StandClock::WaitWatch> watch;
        std::atomic<uint32_t> waitMs{0};
        // Whether that wait asks the handlers' stop.
        std::atomic<bool> asksTheStop{false};
    };
    auto seen = std::make_shared<Watch>();
    QObject receiver;
    QObject::connect(
        tester.get(), &GenericAutotester::TestFactorChanged, &receiver,
        [seen](const QString&) {
            if (seen->watch != nullptr)
                return;
            seen->watch = std::make_unique<StandClock::WaitWatch>(
                [seen](uint32_t ms, const std::function<bool()>* stopRequested) {
                    // Every wait of a routine is taken by HandlerWait, whose stop is HandlerStop: a wait
                    // of a second or more without it is the routine's too, one the stop cannot end (a
                    // plain sleep), and it is taken as the row's wait all the same.
                    if (seen->waitMs.load() != 0 || ms < 1000)
                        return;
                    const bool handlers = stopRequested != nullptr && stopRequested->target<HandlerStop>() != nullptr;
                    if (!handlers && stopRequested != nullptr)
                        return;
                    seen->asksTheStop = handlers;
                    const double realScale = 1.5 * double(GenericAutotester::kStopWaitMs) / double(ms);
                    StandClock::SetScale(std::max(1.0, realScale));
                    seen->waitMs = ms;
                });
        },
        Qt::DirectConnection);
    std::atomic<bool> finished{false};
    QObject::connect(
        tester.get(), &GenericAutotester::TestFinished, &receiver,
        [seen, &finished] {
            seen->watch.reset();
            finished = true;
        },
        Qt::DirectConnection);
    tester->start();
    QVERIFY(QTest::qWaitFor([&] { return seen->waitMs.load() != 0 || finished; }, 120000));
    const bool waits = WaitsInARequest(unitName);
    if (seen->waitMs.load() == 0) {
        // The run's thread ends just after its last signal: looked at between events, never joined
        // here (a join on the window thread is the check's fault).
        QTRY_VERIFY_WITH_TIMEOUT(tester->isFinished(), 10000);
        StandClock::SetScale(kFastScale);
        QVERIFY2(!waits, "the run never reached its request routine's wait");
        return;
    }
    if (!waits || !seen->asksTheStop.load()) {
        // The run is stopped at the fast clock as the row fails.
        StandClock::SetScale(kFastScale);
        QVERIFY2(waits, "a model not listed as waiting in a request routine waits in one: list it");
        QFAIL("the request routine's wait does not ask the stop (HandlerWait)");
    }
    // The wait's length was taken at the slow clock; what follows the stop goes fast again.
    QTest::qWait(100);
    StandClock::SetScale(kFastScale);
    const int forcedBefore = testsupport::ForcedStops::Count();
    StandClock::MarkWaits();
    QElapsedTimer clock;
    clock.start();
    tester->Stop();
    const qint64 stopMs = clock.elapsed();
    const quint64 standMs = StandClock::WaitedThroughMs();
    qInfo().noquote() << unitName << "stopped in a wait of" << seen->waitMs.load() << "ms:" << standMs
                      << "stand ms," << stopMs << "real ms";
    QVERIFY(tester->isFinished());
    QCOMPARE(testsupport::ForcedStops::Count(), forcedBefore);
    // Cancelled; or completed, when the wait was the one of the unit put back by the run's own
    // switch-off (BZEFT's interface type, which the unit restarts in), after the last test.
    const GenericAutotester::Outcome outcome = tester->RunOutcome();
    QVERIFY2(outcome == GenericAutotester::Outcome::Cancelled || outcome == GenericAutotester::Outcome::Completed,
             qPrintable(QString::number(int(outcome))));
    QVERIFY2(standMs < GenericAutotester::kStopWaitMs / 2, qPrintable(QString::number(standMs) + " stand ms"));
    QTRY_VERIFY(finished);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    // A pulse count's burst was stopped with its wait: none of it runs on after the run.
    QCOMPARE(benchunits::StandPulses().count, 0);
}

QTEST_MAIN(TestRequestStop)
#include "tst_requeststop.moc"
