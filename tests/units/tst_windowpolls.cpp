// What a manual window shows and takes while it polls its unit on the simulated stand. Its lamp, one row
// per registry family: while a module of the stand (M1, the gateway) is silent or the unit does not
// answer, the lamp is red at every answer the window takes, whatever other routines answer meanwhile,
// and the error line says it in red; once the stand answers again the lamp turns green with an answer of
// the unit's, never before. And the technician's clicks on its buttons while it polls a slow stand: every
// one is taken (offscreen and on an X display of its own, tests/support/xdisplay.h).
#include "framework/qledindicator.h"
#include "framework/unitregistry.h"
#include "operations/standprotocol.h"
#include "tests/support/benchwindows.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowwork.h"
#include "tests/support/xdisplay.h"
#include "units/unitpackages.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace protocol = standprotocol;

namespace {

constexpr int kUntilCleared = -1;
constexpr int kGateway = 1;
constexpr int kM1 = 4;
constexpr int kObjectRead = 0x18;
// The window's answers looked at while the stand fails, and after it answers again.
constexpr int kFailingAnswers = 12;
constexpr int kWaitMs = 30000;
// The worker's passes in which every poll has come round twice.
constexpr quint64 kRoundPasses = 45;

enum class Failure { M1Silent, GatewaySilent, UnitSilent };

void Inject(Failure failure)
{
    switch (failure) {
    case Failure::M1Silent: StandSim_InjectFault(kM1, -1, StandSimFaultSilence, 0, kUntilCleared); break;
    case Failure::GatewaySilent: StandSim_InjectFault(kGateway, -1, StandSimFaultSilence, 0, kUntilCleared); break;
    // The gateway's letter answer that says the unit did not answer the object read.
    case Failure::UnitSilent:
        StandSim_InjectFault(kGateway, kObjectRead, StandSimFaultLetter, 'T', kUntilCleared);
        break;
    }
}

// The lamp after each answer the window took, from the first failed poll on: noted by a receiver
// connected after the window's own.
struct LampWatch {
    int errors = 0;
    int answers = 0;
    // The answers after the first error at which the lamp was not red, before the stand came back.
    QStringList greenWhileFailing;
    // Once the stand answers again: the answer at which the lamp first turned green.
    bool recovering = false;
    QString greenAt;
    // What the answers are delivered to: it goes with the watch, and with it every answer still queued
    // for it (the window outlives the watch, and its stop takes the answers queued meanwhile).
    QObject receiver;

    LampWatch(StandartInfoDialog& window, const QLedIndicator* lamp)
    {
        QObject::connect(window.StandWorker(), &ORVThread::orv_out_data, &receiver, [this, lamp](const QString& text) {
            const protocol::Answer answer = protocol::ReadAnswer(text);
            ++answers;
            const bool red = lamp->getCurrentMode() == QLedIndicator::ModeError;
            if (!recovering) {
                // A failed poll; a request that failed once is no poll (the next answer of the unit ends it).
                if (answer.standError && answer.standError->source != protocol::ErrorSource::Request
                    && answer.standError->source != protocol::ErrorSource::Command)
                    ++errors;
                if (errors > 0 && !red)
                    greenWhileFailing << text;
            } else if (greenAt.isEmpty() && lamp->getCurrentMode() == QLedIndicator::ModeOn) {
                greenAt = text;
            }
        }, Qt::QueuedConnection);
    }
    LampWatch(const LampWatch&) = delete;
    LampWatch& operator=(const LampWatch&) = delete;
};

} // namespace

class TestWindowPolls : public QObject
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
    void cleanup() { StandSim_ClearFaults(); }

    void theLampIsRedWhilePollsFail_data();
    void theLampIsRedWhilePollsFail();
    void everyClickDuringAPollIsTaken();
};

void TestWindowPolls::theLampIsRedWhilePollsFail_data()
{
    benchunits::AddUnitColumns();
    QTest::addColumn<int>("failure");
    const std::pair<Failure, const char*> failures[] = {
        {Failure::M1Silent, "M1 silent"}, {Failure::GatewaySilent, "the gateway silent"}, {Failure::UnitSilent, "the unit silent"}};
    for (const DialogEntry* row : benchunits::WindowRows()) {
        const std::optional<benchunits::BenchUnit> unit = benchunits::UnitFor(row);
        QVERIFY2(unit.has_value(), row->prefix);
        for (const auto& [failure, name] : failures)
            QTest::addRow("%s, %s", qPrintable(unit->name), name) << *unit << int(failure);
    }
}

void TestWindowPolls::theLampIsRedWhilePollsFail()
{
    QFETCH(int, failure);
    std::unique_ptr<StandartInfoDialog> window = benchunits::OpenRowWindow(benchunits::Connection::AsTheMainWindow);
    QVERIFY(window != nullptr);
    // The stand answers again before the window closes, whatever ends the row.
    const auto answering = qScopeGuard([] { StandSim_ClearFaults(); });
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QLedIndicator* lamp = window->UnitLampShown();
    QVERIFY2(lamp != nullptr, "the window has no lamp");
    // Its values polled with the supply on (and the test, where the window has a switch for it).
    benchunits::WindowWork polling;
    for (const char* name : {"radio_turn_on", "radio_turn_on_test"}) {
        if (window->findChild<QAbstractButton*>(QLatin1String(name)) != nullptr)
            polling.steps << QLatin1String(name) + QStringLiteral("=1");
    }
    QVERIFY(benchunits::StartWork(*window, polling));
    QTRY_COMPARE_WITH_TIMEOUT(lamp->getCurrentMode(), int(QLedIndicator::ModeOn), kWaitMs);

    LampWatch watch(*window, lamp);
    Inject(Failure(failure));
    // The polls fail for a while: every answer the window takes meanwhile leaves the lamp red.
    // A family none of whose routines goes through the failing module answers on: its polls have come
    // round (the values' every 10 passes, the supply's every 20) a few times by then.
    const ORVThread* worker = window->StandWorker();
    const quint64 passesFrom = worker->PassesEnded();
    const bool failed = QTest::qWaitFor(
        [&] { return (watch.errors > 0 && watch.answers >= kFailingAnswers) || worker->PassesEnded() > passesFrom + kRoundPasses; },
        kWaitMs) && watch.errors > 0;
    if (watch.errors == 0) {
        // No routine of this family goes through the silent module: nothing failed, the lamp is green.
        qInfo("no poll of the window failed (%d answers)", watch.answers);
        QCOMPARE(lamp->getCurrentMode(), int(QLedIndicator::ModeOn));
        return;
    }
    QVERIFY2(failed, qPrintable(QStringLiteral("%1 answers, %2 errors").arg(watch.answers).arg(watch.errors)));
    QVERIFY2(watch.greenWhileFailing.isEmpty(), qPrintable(watch.greenWhileFailing.join(QStringLiteral(" | "))));
    QCOMPARE(lamp->getCurrentMode(), int(QLedIndicator::ModeError));
    // The error line is in the error colour.
    const QLabel* line = window->ErrorLineShown();
    QVERIFY(line != nullptr);
    QVERIFY2(line->styleSheet().contains(QLatin1String("red")), qPrintable(line->text() + " | " + line->styleSheet()));

    // The stand answers again: the lamp turns green with an answer of the unit's.
    watch.recovering = true;
    StandSim_ClearFaults();
    QTRY_VERIFY_WITH_TIMEOUT(!watch.greenAt.isEmpty(), kWaitMs);
    const protocol::AnswerKind kind = protocol::ReadAnswer(watch.greenAt).kind;
    QVERIFY2(protocol::IsTestAnswer(kind), qPrintable(watch.greenAt));
}

// BKORD1's keypad, clicked while its window polls a stand that answers late: each click sends its key.
void TestWindowPolls::everyClickDuringAPollIsTaken()
{
    QVERIFY(StandSim_LoadScenario(R"({"units": [{"type": "BKORD", "family": "bkord", "serial": 1011, "nodeId": 21,
        "deviceName": "BKORD1", "version": "1.00", "powerW": 4.0}]})") == 1);
    QCOMPARE(benchunits::ConnectAsTheMainWindow(1011), QStringLiteral("21"));
    std::unique_ptr<StandartInfoDialog> window(CreateUnitDialog(QStringLiteral("BKORD1"), 0, 1011, 21, nullptr));
    QVERIFY(window != nullptr);
    const auto answering = qScopeGuard([] { StandSim_ClearFaults(); });
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QVERIFY(benchunits::StartWork(*window, benchunits::WindowWork{{"radio_turn_on=1", "radio_turn_on_test=1"}}));
    // Each exchange answers 40 ms late: the polls run nearly all the time.
    StandSim_InjectFault(-1, -1, StandSimFaultDelay, testsupport::StandDelayLasting(40), kUntilCleared);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    const QStringList keys = {"kb_1", "kb_2", "kb_3", "kb_M", "kb_up", "kb_down"};
    for (const QString& key : keys) {
        auto* button = window->findChild<QPushButton*>(key);
        QVERIFY2(button != nullptr && button->isEnabled(), qPrintable(key));
        testsupport::SendClick(button);
        QTest::qWait(120);
    }
    // Two requests per key: the key, then the screen's read.
    QTRY_COMPARE_WITH_TIMEOUT(sent.count(), 2 * keys.size(), kWaitMs);
}

ORV_X_TEST_MAIN(TestWindowPolls)
#include "tst_windowpolls.moc"
