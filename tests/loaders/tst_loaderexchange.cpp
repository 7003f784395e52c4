// The command exchange both loader workers share, against the simulated stand: a frame that cannot go
// out, or whose answer fails one of the header checks, ends the job with that check's line and the
// exchange's own failure lines, and the job still leaves the stand as it found it; a stop refuses
// every command but those that put the stand back, says so once, and is the job's reason at whatever
// step it came, unless a real fault ended the job first.

#include "loaders/bdmthread.h"
#include "loaders/canthread.h"
#include "stand/orv_library.h"
#include "stand/standclock.h"
#include "tests/support/firmwarefiles.h"
#include "tests/support/loaderjob.h"
#include "tests/support/loadersteps.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QDir>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace testsupport;

namespace {

enum Loader { Bdm, Can };

// One stand for both: the BDM loader module (2) on network B, the CAN gateway (1) on network A, a
// supplied unit behind the gateway.
const char* kScenario = R"({"modules": {}, "supply": [0, 24, 0], "bdmTarget": {},
    "units": [{"type": "BGARN", "family": "bgarn", "serial": 4711, "nodeId": 21, "deviceName": "BGARN22"}]})";

int ModuleOf(Loader loader)
{
    return loader == Bdm ? 2 : 1;
}

QStringList BlockOf(Loader loader)
{
    if (loader == Bdm)
        return {"123456", "B", "2", QString(), QString(), "1", QString()};
    return {"4711", "A", "1", "21", QString(), "0"};
}

int JobOf(Loader loader)
{
    return loader == Bdm ? BdmThread::JobReadSerial : CanThread::JobReadUnit;
}

LoaderJobReport Run(Loader loader, bool stopFirst = false)
{
    return loader == Bdm ? RunLoaderJob<BdmThread>(BlockOf(Bdm), JobOf(Bdm), stopFirst)
                         : RunLoaderJob<CanThread>(BlockOf(Can), JobOf(Can), stopFirst);
}

// Whether the job left the stand as it found it: the supply untouched (the BDM loader's on, as the
// test set it: its window switches it off on closing); after a CAN job the gateway's CAN controller
// torn down and switched on again for the connected unit.
bool EndsSafe(Loader loader)
{
    if (!PayloadsTo(3).isEmpty() || ModuleState(3, "bdm") != Bytes({1}))
        return false;
    const QList<QByteArray> gateway = PayloadsTo(1);
    return loader == Bdm
           || (gateway.mid(gateway.size() - 3) == QList<QByteArray>{Bytes({0x08}), Bytes({0x07}), Bytes({0x06})}
               && ModuleState(1, "can") == Bytes({1}));
}

// The job of a loader as its window runs it, with the firmware file the programming takes and the
// power cycle for the CAN loader's jobs.
LoaderJobReport RunStopped(Loader loader, int job, const std::function<bool(const LoaderJobReport&)>& onLine,
                           const std::function<bool(const LoaderJobReport&)>& onCaption)
{
    if (loader == Bdm)
        return RunLoaderJob<BdmThread>({"123456", "B", "2", "7", "fw.glo", "1", QString()}, job, false, onLine, onCaption);
    return RunLoaderJob<CanThread>({"4711", "A", "1", "21", "fw.glo", "1"}, job, false, onLine, onCaption);
}

// A worker whose waits are watched on the stand's clock: at the given occurrence of a pause of ms it
// tells the test thread (the loader window's, which asks for stops) and slows the clock, so that the
// pause would last far longer than any test thread takes to answer; what that pause waited is kept.
template <class Worker>
class PauseWatchedWorker : public Worker
{
public:
    PauseWatchedWorker(const QStringList* block, int job, uint32_t ms, int occurrence)
        : Worker(block, job, nullptr)
        , ms(ms)
        , occurrence(occurrence)
    {
    }
    QSemaphore pauseBegun;
    std::atomic<int64_t> pauseWaited{-1};
    static constexpr double kSlowScale = 10;

protected:
    void run() override
    {
        int seen = 0;
        uint64_t before = 0;
        StandClock::WaitWatch* watching = nullptr;
        StandClock::WaitWatch watch([&](uint32_t length, const std::function<bool()>* stopRequested) {
            if (length != ms || stopRequested == nullptr || ++seen != occurrence)
                return;
            before = watching->WaitedMs();
            StandClock::SetScale(kSlowScale);
            pauseBegun.release();
        });
        watching = &watch;
        Worker::run();
        if (seen >= occurrence)
            pauseWaited = static_cast<int64_t>(watch.WaitedMs() - before);
    }

private:
    uint32_t ms;
    int occurrence;
};

int LineIndex(const LoaderJobReport& report, const QString& text)
{
    for (int i = 0; i < report.lines.size(); ++i) {
        if (report.lines[i].first == text)
            return i;
    }
    return -1;
}

} // namespace

class TestLoaderExchange : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString oldCurrent;

    void Prepare()
    {
        QVERIFY(OpenStand());
        QVERIFY(StandSim_LoadScenario(kScenario));
        // The BDM loader module answers only with its supply on.
        uint8_t frame[] = {3, 2, 0, 2, 0x0D, 1};
        const uint16_t length = sizeof frame;
        QCOMPARE(ORV_Library::Instance().Write("B", frame, &length), 0);
        uint8_t answer[256];
        uint32_t count = sizeof answer;
        QCOMPARE(ORV_Library::Instance().Read("B", answer, &count), 0);
        StandSim_ClearTrace();
    }

private slots:
    void initTestCase()
    {
        // A working folder of the test's own for the firmware file; the loaders' helper files are
        // found beside the program.
        oldCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        QVERIFY(WriteLines("fw.glo", {S2(0x7F4000, Counting(8)), S2(0x7F4080, Counting(8, 9)), S9()}));
    }
    void cleanupTestCase()
    {
        QDir::setCurrent(oldCurrent);
        testsupport::CloseStand();
    }

    // Every way the loader's first exchange can fail at the stand (the library's status, silence, a cut
    // length, another address or mode) is the stand's failure: the job says it in the one sentence, its
    // numbers beside it (the request's when the library failed or nothing whole came, else the
    // answer's echo and first byte), as its red line and as its reason.
    void failedFirstExchange_data()
    {
        QTest::addColumn<int>("loader");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("redLine");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("reason");
        const struct {
            const char* name;
            int fault;
            int value;
            const char* redLine;
            bool answered;
            // What the module did, and the numbers' status and bytes.
            const char* what;
            int status;
            int second;
        } faults[] = {
            {"frame not sent", StandSimFaultWriteStatus, 7, "Не удалось послать данные", false,
             "did not complete the exchange (status 7)", 7, 0},
            {"answer not read", StandSimFaultActedStatus, 7, "Не удалось прочитать данные", true,
             "did not complete the exchange (status 7)", 7, 0},
            {"answer under five bytes", StandSimFaultTruncate, 4, "Ответ пришел не весь: 4 байт из ", true,
             "gave no whole answer to the command", 0, 0},
            {"answer shorter than its length", StandSimFaultTruncate, 6, "Ответ пришел не весь: 6 байт из ", true,
             "gave no whole answer to the command", 0, 'M'},
            {"answer from another address", StandSimFaultWrongAddress, 0, "Не совпадает адрес", true,
             "gave no whole answer to the command", 0, 'M'},
            {"answer in another mode", StandSimFaultWrongMode, 0, "Не верная команда", true,
             "gave no whole answer to the command", 0, 'M'},
        };
        for (Loader loader : {Bdm, Can}) {
            const QString module = loader == Bdm ? "BDM loader (M2)" : "Gateway CAN (M2)";
            for (const auto& f : faults) {
                const QString reason = QStringLiteral("The stand failed, not the unit: its module %1 (address %2) %3. "
                                                      "Error status %4; address %2 (%1); error code 78, %5.")
                                           .arg(module)
                                           .arg(ModuleOf(loader))
                                           .arg(QString::fromLatin1(f.what))
                                           .arg(f.status)
                                           .arg(f.second);
                QTest::addRow("%s, %s", loader == Bdm ? "BDM" : "CAN", f.name)
                    << int(loader) << f.fault << f.value << QString::fromUtf8(f.redLine) << f.answered << reason;
            }
        }
    }
    void failedFirstExchange()
    {
        QFETCH(int, loader);
        QFETCH(int, fault);
        QFETCH(int, value);
        QFETCH(QString, redLine);
        QFETCH(bool, answered);
        QFETCH(QString, reason);
        Prepare();
        const Loader which = Loader(loader);
        StandSim_InjectFault(ModuleOf(which), 'N', fault, value, 1);
        const LoaderJobReport report = Run(which);
        QCOMPARE(report.results, QList<int>{0});
        QCOMPARE(report.Reason(), reason);
        // Every reason the job gave is the stand's.
        for (const auto& [text, flag] : report.trans) {
            if (flag == 3)
                QCOMPARE(text, reason);
        }
        // The check's line (an answer that came cut says how much of it came), the stand's sentence,
        // then the exchange's own (a frame that never went out has no answer to judge).
        int at = -1;
        for (int i = 0; i < report.lines.size() && at < 0; ++i)
            at = report.lines[i].first.startsWith(redLine) ? i : -1;
        QVERIFY2(at >= 0 && report.lines[at].second == QColor(Qt::red), qPrintable(report.Dump()));
        int next = at + 1;
        QCOMPARE(report.lines.value(next), (QPair<QString, QColor>{reason, QColor(Qt::red)}));
        ++next;
        if (answered) {
            QCOMPARE(report.lines.value(next).first, QString("Ответ не верен или отсутствует"));
            ++next;
        }
        QCOMPARE(report.lines.value(next), (QPair<QString, QColor>{"Ошибка приема-передачи", QColor(Qt::red)}));
        // No answer judged by the loader before the failure.
        for (const char* confirmed : {"Команда работы подтверждена", "Команда работы с загрузчиком подтверждена"}) {
            const int index = LineIndex(report, confirmed);
            QVERIFY2(index < 0 || index > at, qPrintable(report.Dump()));
        }
        QVERIFY2(EndsSafe(which), qPrintable(Hex(PayloadsTo(3)).join('\n')));
    }

    // The loaders take a program name of any length, closed or not (they only check that it came):
    // a one-letter name without its 0x0D is a name too, not a module's letter answer.
    void programNameOfAnyLength_data()
    {
        QTest::addColumn<int>("loader");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("closed");
        for (Loader loader : {Bdm, Can}) {
            for (int letters = 1; letters <= 8; ++letters) {
                for (bool closed : {true, false})
                    QTest::addRow("%s, %d letters, %s", loader == Bdm ? "BDM" : "CAN", letters, closed ? "closed" : "unclosed")
                        << int(loader) << QByteArray("BDMLOAD2").left(letters) << closed;
            }
        }
    }
    void programNameOfAnyLength()
    {
        QFETCH(int, loader);
        QFETCH(QByteArray, name);
        QFETCH(bool, closed);
        Prepare();
        const Loader which = Loader(loader);
        const QByteArray scenario = QByteArray(kScenario).replace(R"("modules": {})", R"("modules": {"%1": {"name": "%2"}})")
                                        .replace("%1", QByteArray::number(ModuleOf(which)))
                                        .replace("%2", name);
        QVERIFY(StandSim_LoadScenario(scenario.constData()));
        if (which == Bdm)
            BdmSupplyOn();
        StandSim_ClearTrace();
        if (!closed)
            StandSim_InjectFault(ModuleOf(which), 'N', StandSimFaultNoTerminator, 0, 1);
        const LoaderJobReport report = Run(which);
        StandSim_ClearFaults();
        QVERIFY2(!report.Reason().contains(QLatin1String("The stand failed")), qPrintable(report.Dump()));
        // The name was asked once, and the job went on to its next command.
        const QList<QByteArray> sent = PayloadsTo(ModuleOf(which));
        QVERIFY2(sent.size() > 1 && sent.first() == Bytes({'N'}) && sent.count(Bytes({'N'})) == 1, qPrintable(Hex(sent).join('\n')));
        const char* confirmed = which == Bdm ? "Команда работы подтверждена" : "Команда работы с загрузчиком подтверждена";
        QVERIFY2(report.HasLine(QString::fromUtf8(confirmed), Qt::black), qPrintable(report.Dump()));
    }

    void stopBeforeStart_data()
    {
        QTest::addColumn<int>("loader");
        QTest::addColumn<QList<QByteArray>>("moduleFrames");
        QTest::newRow("BDM") << int(Bdm) << QList<QByteArray>();
        // The CAN controller is torn down on the way out and handed back switched on.
        QTest::newRow("CAN") << int(Can) << QList<QByteArray>{Bytes({0x08}), Bytes({0x07}), Bytes({0x06})};
    }
    void stopBeforeStart()
    {
        QFETCH(int, loader);
        QFETCH(QList<QByteArray>, moduleFrames);
        Prepare();
        const Loader which = Loader(loader);
        const LoaderJobReport report = Run(which, true);
        QCOMPARE(report.results, QList<int>{0});
        const QString stopped = LoaderThread::kStoppedText;
        QCOMPARE(report.Count(stopped), 1);
        QVERIFY(report.HasLine(stopped, Qt::red));
        QCOMPARE(report.Reason(), stopped);
        QCOMPARE(report.stops, QStringList{stopped});
        QCOMPARE(PayloadsTo(ModuleOf(which)), moduleFrames);
        QVERIFY2(EndsSafe(which), qPrintable(Hex(PayloadsTo(3)).join('\n')));
        // The job's end is logged after the stop, as after any job.
        QVERIFY2(report.lines.last().first.contains(" завершена: ") && report.lines.last().second == QColor(Qt::blue),
                 qPrintable(report.Dump()));
    }

    // The technician stops a job at one of its steps (as its caption shows, or at a line of the step
    // where it waits): the job's reason is the stop, never the step's fault, and the stand is left as
    // the job found it.
    void stopAtEachStep_data()
    {
        QTest::addColumn<int>("loader");
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("line"); // the first line after the caption at which the stop comes; empty: at it
        QTest::addColumn<QString>("reason"); // the stop, after what the job had changed in the unit
        for (const LoaderStep& step : LoaderStopSteps()) {
            QTest::newRow(LoaderStepName(step).constData())
                << int(step.can ? Can : Bdm) << step.job << QString::fromUtf8(step.caption) << QString::fromUtf8(step.line)
                << StoppedReason(step);
        }
    }
    void stopAtEachStep()
    {
        QFETCH(int, loader);
        QFETCH(int, job);
        QFETCH(QString, caption);
        QFETCH(QString, line);
        QFETCH(QString, reason);
        Prepare();
        const Loader which = Loader(loader);
        const QString supplyBefore = SupplyState();
        StepStopper stopper(caption, line);
        const LoaderJobReport report = RunStopped(
            which, job, [&](const LoaderJobReport& sofar) { return stopper.AtLine(sofar.lines.last().first); },
            [&](const LoaderJobReport& sofar) { return stopper.AtCaption(sofar.trans.last().first); });
        QVERIFY2(stopper.Reached(), qPrintable(report.Dump()));
        const QString stopped = LoaderThread::kStoppedText;
        QCOMPARE(report.results, QList<int>{0});
        QCOMPARE(report.Reason(), reason);
        QCOMPARE(report.stops, QStringList{reason});
        QCOMPARE(report.Count(stopped), 1);
        QCOMPARE(SupplyState(), supplyBefore);
        QCOMPARE(ModuleState(3, "bdm"), Bytes({1}));
        if (which == Bdm) {
            QCOMPARE(PayloadsTo(2).last(), Bytes({0x02, 0x02})); // out of BDM mode
        } else {
            const QList<QByteArray> gateway = PayloadsTo(1);
            QCOMPARE(gateway.mid(gateway.size() - 3), (QList<QByteArray>{Bytes({0x08}), Bytes({0x07}), Bytes({0x06})}));
            QCOMPARE(ModuleState(1, "can"), Bytes({1}));
        }
    }

    // A stop asked from the window's thread while the job sits in one of its pauses ends the pause at
    // once, not when the pause has run its length (seconds of the technician's waiting for nothing);
    // told on the stand's clock, by what the pause waited.
    void stopEndsAPauseAtOnce_data()
    {
        QTest::addColumn<int>("loader");
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("powerCycle");
        QTest::addColumn<uint>("ms");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<QString>("reason"); // the stop, after what the job had changed in the unit
        const QString stopped = LoaderThread::kStoppedText;
        QTest::newRow("CAN power cycle at 0 V") << int(Can) << int(CanThread::JobReadUnit) << "1" << 5000u << 1 << stopped;
        QTest::newRow("CAN erase") << int(Can) << int(CanThread::JobProgram) << "0" << 5000u << 1
                                   << QString::fromUtf8(kCanEraseBegun) + ' ' + stopped;
        QTest::newRow("BDM before the erase") << int(Bdm) << int(BdmThread::JobProgram) << "1" << 2000u << 1 << stopped;
    }
    void stopEndsAPauseAtOnce()
    {
        QFETCH(int, loader);
        QFETCH(int, job);
        QFETCH(QString, powerCycle);
        QFETCH(uint, ms);
        QFETCH(int, occurrence);
        QFETCH(QString, reason);
        Prepare();
        const double scale = StandClock::Scale();
        const QStringList block = Loader(loader) == Bdm ? QStringList{"123456", "B", "2", "7", "fw.glo", "1", QString()}
                                                        : QStringList{"4711", "A", "1", "21", "fw.glo", powerCycle};
        auto run = [&](auto& worker) {
            LoaderJobReport report;
            QObject::connect(&worker, &LoaderThread::logTrans, &worker, [&](QString text, int flag) {
                report.trans.append({text, flag});
            }, Qt::DirectConnection);
            worker.start();
            // Asked from this thread once the worker has gone into the pause; a little later, so
            // that the stop finds it asleep rather than at its first look.
            const bool begun = worker.pauseBegun.tryAcquire(1, 60000);
            if (begun)
                QThread::msleep(20);
            worker.RequestStop();
            worker.wait();
            StandClock::SetScale(scale);
            QVERIFY(begun);
            QCOMPARE(report.Reason(), reason);
            const int64_t waited = worker.pauseWaited;
            QVERIFY2(waited >= 0 && waited < static_cast<int64_t>(ms), qPrintable(QString::number(waited)));
        };
        if (Loader(loader) == Bdm) {
            PauseWatchedWorker<BdmThread> worker(&block, job, ms, occurrence);
            run(worker);
        } else {
            PauseWatchedWorker<CanThread> worker(&block, job, ms, occurrence);
            run(worker);
        }
    }

    // A stop asked while an exchange is under way that then fails: the fault ended the job, and it
    // keeps its own reason: the module's silence is the stand's.
    void aFaultBeforeTheStopKeepsItsReason_data()
    {
        QTest::addColumn<int>("loader");
        QTest::addColumn<int>("job");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("sentLine");
        QTest::addColumn<QString>("reason");
        QTest::newRow("CAN unit search") << int(Can) << int(CanThread::JobProgram) << 0x16
                                         << "Послали команду: Чтение NodeID из EEPROM"
                                         << "The stand failed, not the unit: its module Gateway CAN (M2) (address 1) did not "
                                            "complete the exchange (status 7). Error status 7; address 1 (Gateway CAN (M2)); "
                                            "error code 22, 103.";
        QTest::newRow("BDM entry into BDM mode") << int(Bdm) << int(BdmThread::JobReadSerial) << 0x02
                                                 << "Послали команду: Перезапуск Блока"
                                                 << "The stand failed, not the unit: its module BDM loader (M2) (address 2) "
                                                    "did not complete the exchange (status 7). Error status 7; address 2 "
                                                    "(BDM loader (M2)); error code 2, 1.";
    }
    void aFaultBeforeTheStopKeepsItsReason()
    {
        QFETCH(int, loader);
        QFETCH(int, job);
        QFETCH(int, command);
        QFETCH(QString, sentLine);
        QFETCH(QString, reason);
        Prepare();
        const Loader which = Loader(loader);
        StandSim_InjectFault(ModuleOf(which), command, StandSimFaultSilence, 0, 1);
        // Asked once the request is out and its answer not yet read.
        const LoaderJobReport report = RunStopped(
            which, job, [&](const LoaderJobReport& sofar) { return sofar.lines.last().first == sentLine; }, {});
        StandSim_ClearFaults();
        QCOMPARE(report.results, QList<int>{0});
        QCOMPARE(report.Reason(), reason);
        QVERIFY(report.stops.isEmpty());
        QCOMPARE(report.Count(LoaderThread::kStoppedText), 0);
    }
};

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestLoaderExchange, "the test's thread runs the loader's jobs as its worker does")
#include "tst_loaderexchange.moc"
