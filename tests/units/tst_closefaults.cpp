// Every manual window of the unit registry closed, supply on, while the stand fails: what the
// technician is told (a box before the window goes, and the event log), how long the close took, and
// the supply at the end. A switch-off that could not be done is always told; one that was done leaves
// every channel at 0 V and off; and the window's thread keeps turning its event loop throughout,
// however slow the stand: each stand exchange of the close is held in the worker's thread until the
// window thread has taken a turn meanwhile, the close still under way (a close that waited for its
// worker would never let it go). How long the thread stood still is a figure of bench_standstill.

#include "tests/support/autotesterfixture.h"
#include "tests/support/closewindow.h"
#include "tests/support/benchwindows.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "tests/support/threadtermination.h"
#include "tests/support/turnswhileheld.h"
#include "tests/support/windowfixture.h"
#include "framework/switchoffnotice.h"
#include "stand/supplyrecord.h"
#include "units/unitpackages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

constexpr int kSupply = 3;
constexpr int kReadCurrents = 0x26;

enum class Fault { SupplyRefuses, AllSilent, AllLate, StuckReading, StuckPastTheBoundThenLate };

struct FaultRow {
    Fault fault;
    const char* name;
};
// The faults every window is closed under. "3 s late" is stand time (30 ms at the tests' scale); the
// stuck reading holds the worker for a real second, within the close's bound.
constexpr FaultRow kFaults[] = {{Fault::SupplyRefuses, "supply refuses every command"},
                                {Fault::AllSilent, "every module silent"},
                                {Fault::AllLate, "every module 3 s late"},
                                {Fault::StuckReading, "worker stuck on a supply reading"}};

// How long (real time) the worker stays stuck on its supply reading in the stuck rows.
constexpr int kStuckMs = 1000;
// The worker stuck past the close's bound, which the close waits out (painted, saying so) rather than
// ending the worker by force; then every module answers this late (real time), so that the worker's
// switch-off that follows takes seconds.
constexpr int kLateAfterForcedMs = 1000;

const QString kMayStillBePowered = QStringLiteral("The unit may still be powered: switch the supply off at the stand.");

void Inject(Fault fault)
{
    switch (fault) {
    case Fault::SupplyRefuses:
        StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 1, -1);
        break;
    case Fault::AllSilent:
        for (int address = 1; address <= 6; ++address)
            StandSim_InjectFault(address, -1, StandSimFaultSilence, 0, -1);
        break;
    case Fault::AllLate:
        for (int address = 1; address <= 6; ++address)
            StandSim_InjectFault(address, -1, StandSimFaultDelay, 3000, -1);
        break;
    case Fault::StuckReading:
        StandSim_InjectFault(kSupply, kReadCurrents, StandSimFaultDelay, testsupport::StandDelayLasting(kStuckMs), 1);
        break;
    case Fault::StuckPastTheBoundThenLate:
        StandSim_InjectFault(kSupply, kReadCurrents, StandSimFaultDelay,
                             testsupport::StandDelayLasting(int(StandartInfoDialog::kCloseBoundMs) + 2000), 1);
        break;
    }
}

bool Stuck(Fault fault)
{
    return fault == Fault::StuckReading || fault == Fault::StuckPastTheBoundThenLate;
}

// What one close showed.
struct Closed {
    QStringList boxes;
    // The close's stand exchanges that a turn of the window thread let go, those it let go once the
    // close had ended, those no turn came for, and those made on the window thread.
    int heldExchanges = 0;
    int afterTheEnd = 0;
    int gaveUp = 0;
    int onWindowThread = 0;
    qint64 closeMs = 0;
    QString supply;
    bool supplyOff = false;
    bool feedsNothing = false;
    int loggedTimes = 0;
    // The record of the supply after the close, and the window's status row.
    bool recordLeftOn = false;
    QString status;
    // Each text the status row showed during the close, in order.
    QStringList statusesShown;

    // Each exchange of the close ended only after a turn of the window thread, during the close.
    bool KeptTurning() const { return heldExchanges >= 1 && afterTheEnd == 0 && gaveUp == 0 && onWindowThread == 0; }

    // The row of the table as the test prints it.
    QString Row() const
    {
        return QStringLiteral("told: %1 | exchanges held until a turn: %2 (after the end %5, no turn %6, on the "
                              "window thread %7) | close: %3 ms | supply: %4")
            .arg(boxes.isEmpty() ? QStringLiteral("nothing") : boxes.join(" / "))
            .arg(heldExchanges)
            .arg(closeMs)
            .arg(supply)
            .arg(afterTheEnd)
            .arg(gaveUp)
            .arg(onWindowThread);
    }
};

int Occurrences(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromUtf8(file.readAll()).count(text);
}

} // namespace

class TestCloseFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterUnitPackages();
        benchunits::KeepWindowPictures();
        testsupport::ForcedStops::Install();
        // The first box of a process loads the style's icons and fonts, which a loaded machine makes a
        // second of the window thread's time: not the close's.
        QMessageBox warmUp(QMessageBox::Warning, QString(), QStringLiteral("-"), QMessageBox::Ok);
        warmUp.show();
        QVERIFY(QTest::qWaitForWindowExposed(&warmUp));
    }
    void cleanup() { StandSim_ClearFaults(); }

    void everyWindowTellsAndKeepsTurning_data();
    void everyWindowTellsAndKeepsTurning();
    void aWorkerStuckPastTheBoundIsWaitedForPainted_data();
    void aWorkerStuckPastTheBoundIsWaitedForPainted();
    void aRefusedSwitchOffStaysSaidUntilTheSupplyAnswers_data();
    void aRefusedSwitchOffStaysSaidUntilTheSupplyAnswers();

private:
    void CloseUnder(Fault fault, Closed* closed);
};

void TestCloseFaults::CloseUnder(Fault fault, Closed* closed)
{
    std::unique_ptr<StandartInfoDialog> window =
        benchunits::OpenRowWindow(benchunits::Connection::AsTheMainWindow);
    QVERIFY(window != nullptr);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // A window without a supply switch of its own (its unit is fed by its test texts, or not at all)
    // has its test switched on instead: its worker then talks to the stand at each values poll.
    const bool supplySwitch = window->findChild<QAbstractButton*>(QStringLiteral("radio_turn_on")) != nullptr;
    QVERIFY(SetWidget(window.get(), supplySwitch ? QStringLiteral("radio_turn_on=1")
                                                 : QStringLiteral("radio_turn_on_test=1")));
    QVERIFY(benchunits::WorkerPassed(*window, 2));

    const int hits = StandSim_FaultHits();
    Inject(fault);
    if (Stuck(fault) && !supplySwitch) {
        // No supply reading without the supply on, and a window whose unit has no values to poll
        // (BVORK) may not talk to the stand again before its close: stuck on the next exchange of any
        // module, the close's own switch-off at the latest.
        StandSim_ClearFaults();
        StandSim_InjectFaultAfter(-1, -1, StandSimFaultDelay, testsupport::StandDelayLasting(kStuckMs), 1, 0);
    } else if (Stuck(fault)) {
        // The supply is read every 20 passes while it is on: the worker is stuck once it waits for one.
        QVERIFY2(QTest::qWaitFor([hits] { return StandSim_FaultHits() > hits; }, 20000),
                 "the worker met no exchange to be stuck on");
    }
    if (fault == Fault::StuckPastTheBoundThenLate) {
        for (int address = 1; address <= 6; ++address)
            StandSim_InjectFault(address, -1, StandSimFaultDelay, testsupport::StandDelayLasting(kLateAfterForcedMs),
                                 -1);
    }

    // The technician at the window thread's turns: a box is read and closed.
    const QLabel* statusRow = window->findChild<QLabel*>(QStringLiteral("ErrLabel"));
    QTimer technician;
    QObject::connect(&technician, &QTimer::timeout, [closed, statusRow] {
        if (statusRow != nullptr && (closed->statusesShown.isEmpty() || closed->statusesShown.last() != statusRow->text()))
            closed->statusesShown << statusRow->text();
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            closed->boxes << box->text();
            box->accept();
        }
    });
    bool closing = true;
    auto exchanges = std::make_unique<testsupport::ExchangesHeldForTurns>([&closing] { return closing; });
    QElapsedTimer clock;
    clock.start();
    technician.start(10);
    testsupport::CloseAndAwaitEnd(window.get());
    closed->closeMs = clock.elapsed();
    closing = false;
    technician.stop();
    exchanges->Stop();
    closed->heldExchanges = exchanges->LetGoByTurn();
    closed->afterTheEnd = exchanges->TurnsAfterTheEnd();
    closed->gaveUp = exchanges->GaveUp();
    closed->onWindowThread = exchanges->OnWindowThread();
    exchanges.reset();
    QVERIFY(!window->isVisible());
    StandSim_ClearFaults();
    closed->supply = testsupport::SupplyState();
    closed->supplyOff = testsupport::SupplyIsOff();
    closed->feedsNothing = testsupport::SupplyFeedsNothing();
    closed->recordLeftOn = supplyrecord::LeftOn();
    if (auto* row = window->findChild<QLabel*>(QStringLiteral("ErrLabel")))
        closed->status = row->text();
    if (Stuck(fault))
        QVERIFY2(StandSim_FaultHits() > hits, "the worker was never stuck");
    // The window's own connection writes the event log and closes it when it goes.
    window.reset();
    closed->loggedTimes = Occurrences(QStringLiteral("logs/eventlog.txt"), kMayStillBePowered);
}

void TestCloseFaults::everyWindowTellsAndKeepsTurning_data()
{
    benchunits::AddUnitColumns();
    QTest::addColumn<int>("fault");
    int group = 0;
    for (const DialogEntry* row : benchunits::WindowRows()) {
        const std::optional<benchunits::BenchUnit> unit = benchunits::UnitFor(row);
        QVERIFY2(unit.has_value(), row->prefix);
        for (const FaultRow& fault : kFaults) {
            if (!testsupport::InThisShard(group++))
                continue;
            QTest::newRow(qPrintable(unit->name + QStringLiteral(", ") + QLatin1String(fault.name)))
                << *unit << int(fault.fault);
        }
    }
}

void TestCloseFaults::everyWindowTellsAndKeepsTurning()
{
    QFETCH(int, fault);
    autotestfixture::WorkingFolder folder;
    QVERIFY(folder.ok);
    Closed closed;
    CloseUnder(Fault(fault), &closed);
    if (QTest::currentTestFailed())
        return;
    qInfo().noquote() << closed.Row();

    const bool refused = Fault(fault) == Fault::SupplyRefuses || Fault(fault) == Fault::AllSilent;
    if (refused && closed.recordLeftOn) {
        // Nothing reached the supply: the technician is told, in a box and in the event log, with the
        // words of the record, which keeps them for every later launch.
        QCOMPARE(closed.boxes.size(), 1);
        QCOMPARE(closed.boxes.first(), switchoffnotice::SwitchOffFailedText(supplyrecord::Current().problem));
        QCOMPARE(closed.status, closed.boxes.first());
        QCOMPARE(closed.loggedTimes, 1);
    } else if (refused) {
        // The supply fed nothing that the stand's record knows of (a unit fed by its test texts
        // alone): the stand error is said as one, with no claim that the unit may be powered.
        QCOMPARE(closed.boxes.size(), 1);
        QVERIFY2(closed.boxes.first().startsWith(QStringLiteral("Last error: The stand failed, not the unit: its module ")),
                 qPrintable(closed.boxes.first()));
        QCOMPARE(closed.loggedTimes, 0);
        // And indeed nothing feeds the unit: every channel at 0 V or switched off.
        QVERIFY2(closed.feedsNothing, qPrintable(closed.supply));
    } else {
        QCOMPARE(closed.boxes, QStringList());
        QCOMPARE(closed.loggedTimes, 0);
        QVERIFY(!closed.recordLeftOn);
        QVERIFY2(closed.supplyOff, qPrintable(closed.supply));
    }
    QVERIFY2(closed.KeptTurning(), qPrintable(closed.Row()));
    // The close's own bound, and the switch-off after it at the stand's pace: never minutes.
    QVERIFY2(closed.closeMs < qint64(StandartInfoDialog::kCloseBoundMs) + 20000,
             qPrintable(QStringLiteral("the close took %1 ms").arg(closed.closeMs)));
}

void TestCloseFaults::aWorkerStuckPastTheBoundIsWaitedForPainted_data()
{
    benchunits::AddUnitColumns();
    // The windows the stand's fault report named; each row waits out the close's bound.
    int group = 0;
    for (const char* name : {"BGARN22", "BKORD1", "BZEFT1"}) {
        const std::optional<benchunits::BenchUnit> unit = benchunits::UnitFor(FindDialogEntry(QLatin1String(name)));
        QVERIFY2(unit.has_value(), name);
        if (testsupport::InThisShard(group++))
            QTest::newRow(name) << *unit;
    }
}

void TestCloseFaults::aWorkerStuckPastTheBoundIsWaitedForPainted()
{
    if (QTest::currentDataTag() == nullptr)
        QSKIP("no row in this share");
    autotestfixture::WorkingFolder folder;
    QVERIFY(folder.ok);
    Closed closed;
    const int forcedBefore = testsupport::ForcedStops::Count();
    CloseUnder(Fault::StuckPastTheBoundThenLate, &closed);
    if (QTest::currentTestFailed())
        return;
    qInfo().noquote() << closed.Row();
    // The worker was waited for past the bound, never ended by force, and said to be; every step of
    // its switch-off went through, each some hundred milliseconds late, while the window kept turning.
    QCOMPARE(closed.boxes, QStringList());
    QVERIFY2(closed.supplyOff, qPrintable(closed.supply));
    QVERIFY2(closed.closeMs >= qint64(StandartInfoDialog::kCloseBoundMs), "the worker was not stuck past the bound");
    QCOMPARE(testsupport::ForcedStops::Count(), forcedBefore);
    QVERIFY2(closed.statusesShown.contains(
                 QStringLiteral("The unit's switch-off is still under way; the window waits for it to end.")),
             qPrintable(closed.statusesShown.join('\n')));
    QVERIFY2(closed.KeptTurning(), qPrintable(closed.Row()));
}

void TestCloseFaults::aRefusedSwitchOffStaysSaidUntilTheSupplyAnswers_data()
{
    benchunits::AddUnitColumns();
    // How the window gets the unit off once the supply answers again: "ВЫКЛ" once more, or its close.
    QTest::addColumn<bool>("byClose");
    int group = 0;
    for (const DialogEntry* row : benchunits::WindowRows()) {
        const std::optional<benchunits::BenchUnit> unit = benchunits::UnitFor(row);
        QVERIFY2(unit.has_value(), row->prefix);
        for (bool byClose : {false, true}) {
            if (!testsupport::InThisShard(group++))
                continue;
            QTest::newRow(qPrintable(unit->name + (byClose ? QStringLiteral(", then closed")
                                                          : QStringLiteral(", then ВЫКЛ again"))))
                << *unit << byClose;
        }
    }
}

void TestCloseFaults::aRefusedSwitchOffStaysSaidUntilTheSupplyAnswers()
{
    if (QTest::currentDataTag() == nullptr)
        QSKIP("no row in this share");
    QFETCH(bool, byClose);
    autotestfixture::WorkingFolder folder;
    QVERIFY(folder.ok);
    std::unique_ptr<StandartInfoDialog> window =
        benchunits::OpenRowWindow(benchunits::Connection::AsTheMainWindow);
    QVERIFY(window != nullptr);
    auto* supplySwitch = window->findChild<QAbstractButton*>(QStringLiteral("radio_turn_on"));
    if (supplySwitch == nullptr)
        QSKIP("the window has no supply switch of its own");
    auto* status = window->findChild<QLabel*>(QStringLiteral("ErrLabel"));
    QVERIFY(status != nullptr);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on=1")));
    QVERIFY(benchunits::WorkerPassed(*window, 2));
    QVERIFY(!supplyrecord::LeftOn());

    // "ВЫКЛ" while the supply refuses every command: said in red, the switch back on, once in the log.
    StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 1, -1);
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_off=1")));
    QVERIFY(benchunits::WorkerPassed(*window, 2));
    QTRY_VERIFY2_WITH_TIMEOUT(status->text().endsWith(kMayStillBePowered)
                                  || status->text().contains(QStringLiteral("Error status ")),
                              qPrintable(status->text()), 20000);
    if (!supplyrecord::LeftOn()) {
        // A switch whose channels the stand confirmed off (RONK's channel 0 keeps its volts but is
        // switched off) or that feeds nothing (BVORK): the stand error as one, the switch as the
        // technician set it, nothing in the log, and indeed nothing feeds the unit.
        QVERIFY2(!status->text().endsWith(kMayStillBePowered), qPrintable(status->text()));
        QVERIFY(!supplySwitch->isChecked());
        StandSim_ClearFaults();
        QVERIFY2(testsupport::SupplyFeedsNothing(), qPrintable(testsupport::SupplyState()));
        window.reset();
        QCOMPARE(Occurrences(QStringLiteral("logs/eventlog.txt"), kMayStillBePowered), 0);
        return;
    }
    // The worker's error answer may come first; the record's words follow once the command's pass ended.
    QTRY_VERIFY2_WITH_TIMEOUT(status->text().endsWith(kMayStillBePowered), qPrintable(status->text()), 20000);
    QCOMPARE(status->text(), switchoffnotice::SwitchOffFailedText(supplyrecord::Current().problem));
    QVERIFY2(status->styleSheet().contains(QStringLiteral("red")), qPrintable(status->styleSheet()));
    QVERIFY(supplySwitch->isChecked());
    // A later error of the worker does not hide it while the record stands.
    QVERIFY(benchunits::WorkerPassed(*window, 25));
    QCOMPARE(status->text(), switchoffnotice::SwitchOffFailedText(supplyrecord::Current().problem));

    // The supply answers again: the unit goes off, the record is cleared, and nothing more is told.
    StandSim_ClearFaults();
    BoxReader boxes;
    if (byClose) {
        testsupport::CloseAndAwaitEnd(window.get());
        QVERIFY(!window->isVisible());
    } else {
        QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_off=1")));
        QVERIFY(benchunits::WorkerPassed(*window, 2));
        // The switch goes off once the window has seen the switch-off's command done; the worker's
        // record is cleared before that, and a poll's error may take the status row in between.
        QTRY_VERIFY2_WITH_TIMEOUT(!status->text().endsWith(kMayStillBePowered) && !supplySwitch->isChecked(),
                                  qPrintable(status->text()), 20000);
        // Red now only for a later error of the worker (a poll the loaded stand cut), in its own words.
        QVERIFY2(status->styleSheet().isEmpty() || status->text().startsWith(QStringLiteral("Last error: ")),
                 qPrintable(status->text()));
    }
    QVERIFY2(!supplyrecord::LeftOn(), qPrintable(supplyrecord::Current().problem));
    QCOMPARE(boxes.texts, QStringList());
    QVERIFY2(byClose ? testsupport::SupplyIsOff() : testsupport::SupplyHasNoVolts(),
             qPrintable(testsupport::SupplyState()));
    window.reset();
    QCOMPARE(Occurrences(QStringLiteral("logs/eventlog.txt"), kMayStillBePowered), 1);
}

QTEST_MAIN(TestCloseFaults)
#include "tst_closefaults.moc"
