// The BNESTO manual test window: the parameter texts of each mode with the test on and off, the
// adapter prompts, values texts into the read-outs, the open sensor label and the USS packets.
#include "tests/support/autotesterfixture.h"
#include "tests/support/windowfixture.h"
#include "units/bnesto/dialogbnesto.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Each test opens its own window and sets widgets by "name=value" strings. The texts sent come in
// two steps: step 0 carries the supply, step 1 the mode number followed by that mode's parameters.
// In the other direction, a values text starts with the mode and the voltage, and the fields after
// them depend on the mode.
class TestDialogBNESTO : public QObject, protected WindowFixture<DialogBNESTO>
{
    Q_OBJECT

private slots:
    void cleanup() { window.reset(); }

    void titleAndDefaults();
    void modeTexts_data();
    void modeTexts();
    void values_data();
    void values();
    void openSensorLabel_data();
    void openSensorLabel();
    void ussPackets();
    void ussChannelResetsTheLoad();

private:
    QString Edit(const QString& name) const { return Widget<QLineEdit>(name)->text(); }
};

void TestDialogBNESTO::titleAndDefaults()
{
    OpenWindow(1, 1020, 42);
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки NESTO-1 # 1020"));
    auto* spin = Widget<QSpinBox>("spinBox_voltage");
    QCOMPARE((QList<int>{spin->value(), spin->minimum(), spin->maximum()}), (QList<int>{24, 9, 36}));
    // isHidden reports the widget's own hidden state; isVisible would also be false merely because
    // a parent is not shown.
    QVERIFY(Widget<QSpinBox>("spinBox_voltage_logic_1")->isHidden());
    // The discrete inputs are the starting mode, so their group is enabled and the USS group is
    // not.
    QVERIFY(Widget<QGroupBox>("groupBox_discret")->isEnabled());
    QVERIFY(!Widget<QGroupBox>("groupBox_uss")->isEnabled());

    // While the supply switch is off the load text carries no volts.
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 0 26 ", "TEST SET_PARAM 1 1 24 36 3 0 "}));
    SetTest(false);
    // The supply switch is turned while the test is off; sent is cleared next so that only the
    // switch-on is compared, now with 24 in place of 0.
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on=1")));
    sent.clear();
    SetTest(true);
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 24 26 ", "TEST SET_PARAM 1 1 24 36 3 0 "}));
    sent.clear();
    SetTest(false);
    // Order matters here: step 0 repeats the volts, step 1 goes to mode 0, and the stop comes
    // last.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 24 26", "TEST SET_PARAM 1 0", "TEST STOP"}));
}

// stepOne is the text after SET_PARAM: the step, the mode number, then the parameters of that
// mode, if it has some.
void TestDialogBNESTO::modeTexts_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("stepOne");

    // The last number is a bit mask with input 1 in bit 0 and input 12 in bit 11: 1 + 2048 = 2049.
    QTest::newRow("inputs 1 and 12") << QStringList{"checkBox_w1_plus=1", "checkBox_plus_w_12=1"} << ""
                                     << "1 1 24 36 3 2049 ";
    // The RONKU load travels as the index in its box, here 2, not as ohms; the USB load does the
    // same.
    QTest::newRow("RONKU, 41 Ohm") << QStringList{"radio_ronku=1", "comboBox_load_ronku1_9V=2"}
                                   << "Connect adapter RONKU to X3-7K then press OK." << "1 2 2 ";
    QTest::newRow("sine") << QStringList{"radio_sin=1", "spinBox_frequency_sin=140"} << "" << "1 3 140 40 ";
    QTest::newRow("RS-485") << QStringList{"radio_rs485=1"} << "" << "1 4 ";
    // USS sends the load in ohms, so index 1 becomes 375, and the frequency keeps its sign. The
    // second channel is mode 6, the first mode 5. The load is set after the channel because
    // clicking a channel button puts the load back to none.
    QTest::newRow("USS 2, 375 Ohm, -500 Hz")
        << QStringList{"radio_uss=1", "radioButton_uss2=1", "comboBox_load_uss_24V_40V=1", "spinBox_frequency_uss=-500"}
        << "" << "1 6 375 -500 ";
    QTest::newRow("CAN 2") << QStringList{"radio_can2=1"} << "Connect adapter CAN2 and USB to X3-7K then press OK." << "1 8 ";
    QTest::newRow("USB, 2.5 Ohm") << QStringList{"radio_usb=1", "comboBox_load_usb_5V=2"}
                                  << "Connect adapter CAN2 and USB to X3-7K then press OK." << "1 9 2 ";
    QTest::newRow("clock") << QStringList{"radio_clock=1"} << "" << "1 10 ";
    QTest::newRow("open sensor") << QStringList{"radio_open=1"} << "" << "1 7 ";
}

void TestDialogBNESTO::modeTexts()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, prompt);
    QFETCH(QString, stepOne);
    OpenWindow(1, 1020, 42);
    // Stays null when the row expects no prompt, and that selects the check further down.
    std::shared_ptr<autotestfixture::BoxAnswer> box;
    // The answer has to be armed before the settings are applied, because the prompt comes up
    // while a mode is being selected.
    if (!prompt.isEmpty())
        box = autotestfixture::AnswerMessageBox(QMessageBox::Ok);
    for (const QString& setting : settings)
        QVERIFY(SetWidget(window.get(), setting));
    if (box != nullptr) {
        QVERIFY(box->answered);
        QCOMPARE(box->text, prompt);
    } else {
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on=1")));
    // Created after all the settings, so the list holds just the two texts of the switch-on.
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 24 26 ", "TEST SET_PARAM " + stepOne}));
}

// Each expected entry names an edit and its text. Fields are split at blanks, and a row checks
// only the edits that matter to it.
void TestDialogBNESTO::values_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QStringList>("expected"); // name=text
    // 2049 is 2048 + 1, so inputs 1 and 12 read 1 and input 2 reads 0.
    QTest::newRow("inputs 1 and 12") << "1 11.9 2049 "
                                     << QStringList{"lineEdit_voltage_can_adc=11.9", "lineEdit_logic_w_1=1",
                                                    "lineEdit_logic_w_2=0", "lineEdit_logic_w_12=1"};
    // The voltage is taken, but the unfinished mask is not, so input 1 stays 0.
    QTest::newRow("mask without its blank") << "1 11.9 2049" << QStringList{"lineEdit_voltage_can_adc=11.9",
                                                                                    "lineEdit_logic_w_1=0"};
    QTest::newRow("RONKU") << "2 9.0 8.9 TRUE " << QStringList{"lineEdit_ronku_9V=8.9", "lineEdit_ronku_answer=ЕСТЬ"};
    // The answer is compared with case: only the capital TRUE counts as present.
    QTest::newRow("RONKU offline") << "2 9.0 8.9 true " << QStringList{"lineEdit_ronku_answer=НЕТ"};
    QTest::newRow("sine") << "3 9.0 140.0 " << QStringList{"lineEdit_frequency=140.0"};
    QTest::newRow("RS-485") << "4 9.0 TRUE " << QStringList{"lineEdit_rs485_answer=ЕСТЬ"};
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so the count must not pass
    // through an int.
    QTest::newRow("USS") << "6 9.0 12.0 4000000000 " << QStringList{"lineEdit_uss_12V=12.0", "lineEdit_count_uss=4000000000"};
    QTest::newRow("CAN 2 without the final blank") << "8 9.0 11.8 FALSE" << QStringList{"lineEdit_can2_answer=11.8"};
    QTest::newRow("USB") << "9 9.0 4.8 " << QStringList{"lineEdit_usb_5V=4.8"};
    // The date holds blanks itself, so everything after the voltage is shown as it came, the final
    // blank included.
    QTest::newRow("clock: the rest of the text") << "10 9.0 5.3.2024 9:7:3 (+3) "
                                                 << QStringList{"lineEdit_clock=5.3.2024 9:7:3 (+3) "};
    // The voltage is shown for a mode the window does not know, while the frequency edit keeps its
    // 0.
    QTest::newRow("unknown mode") << "11 9.1 1 " << QStringList{"lineEdit_voltage_can_adc=9.1", "lineEdit_frequency=0"};
}

void TestDialogBNESTO::values()
{
    QFETCH(QString, values);
    QFETCH(QStringList, expected);
    OpenWindow(1, 1020, 42);
    QVERIFY(SetWidget(window.get(), "radio_turn_on=1"));
    // No mode is selected in the window first; the mode number in the text alone decides which
    // edits are filled.
    Answer("TEST VALUES " + values);
    // Splits at the first equals sign: "lineEdit_usb_5V=4.8" gives the edit's name and 4.8.
    for (const QString& entry : expected)
        QCOMPARE(Edit(entry.section('=', 0, 0)), entry.section('=', 1));
}

void TestDialogBNESTO::openSensorLabel_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("style");
    QTest::newRow("closed") << "0" << "ЗАКРЫТО" << "color: green";
    QTest::newRow("open") << "1" << "ВСКРЫТО" << "color: red";
    // A state other than 0 or 1 blanks the label and turns it black, so an old verdict does not
    // linger.
    QTest::newRow("other") << "2" << "" << "color: black";
}

void TestDialogBNESTO::openSensorLabel()
{
    QFETCH(QString, state);
    OpenWindow(1, 1020, 42);
    QVERIFY(SetWidget(window.get(), "radio_turn_on=1"));
    QVERIFY(SetWidget(window.get(), "radio_open=1"));
    // Mode 7, then the voltage, then the sensor's state.
    Answer("TEST VALUES 7 9.0 " + state + " ");
    auto* label = Widget<QLabel>("label_open");
    // QTEST compares with the named column of the current data row, so these two need no QFETCH.
    QTEST(label->text(), "text");
    QTEST(label->styleSheet(), "style");
}

void TestDialogBNESTO::ussPackets()
{
    OpenWindow(1, 1020, 42);
    QVERIFY(SetWidget(window.get(), "radio_uss=1"));
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    // An old count, there to show that sending the packets empties the edit before the reply
    // arrives.
    Widget<QLineEdit>("lineEdit_count_uss")->setText("5");
    Widget<QPushButton>("pushButton_send_impulses_uss")->click();
    // The test was never switched on, yet the request goes out. Its 0 and 480 are the load and
    // frequency that the USS mode also sends in step 1.
    QCOMPARE(Texts(sent), QStringList{"TEST REQUEST 0 480 120 "});
    QCOMPARE(Edit("lineEdit_count_uss"), QString());
    Answer("TEST REQUEST 120");
    QCOMPARE(Edit("lineEdit_count_uss"), QStringLiteral("120"));
    // Outside the USS modes the stand answers nothing, and that is shown.
    Answer("TEST REQUEST ");
    QCOMPARE(Edit("lineEdit_count_uss"), QString());
}

void TestDialogBNESTO::ussChannelResetsTheLoad()
{
    OpenWindow(1, 1020, 42);
    QVERIFY(SetWidget(window.get(), "radio_uss=1"));
    // A load other than the first, so that the reset to index 0 can be seen.
    QVERIFY(SetWidget(window.get(), "comboBox_load_uss_24V_40V=2"));
    SetTest(true);
    // A marker text: finding the edit empty afterwards proves that the read-outs were cleared.
    Widget<QLineEdit>("lineEdit_frequency")->setText("x");
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    // Clicking the checked channel again: no load, readouts cleared, both steps sent again.
    Widget<QRadioButton>("radioButton_uss1")->click();
    QCOMPARE(Widget<QComboBox>("comboBox_load_uss_24V_40V")->currentIndex(), 0);
    QCOMPARE(Edit("lineEdit_frequency"), QString());
    // The first text already has load 0, and the pair of steps follows it. Step 0 says 0 volts
    // because this test leaves the supply switch off.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 1 5 0 480 ", "TEST SET_PARAM 0 0 26 ", "TEST SET_PARAM 1 5 0 480 "}));
}

QTEST_MAIN(TestDialogBNESTO)
#include "tst_bnesto.moc"
