// The self test window closed while one of its checks runs: by its own title bar (the window system's
// close, delivered at once), by the desktop's close of the program (left in the window system's queue,
// which the check's waits do not take, until an event loop takes user input) and by Escape (a key,
// queued the same way). The close waits for the check; meanwhile the check's box (its verdict dialog,
// the NodeID prompt, the warning that the unit may still be powered) closes as its own cancel closes
// it, and a box that was about to open does not open. The window says that it closes once the check
// has ended, and goes then; the check's result is written to the main window's messages, which the
// program's close also says. Each row gives what happened, in order, and what the windows said.
// The box that says that the window's stand operations have no exchange log comes once the window is
// up and is one of its boxes: the same closes end it, and the main window keeps what it said.

#include "tests/app/stuckconnection.h"

#include "selftest/selftestdialog.h"
#include "stand/supplyrecord.h"
#include "tests/selftest/selftestfixture.h"
#include "tests/support/refusedlog.h"
#include "tests/support/standsim.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

using namespace mainwindowtest;

namespace {

enum class Kind { TitleBar, Desktop, Escape };
enum class Moment { VerdictBox, BeforeTheBox, NodeIdPrompt, PoweredWarning, CanCheck };

const char kAnnouncement[] = "The window will close when the running check has ended.";
const char kProgramCloses[] = "The program will close when the running work has ended.";
const char kPreparing[] = "Preparing the stand for the check...";
const char kCanWait[] = "Waiting for an answer on the CAN bus...";
const char kLeftPowered[] = "The unit's supply could not be switched off.";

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

// Sends a close of its kind: the window's title bar (the window system's close, delivered at once), the
// desktop's close of the program (the main window's, left in the window system's queue) or Escape,
// pressed in escapeTo.
void SendClose(Kind how, QWidget* window, QWidget* mainWindow, QWidget* escapeTo)
{
    switch (how) {
    case Kind::TitleBar:
        QWindowSystemInterface::handleCloseEvent(window->windowHandle());
        QWindowSystemInterface::flushWindowSystemEvents();
        break;
    case Kind::Desktop:
        QWindowSystemInterface::handleCloseEvent(mainWindow->windowHandle());
        break;
    case Kind::Escape:
        testsupport::PressEscape(escapeTo);
        break;
    }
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
    void init() { OpenIn(work); }
    // The warning's row leaves the record of a supply left on, which would refuse the next launch.
    void cleanup()
    {
        CloseAndSwitchOff();
        supplyrecord::ResetForTest();
    }

    void aCloseDuringACheckEndsItsBoxAndKeepsItsResult_data();
    void aCloseDuringACheckEndsItsBoxAndKeepsItsResult();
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

void TestSelfTestClose::aCloseDuringACheckEndsItsBoxAndKeepsItsResult_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("moment");
    QTest::addColumn<int>("check");
    // The class of the check's box ("" for a check without one), and the events the row expects in
    // their order: the close, the window's word, the box's end, the check's result, the window's end.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("line");

    const QString verdictBox = QStringLiteral("ValueReadValueWriteTestDialog");
    const QString supply180 = QStringLiteral("ORV self test: 0...+180V voltage source test failed.");
    const QString canPassed = QStringLiteral("ORV self test: CAN interface test passed.");
    const struct {
        Moment moment;
        const char* name;
        int check;
        QString box;
        QStringList events;
        QString outcome;
        QString line;
    } moments[] = {
        {Moment::VerdictBox, "the 0...+180 V check's box open", 16, verdictBox,
         {"box shown", "close", "announced", "box gone", "result", "window gone"}, "failed", supply180},
        {Moment::BeforeTheBox, "the 0...+180 V check preparing its box", 16, verdictBox,
         {"close", "announced", "result", "window gone"}, "failed", supply180},
        {Moment::NodeIdPrompt, "the cartridge check's NodeID prompt open", 8, QStringLiteral("QInputDialog"),
         {"box shown", "close", "announced", "box gone", "result", "window gone"}, "none",
         QStringLiteral("ORV self test: Cartridge interface test ended without a result.")},
        // The warning stays on the status line: the close says nothing over it.
        {Moment::PoweredWarning, "the CAN check's warning that the unit may still be powered", 6,
         QStringLiteral("QMessageBox"), {"box shown", "close", "box gone", "result", "window gone"}, "failed",
         QStringLiteral("ORV self test: CAN interface test failed.")},
        {Moment::CanCheck, "the CAN check waiting for the bus", 6, QString(),
         {"close", "announced", "result", "window gone"}, "passed", canPassed},
    };
    const struct {
        Kind kind;
        const char* name;
    } kinds[] = {{Kind::TitleBar, "its title bar"}, {Kind::Desktop, "the desktop's close of the program"},
                 {Kind::Escape, "Escape"}};
    for (const auto& kind : kinds) {
        for (const auto& moment : moments) {
            // With a box open, Escape is the box's own (the technician's cancel), not the window's.
            if (kind.kind == Kind::Escape && moment.moment != Moment::CanCheck)
                continue;
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(kind.name), QLatin1String(moment.name))))
                << int(kind.kind) << int(moment.moment) << moment.check << moment.box << moment.events
                << moment.outcome << moment.line;
        }
    }
}

void TestSelfTestClose::aCloseDuringACheckEndsItsBoxAndKeepsItsResult()
{
    QFETCH(int, kind);
    QFETCH(int, moment);
    QFETCH(int, check);
    QFETCH(QString, box);
    QFETCH(QStringList, events);
    QFETCH(QString, outcome);
    QFETCH(QString, line);
    const Kind how = Kind(kind);
    const Moment at = Moment(moment);

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QWidget* const mainWindow = window.get();

    QStringList happened;
    QStringList results;
    QStringList said;
    QString outcomeAtTheEnd;
    int saidAtTheResult = 0;
    QPointer<SelfTestDialog> selfTest;
    bool sent = false;
    // The close of the row's kind, sent once.
    const auto sendClose = [&] {
        if (sent || selfTest == nullptr)
            return;
        sent = true;
        happened << QStringLiteral("close");
        SendClose(how, selfTest, mainWindow, selfTest);
    };
    const bool atTheBox = at == Moment::VerdictBox || at == Moment::NodeIdPrompt || at == Moment::PoweredWarning;
    // The box's close comes once its loop runs.
    const Showings boxes(box, QStringLiteral("box"), true, &happened, [&] {
        if (!atTheBox)
            return;
        if (at == Moment::PoweredWarning)
            StandSim_ClearFaults();
        QTimer::singleShot(0, sendClose);
    });
    const Showings windows(QStringLiteral("SelfTestDialog"), QStringLiteral("window"), false, &happened);

    // The technician: starts the row's check once the window is open, answers the program's exit
    // question (the warning's row leaves the record of a supply left on), and ends a box or a window
    // that the close left open long after it, so that the row ends (and fails).
    QStringList leftOpen;
    QElapsedTimer sinceSent;
    QObject listening;
    QTimer technician;
    technician.setInterval(5);
    QObject::connect(&technician, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        if (AnswerExitQuestion(modal))
            return;
        if (auto* dialog = qobject_cast<SelfTestDialog*>(modal); dialog != nullptr && selfTest == nullptr) {
            selfTest = dialog;
            connect(dialog, &SelfTestDialog::statusShown, &listening, [&](const QString& text) {
                said << text;
                if (text == QLatin1String(kAnnouncement) && !happened.contains(QStringLiteral("announced")))
                    happened << QStringLiteral("announced");
                if (at == Moment::BeforeTheBox && text == QLatin1String(kPreparing))
                    sendClose();
                if (text == QLatin1String(kCanWait)) {
                    if (at == Moment::CanCheck)
                        sendClose();
                    if (at == Moment::PoweredWarning)
                        StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 4, -1);
                }
            });
            connect(dialog, &SelfTestDialog::resultAtClose, &listening, [&](const QString& text) {
                happened << QStringLiteral("result");
                saidAtTheResult = said.size();
                results << text;
                outcomeAtTheEnd = selftest::RowOutcome(selfTest.data(), check);
            });
            QMetaObject::invokeMethod(dialog, qPrintable(QStringLiteral("Test%1").arg(check)), Qt::QueuedConnection);
            return;
        }
        if (!sent)
            return;
        if (!sinceSent.isValid())
            sinceSent.start();
        EndLeftOpen(modal, sinceSent.elapsed(), &leftOpen);
    });
    RunSelfTest(how, technician);
    if (QTest::currentTestFailed())
        return;

    qInfo("events: %s | said: %s", qPrintable(happened.join(QStringLiteral(", "))),
          qPrintable(said.join(QStringLiteral(" / "))));
    QVERIFY2(sent, "the row's moment never came");
    QVERIFY2(leftOpen.isEmpty(), qPrintable(QStringLiteral("left open by the close: ") + leftOpen.join(' ')));
    QCOMPARE(happened, events);
    QCOMPARE(outcomeAtTheEnd, outcome);
    QCOMPARE(results, QStringList{line});
    // The main window keeps the check's result; the program's close says that it waits, and goes.
    const QString messages = Messages();
    QVERIFY2(messages.contains(line), qPrintable(messages));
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
    } else {
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    }
}

void TestSelfTestClose::aCloseDuringTheLogsRefusalEndsItsBox_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("events");
    const QStringList closed{"window shown", "box shown", "close", "box gone", "result", "window gone"};
    QTest::newRow("its title bar") << int(Kind::TitleBar) << closed;
    QTest::newRow("the desktop's close of the program") << int(Kind::Desktop) << closed;
    // Escape is the box's own: the box goes, the window stays and works on without a log.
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
    QCOMPARE(messages.contains(QLatin1String(kProgramCloses)), how == Kind::Desktop);
    QCOMPARE(window->isVisible(), how != Kind::Desktop);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

QTEST_MAIN(TestSelfTestClose)
#include "tst_selftestclose.moc"
