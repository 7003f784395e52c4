// The BZEFT window's close on the simulated stand, once the unit has taken its FENRIK interface type:
// the window says it switches the unit off from the close's start, the close ends within the base's
// one bound however the stand worker fares, and when the unit could not be put back into its fuel
// sensor mode the technician is told so; the next window reads what the unit was left in.
#include "operations/standprotocol.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"
#include "tests/support/benchwindows.h"
#include "tests/support/standsim.h"
#include "tests/support/threadtermination.h"
#include "tests/support/valuesanswers.h"
#include "tests/support/windowfixture.h"
#include "units/bzeft/dialogbzeft.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

namespace {

using testsupport::BzeftInterfaceType;
using testsupport::WorkerAnswers;

constexpr uint kSerial = 1019;
constexpr uint kNodeId = 41;
// M1's address and its serial line exchange, through which the FENRIK poll talks.
constexpr int kM1 = 4;
constexpr int kM1SerialExchange = 0x05;
// The gateway, through which a values poll reads the unit's objects, and how long (real time) the read
// of a poll under way at the close is held.
constexpr int kGateway = 1;
constexpr int kPollHeldMs = 500;

const QString kSwitchingOff = QStringLiteral("Switching the unit off...");
const QString kNotRestored = QStringLiteral(
    "The unit could not be put back into its RONKU fuel sensor mode before the window closed: it may be left "
    "in its FENRIK or OLVANE mode. Open the window again and run the test in the RONKU mode to put it back.");

// The error answer of a values poll that read the unit without supply (the gateway's whole letter answer,
// 'T': the unit did not answer), as one still queued for the window reaches it during the close.
void AnswerAPollsError(DialogBZEFT* window)
{
    const uint8_t bytes[2] = {0x18, 'T'};
    Answer(window, standprotocol::StandErrorAnswer(ORV_Exception::IncompleteAnswer(kGateway, bytes, 2, true),
                                                   standprotocol::ErrorSource::Values));
}

std::unique_ptr<DialogBZEFT> OpenConnected()
{
    if (benchunits::ConnectAsTheMainWindow(kSerial) != QString::number(kNodeId))
        return nullptr;
    return std::make_unique<DialogBZEFT>(1, kSerial, kNodeId);
}

// The fuel sensor type that the first poll of a new window, in the RONKU mode, reads from the unit: what
// the window before it left the unit in. Empty when the window did not open or read nothing.
QString TypeTheNextWindowReads()
{
    std::unique_ptr<DialogBZEFT> next = OpenConnected();
    if (next == nullptr)
        return QString();
    WorkerAnswers nextAnswers;
    QObject::connect(next->StandWorker(), SIGNAL(orv_out_data(QString)), &nextAnswers, SLOT(Take(QString)));
    if (!SetWidget(next.get(), QStringLiteral("radio_turn_on=1")))
        return QString();
    next->findChild<QRadioButton*>(QStringLiteral("radio_ronku"))->click();
    if (!SetWidget(next.get(), QStringLiteral("radio_turn_on_test=1")))
        return QString();
    if (!QTest::qWaitFor([&nextAnswers] { return !nextAnswers.Values().isEmpty(); }, 30000))
        return QString();
    return BzeftInterfaceType(nextAnswers.Values().first());
}

} // namespace

class TestBZEFTClose : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::ForcedStops::Install(); }
    void init() { QVERIFY(testsupport::OpenStand()); }
    void cleanup() { StandSim_ClearFaults(); }

    void closeTellsWhatIsTrue_data();
    void closeTellsWhatIsTrue();
    void closeWithTheTestOnWithinItsBound_data();
    void closeWithTheTestOnWithinItsBound();
};

void TestBZEFTClose::closeTellsWhatIsTrue_data()
{
    // What the technician does before the close (DoStep), "await:FENRIK" waiting until the unit
    // reports its FENRIK interface type.
    QTest::addColumn<QStringList>("steps");
    // How long (real time) the stand worker stays stuck on a FENRIK exchange from just before the
    // close; 0 for a stand that answers.
    QTest::addColumn<int>("stuckMs");
    // What the window sends from the close on.
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<bool>("told");
    // The interface type the next window's first poll reads; empty: not looked at.
    QTest::addColumn<QString>("typeAfter");
    // A values poll is under way as the close comes: its first read of the unit is held (the gateway
    // answers late) until the close has begun, and the poll then meets the unit as it is.
    QTest::addColumn<bool>("pollAtClose");

    const QStringList inFenrik{"click:radio_fenrik", "radio_turn_on=1", "radio_turn_on_test=1", "await:FENRIK"};
    const QStringList restoreAndStop{"TEST SET_PARAM 0 ", "TERMINATE"};
    QTest::newRow("test on: put back") << inFenrik << 0 << restoreAndStop << false << "0" << false;
    QTest::newRow("test switched off first: put back all the same")
        << inFenrik + QStringList{"radio_turn_off_test=1"} << 0 << restoreAndStop << false << "0" << false;
    QTest::newRow("supply switched off first: left, and said")
        << inFenrik + QStringList{"radio_turn_off=1"} << 0 << restoreAndStop << true << "1" << false;
    QTest::newRow("supply and test switched off first: left, and said")
        << inFenrik + QStringList{"radio_turn_off_test=1", "radio_turn_off=1"} << 0 << QStringList{"TERMINATE"} << true
        << "1" << false;
    // A unit never supplied heard no FENRIK mode: nothing to tell. Each values poll meets the unit
    // without supply (the gateway's 'T': it did not answer); one under way as the close comes says so
    // as the poll's own error, which is no failure of the close's switch-off: no box either.
    const QStringList fenrikUnsupplied{"click:radio_fenrik", "radio_turn_on_test=1"};
    QTest::newRow("FENRIK asked for, supply never on") << fenrikUnsupplied << 0 << restoreAndStop << false << "0" << false;
    QTest::newRow("FENRIK asked for, supply never on, a poll under way at the close")
        << fenrikUnsupplied << 0 << restoreAndStop << false << "0" << true;
    // Stuck longer than the close's bound: the restore gives up within its share, and the close waits
    // on for the worker past the bound (never ending it by force), which then switches the unit off.
    QTest::newRow("stand worker stuck: restore given up, and said")
        << inFenrik << int(StandartInfoDialog::kCloseBoundMs + 3500) << restoreAndStop << true << "" << false;
}

void TestBZEFTClose::closeTellsWhatIsTrue()
{
    QFETCH(QStringList, steps);
    QFETCH(int, stuckMs);
    QFETCH(QStringList, sent);
    QFETCH(bool, told);
    QFETCH(QString, typeAfter);
    QFETCH(bool, pollAtClose);

    std::unique_ptr<DialogBZEFT> window = OpenConnected();
    QVERIFY(window != nullptr);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    ORVThread* worker = window->StandWorker();
    WorkerAnswers answers;
    QObject::connect(worker, SIGNAL(orv_out_data(QString)), &answers, SLOT(Take(QString)));
    for (const QString& step : steps) {
        if (step == QLatin1String("await:FENRIK")) {
            QVERIFY(QTest::qWaitFor(
                [&answers] {
                    const QStringList values = answers.Values();
                    return !values.isEmpty() && BzeftInterfaceType(values.last()) == "1";
                },
                30000));
        } else {
            QVERIFY2(DoStep(window.get(), step), qPrintable(step));
        }
    }
    QVERIFY(benchunits::WorkerPassed(*window, 2));

    quint64 passesWhenStuck = 0;
    if (stuckMs > 0) {
        const int hits = StandSim_FaultHits();
        StandSim_InjectFault(kM1, kM1SerialExchange, StandSimFaultDelay, testsupport::StandDelayLasting(stuckMs), 1);
        QVERIFY(QTest::qWaitFor([hits] { return StandSim_FaultHits() > hits; }, 30000));
        passesWhenStuck = worker->PassesEnded();
    }

    if (pollAtClose) {
        const int hits = StandSim_FaultHits();
        StandSim_InjectFault(kGateway, -1, StandSimFaultDelay, testsupport::StandDelayLasting(kPollHeldMs), 1);
        QVERIFY(QTest::qWaitFor([hits] { return StandSim_FaultHits() > hits; }, 30000));
    }

    // What the window shows whenever the close sends the stand a command, and the boxes it opens. Each
    // time a poll's error answer reaches the window first, as one still queued for it may at any moment
    // of the close: the close's words are not said over.
    auto* status = window->findChild<QLabel*>(QStringLiteral("ErrLabel"));
    auto* supplySwitch = window->findChild<QAbstractButton*>(QStringLiteral("radio_turn_on"));
    QStringList closeSent;
    QStringList shownAtSend;
    QElapsedTimer closeClock;
    qint64 stopSentMs = -1;
    // Made after what it writes into, so that it goes first: a window left to go at a failed check
    // sends nothing here.
    QObject listening;
    QObject::connect(window.get(), &StandartInfoDialog::dialog_send_command, &listening, [&](const QString& command) {
        closeSent << command;
        AnswerAPollsError(window.get());
        shownAtSend << status->text() + (supplySwitch->isEnabled() ? " (controls on)" : "");
        if (command.startsWith(QLatin1String("TERMINATE")))
            stopSentMs = closeClock.elapsed();
    });
    QStringList boxes;
    QTimer boxWatch;
    QObject::connect(&boxWatch, &QTimer::timeout, [&boxes, &status, &window] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            AnswerAPollsError(window.get());
            boxes << box->text() + " | status row: " + status->text();
            box->accept();
        }
    });
    boxWatch.start(5);
    closeClock.start();
    window->findChild<QPushButton*>(QStringLiteral("CloseButton"))->click();
    const qint64 closeMs = closeClock.elapsed();
    boxWatch.stop();

    QVERIFY(!window->isVisible());
    QCOMPARE(closeSent, sent);
    // The sign from the close's start: already shown when the mode to put back goes out.
    QStringList signs;
    for (int i = 0; i < sent.size(); ++i)
        signs << kSwitchingOff;
    QCOMPARE(shownAtSend, signs);
    const QStringList boxesDue = told ? QStringList{kNotRestored + " | status row: " + kNotRestored} : QStringList();
    QVERIFY2(boxes == boxesDue, qPrintable(boxes.join(QLatin1Char('\n'))));
    if (stuckMs > 0) {
        // Counted, not timed: the worker came back from the exchange it was stuck on and ended its
        // pass, rather than being ended by force in it.
        QVERIFY(worker->PassesEnded() > passesWhenStuck);
        // The restore gave up with the switch-off's share of the bound still ahead: the stop went out
        // then. A restore that took the whole bound leaves the stop no time at all.
        QVERIFY(stopSentMs >= 0);
        QVERIFY2(closeMs - stopSentMs >= qint64(StandartInfoDialog::kSwitchOffShareMs / 2),
                 qPrintable(QStringLiteral("the stop went out %1 ms before the close's end")
                                .arg(closeMs - stopSentMs)));
    }
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    window.reset();
    if (typeAfter.isEmpty())
        return;

    // The next window, in the fuel sensor mode: its first poll reads what the unit was left in.
    QCOMPARE(TypeTheNextWindowReads(), typeAfter);
}

void TestBZEFTClose::closeWithTheTestOnWithinItsBound_data()
{
    QTest::addColumn<QString>("mode");
    // When the close comes: "restart" while the unit restarts in the FENRIK type the test's first poll
    // wrote, "pollStart" as a poll in the FENRIK type begins (its wait for the unit's answer ahead),
    // "reported" once the unit reports the mode's type, wherever the polls are then.
    QTest::addColumn<QString>("closeAt");
    QTest::newRow("FENRIK, in the unit's restart") << "fenrik" << "restart";
    QTest::newRow("FENRIK, at a poll's start") << "fenrik" << "pollStart";
    QTest::newRow("FENRIK, between polls") << "fenrik" << "reported";
    QTest::newRow("OLVANE, between polls") << "olvane" << "reported";
    QTest::newRow("RONKU") << "ronku" << "reported";
}

void TestBZEFTClose::closeWithTheTestOnWithinItsBound()
{
    // The close settles as long as the unit takes to be put back (its next poll has written the fuel
    // sensor type, or found it), not a fixed time, and ends the poll's waits for the unit that would hold
    // the put-back: on the stand's clock it ends within half of its bound, as every window's close, no
    // thread is ended by force, and the unit is in its fuel sensor mode for the next window.
    QFETCH(QString, mode);
    QFETCH(QString, closeAt);
    std::unique_ptr<DialogBZEFT> window = OpenConnected();
    QVERIFY(window != nullptr);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    ORVThread* worker = window->StandWorker();
    WorkerAnswers answers;
    QObject::connect(worker, SIGNAL(orv_out_data(QString)), &answers, SLOT(Take(QString)));
    QVERIFY(QTest::qWaitFor([worker] { return worker->PassesEnded() > 0; }, 30000));
    const quint64 unitWaits = worker->Operation().unitWaitsBegun.load();
    for (const QString& step : {"click:radio_" + mode, QStringLiteral("radio_turn_on=1"), QStringLiteral("radio_turn_on_test=1")})
        QVERIFY2(DoStep(window.get(), step), qPrintable(step));
    // A moment that passes (the unit's restart, a poll's start) is waited for at the speed the close is
    // timed at, so that it lasts long enough for this thread to see it however busy the machine is; the
    // unit's report of its type stays, and is waited for at the tests' speed (at the close's, the unit's
    // restart in the new type took most of the row).
    const double scale = StandClock::Scale();
    const auto restoreScale = qScopeGuard([scale] { StandClock::SetScale(scale); });
    if (closeAt == QLatin1String("restart")) {
        StandClock::SetScale(benchunits::kCloseScale);
        QVERIFY(QTest::qWaitFor(
            [worker, unitWaits] { return worker->Operation().unitWaitsBegun.load() > unitWaits; }, 60000));
    } else {
        // FENRIK and OLVANE share the unit's serial interface type.
        const QString type = mode == QLatin1String("ronku") ? QStringLiteral("0") : QStringLiteral("1");
        QVERIFY(QTest::qWaitFor(
            [&answers, &type] {
                const QStringList values = answers.Values();
                return !values.isEmpty() && BzeftInterfaceType(values.last()) == type;
            },
            120000));
        if (closeAt == QLatin1String("pollStart")) {
            StandClock::SetScale(benchunits::kCloseScale);
            const quint64 polls = worker->ValuesPollsBegun();
            QVERIFY(QTest::qWaitFor([worker, polls] { return worker->ValuesPollsBegun() > polls; }, 30000));
        }
    }
    // Timed on the stand's clock, which the machine's load does not lengthen: the stand time the close
    // waited through is what it takes at the stand's real speed, but for the program's own work. The
    // real time is only printed: its figure is bench/bench_close.cpp's (BM_WindowClose).
    const int killedBefore = testsupport::ForcedStops::Count();
    const benchunits::CloseTime time = benchunits::CloseOnTheStand(
        *window, [&window] { window->findChild<QPushButton*>(QStringLiteral("CloseButton"))->click(); });
    StandClock::SetScale(scale);
    const quint64 standMs = time.standMs;
    const qint64 closeMs = time.realMs;
    qInfo().noquote() << "BZEFT" << QTest::currentDataTag() << "closed with its test on:" << standMs
                      << "ms of the stand's waits," << closeMs << "ms real at a quarter of the stand's speed";
    QVERIFY(!window->isVisible());
    QCOMPARE(testsupport::ForcedStops::Count() - killedBefore, 0);
    QVERIFY2(standMs < benchunits::kCloseStandBoundMs, qPrintable(QString::number(standMs)));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    window.reset();

    QCOMPARE(TypeTheNextWindowReads(), QStringLiteral("0"));
}

QTEST_MAIN(TestBZEFTClose)
#include "tst_bzeftclose.moc"
