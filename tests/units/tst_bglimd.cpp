// The BGLIMD manual test window: the supply and contact sets of its four test groups as the form is
// set, the AS group's forced source, the single key of four, what a values text of each group
// shows, and how a group change clears and enables the groups.
#include "tests/support/windowfixture.h"
#include "units/bglimd/dialogbglimd.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

class TestDialogBGLIMD : public QObject, protected WindowFixture<DialogBGLIMD>
{
    Q_OBJECT

private slots:
    void init() { OpenWindow(1, 1024, 24); }
    void cleanup() { window.reset(); }

    void initialForm();
    void testOnTexts_data();
    void testOnTexts();
    void testOffTexts();
    void keysOneAtATime();
    void values_data();
    void values();
    void leavingKeysReleasesThem();

private:
    // The keys are numbered from 1, as in the names of their widgets.
    QPushButton* Key(int k) { return Widget<QPushButton>(QStringLiteral("pushButton_du%1").arg(k)); }
};

void TestDialogBGLIMD::initialForm()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки GLIM-1 # 1024"));
    QCOMPARE(Widget<QComboBox>("comboBox_load_test")->currentText(), QStringLiteral("100 Om"));
    QVERIFY(Widget<QGroupBox>("groupBox_1w")->isEnabled());
    // The box name is the failure message, since the line number alone would not tell which pass
    // of the loop failed.
    for (const char* box : {"groupBox_ps0", "groupBox_du1", "groupBox_as"})
        QVERIFY2(!Widget<QGroupBox>(box)->isEnabled(), box);
    // The four test groups are flat and untitled frames.
    for (const char* box : {"groupBox_1w", "groupBox_ps0", "groupBox_du1", "groupBox_as"}) {
        QVERIFY2(Widget<QGroupBox>(box)->isFlat(), box);
        QVERIFY2(Widget<QGroupBox>(box)->title().isEmpty(), box);
    }
    // One set of radio buttons for all four groups, in two columns.
    QVERIFY(SetWidget(window.get(), "radioButton_ps0=1"));
    // Checking the PS0 button has to release the 1-Wire one, which proves that the buttons exclude
    // each other across the columns.
    QVERIFY(!Widget<QRadioButton>("radioButton_1w")->isChecked());
    // This unit has four keys, so the form must not hold a fifth button.
    QVERIFY(window->findChild<QPushButton*>("pushButton_du5") == nullptr);
}

void TestDialogBGLIMD::testOnTexts_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("texts");

    // The first text is the supply set: set 0, test group, source voltage, load code and the two
    // logic thresholds. The second is the contact set: set 1, group and mask, where 1-Wire has no
    // mask. The trailing blanks belong to the texts and are compared too.
    QTest::newRow("initial form") << QStringList{} << QStringList{"TEST SET_PARAM 0 0 10 13 5 2", "TEST SET_PARAM 1 0  "};
    // Input n is bit n - 1 of the mask: inputs 9 and 12 give 256 + 2048 = 2304.
    QTest::newRow("PS0 inputs 9 and 12")
        << QStringList{"radioButton_ps0=1", "checkBox_ps0_9=1", "checkBox_ps0_12=1"}
        << QStringList{"TEST SET_PARAM 0 1 10 13 5 2", "TEST SET_PARAM 1 1 2304 "};
    // The voltage of 99 and the other load are set before the group is chosen, so the text shows
    // that choosing AS overrides them with 10 and 22.
    QTest::newRow("AS: source 10 and load 22 forced")
        << QStringList{"spinBox_voltage_test=99", "comboBox_load_test=20", "radioButton_as=1", "checkBox_as1_plus=1"}
        << QStringList{"TEST SET_PARAM 0 2 10 22 5 2", "TEST SET_PARAM 1 2 1  "};
    // With no key pressed the mask is sent as 0, unlike the 1-Wire group, which leaves it out.
    QTest::newRow("keys, none closed") << QStringList{"radioButton_du1=1", "spinBox_voltage_test=50"}
                                       << QStringList{"TEST SET_PARAM 0 3 50 13 5 2", "TEST SET_PARAM 1 3 0  "};
}

void TestDialogBGLIMD::testOnTexts()
{
    QFETCH(QStringList, settings);
    QFETCH(QStringList, texts);
    // The form is set before the spy exists and before the test is on, so the list below holds the
    // two switch-on texts alone.
    for (const QString& setting : settings)
        QVERIFY(SetWidget(window.get(), setting));
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    QCOMPARE(Texts(sent), texts);
    // The AS group fixes its own source, so the voltage and logic level boxes have to be locked
    // while it is selected.
    if (settings.contains(QStringLiteral("radioButton_as=1"))) {
        QVERIFY(!Widget<QGroupBox>("groupBox_test_voltage")->isEnabled());
        QVERIFY(!Widget<QGroupBox>("groupBox_logic_level")->isEnabled());
    }
}

void TestDialogBGLIMD::testOffTexts()
{
    QVERIFY(SetWidget(window.get(), "radioButton_ps0=1"));
    SetTest(true);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    // A box of the selected group sends its contact set once.
    QVERIFY(SetWidget(window.get(), "checkBox_ps0_2=1"));
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 1 1 2 "});
    sent.clear();
    SetTest(false);
    // Switching off names group 0 and no contacts, although PS0 with input 2 is still selected on
    // the form; the stop comes last, after both sets.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 0 10 24 5 2", "TEST SET_PARAM 1 0", "TEST STOP"}));
}

void TestDialogBGLIMD::keysOneAtATime()
{
    QVERIFY(SetWidget(window.get(), "radioButton_du1=1"));
    SetTest(true);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    Key(1)->click();
    // Pressing key 2 releases key 1, but only one text may go out for the click: mask 1 for the
    // first key, then mask 2, never 3.
    Key(2)->click();
    QVERIFY(!Key(1)->isChecked());
    QVERIFY(Key(2)->isChecked());
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 1 3 1  ", "TEST SET_PARAM 1 3 2  "}));
    sent.clear();
    // A second click on the pressed key opens it and sends mask 0, so the keys must allow a state
    // with none pressed.
    Key(2)->click();
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 1 3 0  "});
}

void TestDialogBGLIMD::values_data()
{
    // Settings and clicks (DoStep) before the text.
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("1-Wire: line 4's last field has no blank")
        << QStringList{} << "0 0.010 0.0 5.0 5.0 5.0 5.0 21.5 ERR 21.0 21.3"
        << QStringList{"lineEdit_voltage_1w_4=5.0", "lineEdit_1w_1=21.5", "lineEdit_1w_2=ERR", "lineEdit_1w_3=21.0",
                       "lineEdit_1w_4="};
    // 4095 is twelve set bits, one for each input. Without voltage fields the logic states are
    // still shown and the voltages stay empty.
    QTest::newRow("PS0 mask 4095 without voltages")
        << QStringList{} << "1 0.1 10.0 4095 "
        << QStringList{"lineEdit_logic_ps0_1=1", "lineEdit_logic_ps0_12=1", "lineEdit_voltage_ps0_1="};
    // The text carries thirteen voltages for twelve inputs: the twelfth box has to show 12.0,
    // neither shifted by one nor replaced by the surplus 13.0.
    QTest::newRow("PS0 voltages of 12 inputs")
        << QStringList{} << "1 0.1 10.0 0 1.0 2.0 3.0 4.0 5.0 6.0 7.0 8.0 9.0 10.0 11.0 12.0 13.0 "
        << QStringList{"lineEdit_voltage_ps0_1=1.0", "lineEdit_voltage_ps0_12=12.0", "lineEdit_logic_ps0_5=0"};
    QTest::newRow("AS currents") << QStringList{} << "2 0.010 10.0 10.0 9.9 "
                                 << QStringList{"lineEdit_voltage_as_1=10.0", "lineEdit_voltage_as_2=9.9"};
    // The key is clicked first because the row covers a key that is pressed on the form as well as
    // reported in the text. Mask 1 is key 1, so key 2 stays blank.
    QTest::newRow("key 1 checked, commanded and shorted")
        << QStringList{"radioButton_du1=1", "click:pushButton_du1"} << "3 0.500 0.5 1 0.500 1 "
        << QStringList{"lineEdit_du1=0.500", "label_short_du1=*", "lineEdit_du2=", "label_short_du2="};
    // The current field is common to all groups and is still shown; an unknown group number must
    // leave the read-outs of the groups alone.
    QTest::newRow("group 4 is none of this unit's")
        << QStringList{} << "4 0.5 6.6 16 0.8 16 " << QStringList{"lineEdit_current_test=0.5", "lineEdit_voltage_1w_1="};
}

void TestDialogBGLIMD::values()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, values);
    QFETCH(QStringList, shown);
    for (const QString& step : settings)
        QVERIFY(DoStep(window.get(), step));
    Answer(QStringLiteral("TEST VALUES ") + values);
    // WrongReadOut gives an empty string when every listed widget shows its text, so a failure
    // prints what differed.
    QCOMPARE(WrongReadOut(shown), QString());
}

void TestDialogBGLIMD::leavingKeysReleasesThem()
{
    QVERIFY(SetWidget(window.get(), "radioButton_du1=1"));
    Key(3)->click();
    // Mask 4 is bit 2, which is key 3. The test was never switched on here, so values are shown
    // and cleared regardless of the test state.
    Answer(QStringLiteral("TEST VALUES 3 0.8 0.5 4 0.8 0 "));
    QCOMPARE(Widget<QLineEdit>("lineEdit_du3")->text(), QStringLiteral("0.8"));
    QVERIFY(SetWidget(window.get(), "radioButton_ps0=1"));
    QVERIFY(!Key(3)->isChecked());
    QCOMPARE(Widget<QLineEdit>("lineEdit_du3")->text(), QString());
    QVERIFY(!Widget<QGroupBox>("groupBox_du1")->isEnabled());
    QVERIFY(Widget<QGroupBox>("groupBox_ps0")->isEnabled());
}

QTEST_MAIN(TestDialogBGLIMD)
#include "tst_bglimd.moc"
