// The technician's stop of an automatic test on a stand that fails: the supply refusing every command
// (alone, or with M4 answering late), or the gateway silent, from the first test on. Stopped in the
// first test or in the run's switch-off after the stand's failure, the stop ends within half of its
// bound, judged on the stand's clock (the waits it waited through and the late answers it took, so
// that no result depends on the machine's load), with no thread ended by force; the record of the
// supply and the words the run leaves say what is true.
//
// The run goes fast up to the stop; the stop is taken at the speed ORV_TIME_SCALE sets (0.01 under
// CTest; ORV_TIME_SCALE=1 gives the stand's real speed, and the stop's real time is printed).
#include "framework/switchoffnotice.h"
#include "stand/standclock.h"
#include "stand/standframe.h"
#include "stand/supplyrecord.h"
#include "standsim/defaultscenario.h"
#include "tests/support/stopfaults.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/benchunits.h"
#include "tests/support/threadtermination.h"
#include "units/unitpackages.h"

#include <QElapsedTimer>

#include <atomic>
#include <memory>
#include <thread>

using namespace unitrun;

namespace {

// The clock of the run up to the stop.
constexpr double kFastScale = 0.001;
using stopfaults::Fault;
using stopfaults::InjectFault;
using stopfaults::kM4LateMs;
enum class Moment { FirstTest, SwitchOff };

// The tester models whose tests send a request routine's wait, and one whose tests send none.
const char* const kUnits[] = {"BGARN1", "SELTA1", "TIVEN1", "BZEFT1", "BKORD1"};

std::optional<benchunits::BenchUnit> BenchUnitNamed(const QString& name)
{
    for (const AutotesterEntry* row : benchunits::TesterRows()) {
        for (const benchunits::ModelUnit& model : benchunits::UnitsPerModel(row)) {
            if (model.unit.name == name)
                return model.unit;
        }
    }
    return std::nullopt;
}

} // namespace

class TestTestStop : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterUnitPackages();
        stopScale = StandClock::Scale();
        testsupport::ForcedStops::Install(qEnvironmentVariableIsSet("ORV_TEST_DEBUG"));
    }
    void cleanupTestCase() { StandClock::SetScale(stopScale); }
    void stopOnAFailingStand_data();
    void stopOnAFailingStand();

private:
    double stopScale = 0.01;
};

void TestTestStop::stopOnAFailingStand_data()
{
    QTest::addColumn<QString>("unitName");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("moment");
    const auto& faults = stopfaults::kFaults;
    const struct {
        const char* name;
        Moment moment;
    } moments[] = {{"first test", Moment::FirstTest}, {"switch-off", Moment::SwitchOff}};
    for (const char* unit : kUnits) {
        for (const auto& fault : faults) {
            for (const auto& moment : moments) {
                QTest::addRow("%s, %s, stop in the %s", unit, fault.name, moment.name)
                    << QString::fromLatin1(unit) << int(fault.fault) << int(moment.moment);
            }
        }
    }
}

void TestTestStop::stopOnAFailingStand()
{
    QFETCH(QString, unitName);
    QFETCH(int, fault);
    QFETCH(int, moment);
    const std::optional<benchunits::BenchUnit> unit = BenchUnitNamed(unitName);
    QVERIFY2(unit.has_value(), qPrintable(unitName));
    testsupport::ResetStand();
    supplyrecord::ResetForTest();
    QVERIFY(StandSim_LoadScenario(unit->scenario.isEmpty() ? kDefaultScenario : unit->scenario.constData()) == 1);
    StandClock::SetScale(kFastScale);
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(unit->name, unit->SerialText(), unit->NodeIdText()));
    QVERIFY(tester != nullptr);
    const autotestfixture::Technician technician;

    // The fault comes as the first test starts. The run's thread is held where the stop comes, until
    // it has been asked: as the first test starts, or as the switch-off, which the failure has made
    // fail, begins an attempt again (its pause before the attempt: the attempt is begun, and only the
    // next one can be left out).
    struct Hold {
        std::unique_ptr<StandClock::WaitWatch> watch;
        std::atomic<bool> reached{false};
        std::atomic<bool> release{false};
        // The supply as the switch-off's first retry began (-1: none began; 0 no volts; 1 volts on):
        // the run's own switch-off has tried every step before it, whatever failed on the way.
        std::atomic<int> voltsAtFirstRetry{-1};
        void Wait()
        {
            reached = true;
            while (!release.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    auto hold = std::make_shared<Hold>();
    std::atomic<bool> started{false};
    const bool holdAtFirstTest = Moment(moment) == Moment::FirstTest;
    QStringList lines;
    QObject receiver;
    QObject::connect(
        tester.get(), &GenericAutotester::TestFactorChanged, &receiver,
        [&, hold](const QString&) {
            if (started.exchange(true))
                return;
            InjectFault(Fault(fault));
            hold->watch = std::make_unique<StandClock::WaitWatch>(
                [hold, holdAtFirstTest](uint32_t ms, const std::function<bool()>* stopRequested) {
                    if (stopRequested != nullptr || ms != GenericAutotester::kSwitchOffRetryPauseMs
                        || StandSim_FaultHits() == 0)
                        return;
                    int none = -1;
                    hold->voltsAtFirstRetry.compare_exchange_strong(none, testsupport::SupplyHasNoVolts() ? 0 : 1);
                    if (!holdAtFirstTest && !hold->reached.load())
                        hold->Wait();
                });
            if (holdAtFirstTest)
                hold->Wait();
        },
        Qt::DirectConnection);
    QObject::connect(
        tester.get(), &GenericAutotester::TestFinished, &receiver, [hold] { hold->watch.reset(); },
        Qt::DirectConnection);
    QObject::connect(tester.get(), &GenericAutotester::TestStringAdded, &receiver,
                     [&lines](const QString& line) { lines << line; });
    tester->start();
    QVERIFY(QTest::qWaitFor([&] { return hold->reached.load(); }, 120000));

    const int forcedBefore = testsupport::ForcedStops::Count();
    StandClock::SetScale(stopScale);
    StandSim_ClearTrace();
    StandClock::MarkWaits();
    QElapsedTimer clock;
    clock.start();
    tester->RequestStop();
    hold->release = true;
    tester->Stop();
    const qint64 realMs = clock.elapsed();
    // The stop's time on the stand: the waits it waited through, and M4's late answers.
    const quint64 lateMs = Fault(fault) == Fault::SupplyRefusesM4Late
                             ? quint64(testsupport::TraceTo(standframe::AddressM4).size()) * kM4LateMs
                             : 0;
    const quint64 standMs = StandClock::WaitedThroughMs() + lateMs;
    StandClock::SetScale(kFastScale);
    qInfo().noquote() << QTest::currentDataTag() << ": stop" << standMs << "stand ms (" << lateMs << "of late answers),"
                      << realMs << "real ms at scale" << stopScale;

    QVERIFY(tester->isFinished());
    QCOMPARE(testsupport::ForcedStops::Count(), forcedBefore);
    QVERIFY(tester->RunOutcome() != GenericAutotester::Outcome::ForcedStop);
    QVERIFY2(standMs < GenericAutotester::kStopWaitMs / 2, qPrintable(QString::number(standMs) + " stand ms"));
    QCoreApplication::processEvents();

    const QString leftOn = switchoffnotice::SwitchOffFailedText(QString());
    if (Fault(fault) == Fault::GatewaySilent) {
        // The supply answered the run's own switch-off, which went on past the steps the gateway
        // failed: no retry was needed to take the volts off (whether one fits the stop's time depends
        // on how far the stop has gone).
        QVERIFY2(hold->voltsAtFirstRetry.load() != 1, "the volts were still on when the first retry began");
        // The supply answered: the unit is off, and no line says it may be powered.
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
        QVERIFY(!supplyrecord::LeftOn());
        QVERIFY(!tester->UnitLeftPowered());
        QVERIFY2(!lines.contains(leftOn), qPrintable(lines.join('\n')));
    } else {
        // Nothing the supply refused is shown off: the record holds the channels, the run says so.
        QVERIFY(supplyrecord::LeftOn());
        QVERIFY(tester->UnitLeftPowered());
        QVERIFY2(lines.contains(leftOn), qPrintable(lines.join('\n')));
    }
    // Whichever step the stand failed, it is said as the stand's failure, not the unit's.
    QVERIFY2(!lines.filter(QStringLiteral("The stand failed")).isEmpty(), qPrintable(lines.join('\n')));
}

QTEST_MAIN(TestTestStop)
#include "tst_teststop.moc"
