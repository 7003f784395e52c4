// The questions a close puts, in one place: a person answers them as ever until the system asks the
// program to end; then each box up is answered with its safe choice (the innermost first), and each
// box to come is answered at once, never shown, with the button that answered it as a click tells.

#include "platform/closequestions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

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

QTEST_MAIN(TestCloseQuestions)
#include "tst_closequestions.moc"
