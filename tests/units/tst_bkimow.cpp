// The BKIMOW manual test window: the texts of its exchange switch, rate, load, brightness and display
// controls (nothing while the exchange is off), and what values texts do: the keyboard supply shown,
// the unit's key messages echoed as key names, and the banner asked for once the unit draws current.
#include "tests/support/windowfixture.h"
#include "units/bkimow/dialogbkimow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

// Drives the BKIMOW window with scripted steps and made-up unit answers, and compares the command
// texts it emits. Each test that has a _data partner runs once per row of it, and cleanup() drops
// the window between runs, so the rows are independent. The steps are strings that DoStep plays on
// the widgets; a signal spy on dialog_send_command collects what goes out. keyTable() checks the
// key numbers by themselves, and valuesAnswers() expects the same numbers in the "3 n" requests,
// so a change to the key table touches both.
class TestDialogBKIMOW : public QObject, protected WindowFixture<DialogBKIMOW>
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every data row, also after one that left early at a failed check,
    // so a half-used window does not reach the next row.
    void cleanup() { window.reset(); }

    void startState();
    void controlTexts_data();
    void controlTexts();
    void keyTable_data();
    void keyTable();
    void valuesAnswers_data();
    void valuesAnswers();
};

void TestDialogBKIMOW::startState()
{
    OpenWindow(0, 1010, 20);
    const QString title = QStringLiteral("BKIMO DORVIK-М1(RS485 +24В)");
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки ") + title);
    QCOMPARE(Widget<QGroupBox>("groupBox_block")->title(), title);
    QVERIFY(!Widget<QGroupBox>("TestOnOffGroup")->isEnabled());
    QCOMPARE(Widget<QComboBox>("comboBox")->currentText(), QStringLiteral("9"));
    QCOMPARE(Widget<QComboBox>("comboBox")->count(), 9);
    QCOMPARE(Widget<QComboBox>("comboBox_speed")->currentText(), QStringLiteral("4800"));
    QCOMPARE(Widget<QComboBox>("comboBox_load")->count(), 3);
    // Equal limits pin the supply at 24 V: the spin box leaves nothing to choose.
    auto* voltage = Widget<QSpinBox>("spinBox_voltage");
    QCOMPARE(voltage->minimum(), 24);
    QCOMPARE(voltage->maximum(), 24);
}

// A step is "click:widget", "widget=index" or "call:slot". The texts column is the complete
// expected output in order, trailing blanks included.
void TestDialogBKIMOW::controlTexts_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("texts");

    const QString on = QStringLiteral("click:radio_turn_on_test");
    const QStringList onTexts{"TEST SET_PARAM 0 ", "TEST SET_PARAM 1 0 4800 "};
    QTest::newRow("exchange on") << QStringList{on} << onTexts;
    QTest::newRow("exchange off") << QStringList{on, "click:radio_turn_off_test"}
                                  << onTexts + QStringList{"TEST SET_PARAM ", "TEST STOP"};
    // A change while the exchange is on resends the whole parameter set, so the second text still
    // carries the 9600 chosen one step before.
    QTest::newRow("rate and load while on")
        << QStringList{on, "comboBox_speed=1", "comboBox_load=2"}
        << onTexts + QStringList{"TEST SET_PARAM 1 0 9600 ", "TEST SET_PARAM 1 41 9600 "};
    // Changes made while off send nothing by themselves. Their values appear in the second
    // switch-on text: rate index 2 gives 19200 and load index 1 gives 27.
    QTest::newRow("rate and load while off go out with the next switch-on")
        << QStringList{"comboBox_speed=2", "comboBox_load=1", on}
        << QStringList{"TEST SET_PARAM 0 ", "TEST SET_PARAM 1 27 19200 "};
    QTest::newRow("display pictures") << QStringList{on, "click:show_abc", "click:show_light", "click:show_empty"}
                                      << onTexts + QStringList{"TEST REQUEST 0 1", "TEST REQUEST 0 2", "TEST REQUEST 0 0"};
    // The level sent is the list index plus one: index 0 asks for 1, index 4 for 5.
    QTest::newRow("first level") << QStringList{on, "comboBox=0", "comboBox=4"}
                                 << onTexts + QStringList{"TEST REQUEST 1 1", "TEST REQUEST 1 5"};
    // The second click on an already ticked box must repeat its request rather than untick it
    // silently.
    QTest::newRow("second level, a ticked box clicked again")
        << QStringList{on, "click:checkBox_40", "click:checkBox_40", "click:checkBox_120", "click:checkBox_15"}
        << onTexts + QStringList{"TEST REQUEST 2 3", "TEST REQUEST 2 3", "TEST REQUEST 2 10", "TEST REQUEST 2 1"};
    QTest::newRow("controls with the exchange off")
        << QStringList{"comboBox=2", "call:on_show_abc_clicked", "call:on_show_empty_clicked"} << QStringList{};
}

void TestDialogBKIMOW::controlTexts()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, texts);
    OpenWindow(0, 1010, 20);
    // The spy starts after the window is open, so only texts caused by the steps are compared.
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    for (const QString& step : steps)
        QVERIFY2(DoStep(window.get(), step), qPrintable(step));
    QCOMPARE(Texts(sent), texts);
    // The last click of that row was on checkBox_15, so the earlier choice must have been
    // released: the boxes act as one exclusive group.
    if (steps.contains(QStringLiteral("click:checkBox_40")))
        QVERIFY(Widget<QCheckBox>("checkBox_15")->isChecked() && !Widget<QCheckBox>("checkBox_40")->isChecked());
}

void TestDialogBKIMOW::keyTable_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("key");
    // Indexed by the code digit; -1 means that the code has no key.
    const int functionKeys[10] = {3, 1, 2, 0, 4, 16, 17, 5, 6, -1};
    for (int code = 0; code <= 9; ++code) {
        // Code 0 is the exception and gives 18; the others are shifted by 6, so 1 gives 7 and 9
        // gives 15.
        QTest::addRow("kind 0 code %d", code) << 0 << code << (code == 0 ? 18 : code + 6);
        QTest::addRow("kind 1 code %d", code) << 1 << code << functionKeys[code];
    }
    // A kind outside 0 and 1 still yields a key: the result equals that of kind 1 with code 3.
    QTest::newRow("kind 7 code 3") << 7 << 3 << 0;
}

void TestDialogBKIMOW::keyTable()
{
    QFETCH(int, kind);
    QFETCH(int, code);
    QFETCH(int, key);
    QCOMPARE(DialogBKIMOW::KeyIndex(kind, code), key);
}

void TestDialogBKIMOW::valuesAnswers_data()
{
    // Values answers in turn, each "current|values text" (current: the supply read-out before it);
    // the requests they cause in all.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QString>("voltage");

    const QStringList on{"click:radio_turn_on_test"};
    // The digits after the marker are kind and code: "05" is kind 0, code 5, hence key 5 + 6 = 11.
    // Request "0 0" clears the display before the name is written.
    QTest::newRow("a key: clear first, then its name")
        << on << QStringList{"0.00|10.0 >BVINTA05xyz "} << QStringList{"0 0", "3 11"} << "10.0";
    QTest::newRow("two keys in one answer, one clear")
        << on << QStringList{"0.00|9.9 >BVINTA13abc>BVINTA01abc "} << QStringList{"0 0", "3 0", "3 7"} << "9.9";
    // Kind 2 with code 9 has no key, and then even the clear is left out.
    QTest::newRow("no key for kind 2 code 9") << on << QStringList{"0.00|10.0 >BVINTA29abc "} << QStringList{}
                                              << "10.0";
    QTest::newRow("non-digits count as 0") << on << QStringList{"0.00|10.0 >BVINTAxxabc "}
                                           << QStringList{"0 0", "3 18"} << "10.0";
    QTest::newRow("a message cut by the polling waits for its rest")
        << on << QStringList{"0.00|10.0 junk>BVINTA0 ", "0.00|10.1 5abc "} << QStringList{"0 0", "3 11"} << "10.1";
    // The two receive fields join to ">BVINTA16abc": kind 1, code 6, key 17.
    QTest::newRow("junk before a marker and a half marker")
        << on << QStringList{"0.00|10.0 noise>BVI ", "0.00|10.0 NTA16abc "} << QStringList{"0 0", "3 17"} << "10.0";
    QTest::newRow("character table, then a key: clear again")
        << QStringList{"click:radio_turn_on_test", "click:show_abc"} << QStringList{"0.00|10.0 >BVINTA13abc "}
        << QStringList{"0 0", "3 0"} << "10.0";
    QTest::newRow("clear keeps the echo going")
        << QStringList{"click:radio_turn_on_test"}
        << QStringList{"0.00|10.0 >BVINTA13abc ", "0.00|10.0 >BVINTA14abc "} << QStringList{"0 0", "3 0", "3 4"}
        << "10.0";
    QTest::newRow("banner once while the current stays up")
        << on << QStringList{"0.11|10.0  ", "0.50|10.0  "} << QStringList{"0 3"} << "10.0";
    // The limit is strict: 0.11 asks for the banner, 0.10 counts as stopped and arms it again.
    QTest::newRow("0.1 A is not running: re-armed")
        << on << QStringList{"0.11|10.0  ", "0.10|10.0  ", "0.11|10.0  "} << QStringList{"0 3", "0 3"} << "10.0";
    QTest::newRow("no banner with the exchange off") << QStringList{} << QStringList{"0.90|10.0  "}
                                                     << QStringList{} << "10.0";
    // Without its closing blank the receive field is not taken, though the voltage before it is.
    QTest::newRow("receive field of a text that ends early") << on << QStringList{"0.00|10.0 >BVINTA05abc"}
                                                             << QStringList{} << "10.0";
}

void TestDialogBKIMOW::valuesAnswers()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, requests);
    QFETCH(QString, voltage);
    OpenWindow(0, 1010, 20);
    for (const QString& step : steps)
        QVERIFY2(DoStep(window.get(), step), qPrintable(step));
    // Created after the steps, so the switch-on texts and the picture request do not count.
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    for (const QString& answer : answers) {
        // The current is not part of the values text; the window has to find it in this read-out,
        // so it is set before the answer arrives.
        Widget<QLineEdit>("lineEdit_current")->setText(answer.section(QLatin1Char('|'), 0, 0));
        Answer(QStringLiteral("TEST VALUES ") + answer.section(QLatin1Char('|'), 1));
    }
    QStringList expected;
    for (const QString& request : requests)
        expected << QStringLiteral("TEST REQUEST ") + request;
    // The filter drops other commands, but the number and order of the requests still have to
    // match.
    QCOMPARE(Texts(sent).filter(QStringLiteral("TEST REQUEST")), expected);
    QCOMPARE(Widget<QLineEdit>("lineEdit_voltage")->text(), voltage);
}

QTEST_MAIN(TestDialogBKIMOW)
#include "tst_bkimow.moc"
