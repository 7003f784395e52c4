// Every voltage that reaches the power supply, from the supply switch, a connection, a text's supply
// volts or a text's test volts, is set as asked or refused whole: never wrapped in 16 bits into a
// smaller voltage. A refused voltage sends the supply nothing and leaves its channels as they were.
#include "operations/operationorv.h"
#include "stand/modules/powersupply.h"
#include "stand/orv_exception.h"
#include "tests/support/standsim.h"

#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// How a voltage reaches the supply.
enum class Path { Switch, Connect, Text };

// One way in: the unit (empty: none), the path, the text with its volts as %1, and the supply's
// state before it: the switch at switchVolts (0: left off), then the text with baseVolts (0: none).
struct Way {
    const char* name;
    const char* unit;
    int nodeId;
    Path path;
    const char* text;
    int switchVolts;
    int baseVolts;
    // The channels at 0 V and at the highest voltage, "0 0 0".
    const char* atZero;
    const char* atHighest;
};

// clang-format off
const Way kWays[] = {
    // The supply switch: on the unit type's channels, a third each where they are in series.
    {"switch, no unit", "", 0, Path::Switch, "", 48, 0, "0 0 0", "0 180 0"},
    {"switch, channel 0 unit", "BTARP41", 24, Path::Switch, "", 18, 0, "0 0 0", "180 0 0"},
    {"switch, channel 2 unit", "BHUMRA3", 12, Path::Switch, "", 48, 0, "0 0 0", "0 0 180"},
    {"switch, BGLIMA", "BGLIMA1", 21, Path::Switch, "", 110, 0, "0 0 0", "60 60 60"},
    {"switch, BKORD", "BKORD1", 34, Path::Switch, "", 48, 0, "0 0 0", "60 60 60"},
    {"switch, SELTA triple supply", "BSELTA1", 39, Path::Switch, "", 75, 0, "0 0 0", "60 60 60"},
    // The connection of the main window and the testers, in series (the auxiliary supply).
    {"connection in series", "", 34, Path::Connect, "", 0, 0, "0 0 0", "60 60 60"},
    // A text's supply volts, with a load change, while the switch is on.
    {"SELTA text", "BSELTA1", 39, Path::Text, "0 %1 17 ", 75, 0, "0 0 0", "60 60 60"},
    {"BNESTO text", "BNESTO1", 42, Path::Text, "0 %1 17 ", 24, 0, "0 0 0", "0 0 180"},
    {"BGLIMA text", "BGLIMA1", 21, Path::Text, "%1 17", 110, 0, "0 0 0", "60 60 60"},
    {"BKORD text", "BKORD1", 34, Path::Text, "0 %1 17", 48, 0, "0 0 0", "60 60 60"},
    {"BDREVK text", "BDREVK2", 38, Path::Text, "%1 17", 48, 0, "0 0 0", "60 60 60"},
    {"BMERK text", "BMERK12", 40, Path::Text, "0 %1", 9, 0, "0 0 0", "0 180 0"},
    // A text's test volts: two channels in series, half each (BHESP: the whole on each).
    {"logic input test volts", "BHUMRA3", 12, Path::Text, "0 %1 26 25 15 ", 0, 24, "0 0 0", "90 90 0"},
    {"BFELK test volts", "BFELK1", 13, Path::Text, "0 0 %1 26 25 15 ", 0, 24, "0 0 0", "90 90 0"},
    {"BPALOR input volts", "BPALOR1", 4, Path::Text, "%1 10", 0, 24, "0 0 0", "90 90 0"},
    {"BGLIMB supply volts", "BGLIMB1", 22, Path::Text, "0 4 %1 13  ", 0, 24, "0 0 0", "90 90 0"},
    {"SELTA discrete volts", "BSELTA2", 39, Path::Text, "1 2 %1 25 10 0", 0, 24, "0 0 0", "90 90 0"},
    {"BNESTO discrete volts", "BNESTO1", 42, Path::Text, "1 1 %1 25 10 0", 0, 24, "0 0 0", "90 90 0"},
    {"BHESP test volts", "BHESP1", 27, Path::Text, "%1 26 60 0.10 0 0", 0, 24, "0 0 0", "180 180 0"},
    // 180 V asks 180.03 V of the supply, above its range.
    {"BLORT test volts", "BLORT1", 15, Path::Text, "1 %1", 0, 24, "0.03 0 0", ""},
};
// clang-format on

// The most volts any command in the trace asked of a channel: whole volts and hundredths per channel.
double HighestVoltsSent()
{
    double highest = 0.0;
    for (const QByteArray& payload : testsupport::PayloadsTo(3)) {
        if (!payload.startsWith('\x22') || payload.size() < 2)
            continue;
        for (int at = 2; at + 2 < payload.size(); at += 3)
            highest = std::max(highest, uint8_t(payload[at + 1]) + uint8_t(payload[at + 2]) / 100.0);
    }
    return highest;
}

} // namespace

class TestSupplyBounds : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void voltageSetOrRefused_data();
    void voltageSetOrRefused();
    void textVoltsAtTheSupply_data();
    void textVoltsAtTheSupply();
    void refusedTextChangesNoLoad_data();
    void refusedTextChangesNoLoad();

private:
    // The unit (empty: none), the switch at switchVolts (0: left off), then the text with baseVolts
    // (0: none); the trace cleared. Returns the supply's state then.
    QString Prepare(const QString& unit, int nodeId, const QString& text, int switchVolts, int baseVolts);

    std::unique_ptr<OperationORV> operation;
};

QString TestSupplyBounds::Prepare(const QString& unit, int nodeId, const QString& text, int switchVolts, int baseVolts)
{
    if (!unit.isEmpty())
        operation->CreateBlock(unit, static_cast<quint8>(nodeId));
    if (switchVolts != 0)
        operation->SetVoltage(switchVolts);
    if (baseVolts != 0)
        operation->SetParameters(text.arg(baseVolts));
    StandSim_ClearTrace();
    return testsupport::SupplyState();
}

void TestSupplyBounds::init()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
}

void TestSupplyBounds::voltageSetOrRefused_data()
{
    const int highest = T_M2_PowerSupply::kHighestVolts;
    QCOMPARE(highest, 180);
    // What the program sets at most, one volt above it, a value that wrapped to 44.64 V, one whose
    // hundredths overflowed an int, and a negative one: refused on every way, a text's "-1" too (it is
    // no 0 V).
    const qint64 values[] = {0, highest, highest + 1, 700, 42949762, -1};

    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("nodeId");
    QTest::addColumn<int>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("switchVolts");
    QTest::addColumn<int>("baseVolts");
    QTest::addColumn<qint64>("volts");
    // The channels afterwards; empty: refused, the supply as it was.
    QTest::addColumn<QString>("channels");
    for (const Way& way : kWays) {
        for (const qint64 volts : values) {
            QString channels;
            if (volts == 0)
                channels = QLatin1String(way.atZero);
            else if (volts == highest)
                channels = QLatin1String(way.atHighest);
            QTest::addRow("%s, %lld V", way.name, volts)
                << QString::fromLatin1(way.unit) << way.nodeId << int(way.path) << QString::fromLatin1(way.text)
                << way.switchVolts << way.baseVolts << volts << channels;
        }
    }
}

void TestSupplyBounds::voltageSetOrRefused()
{
    QFETCH(QString, unit);
    QFETCH(int, nodeId);
    QFETCH(int, path);
    QFETCH(QString, text);
    QFETCH(int, switchVolts);
    QFETCH(int, baseVolts);
    QFETCH(qint64, volts);
    QFETCH(QString, channels);

    const QString before = Prepare(unit, nodeId, text, switchVolts, baseVolts);
    switch (Path(path)) {
    case Path::Switch:
        operation->SetVoltage(volts);
        break;
    case Path::Connect:
        // GLIMA1, whose range (30-180 V) holds every voltage the series connection takes: a unit that
        // takes less is switched off once it has named itself (tests/app/tst_supplyrange.cpp).
        operation->ConnectBlock(1021, volts, true, false, false, static_cast<quint8>(nodeId));
        break;
    case Path::Text:
        operation->SetParameters(text.arg(volts));
        break;
    }

    const QStringList sent = testsupport::SupplyVoltageCommands();
    if (channels.isEmpty()) {
        QVERIFY2(sent.isEmpty(), qPrintable(sent.join(QLatin1Char(' '))));
        QCOMPARE(testsupport::SupplyState(), before);
        QCOMPARE(operation->SupplyOn(), switchVolts != 0);
    } else {
        QCOMPARE(testsupport::ChannelVolts(), channels);
    }
}

void TestSupplyBounds::textVoltsAtTheSupply_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("nodeId");
    QTest::addColumn<QString>("text"); // its volts as %1
    QTest::addColumn<QString>("volts");
    QTest::addColumn<int>("switchVolts");
    QTest::addColumn<int>("baseVolts");
    // The channels afterwards; empty: refused, nothing sent and the supply as it was.
    QTest::addColumn<QString>("channels");
    // Each handler set's text with the volts written as the issue gives them: whole-volt fields refuse a
    // number with a point as no whole number, never 0 V.
    const char* const written[] = {"180", "180.01", "200", "655.35"};
    for (const Way& way : kWays) {
        if (way.path != Path::Text)
            continue;
        for (const char* volts : written) {
            const QString value = QLatin1String(volts);
            const QString channels = value == QLatin1String("180") ? QLatin1String(way.atHighest) : QString();
            QTest::addRow("%s, %s V", way.name, volts) << QString::fromLatin1(way.unit) << way.nodeId
                                                       << QString::fromLatin1(way.text) << value << way.switchVolts
                                                       << way.baseVolts << channels;
        }
    }
    // BLORT's shunt group in millivolts, a tenth of them in hundredths with the supply's 0.03 V: the
    // same four voltages at the supply, and the "3 200000" (200.03 V).
    const struct {
        const char* millivolts;
        const char* volts;
        const char* channels;
    } shunts[] = {{"179970", "180", "180 0 0"},
                  {"179980", "180.01", ""},
                  {"199970", "200", ""},
                  {"200000", "200.03", ""},
                  {"655320", "655.35", ""}};
    for (const auto& shunt : shunts)
        QTest::addRow("BLORT shunt, %s V", shunt.volts) << "BLORT1" << 15 << "3 %1" << shunt.millivolts << 0 << 500
                                                        << QString::fromLatin1(shunt.channels);
}

// Whatever a text asks, the supply is set as asked within its 180 V or the text is refused whole: no
// command above 180 V reaches the supply, and a refused text sends nothing at all (neither contacts
// nor a load change before the volts).
void TestSupplyBounds::textVoltsAtTheSupply()
{
    QFETCH(QString, unit);
    QFETCH(int, nodeId);
    QFETCH(QString, text);
    QFETCH(QString, volts);
    QFETCH(int, switchVolts);
    QFETCH(int, baseVolts);
    QFETCH(QString, channels);

    const QString before = Prepare(unit, nodeId, text, switchVolts, baseVolts);
    operation->SetParameters(text.arg(volts));

    QVERIFY2(HighestVoltsSent() <= T_M2_PowerSupply::kHighestVolts, qPrintable(testsupport::SupplyState()));
    if (channels.isEmpty()) {
        QCOMPARE(testsupport::TraceLines(), QStringList());
        QCOMPARE(testsupport::SupplyState(), before);
    } else {
        QCOMPARE(testsupport::ChannelVolts(), channels);
    }
}

void TestSupplyBounds::refusedTextChangesNoLoad_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("nodeId");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("switchVolts");
    QTest::newRow("BKORD") << "BKORD1" << 34 << "0 700 17" << 48;
    QTest::newRow("BGLIMA") << "BGLIMA1" << 21 << "700 17" << 110;
    QTest::newRow("SELTA") << "BSELTA1" << 39 << "0 700 17 " << 75;
    // Test volts with a new supply index or mode: refused before the test channels go to 0 V, M4 takes
    // the index or the channels are switched.
    QTest::newRow("BHUMRA test volts") << "BHUMRA3" << 12 << "0 200 25 25 15 " << 0;
    QTest::newRow("BSOMAR test volts") << "BSOMAR1" << 36 << "0 200 25 25 15 " << 0;
    QTest::newRow("BPERVA test volts") << "BPERVA1" << 33 << "0 200 25 20 40" << 0;
    QTest::newRow("BFELK test volts") << "BFELK1" << 13 << "0 0 200 25 25 15 " << 0;
    QTest::newRow("BGLIMB test volts") << "BGLIMB1" << 22 << "0 5 200 12  " << 0;
    QTest::newRow("BHESP test volts") << "BHESP1" << 27 << "200 25 60 0.10 0 0" << 0;
}

// A text with a new load and volts the supply refuses is refused whole: the channels are not taken to
// 0 V for the load change, and M4 keeps its load (nothing at all reaches the stand).
void TestSupplyBounds::refusedTextChangesNoLoad()
{
    QFETCH(QString, unit);
    QFETCH(int, nodeId);
    QFETCH(QString, text);
    QFETCH(int, switchVolts);
    operation->CreateBlock(unit, static_cast<quint8>(nodeId));
    operation->SetVoltage(switchVolts);
    const QString before = testsupport::SupplyState();
    StandSim_ClearTrace();
    operation->SetParameters(text);
    QCOMPARE(testsupport::TraceLines(), QStringList());
    QCOMPARE(testsupport::SupplyState(), before);
}

QTEST_GUILESS_MAIN(TestSupplyBounds)
#include "tst_supplybounds.moc"
