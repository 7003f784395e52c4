// Every manual window of the unit registry closed by its title bar while its own work runs: the
// request routine with the longest wait for the unit (a pulse count, the unit restarting in the
// interface type it was given, a line's check), or, where the window has none, its values polling with
// the supply on. The close is orderly: no thread is killed, the supply is off, the window is gone, and
// a pulse count that puts the stand's pulses back has done so.
//
// Only the stand's clock decides a row's time (benchunits::CloseOnTheStand): the stand time that the
// close waited through, which the machine's load does not move, is held against half of the bound. The
// close's real time is only printed; its figure is bench/bench_close.cpp's (BM_WindowClose), and the
// test's real-time bound is CloseAndAwaitEnd's hang bound of 60 s (12 times the half bound).
#include "stand/standclock.h"
#include "tests/support/benchwindows.h"
#include "tests/support/closewindow.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "tests/support/threadtermination.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowwork.h"
#include "units/unitpackages.h"

#include <QApplication>
#include <QMessageBox>
#include <QtTest>

#include <memory>

class TestWindowClose : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterUnitPackages();
        benchunits::KeepWindowPictures();
        testsupport::ForcedStops::Install();
    }
    void init() { QVERIFY(testsupport::OpenStand()); }

    void closeWithItsWorkRunning_data();
    void closeWithItsWorkRunning();
};

void TestWindowClose::closeWithItsWorkRunning_data()
{
    benchunits::AddUnitColumns();
    QTest::addColumn<QString>("prefix");
    int group = 0;
    for (const DialogEntry* row : benchunits::WindowRows()) {
        const std::optional<benchunits::BenchUnit> unit = benchunits::UnitFor(row);
        QVERIFY2(unit.has_value(), row->prefix);
        if (!testsupport::InThisShard(group++))
            continue;
        const benchunits::BenchUnit working = benchunits::WorkUnit(row, *unit);
        QTest::newRow(qPrintable(working.name)) << working << QString::fromLatin1(row->prefix);
    }
}

void TestWindowClose::closeWithItsWorkRunning()
{
    QFETCH(QString, prefix);
    std::unique_ptr<StandartInfoDialog> window = benchunits::OpenRowWindow(benchunits::Connection::AsTheMainWindow);
    QVERIFY(window != nullptr);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const benchunits::WindowWork work = benchunits::WorkOf(prefix, *window);
    QVERIFY(benchunits::StartWork(*window, work));

    // A box that the close opens would hold it: read and answered at once, and the row fails on it.
    BoxReader boxes;
    const int killedBefore = testsupport::ForcedStops::Count();
    bool gone = false;
    const benchunits::CloseTime time =
        benchunits::CloseOnTheStand(*window, [&window, &gone] { gone = testsupport::CloseAndAwaitEnd(window.get()); });
    QVERIFY(gone);
    const quint64 standMs = time.standMs;
    const qint64 realMs = time.realMs;
    qInfo().noquote() << QStringLiteral("%1 closed with its work running: %2 ms of the stand's waits, %3 ms real at a "
                                        "quarter of the stand's speed")
                             .arg(QString::fromLatin1(QTest::currentDataTag()))
                             .arg(standMs)
                             .arg(realMs);

    QCOMPARE(testsupport::ForcedStops::Count() - killedBefore, 0);
    QVERIFY(!window->isVisible());
    QCOMPARE(boxes.texts, QStringList());
    QVERIFY2(standMs < benchunits::kCloseStandBoundMs, qPrintable(QString::number(standMs)));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    if (work.putsPulsesBack)
        QCOMPARE(benchunits::StandPulses().count, 0);
}

QTEST_MAIN(TestWindowClose)
#include "tst_windowclose.moc"
