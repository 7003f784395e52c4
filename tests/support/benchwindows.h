#pragma once
// The tables that open the manual test window of a bench unit, one row per unit: the unit's columns
// of a row, its bench loaded, the connection the main window makes before it opens the window, and
// the window.

#include "framework/standartinfodialog.h"
#include "framework/unitregistry.h"
#include "operations/standprotocol.h"
#include "platform/windowthread.h"
#include "tests/support/benchunits.h"
#include "tests/support/standsim.h"
#include "stand/standclock.h"
#include "tests/support/standthread.h"

#include <QElapsedTimer>
#include <QPixmapCache>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace benchunits {

// The columns of a bench unit, first in a table: unit, serial, nodeId and scenario.
inline void AddUnitColumns()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<uint>("serial");
    QTest::addColumn<uint>("nodeId");
    // The bench for the row; empty: the built-in scenario.
    QTest::addColumn<QByteArray>("scenario");
}

// A bench unit's columns of a new row.
inline QTestData& operator<<(QTestData& row, const BenchUnit& unit)
{
    return row << unit.name << unit.serial << unit.nodeId << unit.scenario;
}

// The bench unit of the row being run, with its bench loaded on the simulated stand (an empty
// scenario keeps the built-in one); nothing when the stand refused the scenario.
inline std::optional<BenchUnit> RowUnit()
{
    QFETCH(QString, unit);
    QFETCH(uint, serial);
    QFETCH(uint, nodeId);
    QFETCH(QByteArray, scenario);
    if (!scenario.isEmpty() && StandSim_LoadScenario(scenario.constData()) != 1)
        return std::nullopt;
    return BenchUnit{unit, serial, nodeId, scenario};
}

// Connects the unit as the main window does (standard supply, 48 V) and lets the stand go, as it does
// before it opens the unit's window: the node id the connection answered, empty when no answer came
// within 15 s or the stand did not let go within 10 s.
inline QString ConnectAsTheMainWindow(uint serial)
{
    testsupport::StandThread connection;
    connection.Send(standprotocol::Connect(standprotocol::Supply::M1, QString::number(serial), 48));
    QElapsedTimer timer;
    timer.start();
    while (connection.Starting(standprotocol::kConnect).isEmpty() && timer.elapsed() < 15000)
        QTest::qWait(5);
    connection.Send(standprotocol::TerminateAll());
    const QStringList answers = connection.Starting(standprotocol::kConnect);
    windowthread::AllowWait allow("the test's own connection, made before the window under test opens");
    if (!connection.thread.wait(10000) || answers.isEmpty())
        return QString();
    return answers.first().section(QLatin1Char(' '), 1, 1);
}

// The unit's manual test window, not yet shown; null when the registry has none for its name.
inline std::unique_ptr<StandartInfoDialog> OpenWindow(const BenchUnit& unit)
{
    return std::unique_ptr<StandartInfoDialog>(
        CreateUnitDialog(unit.name, unit.Model(), unit.serial, unit.nodeId, nullptr));
}

// For a table that opens window after window: keeps every picture the windows load decoded in Qt's
// pixmap cache. A BHUMRA window loads its schematic twice (10 MB decoded, one under each of two
// names), more than the cache's default 10 MB holds, so each window decoded it afresh: most of the
// processor time of a row that opens one.
inline void KeepWindowPictures()
{
    QPixmapCache::setCacheLimit(qMax(QPixmapCache::cacheLimit(), 64 * 1024));
}

// Whether a unit on CAN is connected before its window opens, as the main window does.
enum class Connection { None, AsTheMainWindow };

// The manual test window of the row's bench unit (RowUnit), the unit connected first when asked (a
// unit without CAN, node id 0, has nothing to connect). Null, with a warning that says why, when the
// stand refused the bench, the connection answered no node id or another one, or the registry has no
// window for the unit.
inline std::unique_ptr<StandartInfoDialog> OpenRowWindow(Connection connection)
{
    const std::optional<BenchUnit> unit = RowUnit();
    if (!unit) {
        qWarning("the stand refused the row's scenario");
        return nullptr;
    }
    if (connection == Connection::AsTheMainWindow && unit->nodeId != 0) {
        const QString answered = ConnectAsTheMainWindow(unit->serial);
        if (answered != unit->NodeIdText()) {
            qWarning("%s answered the connection with node id \"%s\", not %u", qPrintable(unit->name),
                     qPrintable(answered), unit->nodeId);
            return nullptr;
        }
    }
    std::unique_ptr<StandartInfoDialog> window = OpenWindow(*unit);
    if (!window)
        qWarning("the registry has no window for %s", qPrintable(unit->name));
    return window;
}

// Waits, handling the window's events, until its stand worker has taken every command sent to it and
// then ended `passes` passes more: a count of the worker's own passes, not a time, so that what the
// window asked for has been done (and what the worker does every few passes has come round) however
// busy the machine is. False when that did not come within 20 s.
inline bool WorkerPassed(StandartInfoDialog& window, quint64 passes)
{
    ORVThread* worker = window.StandWorker();
    if (!QTest::qWaitFor([worker] { return !worker->CommandsWaiting(); }, 20000))
        return false;
    // The pass that took the last command ends at the latest with the next one counted.
    const quint64 from = worker->PassesEnded() + 1;
    return QTest::qWaitFor([worker, from, passes] { return worker->PassesEnded() >= from + passes; }, 20000);
}

// The stand's clock while a close is timed on it (CloseOnTheStand): slow enough that the program's own
// work between the worker's steps, which a loaded machine stretches, adds little stand time to the
// close's, fast enough that a close of several seconds on the stand takes about one.
inline constexpr double kCloseScale = 0.25;

// A close timed on the stand's clock, whatever the machine's load: the stand time that the close's waits
// waited through, counted from the close's first command to the worker (what the window does alone
// before it, painting its "Switching the unit off...", is no stand time), and the close's real time at
// kCloseScale.
struct CloseTime {
    quint64 standMs = 0;
    qint64 realMs = 0;
};

// The stand time a close of a manual window may wait through, of every type alike: half of its bound.
inline constexpr quint64 kCloseStandBoundMs = StandartInfoDialog::kCloseBoundMs / 2;

// While it lives, the stand clock's waits are counted (StandClock::MarkWaits, WaitedThroughMs) from
// the close's first command to the window's worker, or from its making when none comes: a close's
// stand time. What the window does alone before it (painting its "Switching the unit off...",
// reaching its close at all on a loaded machine, while the worker goes on with its polls) is no stand
// time of the close's, nor is the window's own work before its close begins (the requests a BKORD
// window sends for each values answer, which the worker runs, one a pass, until the close comes): a
// command counts as the close's once its worker has been told that its owner is going
// (ORVThread::EndUnitWaits, the close's first step).
class CloseStandMark
{
public:
    explicit CloseStandMark(StandartInfoDialog& window)
    {
        const ORVThread* const worker = window.StandWorker();
        QObject::connect(&window, &StandartInfoDialog::dialog_send_command, &listening,
                         [this, worker](const QString&) {
                             if (!marked && worker->UnitWaitsEnded()) {
                                 marked = true;
                                 StandClock::MarkWaits();
                             }
                         });
        StandClock::MarkWaits();
    }
    CloseStandMark(const CloseStandMark&) = delete;
    CloseStandMark& operator=(const CloseStandMark&) = delete;

private:
    QObject listening;
    bool marked = false;
};

// Runs close (which begins the window's close and returns at its end) and times it (CloseTime).
inline CloseTime CloseOnTheStand(StandartInfoDialog& window, const std::function<void()>& close)
{
    const double scale = StandClock::Scale();
    StandClock::SetScale(kCloseScale);
    const CloseStandMark mark(window);
    QElapsedTimer clock;
    clock.start();
    close();
    CloseTime time;
    time.realMs = clock.elapsed();
    time.standMs = StandClock::WaitedThroughMs();
    StandClock::SetScale(scale);
    return time;
}

} // namespace benchunits
