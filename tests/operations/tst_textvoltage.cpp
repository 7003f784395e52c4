// The handler side of the supply rule, one row per family whose parameter texts carry the unit's supply
// volts: a text puts no voltage on the stand while the unit's supply is switched off, whatever load it
// changes, and sets its volts again once the supply is switched on.
#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QtTest>

#include <memory>

namespace {

// Whether any voltage command since the last trace reset gave a channel more than 0 V.
bool AnyVoltageSet()
{
    for (const testsupport::ChannelSetting& setting : testsupport::SupplyVoltageSettings()) {
        if (setting.hundredths != 0)
            return true;
    }
    return false;
}

bool AnyChannelPowered()
{
    for (const testsupport::SupplyChannel& channel : testsupport::SupplyChannels()) {
        if (channel.volts > 0)
            return true;
    }
    return false;
}

} // namespace

class TestTextVoltage : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void textsFollowTheSupplySwitch_data();
    void textsFollowTheSupplySwitch();
    void seltaSupplyModesKeepTheSwitch_data();
    void seltaSupplyModesKeepTheSwitch();

private:
    std::unique_ptr<OperationORV> operation;
};

void TestTextVoltage::init()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
}

void TestTextVoltage::textsFollowTheSupplySwitch_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("nodeId");
    QTest::addColumn<int>("volts");
    // A text with the volts and each of three loads in turn ("%1"), each load another than the last.
    QTest::addColumn<QString>("text");
    QTest::newRow("SELTA") << "BSELTA1" << 39 << 75 << "0 75 %1 ";
    QTest::newRow("BNESTO") << "BNESTO1" << 42 << 24 << "0 24 %1 ";
    QTest::newRow("BGLIMA") << "BGLIMA1" << 21 << 110 << "110 %1";
    QTest::newRow("BKORD") << "BKORD1" << 34 << 50 << "0 50 %1";
    QTest::newRow("BKORD above 60 V") << "BKORD1" << 34 << 90 << "0 90 %1";
    QTest::newRow("BDREVK") << "BDREVK2" << 38 << 48 << "48 %1";
    // BMERK's text has no load: its volts alone.
    QTest::newRow("BMERK") << "BMERK12" << 40 << 9 << "0 9 %1";
}

void TestTextVoltage::textsFollowTheSupplySwitch()
{
    QFETCH(QString, unit);
    QFETCH(int, nodeId);
    QFETCH(int, volts);
    QFETCH(QString, text);
    operation->CreateBlock(unit, static_cast<quint8>(nodeId));
    QVERIFY(!operation->SupplyOn());

    // Never switched on: neither a load change nor the load in place sets the text's volts.
    StandSim_ClearTrace();
    operation->SetParameters(text.arg(17));
    operation->SetParameters(text.arg(17));
    QVERIFY2(!AnyVoltageSet(), qPrintable(testsupport::SupplyVoltageCommands().join(QLatin1Char(' '))));
    QVERIFY2(!AnyChannelPowered(), qPrintable(testsupport::SupplyState()));

    // Switched on: the text's volts are set again with a load change.
    operation->SetVoltage(volts);
    QVERIFY(operation->SupplyOn());
    operation->SetParameters(text.arg(16));
    QVERIFY2(AnyChannelPowered(), qPrintable(testsupport::SupplyState()));

    // Switched off again: the next load change leaves the unit without voltage.
    operation->SetVoltage(0);
    QVERIFY(!operation->SupplyOn());
    StandSim_ClearTrace();
    operation->SetParameters(text.arg(15));
    QVERIFY2(!AnyVoltageSet(), qPrintable(testsupport::SupplyVoltageCommands().join(QLatin1Char(' '))));
    QVERIFY2(!AnyChannelPowered(), qPrintable(testsupport::SupplyState()));

    // A switch-off mode of the stand counts as the supply switched off too.
    operation->SetVoltage(volts);
    operation->TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    QVERIFY(!operation->SupplyOn());
}

void TestTextVoltage::seltaSupplyModesKeepTheSwitch_data()
{
    // The supply switch's volts (0: never switched on), then the channels' volts after each text of
    // the sequence below.
    QTest::addColumn<int>("switchVolts");
    QTest::addColumn<QStringList>("channels");
    // In the triple supply each channel carries a third, in the single one channel 2 the whole.
    QTest::newRow("switch on at 48 V") << 48 << QStringList{"16 16 16", "0 0 48", "0 0 48", "16 16 16"};
    QTest::newRow("switch off") << 0 << QStringList{"0 0 0", "0 0 0", "0 0 0", "0 0 0"};
}

// SELTA model 1 changes its supply over to the single one for the discrete lines (group 2) and back
// when another group follows, each time through a switch-off mode and a turn-on at 0 V: the supply
// switch stays as the technician left it, and with it on the unit has its volts again at once.
void TestTextVoltage::seltaSupplyModesKeepTheSwitch()
{
    QFETCH(int, switchVolts);
    QFETCH(QStringList, channels);
    const QStringList texts{"0 48 20 ", "1 2 0 25 10 0 ", "0 48 19 ", "1 1 0 "};
    operation->CreateBlock("BSELTA1", 39);
    if (switchVolts > 0)
        operation->SetVoltage(switchVolts);
    StandSim_ClearTrace();
    for (int i = 0; i < texts.size(); ++i) {
        operation->SetParameters(texts[i]);
        QCOMPARE(operation->SupplyOn(), switchVolts > 0);
        QVERIFY2(testsupport::ChannelVolts() == channels[i], qPrintable(texts[i] + ": " + testsupport::SupplyState()));
        // Without its supply the unit takes none of the discrete group's settings over CAN.
        const bool failed = operation->TakeHandlerError() != nullptr;
        if (switchVolts > 0)
            QVERIFY2(!failed, qPrintable(texts[i]));
    }
    if (switchVolts == 0)
        QVERIFY2(!AnyVoltageSet(), qPrintable(testsupport::SupplyVoltageCommands().join(QLatin1Char(' '))));

    // The end of the test switches the supply off: neither a later supply mode change nor a load
    // change sets volts.
    operation->TurnOff();
    QVERIFY(!operation->SupplyOn());
    for (const QString& text : {"1 2 0 25 10 0 ", "0 48 18 "}) {
        operation->SetParameters(text);
        QVERIFY2(!AnyChannelPowered(), qPrintable(text + ": " + testsupport::SupplyState()));
    }
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestTextVoltage, "the test's thread stands in for the stand thread")
#include "tst_textvoltage.moc"
