// The SELTA manual test window: the parameter texts of each input mode with the test on and off,
// the contact mask with its W14 return, values texts into the read-outs, the DPS send button and
// what the model number changes.
#include "tests/support/windowfixture.h"
#include "units/selta/dialogselta.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

// Drives a DialogSELTA window through the object names of its widgets and compares what it sends
// and shows. A test opens the window for a model and sets widgets with "name=value" strings. It
// then either spies on dialog_send_command while a control is used, or passes an answer text in
// and reads the line edits. The helpers share the fixture's window, and cleanup drops it after
// each data row, so no setting carries over. Order matters: read-outs follow the values only once
// radio_turn_on is set, and a spy is made after the set-up so that earlier texts stay out of it.
class TestDialogSELTA : public QObject, protected WindowFixture<DialogSELTA>
{
    Q_OBJECT

private slots:
    void cleanup() { window.reset(); }

    void modeTexts_data();
    void modeTexts();
    void contactMask_data();
    void contactMask();
    void values_data();
    void values();
    void valuesOnlyWhileSupplied();
    void modelRanges_data();
    void modelRanges();
    void groupSwitchEnablesTheOtherSide();
    void dpsButton();

private:
    QString Edit(const QString& name) const { return Widget<QLineEdit>(name)->text(); }
    // The form names its boxes in two patterns, split after W10: Box(3, false) finds
    // checkBox_w3_minus, Box(13, true) finds checkBox_plus_w_13.
    QCheckBox* Box(int line, bool plus) const
    {
        const QString name = line <= 10 ? QStringLiteral("checkBox_w%1_%2").arg(line).arg(plus ? "plus" : "minus")
                                        : QStringLiteral("checkBox_%1_w_%2").arg(plus ? "plus" : "minus").arg(line);
        return Widget<QCheckBox>(name);
    }
};

void TestDialogSELTA::modeTexts_data()
{
    QTest::addColumn<uint>("model");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("onTexts");

    // Parameter 0 carries the supply voltage and then the test load code. The blank at the end is
    // part of the text, as the comparison is exact.
    const QString step0 = "TEST SET_PARAM 0 75 26 ";
    QTest::newRow("fuel sensors, the form's mode") << 1u << QStringList{} << QStringList{step0, "TEST SET_PARAM 1 1 0 "};
    QTest::newRow("fuel sensors, second 9 V load") << 1u << QStringList{"comboBox_load_9V_485=2"}
                                                   << QStringList{step0, "TEST SET_PARAM 1 1 2 "};
    // The discrete mode on model 1 takes the 48 V range; group A returns through W14 minus (bit 27).
    QTest::newRow("discrete, defaults") << 1u << QStringList{"radio_discret=1"}
                                        << QStringList{"TEST SET_PARAM 0 48 26 ", "TEST SET_PARAM 1 2 15 25 10 134217728 "};
    // The sign goes into the text as it stands; the 1 before the frequency is the continuous
    // mode's tick.
    QTest::newRow("DPS continuous at -700 Hz") << 1u << QStringList{"radio_dps=1", "checkBox_freq_dps=1", "spinBox_frequency_dps=-700"}
                                               << QStringList{step0, "TEST SET_PARAM 1 3 1 -700 "};
    QTest::newRow("sine, low channel") << 1u << QStringList{"radio_sin=1", "spinBox_frequency_sin=50", "LowSinChanCheckBox=1"}
                                       << QStringList{step0, "TEST SET_PARAM 1 4 50 1 "};
    QTest::newRow("1-Wire, second load") << 1u << QStringList{"radio_1_wire=1", "comboBox_load_1_wire=1"}
                                         << QStringList{step0, "TEST SET_PARAM 1 5 1 "};
    QTest::newRow("resistance") << 1u << QStringList{"radio_resist=1", "spinBox_resist=140"}
                                << QStringList{step0, "TEST SET_PARAM 1 6 140 "};
    // The boxes send zero-based indexes, so subgroup 2 goes out as 1 and the third load as 2. The
    // 5 is the form's own current, which the row leaves alone.
    QTest::newRow("pressure, subgroup 2, third load")
        << 1u << QStringList{"radio_pressure=1", "CurrentSubgroupComboBox=1", "comboBox_load_24V=2"}
        << QStringList{step0, "TEST SET_PARAM 1 7 5 1 2 "};
    // Index and code differ here: index 26 goes out as code 0, while the other rows, which leave
    // the load box alone, send 26.
    QTest::newRow("model 2, lightest test load index 26 is code 0")
        << 2u << QStringList{"comboBox_load_test=26"} << QStringList{"TEST SET_PARAM 0 24 0 ", "TEST SET_PARAM 1 1 0 "};
}

void TestDialogSELTA::modeTexts()
{
    QFETCH(uint, model);
    QFETCH(QStringList, settings);
    QFETCH(QStringList, onTexts);
    OpenWindow(model, 1017, 39);
    for (const QString& setting : settings)
        QVERIFY(SetWidget(window.get(), setting));
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on=1")));
    // Made after the settings and the supply switch, so that only the texts of switching the test
    // on are counted.
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    QCOMPARE(Texts(sent), onTexts);
    sent.clear();
    SetTest(false);
    // Takes the voltage back out of the expected text: field 3 of "TEST SET_PARAM 0 75 26 " is 75,
    // and it is 48 in the discrete row and 24 for model 2.
    const QString volts = onTexts.first().section(' ', 3, 3);
    // Switching off keeps the voltage but sends load code 26 even where the row had chosen code 0,
    // then mode 0, then the stop. These texts have no blank at the end, unlike those for switching
    // on.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 " + volts + " 26", "TEST SET_PARAM 1 0", "TEST STOP"}));
}

// Line n takes two bits of the mask, plus at 2(n-1) and minus one above it: W1 plus is bit 0, W6
// minus bit 11, W13 plus bit 24. W14 follows the same rule with bits 26 and 27.
void TestDialogSELTA::contactMask_data()
{
    QTest::addColumn<bool>("groupB");
    QTest::addColumn<QStringList>("ticked"); // "3-" is the minus box of W3
    QTest::addColumn<QString>("mask");
    QTest::newRow("group A, nothing") << false << QStringList{} << "134217728";
    QTest::newRow("group A, W1 and W13 plus") << false << QStringList{"1+", "13+"} << QString::number((1u << 0) + (1u << 24) + (1u << 27));
    // Group B has no fixed return as group A has; until a line is ticked there is no polarity to
    // return, so the mask stays 0.
    QTest::newRow("group B, nothing: no return") << true << QStringList{} << "0";
    // The first box ticked decides the return, which takes the opposite polarity. Here both lines
    // are minus, so W14 is plus.
    QTest::newRow("group B, W6 minus first: W14 plus") << true << QStringList{"6-", "7-"}
                                                       << QString::number((1u << 11) + (1u << 13) + (1u << 26));
    // W8 minus comes second and leaves the return as W2 plus had set it, so the order of the list
    // matters in this row.
    QTest::newRow("group B, W2 plus first: W14 minus") << true << QStringList{"2+", "8-"}
                                                       << QString::number((1u << 2) + (1u << 15) + (1u << 27));
}

void TestDialogSELTA::contactMask()
{
    QFETCH(bool, groupB);
    QFETCH(QStringList, ticked);
    OpenWindow(1, 1017, 39);
    QVERIFY(SetWidget(window.get(), "radio_discret=1"));
    if (groupB)
        QVERIFY(SetWidget(window.get(), "radio_discret_B=1"));
    SetTest(true);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    for (const QString& box : ticked) {
        QCheckBox* check = Box(box.chopped(1).toInt(), box.endsWith('+'));
        // A click on a disabled box does nothing, so a wrong enabled state is caught here and not
        // as a puzzling mask later.
        QVERIFY(check->isEnabled());
        check->click();
    }
    // With no box to click nothing would be sent, so the voltage field's signal is raised by hand
    // to make the window send its parameters.
    if (ticked.isEmpty())
        Widget<QSpinBox>("spinBox_voltage_discrete")->editingFinished();
    // Keeps last() below from being called on an empty list.
    QVERIFY(!sent.isEmpty());
    // Field 7 of "TEST SET_PARAM 1 2 15 25 10 134217728 " is the mask. The boxes are clicked one
    // by one, so only the last text holds them all.
    QTEST(Texts(sent).last().section(' ', 7, 7), "mask");
    // The W14 boxes show the return the mask carries.
    const uint mask = Texts(sent).last().section(' ', 7, 7).toUInt();
    QCOMPARE(Box(14, true)->isChecked(), (mask >> 26 & 1) != 0);
    QCOMPARE(Box(14, false)->isChecked(), (mask >> 27 & 1) != 0);
}

void TestDialogSELTA::values_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QStringList>("expected"); // name=text

    QTest::newRow("fuel") << "" << "1 48.0 9.0 OK FALSE "
                          << QStringList{"lineEdit_voltage_bhumra_adc=48.0", "lineEdit_9V_485=9.0",
                                         "lineEdit_485_answer_x6=OK", "lineEdit_485_answer_x7=FALSE"};
    // A field counts only when a blank follows it, so the final FALSE is dropped and its read-out
    // is empty.
    QTest::newRow("last field without its blank is not shown") << "" << "1 48.0 9.0 OK FALSE"
                                                              << QStringList{"lineEdit_485_answer_x6=OK", "lineEdit_485_answer_x7="};
    QString groupTwo = "2 47.9 ";
    // Builds 13 voltages for each group in ranges that don't meet, 10 to 22 for A and 63 to 75 for
    // B, so that a read-out fed from the wrong half shows up.
    for (int i = 0; i < 26; ++i)
        groupTwo += QString::number(i < 13 ? 10 + i : 50 + i) + ' ';
    // One mask per group follows the voltages. 4097 is 4096 + 1, bits 12 and 0, so W13 and W1 read
    // 1 and W2 reads 0.
    QTest::newRow("discrete group A") << "" << groupTwo + "4097 2 "
                                      << QStringList{"lineEdit_voltage_w_1=10", "lineEdit_voltage_w_13=22",
                                                     "lineEdit_logic_w_1=1", "lineEdit_logic_w_2=0", "lineEdit_logic_w_13=1"};
    // The same text with group B chosen shows the second 13 voltages and the second mask, where 2
    // is bit 1 and so W2.
    QTest::newRow("discrete group B") << "radio_discret_B=1" << groupTwo + "4097 2 "
                                      << QStringList{"lineEdit_voltage_w_1=63", "lineEdit_voltage_w_13=75",
                                                     "lineEdit_logic_w_1=0", "lineEdit_logic_w_2=1"};
    // 65536 is bit 16 alone, which leaves nothing in the low 16 bits.
    QTest::newRow("mask of 65536 counts its low 16 bits") << "" << groupTwo + "65536 0 "
                                                          << QStringList{"lineEdit_logic_w_1=0", "lineEdit_logic_w_13=0"};
    QTest::newRow("DPS") << "" << "3 48.0 750.00 12 " << QStringList{"lineEdit_frequency_dps=750.00", "lineEdit_count_dps=12"};
    QTest::newRow("sine") << "" << "4 48.0 50 49 " << QStringList{"lineEdit_frequency_tacho=50", "lineEdit_frequency_fan=49"};
    QTest::newRow("1-Wire") << "" << "5 48.0 5.0 OK " << QStringList{"lineEdit_Vcc_1_wire=5.0", "lineEdit_1Wire_status=OK"};
    // Read-outs take the field as text, so a word that is no number is shown unchanged.
    QTest::newRow("resistances") << "" << "6 48.0 80 100 abc " << QStringList{"lineEdit_resist_x_11=80", "lineEdit_resist_x_13=abc"};
    QTest::newRow("pressure") << "" << "7 48.0 24.0 23.9 5 0 10 0 "
                              << QStringList{"lineEdit_24V_L1=24.0", "lineEdit_24V_L2=23.9", "lineEdit_current_1=5",
                                             "lineEdit_current_3=10", "lineEdit_current_4=0"};
    QTest::newRow("unknown group shows the voltage only") << "" << "9 47.5 1 2 3 "
                                                          << QStringList{"lineEdit_voltage_bhumra_adc=47.5", "lineEdit_9V_485=0.0"};
    QTest::newRow("unreadable group") << "" << "x 47.4 1 2 " << QStringList{"lineEdit_voltage_bhumra_adc=47.4", "lineEdit_9V_485=0.0"};
}

void TestDialogSELTA::values()
{
    QFETCH(QString, setting);
    QFETCH(QString, values);
    QFETCH(QStringList, expected);
    OpenWindow(1, 1017, 39);
    if (!setting.isEmpty())
        QVERIFY(SetWidget(window.get(), setting));
    // Without the supply switched on, the answer below would leave the read-outs as they were;
    // valuesOnlyWhileSupplied holds that side.
    QVERIFY(SetWidget(window.get(), "radio_turn_on=1"));
    Answer("TEST VALUES " + values);
    // The second section runs from the first equals sign to the end, so "name=" expects an empty
    // read-out.
    for (const QString& entry : expected)
        QCOMPARE(Edit(entry.section('=', 0, 0)), entry.section('=', 1));
}

void TestDialogSELTA::valuesOnlyWhileSupplied()
{
    OpenWindow(1, 1017, 39);
    Answer("TEST VALUES 1 48.0 9.0 OK OK ");
    // Both read-outs still hold the texts they had before the answer came.
    QCOMPARE(Edit("lineEdit_9V_485"), QStringLiteral("0.0"));
    QCOMPARE(Edit("lineEdit_voltage_bhumra_adc"), QStringLiteral("0"));
}

void TestDialogSELTA::modelRanges_data()
{
    QTest::addColumn<uint>("model");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QList<int>>("range"); // value, minimum, maximum
    QTest::addColumn<bool>("model2Radios");
    QTest::newRow("model 1") << 1u << "radio_sit" << QList<int>{75, 40, 150} << true;
    QTest::newRow("model 1, discrete") << 1u << "radio_discret" << QList<int>{48, 46, 51} << true;
    // The test goes through the discrete mode first, so this row proves that leaving it restores
    // 75 in 40 to 150.
    QTest::newRow("model 1, back to DPS") << 1u << "radio_dps" << QList<int>{75, 40, 150} << true;
    // On model 2 the discrete mode doesn't bring in the 48 V range as it does on model 1.
    QTest::newRow("model 2, discrete") << 2u << "radio_discret" << QList<int>{24, 20, 30} << false;
    QTest::newRow("model 3 keeps the base range") << 3u << "radio_sit" << QList<int>{48, 46, 51} << true;
}

void TestDialogSELTA::modelRanges()
{
    QFETCH(uint, model);
    QFETCH(QString, mode);
    QFETCH(QList<int>, range);
    QFETCH(bool, model2Radios);
    OpenWindow(model, 1017, 39);
    if (mode == "radio_dps")
        QVERIFY(SetWidget(window.get(), "radio_discret=1"));
    QVERIFY(SetWidget(window.get(), mode + "=1"));
    auto* spin = Widget<QSpinBox>("spinBox_voltage");
    QCOMPARE((QList<int>{spin->value(), spin->minimum(), spin->maximum()}), range);
    // WA_ForceDisabled marks a widget that was disabled itself, so a disabled parent doesn't
    // affect the result as it would with isEnabled().
    for (const char* name : {"radio_resist", "radio_1_wire", "radio_discret_B"})
        QCOMPARE(!Widget<QRadioButton>(name)->testAttribute(Qt::WA_ForceDisabled), model2Radios);
    // Only the chosen mode's group box takes input.
    QVERIFY(Widget<QGroupBox>(QString(mode).replace("radio_", "groupBox_"))->isEnabled());
    QCOMPARE(Widget<QGroupBox>("groupBox_pressure")->isEnabled(), false);
}

void TestDialogSELTA::groupSwitchEnablesTheOtherSide()
{
    OpenWindow(1, 1017, 39);
    QVERIFY(SetWidget(window.get(), "radio_discret=1"));
    Box(7, true)->setChecked(true);
    QVERIFY(SetWidget(window.get(), "radio_discret_B=1"));
    // The plus box of W7 can't be used in group B, so its tick must go with the switch or it would
    // stay in a mask the user can't correct.
    QVERIFY(!Box(7, true)->isChecked());
    for (int line = 1; line <= 13; ++line) {
        // Group B takes W1 to W5 on the plus side and W6 to W13 on the minus side; group A,
        // checked below, takes plus for all 13.
        QCOMPARE(Box(line, true)->isEnabled(), line <= 5);
        QCOMPARE(Box(line, false)->isEnabled(), line > 5);
    }
    QVERIFY(SetWidget(window.get(), "radio_discret_A=1"));
    for (int line = 1; line <= 13; ++line) {
        QVERIFY(Box(line, true)->isEnabled());
        QVERIFY(!Box(line, false)->isEnabled());
    }
}

void TestDialogSELTA::dpsButton()
{
    OpenWindow(1, 1017, 39);
    QVERIFY(SetWidget(window.get(), "radio_dps=1"));
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    // A leftover text, so that the empty field after the click proves the button cleared it.
    Widget<QLineEdit>("lineEdit_count_dps")->setText("9");
    Widget<QPushButton>("pushButton_send_impulses_dps")->click();
    QCOMPARE(Texts(sent), QStringList{"TEST REQUEST 0 480 120 "});
    QCOMPARE(Edit("lineEdit_count_dps"), QString());
    Answer("TEST REQUEST 118 ");
    // All that follows the command words is shown, its closing blank included.
    QCOMPARE(Edit("lineEdit_count_dps"), QStringLiteral("118 "));

    // The continuous frequency: no packets, the counter read-only, both read-outs at 0.
    sent.clear();
    Widget<QCheckBox>("checkBox_freq_dps")->click();
    QVERIFY(!Widget<QPushButton>("pushButton_send_impulses_dps")->isEnabled());
    QVERIFY(Widget<QSpinBox>("spinBox_count_dps")->isReadOnly());
    QCOMPARE(Edit("lineEdit_count_dps"), QStringLiteral("0"));
    QCOMPARE(Edit("lineEdit_frequency_dps"), QStringLiteral("0"));
    // Calls the slot by name, past the disabled button: the slot itself must send nothing in
    // continuous mode. The empty list after it also covers the click on the check box.
    QMetaObject::invokeMethod(window.get(), "SendImpulses");
    QCOMPARE(Texts(sent), QStringList());
    Widget<QCheckBox>("checkBox_freq_dps")->click();
    QVERIFY(Widget<QPushButton>("pushButton_send_impulses_dps")->isEnabled());
}

QTEST_MAIN(TestDialogSELTA)
#include "tst_selta.moc"
