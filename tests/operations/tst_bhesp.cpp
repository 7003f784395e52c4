// The BHESP handler set against the simulated stand: the test supply, load, outputs and relay of a
// parameter text as frames, and the pulse output the stand measures as the values text.
#include "operations/blocks/bhesp.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "operations/unitfactory.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QtTest>

#include <memory>

using testsupport::Sent;

class TestBHESP : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { operation.reset(); }

    void outputObjects();
    void factoryRowAndTurnOn();
    void parameterFrames_data();
    void parameterFrames();
    void supplyIndexOutsideItsTableChangesNothing_data();
    void supplyIndexOutsideItsTableChangesNothing();
    void valuesOfThePulseOutput_data();
    void valuesOfThePulseOutput();
    void clearIsTheInputStageRest();

private:
    void StartUnit();

    std::unique_ptr<OperationORV> operation;
};

void TestBHESP::init()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
}

void TestBHESP::StartUnit()
{
    operation->CreateBlock(QStringLiteral("BHESP1"), 27);
    operation->SetVoltage(48);
    StandSim_ClearTrace();
}

void TestBHESP::outputObjects()
{
    QCOMPARE(BlockBHESP::OutputObject(0), 0x6200u * 256 + 1);
    QCOMPARE(BlockBHESP::OutputObject(1), 0x6411u * 256 + 1);
    QCOMPARE(BlockBHESP::OutputObject(2), 0x2401u * 256 + 1);
    QCOMPARE(BlockBHESP::OutputObject(3), 0u);
    QCOMPARE(BlockBHESP::OutputObject(-1), 0u);
}

void TestBHESP::factoryRowAndTurnOn()
{
    const UnitFactoryRow* row = FindUnitFactoryRow(QStringLiteral("BHESP1"));
    QVERIFY(row != nullptr && row->handlers == &BHESP_Handlers);
    QVERIFY(BHESP_Handlers.clearParameters == &BHUMRA_ClearParameters);
    QVERIFY(BHESP_Handlers.request == nullptr && BHESP_Handlers.timerInfo == nullptr);

    StandSim_ClearTrace();
    operation->CreateBlock(QStringLiteral("BHESP1"), 27);
    QCOMPARE(operation->Unit()->nodeId, 27);
    const QStringList sent = Sent({3, 5, 6});
    // Every channel on with its limit, the load and supply words, relays K5-K10 and grounding 2.
    const QStringList tail = {"3:2003000102", "3:2303000332010332020046", "6:130002300f", "6:1101",
                              "6:1301028002", "5:05010203f0", "5:0302"};
    QVERIFY2(sent.mid(sent.size() - tail.size()) == tail, qPrintable(sent.join(' ')));
}

void TestBHESP::parameterFrames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("frames");
    const QString zero = QStringLiteral("3:2202000000010000");
    QTest::newRow("the window's first text")
        << "30 26 60 0.10 0 0"
        << QStringList{zero, "6:1101", "6:1301028002", "3:2202001e00011e00", "1:19240101013c000000",
                       "1:196411010299190000", "5:0502020000", "1:196200010100000000"};
    QTest::newRow("duty 1, relay and UVS on, lightest to heaviest load")
        << "60 1 150 1 1 1"
        << QStringList{zero, "6:1101", "6:1301027f3f", "3:2202003c00013c00", "1:192401010196000000",
                       "1:19641101 02ffff0000", "5:0502020080", "1:196200010101000000"};
    QTest::newRow("idle text: the missing relay field reads 0")
        << "0 26 50 0 0"
        << QStringList{zero, "6:1101", "6:1301028002", zero, "1:192401010132000000", "1:196411010200000000",
                       "5:0502020000", "1:196200010100000000"};
    // The relay flag goes whole: a "2" refuses the text, where its lowest bit switched the relay off.
    QTest::newRow("relay flag 2 refuses the text") << "30 0 60 0.5 2 3" << QStringList{};
    // A frequency or UVS byte beyond 8 bits refuses the text: cut, 316 went out as 60 and 259 as 3.
    QTest::newRow("frequency beyond 8 bits") << "30 0 316 0.5 1 0" << QStringList{};
    QTest::newRow("UVS beyond 8 bits") << "30 0 60 0.5 1 259" << QStringList{};
    // A duty ratio that no number format reads refuses the text, where it went out as 0; so do test
    // volts or a supply index that are no number.
    QTest::newRow("a duty ratio that is no number") << "30 26 60 0,5x 1 0" << QStringList{};
    QTest::newRow("negative test volts") << "-30 26 60 0.5 1 0" << QStringList{};
    QTest::newRow("supply index x") << "30 x 60 0.5 1 0" << QStringList{};
}

void TestBHESP::parameterFrames()
{
    QFETCH(QString, text);
    QFETCH(QStringList, frames);
    if (QLocale::system().decimalPoint() != QLatin1Char('.'))
        QSKIP("the rows are written for a system locale with the decimal point");
    for (QString& frame : frames)
        frame.remove(QLatin1Char(' '));
    StartUnit();
    operation->SetParameters(text);
    QCOMPARE(Sent({1, 3, 5, 6}), frames);
}

void TestBHESP::supplyIndexOutsideItsTableChangesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("27") << "30 27 60 0.10 0 0";
    QTest::newRow("largest number") << "30 4294967295 60 0.10 0 0";
}

void TestBHESP::supplyIndexOutsideItsTableChangesNothing()
{
    QFETCH(QString, text);
    StartUnit();
    operation->SetParameters(text);
    QVERIFY(testsupport::Trace().isEmpty());
}

void TestBHESP::valuesOfThePulseOutput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pulse"); // fields 2 to 5
    // 60 Hz: period 167 counts, width 17; the output's mean is 30 V x 17/167, six M3 counts.
    QTest::newRow("60 Hz at a tenth") << "30 26 60 0.10 0 0" << "59.88 0.10 3.31 32.54 ";
    // Below a duty ratio of 0.05 the voltage is not referred to it.
    QTest::newRow("duty under 0.05") << "30 26 100 0.04 0 0" << "100.00 0.04 1.10 1.10 ";
    // No output: "0 0", then the voltage twice.
    QTest::newRow("frequency 0") << "30 26 0 0.50 0 0" << "0 0 0.00 0.00 ";
}

void TestBHESP::valuesOfThePulseOutput()
{
    QFETCH(QString, text);
    QFETCH(QString, pulse);
    StartUnit();
    operation->SetParameters(text);
    operation->GetTestValues();
    const QString values = operation->GetAnswerText();
    const int first = values.indexOf(QLatin1Char(' '));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d$")).match(values.left(first)).hasMatch(), qPrintable(values));
    QCOMPARE(values.mid(first + 1), pulse);
    // Ten readings of M3's channel 2.
    QCOMPARE(Sent({5}).count(QStringLiteral("5:0102")), 10);
}

void TestBHESP::clearIsTheInputStageRest()
{
    StartUnit();
    operation->TurnOff();
    // Every channel off.
    QVERIFY(Sent({3}).contains(QStringLiteral("3:2103000102")));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBHESP, "the test's thread stands in for the stand thread")
#include "tst_bhesp.moc"
