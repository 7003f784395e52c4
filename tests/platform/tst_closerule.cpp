// The close rule of every top-level window, on a window of its own: the end runs after the close event,
// a close during the end changes nothing whether it comes from the title bar or as the desktop's
// request (then often dropped by Qt behind the end's question), the end's answer stands, a close during
// a wait of the window comes once the wait is over, and a close handler that turns an event loop ends
// the test that made it.

#include "platform/closerule.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

namespace {

enum class Kind { TitleBar, Desktop };

// The window system's close: from a title bar it is handled at once; the desktop's request waits in
// the window system's queue until an event loop takes it.
void SendClose(QWidget* window, Kind kind)
{
    QWindowSystemInterface::handleCloseEvent(window->windowHandle());
    if (kind == Kind::TitleBar)
        QWindowSystemInterface::flushWindowSystemEvents();
}

// A top-level window with the rule: its end is the test's, counted.
class RuledWindow : public QWidget
{
public:
    std::function<bool()> end = [] { return true; };
    int ends = 0;
    int leaves = 0;
    QList<bool> heldNotices;
    // Whether a close event ever passed while the window's end was not over.
    bool passedBeforeItsEnd = false;
    // An event loop turned inside the close event (see the last test).
    bool loopInsideClose = false;
    platform::CloseRule rule{this,
                             [this] {
                                 ++ends;
                                 return end();
                             },
                             [this] {
                                 ++leaves;
                                 close();
                             }};

    RuledWindow() { rule.OnHeld([this](bool first) { heldNotices << first; }); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (loopInsideClose) {
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
            return;
        }
        if (rule.Take(event))
            return;
        passedBeforeItsEnd = passedBeforeItsEnd || leaves == 0;
        QWidget::closeEvent(event);
    }
};

// Waits, handling every event, as a window's end waits for its switch-off.
void WaitHandlingEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

class TestCloseRule : public QObject
{
    Q_OBJECT

private slots:
    void aCloseDuringTheEndChangesNothingAndTheAnswerStands_data();
    void aCloseDuringTheEndChangesNothingAndTheAnswerStands();
    void aCloseDuringAWaitComesOnceTheWaitIsOver_data();
    void aCloseDuringAWaitComesOnceTheWaitIsOver();
    void aDroppedCloseWhoseBlockerWentBeforeItWasTakenComes();
    void aCloseHandlerThatTurnsAnEventLoopEndsTheTest();
    // Run only as the child program of the test above.
    void childTurnsAnEventLoopInACloseHandler();
};

void TestCloseRule::aCloseDuringTheEndChangesNothingAndTheAnswerStands_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("goes");
    // The question is answered in the same turn of the event loop as the title bar's close came (as a
    // busy machine runs both of the box's timers in one turn): the dropped close is still the end's.
    QTest::addColumn<bool>("answeredAtOnce");
    for (const Kind kind : {Kind::TitleBar, Kind::Desktop}) {
        for (const bool asks : {false, true}) {
            for (const bool goes : {true, false}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                             .arg(kind == Kind::TitleBar ? "title bar" : "desktop request",
                                                  asks ? "during its question" : "during its wait",
                                                  goes ? "it goes" : "it stays")))
                    << int(kind) << asks << goes << false;
            }
        }
    }
    for (const bool goes : {true, false}) {
        QTest::newRow(qPrintable(QStringLiteral("title bar, during its question, answered in the close's turn, %1")
                                     .arg(goes ? "it goes" : "it stays")))
            << int(Kind::TitleBar) << true << goes << true;
    }
}

// The end waits (a switch-off) or asks (a box that blocks the window, so that Qt drops the desktop's
// request); a second close comes meanwhile, of the row's kind.
void TestCloseRule::aCloseDuringTheEndChangesNothingAndTheAnswerStands()
{
    QFETCH(int, kind);
    QFETCH(bool, asks);
    QFETCH(bool, goes);
    QFETCH(bool, answeredAtOnce);
    RuledWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    bool visibleAfterTheSecondClose = false;
    window.end = [&] {
        if (asks) {
            QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("Really?"),
                            QMessageBox::Yes | QMessageBox::No, &window);
            const auto answer = [&] {
                visibleAfterTheSecondClose = window.isVisible() && window.windowHandle()->isVisible();
                box.done(goes ? QMessageBox::Yes : QMessageBox::No);
            };
            QTimer::singleShot(50, &box, [&] {
                SendClose(&window, Kind(kind));
                if (answeredAtOnce)
                    answer();
            });
            if (!answeredAtOnce)
                QTimer::singleShot(150, &box, answer);
            return box.exec() == QMessageBox::Yes;
        }
        // Out of the close event: a close now gets an event of its own.
        SendClose(&window, Kind(kind));
        WaitHandlingEvents(100);
        visibleAfterTheSecondClose = window.isVisible() && window.windowHandle()->isVisible();
        return goes;
    };

    SendClose(&window, Kind::TitleBar);
    // The close event is over before the end begins.
    QCOMPARE(window.ends, 0);
    QVERIFY(window.isVisible());
    QTRY_COMPARE(window.ends, 1);
    QTest::qWait(100);

    QVERIFY(visibleAfterTheSecondClose);
    QVERIFY(!window.passedBeforeItsEnd);
    // Asked once, and the answer stands: nothing after it takes the window or asks again.
    QCOMPARE(window.ends, 1);
    QCOMPARE(window.isVisible(), !goes);
    QCOMPARE(window.leaves, goes ? 1 : 0);
    QVERIFY(window.heldNotices.isEmpty());
    QVERIFY(!window.rule.Held());
}

void TestCloseRule::aCloseDuringAWaitComesOnceTheWaitIsOver_data()
{
    QTest::addColumn<bool>("closeFirst");
    // The close's end is queued behind the event: a wait that begins before it runs holds it too.
    QTest::newRow("a close during the wait") << false;
    QTest::newRow("a close whose end is queued when the wait begins") << true;
}

void TestCloseRule::aCloseDuringAWaitComesOnceTheWaitIsOver()
{
    QFETCH(bool, closeFirst);
    RuledWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    {
        if (closeFirst)
            SendClose(&window, Kind::TitleBar);
        const platform::CloseRule::Hold hold(window.rule);
        if (!closeFirst)
            SendClose(&window, Kind::TitleBar);
        WaitHandlingEvents(100);
        QCOMPARE(window.ends, 0);
        QVERIFY(window.isVisible());
        QVERIFY(window.rule.Held());
        // A second close is held as well; the window says it once.
        SendClose(&window, Kind::TitleBar);
        QCOMPARE(window.heldNotices, QList<bool>({true, false}));
    }
    QTRY_VERIFY(!window.isVisible());
    QCOMPARE(window.ends, 1);
    QCOMPARE(window.leaves, 1);
}

// Qt drops the desktop's request while a modal window blocks this one; the request is taken after its
// event, and the modal window may have gone by then (no unblocking comes any more to carry it out).
void TestCloseRule::aDroppedCloseWhoseBlockerWentBeforeItWasTakenComes()
{
    RuledWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMessageBox box(QMessageBox::Information, QString(), QStringLiteral("Read me"), QMessageBox::Ok, &window);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    SendClose(&window, Kind::TitleBar);
    box.hide();
    QTRY_VERIFY(!window.isVisible());
    QCOMPARE(window.ends, 1);
}

// The program's own check: the test that makes a close handler turn an event loop fails (the child
// program ends with the check's words), so that such a handler cannot come back unseen.
void TestCloseRule::aCloseHandlerThatTurnsAnEventLoopEndsTheTest()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORV_CLOSE_RULE_CHILD"), QStringLiteral("1"));
    environment.insert(QStringLiteral("ORV_CLOSE_LOOP_FATAL"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childTurnsAnEventLoopInACloseHandler")});
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardError() + child.readAllStandardOutput());
    QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0, qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("A close handler of QWidget (loop)")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("turned an event loop")), qPrintable(output));
}

void TestCloseRule::childTurnsAnEventLoopInACloseHandler()
{
    if (qEnvironmentVariableIsEmpty("ORV_CLOSE_RULE_CHILD"))
        QSKIP("the child program of the test above");
    RuledWindow window;
    window.setObjectName(QStringLiteral("loop"));
    window.loopInsideClose = true;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.close();
}

QTEST_MAIN(TestCloseRule)

#include "tst_closerule.moc"
