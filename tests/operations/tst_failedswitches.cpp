// A load or supply path switch whose exchange failed is not taken as done: the next parameter text
// with the same load (SELTA, BNESTO, BKORD) or supply index (TIVEN, BSOMAR, BJURTEN, BJURT) sends the whole
// switch again, as a first switch would.
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "tests/support/standsim.h"

#include <QtTest>

#include <iterator>
#include <memory>

using testsupport::Sent;

namespace {

// The request codes the faults hit: the power supply's channel values and M4's table word.
constexpr int kSupplyAddress = 3;
constexpr int kChannelValues = 0x22;
constexpr int kM4Address = 6;
constexpr int kTableWord = 0x13;

struct Unit {
    const char* name;
    int node;
    int volts;
    // The text that switches; a second text switches away from it first.
    const char* text;
    const char* other;
};

const Unit kLoadUnits[] = {
    {"BSELTA1", 39, 48, "0 48 20", "0 48 26"},
    {"BNESTO1", 42, 24, "0 24 20", "0 24 26"},
    {"BKORD1", 34, 48, "0 48 20", "0 48 26"},
};
const Unit kSupplyUnits[] = {
    {"BTIVEN1", 35, 48, "0 48 20", "0 48 26"},
    {"BSOMAR1", 36, 48, "0 48 20", "0 48 26"},
    {"BJURTEN3", 31, 48, "0 48 20 20 10", "0 48 26 20 10"},
    {"BJURT1", 37, 48, "0 48 20 20 10", "0 48 26 20 10"},
};

struct Fault {
    const char* step;
    int address;
    int command;
    // Exchanges of that command that pass before the refused one.
    int skip;
};

} // namespace

class TestFailedSwitches : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { StandSim_ClearFaults(); }

    void failedSwitchIsSentAgain_data();
    void failedSwitchIsSentAgain();

private:
    std::unique_ptr<OperationORV> operation;
};

void TestFailedSwitches::init()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
    StandSim_ClearTrace();
}

void TestFailedSwitches::failedSwitchIsSentAgain_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("node");
    QTest::addColumn<int>("volts");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("skip");

    auto rows = [](const Unit* units, size_t count, std::initializer_list<Fault> faults) {
        for (size_t i = 0; i < count; ++i) {
            const Unit& unit = units[i];
            for (const Fault& fault : faults) {
                QTest::addRow("%s, %s refused", unit.name, fault.step)
                    << unit.name << unit.node << unit.volts << unit.text << unit.other << fault.address
                    << fault.command << fault.skip;
            }
        }
    };
    // The load change: the three channels to 0 V, M4's supply word, then the unit's voltage.
    rows(kLoadUnits, std::size(kLoadUnits),
         {{"channels to 0 V", kSupplyAddress, kChannelValues, 0},
          {"supply word", kM4Address, kTableWord, 0},
          {"voltage after the load", kSupplyAddress, kChannelValues, 1}});
    // The supply path switch: both test channels to 0 V, then M4's supply word.
    rows(kSupplyUnits, std::size(kSupplyUnits),
         {{"channels to 0 V", kSupplyAddress, kChannelValues, 0}, {"supply word", kM4Address, kTableWord, 0}});
}

void TestFailedSwitches::failedSwitchIsSentAgain()
{
    QFETCH(QString, unit);
    QFETCH(int, node);
    QFETCH(int, volts);
    QFETCH(QString, text);
    QFETCH(QString, other);
    QFETCH(int, address);
    QFETCH(int, command);
    QFETCH(int, skip);

    operation->CreateBlock(unit, static_cast<quint8>(node));
    operation->SetVoltage(volts);
    QVERIFY(operation->SetParametersFunc != nullptr);

    // What a switch to the text's load or index sends when nothing fails.
    operation->SetParameters(other);
    StandSim_ClearTrace();
    operation->SetParameters(text);
    const QStringList switchFrames = Sent({kSupplyAddress, kM4Address});
    QVERIFY2(testsupport::IndexOf(switchFrames, QStringLiteral("6:13")) >= 0, qPrintable(switchFrames.join(' ')));

    // Back to the other one, then the same switch with one step refused by the stand.
    operation->SetParameters(other);
    StandSim_InjectFaultAfter(address, command, StandSimFaultStatus, 4, 1, skip);
    QVERIFY_EXCEPTION_THROWN(operation->SetParametersFunc(*operation, text), ORV_Exception);

    // The next text with the same load or index sends the whole switch again.
    StandSim_ClearFaults();
    StandSim_ClearTrace();
    operation->SetParameters(text);
    QCOMPARE(Sent({kSupplyAddress, kM4Address}), switchFrames);
    // Once it went through, the same text again switches nothing.
    StandSim_ClearTrace();
    operation->SetParameters(text);
    QCOMPARE(testsupport::IndexOf(Sent({kSupplyAddress, kM4Address}), QStringLiteral("6:13")), -1);
}

QTEST_GUILESS_MAIN(TestFailedSwitches)
#include "tst_failedswitches.moc"
