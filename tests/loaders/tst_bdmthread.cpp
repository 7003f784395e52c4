// The BDM loader's worker against the simulated stand: the frames of each job in the stand's
// trace, the unit's memory afterwards, and the failures with their lines, result and what they leave.

#include "loaders/bdmthread.h"
#include "loaders/helperfiles.h"
#include "stand/orv_library.h"
#include "stand/supplyrecord.h"
#include "tests/support/firmwarefiles.h"
#include "tests/support/loaderjob.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

namespace {

QString Scenario(const QString& target)
{
    return QStringLiteral(R"({"modules": {}, "units": [], "bdmTarget": %1})").arg(target);
}

void SwitchBdmController(bool on)
{
    uint8_t frame[] = {3, 2, 0, 2, 0x0D, static_cast<uint8_t>(on ? 1 : 0)};
    const uint16_t length = sizeof frame;
    ORV_Library::Instance().Write("B", frame, &length);
    uint8_t answer[256];
    uint32_t count = sizeof answer;
    ORV_Library::Instance().Read("B", answer, &count);
}

QByteArray State(int address, const char* name, int size = 128)
{
    QByteArray value(size, 0);
    const int length = StandSim_ModuleState(address, name, reinterpret_cast<uint8_t*>(value.data()), size);
    return length < 0 ? QByteArray() : value.left(length);
}

QStringList Block(int job, const QString& file = QString(), const QString& value = QString(), const QString& cpu = "1")
{
    return {QStringLiteral("123456"), QStringLiteral("B"), job == BdmThread::JobOnBdm ? "3" : "2", value, file, cpu, QString()};
}

// The payloads sent to the BDM loader module, as hex text.
QStringList BdmPayloads()
{
    QStringList payloads;
    for (const QByteArray& payload : PayloadsTo(2))
        payloads << Hex(payload);
    return payloads;
}

// A failed or stopped job leaves the BDM supply as it found it (on) and ends with the unit leaving
// BDM mode.
bool LeftOutOfBdmModeSupplyOn(QString* why)
{
    const QStringList payloads = BdmPayloads();
    *why = QStringLiteral("to the loader: ") + payloads.join(QStringLiteral(" | ")) + QStringLiteral("; to the supply: ")
           + Hex(PayloadsTo(3)).join(QStringLiteral(" | "));
    return PayloadsTo(3).isEmpty() && State(3, "bdm") == Bytes({1}) && !payloads.isEmpty() && payloads.last() == "02 02";
}

} // namespace

class TestBdmThread : public QObject
{
    Q_OBJECT

    testsupport::BootImageFolder folder;

    void Prepare(const QString& target, bool bdmOn = true)
    {
        QVERIFY(OpenStand());
        QVERIFY(StandSim_LoadScenario(Scenario(target).toUtf8().constData()));
        if (bdmOn)
            SwitchBdmController(true);
        StandSim_ClearTrace();
    }

private slots:
    void initTestCase()
    {
        // The boot loader image made by the build lies beside the program.
        QVERIFY(folder.Enter());
    }
    void cleanupTestCase()
    {
        folder.Leave();
        testsupport::CloseStand();
    }

    void readSerial_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("cpuType");
        QTest::newRow("HCS12X") << R"({"cpu": "HCS12X", "partId": "0xC080", "serial": 123456, "nodeId": 7})" << 2;
        QTest::newRow("HCS12") << R"({"cpu": "HCS12", "partId": "0x0012", "serial": 123456, "nodeId": 7})" << 1;
        QTest::newRow("unknown part still succeeds") << R"({"partId": "0x3000", "serial": 123456, "nodeId": 7})" << 0;
    }
    void readSerial()
    {
        QFETCH(QString, target);
        QFETCH(int, cpuType);
        Prepare(target);
        const LoaderJobReport report = RunLoaderJob<BdmThread>(Block(BdmThread::JobReadSerial), BdmThread::JobReadSerial);
        QCOMPARE(report.results, QList<int>{2});
        QCOMPARE(report.serials, QList<uint>{123456});
        QCOMPARE(report.nodeIds, QList<int>{7});
        QCOMPARE(report.cpuTypes, QList<int>{cpuType});
        QCOMPARE(report.percents, (QList<int>{15, 15, 30, 45, 75, 100}));
        QCOMPARE(BdmPayloads(), (QStringList{"4e", "02 01", "03 e8 f0 14", "03 e8 f0 16", "03 e8 f0 18", "0b", "02 02",
                                             "03 e8 00 1a"}));
        QVERIFY(report.HasLine("Работа успешна завершена", Qt::green));
    }

    void writeNodeId()
    {
        Prepare("{}");
        const LoaderJobReport report =
            RunLoaderJob<BdmThread>(Block(BdmThread::JobWriteNodeId, QString(), "127", QString()), BdmThread::JobWriteNodeId);
        QCOMPARE(report.results, QList<int>{6});
        QCOMPARE(State(2, "eeprom"), Bytes({0x4C, 0x7F, 0x03, 0xC0}));
        const QStringList payloads = BdmPayloads();
        QVERIFY(payloads.contains("04 c8 01 1a 4c 7f"));
        QVERIFY(payloads.contains("04 c8 01 18 04 00"));
        QVERIFY(payloads.contains("04 c8 01 1a 03 c0"));
        QVERIFY(payloads.contains("04 c0 01 16 60 00"));
        QVERIFY(payloads.contains("04 c0 01 10 5f 00"));
        QVERIFY(payloads.contains("04 c0 01 15 00 30"));
        QCOMPARE(payloads.last(), QString("02 02"));
        // The unit reports the NodeID it now holds.
        StandSim_ClearTrace();
        QCOMPARE(RunLoaderJob<BdmThread>(Block(BdmThread::JobReadSerial), BdmThread::JobReadSerial).nodeIds, QList<int>{127});
    }

    void lamps()
    {
        Prepare("{}");
        const LoaderJobReport report = RunLoaderJob<BdmThread>(Block(BdmThread::JobRab, QString(), "1"), BdmThread::JobRab);
        QVERIFY(report.results.isEmpty());
        QCOMPARE(BdmPayloads(), (QStringList{"4e", "02 01", "0c 01"}));
        QCOMPARE(State(2, "lamps"), Bytes({1, 0}));
        QCOMPARE(State(2, "bdm"), Bytes({1})); // stays stopped in BDM mode
        QVERIFY(report.HasLine("Послали команду: Неизвестная команда", Qt::black));
    }

    void otherJobOnlyConnects()
    {
        Prepare("{}");
        const LoaderJobReport report = RunLoaderJob<BdmThread>(Block(8), 8);
        QVERIFY(report.results.isEmpty());
        QCOMPARE(BdmPayloads(), QStringList{"4e"});
        QVERIFY(report.HasLine("Работа успешна завершена", Qt::green));
    }

    void programSRecords()
    {
        Prepare(R"({"cpu": "HCS12X"})");
        // 12 records of one page (two reads of the reader), a record across a page end, a page in
        // another bank, the boot loader's area and the vectors that are never written.
        QStringList lines;
        for (int i = 0; i < 12; ++i)
            lines << S2(0x7F4000 + 8 * i, Counting(8, 1 + 8 * i));
        lines << S2(0x7F40F0, Counting(32, 0x80)) << S2(0x7D0000, Counting(4, 0x40)) << S2(0x7FF800, Counting(4))
              << S2(0x7FFF80, Counting(4)) << S9();
        QVERIFY(WriteLines("fw.glo", lines));
        const LoaderJobReport report = RunLoaderJob<BdmThread>(Block(BdmThread::JobProgram, "fw.glo", "33"), BdmThread::JobProgram);
        QVERIFY2(report.results == QList<int>{3}, qPrintable(report.Dump()));
        QCOMPARE(State(2, "page:FD:0000").left(96), Counting(96, 1));
        QCOMPARE(State(2, "page:FD:00F0").left(32), Counting(32, 0x80));
        QCOMPARE(State(2, "page:E4:0000").left(4), Counting(4, 0x40));
        QCOMPARE(State(2, "tags"), Bytes({0xFF, 33}));
        QCOMPARE(State(2, "massErases"), Bytes({1}));
        // The boot loader with the serial number and the configuration bytes.
        const QByteArray boot = State(2, "mem:F000");
        QCOMPARE(boot.mid(0x15, 4), Bytes({0x00, 0x01, 0xE2, 0x40}));
        QCOMPARE(State(2, "mem:FF00").mid(0x0D, 3), Bytes({0xCF, 0xFF, 0xFE}));
        // Every page once: three firmware pages (one of them in two pieces) and 32 of the boot loader.
        int loads = 0;
        for (const QString& payload : BdmPayloads())
            loads += payload.startsWith("06 ") ? 1 : 0;
        QCOMPARE(loads, 4 + 32);
        QVERIFY(BdmPayloads().contains("08 fd 00"));
        QVERIFY(BdmPayloads().contains("08 e4 01"));
        QCOMPARE(BdmPayloads().last(), QString("02 02"));
        QVERIFY(report.HasLine("BootROM программа загружена", Qt::green));
    }

    void programMemoryImage()
    {
        Prepare(R"({"cpu": "HCS12"})");
        QByteArray vectors(128, static_cast<char>(0xFF));
        vectors.replace(0, 4, Bytes({0x12, 0x34, 0x56, 0x78}));
        QVERIFY(WriteFile("fw.tsk", Image(0x10000, {{0x4000, Counting(16)}, {0xC100, Counting(8, 0x20)}, {0xFF80, vectors}})));
        const LoaderJobReport report = RunLoaderJob<BdmThread>(Block(BdmThread::JobProgram, "fw.tsk", "5", "0"), BdmThread::JobProgram);
        QVERIFY2(report.results == QList<int>{3}, qPrintable(report.Dump()));
        const QStringList payloads = BdmPayloads();
        // The page at file offset 0x4000 goes in at 0x8000 and is read back at 0x4000.
        QVERIFY(payloads.contains("07 40 00"));
        QVERIFY(std::any_of(payloads.begin(), payloads.end(), [](const QString& p) { return p.startsWith("06 80 00 00 01 02"); }));
        QCOMPARE(State(2, "mem:4000").left(16), Counting(16));
        QCOMPARE(State(2, "mem:C100").left(8), Counting(8, 0x20));
        QCOMPARE(State(2, "mem:EF00").left(64), QByteArray(64, static_cast<char>(0xFF)));
        QCOMPARE(State(2, "mem:EF40").left(6), Bytes({0x06, 0x12, 0x34, 0x06, 0x56, 0x78}));
        // The firmware's own vectors never reach 0xFF80: the boot loader's stay there.
        QCOMPARE(State(2, "mem:FF80").left(2), Bytes({0xEF, 0x40}));
    }

    void bootUpdate()
    {
        Prepare(R"({"cpu": "HCS12X"})");
        const LoaderJobReport report = RunLoaderJob<BdmThread>(Block(BdmThread::JobUpdateBoot), BdmThread::JobUpdateBoot);
        QCOMPARE(report.results, QList<int>{1});
        QFile image("fix_boot.tsk");
        QVERIFY(image.open(QIODevice::ReadOnly));
        QByteArray expected = image.readAll().mid(0xF000, 128);
        expected.replace(0x09, 16, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 0xE2, 0x40}));
        QCOMPARE(State(2, "mem:F000"), expected);
        const QStringList payloads = BdmPayloads();
        QCOMPARE(payloads.mid(0, 4), (QStringList{"4e", "02 01", "04 c0 01 04 ff 00", "03 e8 01 04"}));
        QVERIFY(payloads.contains("08 fe 00"));
        QVERIFY(payloads.contains("05 ff 00 01"));
        QCOMPARE(State(2, "massErases"), Bytes({0}));
        // 32 pages: the progress ends at 100 with the last one.
        QCOMPARE(report.percents.mid(report.percents.size() - 3), (QList<int>{93, 96, 100}));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("bdmOn");
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("redLine");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("erased");
        const QStringList good{S2(0x7F4000, Counting(8)), S9()};
        QTest::newRow("flipped byte on verify") << R"({"flipReadAt": "0x8000"})" << true << 2 << "fw.glo" << good
                                                << "FLASH verify error"
                                                << "The unit's FLASH and EEPROM were erased: its program is gone. The unit could "
                                                   "not be programmed"
                                                << true;
        QTest::newRow("silent unit") << R"({"present": false})" << true << 1 << "" << QStringList()
                                     << "Ошибка чтения параметров блока" << "The unit's parameters could not be read" << false;
        // The loader module itself does not answer: the stand's failure.
        QTest::newRow("no BDM supply") << "{}" << false << 1 << "" << QStringList() << "Ошибка соединения с блоком BDMLoader"
                                       << "The stand failed, not the unit: its module BDM loader (M2) (address 2) did not "
                                          "complete the exchange (status 7). Error status 7; address 2 (BDM loader (M2)); "
                                          "error code 78, 0."
                                       << false;
        QTest::newRow("wrong file ending") << "{}" << true << 2 << "fw.s19" << good << "The firmware file's type is not supported (.tsk, .bnk or .glo expected): fw.s19"
                                           << "The firmware file's type is not supported (.tsk, .bnk or .glo expected): fw.s19" << false;
        QStringList broken = good;
        broken.prepend("S2087F400001020304FF");
        QTest::newRow("broken S-record") << "{}" << true << 2 << "fw.glo" << broken
                                         << "Line 1 of the firmware file: a wrong checksum"
                                         << "Line 1 of the firmware file: a wrong checksum" << false;
        QTest::newRow("EEPROM never ready") << R"({"eepromStuck": true})" << true << 6 << "" << QStringList()
                                            << "Истекло время ожидания EEPROM"
                                            << "The writing of the NodeID record into the unit's EEPROM was begun: the record may "
                                               "be broken. The unit's NodeID could not be written"
                                            << false;
    }
    void failures()
    {
        QFETCH(QString, target);
        QFETCH(bool, bdmOn);
        QFETCH(int, job);
        QFETCH(QString, file);
        QFETCH(QStringList, lines);
        QFETCH(QString, redLine);
        QFETCH(QString, reason);
        QFETCH(bool, erased);
        Prepare(target, bdmOn);
        if (!file.isEmpty())
            QVERIFY(WriteLines(file, lines));
        const LoaderJobReport report = RunLoaderJob<BdmThread>(Block(job, file, "5"), job);
        QCOMPARE(report.results, QList<int>{0});
        QVERIFY2(report.HasLine(redLine, Qt::red), qPrintable(report.Dump()));
        QCOMPARE(report.Reason(), reason);
        QCOMPARE(State(2, "massErases"), Bytes({erased ? 1 : 0}));
        // The BDM supply stays as it was; the unit leaves BDM mode unless the loader never answered.
        QString why;
        if (bdmOn)
            QVERIFY2(LeftOutOfBdmModeSupplyOn(&why), qPrintable(why));
        else
            QCOMPARE(BdmPayloads(), QStringList{"4e"});
        QVERIFY(PayloadsTo(3).isEmpty());
    }

    // The loader module without its supply: the job's reason says so and names the window's box when
    // the block says it is unticked, and the stand is not judged by it; ticked, or from a caller
    // without the box (the self test), the module's silence stays the stand's failure.
    void silentLoaderAndTheSupplyBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("standFailed");
        const QString stand = "The stand failed, not the unit: its module BDM loader (M2) (address 2) did not complete the "
                              "exchange (status 7). Error status 7; address 2 (BDM loader (M2)); error code 78, 0.";
        QTest::newRow("unticked") << "0"
                                  << "No connection with the BDMLoader module\nThe BDM loader answers only while \"Unit "
                                     "supply from BDM\" is ticked."
                                  << false;
        QTest::newRow("ticked") << "1" << stand << true;
        QTest::newRow("no box") << "" << stand << true;
    }
    void silentLoaderAndTheSupplyBox()
    {
        QFETCH(QString, box);
        QFETCH(QString, reason);
        QFETCH(bool, standFailed);
        Prepare("{}", false);
        for (int job : {int(BdmThread::JobUpdateBoot), int(BdmThread::JobReadSerial), int(BdmThread::JobProgram),
                        int(BdmThread::JobReset), int(BdmThread::JobRab), int(BdmThread::JobObm), int(BdmThread::JobWriteNodeId)}) {
            StandSim_ClearTrace();
            QStringList block = Block(job, "fw.glo", "5");
            block[BdmThread::FieldBdmSupply] = box;
            const LoaderJobReport report = RunLoaderJob<BdmThread>(block, job);
            QCOMPARE(report.results, QList<int>{0});
            QCOMPARE(report.Reason(), reason);
            QCOMPARE(report.standFailed, standFailed);
            QVERIFY2(report.HasLine("Ошибка соединения с блоком BDMLoader", Qt::red), qPrintable(report.Dump()));
            QCOMPARE(BdmPayloads(), QStringList{"4e"});
        }
    }

    void shortReadBackNeverVerifies()
    {
        Prepare("{}");
        QVERIFY(WriteLines("fw.glo", {S2(0x7F4000, Counting(8)), S9()}));
        // The page read brings 10 bytes only; the bytes of an earlier read must not count.
        const QByteArray tenBytes = Counting(10);
        StandSim_InjectAnswer(2, 0x07, reinterpret_cast<const uint8_t*>(tenBytes.constData()), tenBytes.size(), -1);
        const LoaderJobReport report = RunLoaderJob<BdmThread>(Block(BdmThread::JobProgram, "fw.glo"), BdmThread::JobProgram);
        StandSim_ClearFaults();
        QCOMPARE(report.results, QList<int>{0});
        QVERIFY(report.HasLine("FLASH read error", Qt::red));
    }

    void missingBootImageRefusedBeforeErase_data()
    {
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("reason");
        // The short file in the working folder is the one taken, and named.
        const QString detail = "Файл " + QDir::toNativeSeparators(QDir::current().filePath("fix_boot.tsk"))
                               + " не читается или короче 64 КБ";
        // Programming names the file as its reason; the boot update keeps its own and logs the detail.
        QTest::newRow("program") << int(BdmThread::JobProgram) << detail;
        QTest::newRow("boot update") << int(BdmThread::JobUpdateBoot) << "The unit's BootROM could not be updated";
    }
    void missingBootImageRefusedBeforeErase()
    {
        QFETCH(int, job);
        QFETCH(QString, reason);
        Prepare("{}");
        QVERIFY(WriteLines("fw.glo", {S2(0x7F4000, Counting(8)), S9()}));
        QVERIFY(QFile::rename("fix_boot.tsk", "fix_boot.keep"));
        QVERIFY(WriteFile("fix_boot.tsk", QByteArray(0x8000, 1))); // too short to hold the boot loader
        const LoaderJobReport report = RunLoaderJob<BdmThread>(Block(job, "fw.glo"), job);
        QFile::remove("fix_boot.tsk");
        QVERIFY(QFile::rename("fix_boot.keep", "fix_boot.tsk"));
        QCOMPARE(report.results, QList<int>{0});
        QCOMPARE(report.Reason(), reason);
        const QString detail = "Файл " + QDir::toNativeSeparators(QDir::current().filePath("fix_boot.tsk"))
                               + " не читается или короче 64 КБ";
        QVERIFY2(report.HasLine(detail, Qt::red), qPrintable(report.Dump()));
        QCOMPARE(State(2, "massErases"), Bytes({0}));
        const QStringList payloads = BdmPayloads();
        QVERIFY(std::none_of(payloads.begin(), payloads.end(), [](const QString& p) { return p.startsWith("05 "); }));
        QString why;
        QVERIFY2(LeftOutOfBdmModeSupplyOn(&why), qPrintable(why));
    }

    // Started from another folder, the boot update takes the boot loader image beside the program.
    void bootUpdateFromAnotherFolder()
    {
        Prepare(R"({"cpu": "HCS12X"})");
        QTemporaryDir elsewhere;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        const LoaderJobReport report = RunLoaderJob<BdmThread>(Block(BdmThread::JobUpdateBoot), BdmThread::JobUpdateBoot);
        QVERIFY(QDir::setCurrent(before));
        QVERIFY2(report.results == QList<int>{1}, qPrintable(report.Dump()));
        QFile image(QCoreApplication::applicationDirPath() + "/fix_boot.tsk");
        QVERIFY(image.open(QIODevice::ReadOnly));
        // Past the serial number the loader writes into it, the page is the file's.
        QCOMPARE(State(2, "mem:F000").mid(0x19), image.readAll().mid(0xF019, 128 - 0x19));
    }

    // Where a helper file is taken from: the working folder's copy first, else the one beside the
    // program; a file in neither is named with the folders searched.
    void helperFileLookup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("inWorkingFolder");
        QTest::addColumn<QString>("found"); // "work", "program" or empty
        QTest::newRow("beside the program only") << "fix_boot.tsk" << false << "program";
        QTest::newRow("in the working folder too") << "fix_boot.tsk" << true << "work";
        QTest::newRow("in neither") << "no_such_helper.tsk" << false << "";
    }
    void helperFileLookup()
    {
        QFETCH(QString, name);
        QFETCH(bool, inWorkingFolder);
        QFETCH(QString, found);
        QTemporaryDir elsewhere;
        const QString before = QDir::currentPath();
        // The fixture's working folder holds a copy of the boot loader image.
        QVERIFY(QDir::setCurrent(inWorkingFolder ? before : elsewhere.path()));
        const QString work = QDir::currentPath();
        const QString path = helperfiles::Find(name);
        const QString missing = helperfiles::NotFound(name);
        QVERIFY(QDir::setCurrent(before));
        const QString program = QCoreApplication::applicationDirPath();
        if (found.isEmpty())
            QCOMPARE(path, QString());
        else
            QCOMPARE(QFileInfo(path).absoluteFilePath(), QDir(found == "work" ? work : program).absoluteFilePath(name));
        QCOMPARE(missing, "Файл " + name + " не найден (искали в папках: " + QDir::toNativeSeparators(work) + "; "
                              + QDir::toNativeSeparators(program) + ")");
    }

    void stopEndsTheJobOutOfBdmMode()
    {
        Prepare("{}");
        QVERIFY(WriteLines("fw.glo", {S2(0x7F4000, Counting(8)), S9()}));
        // Asked to stop once the loader module has answered.
        const LoaderJobReport report = RunLoaderJob<BdmThread>(
            Block(BdmThread::JobProgram, "fw.glo"), BdmThread::JobProgram, false,
            [](const LoaderJobReport& sofar) { return sofar.lines.last().first == "Соединение с блоком BDMLoader установлено"; });
        QCOMPARE(report.results, QList<int>{0});
        QCOMPARE(State(2, "massErases"), Bytes({0}));
        // The window that asked for the stop switches the BDM supply off when it closes.
        QString why;
        QVERIFY2(LeftOutOfBdmModeSupplyOn(&why), qPrintable(why));
        QCOMPARE(BdmPayloads(), (QStringList{"4e", "02 02"}));
    }

    void bdmPowerJob()
    {
        Prepare("{}", false);
        LoaderJobReport report = RunLoaderJob<BdmThread>(Block(BdmThread::JobOnBdm, QString(), "1"), BdmThread::JobOnBdm);
        QVERIFY(report.results.isEmpty());
        QVERIFY(report.HasLine("Питание BDM влючено", Qt::green));
        QCOMPARE(PayloadsTo(3), (QList<QByteArray>{Bytes({'N'}), Bytes({0x0D, 0x01})}));
        QVERIFY(RunLoaderJob<BdmThread>(Block(1), 1).results == QList<int>{2});
    }

    // The BDM supply's switch-off writes the record of a supply left on: a refused one holds the
    // BDM supply with its problem, the next one that goes through clears it, and one that a stop
    // refused before anything was sent switched nothing and leaves the record as it was.
    void bdmSupplyOffWritesTheRecord()
    {
        Prepare("{}", true);
        const QStringList off = Block(BdmThread::JobOnBdm, QString(), "0");
        LoaderJobReport report = RunLoaderJob<BdmThread>(off, BdmThread::JobOnBdm, true);
        QCOMPARE(report.results, QList<int>{0});
        QCOMPARE(supplyrecord::Current().parts, 0);
        StandSim_InjectFault(3, 0x0D, StandSimFaultStatus, 7, -1);
        report = RunLoaderJob<BdmThread>(off, BdmThread::JobOnBdm);
        StandSim_ClearFaults();
        QCOMPARE(report.results, QList<int>{0});
        QCOMPARE(supplyrecord::Current().parts, int(supplyrecord::BdmSupply));
        // The library's status was 0, its success: the record says what the supply did instead.
        QCOMPARE(supplyrecord::Current().problem, QString("Power supply (M2), address 3: no answer to command 13, 0."));
        StandSim_InjectFault(3, 0x0D, StandSimFaultWrongEcho, 0, -1);
        RunLoaderJob<BdmThread>(off, BdmThread::JobOnBdm);
        StandSim_ClearFaults();
        QCOMPARE(supplyrecord::Current().parts, int(supplyrecord::BdmSupply));
        QCOMPARE(supplyrecord::Current().problem,
                 QString("Power supply (M2), address 3: command 13, 0 not confirmed (the answer was not its own)."));
        // A stopped switch-off leaves it as it is.
        RunLoaderJob<BdmThread>(off, BdmThread::JobOnBdm, true);
        QCOMPARE(supplyrecord::Current().parts, int(supplyrecord::BdmSupply));
        report = RunLoaderJob<BdmThread>(off, BdmThread::JobOnBdm);
        QVERIFY(report.HasLine("Питание BDM выключено", Qt::green));
        QCOMPARE(supplyrecord::Current().parts, 0);
        QCOMPARE(supplyrecord::Current().problem, QString());
    }

    void nodeIdRecord()
    {
        const auto record = BdmThread::NodeIdRecord(5);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(record.data()), 4), Bytes({0x4C, 0x05, 0x03, 0xB0}));
    }
};

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBdmThread, "the test's thread runs the loader's jobs as its worker does")
#include "tst_bdmthread.moc"
