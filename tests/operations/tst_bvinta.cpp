// The BVINTA handler set: the keyboard's characters as they came, the rate the window asks for.
#include "operations/operationorv.h"
#include "operations/unitfactory.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QtTest>

#include <memory>

using testsupport::Bytes;
using testsupport::Sent;

// Follows the keyboard's text from M1 to GetAnswerText and the rate from the window's text to M1.
// CreateBlock sets a first rate, SetParameters can replace it, and each GetTestValues fetches one
// reception, which is handed on unchanged or, when the poll fails, as an empty text. Each test
// gets its own operation from init.
class TestBVINTA : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { operation.reset(); }

    void turnOnAt4800();
    void rateOfGroupOne_data();
    void rateOfGroupOne();
    void charactersAsTheyCame();

private:
    std::unique_ptr<OperationORV> operation;
};

void TestBVINTA::init()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    operation.reset(new OperationORV);
    // The supply path is a global that outlives the operation, so a value left by an earlier test
    // is cleared here.
    CurrentSupplyPath = SupplyNone;
}

void TestBVINTA::turnOnAt4800()
{
    QVERIFY(FindUnitFactoryRow(QStringLiteral("BVINTA"))->handlers == &BVINTA_Handlers);
    operation->CreateBlock(QStringLiteral("BVINTA"), 0);
    const QStringList m1 = Sent({4});
    // 0x12c0 is 4800. At creation the rate is the last frame to M1.
    QCOMPARE(m1.last(), QStringLiteral("4:04000012c00000"));
    QVERIFY(m1.contains(QStringLiteral("4:02010205")) || m1.contains(QStringLiteral("4:0201020a")));
}

void TestBVINTA::rateOfGroupOne_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("frames");
    // The rate frame, 0x2580 = 9600, must stand between the two 0201 frames; the whole list is
    // compared, so order and count matter too.
    QTest::newRow("9600") << "1 9600 " << QStringList{"4:0201000a", "4:0400002580 0000", "4:0201020a"};
    QTest::newRow("group 0 changes nothing") << "0 " << QStringList{};
    QTest::newRow("group 2 changes nothing") << "2 9600 " << QStringList{};
}

void TestBVINTA::rateOfGroupOne()
{
    QFETCH(QString, text);
    QFETCH(QStringList, frames);
    // The blanks in the expected frames only help reading; the traced frames have none.
    for (QString& frame : frames)
        frame.remove(QLatin1Char(' '));
    operation->CreateBlock(QStringLiteral("BVINTA"), 0);
    // Creation sends its own rate frame, which would otherwise spoil the comparison, above all for
    // the rows that expect no frames.
    StandSim_ClearTrace();
    operation->SetParameters(text);
    QCOMPARE(Sent({4}), frames);
}

void TestBVINTA::charactersAsTheyCame()
{
    QVERIFY(StandSim_LoadScenario(R"({"units": [{"type": "BVINTA", "family": "bvinta", "serial": 1029,
        "deviceName": "BVINTA", "presses": [18, 0]}]})") == 1);
    operation->CreateBlock(QStringLiteral("BVINTA"), 0);
    operation->SetVoltage(10);
    operation->GetTestValues();
    // Each poll takes the next press, so the two texts differ. No blank is added at the end,
    // unlike in the number texts of other units.
    QCOMPARE(operation->GetAnswerText(), QStringLiteral(">BVINTA00000"));
    operation->GetTestValues();
    QCOMPARE(operation->GetAnswerText(), QStringLiteral(">BVINTA13000"));
    // At a rate the keyboard does not talk at nothing readable comes.
    operation->SetParameters(QStringLiteral("1 19200 "));
    // Only M1's rate has changed: the keyboard was heard at the 4800 set at creation and does not
    // follow to 19200.
    operation->GetTestValues();
    QCOMPARE(operation->GetAnswerText(), QString());
    // A count byte that claims more than came is the stand's failure: nothing of the answer is read.
    const QByteArray answer = Bytes({40, 'A', 'B'});
    // The first byte is the count: it claims 40 characters where two follow, so trusting it would
    // mean reading past the answer.
    StandSim_InjectAnswer(4, 0x05, reinterpret_cast<const uint8_t*>(answer.constData()), answer.size(), 1);
    operation->GetTestValues();
    QCOMPARE(operation->GetAnswerText(), QString());
    // A poll that fails hands on nothing, not the previous characters again.
    StandSim_InjectFault(4, 0x05, StandSimFaultSilence, 0, 1);
    operation->GetTestValues();
    QCOMPARE(operation->GetAnswerText(), QString());
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBVINTA, "the test's thread stands in for the stand thread")
#include "tst_bvinta.moc"
