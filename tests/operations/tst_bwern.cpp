// The BWERN and BRUSK handler sets against the simulated stand: the BWERN values (WEXEL supply, check
// and clock) and clock request with its refused texts; the BRUSK interface exchanges, the answer's
// count byte, the node id of the values reads, and the values text of the pass bits.
#include "operations/blocks/brusk.h"
#include "operations/handlers/handlersets.h"
#include "operations/operationorv.h"
#include "operations/unitfactory.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QRegularExpression>
#include <QtTest>

#include <memory>

using testsupport::Sent;

namespace {

// The scenario holds one unit whose family is its type in lower case. The extra text is raw JSON
// members put after powerW; the comma comes with it, so an empty extra still leaves valid JSON.
QByteArray Bench(const QString& type, int serial, int nodeId, const QString& name, const QString& extra = QString())
{
    // Each single arg() fills the lowest marker left, so the order of the calls matters: the type
    // takes %1 and %2, then serial gets %3 and nodeId %4.
    return QStringLiteral(R"({"units": [{"type": "%1", "family": "%2", "serial": %3, "nodeId": %4,
        "deviceName": "%5", "version": "1.10", "powerW": 3.5%6}]})")
        .arg(type, type.toLower())
        .arg(serial)
        .arg(nodeId)
        .arg(name, extra.isEmpty() ? QString() : QStringLiteral(", ") + extra)
        .toUtf8();
}

// The gateway's SDO writes (expedited, one byte) to an object, as their trace lines begin.
QStringList ObjectWrites()
{
    // The lines keep the order of the trace, which bwernClockWritten needs to match each write to
    // its sub-index.
    QStringList writes;
    for (const QString& line : Sent({1})) {
        if (line.startsWith(QLatin1String("1:19")))
            writes << line;
    }
    return writes;
}

} // namespace

// Each test gets a fresh OperationORV from init(), and Start() connects and creates the unit on
// it. The tests then act through RequestInfo or SetParameters and judge by the values text, the
// traced frames or the fields of BlockBRUSK.
class TestBWERN : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Qt Test runs this after each data row, a failed one too, so a fault set for one row does not
    // reach the next.
    void cleanup() { StandSim_ClearFaults(); }

    void factoryRows();
    void bwernValues_data();
    void bwernValues();
    void bwernClockWritten();
    void bwernClockTextRefused_data();
    void bwernClockTextRefused();
    void bruskNodeIdOfTheValues();
    void bruskInterfaces_data();
    void bruskInterfaces();
    void bruskShortAnswerDoesNotPass_data();
    void bruskShortAnswerDoesNotPass();
    void bruskModeZeroForgetsThePasses();
    void bruskNewConnectionStartsWithoutPasses();

private:
    void Start(const QByteArray& bench, int serial, const QString& name, int nodeId);
    // GetTestValues has to run first: the text fetched after it is the answer it left in the
    // operation.
    QString Values()
    {
        operation->GetTestValues();
        return operation->GetAnswerText();
    }

    std::unique_ptr<OperationORV> operation;
};

void TestBWERN::init()
{
    QVERIFY(testsupport::OpenStand());
    // The old operation is destroyed before the new one is built. With the second reset alone, the
    // new one would be constructed while the old one still existed.
    operation.reset();
    operation.reset(new OperationORV);
    // This variable lives outside the operation, so a new OperationORV is no reason to expect it
    // reset; it is set here for each test.
    CurrentSupplyPath = SupplyNone;
}

void TestBWERN::Start(const QByteArray& bench, int serial, const QString& name, int nodeId)
{
    // An empty bench loads no scenario, and the unit with the given serial is then one the stand
    // has after OpenStand.
    if (!bench.isEmpty())
        QVERIFY(StandSim_LoadScenario(bench.constData()) == 1);
    QVERIFY(!operation->ConnectBlock(uint(serial), 48, false, false, false, 0).isEmpty());
    // The name given here chooses the unit model and may differ from the deviceName in the
    // scenario, as a window's BWERN55 does from BWERN5.
    operation->CreateBlock(name, nodeId);
    operation->SetVoltage(48);
    // Cleared last, so that the trace holds only what the test itself causes; the count of six
    // clock writes and the check for no writes depend on it.
    StandSim_ClearTrace();
}

void TestBWERN::factoryRows()
{
    QVERIFY(FindUnitFactoryRow(QStringLiteral("BWERN5"))->handlers == &BWERN_Handlers);
    QVERIFY(FindUnitFactoryRow(QStringLiteral("BRUSK22"))->handlers == &BRUSK_Handlers);
    // BWERN takes no parameters, so its setParameters entry is null, while BRUSK fills all three.
    QVERIFY(BWERN_Handlers.setParameters == nullptr && BWERN_Handlers.request && BWERN_Handlers.getTestValues);
    QVERIFY(BRUSK_Handlers.setParameters && BRUSK_Handlers.request && BRUSK_Handlers.getTestValues);
}

void TestBWERN::bwernValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extra");
    // A regular expression for the whole text: supply volts, check, time and date, then two
    // blanks. Numbers have no leading zeros, as in 9:5:0.
    QTest::addColumn<QString>("pattern");
    QTest::newRow("BWERN5: WEXEL check from the unit")
        << "BWERN5" << "\"clockStopped\": true" << "^9\\.6 OK 12:30:45 10\\.3\\.24  $";
    // The supply reads 9.6 V here as well, yet the check fails: for this model the link decides
    // and not the voltage.
    QTest::newRow("BWERN5 with its WEXEL link down")
        << "BWERN5" << "\"clockStopped\": true, \"wexelLink\": false" << "^9\\.6 FALSE 12:30:45 10\\.3\\.24  $";
    // Only a unit model named exactly BWERN7 (or BWERN7M) is judged by its WEXEL supply; the windows'
    // BWERN77 is judged by the unit's own flag like the other models.
    QTest::newRow("BWERN7: WEXEL supply within 9 to 11 V")
        << "BWERN7" << "\"clockStopped\": true, \"wexelLink\": false" << "^9\\.6 OK 9:5:0 3\\.7\\.24  $";
    QTest::newRow("BWERN7: WEXEL supply too low")
        << "BWERN7" << "\"clockStopped\": true, \"wexelVolts\": 8.9" << "^8\\.9 FALSE 9:5:0 3\\.7\\.24  $";
    QTest::newRow("BWERN77 as a window names it")
        << "BWERN77" << "\"clockStopped\": true, \"wexelVolts\": 8.9" << "^8\\.9 OK 9:5:0 3\\.7\\.24  $";
}

void TestBWERN::bwernValues()
{
    QFETCH(QString, name);
    QFETCH(QString, extra);
    QFETCH(QString, pattern);
    // The device name is cut to six characters, so the BWERN7 and BWERN77 rows both have a unit
    // reporting BWERN7 and differ only in the name passed to CreateBlock. BWERN5 is created as
    // BWERN55.
    Start(Bench(QStringLiteral("BWERN"), 1007, 17, name.left(6), extra), 1007,
          name == QLatin1String("BWERN5") ? QStringLiteral("BWERN55") : name, 17);
    // Only this row sets the clock first, so its pattern shows the time of the request; the other
    // rows show the time the simulated unit already has.
    if (name == QLatin1String("BWERN5")) {
        operation->RequestInfo(QStringLiteral("12:30:45 10/3/24 "));
        // Without this, the frame checks below could be met by frames of the clock request instead
        // of those of the values read.
        StandSim_ClearTrace();
    }
    const QString values = Values();
    QVERIFY2(QRegularExpression(pattern).match(values).hasMatch(), qPrintable(values));
    // The client SDO of the unit's own node (17), and the WEXEL supply on ADC channel 1.
    QVERIFY(testsupport::TraceHas(QStringLiteral("1:1711")));
    QVERIFY(testsupport::TraceHas(QStringLiteral("4:0601")));
}

void TestBWERN::bwernClockWritten()
{
    Start(QByteArray(), 1007, QStringLiteral("BWERN55"), 17);
    QCOMPARE(operation->RequestInfo(QStringLiteral("12:30:45 10/3/24 ")), 0);
    const QStringList writes = ObjectWrites();
    QCOMPARE(writes.size(), 6);
    // Seconds first, to 0x2701/1 to 0x2701/6, in BCD.
    const char* const bcd[] = {"45", "30", "12", "10", "03", "24"};
    for (int i = 0; i < 6; ++i) {
        // The index may stand in the trace line with either byte first: for seconds, 270101 or
        // 012701.
        QVERIFY2(writes[i].contains(QStringLiteral("27010%1").arg(i + 1)) || writes[i].contains(QStringLiteral("01270%1").arg(i + 1)),
                 qPrintable(writes[i]));
        // In BCD the decimal digits are the hex digits: 45 seconds travel as byte 0x45, not 0x2d,
        // and March as 03.
        QVERIFY2(writes[i].contains(QLatin1String(bcd[i])), qPrintable(writes[i]));
    }
}

void TestBWERN::bwernClockTextRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("time only") << "12:30:45 ";
    QTest::newRow("date without its blank") << "12:30:45 10/3/24";
    QTest::newRow("two numbers in the time") << "12:30 10/3/24 ";
    QTest::newRow("four numbers in the date") << "12:30:45 10/3/24/1 ";
    QTest::newRow("hour 24") << "24:00:00 1/1/24 ";
    QTest::newRow("minute 60") << "12:60:00 1/1/24 ";
    QTest::newRow("month 13") << "12:00:00 1/13/24 ";
    QTest::newRow("year 100") << "12:00:00 1/1/100 ";
    // A number beyond 32 bits read as 0 and set the clock to it: refused as well.
    QTest::newRow("minute beyond 32 bits") << "12:99999999999:00 1/1/24 ";
    // 4294967296 is 2 to the power of 32, so its low 32 bits are all 0.
    QTest::newRow("day 4294967296") << "12:00:00 4294967296/1/24 ";
    // A number that is missing or no number is no 0 o'clock either.
    QTest::newRow("minute no number") << "12:3O:45 10/3/24 ";
    QTest::newRow("minute missing") << "12::45 10/3/24 ";
    QTest::newRow("negative year") << "12:30:45 10/3/-1 ";
}

void TestBWERN::bwernClockTextRefused()
{
    QFETCH(QString, text);
    Start(QByteArray(), 1007, QStringLiteral("BWERN55"), 17);
    operation->RequestInfo(text);
    // No write at all may go out. Seconds are written first, so a handler that wrote while still
    // parsing "12:60:00 1/1/24 " would send the valid seconds before it met the bad minute.
    QCOMPARE(ObjectWrites(), QStringList{});
}

void TestBWERN::bruskNodeIdOfTheValues()
{
    // The values read the unit's own node before any node id text came.
    Start(QByteArray(), 1008, QStringLiteral("BRUSK22"), 18);
    QCOMPARE(static_cast<BlockBRUSK*>(operation->Unit())->sdoNodeId, uint8_t(18));
    QCOMPARE(Values(), QStringLiteral("1008 0 1 1 0 0 0 "));

    // Only a node id changes it, taken whole: 300 is no node 44.
    const std::pair<const char*, int> texts[] = {{"1 300", 18}, {"1 44", 44}, {"1 200", 44}, {"1 0", 44},
                                                 {"1 18", 18}, {"1", 18}};
    // The texts run in turn on one unit, so a refused one must leave the node of the text before:
    // 300 leaves 18, whereas 200 and 0 leave the 44 set just before them. A lone "1" carries no
    // node id and changes nothing.
    for (const auto& [text, node] : texts) {
        operation->SetParameters(QString::fromLatin1(text));
        QCOMPARE(static_cast<BlockBRUSK*>(operation->Unit())->sdoNodeId, uint8_t(node));
    }
}

void TestBWERN::bruskInterfaces_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("faults");
    // The fields are the serial number, CAN2, the two for GPS and GPRS, then RS485_1, RS485_2 and
    // RS232_2.
    QTest::addColumn<QString>("values");
    QTest::newRow("RS485_1 answers") << "RS485_1" << "" << "1008 0 1 1 1 0 0 ";
    QTest::newRow("RS485_2 answers") << "RS485_2" << "" << "1008 0 1 1 0 1 0 ";
    QTest::newRow("RS232_2 answers") << "RS232_2" << "" << "1008 0 1 1 0 0 1 ";
    QTest::newRow("CAN2 answers") << "CAN2" << "" << "1008 1 1 1 0 0 0 ";
    QTest::newRow("RS485_1 silent") << "RS485_1" << "\"RS485_1\"" << "1008 0 1 1 0 0 0 ";
    QTest::newRow("CAN2 silent") << "CAN2" << "\"CAN2\"" << "1008 0 1 1 0 0 0 ";
    // The empty request means that no exchange is made; these two fields come without one.
    QTest::newRow("GPS and GPRS down") << "" << "\"GPS\", \"GPRS\"" << "1008 0 0 0 0 0 0 ";
    QTest::newRow("unknown interface: mode 0") << "RS485_3" << "" << "1008 0 1 1 0 0 0 ";
}

void TestBWERN::bruskInterfaces()
{
    QFETCH(QString, request);
    QFETCH(QString, faults);
    QFETCH(QString, values);
    // The faults arrive already quoted, so one row can list several. Without faults the extra
    // stays empty, and Bench adds no member.
    Start(Bench(QStringLiteral("BRUSK"), 1008, 18, QStringLiteral("BRUSK2"),
                faults.isEmpty() ? QString() : QStringLiteral("\"faults\": [%1]").arg(faults)),
          1008, QStringLiteral("BRUSK22"), 18);
    // The result is 0 for a silent or unknown interface too, so it does not tell a pass; only the
    // values text does.
    if (!request.isEmpty())
        QCOMPARE(operation->RequestInfo(request), 0);
    QCOMPARE(Values(), values);
}

void TestBWERN::bruskShortAnswerDoesNotPass_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("passes");
    QTest::newRow("count 3, the three bytes") << testsupport::Bytes({3, 0xFF, 'O', 'K'}) << true;
    // All the expected bytes are there, but the count byte must be 3 as well. The next row is the
    // reverse: the count is right and a byte is missing.
    QTest::newRow("count 2, three bytes there") << testsupport::Bytes({2, 0xFF, 'O', 'K'}) << false;
    QTest::newRow("count 3, two bytes arrived") << testsupport::Bytes({3, 0xFF, 'O'}) << false;
    QTest::newRow("count 0") << testsupport::Bytes({0}) << false;
    QTest::newRow("other bytes") << testsupport::Bytes({3, 0xFF, 'O', 'k'}) << false;
}

void TestBWERN::bruskShortAnswerDoesNotPass()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, passes);
    // RS485_1 is made silent, so a pass can come only from the injected answer and not from the
    // simulated unit.
    Start(Bench(QStringLiteral("BRUSK"), 1008, 18, QStringLiteral("BRUSK2"), QStringLiteral("\"faults\": [\"RS485_1\"]")),
          1008, QStringLiteral("BRUSK22"), 18);
    // The exchange with the bytes to send answers what the test gives.
    StandSim_InjectAnswer(4, 0x05, testsupport::Data(answer), answer.size(), 1);
    operation->RequestInfo(QStringLiteral("RS485_1"));
    StandSim_ClearFaults();
    // The shift binds tighter than the &, so this is bit 4 of testFlags, the RS485_1 pass: 0x10
    // gives 1.
    QCOMPARE(static_cast<BlockBRUSK*>(operation->Unit())->testFlags >> 4 & 1, passes ? 1 : 0);
}

void TestBWERN::bruskModeZeroForgetsThePasses()
{
    Start(QByteArray(), 1008, QStringLiteral("BRUSK22"), 18);
    operation->RequestInfo(QStringLiteral("CAN2"));
    operation->RequestInfo(QStringLiteral("RS232_2"));
    // Passes add up: the RS232_2 request keeps the CAN2 pass found before it.
    QCOMPARE(Values(), QStringLiteral("1008 1 1 1 0 0 1 "));
    // Mode 0 clears the passes of the exchanges, while the GPS and GPRS fields stay 1.
    operation->SetParameters(QStringLiteral("0 "));
    QCOMPARE(Values(), QStringLiteral("1008 0 1 1 0 0 0 "));
}

void TestBWERN::bruskNewConnectionStartsWithoutPasses()
{
    // What one connection's exchanges found is no result for the next unit connected.
    Start(QByteArray(), 1008, QStringLiteral("BRUSK22"), 18);
    operation->RequestInfo(QStringLiteral("RS485_2"));
    operation->SetParameters(QStringLiteral("1 44"));
    // Shows that there is a pass to forget; otherwise the zero expected after CreateBlock would
    // prove nothing. The node 44 set above does the same for the node id.
    QVERIFY(static_cast<BlockBRUSK*>(operation->Unit())->testFlags != 0);
    // Creating the unit again on the same operation stands for the next connection. Unit() is
    // asked anew afterwards, so no pointer to the former unit is used.
    operation->CreateBlock(QStringLiteral("BRUSK22"), 18);
    QCOMPARE(static_cast<BlockBRUSK*>(operation->Unit())->testFlags, uint8_t(0));
    QCOMPARE(static_cast<BlockBRUSK*>(operation->Unit())->sdoNodeId, uint8_t(18));
}

// The moc output is included after this because the Q_OBJECT class is defined in this .cpp file
// and not in a header.
ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBWERN, "the test's thread stands in for the stand thread")
#include "tst_bwern.moc"
