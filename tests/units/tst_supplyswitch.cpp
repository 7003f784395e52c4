// The supply rule of every manual test window, one row per window of the unit registry, each on a unit
// of the simulated stand's bench: while the window's supply switch is off, nothing the window sends
// asks for supply volts, and nothing puts voltage on the channels that feed the unit, whatever the test
// does; with the switch on, closing the window leaves every channel at 0 V and off. The window's own
// texts and the stand's channels are checked apart: the handlers keep a text's volts off while the
// supply is off too, so the channels alone would not show a window that sends them. Closed with the
// title bar's X while the supply is on, a window stays in view, saying from the close's start that it
// switches the unit off with its controls off, until the stand side has done so; then it goes and the
// supply is off.
#include "framework/unitregistry.h"
#include "operations/standprotocol.h"
#include "tests/support/benchwindows.h"
#include "tests/support/closewindow.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "tests/support/stephold.h"
#include "tests/support/windowfixture.h"
#include "units/unitpackages.h"

#include <QLabel>
#include <QtTest>

#include <array>
#include <memory>

namespace {

namespace protocol = standprotocol;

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

// Counts the stand worker's values answers, in this thread.
class ValuesCounter : public QObject
{
    Q_OBJECT

public:
    int values = 0;

public slots:
    void Count(const QString& answer)
    {
        if (protocol::ReadAnswer(answer).kind == protocol::AnswerKind::Values)
            ++values;
    }
};

// Waits until the window's stand worker has answered with values `polls` times more, sampling the
// supply the whole time; false when they did not come within the time limit.
bool WatchPolls(StandartInfoDialog* window, int polls, Peaks& peaks)
{
    // Connected by name: a function object connected here would be freed by the stand thread when
    // it emits after the disconnect (Qt frees a dropped connection there), behind Qt's own locks,
    // which the thread sanitizer does not see.
    ValuesCounter counter;
    QObject::connect(window->StandWorker(), SIGNAL(orv_out_data(QString)), &counter, SLOT(Count(QString)));
    QElapsedTimer timer;
    timer.start();
    while (counter.values < polls && timer.elapsed() < 20000) {
        peaks.Sample();
        QTest::qWait(1);
    }
    peaks.Sample();
    return counter.values >= polls;
}

// Where a window's parameter texts carry the unit's supply volts: the blank-separated field (from 0)
// of the texts whose first field is `group` (of every text without one). The other windows' texts
// carry no supply volts.
struct VoltsField {
    const char* window;
    const char* group;
    int field;
};
constexpr VoltsField kVoltsFields[] = {
    {"DialogSELTA", "0", 1},      {"DialogBNESTO", "0", 1},     {"DialogBMERK", "0", 1},
    {"DialogBGLIMA", nullptr, 0}, {"DialogBDREVK", nullptr, 0}, {"DialogBKORD", nullptr, 1},
};

const VoltsField* VoltsFieldOf(const StandartInfoDialog* window)
{
    for (const VoltsField& field : kVoltsFields) {
        if (qstrcmp(window->metaObject()->className(), field.window) == 0)
            return &field;
    }
    return nullptr;
}

// The supply volts each command of a window asks for, with the command: a voltage command's
// value, a parameter text's volts field (0 where the text leaves it out). Commands that carry no
// supply volts are left out.
QList<QPair<QString, uint>> VoltsAsked(const StandartInfoDialog* window, const QStringList& commands)
{
    const VoltsField* field = VoltsFieldOf(window);
    QList<QPair<QString, uint>> asked;
    for (const QString& text : commands) {
        const protocol::Command command = protocol::ReadCommand(text);
        if (command.kind == protocol::CommandKind::SetVoltage) {
            asked << qMakePair(text, protocol::Number(command.rest));
            continue;
        }
        if (command.kind != protocol::CommandKind::SetParameters || field == nullptr)
            continue;
        const QStringList fields = command.rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (field->group != nullptr && fields.value(0) != QLatin1String(field->group))
            continue;
        asked << qMakePair(text, protocol::Number(fields.value(field->field)));
    }
    return asked;
}

// Waits until the window's stand worker has done everything sent to it and one pass more, sampling
// the supply meanwhile (a fixed time was too short for a busy machine: a test stimulus switched off
// after the snapshot taken next looked like the unit's supply). False when that did not come within
// the time limit.
bool Settle(StandartInfoDialog* window, Peaks& peaks)
{
    ORVThread* worker = window->StandWorker();
    QElapsedTimer timer;
    timer.start();
    const auto watchUntil = [&](const auto& done) {
        while (!done() && timer.elapsed() < 20000) {
            peaks.Sample();
            QTest::qWait(1);
        }
        peaks.Sample();
        return done();
    };
    if (!watchUntil([worker] { return !worker->CommandsWaiting(); }))
        return false;
    // The pass that took the last command ends at the latest with the next one counted.
    const quint64 passes = worker->PassesEnded();
    return watchUntil([worker, passes] { return worker->PassesEnded() >= passes + 2; });
}

} // namespace

class TestSupplySwitch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    void init()
    {
        // A long table: its rows run as several tests side by side (tests/CMakeLists.txt).
        if (!testsupport::CurrentRowInThisShard())
            QSKIP("another share's row");
        QVERIFY(testsupport::OpenStand());
    }

    void everyWindowHasABenchUnit();
    void switchedOffUnitStaysUnpowered_data();
    void switchedOffUnitStaysUnpowered();
    void chosenLoadStaysThroughVoltageChanges_data();
    void chosenLoadStaysThroughVoltageChanges();
    void closedWindowShowsTheSwitchOff_data();
    void closedWindowShowsTheSwitchOff();

};

void TestSupplySwitch::everyWindowHasABenchUnit()
{
    // A window of the registry without a bench unit would drop out of the table below unseen.
    QStringList uncovered;
    for (const DialogEntry* row : benchunits::WindowRows()) {
        if (!benchunits::UnitFor(row))
            uncovered << QString::fromLatin1(row->prefix);
    }
    QVERIFY2(uncovered.isEmpty(), qPrintable(uncovered.join(QLatin1Char(' '))));
}

void TestSupplySwitch::switchedOffUnitStaysUnpowered_data()
{
    benchunits::AddUnitColumns();
    for (const DialogEntry* row : benchunits::WindowRows()) {
        const std::optional<benchunits::BenchUnit> unit = benchunits::UnitFor(row);
        if (unit)
            QTest::newRow(qPrintable(unit->name)) << *unit;
    }
}

void TestSupplySwitch::switchedOffUnitStaysUnpowered()
{
    // The main window connects the unit and lets the stand go before the window opens.
    std::unique_ptr<StandartInfoDialog> window = benchunits::OpenRowWindow(benchunits::Connection::AsTheMainWindow);
    QVERIFY(window != nullptr);
    auto* supplySwitch = window->findChild<QAbstractButton*>(QStringLiteral("radio_turn_on"));
    QVERIFY(supplySwitch == nullptr || !supplySwitch->isChecked());
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);

    // Switch off: a load other than the one the supply path starts with (where the window offers
    // one), the test on, three polls, the test off, a pass more.
    if (window->findChild<QComboBox*>(QStringLiteral("comboBox_load_test")) != nullptr)
        QVERIFY(SetWidget(window.get(), QStringLiteral("comboBox_load_test=9")));
    Peaks switchedOff;
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on_test=1")));
    QVERIFY2(WatchPolls(window.get(), 3, switchedOff), "fewer than three polls answered");
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_off_test=1")));
    QVERIFY2(Settle(window.get(), switchedOff), "the stand worker did not take the test's switch-off");

    // The window itself asks for no supply volts while its switch is off.
    for (const auto& asked : VoltsAsked(window.get(), Texts(sent)))
        QVERIFY2(asked.second == 0, qPrintable(asked.first));

    if (supplySwitch == nullptr) {
        // A unit the stand does not supply: no channel carries anything through the test.
        QVERIFY2(switchedOff.volts == (std::array<double, 3>{}), qPrintable(switchedOff.Text()));
        window.reset();
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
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

    // The switch on, the test on: the texts carry the spin box's volts where the check above read
    // them (so that it read the right field), and the polls go on.
    sent.clear();
    Peaks switchedOn;
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on_test=1")));
    if (VoltsFieldOf(window.get()) != nullptr) {
        const auto* spin = window->findChild<QSpinBox*>(QStringLiteral("spinBox_voltage"));
        QVERIFY(spin != nullptr && spin->value() > 0);
        const QList<QPair<QString, uint>> asked = VoltsAsked(window.get(), Texts(sent));
        QVERIFY(!asked.isEmpty());
        for (const auto& text : asked)
            QVERIFY2(text.second == uint(spin->value()), qPrintable(text.first));
    }
    QVERIFY2(WatchPolls(window.get(), 3, switchedOn), "fewer than three polls answered");
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_off_test=1")));
    QVERIFY2(Settle(window.get(), switchedOn), "the stand worker did not take the test's switch-off");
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

    QCOMPARE(benchunits::ConnectAsTheMainWindow(serial), QString::number(nodeId));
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

void TestSupplySwitch::closedWindowShowsTheSwitchOff_data()
{
    switchedOffUnitStaysUnpowered_data();
}

void TestSupplySwitch::closedWindowShowsTheSwitchOff()
{
    std::unique_ptr<StandartInfoDialog> window = benchunits::OpenRowWindow(benchunits::Connection::AsTheMainWindow);
    QVERIFY(window != nullptr);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto* supplySwitch = window->findChild<QAbstractButton*>(QStringLiteral("radio_turn_on"));
    if (supplySwitch != nullptr) {
        QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on=1")));
        // Looked at once the worker has done what the switch asked, not as soon as a channel is on:
        // a serial line's turn-on first closes its short-circuit pulse with every channel on at 0 V for
        // a moment, and the supply is off again after it.
        QVERIFY2(benchunits::WorkerPassed(*window, 1), "the stand worker did not take the supply switch");
        QVERIFY2(!testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    }
    auto* status = window->findChild<QLabel*>(QStringLiteral("ErrLabel"));
    QVERIFY(status != nullptr);

    // What the technician sees while the window closes, looked at whenever it handles its events.
    struct Seen {
        bool shown;
        QString status;
        bool switchEnabled;
    };
    QList<Seen> seen;
    const auto lookNow = [&] {
        seen << Seen{window->isVisible(), status->text(), supplySwitch != nullptr && supplySwitch->isEnabled()};
    };
    // The window's stand worker is held as it takes the close's stop (its line), so that the window is
    // in its switch-off while the technician looks and closes it again: a first look of a timer could
    // come after a switch-off that the time scale makes short.
    testsupport::StepHold atTheStop(QStringLiteral("ORV_THREAD termiante requested"), QString());
    QTimer look;
    // A second close, straight through done() (as the main window's end closes its windows), while
    // the window switches the unit off: ignored, the window stays until its switch-off is over.
    bool closedAgain = false;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!closedAgain) {
            if (!atTheStop.Held())
                return;
            closedAgain = true;
            lookNow();
            window->done(QDialog::Rejected);
            lookNow();
            atTheStop.Release();
            return;
        }
        lookNow();
    });
    look.start(1);
    QVERIFY(testsupport::CloseAndAwaitEnd(window.get()));
    look.stop();
    QVERIFY2(closedAgain, "the worker never took the close's stop");

    QVERIFY(!window->isVisible());
    QVERIFY(window->StandWorker()->isFinished());
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    // In view throughout, and from the close's start to its end (a window may first settle its unit,
    // as BZEFT does) saying that it switches the unit off, with the controls off.
    const QString switchingOff = QStringLiteral("Switching the unit off...");
    QVERIFY2(!seen.isEmpty(), "the window went without showing the switch-off");
    for (const Seen& look : seen) {
        QVERIFY(look.shown);
        QCOMPARE(look.status, switchingOff);
        QVERIFY(!look.switchEnabled);
    }
    window.reset();
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

QTEST_MAIN(TestSupplySwitch)
#include "tst_supplyswitch.moc"
