// A parameter text's value reaches the stand whole or the text is refused: never wrapped into another
// value by its byte or word, nor read as 0 when it is no number, negative or beyond 32 bits. Each text
// is checked against the request frames the simulated stand received.
#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"

#include <QLocale>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

// The logic inputs of SELTA's discrete group, each with its threshold objects.
constexpr int kSeltaInputs = 13;

// The write of one byte (or a word, low byte first) into the unit's object index/sub, as the
// gateway's frame carries it.
QString ObjectWrite(int index, int sub, std::initializer_list<int> bytes)
{
    QByteArray data(4, '\0');
    int at = 0;
    for (int byte : bytes)
        data[at++] = char(byte);
    return QStringLiteral("1:19%1%2%3%4")
        .arg(index, 4, 16, QLatin1Char('0'))
        .arg(sub, 2, 16, QLatin1Char('0'))
        .arg(int(bytes.size()), 2, 16, QLatin1Char('0'))
        .arg(QString::fromLatin1(data.toHex()));
}

} // namespace

class TestTextFields : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void valueSentWholeOrRefused_data();
    void valueSentWholeOrRefused();
    void numberTakenWholeOrRefused_data();
    void numberTakenWholeOrRefused();
    void checkedFieldTakenWhole_data();
    void checkedFieldTakenWhole();
    void fieldOfEveryFamilyTakenWhole_data();
    void fieldOfEveryFamilyTakenWhole();

private:
    // The row's unit made at its node and powered, its set-up text sent and taken without an error.
    // The stand opened afresh and a new operation, with no supply path.
    void FreshOperation();
    void PrepareUnit(const QString& unit, int nodeId, const QString& setup);
    static QStringList SeenFrames(const QStringList& trace, const QString& frames);
    // A new stand and operation, the row's unit prepared, then the text: what the stand received for
    // the text alone, and the text's refusal in refusal.
    QStringList SentFor(const QString& unit, int nodeId, const QString& setup, const QString& text, QString& refusal);

    std::unique_ptr<OperationORV> operation;
};

void TestTextFields::init()
{
    if (!testsupport::CurrentRowInThisShard())
        QSKIP("another share's row");
    FreshOperation();
}

void TestTextFields::FreshOperation()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
}

// The lines of the trace that match the pattern frames, each whole or its first group where it has one.
QStringList TestTextFields::SeenFrames(const QStringList& trace, const QString& frames)
{
    const QRegularExpression pattern(frames);
    QStringList seen;
    for (const QString& line : trace) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (match.hasMatch())
            seen << (pattern.captureCount() > 0 ? match.captured(1) : line);
    }
    return seen;
}

void TestTextFields::PrepareUnit(const QString& unit, int nodeId, const QString& setup)
{
    operation->CreateBlock(unit, static_cast<quint8>(nodeId));
    operation->SetVoltage(24);
    if (!setup.isEmpty())
        operation->SetParameters(setup);
    QVERIFY(operation->TakeHandlerError() == nullptr);
}

void TestTextFields::valueSentWholeOrRefused_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("nodeId");
    // Sent first, with the trace cleared after it (empty: none).
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("text");
    // The frames looked at (a pattern on "address:hex"); what of them the text sends, in order: each
    // whole frame, or the pattern's first group where it has one. "refused": the text sends nothing at
    // all, to any module.
    QTest::addColumn<QString>("frames");
    QTest::addColumn<QStringList>("sent");
    const QStringList refused{QStringLiteral("refused")};
    const auto times = [](int count, const QString& value) {
        QStringList values;
        for (int i = 0; i < count; ++i)
            values << value;
        return values;
    };
    const QString decimal = QLocale::system().decimalPoint();

    // Threshold volts as a byte whose 255 stands for the unit's full scale (146 V): 146 V is 255, one
    // volt more was cut to its low byte (150 V to 5, 2.9 V), and a product beyond 32 bits wrapped.
    QTest::newRow("BHUMRA threshold 146 V, input 1")
        << "BHUMRA3" << 12 << "" << "0 24 26 146 0 1 " << "^1:1921"
        << QStringList{ObjectWrite(0x2101, 1, {255}), ObjectWrite(0x2102, 1, {0})};
    QTest::newRow("BHUMRA threshold 150 V") << "BHUMRA3" << 12 << "" << "0 24 26 150 0" << "" << refused;
    QTest::newRow("BHUMRA threshold 16843010 V") << "BHUMRA3" << 12 << "" << "0 24 26 16843010 0" << "" << refused;
    QTest::newRow("BHUMRA low threshold 147 V") << "BHUMRA3" << 12 << "" << "0 24 26 20 147" << "" << refused;
    QTest::newRow("BFELK threshold 147 V") << "BFELK1" << 13 << "" << "0 0 24 26 147 0 " << "" << refused;
    // BFELK's analog outputs: 73 V full scale.
    QTest::newRow("BFELK analog output 73 V") << "BFELK1" << 13 << "" << "1 0 0 73 0 0" << "^1:196411"
                                              << QStringList{ObjectWrite(0x6411, 1, {255}), ObjectWrite(0x6411, 2, {0})};
    QTest::newRow("BFELK analog output 74 V") << "BFELK1" << 13 << "" << "1 0 0 74 0 0" << "" << refused;
    QTest::newRow("BFELK analog output 2 at 100 V") << "BFELK1" << 13 << "" << "1 0 0 0 100 0" << "" << refused;
    // SELTA's discrete group switches its lines with the first text of the group (setup).
    QTest::newRow("SELTA discrete threshold 146 V") << "BSELTA2" << 39 << "1 2 24 0 0 0" << "1 2 24 146 10 0"
                                                    << "^1:192102..01(..)" << times(kSeltaInputs, "ff");
    QTest::newRow("SELTA discrete threshold 147 V") << "BSELTA2" << 39 << "1 2 24 0 0 0" << "1 2 24 147 10 0" << ""
                                                    << refused;
    QTest::newRow("TIVEN thresholds 199 V") << "BTIVEN1" << 25 << "" << "0 24 26 199 10 " << "" << refused;
    QTest::newRow("BJURTEN threshold beyond its scale") << "BJURTEN3" << 31 << "" << "0 24 26 4000 0" << "" << refused;

    // TIVEN's analog outputs: byte = level x 2550 / 497 (and / 295); 49 is 251, 60 wrapped to 51. The
    // mode's lines switch first (setup); the outputs are written or not.
    const QString tivenAnalog = QStringLiteral("^1:19(?:26|27)00");
    QTest::newRow("TIVEN analog 49 and 29") << "BTIVEN1" << 25 << "1 5 0 0" << "1 5 49 29" << tivenAnalog
                                            << QStringList{ObjectWrite(0x2600, 1, {251}), ObjectWrite(0x2700, 1, {250})};
    QTest::newRow("TIVEN analog 60") << "BTIVEN1" << 25 << "1 5 0 0" << "1 5 60 0" << tivenAnalog << QStringList{};
    QTest::newRow("TIVEN analog 30 on output 2") << "BTIVEN1" << 25 << "1 5 0 0" << "1 5 0 30" << tivenAnalog
                                                 << QStringList{};
    QTest::newRow("TIVEN analog 256 (its low byte 0)") << "BTIVEN1" << 25 << "1 5 0 0" << "1 5 256 0" << tivenAnalog
                                                       << QStringList{};

    // BHESP's duty ratio: a fraction of 65535 in a word; 1,5 wrapped to 32766 (about a half).
    QTest::newRow("BHESP duty 1") << "BHESP1" << 27 << "" << "24 26 60 1 0 0" << "^1:19[0-9a-f]{6}02([0-9a-f]{4})"
                                  << QStringList{QStringLiteral("ffff")};
    QTest::newRow("BHESP duty 0.25") << "BHESP1" << 27 << "" << "24 26 60 0" + decimal + "25 0 0"
                                     << "^1:19[0-9a-f]{6}02([0-9a-f]{4})" << QStringList{QStringLiteral("ff3f")};
    QTest::newRow("BHESP duty 1.5") << "BHESP1" << 27 << "" << "24 26 60 1" + decimal + "5 0 0" << "" << refused;
    QTest::newRow("BHESP duty -0.5") << "BHESP1" << 27 << "" << "24 26 60 -0" + decimal + "5 0 0" << "" << refused;

    // The GLIM twins' thresholds: volts x 100 (BGLIMB) or x 1000 (BGLIMD) in a word; 655 V x 100 went
    // out as 65500, 656 V as 64.
    QTest::newRow("BGLIMB threshold 655 V") << "BGLIMB1" << 22 << "" << "0 3 24 12 655 0"
                                            << "^1:19[0-9a-f]{6}02(dcff)" << times(16, "dcff");
    QTest::newRow("BGLIMB threshold 656 V") << "BGLIMB1" << 22 << "" << "0 3 24 12 656 0" << "" << refused;
    QTest::newRow("BGLIMD threshold 65 V") << "BGLIMD1" << 24 << "" << "0 1 24 12 65 0"
                                           << "^1:19[0-9a-f]{6}02(e8fd)" << times(12, "e8fd");
    QTest::newRow("BGLIMD threshold 66 V") << "BGLIMD1" << 24 << "" << "0 1 24 12 66 0" << "" << refused;

    // BHESP's frequency and UVS bytes: 256 went out as 0.
    QTest::newRow("BHESP frequency 255, UVS 255") << "BHESP1" << 27 << "" << "24 26 255 0 0 255" << "^1:19(?:2401|6200)0101(..)"
                                                  << QStringList{QStringLiteral("ff"), QStringLiteral("ff")};
    QTest::newRow("BHESP frequency 256") << "BHESP1" << 27 << "" << "24 26 256 0 0 0" << "" << refused;
    QTest::newRow("BHESP UVS 256") << "BHESP1" << 27 << "" << "24 26 60 0 0 256" << "" << refused;
    // The test object bytes of BSOMAR's and TIVEN's discrete groups, and TIVEN's two high key bytes.
    QTest::newRow("BSOMAR object 5004 255") << "BSOMAR1" << 36 << "" << "1 0 0 255 0 0 0 0" << "^1:1950040001(..)"
                                            << QStringList{QStringLiteral("ff")};
    QTest::newRow("BSOMAR object 5004 256") << "BSOMAR1" << 36 << "" << "1 0 0 256 0 0 0 0" << "" << refused;
    QTest::newRow("BSOMAR object 2101 300") << "BSOMAR1" << 36 << "" << "1 0 0 0 300 0 0 0" << "" << refused;
    // Its test bit whole (a "2" switched the test line off) and its contact masks no wider than the
    // 24 contacts; the same fields of TIVEN are rows of numberTakenWholeOrRefused.
    QTest::newRow("BSOMAR test bit 1, contacts 16777215") << "BSOMAR1" << 36 << "" << "1 0 1 0 0 0 16777215 0"
                                                          << "^5:0502" << QStringList{QStringLiteral("5:0502020080")};
    QTest::newRow("BSOMAR test bit 2") << "BSOMAR1" << 36 << "" << "1 0 2 0 0 0 0 0" << "" << refused;
    QTest::newRow("BSOMAR contacts on 16777216") << "BSOMAR1" << 36 << "" << "1 0 0 0 0 0 16777216 0" << "" << refused;
    const QString tivenDiscrete = QStringLiteral("1 6 0 0 0 0 0 0 0 0");
    QTest::newRow("TIVEN discrete object 5004 255") << "BTIVEN1" << 25 << tivenDiscrete << "1 6 0 255 0 0 0 0 0 0"
                                                    << "^1:1950040001(..)" << QStringList{QStringLiteral("ff")};
    QTest::newRow("TIVEN discrete object 5004 256") << "BTIVEN1" << 25 << tivenDiscrete << "1 6 0 256 0 0 0 0 0 0"
                                                    << "" << refused;
    QTest::newRow("TIVEN discrete object 2101 256") << "BTIVEN1" << 25 << tivenDiscrete << "1 6 0 0 0 0 256 0 0 0"
                                                    << "" << refused;
    QTest::newRow("TIVEN discrete key byte 3 256") << "BTIVEN1" << 25 << tivenDiscrete << "1 6 0 0 0 0 0 0 256 0"
                                                   << "" << refused;
    QTest::newRow("TIVEN discrete key byte 4 256") << "BTIVEN1" << 25 << tivenDiscrete << "1 6 0 0 0 0 0 0 0 256"
                                                   << "" << refused;

    // A rate of 0 baud is no rate of the serial port.
    QTest::newRow("BKIMOW 9600 baud") << "BKIMOW" << 20 << "" << "1 0 9600" << "^4:04"
                                      << QStringList{QStringLiteral("4:04000025800000")};
    QTest::newRow("BKIMOW 0 baud") << "BKIMOW" << 20 << "" << "1 0 0" << "" << refused;

    // A field beyond 32 bits was read as 0 and sent as 0: the whole text is refused, whichever field.
    QTest::newRow("BHUMRA contacts 65535") << "BHUMRA3" << 12 << "" << "1 0 65535 0 0 0" << "^5:0500"
                                           << QStringList{QStringLiteral("5:05000600000000ffff")};
    QTest::newRow("BHUMRA contacts 4294967296") << "BHUMRA3" << 12 << "" << "1 0 4294967296 0 0 0" << "" << refused;
    QTest::newRow("BHUMRA contacts 1e20") << "BHUMRA3" << 12 << "" << "1 0 1e20 0 0 0" << "" << refused;
    QTest::newRow("BKORD volts 99999999999") << "BKORD1" << 34 << "" << "0 99999999999 17" << "" << refused;
    QTest::newRow("BGARN frequency 99999999999") << "BGARN1" << 11 << "" << "X3 750 0 99999999999 4" << "" << refused;
    // A signed field is read as written, however far below its field: read as 0, it set 0 Hz.
    QTest::newRow("TIVEN DPS at -99999999999999999999 Hz")
        << "BTIVEN1" << 25 << "1 4 0 0 " << "1 4 1 -99999999999999999999 " << "" << refused;
    // 2^64 + 1 below zero: a reading that wrapped at 64 bits would take it for -1 Hz and send it.
    QTest::newRow("TIVEN DPS at -18446744073709551617 Hz")
        << "BTIVEN1" << 25 << "1 4 0 0 " << "1 4 1 -18446744073709551617 " << "" << refused;
    QTest::newRow("TIVEN DPS at -32767 Hz") << "BTIVEN1" << 25 << "1 4 0 0 " << "1 4 1 -32767 " << "^4:03"
                                            << QStringList{QStringLiteral("4:0380010000")};
}

void TestTextFields::valueSentWholeOrRefused()
{
    QFETCH(QString, unit);
    QFETCH(int, nodeId);
    QFETCH(QString, setup);
    QFETCH(QString, text);
    QFETCH(QString, frames);
    QFETCH(QStringList, sent);
    PrepareUnit(unit, nodeId, setup);
    if (QTest::currentTestFailed())
        return;
    StandSim_ClearTrace();
    operation->SetParameters(text);

    const QStringList trace = testsupport::TraceLines();
    // A text that the stand's own command would refuse is refused by the text first: no stand error.
    QVERIFY(operation->TakeHandlerError() == nullptr);
    if (sent == QStringList{QStringLiteral("refused")}) {
        QCOMPARE(trace, QStringList());
        return;
    }
    QVERIFY2(SeenFrames(trace, frames) == sent, qPrintable(trace.join(QLatin1Char('\n'))));
}

void TestTextFields::numberTakenWholeOrRefused_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("nodeId");
    // Sent first, with the trace cleared after it (empty: none).
    QTest::addColumn<QString>("setup");
    // "SET " and a parameter text, which a values poll follows (what it reads shows the node the text
    // chose), or "REQUEST " and a request text.
    QTest::addColumn<QString>("text");
    // The frames looked at (a pattern on "address:hex", its first group taken where it has one) and
    // what of them was sent, in order. A refused text sends nothing at all itself.
    QTest::addColumn<QString>("frames");
    QTest::addColumn<QStringList>("sent");
    // A pattern on the answer: the values text after a parameter text, the request's own answer.
    QTest::addColumn<QString>("answer");
    // The text's refusal, as the handlers word it; empty: taken.
    QTest::addColumn<QString>("refusal");
    const QString sdo = QStringLiteral("^1:17(..)$");
    const QString beyondEveryField = QStringLiteral("Field %1 outside 0 to 4294967295, not sent");
    const auto outsideNodes = [](const QString& node) {
        return QStringLiteral("SDO node %1 outside 1 to 127, not sent").arg(node);
    };

    // The node that BMERK's values read (its own is 40, 0x28): a node id whole, never a byte's cut of a
    // larger number. 298 was node 42 (the BNESTO, serial 1020); 128 was passed over only because its
    // byte reads negative.
    const auto merk = [&](const char* name, const QString& text, const char* node, const char* answer,
                          const QString& refusal) {
        QTest::newRow(name) << "BMERK12" << 40 << "" << "SET " + text << sdo << QStringList{QLatin1String(node)}
                            << QString::fromLatin1(answer) << refusal;
    };
    merk("BMERK node 18", "1 18 ", "12", "^1008 $", "");
    merk("BMERK node 127", "1 127 ", "7f", "^0 $", "");
    merk("BMERK node 1", "1 1 ", "01", "^0 $", "");
    merk("BMERK 298, not node 42", "1 298 ", "28", "^1018 $", outsideNodes("298"));
    merk("BMERK 128", "1 128 ", "28", "^1018 $", outsideNodes("128"));
    merk("BMERK 0", "1 0 ", "28", "^1018 $", outsideNodes("0"));
    merk("BMERK -1", "1 -1 ", "28", "^1018 $", outsideNodes("-1"));
    merk("BMERK 4294967295", "1 4294967295 ", "28", "^1018 $", outsideNodes("4294967295"));
    merk("BMERK 4294967296", "1 4294967296 ", "28", "^1018 $", beyondEveryField.arg("4294967296"));
    merk("BMERK no number", "1 x2a ", "28", "^1018 $", "SDO node x2a is no number, not sent");
    // The window's switch-off text names no node: nothing changes, and nothing is refused.
    merk("BMERK switch-off text", "1 ", "28", "^1018 $", "");
    // BRUSK's values read its serial number at the node its text chose (its own is 18, 0x12): 296 was
    // node 40, whose BMERK's serial 1018 it showed as its own.
    const auto rusk = [&](const char* name, const QString& text, const char* node, const char* answer,
                          const QString& refusal) {
        QTest::newRow(name) << "BRUSK2" << 18 << "" << "SET " + text << sdo << QStringList{QLatin1String(node)}
                            << QString::fromLatin1(answer) << refusal;
    };
    rusk("BRUSK node 40", "1 40 ", "28", "^1018 ", "");
    rusk("BRUSK 296, not node 40", "1 296 ", "12", "^1008 ", outsideNodes("296"));
    rusk("BRUSK 128", "1 128 ", "12", "^1008 ", outsideNodes("128"));
    rusk("BRUSK no number", "1 node ", "12", "^1008 ", "SDO node node is no number, not sent");

    // BNESTO's pulse count on USS 1 (setup): M1's pulse output gets the frequency negated and the count
    // whole, and the answer is what the unit counted. A count beyond 32 bits was read as 0 and sent:
    // 100 Hz pulses without a count, answered with what the unit counted meanwhile.
    const QString pulses = QStringLiteral("^4:03");
    const auto nesto = [&](const char* name, const QString& text, const QStringList& sent, const char* answer,
                           const QString& refusal) {
        QTest::newRow(name) << "BNESTO1" << 42 << "1 5 26 0" << "REQUEST " + text << pulses << sent
                            << QString::fromLatin1(answer) << refusal;
    };
    nesto("BNESTO 500 at 100 Hz", "0 100 500 ", {"4:0300000000", "4:03ff9c01f4", "4:0300000000", "4:03ff9c0000"},
          "^500$", "");
    nesto("BNESTO 65535 at 32767 Hz", "0 32767 65535 ",
          {"4:0300000000", "4:038001ffff", "4:0300000000", "4:0380010000"}, "^65535$", "");
    // A count of 0 is M1's pulses without a count: named, it is sent, and the unit counts what came.
    nesto("BNESTO count 0", "0 100 0 ", {"4:0300000000", "4:03ff9c0000", "4:0300000000", "4:03ff9c0000"},
          "^[0-9]+$", "");
    nesto("BNESTO count 99999999999", "0 100 99999999999", {}, "^$", beyondEveryField.arg("99999999999"));
    nesto("BNESTO count 4294967296", "0 100 4294967296 ", {}, "^$", beyondEveryField.arg("4294967296"));
    nesto("BNESTO count 4294967295", "0 100 4294967295 ", {}, "^$",
          "USS count 4294967295 outside 0 to 65535, not sent");
    nesto("BNESTO count 65536", "0 100 65536 ", {}, "^$", "USS count 65536 outside 0 to 65535, not sent");
    nesto("BNESTO count -1", "0 100 -1 ", {}, "^$", "USS count -1 outside 0 to 65535, not sent");
    nesto("BNESTO count no number", "0 100 5OO ", {}, "^$", "USS count 5OO is no number, not sent");
    nesto("BNESTO count missing", "0 100 ", {}, "^$", "USS count missing, not sent");
    nesto("BNESTO frequency -99999999999", "0 -99999999999 500 ", {}, "^$",
          "USS frequency -99999999999 outside -32767 to 32767, not sent");
    nesto("BNESTO frequency no number", "0 1e2 500 ", {}, "^$", "USS frequency 1e2 is no number, not sent");
    // The test bits, flags, contact words and outputs of parameter texts: each goes whole, or the text
    // sends nothing. A test bit "2" switched the test line off and "3" on (their lowest bit), outputs
    // "512" wrote 0 to both of BPERVA's outputs. A field left out reads as 0, as the switch-off texts
    // leave it. The frames looked at: M3's test line and the writes of BPERVA's outputs.
    const QString testLine = QStringLiteral("^5:0502");
    const QString lineAndOutputs = QStringLiteral("^(?:5:0502|1:196200)");
    const QString testOff = QStringLiteral("5:0502020000");
    const QString testOn = QStringLiteral("5:0502020080");
    const auto setting = [&](const char* name, const char* unit, int node, const QString& setup, const QString& text,
                             const QStringList& sent, const QString& refusal, const QString& frames = QString()) {
        QTest::newRow(name) << unit << node << setup << "SET " + text << (frames.isEmpty() ? testLine : frames) << sent
                            << QString() << refusal;
    };
    const auto outsideBit = [](const char* what, const char* value) {
        return QStringLiteral("%1 %2 outside 0 to 1, not sent").arg(QLatin1String(what), QLatin1String(value));
    };
    setting("BPERVA test bit 1, outputs 511", "BPERVA1", 33, "", "1 1 0 0 511",
            {testOn, ObjectWrite(0x6200, 1, {1}), ObjectWrite(0x6200, 2, {0xFF})}, "", lineAndOutputs);
    setting("BPERVA switch-off text", "BPERVA1", 33, "", "1 0 0 0 0",
            {testOff, ObjectWrite(0x6200, 1, {0}), ObjectWrite(0x6200, 2, {0})}, "", lineAndOutputs);
    setting("BPERVA fields left out", "BPERVA1", 33, "", "1 ",
            {testOff, ObjectWrite(0x6200, 1, {0}), ObjectWrite(0x6200, 2, {0})}, "", lineAndOutputs);
    setting("BPERVA test bit 2", "BPERVA1", 33, "", "1 2 0 0 0", {}, outsideBit("Test bit", "2"));
    setting("BPERVA test bit 3", "BPERVA1", 33, "", "1 3 0 0 0", {}, outsideBit("Test bit", "3"));
    setting("BPERVA test bit x", "BPERVA1", 33, "", "1 x 0 0 0", {}, "Test bit x is no number, not sent");
    setting("BPERVA flag 2", "BPERVA1", 33, "", "1 0 0 2 0", {}, outsideBit("Common minus flag", "2"));
    setting("BPERVA outputs 512", "BPERVA1", 33, "", "1 0 0 0 512", {}, "Outputs 512 outside 0 to 511, not sent");
    setting("BPERVA outputs 1 2", "BPERVA1", 33, "", "1 0 0 0 1 2", {}, "Outputs 1 2 is no number, not sent");
    setting("BJURTEN flag 2", "BJURTEN3", 31, "", "1 0 2", {}, outsideBit("Common minus flag", "2"));
    setting("BFELK test bit 1, outputs 1023", "BFELK1", 13, "", "1 1 0 0 0 1023", {testOn}, "");
    setting("BFELK test bit 2", "BFELK1", 13, "", "1 2 0 0 0 0", {}, outsideBit("Test bit", "2"));
    setting("BFELK outputs 1024", "BFELK1", 13, "", "1 0 0 0 0 1024", {}, "Outputs 1024 outside 0 to 1023, not sent");
    setting("BFELK analog test flag 2", "BFELK1", 13, "", "0 2 0 24 25 15", {}, outsideBit("Analog test flag", "2"));
    setting("BHUMRA test bit 1, outputs 524287", "BHUMRA3", 12, "", "1 1 65535 65535 65535 524287", {testOn}, "");
    setting("BHUMRA test bit 3", "BHUMRA3", 12, "", "1 3 0 0 0 0", {}, outsideBit("Test bit", "3"));
    setting("BHUMRA contacts W9 65536", "BHUMRA3", 12, "", "1 0 0 65536 0 0", {},
            "Contacts W9 65536 outside 0 to 65535, not sent");
    setting("BHUMRA outputs 524288", "BHUMRA3", 12, "", "1 0 0 0 0 524288", {},
            "Outputs 524288 outside 0 to 524287, not sent");
    setting("BHESP relay 1", "BHESP1", 27, "", "24 26 60 0 1 0", {testOn}, "");
    setting("BHESP relay 2", "BHESP1", 27, "", "24 26 60 0 2 0", {}, outsideBit("Relay flag", "2"));
    const QString discrete = QStringLiteral("1 6 0 0 0 0 0 0 0 0");
    setting("TIVEN test bit 1", "BTIVEN1", 25, discrete, "1 6 1 0 0 16777215 0 65535 0 0", {testOn}, "");
    setting("TIVEN test bit 2", "BTIVEN1", 25, discrete, "1 6 2 0 0 0 0 0 0 0", {}, outsideBit("Test bit", "2"));
    setting("TIVEN contacts off 16777216", "BTIVEN1", 25, discrete, "1 6 0 0 0 16777216 0 0 0 0", {},
            "Contacts off 16777216 outside 0 to 16777215, not sent");
    setting("TIVEN key bytes 1 and 2 65536", "BTIVEN1", 25, discrete, "1 6 0 0 0 0 0 65536 0 0", {},
            "Key bytes 1 and 2 65536 outside 0 to 65535, not sent");
    setting("TIVEN ALSN pattern P 64", "BTIVEN1", 25, "1 7 0 0", "1 7 64 0", {}, "ALSN pattern P 64 outside 0 to 63, not sent");
    setting("TIVEN ALSN pattern Q 64", "BTIVEN1", 25, "1 7 0 0", "1 7 0 64", {}, "ALSN pattern Q 64 outside 0 to 63, not sent");
    setting("BNESTO input mask 4096", "BNESTO1", 42, "1 1 24 0 0 0", "1 1 24 0 0 4096", {},
            "Input mask 4096 outside 0 to 4095, not sent");
    setting("BGLIMB input mask 256", "BGLIMB1", 22, "0 1 24 12 ", "1 1 256", {}, "Input mask 256 outside 0 to 255, not sent");
    setting("BGLIMD key mask 256", "BGLIMD1", 24, "0 3 24 12 ", "1 3 256", {}, "Input mask 256 outside 0 to 255, not sent");

    // A request's kind beyond every field read as kind 0: BKIMO sounded message 513.
    QTest::newRow("BKIMO kind 4294967296") << "BKIMO2" << 19 << "" << "REQUEST 4294967296 513 20" << "^1:05" << QStringList{}
                                           << "^$" << beyondEveryField.arg("4294967296");
}

void TestTextFields::numberTakenWholeOrRefused()
{
    QFETCH(QString, unit);
    QFETCH(int, nodeId);
    QFETCH(QString, setup);
    QFETCH(QString, text);
    QFETCH(QString, frames);
    QFETCH(QStringList, sent);
    QFETCH(QString, answer);
    QFETCH(QString, refusal);
    PrepareUnit(unit, nodeId, setup);
    if (QTest::currentTestFailed())
        return;
    operation->SetAnswerText(QStringLiteral("7 "));
    StandSim_ClearTrace();

    const bool request = text.startsWith(QLatin1String("REQUEST "));
    if (request)
        operation->RequestInfo(text.section(QLatin1Char(' '), 1));
    else
        operation->SetParameters(text.section(QLatin1Char(' '), 1));
    QCOMPARE(operation->TextRefusal(), refusal);
    if (!refusal.isEmpty())
        QCOMPARE(testsupport::TraceLines(), QStringList());
    if (!request)
        operation->GetTestValues();
    QVERIFY(operation->TakeHandlerError() == nullptr);

    const QStringList trace = testsupport::TraceLines();
    QVERIFY2(SeenFrames(trace, frames) == sent, qPrintable(trace.join(QLatin1Char('\n'))));
    const QString answered = operation->GetAnswerText();
    QVERIFY2(QRegularExpression(answer).match(answered).hasMatch(), qPrintable(answered));
}

// A field that a handler judges by range (a byte, a word, a rate, the percent or volts an M1 or unit
// byte is made of) is taken whole first: text that is no whole number ("x", "2.5") or a negative number
// read as 0 and went out as 0, past the range check. Each is refused with words, and nothing at all
// reaches the stand.
void TestTextFields::checkedFieldTakenWhole_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("nodeId");
    // Sent first (empty: none).
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    const auto noNumber = [](const char* what, const char* value) {
        return QStringLiteral("%1 %2 is no number, not sent").arg(QLatin1String(what), QLatin1String(value));
    };
    const auto below = [](const char* what, const char* value, qint64 high) {
        return QStringLiteral("%1 %2 outside 0 to %3, not sent").arg(QLatin1String(what), QLatin1String(value)).arg(high);
    };
    constexpr qint64 k32 = 4294967295;
    const auto row = [&](const char* name, const char* unit, int node, const char* setup, const char* text,
                         const QString& refusal) {
        QTest::newRow(name) << unit << node << setup << text << refusal;
    };
    // The families the issue names: the object bytes, key bytes and frequency written as 0.
    row("BSOMAR object 5004 x", "BSOMAR1", 36, "", "1 0 0 x 0 0 0 0", noNumber("Test object 5004 value", "x"));
    row("BSOMAR object 5004 -1", "BSOMAR1", 36, "", "1 0 0 -1 0 0 0 0", below("Test object 5004 value", "-1", 255));
    row("BSOMAR object 2101 2.5", "BSOMAR1", 36, "", "1 0 0 0 2.5 0 0 0", noNumber("Test object 2101 value", "2.5"));
    row("BSOMAR key word x", "BSOMAR1", 36, "", "1 0 0 0 0 x 0 0", noNumber("Key word", "x"));
    const char* const discrete = "1 6 0 0 0 0 0 0 0 0";
    row("TIVEN key byte 3 x", "BTIVEN1", 25, discrete, "1 6 0 0 0 0 0 0 x 0", noNumber("Key byte 3", "x"));
    row("TIVEN key byte 4 -1", "BTIVEN1", 25, discrete, "1 6 0 0 0 0 0 0 0 -1", below("Key byte 4", "-1", 255));
    row("TIVEN object 5004 2.5", "BTIVEN1", 25, discrete, "1 6 0 2.5 0 0 0 0 0 0",
        noNumber("Test object 5004 value", "2.5"));
    row("TIVEN object 2101 x", "BTIVEN1", 25, discrete, "1 6 0 0 0 0 x 0 0 0", noNumber("Test object 2101 value", "x"));
    row("TIVEN analog level x", "BTIVEN1", 25, "1 5 0 0", "1 5 x 0", noNumber("Analog output 1 level", "x"));
    row("TIVEN sine frequency x", "BTIVEN1", 25, "1 8 0 0", "1 8 x 50", noNumber("Sine frequency", "x"));
    row("TIVEN sine amplitude 2.5", "BTIVEN1", 25, "1 8 0 0", "1 8 300 2.5", noNumber("Sine amplitude", "2.5"));
    row("BHESP frequency x", "BHESP1", 27, "", "24 26 x 0 0 0", noNumber("Frequency byte", "x"));
    row("BHESP UVS -1", "BHESP1", 27, "", "24 26 60 0 0 -1", below("UVS byte", "-1", 255));
    row("BFELK analog output 1 x", "BFELK1", 13, "", "1 0 0 x 0 0", noNumber("Analog output 1 volts", "x"));
    row("BFELK contact mask -1", "BFELK1", 13, "", "1 0 -1 0 0 0", below("Contact mask", "-1", k32));
    row("SELTA sine frequency x", "BSELTA2", 39, "1 4 0 0", "1 4 x 0", noNumber("Sine frequency", "x"));
    row("SELTA resistance code -1", "BSELTA2", 39, "1 6 0", "1 6 -1", below("Resistance code", "-1", 255));
    row("BNESTO sine frequency x", "BNESTO1", 42, "1 3 0 0", "1 3 x 50", noNumber("Sine frequency", "x"));
    row("BNESTO sine amplitude 2.5", "BNESTO1", 42, "1 3 0 0", "1 3 300 2.5", noNumber("Sine amplitude", "2.5"));
    row("BKIMOW rate x", "BKIMOW", 20, "", "1 0 x", noNumber("UART rate", "x"));
    row("BKIMOW rate missing", "BKIMOW", 20, "", "1 0", QStringLiteral("UART rate missing, not sent"));
    row("BVINTA rate 2.5", "BVINTA", 0, "", "1 2.5", noNumber("UART rate", "2.5"));
    row("VORKA frequency x", "BVORKA", 0, "", "x 100", noNumber("Sine frequency", "x"));
    row("VORKA amplitude -1", "BVORKA", 0, "", "300 -1", below("Sine amplitude", "-1", 255));
}

void TestTextFields::checkedFieldTakenWhole()
{
    QFETCH(QString, unit);
    QFETCH(int, nodeId);
    QFETCH(QString, setup);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    PrepareUnit(unit, nodeId, setup);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(operation->TextRefusal(), QString());
    StandSim_ClearTrace();
    operation->SetParameters(text);
    QCOMPARE(operation->TextRefusal(), refusal);
    QCOMPARE(testsupport::TraceLines(), QStringList());
    QVERIFY(operation->TakeHandlerError() == nullptr);
}

QStringList TestTextFields::SentFor(const QString& unit, int nodeId, const QString& setup, const QString& text,
                                    QString& refusal)
{
    FreshOperation();
    PrepareUnit(unit, nodeId, setup);
    StandSim_ClearTrace();
    operation->SetParameters(text);
    refusal = operation->TextRefusal();
    return testsupport::TraceLines();
}

void TestTextFields::fieldOfEveryFamilyTakenWhole_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("nodeId");
    // Sent first (empty: none).
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("text");
    // The text's refusal; "range": refused by the field's own range rule, with its own words; empty: the
    // text is carried out, as sameAs is (empty: it sends something).
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("sameAs");
    constexpr qint64 k32 = 4294967295;
    // A family's field: the text with the field as %1, its name in the refusal, a good value, a value
    // beyond its range (null: none the field's own rule refuses) and whether it may be negative (a
    // decimal or a signed frequency).
    struct Family {
        const char* name;
        const char* unit;
        int node;
        const char* setup;
        const char* text;
        const char* what;
        const char* good;
        const char* outside;
        bool signedField;
    };
    // clang-format off
    const Family families[] = {
        {"TIVEN test volts", "BTIVEN1", 25, "", "0 %1 26 25 10 ", "Test voltage", "24", "181", false},
        {"TIVEN supply index", "BTIVEN1", 25, "", "0 24 %1 25 10 ", "Supply index", "20", "27", false},
        {"BSOMAR threshold", "BSOMAR1", 36, "", "0 24 26 25 %1 ", "Threshold 2", "10", "147", false},
        {"BJURTEN threshold", "BJURTEN3", 31, "", "0 48 26 20 %1", "Threshold 2", "40", "100", false},
        {"BJURT supply index", "BJURT1", 37, "", "0 48 %1 20 40", "Supply index", "26", "27", false},
        {"BJURT contact mask", "BJURT1", 37, "", "1 %1", "Contact mask", "5", nullptr, false},
        {"BPERVA test volts", "BPERVA1", 33, "", "0 %1 26 20 40", "Test voltage", "48", "181", false},
        {"BHUMRA test volts", "BHUMRA3", 12, "", "0 %1 26 25 15 ", "Test voltage", "24", "181", false},
        {"BHUMRA input", "BHUMRA3", 12, "", "0 24 26 25 15 %1 ", "Input", "3", "25", false},
        {"BHUMRA group", "BHUMRA3", 12, "", "%1 24 26 25 15 ", "Group", "0", nullptr, false},
        {"BFELK supply index", "BFELK1", 13, "", "0 0 24 %1 25 15", "Supply index", "26", "27", false},
        {"SELTA discrete threshold", "BSELTA2", 39, "1 2 24 0 0 0", "1 2 24 %1 10 0", "Threshold 1", "25", "147", false},
        {"SELTA load", "BSELTA1", 39, "", "0 24 %1", "Load", "17", "27", false},
        {"SELTA pressure current", "BSELTA2", 39, "1 7 5 0 0", "1 7 %1 0 0", "Loop current", "12", "30", true},
        {"BNESTO discrete volts", "BNESTO1", 42, "1 1 0 0 0 0", "1 1 %1 25 10 0", "Test voltage", "24", "181", false},
        {"BNESTO group", "BNESTO1", 42, "", "1 %1 0 0 0 0", "Group", "1", nullptr, false},
        {"GLIM twin supply index", "BGLIMB1", 22, "", "0 4 24 %1  ", "Supply index", "13", "27", false},
        {"BDREVK load", "BDREVK2", 38, "", "48 %1", "Load", "17", "27", false},
        {"BKORD volts", "BKORD1", 34, "", "0 %1 17", "Supply voltage", "48", "181", false},
        {"BGLIMA load", "BGLIMA1", 21, "", "36 %1", "Load", "20", "27", false},
        {"BPALOR volts", "BPALOR1", 4, "", "%1 10", "Input voltage", "24", "181", false},
        {"BPALOR shunt millivolts", "BPALOR1", 4, "", "24 %1", "Shunt voltage", "10", "1001", true},
        {"BMERK volts", "BMERK12", 40, "", "0 %1", "Supply voltage", "9", "181", false},
        {"BLORT test volts", "BLORT1", 15, "", "1 %1", "Stimulus voltage", "24", "180", false},
        {"BHESP supply index", "BHESP1", 27, "", "24 %1 60 0.10 0 0", "Supply index", "26", "27", false},
        {"BHESP test volts", "BHESP1", 27, "", "%1 26 60 0.10 0 0", "Test voltage", "24", "181", false},
        {"BHESP duty ratio", "BHESP1", 27, "", "24 26 60 %1 0 0", "Duty ratio", "0.10", "1.5", true},
        {"TIVEN loop current", "BTIVEN1", 25, "1 0 5 0", "1 0 %1 0", "Loop current", "12", "30", true},
        {"TIVEN DPS frequency", "BTIVEN1", 25, "1 4 0 0", "1 4 1 %1", "DPS frequency", "-700", "40000", true},
        {"TIVEN mode", "BTIVEN1", 25, "", "1 %1 5 0", "Test mode", "0", "99", false},
        {"BSOMAR loop current", "BSOMAR1", 36, "", "1 1 %1 0 0", "Loop current", "12", "30", true},
        {"BKIMO load flag", "BKIMO2", 19, "", "%1 1", "Load flag", "1", nullptr, false},
        {"BRUSK mode", "BRUSK22", 18, "", "%1", "Mode", "0", nullptr, false},
    };
    // clang-format on
    for (const Family& f : families) {
        const QString text = QString::fromLatin1(f.text);
        const auto row = [&](const char* kind, const QString& value, const QString& refusal, const QString& sameAs) {
            QTest::addRow("%s, %s", f.name, kind) << QString::fromLatin1(f.unit) << f.node
                                                  << QString::fromLatin1(f.setup) << text.arg(value) << refusal
                                                  << sameAs;
        };
        const QString what = QString::fromLatin1(f.what);
        row("good", QString::fromLatin1(f.good), QString(), QString());
        row("no number", QStringLiteral("x"), QStringLiteral("%1 x is no number, not sent").arg(what), QString());
        if (!f.signedField)
            row("negative", QStringLiteral("-1"), QStringLiteral("%1 -1 outside 0 to %2, not sent").arg(what).arg(k32),
                QString());
        if (f.outside != nullptr)
            row("outside", QString::fromLatin1(f.outside), QStringLiteral("range"), QString());
        // A missing field reads 0: the text acts as the same text with a 0 there.
        row("missing", QString(), QStringLiteral("as 0"), text.arg(0));
    }
}

// Every family's checked field is a number taken whole: a text with no number there, or a negative one
// where none is allowed, is refused with words and sends nothing; one beyond the field's range is refused
// by that range's rule; a missing field still reads 0; a good one is carried out.
void TestTextFields::fieldOfEveryFamilyTakenWhole()
{
    QFETCH(QString, unit);
    QFETCH(int, nodeId);
    QFETCH(QString, setup);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    QFETCH(QString, sameAs);
    QString refused;
    const QStringList sent = SentFor(unit, nodeId, setup, text, refused);
    if (QTest::currentTestFailed())
        return;
    if (!sameAs.isEmpty()) {
        QString zeroRefused;
        QCOMPARE(sent, SentFor(unit, nodeId, setup, sameAs, zeroRefused));
        QCOMPARE(refused, zeroRefused);
        return;
    }
    if (refusal.isEmpty()) {
        QCOMPARE(refused, QString());
        QVERIFY(!sent.isEmpty());
        return;
    }
    QCOMPARE(sent, QStringList());
    if (refusal != QLatin1String("range"))
        QCOMPARE(refused, refusal);
}

QTEST_GUILESS_MAIN(TestTextFields)
#include "tst_textfields.moc"
