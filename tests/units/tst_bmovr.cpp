// The BMOVR manual test window: the channel's texts, the cabling prompt on every change of channel,
// and the edits filled from a values text.
#include "tests/support/windowfixture.h"
#include "units/bmovr/dialogbmovr.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

// Every test starts from the window that init opens for model 1, number 57, and watches
// dialog_send_command for the texts it sends. A change of channel opens a modal box, so the tests
// switch channels through SelectChannel, which has the answer ready beforehand.
class TestDialogBMOVR : public QObject, protected WindowFixture<DialogBMOVR>
{
    Q_OBJECT

private slots:
    void init() { OpenWindow(1, 57, 30); }
    void cleanup() { window.reset(); }

    void testOnAndOff();
    void channelChange_data();
    void channelChange();
    void readOuts_data();
    void readOuts();

private:
    // Selects a channel; the prompt it shows is read and closed. Returns the prompt's text.
    QString SelectChannel(const char* button)
    {
        QString prompt;
        // Queued before the button is set, because the box blocks inside setChecked; the timer
        // then fires in the box's own event loop and closes it. The button must not be checked
        // already, or no change occurs and no prompt appears.
        QTimer::singleShot(0, [&prompt] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // If another kind of window is active, the text stays empty and the caller's
            // comparison fails.
            if (box != nullptr) {
                prompt = box->text();
                box->accept();
            }
        });
        Widget<QRadioButton>(button)->setChecked(true);
        return prompt;
    }
};

void TestDialogBMOVR::testOnAndOff()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки BMOVR-1 # 57"));
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    // The first number is the step, the second the channel, the third the unit's number given to
    // OpenWindow.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 1 57 ", "TEST SET_PARAM 1 1 57 "}));
    sent.clear();
    SetTest(false);
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0", "TEST STOP"}));
}

void TestDialogBMOVR::channelChange_data()
{
    QTest::addColumn<bool>("testOn");
    QTest::addColumn<QStringList>("sent");
    // A change of channel repeats step 1 only; step 0 goes out just with the switch-on.
    QTest::newRow("test on: sent after the prompt") << true << QStringList{"TEST SET_PARAM 1 2 57 "};
    QTest::newRow("test off: nothing sent") << false << QStringList{};
}

void TestDialogBMOVR::channelChange()
{
    QFETCH(bool, testOn);
    QFETCH(QStringList, sent);
    // Switched before the spy exists, so the switch-on texts stay out of the comparison.
    SetTest(testOn);
    QSignalSpy spy(window.get(), &StandartInfoDialog::dialog_send_command);
    QCOMPARE(SelectChannel("radioButton_can2"),
             QStringLiteral("Connect socket\r\n (CAN-2) to X3 \r\n (M-1)X3-7K to X7 then press OK."));
    QCOMPARE(Texts(spy), sent);
    spy.clear();
    QCOMPARE(SelectChannel("radioButton_can1"),
             QStringLiteral("Connect socket\r\n (CAN-2) to X1 \r\n (M-1)X3-7K to X5 then press OK."));
    if (!testOn) {
        // The channel chosen while off goes out with the switch-on.
        SelectChannel("radioButton_can2");
        spy.clear();
        SetTest(true);
        // Both steps carry channel 2, so the window kept the choice made while the test was off.
        QCOMPARE(Texts(spy), (QStringList{"TEST SET_PARAM 0 2 57 ", "TEST SET_PARAM 1 2 57 "}));
    }
}

// The first field has no edit among these three; fields two to four fill NodeID, in and out. A
// field counts only once a blank follows it, which is why "12.3 ERROR" leaves the NodeID empty.
void TestDialogBMOVR::readOuts_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QStringList>("shown"); // NodeID, in, out
    QTest::newRow("the handler's text") << "12.3 OK " << QStringList{"OK", "", ""};
    QTest::newRow("four fields, the fifth ignored") << "1 2 3 4 5 " << QStringList{"2", "3", "4"};
    QTest::newRow("only the reading") << "12.3 " << QStringList{"", "", ""};
    QTest::newRow("no trailing blank") << "12.3 ERROR" << QStringList{"", "", ""};
}

void TestDialogBMOVR::readOuts()
{
    QFETCH(QString, values);
    QFETCH(QStringList, shown);
    Answer("TEST VALUES " + values);
    // All three edits are compared at once, so a field landing in the wrong edit shows up as well.
    QCOMPARE((QStringList{Widget<QLineEdit>("lineEdit_ID")->text(), Widget<QLineEdit>("lineEdit_In")->text(),
                          Widget<QLineEdit>("lineEdit_Out")->text()}),
             shown);
}

QTEST_MAIN(TestDialogBMOVR)
#include "tst_bmovr.moc"
