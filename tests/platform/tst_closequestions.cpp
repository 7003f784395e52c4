// The questions a close puts, in one place: a person answers them as ever until the system asks the
// program to end; then each box up is answered with its safe choice (the innermost first), and each
// box to come is answered at once, never shown, with the button that answered it as a click tells.

#include "platform/closequestions.h"
#include "platform/closerule.h"
#include "tests/support/xdisplay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// A modal window of each kind the program puts up for a person, through the call the program makes,
// and what the call returned, in words.
QString OpenModal(const QString& kind)
{
    bool ok = false;
    if (kind == QLatin1String("file dialog")) {
        const QString path = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Choose firmware file"), QString(),
                                                          QStringLiteral("S19 files (*.s19)"));
        return path.isEmpty() ? QStringLiteral("none chosen") : path;
    }
    if (kind == QLatin1String("input dialog, text")) {
        const QString text = QInputDialog::getText(nullptr, QStringLiteral("Device ID request"),
                                                   QStringLiteral("No device ID entered. Enter device ID:"),
                                                   QLineEdit::Normal, QStringLiteral("BGARN15"), &ok);
        return ok ? text : QStringLiteral("cancelled");
    }
    if (kind == QLatin1String("input dialog, number")) {
        const int node = QInputDialog::getInt(nullptr, QStringLiteral("NodeID request"),
                                              QStringLiteral("No NodeID selected. Enter NodeID:"), 50, 1, 127, 1, &ok);
        return ok ? QString::number(node) : QStringLiteral("cancelled");
    }
    const auto buttonName = [](int button) {
        return button == QMessageBox::Ok    ? QStringLiteral("Ok")
               : button == QMessageBox::Yes ? QStringLiteral("Yes")
               : button == QMessageBox::No  ? QStringLiteral("No")
                                            : QString::number(button);
    };
    if (kind == QLatin1String("notice"))
        return buttonName(QMessageBox::information(nullptr, QStringLiteral("Not available"), QStringLiteral("Not yet.")));
    if (kind == QLatin1String("critical notice"))
        return buttonName(QMessageBox::critical(nullptr, QString(), QStringLiteral("Unable to create log.")));
    if (kind == QLatin1String("about box")) {
        QMessageBox::about(nullptr, QStringLiteral("About"), QStringLiteral("A unit tester."));
        return QStringLiteral("closed");
    }
    if (kind == QLatin1String("box with a choice")) {
        return buttonName(QMessageBox::warning(nullptr, QStringLiteral("Firmware loader"), QStringLiteral("Go on?"),
                                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes));
    }
    if (kind == QLatin1String("dialog")) {
        QDialog dialog;
        return dialog.exec() == QDialog::Rejected ? QStringLiteral("rejected") : QStringLiteral("accepted");
    }
    if (kind == QLatin1String("close question")) {
        QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("Do you really want to cancel the test?"),
                        QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        return buttonName(platform::closequestions::Ask(box, QMessageBox::Yes));
    }
    return QStringLiteral("unknown kind");
}

// A window under a close rule, as the program's launched windows are.
class Ruled : public platform::RuledDialog
{
public:
    Ruled() { setModal(true); }
};

} // namespace

using platform::closequestions::Ask;

class TestCloseQuestions : public QObject
{
    Q_OBJECT

private slots:
    void init() { platform::closequestions::ResetForTests(); }
    void cleanup() { platform::closequestions::ResetForTests(); }

    // Until the request, the person's answer stands, the safe one or not.
    void aPersonAnswersUntilTheRequest()
    {
        QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("Cancel?"), QMessageBox::Yes | QMessageBox::No);
        QTimer::singleShot(0, &box, [&box] { box.button(QMessageBox::No)->click(); });
        QCOMPARE(Ask(box, QMessageBox::Yes), QMessageBox::No);
        QVERIFY(!platform::closequestions::EndingForTheSystem());
    }

    // Boxes up when the request comes, one inside the other, with a standard button and with a button
    // of the box's own (the loader's "Yes" of its action role): each gets its safe answer.
    void theRequestAnswersEveryBoxUp()
    {
        QMessageBox outer(QMessageBox::Warning, QString(), QStringLiteral("Close the program anyway?"),
                          QMessageBox::Yes | QMessageBox::No);
        outer.setDefaultButton(QMessageBox::No);
        QMessageBox inner(QMessageBox::Warning, QString(), QStringLiteral("Process is not completed !"));
        QPushButton* yes = inner.addButton(QStringLiteral("Yes"), QMessageBox::ActionRole);
        inner.setDefaultButton(inner.addButton(QStringLiteral("No"), QMessageBox::ActionRole));
        QAbstractButton* innerAnswer = nullptr;
        int answered = -1;
        QTimer::singleShot(0, &outer, [&] {
            QTimer::singleShot(0, &inner, [&] {
                QVERIFY(inner.isVisible() && outer.isVisible());
                answered = platform::closequestions::AnswerForTheSystem();
            });
            innerAnswer = Ask(inner, yes);
        });
        QCOMPARE(Ask(outer, QMessageBox::Yes), QMessageBox::Yes);
        QCOMPARE(answered, 2);
        QCOMPARE(innerAnswer, static_cast<QAbstractButton*>(yes));
        QVERIFY(!inner.isVisible() && !outer.isVisible());
    }

    void everyModalWindowIsAnswered_data();
    void everyModalWindowIsAnswered();
    void aWindowOverAQuestionIsAnsweredWithIt();
    void aWindowUnderACloseRuleEndsByItsOwnRule();
    void aCloseAnswersOnlyWhatDecidesNothing_data();
    void aCloseAnswersOnlyWhatDecidesNothing();
    void aCloseLeavesAnotherWindowsNotice();

    // After the request, a box is answered at once with its safe choice, never shown.
    void aBoxAfterTheRequestIsNeverShown()
    {
        QCOMPARE(platform::closequestions::AnswerForTheSystem(), 0);
        QVERIFY(platform::closequestions::EndingForTheSystem());
        bool shown = false;
        QMessageBox box(QMessageBox::Information, QString(), QStringLiteral("What the stop left"), QMessageBox::Ok);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] { shown = shown || box.isVisible(); });
        watch.start(0);
        QCOMPARE(Ask(box, QMessageBox::Ok), QMessageBox::Ok);
        QCOMPARE(box.clickedButton(), box.button(QMessageBox::Ok));
        QCoreApplication::processEvents();
        QVERIFY(!shown && !box.isVisible());
    }
};

void TestCloseQuestions::everyModalWindowIsAnswered_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("upAtTheRequest");
    QTest::addColumn<QString>("answer");
    const QList<QPair<const char*, const char*>> kinds{
        {"file dialog", "none chosen"},      {"input dialog, text", "cancelled"}, {"input dialog, number", "cancelled"},
        {"notice", "Ok"},                    {"critical notice", "Ok"},           {"about box", "closed"},
        {"box with a choice", "No"},         {"dialog", "rejected"},              {"close question", "Yes"}};
    for (const auto& kind : kinds) {
        QTest::newRow(qPrintable(QStringLiteral("%1, up at the request").arg(QLatin1String(kind.first))))
            << QString::fromLatin1(kind.first) << true << QString::fromLatin1(kind.second);
        QTest::newRow(qPrintable(QStringLiteral("%1, opened after it").arg(QLatin1String(kind.first))))
            << QString::fromLatin1(kind.first) << false << QString::fromLatin1(kind.second);
    }
}

// Whatever modal window waits for a person when the system asks the program to end, or opens after,
// is answered at once with its safe choice: the program's static calls (a file dialog, an input
// dialog, a notice) as much as the close's own questions: the answer comes with nobody at the
// window, after the request and before the window is gone. The test closes a window that is left up
// past a hang bound itself, so that a fault fails rather than hangs.
void TestCloseQuestions::everyModalWindowIsAnswered()
{
    QFETCH(QString, kind);
    QFETCH(bool, upAtTheRequest);
    QFETCH(QString, answer);
    // Only a hang bound: ten times the three seconds an answer "at once" was once given.
    constexpr int kHangMs = 30000;
    // The steps in the order they came: the request, the person's stand-in (a window left up), the
    // window's end.
    QStringList steps;
    int answered = -1;
    QTimer request;
    if (upAtTheRequest) {
        request.setInterval(5);
        QObject::connect(&request, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible())
                return;
            request.stop();
            steps << QStringLiteral("request");
            answered = platform::closequestions::AnswerForTheSystem();
        });
        request.start();
    } else {
        steps << QStringLiteral("request");
        QCOMPARE(platform::closequestions::AnswerForTheSystem(), 0);
    }
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            steps << QStringLiteral("left up");
            modal->close();
        }
    });
    fallback.start(kHangMs);
    QElapsedTimer clock;
    clock.start();
    const QString said = OpenModal(kind);
    steps << QStringLiteral("ended");
    fallback.stop();
    qInfo("answered %lld ms after it opened", clock.elapsed());
    QCOMPARE(steps, (QStringList{QStringLiteral("request"), QStringLiteral("ended")}));
    QCOMPARE(said, answer);
    if (upAtTheRequest)
        QCOMPARE(answered, 1);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

// A dialog opened from a close's question (a file dialog over the loader's question) is answered first,
// then the question with its safe answer.
void TestCloseQuestions::aWindowOverAQuestionIsAnsweredWithIt()
{
    QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("Process is not completed !"),
                    QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    QString file = QStringLiteral("not opened");
    int answered = -1;
    QTimer::singleShot(0, &box, [&] {
        QTimer request;
        request.setInterval(5);
        QObject::connect(&request, &QTimer::timeout, [&] {
            if (qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) == nullptr)
                return;
            request.stop();
            answered = platform::closequestions::AnswerForTheSystem();
        });
        request.start();
        file = OpenModal(QStringLiteral("file dialog"));
    });
    QTimer fallback;
    QObject::connect(&fallback, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    fallback.start(8000);
    QCOMPARE(platform::closequestions::Ask(box, QMessageBox::Yes), QMessageBox::Yes);
    fallback.stop();
    QCOMPARE(file, QStringLiteral("none chosen"));
    QCOMPARE(answered, 2);
}

// A launched window has a close rule of its own, whose end (a switch-off, a question) its owner's close
// reaches: the request answers what waits above it, and leaves it to that end.
void TestCloseQuestions::aWindowUnderACloseRuleEndsByItsOwnRule()
{
    Ruled window;
    QString file = QStringLiteral("not opened");
    int answered = -1;
    bool stillUp = false;
    QTimer::singleShot(0, &window, [&] {
        QTimer request;
        request.setInterval(5);
        QObject::connect(&request, &QTimer::timeout, [&] {
            if (qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) == nullptr)
                return;
            request.stop();
            answered = platform::closequestions::AnswerForTheSystem();
        });
        request.start();
        file = OpenModal(QStringLiteral("file dialog"));
        QCoreApplication::processEvents();
        stillUp = window.isVisible();
        window.close();
    });
    QTimer fallback;
    QObject::connect(&fallback, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    fallback.start(8000);
    window.exec();
    fallback.stop();
    QCOMPARE(file, QStringLiteral("none chosen"));
    QCOMPARE(answered, 1);
    QVERIFY(stillUp);
}

void TestCloseQuestions::aCloseAnswersOnlyWhatDecidesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("answered");
    QTest::newRow("file dialog") << "file dialog" << "none chosen" << 1;
    QTest::newRow("input dialog") << "input dialog, text" << "cancelled" << 1;
    QTest::newRow("notice") << "notice" << "Ok" << 1;
    // What the person must answer: the close waits for it.
    QTest::newRow("box with a choice") << "box with a choice" << "person" << 0;
    QTest::newRow("close question") << "close question" << "person" << 0;
    QTest::newRow("a check's dialog") << "dialog" << "person" << 0;
}

// A close of a window that a modal window blocks (Qt drops it, the close rule holds it) answers the
// windows up that only wait for a person, as the system's request would, so that the close comes at
// once; a close's own question and a check's own dialog are left to the person. The program is not
// being ended for the system: nothing opened later is answered.
void TestCloseQuestions::aCloseAnswersOnlyWhatDecidesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, answer);
    QFETCH(int, answered);
    int count = -1;
    bool person = false;
    QTimer close;
    close.setInterval(5);
    QObject::connect(&close, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        if (count < 0) {
            count = platform::closequestions::AnswerForAClose(nullptr);
            return;
        }
        // Still up a moment later: the person answers it.
        close.stop();
        person = true;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->button(QMessageBox::No)->click();
        else
            modal->close();
    });
    close.start();
    const QString said = OpenModal(kind);
    close.stop();
    QCOMPARE(count, answered);
    QCOMPARE(person ? QStringLiteral("person") : said, answer);
    QVERIFY(!platform::closequestions::EndingForTheSystem());
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

// A notice that a window under a close rule of its own put up (a launched window's "Unable to create
// log.") is that window's: its end takes it, with its word. The close of another window leaves it; the
// close of its own window answers it.
void TestCloseQuestions::aCloseLeavesAnotherWindowsNotice()
{
    Ruled owner;
    owner.setModal(false);
    owner.show();
    int byAnother = -1;
    int byItsOwner = -1;
    QTimer close;
    close.setInterval(5);
    QObject::connect(&close, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        if (byAnother < 0) {
            byAnother = platform::closequestions::AnswerForAClose(nullptr);
            return;
        }
        close.stop();
        byItsOwner = platform::closequestions::AnswerForAClose(&owner);
    });
    close.start();
    QTimer fallback;
    QObject::connect(&fallback, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    fallback.start(8000);
    QMessageBox::critical(&owner, QString(), QStringLiteral("Unable to create log."));
    fallback.stop();
    QCOMPARE(byAnother, 0);
    QCOMPARE(byItsOwner, 1);
}

ORV_X_TEST_MAIN(TestCloseQuestions)
#include "tst_closequestions.moc"
