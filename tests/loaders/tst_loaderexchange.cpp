// The command exchange both loader workers share, against the simulated stand: a frame that cannot go
// out, or whose answer fails one of the header checks, ends the job with that check's line and the
// exchange's own failure lines, and the job still leaves the stand as it found it; a stop asked
// before the job refuses every command but those that put the stand back, and says so once.

#include "loaders/bdmthread.h"
#include "loaders/canthread.h"
#include "stand/orv_library.h"
#include "tests/support/loaderjob.h"
#include "tests/support/standsim.h"

#include <QTest>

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
    void cleanupTestCase() { ORV_Library::Instance().CloseLibrary(); }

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
        } faults[] = {
            {"frame not sent", StandSimFaultWriteStatus, 7, "Не удалось послать данные", false},
            {"answer not read", StandSimFaultActedStatus, 7, "Не удалось прочитать данные", true},
            {"answer under five bytes", StandSimFaultTruncate, 4, "Ответ не пришел", true},
            {"answer shorter than its length", StandSimFaultTruncate, 6, "Ответ не пришел", true},
            {"answer from another address", StandSimFaultWrongAddress, 0, "Не совпадает адрес", true},
            {"answer in another mode", StandSimFaultWrongMode, 0, "Не верная команда", true},
        };
        for (Loader loader : {Bdm, Can}) {
            const QString reason = loader == Bdm ? "Нет связи с блоком BDMLoader" : "Нет связи с ORV";
            for (const auto& f : faults) {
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
        // The check's line, then the exchange's own (a frame that never went out has no answer to judge).
        const int at = LineIndex(report, redLine);
        QVERIFY2(at >= 0 && report.lines[at].second == QColor(Qt::red), qPrintable(report.Dump()));
        int next = at + 1;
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
        int stops = 0;
        for (const auto& line : report.lines)
            stops += line.first == "Работа прервана" ? 1 : 0;
        QCOMPARE(stops, 1);
        QVERIFY(report.HasLine("Работа прервана", Qt::red));
        QCOMPARE(PayloadsTo(ModuleOf(which)), moduleFrames);
        QVERIFY2(EndsSafe(which), qPrintable(Hex(PayloadsTo(3)).join('\n')));
    }
};

QTEST_MAIN(TestLoaderExchange)
#include "tst_loaderexchange.moc"
