// A manual window closed on a stand that fails: the supply refusing every command (alone, or with M4
// answering late), or the gateway silent. Closed with its supply on or with its own work running (a
// request routine's wait for the unit), the close ends well within its bound (kCloseStandMs below),
// judged on the stand's clock from its first word to the worker (the waits it waited through and the
// late answers it took; the worker's polls while a loaded window thread reaches its close, and the
// requests the window sent for them before its close began, are none of the close's), with its worker
// never ended by force and the window turning throughout (each stand exchange of the close held in the
// worker's thread until the window thread has taken a turn meanwhile, the close still under way); the
// record of the supply and the window's words say what is true. How long the window thread stood still
// is a figure of bench_standstill.
//
// The window's work goes fast; the close is taken at the speed ORV_TIME_SCALE sets (0.01 under CTest;
// ORV_TIME_SCALE=1 gives the stand's real speed, and the close's real time is printed).
#include "framework/standartinfodialog.h"
#include "framework/switchoffnotice.h"
#include "framework/unitregistry.h"
#include "operations/operationorv.h"
#include "stand/standclock.h"
#include "stand/standframe.h"
#include "stand/supplyrecord.h"
#include "tests/support/stopfaults.h"
#include "tests/support/autotesterfixture.h"
#include "tests/support/benchwindows.h"
#include "tests/support/closewindow.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "tests/support/threadtermination.h"
#include "tests/support/turnswhileheld.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowwork.h"
#include "units/unitpackages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

constexpr double kFastScale = 0.01;
// The stand time a close may take: the stop's switch-off, whose repeats of what the stand refused stay
// within its budget (OperationORV::kStopSwitchOffMs), and two seconds for what comes before it and the
// late answers: the values poll under way when the close came, which ends first wherever in it the
// close fell (up to 600 ms of the stand's waits seen), and the window's restore. Six of the window's ten
// seconds: the rest is left to the exchanges' own time at the stand's real speed.
constexpr quint64 kCloseStandMs = StandartInfoDialog::kCloseBoundMs * 6 / 10;
static_assert(OperationORV::kStopSwitchOffMs + 2000 <= kCloseStandMs, "the switch-off's budget fits the close's stand time");

using stopfaults::Fault;
using stopfaults::InjectFault;
using stopfaults::kM4LateMs;
enum class Moment { SupplyOn, Work };

// The windows of the units the slow closes were found on, each with a routine of its own where it has
// one (a pulse count, a restart in another interface type), and one that polls its values only.
const char* const kWindows[] = {"GLIMD1", "SELTA1", "BGARN1", "TIVEN1", "BZEFT1", "BKORD1"};

} // namespace

class TestWindowStop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterUnitPackages();
        benchunits::KeepWindowPictures();
        closeScale = StandClock::Scale();
        testsupport::ForcedStops::Install(qEnvironmentVariableIsSet("ORV_TEST_DEBUG"));
        QMessageBox warmUp(QMessageBox::Warning, QString(), QStringLiteral("-"), QMessageBox::Ok);
        warmUp.show();
        QVERIFY(QTest::qWaitForWindowExposed(&warmUp));
    }
    void cleanupTestCase() { StandClock::SetScale(closeScale); }
    void cleanup() { StandSim_ClearFaults(); }
    void closeOnAFailingStand_data();
    void closeOnAFailingStand();

private:
    double closeScale = 0.01;
};

void TestWindowStop::closeOnAFailingStand_data()
{
    benchunits::AddUnitColumns();
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("moment");
    QTest::addColumn<quint64>("workPasses");
    const auto& faults = stopfaults::kFaults;
    int index = 0;
    for (const char* name : kWindows) {
        const DialogEntry* row = FindDialogEntry(QLatin1String(name));
        QVERIFY2(row != nullptr, name);
        const std::optional<benchunits::BenchUnit> unit = benchunits::UnitFor(row);
        QVERIFY2(unit.has_value(), name);
        const benchunits::BenchUnit worker = benchunits::WorkUnit(row, *unit);
        for (const auto& fault : faults) {
            for (const Moment moment : {Moment::SupplyOn, Moment::Work}) {
                if (testsupport::InThisShard(index++)) {
                    QTest::addRow("%s, %s, %s", name, fault.name,
                                  moment == Moment::SupplyOn ? "supply on" : "its work running")
                        << worker << int(fault.fault) << int(moment) << quint64(0);
                }
            }
        }
        // A window whose values answers send requests (BKORD's traffic reads) goes on working while a
        // loaded window thread reaches its close: here for 60 of its worker's passes, its polls and
        // its requests seconds of the stand's waits. None of that is the close's.
        if (qstrcmp(name, "BKORD1") == 0 && testsupport::InThisShard(index++)) {
            QTest::addRow("%s, supply refuses, supply on, its work going on a while before the close", name)
                << worker << int(Fault::SupplyRefuses) << int(Moment::SupplyOn) << quint64(60);
        }
    }
}

void TestWindowStop::closeOnAFailingStand()
{
    QFETCH(int, fault);
    QFETCH(int, moment);
    QFETCH(quint64, workPasses);
    autotestfixture::WorkingFolder folder;
    QVERIFY(folder.ok);
    testsupport::ResetStand();
    supplyrecord::ResetForTest();
    StandClock::SetScale(kFastScale);
    std::unique_ptr<StandartInfoDialog> window = benchunits::OpenRowWindow(benchunits::Connection::AsTheMainWindow);
    QVERIFY(window != nullptr);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const DialogEntry* row = FindDialogEntry(QString::fromLatin1(QTest::currentDataTag()).section(',', 0, 0));
    QVERIFY(row != nullptr);
    const benchunits::WindowWork work = benchunits::WorkOf(QLatin1String(row->prefix), *window);
    if (Moment(moment) == Moment::Work) {
        QVERIFY(benchunits::StartWork(*window, work));
    } else {
        for (const char* name : {"radio_turn_on", "radio_turn_on_test"}) {
            if (window->findChild<QAbstractButton*>(QLatin1String(name)) != nullptr)
                QVERIFY(SetWidget(window.get(), QLatin1String(name) + QStringLiteral("=1")));
        }
        QVERIFY(benchunits::WorkerPassed(*window, 2));
    }
    InjectFault(Fault(fault));

    QStringList boxes;
    QTimer technician;
    QObject::connect(&technician, &QTimer::timeout, [&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->accept();
        }
    });
    const int forcedBefore = testsupport::ForcedStops::Count();
    StandClock::SetScale(closeScale);
    StandSim_ClearTrace();
    const benchunits::CloseStandMark mark(*window);
    if (workPasses != 0)
        QVERIFY(benchunits::WorkerPassed(*window, workPasses));
    bool closing = true;
    auto exchanges = std::make_unique<testsupport::ExchangesHeldForTurns>([&closing] { return closing; });
    QElapsedTimer clock;
    clock.start();
    technician.start(10);
    QVERIFY(testsupport::CloseAndAwaitEnd(window.get()));
    const qint64 realMs = clock.elapsed();
    closing = false;
    technician.stop();
    exchanges->Stop();
    const quint64 lateMs = Fault(fault) == Fault::SupplyRefusesM4Late
                             ? quint64(testsupport::TraceTo(standframe::AddressM4).size()) * kM4LateMs
                             : 0;
    const quint64 standMs = StandClock::WaitedThroughMs() + lateMs;
    StandClock::SetScale(kFastScale);
    qInfo().noquote() << QTest::currentDataTag() << ": close" << standMs << "stand ms (" << lateMs
                      << "of late answers)," << realMs << "real ms at scale" << closeScale;
    QString status;
    if (auto* label = window->findChild<QLabel*>(QStringLiteral("ErrLabel")))
        status = label->text();
    StandSim_ClearFaults();

    QCOMPARE(testsupport::ForcedStops::Count(), forcedBefore);
    QVERIFY2(standMs <= kCloseStandMs, qPrintable(QString::number(standMs) + " stand ms"));
    // Each exchange of the close ended only after a turn of the window thread, during the close.
    QVERIFY(exchanges->LetGoByTurn() >= 1);
    QCOMPARE(exchanges->GaveUp(), 0);
    QCOMPARE(exchanges->TurnsAfterTheEnd(), 0);
    QCOMPARE(exchanges->OnWindowThread(), 0);
    exchanges.reset();
    const QString stillUnderWay = QStringLiteral("The unit's switch-off is still under way");
    QVERIFY2(!status.startsWith(stillUnderWay), qPrintable(status));
    if (supplyrecord::LeftOn()) {
        // The supply refused what it fed: the window says so, with the record's words, and the record
        // keeps them.
        QVERIFY(Fault(fault) != Fault::GatewaySilent);
        const QString said = switchoffnotice::SwitchOffFailedText(supplyrecord::Current().problem);
        QCOMPARE(boxes, QStringList{said});
        QCOMPARE(status, said);
    } else {
        // Nothing is left on: every channel at 0 V or off, and no window says the unit may be powered.
        QVERIFY2(testsupport::SupplyFeedsNothing(), qPrintable(testsupport::SupplyState()));
        for (const QString& box : boxes)
            QVERIFY2(!box.contains(QStringLiteral("may still be powered")), qPrintable(box));
    }
    window.reset();
}

QTEST_MAIN(TestWindowStop)
#include "tst_windowstop.moc"
