// The RONK sensor protocol and handler set: the request of each sensor type byte for byte, answers
// decoded into the values text within the bytes that came, and the sensor on the simulated stand's
// RS-485 line answering the polls of each type.
#include "operations/blocks/ronk.h"
#include "operations/operationorv.h"
#include "operations/unitfactory.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QtTest>

#include <memory>

using testsupport::Bytes;
using testsupport::Hex;

namespace {

// The length comes from the sensor and not from a terminator, because a request may hold zero
// bytes (type 2 sends 01 01 00 00 84 41). A size of 0 gives an empty array.
QByteArray RequestOf(const BlockRONK& sensor)
{
    return QByteArray(reinterpret_cast<const char*>(sensor.GetRequest()), sensor.GetRequestSize());
}

QString Decode(const BlockRONK& sensor, const QByteArray& data)
{
    // The decoder may read only the bytes it is given: a copy of exactly that size catches a read
    // beyond them under the address sanitizer.
    std::vector<uint8_t> copy(data.begin(), data.end());
    // Type 4 data starts with a count byte that the size passed does not include: ten bytes in the
    // copy are announced as 9. For the other types the size is the whole copy.
    return sensor.DecodeAnswer(copy.data(), int(copy.size()) - (sensor.sensorType == 4 ? 1 : 0));
}

// Works on its own copy of the bytes and returns it two bytes longer, so 13 bytes become the 15 of
// a type 2 answer. For 01 01 the register ends at 0x2310 and 10 23 is appended, the same check
// that the type 1 request carries.
QByteArray WithXmodem(QByteArray bytes)
{
    // CRC-16/XMODEM, low byte first.
    uint16_t x = 0;
    for (const char c : bytes) {
        const auto byte = uint8_t(c);
        // Each byte enters at the top of the register, which starts at 0. The eight shifts below
        // then bring its bits out highest first, folding in the polynomial whenever a 1 leaves.
        x ^= uint16_t(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            x = (x & 0x8000) != 0 ? uint16_t(x << 1 ^ 0x1021) : uint16_t(x << 1);
    }
    return bytes.append(char(x & 0xFF)).append(char(x >> 8));
}

// The extra text is pasted right after the sensor type number, inside the unit's object, so it
// must begin with a comma, as in , "fault": "status". Without it the unit has only the fields
// written here.
QByteArray Scenario(int sensorType, const char* extra = "")
{
    return QByteArray(R"({"units": [{"type": "BRONK", "family": "ronk", "serial": 1031, "deviceName": "RONK", "sensorType": )")
           + QByteArray::number(sensorType) + extra + "}]}";
}

} // namespace

// Tests of requests, decoding and acceptance build a BlockRONK directly and send nothing. The
// later ones load a scenario, connect through the operation and compare the simulator's trace. Qt
// Test runs init and cleanup around each data row, so rows do not share an operation.
class TestRONK : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requests_data();
    void requests();
    void type4Requests_data();
    void type4Requests();
    void unknownTypesHaveNoRequest();
    void decode_data();
    void decode();
    void acceptance_data();
    void acceptance();

    void factoryRow();
    void pollsOnTheLine_data();
    void pollsOnTheLine();
    void unusableAnswersKeepTheText_data();
    void unusableAnswersKeepTheText();
    void type4FieldsNeverStale_data();
    void type4FieldsNeverStale();
    void type4DialogueOpensOnEveryConnection();
    void unknownSensorTypeIsRefused();
    void clearRoutineTriesEveryStep();

private:
    void Connect(int sensorType);
    QString Poll();

    std::unique_ptr<OperationORV> operation;
};

void TestRONK::init()
{
    QVERIFY(testsupport::OpenStand());
    // Emptied first so that the old operation is destroyed before the new one is constructed. A
    // single reset with the new object would construct it while the old one still existed.
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
}

// Runs after a failed check too, which matters because a failing QVERIFY leaves the test function
// at once, before any clearing of its own. Faults go first, so that the operation is not destroyed
// while one is still active.
void TestRONK::cleanup()
{
    StandSim_ClearFaults();
    operation.reset();
}

void TestRONK::requests_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("answerSize");
    QTest::newRow("1: CRC-16/XMODEM low byte first") << 1u << 9600 << Bytes({0x01, 0x01, 0x10, 0x23}) << 12;
    QTest::newRow("2: the same over four bytes") << 2u << 2400 << Bytes({0x01, 0x01, 0x00, 0x00, 0x84, 0x41}) << 15;
    QTest::newRow("3: CRC-8/MAXIM") << 3u << 19200 << Bytes({0x31, 0xFF, 0x06, 0x29}) << 9;
}

void TestRONK::requests()
{
    QFETCH(uint, type);
    QFETCH(int, rate);
    QFETCH(QByteArray, request);
    QFETCH(int, answerSize);
    const BlockRONK sensor(type);
    QCOMPARE(sensor.GetTypeName(), QStringLiteral("BRONK"));
    QCOMPARE(sensor.GetModelNumber(), type);
    QCOMPARE(sensor.GetBaudRate(), rate);
    // Compared as hex text so that a mismatch prints readable bytes.
    QCOMPARE(Hex(RequestOf(sensor)), Hex(request));
    QCOMPARE(sensor.GetAnswerSize(), answerSize);
}

void TestRONK::type4Requests_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("answerSize");
    // The opening request is four bytes with a ten byte answer, while both readings use five and
    // nine. A change of kind therefore has to change the sizes along with the bytes.
    QTest::newRow("0 opens the dialogue") << 0 << Bytes({0xFA, 0x30, 0x04, 0x43}) << 10;
    QTest::newRow("1 temperature") << 1 << Bytes({0xFA, 0x4A, 0x01, 0x51, 0xA7}) << 9;
    QTest::newRow("2 pressure") << 2 << Bytes({0xFA, 0x4A, 0x04, 0x52, 0x67}) << 9;
}

void TestRONK::type4Requests()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, request);
    QFETCH(int, answerSize);
    BlockRONK sensor(4);
    QCOMPARE(sensor.GetBaudRate(), 9600);
    // Another kind first, so that every byte of the request is written by the kind asked for.
    sensor.BuildRequest(kind == 2 ? 0 : 2);
    sensor.BuildRequest(kind);
    QCOMPARE(Hex(RequestOf(sensor)), Hex(request));
    QCOMPARE(sensor.GetAnswerSize(), answerSize);
    // Any other kind keeps the sizes and recomputes the same check.
    sensor.BuildRequest(7);
    QCOMPARE(Hex(RequestOf(sensor)), Hex(request));
}

void TestRONK::unknownTypesHaveNoRequest()
{
    // Values on both sides of the known range 1 to 4.
    for (uint type : {0u, 5u, 77u}) {
        BlockRONK sensor(type);
        QVERIFY(!sensor.IsKnownType());
        QCOMPARE(sensor.GetRequestSize(), 0);
        QCOMPARE(sensor.GetAnswerSize(), 0);
        QCOMPARE(sensor.GetBaudRate(), 0);
        // Nothing to check in an empty request: nothing is written.
        sensor.BuildRequest(9);
        QCOMPARE(sensor.GetRequest()[0], uint8_t(0));
        // An empty vector may hand over a null pointer, so the decoder has to refuse on type or
        // size before it reads anything. The refusal text still has all three number fields and
        // the trailing space.
        QCOMPARE(Decode(sensor, QByteArray()), QStringLiteral("FALSE 0 0 0 "));
    }
    // A type 4 sensor before its first exchange has only its address.
    BlockRONK sensor(4);
    sensor.BuildRequest(9);
    QCOMPARE(sensor.GetRequest()[0], uint8_t(0xFA));
}

void TestRONK::decode_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<int>("kind"); // type 4 only
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text");

    // Level is 34 82 low byte first: 0x8234 without its top bit is 0x0234, or 564. Density 16 is
    // the 0x10 after it, and temperature 5 is the second byte.
    const QByteArray type2 = WithXmodem(Bytes({0x01, 0x05, 0x34, 0x82, 0x10, 0x00, 0x03, 0, 0, 0, 0, 0, 0}));
    QTest::newRow("2: status word, 15-bit level, density, temperature") << 2u << 0 << type2 << "OK 564 16 5 ";
    QByteArray err = type2;
    // The byte goes from 0x03 to 0x01, which turns OK into ERR but keeps the readings. The CRC is
    // not recomputed, and the row still decodes: the CRC is a matter for AcceptsAnswer, not for
    // the decoder.
    err[6] = 0x01;
    QTest::newRow("2: one status bit") << 2u << 0 << err << "ERR 564 16 5 ";
    QByteArray address = type2;
    address[0] = 0x02;
    QTest::newRow("2: another address") << 2u << 0 << address << "FALSE 0 0 0 ";
    QTest::newRow("2: 14 bytes") << 2u << 0 << type2.left(14) << "FALSE 0 0 0 ";

    // Level is D2 04, low byte first, 0x04D2 or 1234. Density is 37 02, 0x0237 or 567. The
    // temperature 0xFF is a signed byte, so -1 and not 255.
    const QByteArray type1 = Bytes({0x01, 0x01, 0xFF, 0xD2, 0x04, 0x37, 0x02, 0, 0, 0, 0x11, 0x22});
    QTest::newRow("1: level, density, signed temperature") << 1u << 0 << type1 << "TRUE 1234 567 -1 ";
    QByteArray invalid = type1;
    invalid[1] = 0x02;
    QTest::newRow("1: reading not valid") << 1u << 0 << invalid << "FALSE 0 0 0 ";
    QByteArray command = type1;
    command[0] = 0x03;
    QTest::newRow("1: another command") << 1u << 0 << command << "FALSE 0 0 0 ";
    // An answer that is too long is refused just like a short one: the length has to be exactly
    // 12.
    QTest::newRow("1: 13 bytes") << 1u << 0 << type1 + Bytes({0}) << "FALSE 0 0 0 ";

    // The text order differs from the order on the wire. Temperature 0x19 (25) comes first in the
    // bytes but last in the text, after 10 27 (0x2710, 10000) and 88 13 (0x1388, 5000).
    QTest::newRow("3: level, frequency, temperature")
        << 3u << 0 << Bytes({0x3E, 0xFF, 0x06, 0x00, 0x19, 0x10, 0x27, 0x88, 0x13}) << "TRUE 10000 5000 25 ";
    QTest::newRow("3: 8 bytes") << 3u << 0 << Bytes({0x3E, 0xFF, 0x06, 0x00, 0x19, 0x10, 0x27, 0x88}) << "FALSE 0 0 0 ";

    // Type 4 from the count byte on.
    const QByteArray type4 = Bytes({9, 0xFA, 0x4A, 0x00, 0x00, 0x30, 0x39, 0, 0, 0});
    QTest::newRow("4: pressure code") << 4u << 2 << type4 << "TRUE 12345 ";
    QTest::newRow("4: temperature in hundredths") << 4u << 1 << type4 << "123 ";
    // FF FF FE 0C is -500 in two's complement, which divided by 100 gives -5.
    QTest::newRow("4: negative temperature toward zero")
        << 4u << 1 << Bytes({9, 0xFA, 0x4A, 0xFF, 0xFF, 0xFE, 0x0C, 0, 0, 0}) << "-5 ";
    QByteArray otherCommand = type4;
    otherCommand[2] = 0x4B;
    QTest::newRow("4: another command") << 4u << 2 << otherCommand << "FALSE 0 0 0 ";
}

void TestRONK::decode()
{
    QFETCH(uint, type);
    QFETCH(int, kind);
    QFETCH(QByteArray, data);
    QFETCH(QString, text);
    // For type 4 the kind last built also decides how the answer is read, so it must be set before
    // decoding. It also explains the partial texts: pressure gives "TRUE 12345 " and temperature
    // only "123 ", pieces of one poll's text.
    BlockRONK sensor(type);
    if (type == 4)
        sensor.BuildRequest(kind);
    QCOMPARE(Decode(sensor, data), text);
}

void TestRONK::acceptance_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<bool>("accepted");
    const QByteArray type2 = WithXmodem(Bytes({0x01, 0x05, 0x34, 0x82, 0x10, 0x00, 0x03, 0, 0, 0, 0, 0, 0}));
    QTest::newRow("2: whole answer") << 2u << type2 << true;
    QByteArray badCrc = type2;
    // Flips one bit of the first CRC byte, leaving length and address right, so that only the CRC
    // check can refuse the answer.
    badCrc[13] = char(badCrc[13] ^ 1);
    QTest::newRow("2: wrong CRC") << 2u << badCrc << false;
    QTest::newRow("2: 14 bytes") << 2u << type2.left(14) << false;
    // The length must be tested before the address or CRC is looked at, since there are no bytes
    // to read.
    QTest::newRow("2: nothing") << 2u << QByteArray() << false;
    QTest::newRow("1: its address") << 1u << Bytes({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) << true;
    QTest::newRow("1: another address") << 1u << Bytes({2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) << false;
    QTest::newRow("1: 15 bytes") << 1u << Bytes({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) << false;
    QTest::newRow("3: its length") << 3u << Bytes({0x3E, 0, 0, 0, 0, 0, 0, 0, 0}) << true;
    QTest::newRow("3: one byte short") << 3u << Bytes({0x3E, 0, 0, 0, 0, 0, 0, 0}) << false;
    // Here the answer starts at the address, without the count byte that leads the type 4 rows of
    // decode_data.
    QTest::newRow("4: its address") << 4u << Bytes({0xFA, 0x4A, 0, 0, 0, 0, 0, 0, 0}) << true;
    QTest::newRow("4: another address") << 4u << Bytes({0xFB, 0x4A, 0, 0, 0, 0, 0, 0, 0}) << false;
    // Nothing received would match an expected size of 0, so an unknown type needs a refusal of
    // its own.
    QTest::newRow("9: no such sensor") << 9u << QByteArray() << false;
}

void TestRONK::acceptance()
{
    QFETCH(uint, type);
    QFETCH(QByteArray, received);
    QFETCH(bool, accepted);
    BlockRONK sensor(type);
    if (type == 4)
        sensor.BuildRequest(BlockRONK::Pressure);
    // The copy has exactly the received size, so a read past a short answer shows under the
    // address sanitizer here too.
    const std::vector<uint8_t> copy(received.begin(), received.end());
    QCOMPARE(sensor.AcceptsAnswer(copy.data(), int(copy.size())), accepted);
}

void TestRONK::factoryRow()
{
    // The lookup is given the name with the sensor type digit attached, the same form that Connect
    // passes to CreateBlock.
    const UnitFactoryRow* row = FindUnitFactoryRow(QStringLiteral("BRONK2"));
    QVERIFY(row != nullptr && row->handlers == &BRONK_Handlers);
    const UnitHandlerSet& set = BRONK_Handlers;
    QVERIFY(set.connectLines && set.clearParameters && set.getTestValues);
    QVERIFY(!set.setParameters && !set.request && !set.timerInfo);
}

// The scenario must be loaded before this call. The trace is cleared last, so that what connecting
// and switching the supply sent does not appear among the exchanges of the first poll.
void TestRONK::Connect(int sensorType)
{
    operation->CreateBlock(QStringLiteral("BRONK") + QString::number(sensorType), 0);
    operation->SetVoltage(9);
    StandSim_ClearTrace();
}

// Returns the operation's answer text after one poll. When no usable answer came, that is whatever
// text stood there before, which the tests of unusable answers rely on.
QString TestRONK::Poll()
{
    operation->GetTestValues();
    return operation->GetAnswerText();
}

void TestRONK::pollsOnTheLine_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QStringList>("exchanges"); // M1 serial exchanges of one poll ([x, y, n, bytes])
    QTest::addColumn<QString>("values");
    // After the first two bytes come the expected answer size and the request length, then the
    // request: 0c is 12 bytes to receive, 04 is four to send, 01 01 10 23. The readings are the
    // simulator's own, as the scenario gives none.
    QTest::newRow("1 RONKT") << 1 << QByteArray() << QStringList{"4:05010c0401011023"} << "TRUE 1234 567 -5 ";
    QTest::newRow("2 RONKU") << 2 << QByteArray() << QStringList{"4:05010f06010100008441"} << "OK 1234 567 -5 ";
    QTest::newRow("2 RONKU, reading not valid") << 2 << QByteArray(R"(, "fault": "status")")
                                                << QStringList{"4:05010f06010100008441"} << "ERR 1234 567 -5 ";
    // The two adjacent literals join into 4:0501090431ff0629, nine bytes to receive and four to
    // send.
    QTest::newRow("3 LLS") << 3 << QByteArray(R"(, "level": 4000, "density": 1500, "temperature": 21)")
                           << QStringList{"4:050109043" "1ff0629"} << "TRUE 4000 1500 21 ";
    // The first poll opens the dialogue and collects its answer, then the pressure and the temperature.
    QTest::newRow("4 pressure") << 4 << QByteArray(R"(, "pressure": 700, "temperature": 23)")
                                << QStringList{"4:05010a04fa300443", "4:05010a00", "4:05010905fa4a045267",
                                               "4:05010905fa4a0151a7"}
                                << "TRUE 700 23 0 ";
}

void TestRONK::pollsOnTheLine()
{
    QFETCH(int, type);
    QFETCH(QByteArray, extra);
    QFETCH(QStringList, exchanges);
    QFETCH(QString, values);
    QVERIFY(StandSim_LoadScenario(Scenario(type, extra.constData()).constData()) == 1);
    Connect(type);
    QCOMPARE(Poll(), values);
    QCOMPARE(testsupport::Sent({4}), exchanges);
    // The next poll asks the same again (type 4 without reopening its dialogue).
    StandSim_ClearTrace();
    QCOMPARE(Poll(), values);
    // For type 4, mid(2) drops the opening and the collecting of its answer, leaving the pressure
    // and temperature requests.
    QCOMPARE(testsupport::Sent({4}), type == 4 ? exchanges.mid(2) : exchanges);
}

void TestRONK::unusableAnswersKeepTheText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("fault");
    QTest::newRow("2 wrong CRC") << 2 << QByteArray("badCrc");
    QTest::newRow("2 a byte short") << 2 << QByteArray("short");
    QTest::newRow("2 silent") << 2 << QByteArray("none");
    QTest::newRow("1 a byte short") << 1 << QByteArray("short");
    QTest::newRow("3 a byte short") << 3 << QByteArray("short");
    QTest::newRow("4 silent") << 4 << QByteArray("none");
}

void TestRONK::unusableAnswersKeepTheText()
{
    QFETCH(int, type);
    QFETCH(QByteArray, fault);
    // Yields for example , "fault": "badCrc" as the extra text. The temporary byte arrays behind
    // the constData pointers live until the end of the full expression, so the whole call has to
    // stay in one statement.
    QVERIFY(StandSim_LoadScenario(Scenario(type, (R"(, "fault": ")" + fault + "\"").constData()).constData()) == 1);
    Connect(type);
    // Set after connecting and unlike any simulated reading, so a poll that wrote even one field
    // would be noticed.
    operation->SetAnswerText(QStringLiteral("OK 1 2 3 "));
    QCOMPARE(Poll(), QStringLiteral("OK 1 2 3 "));
}

// A type 4 text carries every field a window reads, so nothing of an earlier poll stays on show.
void TestRONK::type4FieldsNeverStale_data()
{
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QString>("values");
    QTest::newRow("both readings") << QByteArray(R"(, "pressure": 700, "temperature": 23)") << "TRUE 700 23 0 ";
    // The missing reading is written as 0, so that the field after it keeps its place and the old
    // value is not left standing.
    QTest::newRow("temperature unanswered reads 0")
        << QByteArray(R"(, "pressure": 700, "temperature": 23, "fault": "noTemperature")") << "TRUE 700 0 0 ";
    QTest::newRow("temperature below zero") << QByteArray(R"(, "pressure": 5, "temperature": -7)") << "TRUE 5 -7 0 ";
}

void TestRONK::type4FieldsNeverStale()
{
    QFETCH(QByteArray, extra);
    QVERIFY(StandSim_LoadScenario(Scenario(4, extra.constData()).constData()) == 1);
    Connect(4);
    operation->SetAnswerText(QStringLiteral("TRUE 1 2 3 "));
    // The text set before has 3 in its last field, where the poll must put 0. The second poll goes
    // the other way through the exchange, with the dialogue already open, and must give the same
    // text.
    QTEST(Poll(), "values");
    QTEST(Poll(), "values");
}

void TestRONK::type4DialogueOpensOnEveryConnection()
{
    QVERIFY(StandSim_LoadScenario(Scenario(4).constData()) == 1);
    const QString open = QStringLiteral("4:05010a04fa300443");
    // The second round has a new operation in the same process, so it would fail if the opened
    // state were kept anywhere that outlives a connection.
    for (int connection = 0; connection < 2; ++connection) {
        Connect(4);
        Poll();
        // value(0) gives an empty string for an empty trace, so a silent poll fails the comparison
        // instead of reading out of range.
        QCOMPARE(testsupport::Sent({4}).value(0), open);
        StandSim_ClearTrace();
        Poll();
        QVERIFY(!testsupport::Sent({4}).contains(open));
        // A new stand user of its own.
        operation.reset();
        operation.reset(new OperationORV);
    }
}

void TestRONK::unknownSensorTypeIsRefused()
{
    QVERIFY(StandSim_LoadScenario(Scenario(2).constData()) == 1);
    // CreateBlock is called directly because Connect would clear the trace that the loop below
    // inspects.
    operation->CreateBlock(QStringLiteral("BRONK7"), 0);
    // Nothing of the sensor's line is switched: no line, bit or rate.
    for (const QString& line : testsupport::Sent({4}))
        QVERIFY2(!line.startsWith(QLatin1String("4:04")) && !line.startsWith(QLatin1String("4:0208")), qPrintable(line));
    StandSim_ClearTrace();
    QCOMPARE(Poll(), QStringLiteral("FALSE 0 0 0 "));
    // The refusal text has to come without any exchange: an unknown type has no request to send.
    QVERIFY(testsupport::Sent({4}).isEmpty());
}

void TestRONK::clearRoutineTriesEveryStep()
{
    QVERIFY(StandSim_LoadScenario(Scenario(2).constData()) == 1);
    Connect(2);
    // M1 silent: every one of its steps is still tried, and the supply still goes off.
    StandSim_InjectFault(4, -1, StandSimFaultSilence, 0, 100);
    // The error must still reach the caller, but only after the remaining steps were tried.
    // Stopping at the first silent step would also raise it, so the supply and the trace are
    // checked as well.
    bool raised = false;
    try {
        operation->SwitchOffUnit();
    } catch (const std::exception&) {
        raised = true;
    }
    QVERIFY(raised);
    StandSim_ClearFaults();
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    // Each trace line is cut to the address and two bytes, such as 4:1000, so what follows them
    // does not matter. Commands appear in the trace even though M1 answered none of them.
    QStringList m1;
    for (const QString& line : testsupport::Sent({4}))
        m1 << line.left(6);
    QVERIFY2(m1.count(QStringLiteral("4:1000")) == 2 && m1.contains(QStringLiteral("4:1600")), qPrintable(m1.join(' ')));
}

// The moc output has to be included in this source because the Q_OBJECT class is declared here and
// not in a header.
ORV_TEST_MAIN_WITHOUT_WINDOWS(TestRONK, "the test's thread stands in for the stand thread")
#include "tst_ronk.moc"
