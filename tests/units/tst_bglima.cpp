// The BGLIMA manual test window: its title and supply range, the parameter texts of the test switch
// and the load choice, the two output readings of a values text, and the voltage buttons.
#include "tests/support/windowfixture.h"
#include "units/bglima/dialogbglima.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

// Every test opens its own window and cleanup() destroys it, so no form state passes from one test
// to the next. Outgoing texts are caught by a signal spy, incoming ones are fed through Answer().
// A spy starts empty, so anything sent before it is made goes uncounted, and the place where a
// test creates it decides what the comparison covers.
class TestDialogBGLIMA : public QObject, protected WindowFixture<DialogBGLIMA>
{
    Q_OBJECT

private slots:
    void cleanup() { window.reset(); }

    void opens();
    void testSwitchTexts();
    void loadChoiceResendsOnlyWhileOn();
    void readings_data();
    void readings();
    void voltageButtons();
};

void TestDialogBGLIMA::opens()
{
    OpenWindow(1, 123, 0);
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки GLIM-1 # 123"));
    QCOMPARE(Widget<QGroupBox>("groupBox_block")->title(), QStringLiteral("GLIM-1"));
    auto* spin = Widget<QSpinBox>("spinBox_voltage");
    QCOMPARE(spin->value(), 110);
    QCOMPARE(spin->minimum(), 30);
    QCOMPARE(spin->maximum(), 180);
    auto* load = Widget<QComboBox>("comboBox_load_test");
    QCOMPARE(load->count(), 27);
    QCOMPARE(load->currentText(), QStringLiteral("1200 Om"));
    QCOMPARE(load->itemText(26), QStringLiteral("выкл"));
}

// The load number counts down from the choice: 26 minus the index, so index 0 gives 26 and index
// 13 gives 13. Switching off sends 26 again although index 13 is still chosen, and TEST STOP has
// to come last.
void TestDialogBGLIMA::testSwitchTexts()
{
    OpenWindow(1, 123, 0);
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on=1")));
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    // Both sets give the same text: it goes out once.
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 110 26"});
    sent.clear();
    Widget<QComboBox>("comboBox_load_test")->setCurrentIndex(13);
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 110 13"});
    sent.clear();
    SetTest(false);
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 110 26", "TEST STOP"}));
}

void TestDialogBGLIMA::loadChoiceResendsOnlyWhileOn()
{
    OpenWindow(1, 123, 0);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    // Index 26 would send load 0. With the test off nothing goes out, but the choice is kept and
    // shows up in the first text after the switch.
    Widget<QComboBox>("comboBox_load_test")->setCurrentIndex(26);
    QVERIFY(sent.isEmpty());
    SetTest(true);
    // The supply switch is off: the texts carry no volts.
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 0 0"});
    sent.clear();
    Widget<QComboBox>("comboBox_load_test")->setCurrentIndex(0);
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 0 26"});
}

// A field counts only once a blank closes it. In "47.9 23.8" the second number has none and is
// dropped, while two blanks alone make two empty fields that clear both read-outs.
void TestDialogBGLIMA::readings_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("out48");
    QTest::addColumn<QString>("out24");
    QTest::newRow("both") << "47.9 23.8 " << "47.9" << "23.8";
    QTest::newRow("second read failed") << "47.9 " << "47.9" << "";
    QTest::newRow("last field without its blank") << "47.9 23.8" << "47.9" << "";
    QTest::newRow("more fields: the last stays") << "47.9 23.8 11.1 " << "47.9" << "11.1";
    QTest::newRow("no blank at all") << "47.9" << "0" << "";
    QTest::newRow("empty fields") << "  " << "" << "";
}

void TestDialogBGLIMA::readings()
{
    QFETCH(QString, values);
    QFETCH(QString, out48);
    QFETCH(QString, out24);
    OpenWindow(1, 123, 0);
    Answer(QStringLiteral("TEST VALUES ") + values);
    QCOMPARE(Widget<QLineEdit>("lineEdit_voltage_bhumra_adc")->text(), out48);
    QCOMPARE(Widget<QLineEdit>("lineEdit_voltage_out_adc")->text(), out24);
}

void TestDialogBGLIMA::voltageButtons()
{
    OpenWindow(1, 123, 0);
    // Switched on before the spy exists, so that only the texts caused by the buttons are
    // compared.
    Widget<QRadioButton>("radio_turn_on")->setChecked(true);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    Widget<QPushButton>("button_max_voltage")->click();
    QCOMPARE(Widget<QSpinBox>("spinBox_voltage")->value(), 160);
    QCOMPARE(Texts(sent), QStringList{"SET_VOLTAGE 160"});
    sent.clear();
    // The signal is raised by hand with the value still at 160: an edit that ends without a change
    // must not repeat the command.
    emit Widget<QSpinBox>("spinBox_voltage")->editingFinished();
    QVERIFY(sent.isEmpty());
    Widget<QPushButton>("button_limit")->click();
    QCOMPARE(Widget<QSpinBox>("spinBox_voltage")->value(), 180);
}

QTEST_MAIN(TestDialogBGLIMA)
#include "tst_bglima.moc"
