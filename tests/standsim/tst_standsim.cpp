// The simulated stand as the program sees it through the library exports.
#include "standsim/defaultscenario.h"
#include "standsim/standsim_api.h"
#include "tests/support/standsim.h"

#include <QtTest>

using testsupport::Bytes;

namespace {

// A channel opened straight on the exports, the way the library wrapper does it.
struct Channels {
    uint32_t a = 0;
    uint32_t b = 0;
    Channels()
    {
        StandSim_Reset();
        ORV_Load();
        ORV_Open(&a, "Dual RS232 A");
        ORV_Open(&b, "Dual RS232 B");
    }
    ~Channels()
    {
        ORV_Close(a);
        ORV_Close(b);
        ORV_UnLoad();
    }
    // Sends a frame and returns the status; answer receives what came back.
    int Send(uint32_t handle, QByteArray request, QByteArray* answer, uint32_t capacity = 255)
    {
        uint8_t buffer[1024] = {};
        uint32_t count = capacity;
        const int status = ORV_Send(handle, reinterpret_cast<uint8_t*>(request.data()),
                                    static_cast<uint32_t>(request.size()), buffer, &count);
        *answer = QByteArray(reinterpret_cast<const char*>(buffer), int(count));
        return status;
    }
};

QStringList warnings;

void Collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        warnings << text;
}

} // namespace

class TestStandSim : public QObject
{
    Q_OBJECT

private slots:
    void routing_data();
    void routing();
    void faults_data();
    void faults();
    void readNeverDeliversMoreThanAFrame();
    void scenarioSetsIdentity();
    void benchUnitsAreDistinct();
    void invalidScenarioKeepsStand();
    void builtInScenarioGivesEachKeyOnce();
    void fuzzSeedsWithAKeyTwiceAreRefused_data();
    void fuzzSeedsWithAKeyTwiceAreRefused();
    void scenarioNumbers_data();
    void scenarioNumbers();
    void unknownPortIsRefused();
    void lineTimeOfShortFrames();
};

void TestStandSim::routing_data()
{
    QTest::addColumn<char>("network");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");

    QTest::newRow("gateway on A") << 'A' << Bytes({1, 2, 0, 1, 'V'}) << 0 << Bytes({0, 2, 0, 4, 'V', 2, 3, 0x0D});
    QTest::newRow("gateway not on B") << 'B' << Bytes({1, 2, 0, 1, 'V'}) << 7 << QByteArray();
    QTest::newRow("M4 on B") << 'B' << Bytes({6, 2, 0, 1, 'V'}) << 0 << Bytes({0, 2, 0, 4, 'V', 1, 2, 0x0D});
    QTest::newRow("M4 not on A") << 'A' << Bytes({6, 2, 0, 1, 'V'}) << 7 << QByteArray();
    QTest::newRow("no module at 7") << 'B' << Bytes({7, 2, 0, 1, 'V'}) << 7 << QByteArray();
    QTest::newRow("unknown code") << 'B' << Bytes({3, 2, 0, 1, 0x77}) << 0 << Bytes({0, 2, 0, 1, '?'});
    QTest::newRow("boot-loader mode echoed") << 'B' << Bytes({3, 1, 0, 1, 'V'}) << 0
                                             << Bytes({0, 1, 0, 4, 'V', 1, 12, 0x0D});
    QTest::newRow("frame without command") << 'B' << Bytes({3, 2, 0, 0}) << 7 << QByteArray();
}

void TestStandSim::routing()
{
    QFETCH(char, network);
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(QByteArray, answer);

    Channels channels;
    QByteArray received;
    QCOMPARE(channels.Send(network == 'A' ? channels.a : channels.b, request, &received), status);
    QCOMPARE(testsupport::Hex(received), testsupport::Hex(answer));
    QCOMPARE(testsupport::Trace(), QList<QByteArray>{request});
}

void TestStandSim::faults_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");

    const QByteArray good = Bytes({0, 2, 0, 4, 'V', 1, 12, 0x0D});
    QTest::newRow("status") << int(StandSimFaultStatus) << 9 << 9 << QByteArray();
    QTest::newRow("silence") << int(StandSimFaultSilence) << 0 << 7 << QByteArray();
    QTest::newRow("no terminator") << int(StandSimFaultNoTerminator) << 0 << 0 << Bytes({0, 2, 0, 3, 'V', 1, 12});
    QTest::newRow("'?'") << int(StandSimFaultUnknown) << 0 << 0 << Bytes({0, 2, 0, 1, '?'});
    QTest::newRow("wrong echo") << int(StandSimFaultWrongEcho) << 0x57 << 0 << Bytes({0, 2, 0, 4, 0x57, 1, 12, 0x0D});
    QTest::newRow("wrong mode") << int(StandSimFaultWrongMode) << 0 << 0 << Bytes({0, 1, 0, 4, 'V', 1, 12, 0x0D});
    QTest::newRow("wrong address") << int(StandSimFaultWrongAddress) << 0 << 0 << Bytes({3, 2, 0, 4, 'V', 1, 12, 0x0D});
    QTest::newRow("truncated") << int(StandSimFaultTruncate) << 6 << 0 << good.left(6);
    // The module sent less: its header counts what came, the echo always among it.
    QTest::newRow("shortened by its 0x0D") << int(StandSimFaultShorten) << 1 << 0 << Bytes({0, 2, 0, 3, 'V', 1, 12});
    QTest::newRow("shortened by two") << int(StandSimFaultShorten) << 2 << 0 << Bytes({0, 2, 0, 2, 'V', 1});
    QTest::newRow("shortened past its echo") << int(StandSimFaultShorten) << 9 << 0 << Bytes({0, 2, 0, 1, 'V'});
    QTest::newRow("delay") << int(StandSimFaultDelay) << 100 << 0 << good;
}

void TestStandSim::faults()
{
    QFETCH(int, kind);
    QFETCH(int, value);
    QFETCH(int, status);
    QFETCH(QByteArray, answer);

    Channels channels;
    const QByteArray request = Bytes({3, 2, 0, 1, 'V'});
    // A fault on another command leaves this one alone.
    StandSim_InjectFault(3, 'N', kind, value, -1);
    QByteArray received;
    QCOMPARE(channels.Send(channels.b, request, &received), 0);

    StandSim_InjectFault(3, 'V', kind, value, 1);
    QCOMPARE(channels.Send(channels.b, request, &received), status);
    QCOMPARE(testsupport::Hex(received), testsupport::Hex(answer));
    // Count 1: the next exchange is sound again.
    QCOMPARE(channels.Send(channels.b, request, &received), 0);
    QCOMPARE(received, Bytes({0, 2, 0, 4, 'V', 1, 12, 0x0D}));
}

void TestStandSim::readNeverDeliversMoreThanAFrame()
{
    Channels channels;
    QVERIFY(StandSim_LoadScenario(R"({"modules": {"3": {"name": "PWRSUPL", "version": [1, 1]}}})"));
    // A read of many channels: the answer grows with the request but a read stops at 255 bytes.
    QByteArray request = Bytes({3, 2, 0, 0, 0x25, 250});
    request.append(QByteArray(249, '\0'));
    request[3] = char(251);
    uint8_t written[255];
    memcpy(written, request.constData(), 255);
    QCOMPARE(int(ORV_Write(written, 255, channels.b)), 0);
    uint8_t buffer[1024];
    uint32_t count = 0;
    QCOMPARE(int(ORV_Read(buffer, &count, channels.b)), 0);
    QVERIFY(count <= 255);
    QVERIFY(count > 200);

    QByteArray answer;
    QCOMPARE(channels.Send(channels.b, request, &answer, 100), 10); // answer does not fit the buffer
}

void TestStandSim::scenarioSetsIdentity()
{
    Channels channels;
    // The name goes out as the scenario gives it, of any length, a zero byte and all: the program must
    // take the names real modules answer, not only the seven bytes it reads.
    const struct {
        const char* json;
        QByteArray name;
    } names[] = {
        {"", QByteArray()},
        {"R", QByteArray("R")},
        {"RELAY", QByteArray("RELAY")},
        {"RELAYM4", QByteArray("RELAYM4")},
        {"RELAYM4X", QByteArray("RELAYM4X")},
        {"RE\\u0000LAY", QByteArray("RE\0LAY", 6)},
    };
    for (const auto& row : names) {
        const QString scenario = QStringLiteral(R"({"modules": {"6": {"name": "%1", "version": [4, 5]}}})").arg(QLatin1String(row.json));
        QVERIFY(StandSim_LoadScenario(scenario.toUtf8().constData()));
        QByteArray answer;
        QCOMPARE(channels.Send(channels.b, Bytes({6, 2, 0, 1, 'N'}), &answer), 0);
        QCOMPARE(answer, Bytes({0, 2, 0, 2 + int(row.name.size()), 'N'}) + row.name + '\r');
        QCOMPARE(channels.Send(channels.b, Bytes({6, 2, 0, 1, 'V'}), &answer), 0);
        QCOMPARE(answer, Bytes({0, 2, 0, 4, 'V', 4, 5, 0x0D}));
    }
}

// Every unit of the built-in bench answers to its own serial number and its own CAN node: two units on
// one node would let the stand talk to the wrong one.
void TestStandSim::benchUnitsAreDistinct()
{
    const QJsonArray units = QJsonDocument::fromJson(kDefaultScenario).object().value(QStringLiteral("units")).toArray();
    QVERIFY(!units.isEmpty());
    QSet<int> serials;
    QSet<int> nodes;
    for (const QJsonValue& value : units) {
        const QJsonObject unit = value.toObject();
        const QString name = unit.value(QStringLiteral("deviceName")).toString();
        const int serial = unit.value(QStringLiteral("serial")).toInt();
        QVERIFY2(!serials.contains(serial), qPrintable(name));
        serials.insert(serial);
        const int node = unit.value(QStringLiteral("nodeId")).toInt();
        QVERIFY2(node == 0 || !nodes.contains(node), qPrintable(name));
        nodes.insert(node);
    }
}

void TestStandSim::invalidScenarioKeepsStand()
{
    Channels channels;
    QCOMPARE(StandSim_LoadScenario("{not json"), 0);
    QByteArray answer;
    QCOMPARE(channels.Send(channels.b, Bytes({3, 2, 0, 1, 'N'}), &answer), 0);
    QCOMPARE(answer.mid(5, 7), QByteArray("PWRSUPL"));
}

// Every number of a scenario text is read with the range of its field. Each text also renames the
// supply: a refused text must leave the name, and the supply's channel set before it, as they were.
void TestStandSim::scenarioNumbers_data()
{
    QTest::addColumn<QByteArray>("entries"); // the text's keys besides the supply's new name
    QTest::addColumn<QString>("named");      // what the message names; empty: the text is taken

    // A unit with the row's keys; its own serial number and node id unless the row gives them (a key is
    // given once).
    const auto unit = [](const char* keys) {
        const QByteArray own(keys);
        QByteArray text(R"("units": [{"type": "BGARN", "family": "bgarn", )");
        if (!own.contains("\"serial\""))
            text += R"("serial": 1001, )";
        if (!own.contains("\"nodeId\""))
            text += R"("nodeId": 11, )";
        return text + own + "}]";
    };
    const auto bdm = [](const char* keys) { return QByteArray(R"("bdmTarget": {"cpu": "HCS12X", )") + keys + "}"; };
    const QString serial32 = QStringLiteral("a whole number from 0 to 4294967295");

    // The fuzz findings: a BDM target serial number far beyond 32 bits.
    QTest::newRow("BDM serial 1.0e57") << bdm(R"("serial": 1.0e57)") << "\"bdmTarget.serial\" must be " + serial32;
    QTest::newRow("BDM serial 1.9e129") << bdm(R"("serial": 1.9e129)") << "\"bdmTarget.serial\" must be " + serial32;
    QTest::newRow("BDM serial 1.7e109") << bdm(R"("serial": 1.7e109)") << "\"bdmTarget.serial\" must be " + serial32;
    QTest::newRow("BDM serial 2^32") << bdm(R"("serial": 4294967296)") << QStringLiteral("\"bdmTarget.serial\"");
    QTest::newRow("BDM serial negative") << bdm(R"("serial": -1)") << QStringLiteral("\"bdmTarget.serial\"");
    QTest::newRow("BDM serial a fraction") << bdm(R"("serial": 2.5)") << QStringLiteral("\"bdmTarget.serial\"");
    QTest::newRow("BDM serial a list") << bdm(R"("serial": [1])") << QStringLiteral("\"bdmTarget.serial\"");
    QTest::newRow("BDM part id 16 bits") << bdm(R"("partId": 65536)")
                                         << QStringLiteral("\"bdmTarget.partId\" must be a whole number from 0 to 65535");
    QTest::newRow("BDM part id text") << bdm(R"("partId": "0x10000")") << QStringLiteral("\"bdmTarget.partId\"");
    QTest::newRow("BDM part id not a number") << bdm(R"("partId": "C080")") << QStringLiteral("\"bdmTarget.partId\"");
    QTest::newRow("BDM node id") << bdm(R"("nodeId": 128)")
                                 << QStringLiteral("\"bdmTarget.nodeId\" must be a whole number from 0 to 127");
    QTest::newRow("unit serial 2^32") << unit(R"("serial": 4294967296)") << "\"units[0].serial\" must be " + serial32;
    QTest::newRow("unit serial 1e300") << unit(R"("serial": 1e300)") << QStringLiteral("\"units[0].serial\"");
    QTest::newRow("unit node id 128") << unit(R"("nodeId": 128)")
                                      << QStringLiteral("\"units[0].nodeId\" must be a whole number from 0 to 127");
    QTest::newRow("unit node id negative") << unit(R"("nodeId": -1)") << QStringLiteral("\"units[0].nodeId\"");
    QTest::newRow("unit node id a fraction") << unit(R"("nodeId": 12.5)") << QStringLiteral("\"units[0].nodeId\"");
    QTest::newRow("unit node id a text") << unit(R"("nodeId": "12")") << QStringLiteral("\"units[0].nodeId\" has the wrong type");
    QTest::newRow("unit power") << unit(R"("powerW": 1e308)")
                                << QStringLiteral("\"units[0].powerW\" must be a finite number from 0 to 1000");
    QTest::newRow("unit object byte") << unit(R"("objects": {"0x2000/1": [1, 256]})")
                                      << QStringLiteral("\"units[0].objects.0x2000/1[1]\"");
    QTest::newRow("family's own count") << unit(R"("pulsesLost": 70000)") << QStringLiteral("\"units[0].pulsesLost\"");
    QTest::newRow("second unit") << QByteArray(R"("units": [{"type": "BGARN", "serial": 1}, {"type": "BGARN", "serial": 1e10}])")
                                 << QStringLiteral("\"units[1].serial\"");
    QTest::newRow("unit's boot loader") << unit(R"("boot": {"failPage": 1e12})") << QStringLiteral("\"units[0].boot.failPage\"");
    QTest::newRow("channel list 256") << QByteArray(R"("modules": {"3": {"name": "OTHER"}, "5": {"channels": [10, 256]}})")
                                      << QStringLiteral("\"modules.5.channels[1]\" must be a whole number from 0 to 255");
    QTest::newRow("channel list text") << QByteArray(R"("modules": {"3": {"name": "OTHER"}, "5": {"channels": ["x"]}})")
                                       << QStringLiteral("\"modules.5.channels[0]\"");
    QTest::newRow("channel list a number") << QByteArray(R"("modules": {"3": {"name": "OTHER"}, "5": {"channels": 7}})")
                                           << QStringLiteral("\"modules.5.channels\" has the wrong type");
    QTest::newRow("module version") << QByteArray(R"("modules": {"3": {"name": "OTHER", "version": [1, 300]}})")
                                    << QStringLiteral("\"modules.3.version[1]\"");
    QTest::newRow("version length 9") << QByteArray(R"("modules": {"3": {"name": "OTHER", "versionLength": 9}})")
                                      << QStringLiteral("\"modules.3.versionLength\" must be a whole number from 0 to 8");
    QTest::newRow("version length negative") << QByteArray(R"("modules": {"6": {"versionLength": -1}})")
                                             << QStringLiteral("\"modules.6.versionLength\"");
    QTest::newRow("version length a fraction") << QByteArray(R"("modules": {"6": {"versionLength": 2.5}})")
                                               << QStringLiteral("\"modules.6.versionLength\"");
    QTest::newRow("version length 8") << QByteArray(R"("modules": {"3": {"name": "OTHER"}, "6": {"versionLength": 8}})") << QString();
    QTest::newRow("version length 0") << QByteArray(R"("modules": {"3": {"name": "OTHER"}, "6": {"versionLength": 0}})") << QString();
    QTest::newRow("M1 volts") << QByteArray(R"("modules": {"3": {"name": "OTHER"}, "4": {"adc": [0, 1e308]}})")
                              << QStringLiteral("\"modules.4.adc[1]\" must be a finite number from 0 to 255.99");
    QTest::newRow("supply volts") << QByteArray(R"("supply": [0, 1000, 0])")
                                  << QStringLiteral("\"supply[1]\" must be a finite number from 0 to 655.35");
    QTest::newRow("load ohms") << QByteArray(R"("units": [{"type": "BKORD", "family": "bkord", "serial": 1, "ratedLoadOhms": -5}])")
                               << QStringLiteral("\"units[0].ratedLoadOhms\" must be a finite number from 0 to 1000000");
    QTest::newRow("load ohms 1e308") << QByteArray(R"("units": [{"type": "BKORD", "family": "bkord", "serial": 1, "ratedLoadOhms": 1e308}])")
                                     << QStringLiteral("\"units[0].ratedLoadOhms\"");
    QTest::newRow("line speed") << QByteArray(R"("lineSpeed": 1e10)") << QStringLiteral("\"lineSpeed\"");
    // BWERN's clock holds two digits of the year: a moment from 2000 to 2099, written in full.
    const auto bwern = [](const char* clock) {
        return QByteArray(R"("units": [{"type": "BWERN", "family": "bwern", "serial": 1007, "clock": )") + clock + "}]";
    };
    const QString clockRange = QStringLiteral("\"units[0].clock\" must be a date and time from 2000-01-01T00:00:00 to "
                                              "2099-12-31T23:59:59");
    QTest::newRow("BWERN clock in 2100") << bwern(R"("2100-01-01T00:00:00")") << clockRange;
    QTest::newRow("BWERN clock in 1999") << bwern(R"("1999-12-31T23:59:59")") << clockRange;
    QTest::newRow("BWERN clock without a time") << bwern(R"("2024-12-31")") << clockRange;
    QTest::newRow("BWERN clock as the unit writes it") << bwern(R"("31.12.24 23:59:30")") << clockRange;
    QTest::newRow("BWERN clock on 30 February") << bwern(R"("2024-02-30T12:00:00")") << clockRange;
    QTest::newRow("BWERN clock a number") << bwern("1e300") << clockRange;
    QTest::newRow("BWERN clock at its end") << bwern(R"("2099-12-31T23:59:59")") << QString();
    QTest::newRow("BWERN clock at its start") << bwern(R"("2000-01-01T00:00:00")") << QString();

    // JSON has no infinity or NaN: a number beyond a double is not a number at all to the parser.
    QTest::newRow("serial beyond a double") << unit(R"("serial": 1e400)") << QStringLiteral("illegal number");
    QTest::newRow("NaN") << unit(R"("powerW": NaN)") << QStringLiteral("not valid JSON");

    // A key given twice in one object: the text says two things of one field (the fuzz finding: the
    // parser kept one and lost track of the other's memory). Written with an escape, it is the same key;
    // the same key in two objects, or a value that reads as a key, is no repeat.
    QTest::newRow("a key twice at the top") << QByteArray(R"("lineSpeed": 9600, "lineSpeed": 115200)")
                                            << QStringLiteral("the key \"lineSpeed\" is given twice");
    QTest::newRow("a unit's key twice") << QByteArray(R"("units": [{"type": "BGARN", "serial": 1001, "serial": 1002}])")
                                        << QStringLiteral("the key \"units[0].serial\" is given twice");
    QTest::newRow("a key twice, once escaped")
        << QByteArray(R"("units": [{"type": "BGARN", "serial": 1001, "\u0073erial": 1002}])")
        << QStringLiteral("the key \"units[0].serial\" is given twice");
    QTest::newRow("a second unit's key twice")
        << QByteArray(R"("units": [{"type": "BGARN", "serial": 1}, {"type": "BGARN", "serial": 2, "type": "BGARN"}])")
        << QStringLiteral("the key \"units[1].type\" is given twice");
    QTest::newRow("a module's key twice") << QByteArray(R"("modules": {"3": {"name": "OTHER", "name": "TWICE"}})")
                                          << QStringLiteral("the key \"modules.3.name\" is given twice");
    // The parser loses the other value also in a text it refuses further on: the scan reads past an
    // escape it does not know, a \u without its digits and bytes that are no UTF-8.
    QTest::newRow("a key twice, a byte no UTF-8 after")
        << QByteArray("\"modules\": {\"2\": {\"name\": \"A\"}, \"2\": {\"name\": \"B\"}}, \"units\": [{\"type\": \"\xd9\x34\"}]")
        << QStringLiteral("the key \"modules.2\" is given twice");
    QTest::newRow("a key twice after an unknown escape")
        << QByteArray(R"("lin\Speed": 0, "modules": {"2": {"name": "A"}, "2": {"name": "B"}})")
        << QStringLiteral("the key \"modules.2\" is given twice");
    QTest::newRow("a key twice after a \\u without digits")
        << QByteArray(R"("a\u12": 0, "modules": {"3": {"name": "A", "name": "B"}})")
        << QStringLiteral("the key \"modules.3.name\" is given twice");
    QTest::newRow("a key twice in a key with a byte no UTF-8")
        << QByteArray("\"modules\": {\"3\": {\"name\": \"A\"}}, \"\xd9x\": 1, \"\xd9x\": 2")
        << QStringLiteral("is given twice");
    QTest::newRow("a value that holds a key's text")
        << QByteArray(R"("modules": {"3": {"name": "OTHER"}, "5": {"name": "a\", \"name\": {[,"}}, "lineSpeed": 9600)")
        << QString();
    QTest::newRow("one key in two objects")
        << QByteArray(R"("units": [{"type": "BGARN", "serial": 1}, {"type": "BGARN", "serial": 2}], "modules": {"3": {"name": "OTHER"}, "5": {"name": "name"}})")
        << QString();

    // The limits themselves are taken.
    QTest::newRow("limits") << unit(R"("serial": 4294967295, "nodeId": 127, "powerW": 1000)") + ", "
                                   + bdm(R"("serial": 0, "partId": "0xFFFF", "nodeId": 0)")
                                   + R"(, "supply": [0, 655.35, 0], "modules": {"3": {"name": "OTHER"}, "5": {"channels": [0, 255]}})"
                            << QString();
}

void TestStandSim::builtInScenarioGivesEachKeyOnce()
{
    // The stand takes its built-in bench without the scan of a text from outside: the same text given
    // as one from outside (a line more) is scanned, and taken.
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    const int loaded = StandSim_LoadScenario((QByteArray(kDefaultScenario) + "\n").constData());
    qInstallMessageHandler(previous);
    QVERIFY2(loaded == 1, qPrintable(warnings.join(QLatin1Char('\n'))));
}

void TestStandSim::fuzzSeedsWithAKeyTwiceAreRefused_data()
{
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QString>("key");
    QTest::newRow("a module twice") << QStringLiteral("key-given-twice.json") << QStringLiteral("modules.1");
    QTest::newRow("a module twice, bytes no UTF-8 and a bad escape about")
        << QStringLiteral("key-twice-invalid-utf8.json") << QStringLiteral("modules.2");
}

void TestStandSim::fuzzSeedsWithAKeyTwiceAreRefused()
{
    QFETCH(QString, seed);
    QFETCH(QString, key);
    QFile file(QFINDTESTDATA(QStringLiteral("../fuzz/seeds/scenario/") + seed));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(seed));
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    const int loaded = StandSim_LoadScenario(file.readAll().constData());
    qInstallMessageHandler(previous);
    QCOMPARE(loaded, 0);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QStringLiteral("the key \"%1\" is given twice").arg(key)), qPrintable(warnings.first()));
}

void TestStandSim::scenarioNumbers()
{
    QFETCH(QByteArray, entries);
    QFETCH(QString, named);

    Channels channels;
    QVERIFY(StandSim_LoadScenario(R"({"modules": {"3": {"name": "KEPT"}}, "units": [{"type": "BGARN", "serial": 7}]})"));
    QByteArray answer;
    QCOMPARE(channels.Send(channels.b, Bytes({3, 2, 0, 5, 0x22, 1, 1, 12, 34}), &answer), 0);

    QByteArray text = "{" + entries + "}";
    if (!entries.contains("\"modules\""))
        text = R"({"modules": {"3": {"name": "OTHER"}}, )" + entries + "}";
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    const int loaded = StandSim_LoadScenario(text.constData());
    qInstallMessageHandler(previous);

    QCOMPARE(channels.Send(channels.b, Bytes({3, 2, 0, 1, 'N'}), &answer), 0);
    if (named.isEmpty()) {
        QVERIFY2(loaded == 1, qPrintable(warnings.join(QLatin1Char('\n'))));
        QCOMPARE(answer.mid(5, 5), QByteArray("OTHER"));
        return;
    }
    QCOMPARE(loaded, 0);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(named) && warnings.first().contains(QStringLiteral("the stand keeps its scenario")),
             qPrintable(warnings.first()));
    if (named.startsWith(QLatin1Char('"')))
        QVERIFY2(warnings.first().contains(QStringLiteral("the value of ") + named), qPrintable(warnings.first()));
    // Nothing of the refused text took effect, and the modules were not reset.
    QCOMPARE(answer.mid(5, 4), QByteArray("KEPT"));
    QCOMPARE(testsupport::SupplyChannels().at(1).volts, 12.34);
}

void TestStandSim::unknownPortIsRefused()
{
    StandSim_Reset();
    uint32_t handle = 0;
    QCOMPARE(int(ORV_Open(&handle, "Dual RS232 A")), 2); // not loaded yet
    ORV_Load();
    QCOMPARE(int(ORV_Open(&handle, "COM7")), 2);
    QCOMPARE(int(ORV_Open(&handle, "Dual RS232 B")), 0);
    QVERIFY(handle != 0);
    ORV_UnLoad();
}

// At the stand's 115200 baud a short frame takes well under a millisecond on the line; the stand still
// takes that time for it rather than none. Ten exchanges of a 5-byte request written and an 8-byte answer
// read: 13 bytes of 10 bit times each.
void TestStandSim::lineTimeOfShortFrames()
{
    const bool scaled = qEnvironmentVariableIsSet("ORV_TIME_SCALE");
    const QByteArray scale = qgetenv("ORV_TIME_SCALE");
    qputenv("ORV_TIME_SCALE", "1");
    Channels channels;
    QVERIFY(StandSim_LoadScenario(R"({"lineSpeed": 115200})"));
    constexpr int kExchanges = 10;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kExchanges; ++i) {
        uint8_t request[] = {6, 2, 0, 1, 'V'};
        QCOMPARE(int(ORV_Write(request, sizeof request, channels.b)), 0);
        uint8_t answer[255];
        uint32_t count = 0;
        QCOMPARE(int(ORV_Read(answer, &count, channels.b)), 0);
        QCOMPARE(count, 8u);
    }
    const qint64 elapsedUs = timer.nsecsElapsed() / 1000;
    if (scaled)
        qputenv("ORV_TIME_SCALE", scale);
    else
        qunsetenv("ORV_TIME_SCALE");
    const qint64 wireUs = kExchanges * 13 * 10 * 1000000LL / 115200;
    QVERIFY2(elapsedUs >= wireUs, qPrintable(QStringLiteral("%1 us < %2 us").arg(elapsedUs).arg(wireUs)));
}

QTEST_GUILESS_MAIN(TestStandSim)
#include "tst_standsim.moc"
