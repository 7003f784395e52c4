// The CAN loader's worker against the simulated stand: gateway and supply frames in the stand's
// trace, what the unit's boot loader took, and the failures with their lines, result and the stand
// (supply, CAN controller) they leave as they found it.

#include "loaders/canthread.h"
#include "stand/modules/powersupply.h"
#include "stand/orv_library.h"
#include "stand/supplyrecord.h"
#include "tests/support/firmwarefiles.h"
#include "tests/support/loaderjob.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

namespace {

QString Scenario(const QString& unitExtra, bool powered = true)
{
    return QStringLiteral(R"({"modules": {}, %1 "units": [{"type": "BGARN", "family": "bgarn", "serial": 4711,
        "nodeId": 21, "deviceName": "BGARN22" %2}]})")
        .arg(powered ? QStringLiteral(R"("supply": [0, 24, 0],)") : QString(), unitExtra);
}

QByteArray State(const std::string& name, int size = 256)
{
    QByteArray value(size, 0);
    const int length = StandSim_ModuleState(1, name.c_str(), reinterpret_cast<uint8_t*>(value.data()), size);
    return length < 0 ? QByteArray() : value.left(length);
}

int Number(const std::string& name)
{
    const QByteArray value = State(name);
    int number = 0;
    for (char byte : value)
        number = number << 8 | static_cast<uint8_t>(byte);
    return number;
}

QStringList Block(const QString& file = QString(), const QString& powerCycle = "0", const QString& node = "21")
{
    return {QStringLiteral("4711"), QStringLiteral("A"), QStringLiteral("1"), node, file, powerCycle};
}

QStringList GatewayPayloads()
{
    QStringList payloads;
    for (const QByteArray& payload : PayloadsTo(1))
        payloads << Hex(payload.left(16));
    return payloads;
}

int CountStarting(const QStringList& payloads, const QString& start)
{
    return static_cast<int>(std::count_if(payloads.begin(), payloads.end(), [&](const QString& p) { return p.startsWith(start); }));
}

const QByteArray kChannelsOff = Bytes({0x21, 3, 0, 1, 2});
const QByteArray kReadVoltages = Bytes({0x25, 3, 0, 1, 2});

} // namespace

class TestCanThread : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString oldCurrent;

    void Prepare(const QString& scenario)
    {
        QVERIFY(OpenStand());
        QVERIFY(StandSim_LoadScenario(scenario.toUtf8().constData()));
        StandSim_ClearTrace();
    }

    // Channel 0 set to 12 V but off, channel 1 on at 24 V (the unit's), channel 2 on at 0 V.
    void PrepareThreeChannels(bool enablesAtZero = false)
    {
        Prepare(enablesAtZero ? Scenario(QString()).replace("{\"modules\": {}, ", "{\"modules\": {}, \"supplyEnablesAtZero\": true, ")
                              : Scenario(QString()));
        {
            T_M2_PowerSupply supply;
            supply.SetChannelValues(T_M2_PowerSupply::Voltage, 1, 0, 1200, 0, 0, 0, 0);
            supply.SwitchChannels(1, 4);
        }
        QCOMPARE(SupplyState(), QString("0: 12.00 V off; 1: 24.00 V on; 2: 0.00 V on"));
        StandSim_ClearTrace();
    }

private slots:
    void initTestCase()
    {
        oldCurrent = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void cleanupTestCase()
    {
        QDir::setCurrent(oldCurrent);
        testsupport::CloseStand();
    }

    void readUnit()
    {
        Prepare(Scenario(QString()));
        const LoaderJobReport report = RunLoaderJob<CanThread>(Block(), CanThread::JobReadUnit);
        QVERIFY2(report.results == QList<int>{2}, qPrintable(report.Dump()));
        QCOMPARE(report.nodeIds, QList<int>{21});
        QCOMPARE(report.unitTypes, QStringList{"BGARN22"});
        QCOMPARE(report.percents, (QList<int>{10, 40, 70, 100}));
        QCOMPARE(GatewayPayloads(),
                 (QStringList{"4e", "08", "02 02 00 07 e5 00 01 00 08 01 07 e4 00 07 00 08", "06", "16 67 12 00 00",
                              "05 01 00 07 e5 00 08 04 00 00 00 00 00 00 00", "1a", "17 15", "18 10 08 00", "08", "07",
                              "06"}));
        QVERIFY(PayloadsTo(3).isEmpty()); // no power cycle asked for
        QVERIFY(report.HasLine("Ответ от устройства: 0 2 0 2 6 13 ", Qt::black));
    }

    void nodeId127SkipsTheType()
    {
        Prepare(Scenario(QString()).replace("\"nodeId\": 21", "\"nodeId\": 127"));
        const LoaderJobReport report = RunLoaderJob<CanThread>(Block(), CanThread::JobReadUnit);
        QCOMPARE(report.results, QList<int>{2});
        QCOMPARE(report.percents.last(), 100);
        QCOMPARE(CountStarting(GatewayPayloads(), "18"), 0);
    }

    void programSRecords()
    {
        Prepare(Scenario(QString()));
        QStringList lines;
        for (int i = 0; i < 12; ++i)
            lines << S2(0x7F4000 + 8 * i, Counting(8, 1 + 8 * i));
        lines << S2(0x780000, Counting(4, 0x40)) << S2(0x7FF800, Counting(4)) << S9();
        QVERIFY(WriteLines("fw.glo", lines));
        const LoaderJobReport report = RunLoaderJob<CanThread>(Block("fw.glo", "1"), CanThread::JobProgram);
        QVERIFY2(report.results == QList<int>{1}, qPrintable(report.Dump()));
        QCOMPARE(report.nodeIds, QList<int>{21});
        // The power cycle: the readings and their confirmation, then the channel that delivers (1) off,
        // on again and at its volts.
        QCOMPARE(PayloadsTo(3), (QList<QByteArray>{kReadVoltages, kReadVoltages, Bytes({0x21, 1, 1}), Bytes({0x20, 1, 1}),
                                                   Bytes({0x22, 1, 1, 24, 0})}));
        // The RAM program from "ram_fls.tsk", 16 pages, and the jump into it.
        QFile ramImage(QCoreApplication::applicationDirPath() + "/ram_fls.tsk");
        QVERIFY(ramImage.open(QIODevice::ReadOnly));
        QCOMPARE(State("boot:ram", 4096), ramImage.readAll().mid(0x2200, 0x800));
        const QStringList payloads = GatewayPayloads();
        QVERIFY(payloads.contains("05 01 00 07 e5 00 08 80 83 f2 28 20 00 00 00"));
        QVERIFY(payloads.contains("05 01 00 07 e5 00 08 80 ac 42 ff 03 28 00 00"));
        QVERIFY(payloads.contains("05 01 00 07 e5 00 08 80 ab 00 00 00 00 00 00"));
        // Each page once, at its mapped target; the boot loader's area never.
        QCOMPARE(Number("boot:writes"), 2);
        QCOMPARE(State("boot:flash:FD8000").left(96), Counting(96, 1));
        QCOMPARE(State("boot:flash:E08000").left(4), Counting(4, 0x40));
        QCOMPARE(State("boot:flag"), Bytes({21, 1}));
        QCOMPARE(Number("boot:restarts"), 1);
        QVERIFY(report.HasLine("Работа успешна завершена", Qt::green));
    }

    void programMemoryImage()
    {
        Prepare(Scenario(QString()));
        QByteArray vectors(128, static_cast<char>(0xFF));
        vectors.replace(0, 4, Bytes({0x12, 0x34, 0x56, 0x78}));
        // Ends at 0x10000: nothing paged; a page with one 0x00 byte counts as data here.
        QVERIFY(WriteFile("fw.tsk", Image(0x10000, {{0x4000, Counting(16)}, {0xC080, QByteArray(1, 0)}, {0xFF80, vectors}})));
        const LoaderJobReport report = RunLoaderJob<CanThread>(Block("fw.tsk"), CanThread::JobProgram);
        QVERIFY2(report.results == QList<int>{1}, qPrintable(report.Dump()));
        QCOMPARE(State("boot:flash:4000").left(16), Counting(16));
        QCOMPARE(State("boot:flash:C080").left(1), QByteArray(1, 0));
        QCOMPARE(State("boot:flash:EF00").mid(0x40, 6), Bytes({0x06, 0x12, 0x34, 0x06, 0x56, 0x78}));
        QCOMPARE(Number("boot:writes"), 4);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("redLine");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("unitTouched");
        const QStringList good{S2(0x7F4000, Counting(8)), S9()};
        QTest::newRow("page fails to verify") << Scenario(R"(, "boot": {"failPage": "0xFD8000"})") << "fw.glo" << good
                                              << "Ошибка приема-передачи CAN-сообщений"
                                              << "The unit's FLASH was erased: its program is gone. The program could not be written" << true;
        QTest::newRow("silent unit") << Scenario(R"(, "silent": true)") << "fw.glo" << good << "БЛОК не найден"
                                     << "The unit was not found" << false;
        QTest::newRow("no supply") << Scenario(QString(), false) << "fw.glo" << good << "" << "The unit has no supply!!!"
                                   << false;
        QTest::newRow("wrong file ending") << Scenario(QString()) << "fw.s19" << good
                                           << "The firmware file's type is not supported (.tsk, .bnk or .glo expected): fw.s19"
                                           << "The firmware file's type is not supported (.tsk, .bnk or .glo expected): fw.s19" << false;
        QTest::newRow("broken S-record") << Scenario(QString()) << "fw.glo" << QStringList{S2(0x7F4000, Counting(8)), "S2047F40"}
                                         << "Line 2 of the firmware file: the byte count 4 does not match the record's length"
                                         << "Line 2 of the firmware file: the byte count 4 does not match the record's length" << false;
        QTest::newRow("page no table entry maps") << Scenario(QString()) << "fw.glo" << QStringList{S2(0x7C0000, Counting(8)), S9()}
                                                  << "Line 1 of the firmware file: address 0x7C0000 falls in no page of the unit's memory"
                                                  << "Line 1 of the firmware file: address 0x7C0000 falls in no page of the unit's memory" << false;
    }
    void failures()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, file);
        QFETCH(QStringList, lines);
        QFETCH(QString, redLine);
        QFETCH(QString, reason);
        QFETCH(bool, unitTouched);
        Prepare(scenario);
        const QString supplyBefore = SupplyState();
        QVERIFY(WriteLines(file, lines));
        const LoaderJobReport report = RunLoaderJob<CanThread>(Block(file, "1"), CanThread::JobProgram);
        QCOMPARE(report.results, QList<int>{0});
        if (!redLine.isEmpty())
            QVERIFY2(report.HasLine(redLine, Qt::red), qPrintable(report.Dump()));
        QCOMPARE(report.Reason(), reason);
        const QStringList payloads = GatewayPayloads();
        QCOMPARE(CountStarting(payloads, "10 ") > 0, unitTouched);
        QCOMPARE(CountStarting(payloads, "05 01 00 07 e5 00 08 80 ab") > 0, unitTouched);
        // The CAN controller is torn down after every failure and then switched on again for the
        // connected unit; the supply is as the job found it, never switched off.
        QCOMPARE(payloads.mid(payloads.size() - 3), (QStringList{"08", "07", "06"}));
        QCOMPARE(Number("can"), 1);
        QCOMPARE(SupplyState(), supplyBefore);
        QVERIFY(!PayloadsTo(3).contains(kChannelsOff));
    }

    // A RAM program image of the working folder's own is taken first; one too short to hold the
    // program refuses the job, naming the file, before anything is written into the unit.
    void shortRamImageRefusedBeforeTheUnitIsWritten()
    {
        Prepare(Scenario(QString()));
        QVERIFY(WriteLines("fw.glo", {S2(0x7F4000, Counting(8)), S9()}));
        QVERIFY(WriteFile("ram_fls.tsk", QByteArray(0x2200 + 0x7FF, 1)));
        const LoaderJobReport report = RunLoaderJob<CanThread>(Block("fw.glo"), CanThread::JobProgram);
        QFile::remove("ram_fls.tsk");
        const QString why = "Файл " + QDir::toNativeSeparators(QDir::current().filePath("ram_fls.tsk"))
                            + " не читается или короче 10752 байт";
        QCOMPARE(report.results, QList<int>{0});
        QCOMPARE(report.Reason(), why);
        QVERIFY(report.HasLine(why, Qt::red));
        const QStringList payloads = GatewayPayloads();
        QCOMPARE(CountStarting(payloads, "10 ") + CountStarting(payloads, "05 ") + CountStarting(payloads, "16 "), 0);
    }

    // Channel 0 set to 12 V but off, channel 1 on at 24 V (the unit's), channel 2 on at 0 V: after
    // the cycle, however it ends, each has its volts and its on or off again, whether the supply
    // keeps a channel's volts on "enable" or brings it up at 0 V until they are set.
    void powerCycleSetsBackTheChannelSettings_data()
    {
        QTest::addColumn<bool>("enablesAtZero");
        QTest::addColumn<QString>("ending");
        for (bool atZero : {false, true}) {
            const char* supply = atZero ? "enables at 0 V" : "keeps its volts";
            QTest::addRow("%s, completed", supply) << atZero << "completed";
            QTest::addRow("%s, switching on refused once", supply) << atZero << "refused";
            QTest::addRow("%s, stopped while off", supply) << atZero << "stopped";
            // The switch-off reaches the supply, whose answer is lost: the channel is off all the same.
            QTest::addRow("%s, switch-off carried out but reported failed", supply) << atZero << "off reported failed";
        }
    }
    void powerCycleSetsBackTheChannelSettings()
    {
        QFETCH(bool, enablesAtZero);
        QFETCH(QString, ending);
        PrepareThreeChannels(enablesAtZero);
        const QString supplyBefore = SupplyState();
        if (ending == "refused")
            StandSim_InjectFault(3, 0x20, StandSimFaultStatus, 7, 1);
        if (ending == "off reported failed")
            StandSim_InjectFault(3, 0x21, StandSimFaultActedStatus, 7, 1);
        const QString request = "Послали запрос напряжения ист. питания";
        QString offDuringCycle;
        const LoaderJobReport report = RunLoaderJob<CanThread>(
            Block(QString(), "1"), CanThread::JobReadUnit, false, [&](const LoaderJobReport& sofar) {
                // The third supply request (after the reading and its confirmation) is the one that
                // switches off.
                if (sofar.lines.last().first != request || sofar.Count(request) != 3)
                    return false;
                offDuringCycle = SupplyState();
                return ending == "stopped";
            });
        StandSim_ClearFaults();
        QCOMPARE(report.results, QList<int>{ending == "completed" ? 2 : 0});
        if (ending != "off reported failed")
            QCOMPARE(offDuringCycle, QString("0: 12.00 V off; 1: 24.00 V off; 2: 0.00 V on"));
        QCOMPARE(SupplyState(), supplyBefore);
        // Only the delivering channel was switched, on again and then set to the volts it delivered.
        QCOMPARE(PayloadsTo(3).value(2), Bytes({0x21, 1, 1}));
        const QList<QByteArray> payloads = PayloadsTo(3);
        QCOMPARE(payloads.mid(payloads.size() - 2), (QList<QByteArray>{Bytes({0x20, 1, 1}), Bytes({0x22, 1, 1, 24, 0})}));
        QCOMPARE(SupplyVoltageCommands(), QStringList{"2201011800"});
        QCOMPARE(Number("can"), 1);
    }

    // What the record of a supply left on holds after a power cycle whose supply refused a step, and
    // that the next cycle, with the supply answering, clears it: a switch-off that failed (refused,
    // or carried out but reported failed) leaves the channel it was to switch off as may-be-on with
    // the supply's problem; a switch-on that failed leaves the channel off, which is no left-on.
    void powerCycleKeepsTheRecordOfALeftOnChannel_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("parts");
        QTest::addColumn<QString>("problem");
        // The record's words are the program's: the stand's sentence of the switch-off with the library's
        // failure status, its numbers beside it; with its success (0), what the supply did.
        const QString problem = "The stand failed, not the unit: its module Power supply (M2) (address 3) did not complete "
                                "the exchange (status %1). Error status %1; address 3 (Power supply (M2)); error code 33, 1.";
        const QString noAnswer = "Power supply (M2), address 3: no answer to command 33, 1.";
        const QString notItsOwn = "Power supply (M2), address 3: command 33, 1 not confirmed (the answer was not its own).";
        QTest::newRow("completed") << -1 << 0 << 0 << QString();
        QTest::newRow("switch-off refused") << 0x21 << int(StandSimFaultStatus) << int(supplyrecord::Channel1)
                                            << noAnswer;
        QTest::newRow("switch-off carried out, reported failed")
            << 0x21 << int(StandSimFaultActedStatus) << int(supplyrecord::Channel1) << problem.arg(7);
        QTest::newRow("switch-off not sent") << 0x21 << int(StandSimFaultWriteStatus) << int(supplyrecord::Channel1)
                                             << problem.arg(7);
        // A whole answer that another command sent confirms nothing.
        QTest::newRow("switch-off answered as another command")
            << 0x21 << int(StandSimFaultWrongEcho) << int(supplyrecord::Channel1) << notItsOwn;
        QTest::newRow("switch-on refused") << 0x20 << int(StandSimFaultStatus) << 0 << QString();
        QTest::newRow("voltages refused") << 0x22 << int(StandSimFaultStatus) << 0 << QString();
    }
    void powerCycleKeepsTheRecordOfALeftOnChannel()
    {
        QFETCH(int, command);
        QFETCH(int, fault);
        QFETCH(int, parts);
        QFETCH(QString, problem);
        PrepareThreeChannels();
        if (command >= 0)
            StandSim_InjectFault(3, command, static_cast<StandSimFault>(fault), 7, -1);
        RunLoaderJob<CanThread>(Block(QString(), "1"), CanThread::JobReadUnit);
        StandSim_ClearFaults();
        supplyrecord::State left = supplyrecord::Current();
        QCOMPARE(left.parts, parts);
        QCOMPARE(left.problem, problem);
        if (parts == 0)
            return;
        // The supply answers again: the next cycle's switch-off clears what the record holds.
        const LoaderJobReport again = RunLoaderJob<CanThread>(Block(QString(), "1"), CanThread::JobReadUnit);
        QCOMPARE(again.results, QList<int>{2});
        left = supplyrecord::Current();
        QCOMPARE(left.parts, 0);
        QCOMPARE(left.problem, QString());
    }

    // A reading whose hundredths cannot be a voltage is never set back: the cycle stops before it
    // switches anything.
    void powerCycleRefusesAReadingThatIsNoVoltage()
    {
        Prepare(Scenario(QString()));
        const QString supplyBefore = SupplyState();
        // The readings' second byte (channel 0's hundredths) arrives as 0xFF.
        StandSim_InjectFault(3, 0x25, StandSimFaultGarble, 0xFF, 1);
        const LoaderJobReport report = RunLoaderJob<CanThread>(Block(QString(), "1"), CanThread::JobReadUnit);
        StandSim_ClearFaults();
        QCOMPARE(report.results, QList<int>{0});
        QVERIFY2(report.Reason().startsWith("Неверное показание напряжения канала"), qPrintable(report.Reason()));
        QCOMPARE(PayloadsTo(3).size(), 1);
        QCOMPARE(SupplyState(), supplyBefore);
    }

    // A reading without the two bytes of every channel it asked for is no reading: no missing channel
    // reads 0 V, nothing is switched, and the job says that the stand failed.
    void supplyReadingWithoutItsDataFails_data()
    {
        QTest::addColumn<QByteArray>("answer"); // between the echo and the 0x0D
        QTest::newRow("echo only") << QByteArray();
        QTest::newRow("one byte short") << Bytes({0, 50, 24, 0, 0});
        QTest::newRow("two channels of three") << Bytes({0, 50, 24, 0});
    }
    void supplyReadingWithoutItsDataFails()
    {
        QFETCH(QByteArray, answer);
        Prepare(Scenario(QString()));
        const QString supplyBefore = SupplyState();
        StandSim_InjectAnswer(3, 0x25, Data(answer), answer.size(), 1);
        const LoaderJobReport report = RunLoaderJob<CanThread>(Block(QString(), "1"), CanThread::JobReadUnit);
        StandSim_ClearFaults();
        QCOMPARE(report.results, QList<int>{0});
        QVERIFY2(report.Reason().startsWith("The stand failed, not the unit: its module Power supply (M2) (address 3) "
                                            "gave no whole answer to the command. Error status 0; address 3"),
                 qPrintable(report.Reason()));
        QVERIFY2(report.HasLine("Ошибка выполнения команды", Qt::red), qPrintable(report.Dump()));
        QCOMPARE(PayloadsTo(3).size(), 1);
        QCOMPARE(SupplyState(), supplyBefore);
    }

    // Only what the readings show delivering is switched and set back, and only readings the program
    // could have set: whatever else the supply answers, or a stop right after the reading, leaves every
    // channel as it was and the job says why.
    void powerCycleSwitchesOnlyWhatDelivers_data()
    {
        QTest::addColumn<QByteArray>("answer"); // every reading's six bytes; empty: the supply's own
        QTest::addColumn<int>("garbled");       // the reading (1 or 2) that comes XORed with 0x40; 0: none
        QTest::addColumn<bool>("stopAfterReading");
        QTest::addColumn<QString>("reason");    // empty: the cycle completes
        QTest::addColumn<QString>("supplyAfter");
        QTest::addColumn<QList<QByteArray>>("switching"); // the supply commands after the readings
        const QString before = "0: 12.00 V off; 1: 24.00 V on; 2: 0.00 V on";
        const QList<QByteArray> cycleOfChannel1{Bytes({0x21, 1, 1}), Bytes({0x20, 1, 1}), Bytes({0x22, 1, 1, 24, 0})};
        const QString stopped = CanThread::kStoppedText;
        QTest::newRow("idle channel that was off reads 0.50 V")
            << Bytes({0, 50, 24, 0, 0, 0}) << 0 << false << QString() << before << cycleOfChannel1;
        // An idle channel may show a few volts: up to 5.99 V it delivers nothing, from 6.00 V it does.
        QTest::newRow("idle channel that was off reads 5.99 V")
            << Bytes({5, 99, 24, 0, 0, 0}) << 0 << false << QString() << before << cycleOfChannel1;
        QTest::newRow("channel that was off reads 6.00 V")
            << Bytes({6, 0, 24, 0, 0, 0}) << 0 << false << QString() << "0: 6.00 V on; 1: 24.00 V on; 2: 0.00 V on"
            << QList<QByteArray>{Bytes({0x21, 2, 0, 1}), Bytes({0x20, 2, 0, 1}), Bytes({0x22, 2, 0, 6, 0, 1, 24, 0})};
        QTest::newRow("reading at the highest voltage set")
            << Bytes({0, 0, 150, 0, 0, 0}) << 0 << false << QString() << "0: 12.00 V off; 1: 150.00 V on; 2: 0.00 V on"
            << QList<QByteArray>{Bytes({0x21, 1, 1}), Bytes({0x20, 1, 1}), Bytes({0x22, 1, 1, 150, 0})};
        QTest::newRow("reading just above it") << Bytes({0, 0, 150, 1, 0, 0}) << 0 << false
                                               << "Показание напряжения канала 1 источника питания 150.01 В выше 150 В"
                                               << before << QList<QByteArray>();
        QTest::newRow("answer of 250 V") << Bytes({0, 0, 250, 0, 0, 0}) << 0 << false
                                         << "Показание напряжения канала 1 источника питания 250.00 В выше 150 В" << before
                                         << QList<QByteArray>();
        QTest::newRow("garbled reading") << QByteArray() << 1 << false
                                         << "Показания напряжения канала 0 источника питания расходятся: 64.64 В и 0.00 В"
                                         << before << QList<QByteArray>();
        QTest::newRow("garbled confirmation") << QByteArray() << 2 << false
                                              << "Показания напряжения канала 0 источника питания расходятся: 0.00 В и 64.64 В"
                                              << before << QList<QByteArray>();
        QTest::newRow("stop right after the reading") << QByteArray() << 0 << true << stopped << before << QList<QByteArray>();
    }
    void powerCycleSwitchesOnlyWhatDelivers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, garbled);
        QFETCH(bool, stopAfterReading);
        QFETCH(QString, reason);
        QFETCH(QString, supplyAfter);
        QFETCH(QList<QByteArray>, switching);
        PrepareThreeChannels();
        if (!answer.isEmpty())
            StandSim_InjectAnswer(3, 0x25, Data(answer), answer.size(), -1);
        if (garbled > 0)
            StandSim_InjectFaultAfter(3, 0x25, StandSimFaultGarble, 0x40, 1, garbled - 1);
        const QString request = "Послали запрос напряжения ист. питания";
        const LoaderJobReport report = RunLoaderJob<CanThread>(
            Block(QString(), "1"), CanThread::JobReadUnit, false, [&](const LoaderJobReport& sofar) {
                return stopAfterReading && sofar.lines.last().first == "Успешное выполнение команды" && sofar.Count(request) == 2;
            });
        StandSim_ClearFaults();
        QCOMPARE(report.results, QList<int>{reason.isEmpty() ? 2 : 0});
        QCOMPARE(report.Reason(), reason);
        if (!reason.isEmpty())
            QVERIFY2(report.HasLine(reason, Qt::red), qPrintable(report.Dump()));
        const QList<QByteArray> payloads = PayloadsTo(3);
        // A reading above the highest voltage is refused before it is confirmed.
        const QList<QByteArray> readings = reason.startsWith("Показание ") ? QList<QByteArray>{kReadVoltages}
                                                                            : QList<QByteArray>{kReadVoltages, kReadVoltages};
        QCOMPARE(payloads.mid(0, readings.size()), readings);
        QCOMPARE(payloads.mid(readings.size()), switching);
        QCOMPARE(SupplyState(), supplyAfter);
        QCOMPARE(Number("can"), 1);
    }

    // An answer cut before its closing byte is no refusal of the gateway ([code, letter]) but the
    // stand's failure: the set-up adds its red line, and the job's reason is the stand's.
    void answerWithoutTerminatorFails()
    {
        Prepare(Scenario(QString()));
        StandSim_InjectFault(1, 0x06, StandSimFaultNoTerminator, 0, 1);
        const LoaderJobReport report = RunLoaderJob<CanThread>(Block(), CanThread::JobReadUnit);
        QCOMPARE(report.results, QList<int>{0});
        const QString sentence = "The stand failed, not the unit: its module Gateway CAN (M2) (address 1) gave no whole "
                                 "answer to the command. Error status 0; address 1 (Gateway CAN (M2)); error code 6, 0.";
        QVERIFY2(report.HasLine(sentence, Qt::red), qPrintable(report.Dump()));
        QVERIFY(report.HasLine("Ошибка настройки CAN-контроллера", Qt::red));
        QCOMPARE(report.Reason(), sentence);
        QVERIFY(!report.trans.contains(qMakePair(QString("FALSE"), 1)));
    }

    void otherJobOnlyOpensAndCloses()
    {
        Prepare(Scenario(QString()));
        const LoaderJobReport report = RunLoaderJob<CanThread>(Block(), 5);
        QVERIFY(report.results.isEmpty());
        QCOMPARE(GatewayPayloads(),
                 (QStringList{"4e", "08", "02 02 00 07 e5 00 01 00 08 01 07 e4 00 07 00 08", "06", "08", "07", "06"}));
        QVERIFY(report.HasLine("Работа успешна завершена", Qt::green));
    }

    void progressOverPageCount()
    {
        Prepare(Scenario(QString()));
        // Five pages of 128 bytes: the page count is 5, so the pages report 20 to 100.
        QStringList lines;
        for (int i = 0; i < 5; ++i)
            lines << S2(0x7F4000 + 0x80 * i, Counting(4, i + 1));
        QVERIFY(WriteLines("p.glo", lines << S9()));
        const LoaderJobReport report = RunLoaderJob<CanThread>(Block("p.glo"), CanThread::JobProgram);
        QCOMPARE(report.results, QList<int>{1});
        QCOMPARE(report.percents, (QList<int>{10, 20, 40, 60, 80, 0, 20, 40, 60, 80, 100}));
    }
};

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestCanThread, "the test's thread runs the loader's jobs as its worker does")
#include "tst_canthread.moc"
