// Stand operations against the simulated stand: supply sequences, voltages by unit type, readings,
// module information and unit connection.
#include "operations/blocks/bgarn.h"
#include "operations/blocks/bkord.h"
#include "operations/blocks/bmerk.h"
#include "operations/blocks/bhumra.h"
#include "operations/blocks/selta.h"
#include "operations/blocks/btarp.h"
#include "operations/blocks/bglima.h"
#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "stand/standfault.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>

using testsupport::Bytes;
using testsupport::TraceLines;
using OperationCall = std::function<void(OperationORV&)>;
Q_DECLARE_METATYPE(OperationCall)

namespace {

// Compares the trace with expected "addr:hexprefix" lines (a frame matches a line it starts with).
bool TraceMatches(const QStringList& actual, const QStringList& expected, QString* why)
{
    for (int i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        if (i >= actual.size() || i >= expected.size() || !actual[i].startsWith(expected[i])) {
            *why = QStringLiteral("frame %1: got %2, expected %3\nall: %4")
                       .arg(i)
                       .arg(actual.value(i, QStringLiteral("(none)")), expected.value(i, QStringLiteral("(none)")),
                            actual.join(QLatin1Char(' ')));
            return false;
        }
    }
    return true;
}

// The frames of the common start of every mode: BDM controller off, CAN terminator on.
const QStringList kCommonStart = {"3:0d00", "1:2201"};
const QStringList kM3Release = {"5:050102", "5:050202", "5:050006", "5:0300"};

} // namespace

class TestOperation : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void turnOnSequences_data();
    void turnOnSequences();
    void setVoltageByUnitType_data();
    void setVoltageByUnitType();
    void seriesVoltageSwitchesConnection();
    void seriesConnectionVoltageWithoutUnit();
    void powerSupplyInfo();
    void powerSupplyInfoFromReadings();
    void checkConnection();
    void moduleInfo();
    void programNamesOfAnyLength_data();
    void programNamesOfAnyLength();
    void versionsOfAnyLength_data();
    void versionsOfAnyLength();
    void readUnitObjectBoundsTheCount();
    void wrappersWithoutUnitDoNothing();
    void connectBlock_data();
    void connectBlock();
    void stopDuringTheNodeConfirmation_data();
    void stopDuringTheNodeConfirmation();
    void connectWithStandAbsent();
    void readCanDeviceInfoOutOfRange();
    void failedIdentificationForgetsPreviousUnit();

private:
    std::unique_ptr<OperationORV> operation;
};

void TestOperation::init()
{
    QVERIFY(testsupport::OpenStand());
    // One exchange log writer at a time: the previous instance goes before the next one opens.
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
    StandSim_ClearTrace();
}

void TestOperation::turnOnSequences_data()
{
    QTest::addColumn<int>("pathBefore");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("volts");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<int>("pathAfter");

    const QStringList offHead = {"6:130002", "3:220300000001000002", "3:2103000102", "6:1100", "6:130102", "4:0100"};
    QTest::newRow("off with nothing connected")
        << int(SupplyNone) << 0 << 0 << 0 << kCommonStart + offHead << int(SupplyNone);
    QTest::newRow("off after M1 path")
        << int(SupplyViaM1) << 0 << 0 << 0 << kCommonStart + offHead + QStringList{"4:0100"} << int(SupplyNone);
    QTest::newRow("off after M3 path")
        << int(SupplyViaM3) << 0 << 0 << 0 << kCommonStart + offHead + kM3Release << int(SupplyNone);
    QTest::newRow("off after M1+M3 path") << int(SupplyViaM1AndM3) << 0 << 0 << 0
                                          << kCommonStart + offHead + kM3Release + QStringList{"4:0100"}
                                          << int(SupplyNone);
    QTest::newRow("standard") << int(SupplyNone) << 1 << 2400 << 70
                              << kCommonStart + QStringList{"3:200101", "3:2303000000010046020000", "6:130002",
                                                            "4:0101", "3:2203000000011800020000"}
                              << int(SupplyViaM1);
    QTest::newRow("standard M3") << int(SupplyNone) << 2 << 2400 << 70
                                 << kCommonStart + QStringList{"3:200101", "3:2303000000010046020000",
                                                               "3:2203000000011800020000", "6:130002", "5:0301",
                                                               "5:0501020030"}
                                 << int(SupplyViaM3);
    QTest::newRow("BTARP") << int(SupplyNone) << 7 << 0 << 150
                           << kCommonStart + QStringList{"6:130002", "3:200100", "3:2301000132"} << int(SupplyViaM1);
    QTest::newRow("BHUMRA specific") << int(SupplyNone) << 8 << 2400 << 100
                                     << kCommonStart + QStringList{"3:20030001 02", "3:2303000100010100020014", "6:130002",
                                                                   "6:11", "6:130102", "5:0301", "5:050102183f",
                                                                   "3:2203000000010000021800"}
                                     << int(SupplyViaM3);
    QTest::newRow("BKORD 60 V") << int(SupplyNone) << 3 << 4800 << 900
                                << kCommonStart + QStringList{"3:2003000102", "3:2203000000010000020000",
                                                              "3:2303000300010300020300", "6:130002", "6:11",
                                                              "6:130102", "4:0103", "4:0102",
                                                              "3:2203003000013000023000"}
                                << int(SupplyViaM1);
    QTest::newRow("BKORD 180 V") << int(SupplyNone) << 4 << 9000 << 350
                                 << kCommonStart + QStringList{"3:2003000102", "3:2203000000010000020000",
                                                               "3:2303000332010332020332", "6:130002", "6:11",
                                                               "6:130102", "4:0103", "4:0102",
                                                               "3:2203001e00011e00021e00"}
                                 << int(SupplyViaM1);
    QTest::newRow("BPALOR") << int(SupplyNone) << 5 << 2700 << 100
                            << kCommonStart + QStringList{"3:2003000102", "3:230300000a01000a020100", "6:130002",
                                                          "4:0101", "3:2203000000010000021b00"}
                            << int(SupplyViaM1);
    QTest::newRow("BLORT") << int(SupplyNone) << 6 << 2400 << 150
                           << kCommonStart + QStringList{"3:2003000102", "3:230200000a010132", "6:130002", "4:0101",
                                                         "6:11", "6:130102", "5:0301", "5:050102103f",
                                                         "3:22020000000118 00"}
                           << int(SupplyViaM1);
    QTest::newRow("BHUMRA specific off") << int(SupplyNone) << 9 << 0 << 0
                                         << kCommonStart + QStringList{"3:2103000102", "6:130002", "6:11", "6:130102",
                                                                       "5:0300"} + kM3Release
                                         << int(SupplyViaM3);
    QTest::newRow("SELTA specific, triple supply") << int(SupplyNone) << 10 << 0 << 0
                                                   << kCommonStart + QStringList{"3:2003000102",
                                                                                 "3:2303000332010332020332",
                                                                                 "6:130002", "6:11", "6:130102",
                                                                                 "4:0102", "5:0300", "5:0501020000",
                                                                                 // no unit model: the default channel
                                                                                 "3:2201010000"}
                                                   << int(SupplyViaM1AndM3);
    QTest::newRow("SELTA specific off") << int(SupplyNone) << 11 << 0 << 0
                                        << kCommonStart + QStringList{"3:2103000102", "6:130002", "6:11",
                                                                      "6:130102", "4:0100"} + kM3Release
                                        << int(SupplyViaM1AndM3);
    QTest::newRow("BGLIMA specific") << int(SupplyNone) << 12 << 3000 << 200
                                     << kCommonStart + QStringList{"3:2003000102", "3:2203000000010000020000",
                                                                   "3:2303000200010200020200", "6:130002", "6:11",
                                                                   "6:130102", "4:0103", "4:0101",
                                                                   "3:2203000a00010a00020a00", "5:05010210c8"}
                                     << int(SupplyViaM3);
    QTest::newRow("unknown mode does only the common start") << int(SupplyViaM3) << 42 << 0 << 0 << kCommonStart
                                                             << int(SupplyViaM3);
}

void TestOperation::turnOnSequences()
{
    QFETCH(int, pathBefore);
    QFETCH(int, mode);
    QFETCH(int, volts);
    QFETCH(int, limit);
    QFETCH(QStringList, frames);
    QFETCH(int, pathAfter);

    CurrentSupplyPath = pathBefore;
    // Mode rows list every frame of their sequence: nothing may follow.
    operation->TurnOnBlock(mode, static_cast<quint16>(volts), static_cast<quint16>(limit));
    QStringList expected;
    for (const QString& frame : frames)
        expected << QString(frame).remove(QLatin1Char(' '));
    QString why;
    const QStringList actual = TraceLines();
    QVERIFY2(TraceMatches(actual, expected, &why), qPrintable(why));
    QCOMPARE(CurrentSupplyPath.load(), pathAfter);
}

void TestOperation::setVoltageByUnitType_data()
{
    QTest::addColumn<QString>("unitName");
    QTest::addColumn<int>("volts");
    QTest::addColumn<QString>("frame");

    QTest::newRow("no unit: channel 1") << "" << 24 << "3:2201011800";
    QTest::newRow("BGARN: default channel 1") << "BGARN22" << 24 << "3:2201011800";
    QTest::newRow("BHUMRA: channel 2") << "BHUMRA3" << 27 << "3:2201021b00";
    QTest::newRow("BTARP: channel 0") << "BTARP1" << 12 << "3:2201000c00";
    QTest::newRow("BGLIMA: thirds") << "BGLIMA1" << 30 << "3:220300 0a00 01 0a00 02 0a00";
    QTest::newRow("BSELTA triple supply") << "BSELTA1" << 60 << "3:220300 1400 01 1400 02 1400";
    QTest::newRow("BZELMA takes the default") << "BZELMA4" << 24 << "3:2201011800";
    QTest::newRow("BMERK takes the default") << "BMERK2" << 24 << "3:2201011800";
}

void TestOperation::setVoltageByUnitType()
{
    QFETCH(QString, unitName);
    QFETCH(int, volts);
    QFETCH(QString, frame);

    if (unitName.startsWith(QLatin1String("BGARN")))
        operation->unit = new BlockBGARN(unitName, 0, 0);
    else if (unitName.startsWith(QLatin1String("BHUMRA")))
        operation->unit = new BlockBHUMRA(unitName, 0, 0);
    else if (unitName.startsWith(QLatin1String("BTARP")))
        operation->unit = new BlockTARP(unitName, 0, 0);
    else if (unitName.startsWith(QLatin1String("BGLIMA")))
        operation->unit = new BlockBGLIMA(unitName, 0, 0);
    else if (unitName.startsWith(QLatin1String("BSELTA")))
        operation->unit = new BlockSELTA(unitName, 0, 0);
    else if (!unitName.isEmpty())
        operation->unit = new BlockBMERK(unitName, 0, 0);

    operation->SetVoltage(volts);
    QCOMPARE(TraceLines(), QStringList{QString(frame).remove(QLatin1Char(' '))});
}

void TestOperation::seriesVoltageSwitchesConnection()
{
    operation->unit = new BlockBKORD(QStringLiteral("BKORD2"), 0, 0);
    operation->SetVoltage(100);
    QCOMPARE(operation->seriesVoltage, 10000);
    const QStringList lines = TraceLines();
    // The 180 V series connection first (its 3.50 A limit on all three channels), then a third on
    // each channel: 33.33 V.
    QVERIFY2(lines.contains(QStringLiteral("3:2303000332010332020332")), qPrintable(lines.join(' ')));
    QCOMPARE(lines.last(), QStringLiteral("3:2203002121012121022121"));

    StandSim_ClearTrace();
    operation->SetVoltage(48);
    QCOMPARE(operation->seriesVoltage, 4800);
    QCOMPARE(TraceLines().last(), QStringLiteral("3:2203003000013000023000"));

    StandSim_ClearTrace();
    operation->SetVoltage(48);
    QCOMPARE(TraceLines(), QStringList{QStringLiteral("3:2203003000013000023000")});

    // 0 V needs no connection of its own: the channels go to 0 V and nothing else is switched (the
    // 60 V connection would switch the channels on and take seconds of a switch-off).
    StandSim_ClearTrace();
    operation->SetVoltage(0);
    QCOMPARE(operation->seriesVoltage, 0);
    QCOMPARE(TraceLines(), QStringList{QStringLiteral("3:2203000000010000020000")});
    // The next voltage sets its connection up again.
    StandSim_ClearTrace();
    operation->SetVoltage(48);
    QCOMPARE(operation->seriesVoltage, 4800);
    QVERIFY2(TraceLines().size() > 1, qPrintable(TraceLines().join(' ')));
    QCOMPARE(TraceLines().last(), QStringLiteral("3:2203003000013000023000"));
}

void TestOperation::seriesConnectionVoltageWithoutUnit()
{
    // After the series connection the channels add up: a new voltage is shared in thirds.
    operation->TurnOnBlock(OperationORV::TURN_ON_BKORD_180V, 0, 350);
    StandSim_ClearTrace();
    operation->SetVoltage(90);
    QCOMPARE(TraceLines(), QStringList{QStringLiteral("3:2203001e00011e00021e00")});
}

void TestOperation::powerSupplyInfo()
{
    // The default scenario's first unit draws 3 W; at 24 V that is 0.125 A on channel 1.
    operation->TurnOnBlock(OperationORV::TURN_ON_STANDART, 2400, 70);
    StandSim_ClearTrace();
    QCOMPARE(operation->GetPowerSupplyInfo(), QStringLiteral("0.13 3.0"));
    QCOMPARE(TraceLines(), (QStringList{"3:260101", "3:270101"}));
}

void TestOperation::powerSupplyInfoFromReadings()
{
    // Current 0 A 52 hundredths, power 24 W 9 tenths, on channel 1 (no unit model).
    const uint8_t current[] = {0, 52};
    const uint8_t power[] = {24, 9};
    StandSim_InjectAnswer(3, 0x26, current, 2, 1);
    StandSim_InjectAnswer(3, 0x27, power, 2, 1);
    QCOMPARE(operation->GetPowerSupplyInfo(), QStringLiteral("0.52 24.9"));
}

void TestOperation::checkConnection()
{
    QCOMPARE(operation->CheckConnection(), 1);
    QCOMPARE(TraceLines(), (QStringList{"1:4e", "3:4e", "6:56"}));
    QCOMPARE(operation->M4Version(), quint16(1 * 256 + 2));

    StandSim_ClearTrace();
    StandSim_InjectFault(1, -1, StandSimFaultSilence, 0, -1);
    QCOMPARE(operation->CheckConnection(), 0);
    // The first module that fails ends the check.
    QCOMPARE(TraceLines(), QStringList{"1:4e"});
}

void TestOperation::moduleInfo()
{
    const QStringList names = {"", "CANGATE", "BDMLOAD", "PWRSUPL", "ARM_M1 ", "SUPPLM3", "RELEM4 "};
    const QList<quint16> versions = {0, 0x0203, 0x0107, 0x010C, 0x0301, 0x0104, 0x0102};
    for (quint8 address = 0; address <= 7; ++address) {
        QString name = QStringLiteral("old");
        quint16 version = 99;
        const bool ok = operation->ReadModuleInfoByAddress(address, &name, &version);
        QCOMPARE(ok, address >= 1 && address <= 6);
        QCOMPARE(name, names.value(address));
        QCOMPARE(version, versions.value(address));
    }
    // The BDM controller is switched on only for the loader's own read.
    QCOMPARE(TraceLines().filter(QStringLiteral("3:0d")), (QStringList{"3:0d01", "3:0d00"}));
}

// Modules that answer names of other lengths than the seven bytes the program reads: a closed name of
// any length is whole, and the connection check and module info go on with it (up to its first zero
// byte, at most seven bytes). A name that comes unclosed or cut is the stand's failure, said as such, and
// no byte of it (nor of an answer before it) is read as a name.
void TestOperation::programNamesOfAnyLength_data()
{
    QTest::addColumn<QString>("name");  // as the scenario writes it (JSON text)
    QTest::addColumn<int>("fault");     // a fault of the name answer, or 0
    QTest::addColumn<QString>("shown"); // the name module info reads; null: the stand's failure

    const struct {
        const char* row;
        const char* json;
        const char* shown;
    } names[] = {
        {"no byte", "", ""},
        {"one byte", "G", "G"},
        {"six bytes", "GATEWA", "GATEWA"},
        {"seven bytes", "GATEWAY", "GATEWAY"},
        {"eight bytes", "GATEWAY2", "GATEWAY"},
        {"a zero byte inside", "GA\\u0000TEWAY", "GA"},
        {"a zero byte first", "\\u0000GATEWAY", ""},
        {"its last byte 0x0D", "GATE\\r", "GATE\r"},
    };
    for (const auto& name : names)
        QTest::newRow(name.row) << QString::fromLatin1(name.json) << 0 << QString::fromLatin1(name.shown);
    for (const auto& name : {names[0], names[3], names[4]}) {
        QTest::addRow("%s, not closed", name.row) << QString::fromLatin1(name.json) << int(StandSimFaultNoTerminator) << QString();
        QTest::addRow("%s, cut by a byte", name.row) << QString::fromLatin1(name.json) << int(StandSimFaultShorten) << QString();
        QTest::addRow("%s, frame cut", name.row) << QString::fromLatin1(name.json) << int(StandSimFaultTruncate) << QString();
    }
}

void TestOperation::programNamesOfAnyLength()
{
    QFETCH(QString, name);
    QFETCH(int, fault);
    QFETCH(QString, shown);
    const QString scenario = QStringLiteral(R"({"modules": {"1": {"name": "%1", "version": [2, 3]}}})").arg(name);
    QVERIFY(StandSim_LoadScenario(scenario.toUtf8().constData()) == 1);
    if (fault != 0) {
        // A frame cut arrives without its last byte, its header still counting it.
        const QJsonObject modules = QJsonDocument::fromJson(scenario.toUtf8()).object().value(QStringLiteral("modules")).toObject();
        const int nameBytes = modules.value(QStringLiteral("1")).toObject().value(QStringLiteral("name")).toString().toLatin1().size();
        StandSim_InjectFault(1, 'N', fault, fault == StandSimFaultTruncate ? 4 + 1 + nameBytes : 1, -1);
    }
    QCOMPARE(operation->CheckConnection(), shown.isNull() ? 0 : 1);
    QString read = QStringLiteral("an earlier name");
    quint16 version = 99;
    OperationORV::ModuleInfoProblems problems;
    QVERIFY(operation->ReadModuleInfoByAddress(1, &read, &version, &problems));
    QCOMPARE(version, quint16(0x0203));
    if (shown.isNull()) {
        QVERIFY(read.isEmpty());
        QVERIFY(problems.name != nullptr);
        QVERIFY(standfault::IsStandModuleError(*problems.name));
        const QString sentence = standfault::StandFailedSentence(*problems.name);
        QVERIFY2(sentence.contains(QLatin1String("gave no whole answer to the command")), qPrintable(sentence));
        return;
    }
    QVERIFY(problems.name == nullptr);
    QCOMPARE(read, shown);
}

// A version answer is whole from its two version bytes on, however many a module sends after them (a
// 0x0D among them); with fewer it is the stand's failure, said as such, and no version is read.
void TestOperation::versionsOfAnyLength_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("dataBytes");
    const struct {
        const char* name;
        int address;
    } modules[] = {{"gateway", 1}, {"BDM loader", 2}, {"supply", 3}, {"M1", 4}, {"M3", 5}, {"M4", 6}};
    for (const auto& module : modules) {
        for (int bytes = 0; bytes <= 4; ++bytes)
            QTest::addRow("%s, %d data bytes", module.name, bytes) << module.address << bytes;
    }
}

void TestOperation::versionsOfAnyLength()
{
    QFETCH(int, address);
    QFETCH(int, dataBytes);
    const QString scenario = QStringLiteral(R"({"modules": {"%1": {"name": "MODULE", "version": [7, 9, 13, 5], "versionLength": %2}}})")
                                 .arg(address)
                                 .arg(dataBytes);
    QVERIFY(StandSim_LoadScenario(scenario.toUtf8().constData()) == 1);
    const bool whole = dataBytes >= 2;

    // The connection check reads M4's version; the other modules' versions it does not ask.
    QCOMPARE(operation->CheckConnection(), whole || address != 6 ? 1 : 0);
    if (address == 6 && whole)
        QCOMPARE(operation->M4Version(), quint16(0x0709));

    QString name;
    quint16 version = 99;
    OperationORV::ModuleInfoProblems problems;
    QVERIFY(operation->ReadModuleInfoByAddress(static_cast<quint8>(address), &name, &version, &problems));
    QCOMPARE(name, QStringLiteral("MODULE"));
    QVERIFY(problems.name == nullptr);
    if (whole) {
        QVERIFY2(problems.version == nullptr, problems.version ? qPrintable(problems.version->Description()) : "");
        QCOMPARE(version, quint16(0x0709));
        return;
    }
    QCOMPARE(version, quint16(0));
    QVERIFY(problems.version != nullptr);
    QVERIFY(standfault::IsStandModuleError(*problems.version));
    const QString sentence = standfault::StandFailedSentence(*problems.version);
    QVERIFY2(sentence.contains(QLatin1String("gave no whole answer to the command")), qPrintable(sentence));
}

void TestOperation::readUnitObjectBoundsTheCount()
{
    // An answer that claims 12 bytes but carries only 3 before its end.
    StandSim_InjectFault(1, 0x18, StandSimFaultNoTerminator, 0, 0);
    operation->objectText[0] = 'X';
    StandSim_LoadScenario(nullptr);
    operation->gateway.EnableClientSdo(10);
    try {
        operation->ReadUnitObject(0x1008 * 256);
    } catch (const ORV_Exception&) {
    }
    QCOMPARE(int(operation->objectText[8]), 0);
}

void TestOperation::wrappersWithoutUnitDoNothing()
{
    operation->SetParameters(QStringLiteral("1 2 3"));
    operation->GetTestValues();
    QCOMPARE(operation->RequestInfo(QStringLiteral("x")), 0);
    operation->TimerInfo();
    operation->TurnOff();
    QVERIFY(TraceLines().isEmpty());
}

void TestOperation::connectBlock_data()
{
    QTest::addColumn<uint>("serial");
    QTest::addColumn<int>("nodeId");
    QTest::addColumn<QByteArray>("bench"); // the scenario; empty for the built-in one
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("searched"); // the connection said it searched (attempt N of M)

    const auto unit1001 = [](const char* name, const char* version) {
        return QByteArray(R"({"units": [{"type": "BGARN", "serial": 1001, "nodeId": 11, "deviceName": ")") + name
               + R"(", "version": ")" + version + R"("}]})";
    };
    QTest::newRow("serial 0 switches nothing") << 0u << 0 << QByteArray() << "-- -- --" << false;
    QTest::newRow("found by serial") << 1001u << 0 << QByteArray() << "11 BGARN22 2.10" << true;
    // A given node is addressed unsearched once the stand answers it for the serial number.
    QTest::newRow("given node id") << 1002u << 12 << QByteArray() << "12 BHUMRA3 1.20" << false;
    QTest::newRow("given node id, a unit that takes no part in LLS")
        << 1002u << 12
        << QByteArray(R"({"units": [{"type": "BHUMRA", "serial": 1002, "nodeId": 12, "deviceName": "BHUMRA3",
                         "version": "1.20", "lls": false}]})")
        << "12 BHUMRA3 1.20" << false;
    // Any other given node is no sign of the serial number's unit: it is searched.
    QTest::newRow("given node id where no unit is") << 1002u << 100 << QByteArray() << "12 BHUMRA3 1.20" << true;
    QTest::newRow("given node id of another unit") << 1002u << 11 << QByteArray() << "12 BHUMRA3 1.20" << true;
    // The search asks the bus dialogue again after the confirmation asked it.
    QTest::newRow("given node id of another unit, a unit that takes no part in LLS")
        << 1002u << 11
        << QByteArray(R"({"units": [{"type": "BGARN", "serial": 1001, "nodeId": 11, "deviceName": "BGARN22"},
                         {"type": "BHUMRA", "serial": 1002, "nodeId": 12, "deviceName": "BHUMRA3", "version": "1.20",
                          "lls": false}]})")
        << "12 BHUMRA3 1.20" << true;
    // Units of one type share their node: the unit acquired at 42 replaced by another BNESTO1 there.
    QTest::newRow("given node id, its unit replaced at that node")
        << 1020u << 42
        << QByteArray(R"({"units": [{"type": "BNESTO", "serial": 1021, "nodeId": 42, "deviceName": "BNESTO1",
                         "version": "1.11"}]})")
        << "-- -- --" << true;
    // Cut to a byte, 268 would be node 12; it is no node id, and nothing is switched.
    QTest::newRow("given node id 268") << 1002u << 268 << QByteArray() << "-- -- --" << false;
    QTest::newRow("unknown serial") << 4242u << 0 << QByteArray() << "-- -- --" << true;
    QTest::newRow("silent unit") << 1003u << 0
                                 << QByteArray(R"({"units": [{"type": "BFELK", "serial": 1003, "nodeId": 13, "silent": true}]})")
                                 << "-- -- --" << true;
    // The reply as the log writes it, of the fields as read: padding trimmed, blanks inside kept.
    QTest::newRow("a padded name") << 1001u << 0 << unit1001(" BGARN22 ", "2.10\\u0000") << "11 BGARN22 2.10" << true;
    QTest::newRow("a version with a blank") << 1001u << 0 << unit1001("BGARN22", "2.10 rc1") << "11 BGARN22 2.10 rc1"
                                            << true;
    QTest::newRow("dashes of the name") << 1001u << 0 << unit1001("BGARN-22 -", "2.10") << "11 BGARN22 2.10" << true;
}

void TestOperation::connectBlock()
{
    QFETCH(uint, serial);
    QFETCH(int, nodeId);
    QFETCH(QByteArray, bench);
    QFETCH(QString, result);
    QFETCH(bool, searched);

    if (!bench.isEmpty())
        QVERIFY(StandSim_LoadScenario(bench.constData()));
    int attempts = 0;
    QObject listening;
    QObject::connect(operation.get(), &OperationORV::search_progress, &listening, [&attempts](int, int) { ++attempts; });
    QCOMPARE(operation->ConnectBlock(serial, 24, false, false, false, static_cast<uint>(nodeId)), result);
    QCOMPARE(attempts > 0, searched);
    if (serial == 0 || nodeId > 127)
        QVERIFY(TraceLines().isEmpty());
}

void TestOperation::stopDuringTheNodeConfirmation_data()
{
    QTest::addColumn<QByteArray>("bench");
    QTest::addColumn<QString>("stopAt"); // the request ("address:hex" prefix) the stop comes with

    const char* const unit = R"({"units": [{"type": "BHUMRA", "serial": 1002, "nodeId": 12, "deviceName": "BHUMRA3",
                                "lls": %1}]})";
    QTest::newRow("at the LLS query") << QString::fromLatin1(unit).arg("true").toLatin1() << "1:16";
    // A unit that takes no part in LLS is asked through the bus dialogue, which waits seconds.
    QTest::newRow("in the bus dialogue") << QString::fromLatin1(unit).arg("false").toLatin1() << "1:05";
}

// A stop that comes while the stand is asked whether the given node is the serial number's ends the
// connection as a stop of the search does: nothing is addressed or searched, and the supply is off.
void TestOperation::stopDuringTheNodeConfirmation()
{
    QFETCH(QByteArray, bench);
    QFETCH(QString, stopAt);

    QVERIFY(StandSim_LoadScenario(bench.constData()));
    struct Stop {
        OperationORV* operation;
        QString prefix;
        bool stopped;
    } stop{operation.get(), stopAt, false};
    StandSim_SetExchangeHook(
        [](void* context) {
            auto* at = static_cast<Stop*>(context);
            const QStringList lines = TraceLines();
            if (!at->stopped && !lines.isEmpty() && lines.last().startsWith(at->prefix)) {
                at->stopped = true;
                at->operation->unitConnected = 0;
            }
        },
        &stop);
    int attempts = 0;
    QObject listening;
    QObject::connect(operation.get(), &OperationORV::search_progress, &listening, [&attempts](int, int) { ++attempts; });
    const QString result = operation->ConnectBlock(1002, 24, false, false, false, 12);
    StandSim_SetExchangeHook(nullptr, nullptr);
    QVERIFY(stop.stopped);
    QCOMPARE(result, QStringLiteral("-- -- --"));
    QCOMPARE(attempts, 0);
    // From the stop on, the gateway heard no more of the question (the rest of the serial number's
    // selection aside) and no node was addressed; only the switch-off's terminator followed.
    const QStringList lines = TraceLines();
    for (int i = testsupport::IndexOf(lines, stopAt); i >= 0 && i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        QVERIFY2(!line.startsWith(QLatin1String("1:")) || line.startsWith(stopAt) || line.startsWith(QLatin1String("1:22")),
                 qPrintable(lines.mid(i).join(' ')));
    }
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestOperation::connectWithStandAbsent()
{
    StandSim_InjectFault(3, -1, StandSimFaultSilence, 0, -1);
    QVERIFY_EXCEPTION_THROWN(operation->ConnectBlock(1001, 24, false, false, false, 0), ORV_Exception);
}

void TestOperation::readCanDeviceInfoOutOfRange()
{
    QCOMPARE(operation->ReadCanDeviceInfo(0), QStringLiteral("-- --"));
    QCOMPARE(operation->ReadCanDeviceInfo(128), QStringLiteral("-- --"));
    QVERIFY(TraceLines().isEmpty());
}

void TestOperation::failedIdentificationForgetsPreviousUnit()
{
    operation->TurnOnBlock(OperationORV::TURN_ON_STANDART, 2400, 70);
    QCOMPARE(operation->ReadCanDeviceInfo(11), QStringLiteral("BGARN22 2.10"));
    // The next unit's object reads are not answered: none of the first unit's answers may remain, and
    // no version is made up for what was not read.
    StandSim_InjectFault(1, 0x18, StandSimFaultSilence, 0, -1);
    QCOMPARE(operation->ReadCanDeviceInfo(12), QStringLiteral("-- --"));
    QCOMPARE(int(operation->objectText[0]), 0);
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestOperation, "the test's thread stands in for the stand thread")
#include "tst_operation.moc"
