// The BKIMO manual test window: the texts its test switch, load, mode, keys, display and sound
// controls send (nothing while the test is off), the key result shown from a request answer, and the
// keyboard supply shown from a values text.
#include "tests/support/windowfixture.h"
#include "units/bkimo/dialogbkimo.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

// Drives the real window through its widgets and slots and watches both directions: the texts it
// emits through dialog_send_command, caught by a signal spy, and the labels and fields it changes
// when Answer hands it a received text. Each test opens its own window with OpenWindow before
// touching any widget, and cleanup destroys it afterwards. QObject has to stay the first base
// class, as Qt's meta-object compiler requires.
class TestDialogBKIMO : public QObject, protected WindowFixture<DialogBKIMO>
{
    Q_OBJECT

private slots:
    // Runs after every data row, so no switch position or label text carries over to the next one.
    // Widget pointers taken from the window are invalid after this.
    void cleanup() { window.reset(); }

    void titles();
    void controlTexts_data();
    void controlTexts();
    void modeSwitchesTheColumns();
    void keyResult_data();
    void keyResult();
    void keyboardSupply_data();
    void keyboardSupply();
};

void TestDialogBKIMO::titles()
{
    // The first two numbers show up in the titles: 2 gives BKIMO-2 and 1009 follows the # sign.
    OpenWindow(2, 1009, 19);
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки BKIMO-2 # 1009"));
    QCOMPARE(Widget<QGroupBox>("groupBox_block")->title(), QStringLiteral("BKIMO-2"));
    QVERIFY(!Widget<QGroupBox>("TestOnOffGroup")->isEnabled());
}

// A step is "click:" with a widget name, "name=value" to set a control, or "call:" with a slot
// name. SET_PARAM carries the load first and the mode second, where 1 is the keyboard mode and 0
// the sound mode. REQUEST starts with its kind: 0 for sound, 1 for display, 2 for a key.
void TestDialogBKIMO::controlTexts_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("texts");

    const QString on = QStringLiteral("click:radio_turn_on_test");
    const QString onText = QStringLiteral("TEST SET_PARAM 1 1");
    QTest::newRow("test on") << QStringList{on} << QStringList{onText};
    // Switching off sends two texts in this order: SET_PARAM with no values after its blank, then
    // STOP.
    QTest::newRow("test off") << QStringList{on, "click:radio_turn_off_test"}
                              << QStringList{onText, "TEST SET_PARAM ", "TEST STOP"};
    // Each change sends the whole pair again, so the load stays 0 in the second text.
    QTest::newRow("load off, then sound mode")
        << QStringList{on, "click:checkBox_load", "click:radio_voice_turn_on"}
        << QStringList{onText, "TEST SET_PARAM 0 1", "TEST SET_PARAM 0 0"};
    // The two changes send nothing by themselves. The switch-on then reads the controls as they
    // stand and sends one text with both zeros.
    QTest::newRow("changes while off go out with the next switch-on")
        << QStringList{"checkBox_load=0", "radio_voice_turn_on=1", on} << QStringList{"TEST SET_PARAM 0 0"};
    // The number after the kind is the key's code, which does not follow the digit on the key: key
    // 1 has 105.
    QTest::newRow("keys") << QStringList{on, "click:kb_1", "click:kb_star", "click:kb_grid", "click:kb_P", "click:kb_right"}
                          << QStringList{onText, "TEST REQUEST 2 105", "TEST REQUEST 2 126", "TEST REQUEST 2 113",
                                         "TEST REQUEST 2 77", "TEST REQUEST 2 106"};
    QTest::newRow("display") << QStringList{on, "click:show_abc", "click:show_light", "click:show_empty"}
                             << QStringList{onText, "TEST REQUEST 1 1", "TEST REQUEST 1 2", "TEST REQUEST 1 0"};
    // Kind 0 is followed by the message number and the volume, here 1 and 20 as the window opens
    // with them. Choosing the sound mode comes first and adds its own SET_PARAM.
    QTest::newRow("sound with the initial number and volume")
        << QStringList{on, "radio_voice_turn_on=1", "click:play_message"}
        << QStringList{onText, "TEST SET_PARAM 1 0", "TEST REQUEST 0 1 20"};
    // A spin box cuts a value to its range, so these texts also prove that the ranges reach 65535
    // and 255.
    QTest::newRow("sound, largest number and volume")
        << QStringList{on, "radio_voice_turn_on=1", "spinBox_number_message=65535", "spinBox_volume=255",
                       "click:play_message"}
        << QStringList{onText, "TEST SET_PARAM 1 0", "TEST REQUEST 0 65535 255"};
    // The slots themselves send nothing while the test is off, whatever calls them.
    QTest::newRow("controls with the test off")
        << QStringList{"call:on_kb_1_clicked", "call:on_show_abc_clicked", "call:on_show_empty_clicked",
                       "call:on_play_message_clicked"}
        << QStringList{};
    // Both slots are called after a period with the test on, which shows that switching off
    // silences them again: nothing follows STOP.
    QTest::newRow("controls after the test went off")
        << QStringList{on, "click:radio_turn_off_test", "call:on_kb_0_clicked", "call:on_show_light_clicked"}
        << QStringList{onText, "TEST SET_PARAM ", "TEST STOP"};
}

void TestDialogBKIMO::controlTexts()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, texts);
    OpenWindow(2, 1009, 19);
    // The spy is attached after the window has opened, so the list holds just what the steps
    // cause.
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    // The step's text is the failure message, since one data row runs several steps.
    for (const QString& step : steps)
        QVERIFY2(DoStep(window.get(), step), qPrintable(step));
    // The full lists are compared, so an extra, missing or reordered text fails the row.
    QCOMPARE(Texts(sent), texts);
}

void TestDialogBKIMO::modeSwitchesTheColumns()
{
    OpenWindow(2, 1009, 19);
    auto* keyboard = Widget<QGroupBox>("groupBox_kb");
    auto* sound = Widget<QGroupBox>("groupBox_voice");
    // Inside the disabled test group: enabled of their own.
    auto* group = Widget<QGroupBox>("TestOnOffGroup");
    // isEnabled would be false for both boxes while the group around them is disabled. isEnabledTo
    // leaves that group out and shows each box's own state: keyboard on, sound off.
    QVERIFY(keyboard->isEnabledTo(group) && !sound->isEnabledTo(group));
    QVERIFY(DoStep(window.get(), "click:radio_turn_on_test"));
    QVERIFY(Widget<QGroupBox>("TestOnOffGroup")->isEnabled());
    QVERIFY(DoStep(window.get(), "click:radio_voice_turn_on"));
    QVERIFY(!keyboard->isEnabled() && sound->isEnabled());
    // This box does not depend on the mode and stays usable in the sound mode.
    QVERIFY(Widget<QGroupBox>("groupBox_6")->isEnabled());
    QVERIFY(DoStep(window.get(), "click:radio_turn_off_test"));
    QVERIFY(!Widget<QGroupBox>("TestOnOffGroup")->isEnabled());
}

void TestDialogBKIMO::keyResult_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("symbol");

    // Each answer follows "2 OK 105 ", which shows "OK" and "1".
    QTest::newRow("key registered") << "2 OK 114 " << "OK" << "2";
    // The code is looked up whatever the result word says, so ERROR still comes with a symbol.
    QTest::newRow("release code") << "2 ERROR 240 " << "ERROR" << "П";
    // A complete code field without a matching key clears the symbol, so the previous key is not
    // left on show.
    QTest::newRow("code of no key") << "2 OK 7 " << "OK" << "";
    QTest::newRow("unreadable code") << "2 ERROR x " << "ERROR" << "";
    // The result word has its blank and is shown. The code has none, so it is not taken and the
    // symbol keeps the earlier "1", unlike the unreadable code above, which clears it.
    QTest::newRow("code without its blank") << "2 ERROR 113" << "ERROR" << "1";
    // With no fields after the kind both labels stay as they were.
    QTest::newRow("failed exchange: kind only") << "2 " << "OK" << "1";
    QTest::newRow("display answer") << "1 " << "OK" << "1";
    QTest::newRow("sound answer") << "0 " << "OK" << "1";
    // The kind is compared as a whole field, so 22 is not taken for 2 followed by something else.
    QTest::newRow("kind 2 in a longer number") << "22 ERROR 240 " << "OK" << "1";
}

void TestDialogBKIMO::keyResult()
{
    QFETCH(QString, answer);
    QFETCH(QString, info);
    QFETCH(QString, symbol);
    OpenWindow(2, 1009, 19);
    // Sets both labels to known texts first, so a row expecting "OK" and "1" shows that its own
    // answer left them alone.
    Answer(QStringLiteral("TEST REQUEST 2 OK 105 "));
    QCOMPARE(Widget<QLabel>("label_kb_info")->text(), QStringLiteral("OK"));
    QCOMPARE(Widget<QLabel>("label_kb_char")->text(), QStringLiteral("1"));
    Answer(QStringLiteral("TEST REQUEST ") + answer);
    QCOMPARE(Widget<QLabel>("label_kb_info")->text(), info);
    QCOMPARE(Widget<QLabel>("label_kb_char")->text(), symbol);
}

void TestDialogBKIMO::keyboardSupply_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one field") << "12.3 " << "12.3";
    QTest::newRow("further fields ignored") << "11.8 7 " << "11.8";
    // An unfinished field is not taken, so the window shows 0.0 and not 12.3.
    QTest::newRow("field without its blank") << "12.3" << "0.0";
}

void TestDialogBKIMO::keyboardSupply()
{
    QFETCH(QString, values);
    QFETCH(QString, shown);
    OpenWindow(2, 1009, 19);
    Answer(QStringLiteral("TEST VALUES ") + values);
    QCOMPARE(Widget<QLineEdit>("lineEdit_voltage_kb")->text(), shown);
}

// The test creates widgets, which need the QApplication that this macro sets up.
QTEST_MAIN(TestDialogBKIMO)
#include "tst_bkimo.moc"
