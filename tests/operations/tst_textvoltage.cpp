// The handler side of the supply rule, one row per family whose parameter texts carry the unit's supply
// volts: a text puts no voltage on the stand while the unit's supply is switched off, whatever load it
// changes, and sets its volts again once the supply is switched on.
#include "operations/operationorv.h"
#include "tests/support/standsim.h"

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

QTEST_MAIN(TestTextVoltage)
#include "tst_textvoltage.moc"
