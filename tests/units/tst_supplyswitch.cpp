// The supply rule of every manual test window, one row per window of the unit registry, each on a unit
// of the simulated stand's built-in bench: while the window's supply switch is off, nothing the window
// sends puts voltage on the channels that feed the unit, whatever the test does; with the switch on,
// closing the window leaves every channel at 0 V and off.
#include "framework/unitregistry.h"
#include "operations/standprotocol.h"
#include "tests/support/benchunits.h"
#include "tests/support/standsim.h"
#include "tests/support/standthread.h"
#include "tests/support/windowfixture.h"
#include "units/unitpackages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <array>
#include <memory>

namespace {

namespace protocol = standprotocol;
using testsupport::BenchUnits;
using testsupport::HasWindow;

// The highest voltage each supply channel showed while it was watched.
struct Peaks {
    std::array<double, 3> volts{};
    void Sample()
    {
        const QList<testsupport::SupplyChannel> channels = testsupport::SupplyChannels();
        for (int i = 0; i < 3 && i < channels.size(); ++i)
            volts[i] = std::max(volts[i], channels[i].volts);
    }
    QString Text() const { return QStringLiteral("%1 V, %2 V, %3 V").arg(volts[0]).arg(volts[1]).arg(volts[2]); }
};

// Waits until the window's stand worker has answered with values `polls` times more, sampling the
// supply the whole time; false when they did not come within the time limit.
bool WatchPolls(StandartInfoDialog* window, int polls, Peaks& peaks)
{
    int values = 0;
    const QMetaObject::Connection counting =
        QObject::connect(window->StandWorker(), &ORVThread::orv_out_data, window, [&values](const QString& answer) {
            if (protocol::ReadAnswer(answer).kind == protocol::AnswerKind::Values)
                ++values;
        });
    QElapsedTimer timer;
    timer.start();
    while (values < polls && timer.elapsed() < 20000) {
        peaks.Sample();
        QTest::qWait(1);
    }
    QObject::disconnect(counting);
    peaks.Sample();
    return values >= polls;
}

// Lets the worker take what was sent (a pass or two of its loop), sampling the supply meanwhile.
void Settle(Peaks& peaks)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 50) {
        peaks.Sample();
        QTest::qWait(1);
    }
}

} // namespace

class TestSupplySwitch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    void init() { QVERIFY(testsupport::OpenStand()); }

    void everyWindowHasABenchUnit();
    void switchedOffUnitStaysUnpowered_data();
    void switchedOffUnitStaysUnpowered();
    void chosenLoadStaysThroughVoltageChanges_data();
    void chosenLoadStaysThroughVoltageChanges();

private:
    // Connects a unit as the main window does, then lets the stand go.
    static bool Connect(uint serial);
};

bool TestSupplySwitch::Connect(uint serial)
{
    testsupport::StandThread connection;
    connection.Send(protocol::Connect(protocol::Supply::M1, QString::number(serial), 48));
    QElapsedTimer timer;
    timer.start();
    while (connection.Starting(protocol::kConnect).isEmpty() && timer.elapsed() < 15000)
        QTest::qWait(5);
    connection.Send(protocol::TerminateAll());
    return connection.thread.wait(10000) && !connection.Starting(protocol::kConnect).isEmpty();
}

void TestSupplySwitch::everyWindowHasABenchUnit()
{
    // A window of the registry without a bench unit would drop out of the table below unseen.
    int count = 0;
    const DialogEntry* table = DialogTable(&count);
    QStringList uncovered;
    const QList<QJsonObject> units = BenchUnits();
    for (int i = 0; i < count; ++i) {
        if (!HasWindow(table[i]))
            continue;
        bool found = false;
        for (const QJsonObject& unit : units)
            found = found || FindDialogEntry(unit.value(QStringLiteral("deviceName")).toString()) == &table[i];
        if (!found)
            uncovered << QString::fromLatin1(table[i].prefix);
    }
    // BZELMA is the BMERK window under the name of a model the bench has no unit of.
    uncovered.removeAll(QStringLiteral("BZELMA"));
    QVERIFY2(uncovered.isEmpty(), qPrintable(uncovered.join(QLatin1Char(' '))));
}

void TestSupplySwitch::switchedOffUnitStaysUnpowered_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<uint>("serial");
    QTest::addColumn<uint>("nodeId");
    for (const QJsonObject& unit : BenchUnits()) {
        const QString name = unit.value(QStringLiteral("deviceName")).toString();
        QTest::newRow(qPrintable(name)) << name << uint(unit.value(QStringLiteral("serial")).toInt())
                                        << uint(unit.value(QStringLiteral("nodeId")).toInt());
    }
}

void TestSupplySwitch::switchedOffUnitStaysUnpowered()
{
    QFETCH(QString, unit);
    QFETCH(uint, serial);
    QFETCH(uint, nodeId);

    // The main window connects the unit and lets the stand go before the window opens.
    if (nodeId != 0)
        QVERIFY(Connect(serial));
    std::unique_ptr<StandartInfoDialog> window(
        CreateUnitDialog(unit, testsupport::ModelNumber(unit), serial, nodeId, nullptr));
    QVERIFY(window != nullptr);
    auto* supplySwitch = window->findChild<QAbstractButton*>(QStringLiteral("radio_turn_on"));
    QVERIFY(supplySwitch == nullptr || !supplySwitch->isChecked());

    // Switch off: a load other than the one the supply path starts with (where the window offers
    // one), the test on, three polls, the test off, a pass more.
    if (window->findChild<QComboBox*>(QStringLiteral("comboBox_load_test")) != nullptr)
        QVERIFY(SetWidget(window.get(), QStringLiteral("comboBox_load_test=9")));
    Peaks switchedOff;
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on_test=1")));
    const bool polled = WatchPolls(window.get(), 3, switchedOff);
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_off_test=1")));
    Settle(switchedOff);
    if (supplySwitch == nullptr) {
        window.reset();
        return;
    }

    // The switch on: the channels whose voltage it changes are the ones that feed the unit (a test
    // stimulus on another channel stays as the test left it), and none of them may have carried any
    // voltage before.
    const QList<testsupport::SupplyChannel> before = testsupport::SupplyChannels();
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on=1")));
    QList<int> feeding;
    const auto takesVoltage = [&feeding, &before] {
        feeding.clear();
        const QList<testsupport::SupplyChannel> channels = testsupport::SupplyChannels();
        for (int i = 0; i < channels.size() && i < before.size(); ++i) {
            if (channels[i].volts > 0 && channels[i].volts != before[i].volts)
                feeding << i;
        }
        return !feeding.isEmpty();
    };
    // (No change at all: the channels already carried the switch's voltage while it was off.)
    QTRY_VERIFY2_WITH_TIMEOUT(takesVoltage(), qPrintable(QStringLiteral("while it was off: ") + switchedOff.Text()),
                              10000);
    for (int channel : feeding)
        QVERIFY2(switchedOff.volts[channel] == 0.0,
                 qPrintable(QStringLiteral("channel %1 feeds the unit (%2 after the switch); while it was off: %3")
                                .arg(channel)
                                .arg(testsupport::SupplyState())
                                .arg(switchedOff.Text())));
    // A window whose test reads nothing gives no values to count.
    Q_UNUSED(polled);

    Peaks switchedOn;
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on_test=1")));
    WatchPolls(window.get(), 3, switchedOn);
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_off_test=1")));
    Settle(switchedOn);
    window.reset();
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestSupplySwitch::chosenLoadStaysThroughVoltageChanges_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<uint>("serial");
    QTest::addColumn<uint>("nodeId");
    // The supply voltages set in turn: across 60 V up and down (the supply path is switched on again
    // with another wiring), and between two voltages on the same side of it.
    QTest::addColumn<QList<int>>("voltages");
    const QList<int> steps{80, 50, 40, 90, 70};
    QTest::newRow("BKORD") << "BKORD1" << 1014u << 34u << steps;
    QTest::newRow("BDREVK") << "BDREVK2" << 1015u << 38u << steps;
}

void TestSupplySwitch::chosenLoadStaysThroughVoltageChanges()
{
    QFETCH(QString, unit);
    QFETCH(uint, serial);
    QFETCH(uint, nodeId);
    QFETCH(QList<int>, voltages);
    // M4's relay word of the load the technician chooses (300 Ohm, code 17); the supply path's turn-on
    // sets that of the lightest load (code 26, 8002).
    const QByteArray chosenWord("0006");

    QVERIFY(Connect(serial));
    std::unique_ptr<StandartInfoDialog> window(CreateUnitDialog(unit, unit.right(1).toUInt(), serial, nodeId, nullptr));
    QVERIFY(window != nullptr);
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on=1")));
    QVERIFY(SetWidget(window.get(), QStringLiteral("comboBox_load_test=9")));
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on_test=1")));
    QTRY_COMPARE_WITH_TIMEOUT(testsupport::ModuleState(6, "word.1").toHex(), chosenWord, 10000);

    for (int volts : voltages) {
        QVERIFY(SetWidget(window.get(), QStringLiteral("spinBox_voltage=%1").arg(volts)));
        // Up to 60 V each channel gives the whole voltage, above it the three in series a third each.
        const double perChannel = volts <= 60 ? volts : (volts * 100 / 3) / 100.0;
        QTRY_VERIFY2_WITH_TIMEOUT(qAbs(testsupport::SupplyChannels().value(0).volts - perChannel) < 0.005,
                                  qPrintable(testsupport::SupplyState()), 10000);
        // The supply set its volts last: what M4 holds now is what stays.
        QCOMPARE(testsupport::ModuleState(6, "word.1").toHex(), chosenWord);
    }
    window.reset();
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

QTEST_MAIN(TestSupplySwitch)
#include "tst_supplyswitch.moc"
