// The self test window closed while one of its checks runs, every close sent as a desktop sends it (on the
// offscreen platform into the window system's queue, on an X display of its own as the window manager and
// the X server send it, tests/support/xdisplay.h): its title bar, the desktop's close of the program (the
// main window's) and Escape. The close ends the check at once: the window says so, the check's box closes
// (Escape in a box is the box's own: the box goes without an answer and the window stays), the check's
// waits and stand work end, the stand is put back, and the window goes well within its bound, judged on the
// stand's clock: the check has no result, which the main window's messages keep. Each row gives what
// happened, in order, and what the windows said.
// The box that says that the window's stand operations have no exchange log comes once the window is
// up and is one of its boxes: the same closes end it, and the main window keeps what it said.

#include "tests/app/stuckconnection.h"

#include "selftest/selftestdialog.h"
#include "stand/supplyrecord.h"
#include "tests/selftest/selftestfixture.h"
#include "tests/support/exchangetold.h"
#include "tests/support/refusedlog.h"
#include "tests/support/shard.h"
#include "stand/standclock.h"
#include "tests/support/standsim.h"
#include "tests/support/xdisplay.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>


#include <functional>

using namespace mainwindowtest;

namespace {

enum class Kind { TitleBar, Desktop, Escape };
// The close comes while the check's stand work runs (an exchange of it answered late, its waits still
// to come), while its box is open, or while the box that says the unit may still be powered is open.
enum class Moment { Running, BoxOpen, PoweredWarning, LongWait, BdmJob };

const char kAnnouncement[] = "The window will close when the running check has ended.";
const char kProgramCloses[] = "The program will close when the running work has ended.";
const char kCanWait[] = "Waiting for an answer on the CAN bus...";
const char kLeftPowered[] = "The unit's supply could not be switched off.";


// The stand time a close may wait through from the window's word that it closes until the window has
// gone: its bound but the second that the exchanges' own time and the window's end take at the bench.
// Counted on the stand's clock (SelfTestDialog::StandWaitedMs): a wait that the close cut short ends at
// once there, so the moment the machine's load lets the close be seen moves nothing.
constexpr quint64 kCloseStandMs = SelfTestDialog::kCloseBoundMs - 1000;
// The stand time the close may wait through before the window says it: at most the one pause of the
// stand that was under way when the close came and ended whole before the window's look saw it (the
// stand's answers are held late while the close is on its way, so no further wait of the check begins),
// far below any check's wait.
constexpr quint64 kAtOnceStandMs = T_M2_PowerSupply::kCommandPauseMs;
// How late the check's running exchange answers (real time): the close comes while it is under way.
constexpr int kLateAnswerMs = 500;
// The RS-485 check's wait of 14 s for the sensor, begun right after the supply feeds it 9 V; at this
// speed it lasts 1.4 s (the close comes as it begins, told by the window's word).
constexpr double kLongWaitScale = 0.1;
// What the RS-485 check says as its 14 s wait begins.
const char kSensorWait[] = "Waiting for the RS-485 sensor to start...";
// The exchanges of the CAN check (row 6) on the default stand after its first, its last but one included.
constexpr int kCanCheckExchanges = 24;
// The BDM loader module's address: the BDM check's job talks to it in frames of its own.
constexpr int kBdmLoader = 2;

// Notes the hiding of the windows of a class, and their showing when asked, in the row's order of
// events; shown (may be null) is called as one shows.
class Showings : public QObject
{
public:
    Showings(QString className, QString name, bool noteShown, QStringList* events, std::function<void()> shown = nullptr)
        : className(std::move(className))
        , name(std::move(name))
        , noteShown(noteShown)
        , events(events)
        , shown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow()
            && QLatin1String(watched->metaObject()->className()) == className) {
            const bool showing = event->type() == QEvent::Show;
            if (!showing || noteShown)
                *events << name + (showing ? QStringLiteral(" shown") : QStringLiteral(" gone"));
            if (showing && shown)
                shown();
        }
        return false;
    }

private:
    const QString className;
    const QString name;
    const bool noteShown;
    QStringList* const events;
    const std::function<void()> shown;
};

// Sends a close of its kind as a desktop does (tests/support/xdisplay.h: on an X display as its window
// manager and server send it): the window's title bar, the desktop's close of the program (the main
// window's) or Escape, pressed in escapeTo.
void SendClose(Kind how, QWidget* window, QWidget* mainWindow, QWidget* escapeTo)
{
    switch (how) {
    case Kind::TitleBar:
        testsupport::SendWindowManagerClose(window);
        break;
    case Kind::Desktop:
        testsupport::SendWindowManagerClose(mainWindow);
        break;
    case Kind::Escape:
        testsupport::SendEscape(escapeTo);
        break;
    }
}

// M1's last line mask (SPI code 13), empty when none was sent: a check puts its lines back to none.
QByteArray LastLineMask()
{
    QByteArray last;
    for (const QByteArray& payload : selftest::Payloads(selftest::kM1)) {
        if (payload.size() == 11 && payload[0] == 0x02 && payload[10] == 13)
            last = payload;
    }
    return last;
}

// The technician's Yes to the program's exit question (a row that leaves the record of a supply left
// on); true when the modal window was that question.
bool AnswerExitQuestion(QWidget* modal)
{
    auto* question = qobject_cast<QMessageBox*>(modal);
    if (question == nullptr || !question->text().contains(QLatin1String("Close the program anyway?")))
        return false;
    question->button(QMessageBox::Yes)->click();
    return true;
}

// Ends a modal window that is still open longer after the row's moment than any close takes, noted in
// leftOpen, so that the row ends (and fails).
void EndLeftOpen(QWidget* modal, qint64 openMs, QStringList* leftOpen)
{
    if (openMs <= 15000)
        return;
    *leftOpen << QLatin1String(modal->metaObject()->className());
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
}

} // namespace

class TestSelfTestClose : public QObject, protected StuckConnectionFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        if (testsupport::NoRowOfThisShare(*this))
            QSKIP("no row of this table is this share's");
        OpenIn(work);
    }
    // The warning's row leaves the record of a supply left on, which would refuse the next launch.
    void cleanup()
    {
        CloseAndSwitchOff();
        supplyrecord::ResetForTest();
    }

    void aCloseDuringACheckEndsIt_data();
    void aCloseDuringACheckEndsIt();
    void aCloseDuringTheLogsRefusalEndsItsBox_data();
    void aCloseDuringTheLogsRefusalEndsItsBox();

private:
    // Launches the self test with the technician at work, until the row has ended: the program's close
    // ends the main window once the self test has gone (a desktop close), the other closes end within a
    // moment.
    void RunSelfTest(Kind how, QTimer& technician)
    {
        technician.start();
        Launch("actionORV_self_test");
        if (how == Kind::Desktop)
            static_cast<void>(QTest::qWaitFor([this] { return !window->isVisible(); }, 20000));
        else
            QTest::qWait(300);
        technician.stop();
        QVERIFY2(how != Kind::Desktop || !window->isVisible(), "the desktop's close did not end the main window");
    }

    QTemporaryDir work;
};

void TestSelfTestClose::aCloseDuringACheckEndsIt_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("moment");
    QTest::addColumn<int>("check");
    // The class of the check's box ("" for a row without one), and the events the row expects in their
    // order: the close, the window's word, the box's end, the check's result handed to the main window,
    // the window's end.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("outcome");
    // The result line the main window keeps ("" for none: the window stays, closed by its button).
    QTest::addColumn<QString>("line");
    // For a close while the check's stand work runs: how many of its exchanges pass before the one
    // answered late, during which the close comes.
    QTest::addColumn<int>("skip");

    const QString none = QStringLiteral("ended without a result");
    const struct {
        Kind kind;
        const char* name;
    } kinds[] = {{Kind::TitleBar, "its title bar"}, {Kind::Desktop, "the desktop's close of the program"},
                 {Kind::Escape, "Escape"}};
    // The rows are shared out in turn among the test's shares (ORV_TEST_SHARD).
    int rowNumber = 0;
    const auto ours = [&rowNumber] { return testsupport::InThisShard(rowNumber++); };
    for (const auto& kind : kinds) {
        const QString how = QLatin1String(kind.name);
        for (const auto& row : selftest::kCheckBoxes) {
            if (ours())
                QTest::newRow(qPrintable(QStringLiteral("%1, check %2 running").arg(how).arg(row.check)))
                << int(kind.kind) << int(Moment::Running) << row.check << QString()
                << QStringList{"close", "announced", "result", "window gone"} << "none" << none << 0;
            if (*row.box == '\0')
                continue;
            // Escape in the box is the box's own cancel: no answer, the window stays.
            const QStringList closed = kind.kind == Kind::Escape
                                           ? QStringList{"box shown", "close", "box gone", "window gone"}
                                           : QStringList{"box shown", "close", "announced", "box gone", "result",
                                                         "window gone"};
            if (ours())
                QTest::newRow(qPrintable(QStringLiteral("%1, check %2, its box open").arg(how).arg(row.check)))
                << int(kind.kind) << int(Moment::BoxOpen) << row.check << QString::fromLatin1(row.box) << closed
                << "none" << (kind.kind == Kind::Escape ? QString() : none) << 0;
        }
    }
    // The warning stays on the status line: the close says nothing over it, and the check's verdict
    // came before it.
    // The close comes in the middle of the RS-485 check's longest wait: the wait ends at once.
    for (const auto& kind : kinds) {
        if (ours())
            QTest::newRow(qPrintable(QStringLiteral("%1, check 3 in its wait of 14 s").arg(QLatin1String(kind.name))))
                << int(kind.kind) << int(Moment::LongWait) << 3 << QString()
                << QStringList{"close", "announced", "result", "window gone"} << "none" << none << 0;
    }
    // The close comes while the BDM check's job waits for the loader module's answer: the job stops.
    for (const auto& kind : kinds) {
        if (ours())
            QTest::newRow(qPrintable(QStringLiteral("%1, check 7 in its BDM job").arg(QLatin1String(kind.name))))
                << int(kind.kind) << int(Moment::BdmJob) << 7 << QString()
                << QStringList{"close", "announced", "result", "window gone"} << "none" << none << 0;
    }
    if (ours())
        QTest::newRow("its title bar, the CAN check's warning that the unit may still be powered")
        << int(Kind::TitleBar) << int(Moment::PoweredWarning) << 6 << QStringLiteral("QMessageBox")
        << QStringList{"box shown", "close", "box gone", "result", "window gone"} << "failed" << "failed" << 0;
    if (ours())
        QTest::newRow("the desktop's close, the CAN check's warning that the unit may still be powered")
        << int(Kind::Desktop) << int(Moment::PoweredWarning) << 6 << QStringLiteral("QMessageBox")
        << QStringList{"box shown", "close", "box gone", "result", "window gone"} << "failed" << "failed" << 0;
    // The CAN check closed at each exchange of its stand work, its preparation's first.
    for (int skip = 1; skip <= kCanCheckExchanges; ++skip) {
        if (ours())
            QTest::newRow(qPrintable(QStringLiteral("its title bar, check 6 at its exchange %1").arg(skip + 1)))
                << int(Kind::TitleBar) << int(Moment::Running) << 6 << QString()
                << QStringList{"close", "announced", "result", "window gone"} << "none" << none << skip;
    }
}

void TestSelfTestClose::aCloseDuringACheckEndsIt()
{
    QFETCH(int, kind);
    QFETCH(int, moment);
    QFETCH(int, check);
    QFETCH(QString, box);
    QFETCH(QStringList, events);
    QFETCH(QString, outcome);
    QFETCH(QString, line);
    QFETCH(int, skip);
    const Kind how = Kind(kind);
    const Moment at = Moment(moment);
    const bool windowGoes = !line.isEmpty();

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QWidget* const mainWindow = window.get();
    struct Speed {
        const double before = StandClock::Scale();
        ~Speed() { StandClock::SetScale(before); }
    } speed;
    if (at == Moment::LongWait)
        StandClock::SetScale(kLongWaitScale);

    QStringList happened;
    QStringList results;
    QStringList said;
    QString outcomeAtTheEnd;
    QString title;
    int saidAtTheResult = -1;
    // The stand milliseconds the window's stand work waited through after the close: when the window
    // said it, when it had gone (after the word, where the window said it).
    quint64 standAtTheClose = 0;
    quint64 standAtTheTake = 0;
    quint64 standAtTheWord = 0;
    quint64 standAtTheEnd = 0;
    QPointer<SelfTestDialog> selfTest;
    QPointer<QWidget> shownBox;
    bool sent = false;
    // The close of the row's kind, sent once; Escape goes to the box when one is open.
    const auto sendClose = [&] {
        if (sent || selfTest == nullptr)
            return;
        sent = true;
        happened << QStringLiteral("close");
        standAtTheClose = selfTest->StandWaitedMs();
        SendClose(how, selfTest, mainWindow, shownBox != nullptr ? shownBox.data() : selfTest.data());
    };
    // The box's close comes once its loop runs.
    const Showings boxes(box, QStringLiteral("box"), true, &happened, [&] {
        if (at == Moment::Running)
            return;
        if (at == Moment::PoweredWarning)
            StandSim_ClearFaults();
        // The box's readings tick on the stand: while the close is on its way to the window, the
        // stand's answers come late, so that the stand's clock stands as it would when the window took
        // the close at once, whatever the machine's load does to that moment.
        if (at == Moment::BoxOpen)
            StandSim_InjectFault(-1, -1, StandSimFaultDelay, testsupport::StandDelayLasting(kLateAnswerMs), -1);
        shownBox = QApplication::activeModalWidget();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && QLatin1String(widget->metaObject()->className()) == box)
                shownBox = widget;
        }
        QTimer::singleShot(0, sendClose);
    });
    const Showings windows(QStringLiteral("SelfTestDialog"), QStringLiteral("window"), false, &happened, nullptr);
    QObject ends;
    // The window's end, on the stand's clock, from the window's word that it closes (from the close
    // where it says none).
    const auto noteEnd = [&] {
        const bool announced = happened.contains(QStringLiteral("announced"));
        standAtTheEnd = selfTest->StandWaitedMs() - (announced ? standAtTheTake : standAtTheClose);
    };

    // The technician: starts the row's check once the window is open (its first exchange answered
    // late, for a close while it runs), answers the program's exit question (the warning's row leaves
    // the record of a supply left on), closes by its Close button a window that Escape in the box left
    // open, and ends a box or a window that the close left open long after it, so that the row ends
    // (and fails).
    QStringList leftOpen;
    bool started = false;
    QElapsedTimer sinceSent;
    QObject listening;
    std::unique_ptr<testsupport::ExchangeTold> lateExchange;
    QTimer technician;
    technician.setInterval(5);
    bool heldAnswersEnded = false;
    QObject::connect(&technician, &QTimer::timeout, [&] {
        // Escape in the box ends the box alone: the check goes on with answers on time.
        if (at == Moment::BoxOpen && !heldAnswersEnded && happened.contains(QStringLiteral("box gone"))) {
            heldAnswersEnded = true;
            StandSim_ClearFaults();
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        if (AnswerExitQuestion(modal))
            return;
        auto* dialog = qobject_cast<SelfTestDialog*>(modal);
        if (dialog != nullptr && selfTest == nullptr) {
            selfTest = dialog;
            title = dialog->findChild<QLabel*>(QStringLiteral("TestNameLabel%1").arg(check))->text();
            connect(dialog, &SelfTestDialog::statusShown, &listening, [&](const QString& text) {
                said << text;
                // The RS-485 check says that it waits for the sensor, then waits 14 s: the close comes
                // from the wait that follows the word (a look at the sensor's feed in the trace could come
                // after the wait).
                if (at == Moment::LongWait && text == QLatin1String(kSensorWait))
                    QMetaObject::invokeMethod(&listening, [&] { sendClose(); }, Qt::QueuedConnection);
                if (text == QLatin1String(kAnnouncement) && !happened.contains(QStringLiteral("announced"))) {
                    happened << QStringLiteral("announced");
                    standAtTheTake = selfTest->StandWaitedMs();
                    standAtTheWord = standAtTheTake - standAtTheClose;
                    if (at == Moment::BoxOpen)
                        StandSim_ClearFaults();
                }
                if (at == Moment::PoweredWarning && text == QLatin1String(kCanWait))
                    StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 4, -1);
            });
            connect(dialog, &SelfTestDialog::resultAtClose, &listening, [&](const QString& text) {
                happened << QStringLiteral("result");
                saidAtTheResult = said.size();
                results << text;
                outcomeAtTheEnd = selftest::RowOutcome(selfTest.data(), check);
            });
            connect(dialog, &QDialog::finished, &ends, noteEnd);
            // The close comes while the late exchange goes, told by the stand as it takes it (a timer's
            // look at the fault count could come after the answer).
            if (at == Moment::Running || at == Moment::BdmJob)
                lateExchange = std::make_unique<testsupport::ExchangeTold>([&] { sendClose(); });
            if (at == Moment::Running) {
                // A NodeID known: the cartridge check opens no prompt and goes straight to the stand.
                if (check == 8)
                    dialog->readNodeID(50);
                StandSim_InjectFaultAfter(-1, -1, StandSimFaultDelay, testsupport::StandDelayLasting(kLateAnswerMs), 1, skip);
            }
            if (at == Moment::BdmJob)
                StandSim_InjectFault(kBdmLoader, -1, StandSimFaultDelay, testsupport::StandDelayLasting(kLateAnswerMs), 1);
            QMetaObject::invokeMethod(dialog, qPrintable(QStringLiteral("Test%1").arg(check)), Qt::QueuedConnection);
            return;
        }
        // A check that ended before the row's moment came: the window is ended, and the row fails.
        if (!sent && dialog != nullptr && started && !dialog->CheckRunning()) {
            dialog->reject();
            return;
        }
        started = started || (dialog != nullptr && dialog->CheckRunning());
        if (!sent)
            return;
        // Escape in the box left the window open, the check ended: the technician closes it.
        if (dialog != nullptr && !windowGoes && !dialog->CheckRunning() && happened.endsWith(QStringLiteral("box gone"))) {
            outcomeAtTheEnd = selftest::RowOutcome(dialog, check);
            dialog->findChild<QPushButton*>(QStringLiteral("CloseButton"))->click();
            return;
        }
        if (!sinceSent.isValid())
            sinceSent.start();
        EndLeftOpen(modal, sinceSent.elapsed(), &leftOpen);
    });
    RunSelfTest(how, technician);
    if (QTest::currentTestFailed())
        return;

    qInfo("events: %s | said: %s | stand ms at the word %llu, at the end %llu", qPrintable(happened.join(QStringLiteral(", "))),
          qPrintable(said.join(QStringLiteral(" / "))), standAtTheWord, standAtTheEnd);
    QVERIFY2(sent, "the row's moment never came");
    if (at == Moment::BdmJob) {
        // The job stopped at its first answer: it read no serial word (0x03) and no NodeID (0x0B).
        const QList<QByteArray> frames = testsupport::PayloadsTo(kBdmLoader);
        for (const QByteArray& frame : frames)
            QVERIFY2(!frame.startsWith('\x03') && !frame.startsWith('\x0b'), qPrintable(selftest::HexList(frames)));
    }
    QVERIFY2(leftOpen.isEmpty(), qPrintable(QStringLiteral("left open by the close: ") + leftOpen.join(' ')));
    QCOMPARE(happened, events);
    QCOMPARE(outcomeAtTheEnd, outcome);
    // The window goes within its bound on the stand's clock, from the close: the check's waits and its
    // turn-on ended at once, and the stand was put back with one switch-off. (Escape in the box ends
    // the box alone: the check puts the stand back as after any verdict.)
    if (windowGoes)
        QVERIFY2(standAtTheWord + standAtTheEnd <= kCloseStandMs,
                 qPrintable(QStringLiteral("%1 + %2").arg(standAtTheWord).arg(standAtTheEnd)));
    if (events.contains(QStringLiteral("announced")))
        QVERIFY2(standAtTheWord <= kAtOnceStandMs, qPrintable(QString::number(standAtTheWord)));
    // The main window keeps the check's result; the program's close says that it waits, and goes.
    const QString messages = Messages();
    if (windowGoes) {
        const QString kept = QStringLiteral("ORV self test: %1 %2.").arg(title, line);
        QCOMPARE(results, QStringList{kept});
        QVERIFY2(messages.contains(kept), qPrintable(messages));
    } else {
        QCOMPARE(results, QStringList());
    }
    QCOMPARE(messages.contains(QLatin1String(kProgramCloses)), how == Kind::Desktop);
    QCOMPARE(window->isVisible(), how != Kind::Desktop);
    // Once said, the window's word stays until the check has ended: its stages do not take its place.
    const int announced = said.indexOf(QLatin1String(kAnnouncement));
    for (int i = announced; announced >= 0 && i < saidAtTheResult; ++i)
        QCOMPARE(said.at(i), QLatin1String(kAnnouncement));
    if (at == Moment::PoweredWarning) {
        // What the status line said last is the warning.
        QVERIFY2(!said.isEmpty() && said.last().startsWith(QLatin1String(kLeftPowered)), qPrintable(said.join(" / ")));
        QVERIFY(!said.contains(QLatin1String(kAnnouncement)));
        return;
    }
    // The stand is put back: the supply off, M1's lines at none.
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    const QByteArray mask = LastLineMask();
    QVERIFY2(mask.isEmpty() || mask == selftest::Lines({}), qPrintable(testsupport::Hex(mask)));
}

void TestSelfTestClose::aCloseDuringTheLogsRefusalEndsItsBox_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("events");
    const QStringList closed{"window shown", "box shown", "close", "box gone", "result", "window gone"};
    // One row per share of the test (ORV_TEST_SHARD).
    if (testsupport::InThisShard(0))
        QTest::newRow("its title bar") << int(Kind::TitleBar) << closed;
    if (testsupport::InThisShard(1))
        QTest::newRow("the desktop's close of the program") << int(Kind::Desktop) << closed;
    // Escape is the box's own: the box goes, the window stays and works on without a log.
    if (testsupport::InThisShard(2))
        QTest::newRow("Escape") << int(Kind::Escape)
                                << QStringList{"window shown", "box shown", "close", "box gone", "window stays", "window gone"};
}

void TestSelfTestClose::aCloseDuringTheLogsRefusalEndsItsBox()
{
    QFETCH(int, kind);
    QFETCH(QStringList, events);
    const Kind how = Kind(kind);
    const QString line = QStringLiteral("ORV self test: unable to create the exchange log.");

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QWidget* const mainWindow = window.get();
    // The self test's stand operations can have no log.
    const testsupport::RefusedLog refused;
    QVERIFY(refused.Made());

    QStringList happened;
    QStringList results;
    QStringList said;
    QStringList boxTexts;
    QPointer<SelfTestDialog> selfTest;
    QPointer<QMessageBox> shownBox;
    bool sent = false;
    // Since the launch, then since the close.
    QElapsedTimer waiting;
    QObject listening;
    // The self test window, noted once: what its status line says, and what it hands the main window.
    const auto note = [&](SelfTestDialog* dialog) {
        if (dialog == nullptr || selfTest != nullptr)
            return;
        selfTest = dialog;
        connect(dialog, &SelfTestDialog::statusShown, &listening, [&](const QString& text) { said << text; });
        connect(dialog, &SelfTestDialog::resultAtClose, &listening, [&](const QString& text) {
            happened << QStringLiteral("result");
            results << text;
        });
    };
    const auto sendClose = [&] {
        if (sent || selfTest == nullptr || shownBox == nullptr)
            return;
        sent = true;
        waiting.restart();
        happened << QStringLiteral("close");
        // Escape is the technician's key in the box, the window on top.
        SendClose(how, selfTest, mainWindow, shownBox);
    };
    const Showings boxes(QStringLiteral("QMessageBox"), QStringLiteral("box"), true, &happened, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            // Shown before it is the active modal window: found among the top-level widgets.
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* message = qobject_cast<QMessageBox*>(widget); message != nullptr && message->isVisible())
                    box = message;
            }
        }
        if (box == nullptr)
            return;
        shownBox = box;
        boxTexts << box->text();
        note(qobject_cast<SelfTestDialog*>(box->parentWidget()));
        QTimer::singleShot(0, sendClose);
    });
    const Showings windows(QStringLiteral("SelfTestDialog"), QStringLiteral("window"), true, &happened);

    // The technician: notes the self test window once it is the modal one, answers the program's exit
    // question, closes by its Close button a window that Escape left open, and ends whatever is left
    // open long after the launch or the close, so that the row ends (and fails).
    QStringList leftOpen;
    QTimer technician;
    technician.setInterval(5);
    QObject::connect(&technician, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        if (AnswerExitQuestion(modal))
            return;
        auto* dialog = qobject_cast<SelfTestDialog*>(modal);
        note(dialog);
        if (sent && dialog != nullptr && how == Kind::Escape && happened.endsWith(QStringLiteral("box gone"))) {
            happened << QStringLiteral("window stays");
            dialog->findChild<QPushButton*>(QStringLiteral("CloseButton"))->click();
            return;
        }
        EndLeftOpen(modal, waiting.elapsed(), &leftOpen);
    });
    waiting.start();
    RunSelfTest(how, technician);
    if (QTest::currentTestFailed())
        return;

    qInfo("events: %s | said: %s", qPrintable(happened.join(QStringLiteral(", "))),
          qPrintable(said.join(QStringLiteral(" / "))));
    QVERIFY2(sent, "no box came over the self test window");
    QVERIFY2(leftOpen.isEmpty(), qPrintable(QStringLiteral("left open by the close: ") + leftOpen.join(' ')));
    QCOMPARE(boxTexts, QStringList{QStringLiteral("Unable to create log.")});
    QCOMPARE(happened, events);
    const bool closed = how != Kind::Escape;
    QCOMPARE(results, closed ? QStringList{line} : QStringList());
    // No check runs: the window does not say that it waits for one.
    QVERIFY2(!said.contains(QLatin1String(kAnnouncement)), qPrintable(said.join(" / ")));
    const QString messages = Messages();
    QVERIFY2(messages.contains(line) == closed, qPrintable(messages));
    // The self test's close answered its box (a notice decides nothing): the program's close waits for
    // no question and no window, and says none. (The self test's end puts the stand back, a moment's
    // work, said only when the close is looked at while it runs.)
    QVERIFY2(!messages.contains(QLatin1String("has been answered")) && !messages.contains(QLatin1String("has been closed")),
             qPrintable(messages));
    QCOMPARE(window->isVisible(), how != Kind::Desktop);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

ORV_X_TEST_MAIN(TestSelfTestClose)
#include "tst_selftestclose.moc"
