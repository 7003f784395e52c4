// The BGARN handler set against the simulated stand: parameter texts in, request frames out, values
// texts out, for every board kind a BGARN unit can carry, and the pulse counter request.
#include "operations/operationorv.h"
#include "stand/modules/m1.h"
#include "stand/orv_exception.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QRegularExpression>
#include <QtTest>

#include <memory>

using testsupport::Sent;

namespace {

// The M1 frame of an SPI command, as the module class builds it.
QString Spi(int code, int value)
{
    const T_M1_SPI spi(static_cast<uint8_t>(code), value);
    uint8_t frame[16] = {};
    const uint8_t size = spi.CopyFrame(frame);
    return QStringLiteral("4:02") + QString::fromLatin1(QByteArray(reinterpret_cast<char*>(frame), size).toHex());
}

// One BGARN unit of the given model on the bench, at the default bench's serial and node id, with its
// software version as JSON writes it.
QByteArray Bench(int model, const QString& version = QStringLiteral("2.10"))
{
    return QStringLiteral(R"({"units": [{"type": "BGARN", "family": "bgarn", "serial": 1001, "nodeId": 11,
        "deviceName": "BGARN%1", "version": "%2", "powerW": 4.8}]})")
        .arg(model)
        .arg(version)
        .toUtf8();
}

} // namespace

class TestBGARN : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void factoryBindsTheHandlerSet();
    void firstTextReadsVersionAndSelectsSocket();
    void otherSocketClearsThePreviousOne();
    void parameterFramesByKind_data();
    void parameterFramesByKind();
    void oddFieldsReadAsTheirValues_data();
    void oddFieldsReadAsTheirValues();
    void valuesTexts_data();
    void valuesTexts();
    void valueArithmetic_data();
    void valueArithmetic();
    void pulseRequest_data();
    void pulseRequest();
    void m1ValuesWholeOrRefused_data();
    void m1ValuesWholeOrRefused();
    void clearOpensLinesAndKeepsSocket();
    void oldFirmwareByTheTrimmedVersion_data();
    void oldFirmwareByTheTrimmedVersion();

private:
    // Makes the unit model and supplies the unit; the trace is cleared afterwards.
    void StartUnit(int model, const QString& version = QStringLiteral("2.10"));
    QString Values();

    std::unique_ptr<OperationORV> operation;
};

void TestBGARN::init()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
}

void TestBGARN::cleanup()
{
    operation.reset();
}

void TestBGARN::StartUnit(int model, const QString& version)
{
    QVERIFY(StandSim_LoadScenario(Bench(model, version).constData()) == 1);
    operation->CreateBlock(QStringLiteral("BGARN%1").arg(model), 11);
    operation->SetVoltage(48);
    StandSim_ClearTrace();
}

QString TestBGARN::Values()
{
    operation->GetTestValues();
    return operation->GetAnswerText();
}

void TestBGARN::factoryBindsTheHandlerSet()
{
    StartUnit(1);
    QVERIFY(operation->SetParametersFunc == BGARN_Handlers.setParameters);
    QVERIFY(operation->ClearParametersFunc == BGARN_Handlers.clearParameters);
    QVERIFY(operation->GetTestValuesFunc == BGARN_Handlers.getTestValues);
    QVERIFY(operation->RequestInfoFunc == BGARN_Handlers.request);
    QVERIFY(operation->SetParametersFunc && operation->ClearParametersFunc && operation->GetTestValuesFunc
            && operation->RequestInfoFunc);
    QVERIFY(operation->TimerInfoFunc == nullptr);
    // No socket yet: the socket text is empty and the kind 0.
    QCOMPARE(Values(), QStringLiteral(" 0 "));
}

void TestBGARN::firstTextReadsVersionAndSelectsSocket()
{
    StartUnit(1);
    operation->SetParameters(QLocale::system().toString(4.0, 'f', 1).prepend(QStringLiteral("X3 750 0 10 ")));
    QCOMPARE(Sent({1, 4}), (QStringList{
                               "1:18100a00",  // software version
                               Spi(13, 0),    // the empty socket's clear: lines open
                               Spi(13, 1),    // line 1 of X3
                               Spi(14, 0x0800), // 750 Ohm on the +40 V output
                               "4:0300000000", "4:03fff60000", // generator stopped, then 10 Hz
                               "4:0728",      // 4.0 mA
                           }));
    QCOMPARE(operation->VersionText(), QStringLiteral("2.10"));

    // The same socket again: no version read, no new line.
    StandSim_ClearTrace();
    operation->SetParameters(QStringLiteral("X3 375 65535 -20 12.5 "));
    QCOMPARE(Sent({1, 4}), (QStringList{Spi(14, 0x1800 | 0x0400), "4:0300000000", "4:0300140000", "4:077d"}));
}

void TestBGARN::otherSocketClearsThePreviousOne()
{
    StartUnit(1);
    operation->SetParameters(QStringLiteral("X3 750 0 10 4"));
    StandSim_ClearTrace();
    operation->SetParameters(QStringLiteral("X4 0 0 0 0"));
    QCOMPARE(Sent({1, 4}), (QStringList{Spi(13, 0), Spi(14, 0), "4:0300000000", "4:0700", Spi(13, 2 << 8),
                                        Spi(14, 0), "4:0300000000", "4:0300000000", "4:0700"}));
}

void TestBGARN::parameterFramesByKind_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tail");
    QTest::newRow("2 RS-485, 41 Ohm and 2.5 Ohm") << 6 << "X3 41 2" << QStringList{Spi(14, 0x50)};
    QTest::newRow("2 RS-485, short and 100 Ohm") << 6 << "X3 65535 100" << QStringList{Spi(14, 0x88)};
    QTest::newRow("2 RS-485, 27.3 Ohm, other") << 6 << "X3 27 5" << QStringList{Spi(14, 0x20)};
    QTest::newRow("3 DARROT") << 22 << "X3  " << QStringList{Spi(13, 37), Spi(10, 2)};
    QTest::newRow("4 1-Wire, short") << 6 << "X4 65535" << QStringList{"4:11010019", Spi(14, 0x80)};
    QTest::newRow("4 1-Wire, 41 Ohm") << 6 << "X4 41" << QStringList{Spi(14, 0x40)};
    QTest::newRow("5 current") << 12 << "X3 1.5" << QStringList{"4:07f5"};
    QTest::newRow("6 millivolts") << 3 << "X5 100.25" << QStringList{"4:1306f9"};
    QTest::newRow("7 volts") << 8 << "X3 2.75" << QStringList{"4:1307ff"};
    QTest::newRow("8 sine") << 7 << "X4 50 300" << QStringList{"4:0f2c8001"};
    QTest::newRow("9 resistance") << 13 << "X4 200" << QStringList{"4:12c8"};
    QTest::newRow("10 FSK") << 4 << "X3" << QStringList{Spi(13, 25), Spi(10, 3)};
    QTest::newRow("11 RS-232") << 21 << "X5" << QStringList{Spi(13, 29 << 16), Spi(10, 1)};
    QTest::newRow("no socket") << 1 << "X0" << QStringList{Spi(13, 0), Spi(13, 0)};
    QTest::newRow("model above the table") << 30 << "X3 1 2 3" << QStringList{Spi(13, 0), Spi(13, 0)};
}

void TestBGARN::parameterFramesByKind()
{
    QFETCH(int, model);
    QFETCH(QString, text);
    QFETCH(QStringList, tail);
    StartUnit(model);
    operation->SetParameters(text);
    const QStringList sent = Sent({4});
    QVERIFY2(sent.size() >= tail.size(), qPrintable(sent.join(QLatin1Char(' '))));
    QCOMPARE(sent.mid(sent.size() - tail.size()), tail);
}

void TestBGARN::oddFieldsReadAsTheirValues_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sameAs");

    // A missing field reads as 0, a double blank leaves an empty field, a last field is the rest of
    // the text; a field that is no number or negative, and a number beyond the width the stand takes,
    // refuse the text (only the version is read); one beyond 32 bits refuses it before even that.
    QTest::newRow("empty: nothing") << 1 << "" << "";
    QTest::newRow("blanks: the version read only") << 1 << "   " << " ";
    QTest::newRow("word for a number") << 1 << "X3 750 0 ten 4" << " ";
    QTest::newRow("field missing") << 1 << "X3 750 0 10" << "X3 750 0 10 0";
    QTest::newRow("rest of the text unreadable") << 1 << "X3 750 0 10 4 9" << " ";
    QTest::newRow("double blank") << 1 << "X3 750  0 10 4" << " ";
    QTest::newRow("double blank before the rest") << 1 << "X3 750 0 10  4" << "X3 750 0 10 4";
    QTest::newRow("frequency beyond 32 bits") << 1 << "X3 750 0 99999999999 4" << "";
    QTest::newRow("frequency beyond 16 bits") << 1 << "X3 750 0 65546 4" << " ";
    QTest::newRow("current beyond any scale") << 1 << "X3 750 0 10 1e300" << "";
    QTest::newRow("current beyond a byte") << 1 << "X3 750 0 10 300" << " ";
    QTest::newRow("current not a number") << 1 << "X3 750 0 10 nan" << " ";
    QTest::newRow("negative load") << 1 << "X3 -750 0 10 4" << " ";
    QTest::newRow("RS-485 load a word") << 6 << "X3 ten 2" << " ";
    QTest::newRow("sine amplitude a word") << 7 << "X4 ten 300" << " ";
    QTest::newRow("RS-485 selection missing") << 6 << "X3 41" << "X3 41 0";
    // A field that is range-checked goes whole: a word there refuses the text as a number beyond it does.
    QTest::newRow("resistance word") << 13 << "X4 abc" << "X4 256";
    QTest::newRow("sine frequency missing") << 7 << "X4 50" << "X4 50 0";
    QTest::newRow("sine frequency with a closing blank") << 7 << "X4 50 300 " << "X4 50 300";
}

void TestBGARN::oddFieldsReadAsTheirValues()
{
    QFETCH(int, model);
    QFETCH(QString, text);
    QFETCH(QString, sameAs);
    StartUnit(model);
    operation->SetParameters(sameAs);
    const QStringList expected = Sent({1, 2, 3, 4, 5, 6});
    operation.reset();
    operation.reset(new OperationORV);
    StartUnit(model);
    operation->SetParameters(text);
    QCOMPARE(Sent({1, 2, 3, 4, 5, 6}), expected);
}

void TestBGARN::valuesTexts_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("values");
    QTest::newRow("1 generator running") << 1 << "X3 750 0 100 4" << "X3 1 39.3 24.0 100.0 4.00 0 ";
    QTest::newRow("1 generator stopped: no count") << 1 << "X4 0 375 0 0" << "X4 1 40.0 23.1 0.0 0.00 ";
    QTest::newRow("2 sensor answers") << 6 << "X3 41 2" << "X3 2 8.8 4.4 OK ";
    QTest::newRow("4 sensor answers") << 6 << "X4 0" << "X4 4 5.0 OK ";
    QTest::newRow("5 current") << 12 << "X3 1.5" << "X3 5 147 ";
    QTest::newRow("7 volts") << 8 << "X3 2.75" << "X3 7 2.75 ";
    QTest::newRow("8 sine") << 7 << "X4 50 300" << "X4 8 300.0 ";
    QTest::newRow("9 resistance") << 13 << "X4 200" << "X4 9 200.00 ";
    QTest::newRow("3 DARROT with CAN") << 22 << "X3 " << "X3 3 OK OK 018b:  01 ff\r\n020b: ";
    QTest::newRow("10: no value fields") << 4 << "X3" << "X3 10 ";
    QTest::newRow("no socket") << 22 << "X0" << "X0 0 ";
    QTest::newRow("model above the table") << 30 << "X3" << "X3 0 ";
}

void TestBGARN::valuesTexts()
{
    QFETCH(int, model);
    QFETCH(QString, text);
    QFETCH(QString, values);
    StartUnit(model);
    operation->SetParameters(text);
    QCOMPARE(Values(), values);
}

void TestBGARN::valueArithmetic_data()
{
    // Readings scripted into the unit's object answers: [length, bytes low first].
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QString>("values");
    const auto temp = [](int t) { return testsupport::Bytes({1, t}); };
    QTest::newRow("temperature -54") << 6 << "X4 0" << temp(-54) << "X4 4 5.0 OK ";
    QTest::newRow("temperature 1") << 6 << "X4 0" << temp(1) << "X4 4 5.0 OK ";
    QTest::newRow("temperature 124") << 6 << "X4 0" << temp(124) << "X4 4 5.0 OK ";
    QTest::newRow("temperature -55") << 6 << "X4 0" << temp(-55) << "X4 4 5.0 FALSE ";
    QTest::newRow("temperature 0") << 6 << "X4 0" << temp(0) << "X4 4 5.0 FALSE ";
    QTest::newRow("temperature 125") << 6 << "X4 0" << temp(125) << "X4 4 5.0 FALSE ";
    QTest::newRow("current raw 425") << 12 << "X4 0" << testsupport::Bytes({2, 425 & 0xFF, 425 >> 8}) << "X4 5 0 ";
    QTest::newRow("current raw 426") << 12 << "X4 0" << testsupport::Bytes({2, 426 & 0xFF, 426 >> 8}) << "X4 5 1 ";
    QTest::newRow("current raw 65535") << 12 << "X4 0" << testsupport::Bytes({2, 0xFF, 0xFF}) << "X4 5 154 ";
    QTest::newRow("millivolts full") << 3 << "X5 0" << testsupport::Bytes({2, 0xFF, 0xFF}) << "X5 6 154.00 ";
    // A count byte above the bytes that came is the stand's failure: no reading is made of it.
    QTest::newRow("short answer is no reading") << 13 << "X4 0" << testsupport::Bytes({2, 7}) << "X4 9 ";
}

void TestBGARN::valueArithmetic()
{
    QFETCH(int, model);
    QFETCH(QString, text);
    QFETCH(QByteArray, object);
    QFETCH(QString, values);
    StartUnit(model);
    operation->SetParameters(text);
    StandSim_InjectAnswer(1, 0x18, reinterpret_cast<const uint8_t*>(object.constData()), object.size(), 1);
    QCOMPARE(Values(), values);
}

void TestBGARN::pulseRequest_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("socketText");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("burst");
    QTest::addColumn<QString>("answer");
    QTest::newRow("window form") << 1 << "X3 0 0 0 0" << "100 50" << QStringList{"4:03ff9c0032"} << "50";
    QTest::newRow("tester form") << 1 << "X3 0 0 0 0" << "TEST REQUEST 100 50 " << QStringList{"4:03ff9c0032"}
                                 << "50";
    QTest::newRow("negative frequency") << 1 << "X5 0 0 0 0" << "-7 3" << QStringList{"4:0300070003"} << "3";
    QTest::newRow("zero frequency: no wait") << 1 << "X4 0 0 0 0" << "0 9" << QStringList{"4:0300000009"} << "0";
    // A count is never negative, and M1's word carries no more than 65535 pulses.
    QTest::newRow("negative count") << 1 << "X3 0 0 0 0" << "100 -5" << QStringList{} << "";
    QTest::newRow("count beyond 16 bits") << 1 << "X3 0 0 0 0" << "100 65536" << QStringList{} << "";
    QTest::newRow("frequency 32768 Hz") << 1 << "X3 0 0 0 0" << "32768 5" << QStringList{} << "";
    QTest::newRow("other board") << 6 << "X4 0" << "100 50" << QStringList{} << "";
    QTest::newRow("no socket") << 1 << "X0" << "100 50" << QStringList{} << "";
    QTest::newRow("one number") << 1 << "X3 0 0 0 0" << "100" << QStringList{} << "";
    QTest::newRow("words") << 1 << "X3 0 0 0 0" << "fast many" << QStringList{} << "";
}

void TestBGARN::pulseRequest()
{
    QFETCH(int, model);
    QFETCH(QString, socketText);
    QFETCH(QString, request);
    QFETCH(QStringList, burst);
    QFETCH(QString, answer);
    StartUnit(model);
    operation->SetParameters(socketText);
    StandSim_ClearTrace();
    operation->RequestInfo(request);
    QCOMPARE(operation->GetAnswerText(), answer);
    QStringList bursts;
    for (const QString& line : Sent({4})) {
        if (line.startsWith(QStringLiteral("4:03")) && line != QStringLiteral("4:0300000000"))
            bursts << line;
    }
    QCOMPARE(bursts, burst);
    // A value beyond M1's word is refused by the request, not left to M1's command as a stand error.
    QVERIFY(operation->TakeHandlerError() == nullptr);
}

void TestBGARN::m1ValuesWholeOrRefused_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("command"); // the M1 command's frame prefix
    QTest::addColumn<QString>("frame");   // its last frame; empty: the text refused, nothing sent to M1
    // The highest value each field carries, one above it, 470 Ohm and 300 Hz.
    QTest::newRow("resistance 255") << 13 << "X4 255" << "4:12" << "4:12ff";
    QTest::newRow("resistance 256") << 13 << "X4 256" << "4:12" << "";
    QTest::newRow("resistance 470") << 13 << "X4 470" << "4:12" << "";
    // Read as 0, a resistance or frequency that is no whole number went out as 0.
    QTest::newRow("resistance x") << 13 << "X4 x" << "4:12" << "";
    QTest::newRow("resistance -1") << 13 << "X4 -1" << "4:12" << "";
    QTest::newRow("sine frequency 2.5 Hz") << 7 << "X4 100 2.5" << "4:0f" << "";
    QTest::newRow("sine 65535 Hz at 100 %") << 7 << "X4 100 65535" << "4:0f" << "4:0fffffff";
    QTest::newRow("sine 65536 Hz") << 7 << "X4 100 65536" << "4:0f" << "";
    QTest::newRow("sine 300 Hz") << 7 << "X4 50 300" << "4:0f" << "4:0f2c8001";
    QTest::newRow("sine amplitude 100.2 %") << 7 << "X4 100.2 300" << "4:0f" << "";
    QTest::newRow("loop current 25.5 mA") << 1 << "X3 0 0 10 25.5" << "4:07" << "4:07ff";
    QTest::newRow("loop current 25.6 mA") << 1 << "X3 0 0 10 25.6" << "4:07" << "";
    QTest::newRow("DPS 32767 Hz") << 1 << "X3 0 0 32767 4" << "4:03" << "4:0380010000";
    QTest::newRow("DPS 32768 Hz") << 1 << "X3 0 0 32768 4" << "4:03" << "";
    // Read as 0, a frequency far below 16 bits set 0 Hz.
    QTest::newRow("DPS -99999999999 Hz") << 1 << "X3 0 0 -99999999999 4" << "4:03" << "";
    QTest::newRow("input current code 245") << 12 << "X3 1.5" << "4:07" << "4:07f5";
    QTest::newRow("input current code 262") << 12 << "X3 1.6" << "4:07" << "";
    QTest::newRow("millivolt code 65535") << 3 << "X5 -31775" << "4:13" << "4:13ffff";
    QTest::newRow("millivolt code 65537") << 3 << "X5 -31776" << "4:13" << "";
    QTest::newRow("voltage code 65535") << 8 << "X3 88.021" << "4:13" << "4:13ffff";
    QTest::newRow("voltage code 65542") << 8 << "X3 88.03" << "4:13" << "";
}

void TestBGARN::m1ValuesWholeOrRefused()
{
    QFETCH(int, model);
    QFETCH(QString, text);
    QFETCH(QString, command);
    QFETCH(QString, frame);
    StartUnit(model);
    operation->SetParameters(text);
    const QStringList sent = Sent({4});
    QVERIFY(operation->TakeHandlerError() == nullptr);
    // A refused text tells its sender why; a text sent whole tells nothing.
    QCOMPARE(operation->TextRefusal().isEmpty(), !frame.isEmpty());
    if (frame.isEmpty()) {
        // Refused before the socket changes: M1 hears nothing of the text.
        QCOMPARE(sent, QStringList{});
        return;
    }
    const QStringList commands = sent.filter(QRegularExpression(QLatin1Char('^') + command));
    QVERIFY2(!commands.isEmpty(), qPrintable(sent.join(QLatin1Char(' '))));
    QCOMPARE(commands.last(), frame);
}

void TestBGARN::clearOpensLinesAndKeepsSocket()
{
    StartUnit(1);
    operation->SetParameters(QStringLiteral("X5 750 750 10 4"));
    StandSim_ClearTrace();
    operation->TurnOff();
    QCOMPARE(Sent({4}), (QStringList{Spi(13, 0), Spi(14, 0), "4:0300000000", "4:0700"}));
    // The socket stays selected: the next text for it does not close the line again.
    StandSim_ClearTrace();
    operation->SetParameters(QStringLiteral("X5 0 0 0 0"));
    QVERIFY(!Sent({4}).contains(Spi(13, 3 << 16)));
    QCOMPARE(Values().left(5), QStringLiteral("X5 1 "));
}

void TestBGARN::oldFirmwareByTheTrimmedVersion_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("version"); // as the unit's object holds it (JSON escapes)
    QTest::addColumn<QString>("read");    // as the handler takes it
    QTest::addColumn<bool>("oldObjects"); // the 0x25C0 objects in place of 0x2501 and 0x6401
    QTest::addColumn<QString>("current"); // 4 mA read from the unit, or the old firmware's 64ths of it
    QTest::newRow("model 9, 03.07") << 9 << "03.07" << "03.07" << true << "256.00";
    QTest::newRow("model 9, 03.07 padded with a blank") << 9 << "03.07 " << "03.07" << true << "256.00";
    QTest::newRow("model 9, 03.07 padded with NULs") << 9 << "03.07\\u0000\\u0000" << "03.07" << true << "256.00";
    QTest::newRow("model 9, 03.07 after blanks") << 9 << "  03.07" << "03.07" << true << "256.00";
    QTest::newRow("model 9, 03.08") << 9 << "03.08 " << "03.08" << false << "4.00";
    QTest::newRow("model 9, 03.071") << 9 << "03.071" << "03.071" << false << "4.00";
    // The objects are model 9's alone; the 64ths go with the version.
    QTest::newRow("model 1, 03.07 padded") << 1 << "03.07 " << "03.07" << false << "256.00";
}

// Model 9 with the old firmware keeps its pulse readings in other objects and its loop current in
// 64ths: the version read as every reader of the unit's texts takes it decides, padded or not.
void TestBGARN::oldFirmwareByTheTrimmedVersion()
{
    QFETCH(int, model);
    QFETCH(QString, version);
    QFETCH(QString, read);
    QFETCH(bool, oldObjects);
    QFETCH(QString, current);
    StartUnit(model, version);
    operation->SetParameters(QStringLiteral("X3 0 0 0 4"));
    QCOMPARE(operation->VersionText(), read);
    StandSim_ClearTrace();
    const QString values = Values();
    const QStringList reads = Sent({1}).filter(QRegularExpression(QStringLiteral("^1:18")));
    // The frequency, then the loop current (the counter only with a frequency).
    QCOMPARE(reads, oldObjects ? (QStringList{"1:1825c201", "1:1825c001"}) : (QStringList{"1:18250101", "1:18640101"}));
    QCOMPARE(values.section(QLatin1Char(' '), 5, 5), current);
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBGARN, "the test's thread stands in for the stand thread")
#include "tst_bgarn.moc"
