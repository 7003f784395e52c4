// The exchange log after a connection whose stand thread had to be stopped by force and whose
// switch-off the supply then refused: the main window keeps that thread to try the switch-off again,
// and the log goes to the next connection all the same, from its first exchange.
//
// Each row waits out the stop's wait of 10 s of real time and the last resort past it, shortened to a
// second here (the stuck reading lasts 25 s).

#include "tests/app/mainwindowfixture.h"

#include "platform/paintedwait.h"
#include "stand/standframe.h"
#include "tests/support/standsim.h"
#include "tests/support/threadtermination.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace apptest;
using namespace mainwindowtest;

namespace {

constexpr int kSupply = standframe::AddressPowerSupply;
// The supply's reading of its channels' currents, which the thread polls for the window.
constexpr int kReadCurrents = 0x26;
// BGARN22, node 11, fed on channel 1 by the main window's M1 connection.
const char kSerial[] = "1001";
const QString kEventLog = QStringLiteral("logs/eventlog.txt");

// While it lives: the text of every modal box that opens, each closed as soon as it is seen.
struct BoxWatch
{
    BoxWatch()
    {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            texts << box->text();
            box->accept();
        });
        poll.start(10);
    }
    QStringList texts;
    QTimer poll;
};

QStringList LogLines()
{
    QFile file(kEventLog);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll()).split(QStringLiteral("\r\n"));
}

} // namespace

class TestKeptThreadLog : public QObject, protected MainWindowFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        if (const char* why = testsupport::ThreadTerminationUnsupported())
            QSKIP(why);
        windowthread::SetLastResortMs(1000);
        Open();
        QVERIFY(testsupport::OpenStand());
        // The logs of this test alone: the tests' shared folder is written by every test at once.
        folder.reset(new QTemporaryDir);
        QVERIFY(folder->isValid());
        QVERIFY(QDir::setCurrent(folder->path()));
    }
    void cleanup()
    {
        windowthread::SetLastResortMs(windowthread::kLastResortMs);
        StandSim_ClearFaults();
        Close();
        folder.reset();
        if (!testsupport::SupplyIsOff())
            testsupport::ResetStand();
    }

    void nextConnectionLogsFromItsFirstExchange_data();
    void nextConnectionLogsFromItsFirstExchange();

private:
    std::unique_ptr<QTemporaryDir> folder;
};

void TestKeptThreadLog::nextConnectionLogsFromItsFirstExchange_data()
{
    // Whether the supply still refuses every command when the technician connects again; the boxes
    // the connection shows; the sessions in the log from then on: the new connection's, and each try
    // of the kept thread's switch-off (at the click, at the last Disconnect). While the switch-off
    // still fails, Connect is refused after its try: no new connection, no stand check.
    QTest::addColumn<bool>("stillRefused");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("sessions");
    QTest::newRow("Connect again, the supply still refusing")
        << true << QStringList() << 2;
    QTest::newRow("Connect again, the supply answering again") << false << QStringList() << 2;
}

// The connection sticks in a supply reading, Disconnect stops it by force, and the supply refuses the
// switch-off after it: the window keeps the thread. The log is deleted, as a technician may, and the
// unit connected again: no "Unable to create log." box, the log is made again, and every exchange from
// the new connection's first on is in it, the kept thread's switch-off at the next Disconnect too.
void TestKeptThreadLog::nextConnectionLogsFromItsFirstExchange()
{
    QFETCH(bool, stillRefused);
    QFETCH(QStringList, boxes);
    QFETCH(int, sessions);
    window->show();
    Field("lineEdit_serialNumber")->setText(QLatin1String(kSerial));
    Button("butConnectBlock")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!Field("lineEdit_amper")->text().isEmpty(), 20000);
    StandSim_InjectFault(kSupply, kReadCurrents, StandSimFaultDelay, testsupport::StandDelayLasting(25000), 1);
    QVERIFY(QTest::qWaitFor([] { return StandSim_FaultHits() >= 1; }, 20000));
    StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 1, -1);
    QTest::ignoreMessage(QtWarningMsg, "ORVTHREAD: thread stop error - termination forced.");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Supply switch-off after the forced stop failed: "));
    Button("DisconnectButton")->click();
    QVERIFY2(Messages().contains(QLatin1String("The unit's supply could not be switched off.")), qPrintable(Messages()));
    QVERIFY(QFile::exists(kEventLog));

    QVERIFY(QFile::remove(kEventLog));
    StandSim_ClearTrace();
    if (!stillRefused)
        StandSim_ClearFaults();
    {
        const BoxWatch watch;
        // Connect tries the kept thread's switch-off first; on a supply still refusing it is refused.
        if (stillRefused)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Supply switch-off after the forced stop failed: "));
        Button("butConnectBlock")->click();
        if (stillRefused) {
            QCOMPARE(Messages().count(QLatin1String("The unit's supply could not be switched off.")), 2);
            QVERIFY2(Messages().contains(QLatin1String("Not started: ")), qPrintable(Messages()));
            StandSim_ClearFaults();
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!Field("lineEdit_amper")->text().isEmpty() && Button("butConnectBlock")->isEnabled(),
                                     20000);
        }
        // The stand thread, and the box of a log it could not have, are made at the click.
        QCOMPARE(watch.texts, boxes);
        QVERIFY2(LogLines().value(0).startsWith(QLatin1String("Log file created, ")), qPrintable(LogLines().value(0)));
        // The next Disconnect switches both connections off.
        Button("DisconnectButton")->click();
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
        QVERIFY(!Button("DisconnectButton")->isEnabled());
    }

    // Every frame the stand received from the click on is in the log (the BDM loader module's
    // exchanges are never logged): the new connection's, then the kept thread's switch-off.
    int frames = 0;
    for (const QByteArray& frame : testsupport::Trace())
        frames += static_cast<quint8>(frame.at(0)) != standframe::AddressBdmLoader ? 1 : 0;
    const QStringList lines = LogLines();
    const int records = lines.filter(QRegularExpression(QStringLiteral("^Device type: "))).size();
    const int started = lines.filter(QRegularExpression(QStringLiteral("^Program started, "))).size();
    qInfo("%s: boxes %s; log made again, %d records of %d frames, %d sessions", QTest::currentDataTag(),
          qPrintable(boxes.join(QStringLiteral(", "))), records, frames, started);
    QVERIFY(frames > 10);
    QCOMPARE(records, frames);
    QCOMPARE(started, sessions);
}

ORV_APP_TEST_MAIN(TestKeptThreadLog, "en_US.UTF-8")

#include "tst_keptthreadlog.moc"
