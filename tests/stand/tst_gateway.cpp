// The CAN gateway's command frames, its answer readers, the node-id dialogue and the simulated gateway.
#include "stand/modules/gateway.h"
#include "stand/modules/powersupply.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"
#include "tests/support/standsim.h"

#include <QElapsedTimer>
#include <QtTest>

#include <functional>

using testsupport::Bytes;
using testsupport::PayloadsTo;
using GatewayCall = std::function<void(T_M2_GatewayCAN&)>;
// Lets a whole gateway call sit in a QVariant, which QTest needs before a callable can be a data
// column: a row in requestFrames_data holds the call itself, and requestFrames fetches and runs
// it.
Q_DECLARE_METATYPE(GatewayCall)

using testsupport::Hex;
using testsupport::PowerUnits;

namespace {

constexpr int kGateway = 1;

// A 13-byte answer record: [0, id high, id low, 0, length, 8 data places].
QByteArray Record(int id, QByteArray data)
{
    // The identifier goes high byte first and the fifth byte is the count of real data bytes:
    // Record(0x07E0, {0x0B, 0x0C}) gives 0, 0x07, 0xE0, 0, 2, 0x0B, 0x0C and six zeros.
    QByteArray record = Bytes({0, id >> 8, id & 0xFF, 0, data.size()});
    record += data;
    // The zeros bring the record to 13 bytes whatever data it carries, so the tests can set
    // records end to end. The data must not be longer than 8 bytes.
    record += QByteArray(8 - data.size(), '\0');
    return record;
}

// Queues a canned answer to one command of one module. The data leaves out the echoed code and the
// closing 0x0D. The tests here pass a count of 1 for a single request and -1 where each repeated
// request must get the same answer.
void InjectAnswer(int address, int command, const QByteArray& data, int count)
{
    StandSim_InjectAnswer(address, command, reinterpret_cast<const uint8_t*>(data.constData()), data.size(), count);
}

// Walks the list by Count(), the records that can be read, and not by the count byte the answer
// claims.
QList<int> Ids(const CanRecordList& records)
{
    QList<int> ids;
    for (int i = 0; i < records.Count(); ++i)
        ids << records.At(i).id;
    return ids;
}

// The last of the four selection messages for serial 1000. After 0x05, 0x01 comes a record for
// identifier 0x07E0 with 5 data bytes: 0x43 and the serial low byte first, 1000 = 0x03E8 giving E8
// 03 00 00.
const QByteArray kSelect1000 = Bytes({0x05, 0x01, 0x00, 0x07, 0xE0, 0x00, 0x05, 0x43, 0xE8, 0x03, 0x00, 0x00});

} // namespace

// QTest pairs each test with the _data slot of the same name and runs it once per row. A test
// makes its own gateway object, and what was sent is read back from the simulator's trace, not
// from the module.
class TestGateway : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every row, not once per test, so a row does not depend on the exchanges or
    // injected answers of the one before. If the stand does not open, the row's test body is not
    // run.
    void init() { QVERIFY(testsupport::OpenStand()); }

    void requestFrames_data();
    void requestFrames();
    void receivedMessages_data();
    void receivedMessages();
    void objectData_data();
    void objectData();
    void queryNodeId_data();
    void queryNodeId();
    void queryNodeIdCanBeStopped_data();
    void queryNodeIdCanBeStopped();
    void queryNodeIdPassesStandErrors();
    void simulatedQueueKeepsOrderAndSplits();
    void simulatedObjectAccess_data();
    void simulatedObjectAccess();
    void waitIsSilentWithoutPoweredUnit();
};

void TestGateway::requestFrames_data()
{
    QTest::addColumn<GatewayCall>("call");
    QTest::addColumn<QList<QByteArray>>("payloads"); // empty: nothing sent
    QTest::addColumn<bool>("refused");

    // Rows for refused calls pass an empty payload list and true, since a refusal must come before
    // anything is sent.
    auto row = [](const char* name, GatewayCall call, QList<QByteArray> payloads, bool refused = false) {
        QTest::newRow(name) << call << payloads << refused;
    };
    // The lambdas capture these arrays by value because the calls run in requestFrames, after this
    // function has returned. A reference capture would leave them dangling.
    const uint8_t mob[7] = {0, 0, 0, 0, 5, 0, 8};
    row("supply voltage", [](T_M2_GatewayCAN& g) { g.RequestSupplyVoltage(); }, {Bytes({0x01})});
    row("MOb setup", [mob](T_M2_GatewayCAN& g) { g.SetupMob(mob); }, {Bytes({0x02, 0x01, 0, 0, 0, 0, 5, 0, 8})});
    // The fifth byte of a record is its data length. With 0 there, just the five header bytes
    // follow 0x05, 0x01; with 8, as in the next row, all 13 bytes do.
    const uint8_t emptyRecord[5] = {0x00, 0x00, 0x80, 0x00, 0x00};
    row("enqueue record without data", [emptyRecord](T_M2_GatewayCAN& g) { g.EnqueueCanMessage(emptyRecord); },
        {Bytes({0x05, 0x01, 0x00, 0x00, 0x80, 0x00, 0x00})});
    const uint8_t fullRecord[13] = {0x01, 0x06, 0x01, 0x01, 8, 1, 2, 3, 4, 5, 6, 7, 8};
    row("enqueue record with 8 bytes", [fullRecord](T_M2_GatewayCAN& g) { g.EnqueueCanMessage(fullRecord); },
        {Bytes({0x05, 0x01, 0x01, 0x06, 0x01, 0x01, 8, 1, 2, 3, 4, 5, 6, 7, 8})});
    // The length byte says 9, one more than a CAN message carries, so the call must throw and
    // leave the trace empty.
    const uint8_t longRecord[14] = {0x00, 0x06, 0x01, 0x00, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    row("record of 9 bytes refused", [longRecord](T_M2_GatewayCAN& g) { g.EnqueueCanMessage(longRecord); }, {}, true);
    row("reinit CAN", [](T_M2_GatewayCAN& g) { g.ReinitCan(); }, {Bytes({0x08})});
    row("CAN messages", [](T_M2_GatewayCAN& g) { g.RequestCanMessages(); }, {Bytes({0x0A})});
    row("LLS on", [](T_M2_GatewayCAN& g) { g.EnableLls(1); }, {Bytes({0x14, 1})});
    // 1001 is 0x03E9, sent as E9 03 00 00. The first frame, 0x14, comes from EnableLls and not
    // from the read itself.
    row("read node id: serial low byte first",
        [](T_M2_GatewayCAN& g) {
            g.EnableLls(1);
            g.ReadNodeId(1001);
        },
        {Bytes({0x14, 1}), Bytes({0x15, 0xE9, 0x03, 0x00, 0x00})});
    row("read node id over LLS", [](T_M2_GatewayCAN& g) { g.ReadNodeIdLls(1000); },
        {Bytes({0x16, 0xE8, 0x03, 0x00, 0x00})});
    row("client SDO", [](T_M2_GatewayCAN& g) { g.EnableClientSdo(10); }, {Bytes({0x17, 10})});
    // Unlike a serial number, the index goes high byte first: 0x100A is sent as 0x10, 0x0A, and
    // the subindex follows.
    row("object read: index high byte first",
        [](T_M2_GatewayCAN& g) {
            g.EnableClientSdo(10);
            g.ReadObject(0x100A, 0);
        },
        {Bytes({0x17, 10}), Bytes({0x18, 0x10, 0x0A, 0x00})});
    const uint8_t two[2] = {0xAA, 0xBB};
    // The length byte 2 tells how many of the four data places count. The other two are sent as
    // zeros, so the frame is as long as for a write of four bytes.
    row("object write of 2 bytes fills 4 places",
        [two](T_M2_GatewayCAN& g) {
            g.EnableClientSdo(10);
            g.WriteObject(0x2000, 1, 2, two);
        },
        {Bytes({0x17, 10}), Bytes({0x19, 0x20, 0x00, 0x01, 0x02, 0xAA, 0xBB, 0x00, 0x00})});
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    // Four data places are the most this command has. EnableClientSdo is left out of this row
    // because its frame would break the expected empty list.
    row("object write of 5 bytes refused", [five](T_M2_GatewayCAN& g) { g.WriteObject(0x2000, 1, 5, five); }, {}, true);
    row("wait for unit", [](T_M2_GatewayCAN& g) { g.WaitCanResponse(); }, {Bytes({0x1A})});
    row("CAN off", [](T_M2_GatewayCAN& g) { g.EnableCan(0); }, {Bytes({0x21, 0})});
    row("terminator on", [](T_M2_GatewayCAN& g) { g.EnableTerminator(1); }, {Bytes({0x22, 1})});
    // The serial is split over four messages, sent in this order: 0x40, 0x41 and 0x42 alone, then
    // 0x43 with the number. 0x04030201 shows the byte order plainly, going out as 01 02 03 04.
    row("serial select", [](T_M2_GatewayCAN& g) { g.SendSerialSelect(0x04030201); },
        {Bytes({0x05, 0x01, 0x00, 0x07, 0xE0, 0x00, 0x01, 0x40}), Bytes({0x05, 0x01, 0x00, 0x07, 0xE0, 0x00, 0x01, 0x41}),
         Bytes({0x05, 0x01, 0x00, 0x07, 0xE0, 0x00, 0x01, 0x42}),
         Bytes({0x05, 0x01, 0x00, 0x07, 0xE0, 0x00, 0x05, 0x43, 0x01, 0x02, 0x03, 0x04})});
    row("program name", [](T_M2_GatewayCAN& g) { g.RequestProgramName(); }, {Bytes({'N'})});
}

void TestGateway::requestFrames()
{
    QFETCH(GatewayCall, call);
    QFETCH(QList<QByteArray>, payloads);
    QFETCH(bool, refused);

    // Some calls, such as the wait for a unit, get no answer from an unpowered bus and would end
    // in a stand error.
    PowerUnits();
    T_M2_GatewayCAN gateway;
    QCOMPARE(gateway.GetChannel(), 'A');
    // Clears the trace after the supply and the gateway object are set up, so that it holds just
    // the frames of the call under test.
    StandSim_ClearTrace();
    try {
        call(gateway);
        // Reached when the call did not throw, which is a failure for a row that expects a
        // refusal.
        QVERIFY(!refused);
    } catch (const ORV_Exception& error) {
        // An error in a row that expects none fails here with its status in the message. A refusal
        // must carry StatusRefused, which tells it from a failed exchange, and still name the
        // gateway's address.
        QVERIFY2(refused, qPrintable(QStringLiteral("stand error %1").arg(error.status)));
        QCOMPARE(error.status, int(ORV_Exception::StatusRefused));
        QCOMPARE(error.address, kGateway);
    }
    // Checked on both paths: for a refused row the expected list is empty, which proves that
    // nothing went out before the throw.
    QCOMPARE(Hex(PayloadsTo(kGateway)), Hex(payloads));
    if (!refused)
        QVERIFY(gateway.IsAnswerComplete());
}

void TestGateway::receivedMessages_data()
{
    QTest::addColumn<QByteArray>("answer"); // after the echoed code, before 0x0D
    QTest::addColumn<int>("claimed"); // -1: the answer is not whole, the module raises it
    QTest::addColumn<QList<int>>("ids");

    // The two records differ in identifier and data length, so a reader that mixed up their order
    // or their 13-byte step would show it.
    const QByteArray a = Record(0x0701, Bytes({0x05}));
    const QByteArray b = Record(0x07E0, Bytes({0x0B, 0x0C}));
    QTest::newRow("two whole records") << Bytes({2}) + a + b << 2 << QList<int>{0x0701, 0x07E0};
    QTest::newRow("none") << Bytes({0}) << 0 << QList<int>{};
    // An answer whose records are not the ones its count byte says is the stand's fault: nothing of it
    // is read.
    QTest::newRow("count below records held") << Bytes({1}) + a + b << -1 << QList<int>{};
    // Five records would need 65 bytes after the count, but 26 are there. The whole answer is
    // rejected, even though its first two records are sound.
    QTest::newRow("count claims more than received") << Bytes({5}) + a + b << -1 << QList<int>{};
    // The second record is one byte short, 25 bytes in place of 26, and this costs the first
    // record too.
    QTest::newRow("last record cut short") << Bytes({2}) + a + b.left(12) << -1 << QList<int>{};
    QTest::newRow("count without records") << Bytes({255}) << -1 << QList<int>{};
    QTest::newRow("no count byte") << QByteArray() << -1 << QList<int>{};
}

void TestGateway::receivedMessages()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, claimed);
    QFETCH(QList<int>, ids);

    T_M2_GatewayCAN gateway;
    InjectAnswer(kGateway, 0x0A, answer, 1);
    if (claimed < 0)
        QVERIFY_EXCEPTION_THROWN(gateway.RequestCanMessages(), ORV_Exception);
    else
        gateway.RequestCanMessages();
    // Read after a thrown error as well: a rejected answer must leave an empty list with a claimed
    // count of 0, which is why -1 is raised to 0 below.
    const CanRecordList records = gateway.ReceivedMessages();
    QCOMPARE(int(records.ClaimedCount()), std::max(claimed, 0));
    QCOMPARE(Ids(records), ids);
    if (!ids.isEmpty()) {
        const CanRecord first = records.At(0);
        QCOMPARE(int(first.length), 1);
        QCOMPARE(int(first.data[0]), 0x05);
    }
    // Past the records that can be read there is nothing.
    QCOMPARE(int(records.At(records.Count()).id), 0);
}

void TestGateway::objectData_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("whole"); // false: the module raises the answer and no data is read

    // The first byte is the count of data bytes, and it must match what follows exactly: 8 over
    // two bytes and 1 over two bytes are both rejected below.
    QTest::newRow("four bytes") << Bytes({4, 'T', 'R', 'O', 'V'}) << QByteArray("TROV") << true;
    QTest::newRow("count above received") << Bytes({8, 0x2A, 0x00}) << QByteArray() << false;
    QTest::newRow("count below received") << Bytes({1, 0x2A, 0x00}) << QByteArray() << false;
    // A count of 0 with nothing after it is a whole answer: the read succeeds with no data, unlike
    // the last row, where the count itself is absent.
    QTest::newRow("count zero") << Bytes({0}) << QByteArray() << true;
    QTest::newRow("no count byte") << QByteArray() << QByteArray() << false;
}

void TestGateway::objectData()
{
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, data);
    QFETCH(bool, whole);

    T_M2_GatewayCAN gateway;
    InjectAnswer(kGateway, 0x18, answer, 1);
    // No EnableClientSdo is needed first, as the injected answer takes the place of the simulated
    // unit's.
    if (whole)
        gateway.ReadObject(0x1008, 0);
    else
        QVERIFY_EXCEPTION_THROWN(gateway.ReadObject(0x1008, 0), ORV_Exception);
    // After a rejected answer the length must be 0, so a caller that catches the error finds no
    // bytes from it.
    QCOMPARE(int(gateway.ObjectDataLength()), data.size());
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(gateway.ObjectData()), gateway.ObjectDataLength()), data);
}

void TestGateway::queryNodeId_data()
{
    QTest::addColumn<QByteArray>("answer"); // every "CAN messages request" answer; empty: the simulated units answer
    QTest::addColumn<uint>("serial");
    QTest::addColumn<int>("nodeId"); // -1: the search ends in the stand's error
    QTest::addColumn<int>("attempts");

    const QByteArray other = Record(0x0701, Bytes({0x09}));
    const QByteArray search = Record(0x07E0, Bytes({0x05}));
    // A search that finds nothing is not an error: it uses up every attempt and gives node id 0. A
    // wrong count in an answer ends it in the first attempt.
    const int all = T_M2_GatewayCAN::kNodeSearchAttempts;
    // The record for 0x0701 is passed over, and the node id 5 is the first data byte of the record
    // for 0x07E0.
    QTest::newRow("second record answers") << Bytes({2}) + other + search << 1000u << 5 << 1;
    QTest::newRow("count 0 every time") << Bytes({0}) << 1000u << 0 << all;
    QTest::newRow("other identifiers only") << Bytes({1}) + other << 1000u << 0 << all;
    // An answer whose records are not the ones its count claims is the stand's fault: its bytes are
    // never taken for a record.
    QTest::newRow("answer record cut short") << Bytes({2}) + other + search.left(7) << 1000u << -1 << 1;
    QTest::newRow("count claims 255, one whole record") << Bytes({255}) + search << 1000u << -1 << 1;
    QTest::newRow("count 0 hides a record") << Bytes({0}) + search << 1000u << -1 << 1;
    QTest::newRow("first of two search answers wins")
        << Bytes({2}) + Record(0x07E0, Bytes({0x21})) + Record(0x07E0, Bytes({0x22})) << 1000u << 0x21 << 1;
}

void TestGateway::queryNodeId()
{
    QFETCH(QByteArray, answer);
    QFETCH(uint, serial);
    QFETCH(int, nodeId);
    QFETCH(int, attempts);

    T_M2_GatewayCAN gateway;
    InjectAnswer(kGateway, 0x0A, answer, -1);
    // Starts at a value no row expects, so a 0 afterwards proves that QueryNodeId wrote it, also
    // when it threw.
    uint8_t found = 0xFF;
    QElapsedTimer timer;
    timer.start();
    if (nodeId < 0) {
        QVERIFY_EXCEPTION_THROWN(gateway.QueryNodeId(serial, &found), ORV_Exception);
        QCOMPARE(int(found), 0);
    } else {
        gateway.QueryNodeId(serial, &found);
        QCOMPARE(int(found), nodeId);
    }
    // The pause is scaled by the stand's clock. The 1 ms of slack is there because elapsed() gives
    // whole milliseconds.
    QVERIFY(timer.elapsed() >= qint64(StandClock::ScaledMs(T_M2_GatewayCAN::kNodeSearchPauseMs)) - 1);

    // Four selection messages, the pause, then six exchanges per attempt with no pause between.
    const QList<QByteArray> payloads = PayloadsTo(kGateway);
    // One attempt gives 4 + 6 = 10 frames. This check also guards the fixed indexes below, which
    // reach up to 9.
    QCOMPARE(payloads.size(), 4 + 6 * attempts);
    QCOMPARE(payloads[3], kSelect1000);
    // Each attempt sends the four selection messages again, then the search request and the read
    // of messages: frames 4 to 7, 8 and 9 in the first attempt.
    QCOMPARE(payloads[4 + 3], kSelect1000);
    QCOMPARE(payloads[4 + 4], Bytes({0x05, 0x01, 0x00, 0x07, 0xE0, 0x00, 0x01, 0x01}));
    QCOMPARE(payloads[4 + 5], Bytes({0x0A}));
    QCOMPARE(payloads.last(), Bytes({0x0A}));
}

void TestGateway::queryNodeIdCanBeStopped_data()
{
    QTest::addColumn<int>("stopAtExchanges");

    // The stop request holds from the fourth exchange on, when the selection is sent and the pause
    // is about to begin. The other row stops at 16 exchanges, after two full attempts.
    QTest::newRow("during the pause") << 4;
    QTest::newRow("after two attempts") << 4 + 2 * 6;
}

void TestGateway::queryNodeIdCanBeStopped()
{
    QFETCH(int, stopAtExchanges);

    T_M2_GatewayCAN gateway;
    InjectAnswer(kGateway, 0x0A, Bytes({0}), -1);
    uint8_t found = 0xFF;
    // Whether the search's pause was asked with a stop request that already held when it began, so
    // that the wait ends at its first look (told on the stand's clock, not by a wall-clock bound that
    // a busy machine can miss).
    bool pauseCutAtOnce = false;
    StandClock::WaitWatch watch([&pauseCutAtOnce](uint32_t ms, const std::function<bool()>* stopRequested) {
        // The pause is known by its length, and the stop request may be null, so it is tested
        // before it is called.
        if (ms == T_M2_GatewayCAN::kNodeSearchPauseMs && stopRequested != nullptr && (*stopRequested)())
            pauseCutAtOnce = true;
    });
    // The trace only grows during the search, so once this condition holds it keeps holding.
    const bool finished = gateway.QueryNodeId(1000, &found, [stopAtExchanges] {
        return StandSim_TraceCount() >= stopAtExchanges;
    });
    QVERIFY(!finished);
    QCOMPARE(int(found), 0);
    // No frame may follow the one at which the stop was asked. The result is then false with node
    // id 0.
    QCOMPARE(PayloadsTo(kGateway).size(), stopAtExchanges);
    if (stopAtExchanges == 4) // the pause was not sat out
        QVERIFY(pauseCutAtOnce);
}

void TestGateway::queryNodeIdPassesStandErrors()
{
    T_M2_GatewayCAN gateway;
    // The gateway stays silent at the first read of messages, the sixth exchange of the first
    // attempt.
    StandSim_InjectFault(kGateway, 0x0A, StandSimFaultSilence, 0, 1);
    uint8_t found = 0xFF;
    try {
        gateway.QueryNodeId(1000, &found);
        QFAIL("no stand error");
    } catch (const ORV_Exception& error) {
        QCOMPARE(error.status, 7);
        QCOMPARE(error.address, kGateway);
    }
    QCOMPARE(int(found), 0);
    // The search ends at the error without another attempt. The unanswered request is in the trace
    // too, hence the full 6.
    QCOMPARE(PayloadsTo(kGateway).size(), 4 + 6);
}

void TestGateway::simulatedQueueKeepsOrderAndSplits()
{
    T_M2_GatewayCAN gateway;
    // More messages than one answer holds (19 records of 13 bytes).
    for (int i = 0; i < 25; ++i) {
        // The first data byte is the message's number and the length runs 0, 1, 2, 3 and round
        // again, so order and length can both be checked in the answer.
        const uint8_t data[3] = {static_cast<uint8_t>(i), 0xAA, 0xBB};
        QCOMPARE(StandSim_PushCanMessage(kGateway, 0x180 + i, data, i % 4), 1);
    }
    gateway.RequestCanMessages();
    CanRecordList records = gateway.ReceivedMessages();
    QCOMPARE(records.Count(), 19);
    // The echoed code and the count byte, 19 records of 13 bytes and the closing 0x0D: 2 + 247 + 1
    // = 250.
    QCOMPARE(int(gateway.GetAnswerLength()), 2 + 19 * 13 + 1);
    for (int i = 0; i < records.Count(); ++i) {
        QCOMPARE(int(records.At(i).id), 0x180 + i);
        QCOMPARE(int(records.At(i).length), i % 4);
    }
    // Record 1 is the first with any data, since record 0 has length 0.
    QCOMPARE(int(records.At(1).data[0]), 1);

    gateway.RequestCanMessages();
    records = gateway.ReceivedMessages();
    // The first request took 19 of the 25 out of the queue; the second gets the other 6, from
    // number 19 on, with nothing lost or repeated.
    QCOMPARE(records.Count(), 6);
    QCOMPARE(int(records.At(0).id), 0x180 + 19);

    // Reinitialising the controller drops what was received.
    QCOMPARE(StandSim_PushCanMessage(kGateway, 0x181, nullptr, 0), 1);
    gateway.ReinitCan();
    gateway.RequestCanMessages();
    QCOMPARE(gateway.ReceivedMessages().Count(), 0);

    // With its controller off the gateway puts nothing on the bus and says so.
    gateway.EnableCan(0);
    try {
        gateway.EnqueueCanMessage(CanRecord::Make(0x0080, {}));
        QFAIL("the gateway sent with its controller off");
    } catch (const ORV_Exception& error) {
        // Status 0 here means that an answer came but not a whole one; the gateway's letter is in
        // the second error byte.
        QCOMPARE(error.status, 0);
        QCOMPARE(int(error.data[1]), int('N'));
    }
}

void TestGateway::simulatedObjectAccess_data()
{
    QTest::addColumn<bool>("powered");
    QTest::addColumn<int>("sdoNode");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("data"); // empty: the read fails
    QTest::addColumn<int>("errorLetter");

    QTest::newRow("device name") << true << 11 << 0x1008 << QByteArray("BGARN22") << 0;
    QTest::newRow("version") << true << 10 << 0x100A << QByteArray("1.04") << 0;
    // The unit answers but has no such entry, so the letter differs from the 'T' of the three rows
    // below, where no unit answers at all.
    QTest::newRow("entry the unit lacks") << true << 10 << 0x2000 << QByteArray() << int('A');
    QTest::newRow("no unit at the node") << true << 99 << 0x1008 << QByteArray() << int('T');
    QTest::newRow("client SDO not enabled") << true << 0 << 0x1008 << QByteArray() << int('T');
    QTest::newRow("unit not supplied") << false << 10 << 0x1008 << QByteArray() << int('T');
}

void TestGateway::simulatedObjectAccess()
{
    QFETCH(bool, powered);
    QFETCH(int, sdoNode);
    QFETCH(int, index);
    QFETCH(QByteArray, data);
    QFETCH(int, errorLetter);

    if (powered)
        PowerUnits();
    T_M2_GatewayCAN gateway;
    gateway.EnableClientSdo(static_cast<uint8_t>(sdoNode));
    try {
        gateway.ReadObject(static_cast<uint16_t>(index), 0);
        // A read that succeeds in a row meant to fail is caught here, as an empty expected value
        // marks failure.
        QVERIFY(!data.isEmpty());
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(gateway.ObjectData()), gateway.ObjectDataLength()), data);
    } catch (const ORV_Exception& error) {
        QVERIFY(data.isEmpty());
        QCOMPARE(error.status, 0); // the answer came without its 0x0D
        QCOMPARE(int(error.data[1]), errorLetter);
    }

    // Rows whose read failed have no unit to write to.
    if (data.isEmpty())
        return;
    // A write reaches the unit's dictionary and reads back.
    const uint8_t value[3] = {0x55, 0x66, 0x77};
    // Three bytes go into four data places, so reading back exactly three shows that the length
    // was kept and the filler zero was not stored as data.
    gateway.WriteObject(0x4010, 2, 3, value);
    gateway.ReadObject(0x4010, 2);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(gateway.ObjectData()), gateway.ObjectDataLength()),
             Bytes({0x55, 0x66, 0x77}));
}

void TestGateway::waitIsSilentWithoutPoweredUnit()
{
    T_M2_GatewayCAN gateway;
    try {
        gateway.WaitCanResponse();
        QFAIL("a unit answered without supply");
    } catch (const ORV_Exception& error) {
        // Status 7 is the one a silent module gives, as in queryNodeIdPassesStandErrors.
        QCOMPARE(error.status, 7);
    }
    // The same gateway object is used again, which also shows that a failed wait does not spoil
    // the next exchange.
    PowerUnits();
    gateway.WaitCanResponse();
    QVERIFY(gateway.IsAnswerComplete());
}

// Makes a main() with a QCoreApplication, so the test needs no display. The moc file is included
// after it because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestGateway)
#include "tst_gateway.moc"
