// The unit the main window works with, after a CAN loader job: however the job ends, each reader of
// the unit (its identification, a manual window's values poll, the self test's CAN checks) answers
// as on a stand that never ran a loader job. After a BDM job the supply's readings are still the
// connected unit's.

#include "loaders/bdmthread.h"
#include "loaders/canthread.h"
#include "operations/operationorv.h"
#include "operations/standprotocol.h"
#include "platform/windowthread.h"
#include "stand/orv_library.h"
#include "tests/selftest/selftestfixture.h"
#include "tests/support/firmwarefiles.h"
#include "tests/support/loaderjob.h"
#include "tests/support/standsim.h"
#include "tests/support/standthread.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

namespace {

// The BGARN unit that the loader works on, and the stand's test cartridge that the self test reads.
constexpr uint kSerial = 1001;
constexpr uint kNode = 11;
constexpr uint8_t kCartridgeNode = 50;
const char kBench[] = R"({"units": [
    {"type": "BGARN", "family": "bgarn", "serial": 1001, "nodeId": 11, "deviceName": "BGARN1", "version": "2.10", "powerW": 4.8},
    {"type": "BWERN", "family": "cartridge", "serial": 1900, "nodeId": 50, "deviceName": "BWERN1", "version": "1.00", "powerW": 1.2}]})";

QStringList Block(uint serial, const QString& file, const QString& powerCycle)
{
    return {QString::number(serial), QStringLiteral("A"), QStringLiteral("1"), QString::number(kNode), file, powerCycle};
}

// The identification that the stand thread reads from the unit (the automatic tests' CAN test).
QString DeviceInfo()
{
    PowerUnits();
    windowthread::AllowWait allow("the test reads the unit itself, as the tester's thread does");
    OperationORV operation;
    return operation.ReadCanDeviceInfo(kNode);
}

// The first values answer, or stand error, of the BGARN window's pulse sensor test, as its stand
// thread sends them to the window.
QString ValuesPoll()
{
    StandThread stand;
    stand.Send(standprotocol::StartUnit(QStringLiteral("BGARN1"), kNode));
    stand.Send(standprotocol::SetVoltage(24));
    stand.Send(standprotocol::SetParameters(QStringLiteral("X3 0 0 480 5.0 ")));
    const QDeadlineTimer deadline(15000);
    QStringList answers;
    while (answers.isEmpty() && !deadline.hasExpired()) {
        QTest::qWait(5);
        answers = stand.Starting(QStringLiteral("TEST VALUES ")) + stand.Starting(QString(standprotocol::kError));
    }
    stand.Stop();
    return answers.value(0, QStringLiteral("no answer"));
}

// A self test check's outcome as its row shows it.
QString SelfTestCheck(int check)
{
    SelfTestDialog window;
    window.readNodeID(kCartridgeNode);
    selftest::RunCheck(&window, check);
    return selftest::RowOutcome(&window, check);
}

} // namespace

class TestConnectedUnit : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString Read(const QString& reader)
    {
        if (reader == "device info")
            return DeviceInfo();
        if (reader == "values poll")
            return ValuesPoll();
        return SelfTestCheck(reader == "CAN loop" ? 6 : 8);
    }

    // Runs the CAN job that ends the given way on the unit, powered as the connection powers it.
    void RunJob(const QString& ending)
    {
        PowerUnits();
        LoaderJobReport report;
        if (ending == "read ok") {
            report = RunLoaderJob<CanThread>(Block(kSerial, QString(), "0"), CanThread::JobReadUnit);
            QCOMPARE(report.results, QList<int>{2});
        } else if (ending == "read failed") {
            report = RunLoaderJob<CanThread>(Block(4242, QString(), "0"), CanThread::JobReadUnit);
            QCOMPARE(report.Reason(), QString("The unit's NodeID could not be read"));
        } else if (ending == "program ok") {
            const QString file = dir.filePath("fw.glo");
            QVERIFY(WriteLines(file, {S2(0x7F4000, Counting(16)), S9()}));
            report = RunLoaderJob<CanThread>(Block(kSerial, file, "0"), CanThread::JobProgram);
            QCOMPARE(report.results, QList<int>{1});
        } else {
            // Stopped while the power cycle has the unit's channel off: the third supply request
            // (after the reading and its confirmation) switches it off.
            const QString request = "Послали запрос напряжения ист. питания";
            report = RunLoaderJob<CanThread>(Block(kSerial, QString(), "1"), CanThread::JobReadUnit, false,
                                             [&](const LoaderJobReport& sofar) { return sofar.Count(request) == 3; });
            // The stop cut the pause short: the job never read the unit.
            QVERIFY2(!report.HasLine("Считали NodeID Блока", Qt::black), qPrintable(report.Dump()));
        }
        if (ending != "read ok" && ending != "program ok")
            QCOMPARE(report.results, QList<int>{0});
    }

private slots:
    void cleanupTestCase() { CloseStand(); }

    void readersAnswerAsOnAFreshStand_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("reader");
        for (const char* ending : {"read ok", "read failed", "program ok", "stopped in the power cycle"}) {
            for (const char* reader : {"device info", "values poll", "CAN loop", "cartridge"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(ending, reader))) << ending << reader;
        }
    }
    void readersAnswerAsOnAFreshStand()
    {
        QFETCH(QString, ending);
        QFETCH(QString, reader);
        QVERIFY(OpenStand());
        QVERIFY(StandSim_LoadScenario(kBench));
        const QString fresh = Read(reader);
        // The reader works on a fresh stand, so a stand the job spoiled shows.
        if (reader == "device info")
            QCOMPARE(fresh, QString("BGARN1 2.10"));
        else if (reader == "values poll")
            QVERIFY2(fresh.startsWith("TEST VALUES ") && fresh.contains(" 480.0 "), qPrintable(fresh));
        else
            QCOMPARE(fresh, QString("passed"));

        RunJob(ending);
        QCOMPARE(Read(reader), fresh);
        QCOMPARE(ModuleState(1, "can"), Bytes({1}));
    }

    // The processor on the BDM plug (the cartridge's, 1.2 W) is supplied by the BDM controller: the
    // readings of the supply's channels stay those of the unit the connection powered (4.8 W).
    void supplyReadingsStayTheConnectedUnitsAfterABdmJob_data()
    {
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("nodeId");
        QTest::addColumn<int>("result");
        QTest::newRow("read serial number and NodeID") << int(BdmThread::JobReadSerial) << "" << 2;
        QTest::newRow("write NodeID") << int(BdmThread::JobWriteNodeId) << "39" << 6;
        QTest::newRow("restart") << int(BdmThread::JobReset) << "" << 4;
    }
    void supplyReadingsStayTheConnectedUnitsAfterABdmJob()
    {
        QFETCH(int, job);
        QFETCH(QString, nodeId);
        QFETCH(int, result);
        QVERIFY(OpenStand());
        QVERIFY(StandSim_LoadScenario(kBench));
        windowthread::AllowWait allow("the test connects the unit itself, as the main window's stand thread does");
        OperationORV operation;
        QCOMPARE(operation.ConnectUnit(kSerial, 48, false, false, false, 0).name, QString("BGARN1"));
        const QString connected = operation.GetPowerSupplyInfo();
        // 4.8 W at 48 V; the cartridge's would read 0.03 A.
        QVERIFY2(connected.startsWith("0.10 "), qPrintable(connected));

        BdmSupplyOn();
        const LoaderJobReport report = RunLoaderJob<BdmThread>({"", "B", "2", nodeId, "", "", ""}, job);
        QCOMPARE(report.results, QList<int>{result});
        QCOMPARE(operation.GetPowerSupplyInfo(), connected);
        operation.SwitchOffUnit();
    }
};

// The self test's checks run on the window thread as the technician starts them, their own waits
// watched: the test's own stand work is allowed where it is done.
QTEST_MAIN(TestConnectedUnit)
#include "tst_connectedunit.moc"
