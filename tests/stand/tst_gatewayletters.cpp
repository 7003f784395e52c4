// The gateway's letter answer is recognised by its whole shape: exactly [command, letter] as the frame
// counts it. For the object read (0x18) and the node read (0x16), each of the unit's letters 'T', 'A'
// and 'N' as a whole letter answer is the unit's; the same bytes cut short, over-counted, with a count
// that claims more than follows, or in a frame that does not match the request are the stand's, said in
// the stand's sentence and recorded, and the command was asked once.
#include "stand/answers/answerstatement.h"
#include "stand/modules/gateway.h"
#include "stand/orv_exception.h"
#include "stand/standfault.h"
#include "stand/standframe.h"
#include "tests/support/standsim.h"

#include <QtTest>

#include <memory>

using testsupport::Bytes;
using testsupport::Data;

namespace {

enum Command { ObjectRead, NodeRead };

// How the answer is made: the gateway's own letter answer (its 'T' or 'A', turned into another letter
// by XORing its data byte), an answer scripted with the letter in byte 1, or a unit whose node id is
// the letter, its answer cut or framed otherwise.
enum Shape {
    WholeLetter,      // [code, letter]: the gateway's own error answer
    LetterClosed,     // [code, letter, 0x0D]: a count of letter over nothing (object read)
    LetterOverCount,  // [code, letter, 1, 0x0D]
    LetterShortData,  // [code, letter, 'B', 'G', 0x0D]
    CutBeforeClose,   // a whole [code, letter, 0x0D] whose frame arrives without its last byte
    LetterOtherMode,  // [code, letter] in the boot loader's mode
    LetterOtherEcho,  // [code + 1, letter]
};

// A unit at node id 84, 65 or 78 ('T', 'A', 'N'), so that its node answer holds the letter in byte 1.
QByteArray BenchWithNode(int node)
{
    return QStringLiteral(R"json({"units": [
      {"type": "BGARN", "serial": 3001, "nodeId": %1, "deviceName": "BGARN22", "version": "2.10"}
    ]})json").arg(node).toUtf8();
}

constexpr uint32_t kNodeSerial = 3001;
constexpr uint32_t kUnknownSerial = 9999;
constexpr uint8_t kObjectRead = 0x18;
constexpr uint8_t kNodeRead = 0x16;

} // namespace

Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Shape)

class TestGatewayLetters : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(testsupport::OpenStand()); }

    void letters_data();
    void letters();
    void letterShape_data();
    void letterShape();
    void ownCommandsLetters_data();
    void ownCommandsLetters();
};

void TestGatewayLetters::letters_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<char>("letter");
    QTest::addColumn<bool>("units"); // true: the unit's (the gateway's letter), false: the stand's

    struct ShapeRow {
        const char* name;
        Shape shape;
        bool objectRead;
        bool nodeRead;
        bool units;
    };
    const ShapeRow shapes[] = {
        {"whole letter answer", WholeLetter, true, true, true},
        {"letter closed by 0x0D", LetterClosed, true, false, false},
        {"letter over-counted", LetterOverCount, true, true, false},
        {"letter with short data", LetterShortData, true, true, false},
        {"letter cut before its 0x0D", CutBeforeClose, false, true, false},
        {"letter in another mode", LetterOtherMode, true, true, false},
        {"letter under another echo", LetterOtherEcho, true, true, false},
    };
    for (const char letter : {'T', 'A', 'N'}) {
        for (const ShapeRow& row : shapes) {
            // One fault per answer: a frame of another mode or echo comes with the gateway's own letter
            // ('A' for a missing object, 'T' for an unknown serial).
            const bool ownLetterOnly = row.shape == LetterOtherMode || row.shape == LetterOtherEcho;
            if (row.objectRead && (!ownLetterOnly || letter == 'A'))
                QTest::addRow("object read, '%c', %s", letter, row.name) << ObjectRead << row.shape << letter << row.units;
            if (row.nodeRead && (!ownLetterOnly || letter == 'T'))
                QTest::addRow("node read, '%c', %s", letter, row.name) << NodeRead << row.shape << letter << row.units;
        }
    }
}

void TestGatewayLetters::letters()
{
    QFETCH(Command, command);
    QFETCH(Shape, shape);
    QFETCH(char, letter);
    QFETCH(bool, units);
    const uint8_t code = command == ObjectRead ? kObjectRead : kNodeRead;
    const auto mark = static_cast<uint8_t>(letter);

    if (shape == CutBeforeClose)
        QVERIFY(StandSim_LoadScenario(BenchWithNode(mark).constData()) == 1);
    testsupport::PowerUnits();
    T_M2_GatewayCAN gateway;
    gateway.EnableCan(1);
    gateway.EnableClientSdo(11);

    // The gateway's own letter answer comes for a missing object ('A') and an unknown serial ('T');
    // another letter is that answer's byte XORed.
    const uint8_t ownLetter = command == ObjectRead ? 'A' : 'T';
    switch (shape) {
    case WholeLetter:
        if (mark != ownLetter)
            StandSim_InjectFault(1, code, StandSimFaultGarble, ownLetter ^ mark, 1);
        break;
    case LetterClosed: StandSim_InjectAnswer(1, code, Data(Bytes({mark})), 1, 1); break;
    case LetterOverCount: StandSim_InjectAnswer(1, code, Data(Bytes({mark, 1})), 2, 1); break;
    case LetterShortData: StandSim_InjectAnswer(1, code, Data(Bytes({mark, 'B', 'G'})), 3, 1); break;
    case CutBeforeClose: StandSim_InjectFault(1, code, StandSimFaultTruncate, standframe::kHeaderLength + 2, 1); break;
    case LetterOtherMode: StandSim_InjectFault(1, code, StandSimFaultWrongMode, 1, 1); break;
    case LetterOtherEcho: StandSim_InjectFault(1, code, StandSimFaultWrongEcho, code + 1, 1); break;
    }
    StandFaultRecord record;
    gateway.RecordFaultsIn(&record);
    StandSim_ClearTrace();

    std::unique_ptr<ORV_Exception> raised;
    try {
        if (command == ObjectRead)
            gateway.ReadObject(shape == WholeLetter || shape == LetterOtherMode || shape == LetterOtherEcho ? 0x7777 : 0x1008, 0);
        else
            gateway.ReadNodeIdLls(shape == CutBeforeClose ? kNodeSerial : kUnknownSerial);
    } catch (const ORV_Exception& error) {
        raised = std::make_unique<ORV_Exception>(error);
        raised->KeepData();
    }
    QCOMPARE(StandSim_FaultHits(), shape == WholeLetter && mark == ownLetter ? 0 : 1);
    QCOMPARE(testsupport::PayloadsTo(1).size(), 1); // asked once
    QVERIFY(raised != nullptr);
    QCOMPARE(raised->status, 0);
    QCOMPARE(int(raised->data[1]), int(mark));
    QCOMPARE(standfault::IsGatewayLetterAnswer(*raised), units);
    QCOMPARE(standfault::IsStandModuleError(*raised), !units);
    // The stand's failure is recorded and said as the stand's; the unit's letter is not recorded.
    const std::unique_ptr<ORV_Exception> recorded = record.First();
    QCOMPARE(recorded == nullptr, units);
    const QString line = standfault::RunStandErrorLine(*raised, standfault::RunStep::Test, QStringLiteral("CAN test."));
    QCOMPARE(line.startsWith(QStringLiteral("The stand failed, not the unit: its module Gateway CAN (M2) (address 1)")),
             !units);
    // Nothing of the answer is left to read as data.
    QCOMPARE(int(gateway.AnswerDataLength()), 0);
    QCOMPARE(int(gateway.ObjectDataLength()), 0);
    QCOMPARE(int(gateway.AnsweredNodeId()), 0);
}

// The shape rule on frames themselves: exactly the PC's address, the request's mode, a header that
// counts the two bytes that came, the request's echo and a letter that is no closing byte.
void TestGatewayLetters::letterShape_data()
{
    QTest::addColumn<QByteArray>("answer"); // the frame as received
    QTest::addColumn<bool>("letter");

    QTest::newRow("[0x18, 'T']") << Bytes({0, 2, 0, 2, 0x18, 'T'}) << true;
    QTest::newRow("[0x18, 'A']") << Bytes({0, 2, 0, 2, 0x18, 'A'}) << true;
    QTest::newRow("[0x18, 'N']") << Bytes({0, 2, 0, 2, 0x18, 'N'}) << true;
    QTest::newRow("[0x18, 'T'] claimed 3") << Bytes({0, 2, 0, 3, 0x18, 'T'}) << false;
    QTest::newRow("[0x18, 'T'] claimed 1") << Bytes({0, 2, 0, 1, 0x18, 'T'}) << false;
    QTest::newRow("[0x18, 'T', 0x0D]") << Bytes({0, 2, 0, 3, 0x18, 'T', 0x0D}) << false;
    QTest::newRow("[0x18, 84, 1, 0x0D]") << Bytes({0, 2, 0, 4, 0x18, 84, 1, 0x0D}) << false;
    QTest::newRow("[0x18, 0x0D]") << Bytes({0, 2, 0, 2, 0x18, 0x0D}) << false;
    QTest::newRow("[0x18]") << Bytes({0, 2, 0, 1, 0x18}) << false;
    QTest::newRow("to address 1") << Bytes({1, 2, 0, 2, 0x18, 'T'}) << false;
    QTest::newRow("mode 1") << Bytes({0, 1, 0, 2, 0x18, 'T'}) << false;
    QTest::newRow("echo 0x17") << Bytes({0, 2, 0, 2, 0x17, 'T'}) << false;
}

void TestGatewayLetters::letterShape()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, letter);
    const QByteArray request = Bytes({1, 2, 0, 4, 0x18, 0x10, 0x08, 0x00});
    QCOMPARE(orvanswer::IsLetterAnswer(Data(answer), static_cast<uint16_t>(answer.size()), Data(request)), letter);
}

QTEST_GUILESS_MAIN(TestGatewayLetters)

// The gateway's program name and version are its own, whichever reader asks (a module class or a
// loader): a whole letter answer to them is the stand's, whatever the letter; to a command the gateway
// carries to the unit, 'T', 'A' and 'N' stay the unit's.
void TestGatewayLetters::ownCommandsLetters_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<char>("letter");
    QTest::addColumn<bool>("units");
    for (const char letter : {'T', 'A', 'N'}) {
        QTest::addRow("program name, '%c'", letter) << int('N') << letter << false;
        QTest::addRow("version, '%c'", letter) << int('V') << letter << false;
        QTest::addRow("object read, '%c'", letter) << int(kObjectRead) << letter << true;
    }
}

void TestGatewayLetters::ownCommandsLetters()
{
    QFETCH(int, code);
    QFETCH(char, letter);
    QFETCH(bool, units);
    const uint8_t answer[] = {static_cast<uint8_t>(code), static_cast<uint8_t>(letter)};
    const ORV_Exception error = ORV_Exception::IncompleteAnswer(standframe::AddressGateway, answer, 2, true);
    QVERIFY(standfault::IsGatewayLetterAnswer(error));
    QCOMPARE(standfault::IsStandModuleError(error), !units);
}

#include "tst_gatewayletters.moc"
