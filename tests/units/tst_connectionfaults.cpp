// A run's connection is judged as a test is: whose failure a search or an identification read was, by
// the library's status and the gateway's answer; a stand module that failed ends the search and the
// reads at once (no retry mends it) and the run says the stand's failure with no verdict, never a unit
// that did not answer nor a version of "0"; the unit's own silence keeps its words and its retries,
// each attempt said while it waits. The report's start is the run's. The record of the stand's faults
// keeps the first one, and the run names that one whatever was raised after it.
#include "framework/unitregistry.h"
#include "framework/unitreply.h"
#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"
#include "stand/standfault.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/benchunits.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"
#include "units/unitpackages.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

using namespace unitrun;

namespace {

const char kCanTest[] = "CAN bus exchange test.";
const char kNoVerdict[] = "Overall test result: no verdict.";
const char kGatewayFailed[] = "The stand failed, not the unit: its module Gateway CAN (M2) (address 1) ";

// The gateway's requests of one command in the stand's trace.
int GatewaySent(int command)
{
    int count = 0;
    for (const QByteArray& payload : testsupport::PayloadsTo(1))
        count += !payload.isEmpty() && uint8_t(payload.at(0)) == command ? 1 : 0;
    return count;
}

// The built-in BGARN22 1001 alone, with one of its members replaced.
QByteArray BgarnWith(const QString& key, const QString& value)
{
    for (const QJsonValue& entry : benchunits::BuiltInUnits()) {
        QJsonObject unit = entry.toObject();
        if (unit.value(QStringLiteral("serial")).toInt() != 1001)
            continue;
        unit.insert(key, value);
        return QJsonDocument(QJsonObject{{QStringLiteral("units"), QJsonArray{unit}}}).toJson(QJsonDocument::Compact);
    }
    return {};
}

// The identification's attempts as the tester hands them to its window, in order.
struct Attempts {
    std::mutex lock;
    QList<int> seen;
    void Watch(GenericAutotester* tester)
    {
        QObject::connect(
            tester, &GenericAutotester::IdentifyProgress, tester,
            [this](int, int attempt, int) {
                std::lock_guard<std::mutex> guard(lock);
                seen << attempt;
            },
            Qt::DirectConnection);
    }
    QList<int> Seen()
    {
        std::lock_guard<std::mutex> guard(lock);
        return seen;
    }
};

// The report's firmware lines, as the writer holds them.
QStringList FirmwareLines(const Report& report)
{
    return report.html.filter(QStringLiteral("Firmware version: "));
}

// A run the gateway's failure ended before its first test: the stand's sentence with the error's
// numbers beside it (beginning with error), the overall "no verdict", and nothing else; the supply off.
void VerifyGatewayEndedTheConnection(const Report& report, const QString& error)
{
    const QString lines = report.lines.join('\n');
    QCOMPARE(report.lines.size(), 2);
    const QString judged = QStringLiteral("The unit was not judged. ");
    const QString& first = report.lines.at(0);
    QVERIFY2(first.startsWith(kGatewayFailed) && first.contains(judged + error), qPrintable(lines));
    QCOMPARE(report.lines.at(1), QString(kNoVerdict));
    VerifyStandEndedTheRun(report, first.mid(first.indexOf(judged) + judged.size()));
}

} // namespace

class TestConnectionFaults : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }

    void whoseWaitFailure_data();
    void whoseWaitFailure();
    void search_data();
    void search();
    void identification_data();
    void identification();
    void theUnitsOwnVersionFailureIsRetriedAndSaid();
    void theReportStartsWhenTheRunStarts();
    void theRecordKeepsTheFirstFault();
    void theRunNamesTheFirstFaultNotTheLastRaised();
    void aStandFaultEndsTheConnectionsWait_data();
    void aStandFaultEndsTheConnectionsWait();
};

void TestConnectionFaults::whoseWaitFailure_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("stands");
    // Nothing to read after the wait: the gateway waited in vain for the unit, which may be the unit's.
    QTest::newRow("read error (7)") << 7 << false;
    // Every other status is a wait that the library could not write or whose answer it could not take.
    for (int status : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 255})
        QTest::addRow("status %d", status) << status << true;
}

// The rule itself, on the error the gateway's wait raises.
void TestConnectionFaults::whoseWaitFailure()
{
    QFETCH(int, status);
    QFETCH(bool, stands);
    const uint8_t request[2] = {0x1A, 0};
    const ORV_Exception error(status, 1, request);
    QCOMPARE(standfault::IsStandModuleError(error), stands);
}

void TestConnectionFaults::search_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("fault");    // on the gateway's wait (0x1A), every time; 0: none
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("error"); // the stand error's line (its start); "" when no unit answered
    QTest::addColumn<int>("waits");     // the waits (0x1A) the search sent

    const QString noUnit;
    // BGARN22 1001 is on the stand at node 11: the LLS query for 9999 is answered 'T' (no unit), the
    // bus dialogue finds none, and every attempt of the search is made.
    QTest::newRow("0x16 for an absent serial") << "9999" << 0 << 0 << noUnit << 14;
    QTest::newRow("0x1A, the gateway waited in vain (7)") << "1001" << int(StandSimFaultSilence) << 0 << noUnit << 14;
    for (int status : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11}) {
        QTest::addRow("0x1A, library status %d", status)
            << "1001" << int(StandSimFaultStatus) << status
            << QString("Error status %1; address 1 (Gateway CAN (M2)); error code 26, ").arg(status) << 1;
    }
}

void TestConnectionFaults::search()
{
    QFETCH(QString, serial);
    QFETCH(int, fault);
    QFETCH(int, value);
    QFETCH(QString, error);
    QFETCH(int, waits);

    const std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BGARN22", serial, QString()));
    QVERIFY(tester != nullptr);
    Select(tester.get(), {kCanTest}, {});
    if (fault != 0)
        StandSim_InjectFault(1, 0x1A, fault, value, -1);
    const Report report = Run(tester.get());
    StandSim_ClearFaults();
    QVERIFY(report.finished);
    const QString lines = report.lines.join('\n');
    qInfo().noquote() << QTest::currentDataTag() << "|" << report.lines.join(" / ");

    // No unit is tested, nor another serial number's: no node addressed, no test run.
    QCOMPARE(GatewaySent(0x17), 0);
    QVERIFY2(!lines.contains("# "), qPrintable(lines));
    for (int status : report.statuses)
        QCOMPARE(status, 2);
    QCOMPARE(GatewaySent(0x1A), waits);
    if (error.isEmpty()) {
        QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::NoUnitAnswered);
        QCOMPARE(report.lines,
                 (QStringList{QString("Error: no unit with serial number %1 answered; no test is run.").arg(serial),
                              kNoVerdict}));
        return;
    }
    // The stand failed: said as the stand's at once, with no second attempt and no LLS query.
    QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::StandError);
    QCOMPARE(GatewaySent(0x16), 0);
    VerifyGatewayEndedTheConnection(report, error);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(!report.html.join('\n').contains("answered"), qPrintable(report.html.join('\n')));
}

void TestConnectionFaults::identification_data()
{
    QTest::addColumn<int>("command"); // the gateway's command that fails
    QTest::addColumn<int>("skip");    // how many of that command pass before it fails, every time after
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("error"); // the stand error's line (its start)
    QTest::addColumn<int>("reads");     // the object reads (0x18) the run sent

    const int silent = int(StandSimFaultSilence);
    const int unknown = int(StandSimFaultUnknown);
    const int status = int(StandSimFaultStatus);
    const QString nameRead = "Error status %1; address 1 (Gateway CAN (M2)); error code 24, ";
    QTest::newRow("the name read, the gateway silent") << 0x18 << 0 << silent << 0 << nameRead.arg(7) << 1;
    QTest::newRow("the name read, the gateway does not know it")
        << 0x18 << 0 << unknown << 0 << "Error status 0; address 1 (Gateway CAN (M2)); error code 63, " << 1;
    QTest::newRow("the name read, a CRC error") << 0x18 << 0 << status << 9 << nameRead.arg(9) << 1;
    // The name is read; the version is not: no version is filed, "0" least of all.
    QTest::newRow("the version read, the gateway silent") << 0x18 << 1 << silent << 0 << nameRead.arg(7) << 2;
    QTest::newRow("the version read, the gateway does not know it")
        << 0x18 << 1 << unknown << 0 << "Error status 0; address 1 (Gateway CAN (M2)); error code 63, " << 2;
    QTest::newRow("the version read, the library's write error") << 0x18 << 1 << status << 6 << nameRead.arg(6) << 2;
    // The reads' set-up: the gateway's client for the unit's node, and its wait for the unit before it
    // (the search's own wait passes).
    QTest::newRow("the SDO client for the node") << 0x17 << 0 << status << 1
                                                 << "Error status 1; address 1 (Gateway CAN (M2)); error code 23, " << 0;
    QTest::newRow("the wait before the reads, a CRC error")
        << 0x1A << 1 << status << 9 << "Error status 9; address 1 (Gateway CAN (M2)); error code 26, " << 0;
}

// The identification's reads that the stand failed: the stand's words, no verdict, no version filed,
// and no retry.
void TestConnectionFaults::identification()
{
    QFETCH(int, command);
    QFETCH(int, skip);
    QFETCH(int, fault);
    QFETCH(int, value);
    QFETCH(QString, error);
    QFETCH(int, reads);

    const std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BGARN22", "1001", QString()));
    QVERIFY(tester != nullptr);
    Select(tester.get(), {kCanTest}, {});
    Attempts attempts;
    attempts.Watch(tester.get());
    StandSim_InjectFaultAfter(1, command, fault, value, -1, skip);
    const Report report = Run(tester.get());
    StandSim_ClearFaults();
    QVERIFY(report.finished);
    const QString html = report.html.join('\n');
    qInfo().noquote() << QTest::currentDataTag() << "|" << report.lines.join(" / ");

    QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::StandError);
    VerifyGatewayEndedTheConnection(report, error);
    if (QTest::currentTestFailed())
        return;
    // Nothing of the unit is said: it was not judged, and no firmware is the unit's. The report keeps
    // the firmware the run began with.
    for (const QString& text : report.lines + report.status) {
        for (const char* word : {"answered", "could not be read", "names itself", "test passed", "test failed"})
            QVERIFY2(!text.contains(QLatin1String(word)), qPrintable(text));
    }
    QVERIFY2(!html.contains("Firmware version: 0."), qPrintable(html));
    QCOMPARE(FirmwareLines(report), QStringList{"<p>Firmware version: .</p>"});
    QVERIFY2(tester->firmware != "0", qPrintable(tester->firmware));
    // One try: the stand failed, and no pause or further attempt follows.
    QCOMPARE(GatewaySent(0x18), reads);
    QCOMPARE(attempts.Seen(), QList<int>{});
}

// The unit's own refusal of its version read (it aborts the transfer): the run tries again, saying
// each attempt, and files no version it did not read.
void TestConnectionFaults::theUnitsOwnVersionFailureIsRetriedAndSaid()
{
    QVERIFY(StandSim_LoadScenario(BgarnWith(QStringLiteral("version"), QString()).constData()) == 1);
    const std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BGARN22", "1001", QString()));
    QVERIFY(tester != nullptr);
    Select(tester.get(), {QStringLiteral("none")}, {});
    Attempts attempts;
    attempts.Watch(tester.get());
    const Report report = Run(tester.get());
    QVERIFY(report.finished);
    qInfo().noquote() << report.lines.join(" / ");
    QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::Completed);
    QCOMPARE(attempts.Seen(), (QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    QCOMPARE(GatewaySent(0x18), 20);
    QCOMPARE(tester->firmware, QStringLiteral("--"));
    QCOMPARE(FirmwareLines(report), QStringList{"<p>Firmware version: --.</p>"});
    // The window's words for an attempt, in both languages.
    QCOMPARE(unitreply::IdentifyingText(11, 2, 10),
             QStringLiteral("Reading the name and the version of the unit at NodeID 11: attempt 2 of 10"));
}

// The report restarted after the search keeps the time the run began.
void TestConnectionFaults::theReportStartsWhenTheRunStarts()
{
    ORV_report_saver saver(QStringLiteral("BGARN22"), QStringLiteral("1001"), QStringLiteral("unknown"));
    const QString started = saver.Lines().value(1);
    QVERIFY2(started.startsWith("<p>Unit test started "), qPrintable(started));
    // A second later on the wall clock, as a search of a minute is.
    const QDateTime later = QDateTime::currentDateTime().addSecs(1);
    while (QDateTime::currentDateTime().toString("ss") != later.toString("ss"))
        QTest::qSleep(20);
    saver.ResetReport(QStringLiteral("1001"), QStringLiteral("2.10"));
    QCOMPARE(saver.Lines().value(1), started);
    QCOMPARE(saver.Lines().value(2), QStringLiteral("<p>Firmware version: 2.10.</p>"));
}

void TestConnectionFaults::theRecordKeepsTheFirstFault()
{
    const uint8_t read[2] = {0x18, 0x10};
    const uint8_t unitSilent[2] = {0x18, 'T'};
    const uint8_t supply[2] = {0x22, 1};
    StandFaultRecord record;
    // The unit's own silence is no stand fault.
    record.Record(ORV_Exception::IncompleteAnswer(1, unitSilent, 2, true));
    QVERIFY(record.First() == nullptr);
    record.Record(ORV_Exception(7, 1, read));
    record.Record(ORV_Exception(1, 3, supply));
    const std::unique_ptr<ORV_Exception> first = record.First();
    QVERIFY(first != nullptr);
    QCOMPARE(first->address, 1);
    QCOMPARE(first->status, 7);
    QCOMPARE(int(first->data[0]), 0x18);
    record.Restart();
    QVERIFY(record.First() == nullptr);
}

// The identification's wait fails on the gateway (caught there), and the supply then refuses the
// switch-off that follows the connection (raised to the run): the run names the gateway, the module
// that failed first, not the supply's error it caught.
void TestConnectionFaults::theRunNamesTheFirstFaultNotTheLastRaised()
{
    const std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BGARN22", "1001", QString()));
    QVERIFY(tester != nullptr);
    Select(tester.get(), {kCanTest}, {});
    // Once the search's LLS query is answered, the next wait (the identification's) and the supply's
    // next command fail.
    struct Armed {
        bool done = false;
    } armed;
    StandSim_SetExchangeHook(
        [](void* context) {
            auto* at = static_cast<Armed*>(context);
            const QList<QByteArray> frames = testsupport::Trace();
            if (at->done || frames.isEmpty())
                return;
            const QByteArray& last = frames.last();
            if (last.size() > 4 && uint8_t(last.at(0)) == 1 && uint8_t(last.at(4)) == 0x16) {
                at->done = true;
                StandSim_InjectFault(1, 0x1A, StandSimFaultStatus, 1, 1);
                StandSim_InjectFault(3, -1, StandSimFaultStatus, 9, 1);
            }
        },
        &armed);
    const Report report = Run(tester.get());
    StandSim_SetExchangeHook(nullptr, nullptr);
    StandSim_ClearFaults();
    QVERIFY(report.finished);
    QVERIFY(armed.done);
    qInfo().noquote() << report.lines.join(" / ");
    QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::StandError);
    QVERIFY2(report.lines.value(0).startsWith(kGatewayFailed), qPrintable(report.lines.join('\n')));
    QVERIFY2(report.lines.value(0).contains("Error status 1; address 1 (Gateway CAN (M2)); error code 26, "),
             qPrintable(report.lines.join('\n')));
    QVERIFY2(!report.lines.join('\n').contains("Power supply"), qPrintable(report.lines.join('\n')));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestConnectionFaults::aStandFaultEndsTheConnectionsWait_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("waitMs");      // the connection's wait the failure comes in
    QTest::addColumn<int>("lls");         // the LLS queries (0x16) the run sent
    QTest::addColumn<int>("reads");       // the object reads (0x18) the run sent
    QTest::addColumn<QList<int>>("said"); // the search's and the identification's attempts told
    // Recorded by another thread once the wait sleeps, rather than by the waiting one as it begins.
    QTest::addColumn<bool>("fromAnotherThread");
    for (const bool other : {false, true}) {
        const char* const by = other ? ", recorded by another thread" : "";
        // No unit of 9999 answers its LLS query nor the bus dialogue: the search pauses before its
        // next attempt.
        QTest::addRow("the search's pause%s", by) << QByteArray() << "9999" << 5000 << 1 << 0 << QList<int>{1} << other;
        // The unit refuses its version: the identification pauses before it reads again.
        QTest::addRow("the identification's pause%s", by)
            << BgarnWith(QStringLiteral("version"), QString()) << "1001" << 7000 << 1 << 2 << QList<int>{1, 2}
            << other;
    }
}

// A stand module's failure recorded while the connection waits (before another attempt of the search
// or of the identification's reads): the wait ends then, on the stand's clock, no attempt follows, and
// the run says the stand's failure with no verdict.
void TestConnectionFaults::aStandFaultEndsTheConnectionsWait()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, serial);
    QFETCH(int, waitMs);
    QFETCH(int, lls);
    QFETCH(int, reads);
    QFETCH(QList<int>, said);
    QFETCH(bool, fromAnotherThread);
    if (!scenario.isEmpty())
        QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);
    const double scale = StandClock::Scale();
    const std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BGARN22", serial, QString()));
    QVERIFY(tester != nullptr);
    Select(tester.get(), {kCanTest}, {});
    // On the run's thread, from the search's first attempt: at the row's wait the supply's failure is
    // recorded, as a failed exchange records it, and the stand's clock runs at its real speed until
    // the next wait begins.
    struct Watch {
        std::mutex lock;
        QList<int> said;
        std::unique_ptr<StandClock::WaitWatch> watch;
        std::atomic<bool> faulted{false};
        // The stand milliseconds waited through from the failure to the next wait's start.
        std::atomic<qint64> endedAfterMs{-1};
        std::thread recorder;
    };
    auto seen = std::make_shared<Watch>();
    GenericAutotester* const run = tester.get();
    QObject receiver;
    QObject::connect(
        run, &GenericAutotester::SearchProgress, &receiver,
        [seen, run, waitMs, scale, fromAnotherThread](int attempt, int) {
            {
                std::lock_guard<std::mutex> guard(seen->lock);
                seen->said << attempt;
            }
            if (seen->watch != nullptr)
                return;
            seen->watch = std::make_unique<StandClock::WaitWatch>([=](uint32_t ms, const std::function<bool()>*) {
                if (seen->faulted.load()) {
                    if (seen->endedAfterMs.load() < 0) {
                        seen->endedAfterMs = qint64(StandClock::WaitedThroughMs());
                        StandClock::SetScale(scale);
                    }
                    return;
                }
                if (int(ms) != waitMs)
                    return;
                // At the stand's real speed, so that the failure recorded from another thread comes
                // while the wait sleeps; what the wait lasted after it is counted on the stand's clock.
                StandClock::SetScale(1.0);
                StandClock::MarkWaits();
                seen->faulted = true;
                StandFaultRecord* const record = &run->operation->StandFaults();
                const auto recordFailure = [record] {
                    const uint8_t supplyRead[2] = {0x25, 0x00};
                    record->Record(ORV_Exception(1, 3, supplyRead));
                };
                if (!fromAnotherThread) {
                    recordFailure();
                    return;
                }
                // Once the wait sleeps: a wait that is not woken sleeps on to its end.
                seen->recorder = std::thread([recordFailure] {
                    QThread::msleep(50);
                    recordFailure();
                });
            });
        },
        Qt::DirectConnection);
    QObject::connect(
        run, &GenericAutotester::IdentifyProgress, &receiver,
        [seen](int, int attempt, int) {
            std::lock_guard<std::mutex> guard(seen->lock);
            seen->said << attempt;
        },
        Qt::DirectConnection);
    QObject::connect(
        run, &GenericAutotester::TestFinished, &receiver, [seen] { seen->watch.reset(); }, Qt::DirectConnection);
    const Report report = Run(tester.get());
    if (seen->recorder.joinable())
        seen->recorder.join();
    StandClock::SetScale(scale);
    QVERIFY(report.finished);
    qInfo().noquote() << QTest::currentDataTag() << "| ended after" << seen->endedAfterMs.load() << "ms |"
                      << report.lines.join(" / ");
    QVERIFY(seen->faulted.load());
    // The wait ended when the failure came: from it to the run's switch-off's first pause no wait ran
    // to its end, counted on the stand's clock (a wait that the failure ended counts nothing, the
    // faulted one waited whole its length), which the machine's load does not move.
    QVERIFY2(seen->endedAfterMs.load() >= 0 && seen->endedAfterMs.load() < waitMs / 2,
             qPrintable(QString::number(seen->endedAfterMs.load())));
    QCOMPARE(GatewaySent(0x16), lls);
    QCOMPARE(GatewaySent(0x18), reads);
    {
        std::lock_guard<std::mutex> guard(seen->lock);
        QCOMPARE(seen->said, said);
    }
    QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::StandError);
    QVERIFY2(report.lines.value(0).startsWith(
                 "The stand failed, not the unit: its module Power supply (M2) (address 3) did not complete the "
                 "exchange (status 1). The unit was not judged. Error status 1; address 3 (Power supply (M2)); "
                 "error code 37, 0."),
             qPrintable(report.lines.join('\n')));
    QCOMPARE(report.lines.value(1), QString(kNoVerdict));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestConnectionFaults, "the test's thread runs the tester as its own thread does")
#include "tst_connectionfaults.moc"
