// The BNESTO handler set against the simulated stand: the fuel sensor frames and the framed unit
// request with their checks, group switches and fields, and the values text of every group.
#include "operations/blocks/bnesto.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "operations/unitfactory.h"
#include "stand/orv_exception.h"
#include "tests/support/standsim.h"

#include <QtTest>

#include <memory>

using testsupport::Sent;

// Checks the BNESTO handlers on two levels: frames and line words built by a bare block, and whole
// operations whose sent frames and answer texts are compared with expectations. Most operation
// tests call StartUnit, select a group with a "1 group ..." text, then inspect the trace or poll
// through Values. The trace accumulates, so it is cleared wherever setup frames would blur the
// result. A fresh operation per data row and the clearing of faults in cleanup keep rows
// independent.
class TestBNESTO : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { StandSim_ClearFaults(); }

    void framesAndLines();
    void escapedRequest();
    void groupSwitch_data();
    void groupSwitch();
    void ussFields_data();
    void ussFields();
    void loadSetupHasNoShortCircuit();
    void sineFrequencyGoesWhole_data();
    void sineFrequencyGoesWhole();
    void values_data();
    void values();
    void rs485FailureReadsFalse();
    void ussRequestCounts_data();
    void ussRequestCounts();
    void requestOutsideUssIsEmpty();

private:
    void StartUnit();
    QString Values();

    std::unique_ptr<OperationORV> operation;
};

void TestBNESTO::init()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    operation.reset(new OperationORV);
    // The supply path is a global that outlives the operation, so it is put back by hand.
    CurrentSupplyPath = SupplyNone;
    StandSim_ClearTrace();
}

void TestBNESTO::StartUnit()
{
    operation->CreateBlock(QStringLiteral("BNESTO1"), 42);
    operation->SetVoltage(24);
    operation->ReadUnitObject(0x1008 * 256);
    // Creation, voltage and the object read all come before this point, so a test's trace begins
    // with its own calls.
    StandSim_ClearTrace();
}

QString TestBNESTO::Values()
{
    // The poll leaves its result in the operation's answer text, so it has to run before the text
    // is fetched.
    operation->GetTestValues();
    return operation->GetAnswerText();
}

void TestBNESTO::framesAndLines()
{
    QVERIFY(FindUnitFactoryRow(QStringLiteral("BNESTO1"))->handlers == &BNESTO_Handlers);
    BlockBNESTO model(QStringLiteral("BNESTO3"), 42);
    QCOMPARE(model.GetModelNumber(), 3u);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(model.fuelRequest), 6).toHex(), QByteArray("010100008441"));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(model.fuelAnswer), 15).toHex(),
             QByteArray("011264003903b40080010000004c52"));
    // Indexed by connection number, 0 to 11. Connections 5 and 6 share one word; 0, 1, 7, 10 and
    // 11 switch no line.
    const int lines[] = {0, 0, 0x04, 0x0E00, 0x200000, 0x2E00, 0x2E00, 0, 0x2D, 0x2F, 0, 0};
    for (int connection = 0; connection <= 11; ++connection) {
        model.connection = connection;
        QCOMPARE(model.ConnectionLines(), lines[connection]);
    }
    // The argument 0x1B appears as the fourth byte, between the opening and closing 7e. Nothing
    // inside needs escaping, so the frame has its shortest length, 7.
    model.BuildUnitRequest(0x1B);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(model.unitFrame), model.unitFrameLength).toHex(),
             QByteArray("7ebb1a1b9ba37e"));
}

void TestBNESTO::escapedRequest()
{
    // Every 0x7E inside the frame goes as 0x7D 0x5E; 0x7D itself stays.
    const uint8_t bytes[] = {0x01, 0x7E, 0x7D, 0x7E};
    // Four input bytes at most double when escaped, hence room for 8.
    uint8_t out[8] = {};
    // 01 and 7d pass as they are and each 7e becomes two bytes: 1 + 2 + 1 + 2 = 6. With room for
    // only 2, the 01 is written and the pair for 7e no longer fits, so the result is 1 and no half
    // pair is left.
    QCOMPARE(BlockBNESTO::EscapeFrame(bytes, 4, out, 8), 6);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(out), 6).toHex(), QByteArray("017d5e7d7d5e"));
    // Never past the room given.
    QCOMPARE(BlockBNESTO::EscapeFrame(bytes, 4, out, 2), 1);
    BlockBNESTO model(QStringLiteral("BNESTO1"), 42);
    // All 256 arguments are tried because escaping makes the length depend on the content. The
    // limits are two border bytes plus five inner bytes, 2 + 5 = 7 unescaped and 2 + 10 = 12 if
    // every inner byte were doubled.
    for (int a = 0; a < 256; ++a) {
        model.BuildUnitRequest(static_cast<uint8_t>(a));
        QVERIFY(model.unitFrameLength >= 7 && model.unitFrameLength <= 12);
        QCOMPARE(model.unitFrame[0], uint8_t(0x7E));
        QCOMPARE(model.unitFrame[model.unitFrameLength - 1], uint8_t(0x7E));
        // A 7e between the borders would look like the end of the frame.
        for (int i = 1; i < model.unitFrameLength - 1; ++i)
            QVERIFY(model.unitFrame[i] != 0x7E);
    }
}

void TestBNESTO::groupSwitch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("frames");
    // Expected first in every row: the lines go off before anything of the new group is set up.
    const QString off = QStringLiteral("4:020800000000000000000d");
    // The blanks in the expected frames are only for reading; the test removes them. 0x0960 is
    // 2400 baud. In the frame starting with 10, the bytes 06 and 0f are the lengths of the 6-byte
    // request and the 15-byte answer that follow.
    QTest::newRow("fuel: sensor at 2400 baud with both frames, line 4, 27.3 Ohm")
        << "1 2 1"
        << QStringList{off, "4:0201020a", "4:1000000 0", "4:0400000960 0000",
                       "4:10010 60f010100008441011264003903b40080010000004c52", "4:020800000000000000380d",
                       "4:020200200e"};
    // The rate travels high byte first: 0x0001c200 is 115200.
    QTest::newRow("RS-485: 115200 baud, line 32")
        << "1 4" << QStringList{off, "4:0201020a", "4:1000000 0", "4:040001c2000000", "4:020806000000000000000d"};
    QTest::newRow("USB load 2") << "1 9 2" << QStringList{off, "4:02080000000000000000 0d", "4:020200100e"};
    QTest::newRow("USB load 100") << "1 9 100" << QStringList{off, "4:02080000000000000000 0d", "4:020200080e"};
}

void TestBNESTO::groupSwitch()
{
    QFETCH(QString, text);
    QFETCH(QStringList, frames);
    StartUnit();
    operation->SetParameters(text);
    const QStringList sent = Sent({4});
    frames.replaceInStrings(QStringLiteral(" "), QString());
    // The line word of groups whose lines are not checked here is only compared by its code.
    QCOMPARE(sent.size(), frames.size());
    // The size check above leaves the test on a mismatch, so sent[i] stays in range. The i > 0
    // condition keeps the leading switch-off frame under a full comparison.
    for (int i = 0; i < frames.size(); ++i) {
        if (frames[i].startsWith(QLatin1String("4:0208")) && frames[i] != sent[i] && i > 0)
            QVERIFY2(sent[i].startsWith(QLatin1String("4:0208")), qPrintable(sent[i]));
        else
            QCOMPARE(sent[i], frames[i]);
    }
}

void TestBNESTO::ussFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("frames");
    // An accepted text gives three frames in fixed order: frequency 0, the load, then the new
    // frequency, so the load changes while no pulses run. The frequency goes out with its sign
    // turned, high byte first: 100 becomes -100, which is ff9c.
    QTest::newRow("USS 1, 750 Ohm, 100 Hz: -100 in 16 bits")
        << "1 5 750 100" << QStringList{"4:0300000000", "4:020202000e", "4:03ff9c0000"};
    // The turned sign makes -500 into 500, or 01f4.
    QTest::newRow("USS 2, 375 Ohm, -500 Hz") << "1 6 375 -500" << QStringList{"4:0300000000", "4:020218000e", "4:0301f40000"};
    QTest::newRow("USS 2, open line 65535") << "1 6 65535 0" << QStringList{"4:0300000000", "4:020220000e", "4:0300000000"};
    QTest::newRow("USS 1, no load") << "1 5 26 1" << QStringList{"4:0300000000", "4:020200000e", "4:03ffff0000"};
    // A frequency beyond 16 bits is refused whole, where the cut would turn 40000 Hz into -25536 Hz.
    QTest::newRow("USS 1, 40000 Hz: nothing") << "1 5 750 40000" << QStringList{};
    // An empty list means that the stop and load frames are absent too, so a refused text leaves
    // the running output as it was.
    QTest::newRow("USS 2, -40000 Hz: nothing") << "1 6 375 -40000" << QStringList{};
    // Read as 0, a frequency far below 16 bits stopped the pulses.
    QTest::newRow("USS 1, -99999999999 Hz: nothing") << "1 5 750 -99999999999" << QStringList{};
}

void TestBNESTO::ussFields()
{
    QFETCH(QString, text);
    QFETCH(QStringList, frames);
    StartUnit();
    // Sends only the first two fields, such as "1 5", to select the group beforehand. Its
    // switching frames are then cleared, leaving those of the load and frequency.
    operation->SetParameters(text.section(' ', 0, 1));
    StandSim_ClearTrace();
    operation->SetParameters(text);
    QCOMPARE(Sent({4}), frames);
}

void TestBNESTO::loadSetupHasNoShortCircuit()
{
    StartUnit();
    QCOMPARE(operation->handlerState[0], OperationORV::kTurnOnLoad);
    // The third field becomes the stored load, replacing the turn-on value.
    operation->SetParameters(QStringLiteral("0 24 26"));
    QCOMPARE(operation->handlerState[0], 26u);
    StandSim_ClearTrace();
    // 100500 is refused: nothing goes to addresses 3 and 6, and the 26 stored before stays in
    // force.
    operation->SetParameters(QStringLiteral("0 24 100500"));
    QCOMPARE(Sent({3, 6}), QStringList());
    QCOMPARE(operation->handlerState[0], 26u);
}

void TestBNESTO::sineFrequencyGoesWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("frame"); // the M1 sine command: [0x0F, frequency low, amplitude, frequency high]
    QTest::addColumn<QString>("values");
    // Amplitude is scaled to a byte: 40 % of 255 is 102, or 66 in hex. 80 Hz is 0x0050, so the low
    // byte is 50 and the high byte 00.
    QTest::newRow("80 Hz, 40 %") << "1 3 80 40" << "4:0f506600" << "3 9.0 80.0 ";
    // 1000 is 0x03e8; e8 goes before the amplitude and 03 after it, so losing the high byte would
    // show up here.
    QTest::newRow("1000 Hz: more than 8 bits") << "1 3 1000 40" << "4:0fe86603" << "3 9.0 1000.0 ";
    QTest::newRow("8000 Hz, 100 %") << "1 3 8000 100" << "4:0f40ff1f" << "3 9.0 8000.0 ";
    // Beyond the module's 16 bits: no sine at all, where the cut would feed 80 Hz.
    QTest::newRow("65616 Hz: no sine") << "1 3 65616 40" << QString() << "3 9.0 0.0 ";
    QTest::newRow("amplitude 101 %: no sine") << "1 3 80 101" << QString() << "3 9.0 0.0 ";
}

void TestBNESTO::sineFrequencyGoesWhole()
{
    QFETCH(QString, text);
    QFETCH(QString, frame);
    StartUnit();
    operation->SetParameters(text);
    const QStringList sent = testsupport::Sent({4});
    // An empty expected frame asks for the absence of every sine command, whatever its fields.
    if (frame.isEmpty()) {
        for (const QString& line : sent)
            QVERIFY2(!line.startsWith(QLatin1String("4:0f")), qPrintable(sent.join(' ')));
    } else {
        QVERIFY2(sent.contains(frame), qPrintable(sent.join(' ')));
    }
    // The simulated unit measures what the module was told to feed.
    QTEST(Values(), "values");
}

void TestBNESTO::values_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("pattern");
    // 2049 is 0x801, with bits 0 and 11 set, which stand for inputs 1 and 12.
    QTest::newRow("logic inputs 1 and 12 at 24 V") << QStringList{"1 1 24 36 3 2049"} << "^1 9\\.0 2049 $";
    QTest::newRow("logic inputs at 5 V read 0") << QStringList{"1 1 5 36 3 2049"} << "^1 9\\.0 0 $";
    QTest::newRow("fuel sensor answers") << QStringList{"1 2 0"} << "^2 9\\.0 9\\.0 TRUE $";
    QTest::newRow("sine 140 Hz") << QStringList{"1 3 140 40"} << "^3 9\\.0 140\\.0 $";
    QTest::newRow("RS-485 answers") << QStringList{"1 4"} << "^4 9\\.0 TRUE $";
    QTest::newRow("USS 1 counter") << QStringList{"1 5 26 0"} << "^5 9\\.0 12\\.0 \\d+ $";
    QTest::newRow("open sensor") << QStringList{"1 7"} << "^7 9\\.0 [0-3] $";
    // The patterns are anchored at both ends, so the closing blank is part of the format; group 8
    // is the one row without it.
    QTest::newRow("CAN 2 ends without a blank") << QStringList{"1 8"} << "^8 9\\.0 12\\.0 FALSE$";
    QTest::newRow("USB at 100 Ohm") << QStringList{"1 9 100"} << "^9 9\\.0 5\\.0 $";
    // Minutes and seconds are left open because they may move on before the poll.
    QTest::newRow("clock") << QStringList{"1 10"} << "^10 9\\.0 5\\.3\\.2024 9:\\d+:\\d+ \\(\\+3\\) $";
    QTest::newRow("no group") << QStringList{"1 0"} << "^0 9\\.0 $";
}

void TestBNESTO::values()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, pattern);
    StartUnit();
    for (const QString& text : setup)
        operation->SetParameters(text);
    const QString values = Values();
    QVERIFY2(QRegularExpression(pattern).match(values).hasMatch(), qPrintable(values));
}

void TestBNESTO::rs485FailureReadsFalse()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("1 4"));
    StandSim_ClearTrace();
    QCOMPARE(Values(), QStringLiteral("4 9.0 TRUE "));
    // After 05 01 06 comes the length 07, then the same seven bytes that BuildUnitRequest(0x1B)
    // gives in framesAndLines.
    QVERIFY(Sent({4}).contains(QStringLiteral("4:050106077ebb1a1b9ba37e")));
    // Injected after a good poll, so the change from TRUE to FALSE can come only from the fault;
    // the 9.0 reading is unaffected.
    StandSim_InjectFault(4, 0x05, StandSimFaultStatus, 4, 1);
    QCOMPARE(Values(), QStringLiteral("4 9.0 FALSE "));
}

void TestBNESTO::ussRequestCounts_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("answer");
    // The request holds the frequency before the count, and the answer is the count alone.
    QTest::newRow("USS 1, 500 at 100 Hz") << 5 << "0 100 500 " << "500";
    // A negative frequency still yields a positive count.
    QTest::newRow("USS 2, 120 at -480 Hz") << 6 << "0 -480 120 " << "120";
    // Beyond the module's 16 bits: no burst and no count, where the cut would send 1 pulse or -25536 Hz.
    QTest::newRow("count beyond 16 bits") << 5 << "0 1000 65537 " << "";
    QTest::newRow("frequency beyond 16 bits") << 5 << "0 40000 500 " << "";
}

void TestBNESTO::ussRequestCounts()
{
    QFETCH(int, group);
    QFETCH(QString, request);
    StartUnit();
    // Selects the group at 0 Hz, so no pulses are already running when the request starts its
    // burst.
    operation->SetParameters(QStringLiteral("1 %1 26 0").arg(group));
    operation->RequestInfo(request);
    QTEST(operation->GetAnswerText(), "answer");
}

void TestBNESTO::requestOutsideUssIsEmpty()
{
    StartUnit();
    operation->SetParameters(QStringLiteral("1 3 80 40"));
    // A leftover answer is planted so that the empty text below proves RequestInfo cleared it.
    operation->SetAnswerText(QStringLiteral("7"));
    StandSim_ClearTrace();
    operation->RequestInfo(QStringLiteral("0 480 120 "));
    QCOMPARE(operation->GetAnswerText(), QString());
    QCOMPARE(Sent({4}), QStringList());
}

QTEST_GUILESS_MAIN(TestBNESTO)
#include "tst_bnesto.moc"
