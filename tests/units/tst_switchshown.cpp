// What every manual window's supply switch shows around its "ВЫКЛ", one row per window of the unit
// registry, each on a unit of the simulated stand's bench: the switch reads "off" only once the stand
// has confirmed the unit's supply off. While the switch-off is under way (its 0 V carried out at the
// supply, its answer not yet back) the switch still reads "on" and takes no input; answered, it reads
// "off"; refused, it stays "on" with the refusal in the window's status row, so that "ВЫКЛ" tries again.
// Every change of the switch is told by the switch itself, and checked against the stand as it happens.

#include "framework/switchoffnotice.h"
#include "stand/supplyrecord.h"
#include "tests/support/autotesterfixture.h"
#include "tests/support/benchwindows.h"
#include "tests/support/exchangetold.h"
#include "tests/support/standsim.h"
#include "tests/support/switchwatch.h"
#include "units/unitpackages.h"

#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

#include <memory>

namespace {

constexpr int kSupply = 3;
// The supply's voltage command, which carries the switch's 0 V.
constexpr int kSetVoltages = 0x22;

// The switch as the window thread saw it while the worker waited at the 0 V's answer.
struct AtTheAnswer {
    bool seen = false;
    QString reads;
    bool enabled = true;
    bool standAtZero = false;
};

} // namespace

class TestSwitchShown : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterUnitPackages();
        benchunits::KeepWindowPictures();
    }
    void cleanup() { StandSim_ClearFaults(); }

    void theSwitchReadsOffOnlyOnceTheStandHasIt_data();
    void theSwitchReadsOffOnlyOnceTheStandHasIt();
};

void TestSwitchShown::theSwitchReadsOffOnlyOnceTheStandHasIt_data()
{
    benchunits::AddUnitColumns();
    for (const DialogEntry* row : benchunits::WindowRows()) {
        const std::optional<benchunits::BenchUnit> unit = benchunits::UnitFor(row);
        QVERIFY2(unit.has_value(), row->prefix);
        QTest::newRow(qPrintable(unit->name)) << *unit;
    }
}

void TestSwitchShown::theSwitchReadsOffOnlyOnceTheStandHasIt()
{
    autotestfixture::WorkingFolder folder;
    QVERIFY(folder.ok);
    std::unique_ptr<StandartInfoDialog> window = benchunits::OpenRowWindow(benchunits::Connection::AsTheMainWindow);
    QVERIFY(window != nullptr);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    testsupport::SupplySwitchWatch watch;
    if (!watch.Watch(window.get()))
        QSKIP("the window has no supply switch of its own");
    auto* status = window->findChild<QLabel*>(QStringLiteral("ErrLabel"));
    QVERIFY(status != nullptr);
    const auto turnOn = [&] {
        window->findChild<QAbstractButton*>(QStringLiteral("radio_turn_on"))->click();
        return benchunits::WorkerPassed(*window, 1);
    };
    const auto turnOff = [&] { window->findChild<QAbstractButton*>(QStringLiteral("radio_turn_off"))->click(); };
    // The switch-off has been shown: the switch takes input again, or (a window that never greys it)
    // at once.
    const auto shown = [&](int enabledBefore) {
        return QTest::qWaitFor([&] { return watch.Enabled() && (watch.enabledAgain > enabledBefore || watch.Now() == "off"); },
                               20000);
    };

    // Answered: the worker is held at the 0 V's answer, which the supply has carried out, until the
    // window thread has looked at the switch.
    QVERIFY(turnOn());
    QCOMPARE(watch.Now(), QStringLiteral("on"));
    AtTheAnswer atTheAnswer;
    int answeredFrom = 0;
    {
        StandSim_InjectFault(kSupply, kSetVoltages, StandSimFaultDelay, testsupport::StandDelayLasting(10), 1);
        testsupport::ExchangeTold told([&] {
            atTheAnswer = {true, watch.Now(), watch.Enabled(), testsupport::SupplyHasNoVolts()};
        });
        const int enabledBefore = watch.enabledAgain;
        answeredFrom = watch.readings.size();
        turnOff();
        QVERIFY2(QTest::qWaitFor([&] { return told.Acted(); }, 20000), "the 0 V never reached the supply");
        QVERIFY(shown(enabledBefore));
    }
    QVERIFY(atTheAnswer.seen);
    qInfo("%s: at the 0 V's answer the switch read %s%s (the stand at 0 V: %s); answered: %s", QTest::currentDataTag(),
          qPrintable(atTheAnswer.reads), atTheAnswer.enabled ? "" : ", greyed", atTheAnswer.standAtZero ? "yes" : "no",
          qPrintable(watch.readings.join(QStringLiteral(", "))));
    QCOMPARE(atTheAnswer.reads, QStringLiteral("on"));
    QVERIFY(!atTheAnswer.enabled);
    // From the press: held on and greyed, then off (greyed a moment more), then given back.
    QCOMPARE(watch.readings.mid(answeredFrom), (QStringList{"on greyed", "off greyed", "off"}));
    QVERIFY2(testsupport::SupplyFeedsNothing(), qPrintable(testsupport::SupplyState()));
    QVERIFY(!supplyrecord::LeftOn());

    // Refused: the supply refuses every command from "ВЫКЛ" on.
    QVERIFY(turnOn());
    QCOMPARE(watch.Now(), QStringLiteral("on"));
    StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 1, -1);
    const int enabledBefore = watch.enabledAgain;
    const int refusedFrom = watch.readings.size();
    turnOff();
    QVERIFY(shown(enabledBefore));
    qInfo("%s: refused: %s | %s", QTest::currentDataTag(), qPrintable(watch.readings.join(QStringLiteral(", "))),
          qPrintable(status->text()));
    if (supplyrecord::LeftOn()) {
        QCOMPARE(watch.readings.mid(refusedFrom), (QStringList{"on greyed", "on"}));
        // Said as the switch is given back.
        QCOMPARE(status->text(), switchoffnotice::SwitchOffFailedText(supplyrecord::Current().problem));
    } else {
        // A switch whose channels the stand confirmed off although a later command was refused (a
        // channel kept at its volts but switched off), or that feeds nothing.
        QCOMPARE(watch.readings.mid(refusedFrom), (QStringList{"on greyed", "off greyed", "off"}));
        QVERIFY2(testsupport::SupplyFeedsNothing(), qPrintable(testsupport::SupplyState()));
    }

    // The supply answers again: "ВЫКЛ" once more switches off.
    StandSim_ClearFaults();
    if (watch.Now() == QLatin1String("on")) {
        const int before = watch.enabledAgain;
        turnOff();
        QVERIFY(shown(before));
        QCOMPARE(watch.Now(), QStringLiteral("off"));
        QVERIFY2(testsupport::SupplyFeedsNothing(), qPrintable(testsupport::SupplyState()));
        QVERIFY(!supplyrecord::LeftOn());
    }
    window.reset();
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    // Never "off" while the stand had not confirmed it.
    QVERIFY2(watch.offUnconfirmed.isEmpty(), qPrintable(watch.offUnconfirmed.join(QStringLiteral(" / "))));
}

QTEST_MAIN(TestSwitchShown)
#include "tst_switchshown.moc"
