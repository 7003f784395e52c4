// The exchange log of a whole unit connection: every exchange of the logged modules is recorded, with
// the supply's readings as the program took them.
#include "operations/operationorv.h"
#include "operations/orvthread.h"
#include "stand/standclock.h"
#include "stand/standframe.h"
#include "tests/support/functionthread.h"
#include "tests/support/heldfilelock.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Runs a session with a logging connection on a fresh stand, in a folder of its own, and gives the
// exchange log it wrote (empty when the folder or the log could not be used). The supply is
// switched off after the session.
QString LoggedSession(const std::function<void(OperationORV&)>& session)
{
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return QString();
    QString log;
    if (testsupport::OpenStand()) {
        {
            OperationORV operation;
            session(operation);
            operation.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
        }
        QFile file(QStringLiteral("logs/eventlog.txt"));
        if (file.open(QIODevice::ReadOnly))
            log = QString::fromLocal8Bit(file.readAll());
    }
    QDir::setCurrent(previous);
    return log;
}

} // namespace

class TestConnectionLog : public QObject
{
    Q_OBJECT

private slots:
    void wholeConnectionIsLogged();
    void logShowsTheSupplyReadingsTheScreenShows();
    void aKeptThreadLeavesTheLogToTheNextConnection();
    void connectWhileAnotherProgramHoldsTheLog();
};

void TestConnectionLog::wholeConnectionIsLogged()
{
    bool logging = false;
    QString result;
    const QString log = LoggedSession([&](OperationORV& operation) {
        logging = operation.IsLogging();
        result = operation.ConnectBlock(1001, 24, false, false, false, 0);
    });
    QVERIFY(logging);
    QCOMPARE(result, QStringLiteral("11 BGARN22 2.10"));

    // One record per frame the stand received (none of the frames went to the unlogged BDM loader).
    const int frames = testsupport::Trace().size();
    QVERIFY(frames > 20);
    QCOMPARE(log.count(QStringLiteral("Device type: ")), frames);
    QCOMPARE(log.count(QStringLiteral("    Request: ")), frames);
    for (const char* device : {"PowerSupply", "Gateway", "ARMSupply", "ReleSupply"})
        QVERIFY2(log.contains(QStringLiteral("Device type: ") + QLatin1String(device) + QStringLiteral(" (")), device);
    QVERIFY(log.contains(QStringLiteral("Program terminated, ")));
}

// BGARN22 at 48 V draws 0.10 A, 4.8 W: the supply report the windows show and the power reading in
// the log are the same number.
void TestConnectionLog::logShowsTheSupplyReadingsTheScreenShows()
{
    QString connected;
    QString report;
    const QString log = LoggedSession([&](OperationORV& operation) {
        connected = operation.ConnectBlock(1001, 48, false, false, false, 0);
        report = operation.GetPowerSupplyInfo();
    });
    QCOMPARE(connected, QStringLiteral("11 BGARN22 2.10"));

    // The last reading of each kind in the log is the one the report was made from.
    auto lastReading = [&log](const char* pattern) {
        QString value;
        QRegularExpressionMatchIterator it = QRegularExpression(QLatin1String(pattern)).globalMatch(log);
        while (it.hasNext())
            value = it.next().captured(1);
        return value;
    };
    const QStringList screen = report.split(QLatin1Char(' '));
    QCOMPARE(screen.size(), 2);
    QVERIFY2(screen.at(1).toDouble() > 1.0, qPrintable(report));
    QCOMPARE(lastReading("Requested PSU channels power are: ([0-9.]+) watt"), screen.at(1));
    QCOMPARE(lastReading("Requested PSU channels current are: ([0-9.]+) amps"), screen.at(0));
}

// A stand thread whose switch-off after its stop the supply refused is kept to try again: the log goes
// to the next connection all the same (made again when it was deleted), from its first exchange, and
// the kept thread's next try is logged once that connection has ended.
void TestConnectionLog::aKeptThreadLeavesTheLogToTheNextConnection()
{
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QVERIFY(folder.isValid() && QDir::setCurrent(folder.path()));
    QVERIFY(testsupport::OpenStand());
    const QString eventLog = QStringLiteral("logs/eventlog.txt");

    ORVThread kept;
    QVERIFY(kept.Operation().IsLogging());
    StandSim_InjectFault(standframe::AddressPowerSupply, -1, StandSimFaultStatus, 1, -1);
    QVERIFY(!kept.SwitchOffAfterStop(true).isEmpty());
    QVERIFY(QFile::remove(eventLog));
    StandSim_ClearFaults();
    StandSim_ClearTrace();

    // The next connection, in a thread of its own as a tester's: its instance says so when it has no log.
    bool logging = false;
    QString connected;
    const std::unique_ptr<SyncedThread> next = testsupport::CreateThread([&] {
        OperationORV operation;
        logging = operation.IsLogging();
        connected = operation.ConnectBlock(1001, 24, false, false, false, 0);
        operation.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    });
    next->start();
    QVERIFY(next->wait(60000));
    QVERIFY(logging);
    QCOMPARE(connected, QStringLiteral("11 BGARN22 2.10"));
    QVERIFY(kept.SwitchOffAfterStop(true).isEmpty());

    int frames = 0;
    for (const QByteArray& frame : testsupport::Trace())
        frames += static_cast<quint8>(frame.at(0)) != standframe::AddressBdmLoader ? 1 : 0;
    QFile file(eventLog);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QStringLiteral("\r\n"));
    QVERIFY2(lines.first().startsWith(QStringLiteral("Log file created, ")), qPrintable(lines.first()));
    QVERIFY(frames > 20);
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Device type: "))).size(), frames);
    // The next connection's session, then the kept thread's.
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Program started, "))).size(), 2);
    QVERIFY(QDir::setCurrent(previous));
}

// A Connect and its end while another copy of the program holds the log's lock (or is stopped
// holding it): the connection's stand operations are made and deleted on the window thread, which goes
// on turning its event loop (through its wait hook while the log's end lines wait for the lock), and
// every line of the connection is in the log once the lock is free. The other program lets the lock go
// only at a turn of the window thread that comes while the log's end waits for it: the window's turn
// comes before that end, whatever the machine's speed. How long the thread stood still is a figure of
// bench_standstill.
void TestConnectionLog::connectWhileAnotherProgramHoldsTheLog()
{
    // How long the other program holds the lock unless a turn lets it go: a hang's bound on what would
    // wait for it.
    constexpr int kHoldMostMs = 60000;
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QVERIFY(folder.isValid() && QDir::setCurrent(folder.path()));
    QVERIFY(testsupport::OpenStand());
    QVERIFY(QDir().mkpath(QStringLiteral("logs")));
    testsupport::HeldFileLock held(QStringLiteral("logs/eventlog.txt"), kHoldMostMs);
    if (!held.Held())
        QSKIP(qPrintable(held.Why()));

    QString connected;
    bool waitSeen = false;
    {
        // The making does not wait for the lock: it ends while the lock is still held.
        QElapsedTimer making;
        making.start();
        auto operation = std::make_unique<OperationORV>();
        QVERIFY(operation->IsLogging());
        QVERIFY2(making.elapsed() < kHoldMostMs, qPrintable(QString::number(making.elapsed())));
        QVERIFY(held.Held());
        operation->logSaver.append_message(QStringLiteral("while the lock was held"));
        StandSim_ClearTrace();
        connected = operation->ConnectBlock(1001, 24, false, false, false, 0);
        operation->TurnOnBlock(OperationORV::TURN_OFF, 0, 0);

        // The end: the window's hook turns the event loop; a timer of the window thread lets the lock
        // go at a turn that finds the writer waiting for it.
        const ORV_log_saver& log = operation->logSaver;
        QTimer turn;
        connect(&turn, &QTimer::timeout, [&] {
            if (!waitSeen && log.WaitingForLock()) {
                waitSeen = true;
                held.LetGo();
            }
        });
        turn.start(1);
        StandClock::WaitHook painted([] { QCoreApplication::processEvents(); });
        operation.reset();
    }
    QVERIFY(waitSeen);
    QCOMPARE(connected, QStringLiteral("11 BGARN22 2.10"));

    QFile file(QStringLiteral("logs/eventlog.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QStringLiteral("\r\n"));
    QVERIFY2(lines.value(0).startsWith(QStringLiteral("Program started, ")), qPrintable(lines.value(0)));
    QCOMPARE(lines.value(1), QStringLiteral("while the lock was held"));
    // Every exchange of the connection, and the end lines.
    const int frames = testsupport::Trace().size();
    QVERIFY(frames > 20);
    QCOMPARE(lines.filter(QStringLiteral("Device type: ")).size(), frames);
    QCOMPARE(lines.filter(QStringLiteral("Program terminated, ")).size(), 1);
    QVERIFY(QDir::setCurrent(previous));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestConnectionLog, "the test's thread stands in for the stand thread")
#include "tst_connectionlog.moc"
