// The BGLIMB manual test window: the supply and contact sets of each test group as the form is set,
// the AS group's forced source, the single key, what a values text of each group shows, and how the
// page and group changes clear and enable the groups.
#include "tests/support/windowfixture.h"
#include "units/bglimb/dialogbglimb.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// The form is driven through its widget names, and the test compares either the texts sent or the
// read-outs filled by Answer(). Groups are numbered 0 for 1-Wire, 1 for PS0, 2 for AS, 3 for PS1
// and 4 for DU1, and the same number stands in outgoing and incoming texts. The first three groups
// are on page 0, the last two on page 1, so a test of PS1 or DU1 changes the page first.
class TestDialogBGLIMB : public QObject, protected WindowFixture<DialogBGLIMB>
{
    Q_OBJECT

private slots:
    // Runs before every data row too, so settings made by one row can't reach the next.
    void init() { OpenWindow(1, 1022, 22); }
    void cleanup() { window.reset(); }

    void initialForm();
    void testOnTexts_data();
    void testOnTexts();
    void testOffTexts();
    void keysOneAtATime();
    void values_data();
    void values();
    void leavingKeysReleasesThem();
    void pageChangeEnablesItsGroups();

private:
    // k is the number in the widget name and counts from 1; in the masks key k is bit k - 1.
    QPushButton* Key(int k) { return Widget<QPushButton>(QStringLiteral("pushButton_du%1").arg(k)); }
};

void TestDialogBGLIMB::initialForm()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки GLIM-1 # 1022"));
    QCOMPARE(Widget<QComboBox>("comboBox_load_test")->currentText(), QStringLiteral("100 Om"));
    QCOMPARE(Widget<QSpinBox>("spinBox_voltage")->value(), 48);
    QVERIFY(Widget<QGroupBox>("groupBox_1w")->isEnabled());
    for (const char* box : {"groupBox_ps0", "groupBox_ps1", "groupBox_du1", "groupBox_as"})
        QVERIFY2(!Widget<QGroupBox>(box)->isEnabled(), box);
    // Each page has its own choice: the 1-Wire lines and the PS1 inputs start checked together.
    QVERIFY(Widget<QRadioButton>("radioButton_1w")->isChecked());
    QVERIFY(Widget<QRadioButton>("radioButton_ps1")->isChecked());
}

// Switching on sends two texts. Set 0 holds the group, source volts, load number, then the high
// and low thresholds; set 1 holds the group and its input or key mask. Inputs 1 and 3 give 1 + 4 =
// 5, input 16 gives 32768. The trailing blanks differ between groups and are part of the compared
// text.
void TestDialogBGLIMB::testOnTexts_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("initial form") << QStringList{} << QStringList{"TEST SET_PARAM 0 0 10 13 5 2", "TEST SET_PARAM 1 0  "};
    QTest::newRow("PS0 inputs 1 and 3")
        << QStringList{"radioButton_ps0=1", "checkBox_ps0_1=1", "checkBox_ps0_3=1"}
        << QStringList{"TEST SET_PARAM 0 1 10 13 5 2", "TEST SET_PARAM 1 1 5 "};
    // The form asks for 99 V and another load, yet the text carries 10 and 24: the AS group
    // overrides both. The two widgets are set before the group is chosen, because choosing it
    // disables the source group.
    QTest::newRow("AS: source and load forced")
        << QStringList{"spinBox_voltage_test=99", "comboBox_load_test=20", "radioButton_as=1", "checkBox_as2_plus=1"}
        << QStringList{"TEST SET_PARAM 0 2 10 24 5 2", "TEST SET_PARAM 1 2 2  "};
    QTest::newRow("PS1 inputs 16, thresholds")
        << QStringList{"tabWidget=1", "checkBox_ps1_16=1", "spinBox_voltage_logic_1=45", "spinBox_voltage_logic_0=25",
                       "spinBox_voltage_test=40"}
        << QStringList{"TEST SET_PARAM 0 3 40 13 45 25", "TEST SET_PARAM 1 3 32768  "};
    QTest::newRow("DU1 page, no key") << QStringList{"tabWidget=1", "radioButton_du1=1"}
                                      << QStringList{"TEST SET_PARAM 0 4 10 13 5 2", "TEST SET_PARAM 1 4 0  "};
}

void TestDialogBGLIMB::testOnTexts()
{
    QFETCH(QStringList, settings);
    QFETCH(QStringList, texts);
    // Settings are applied in list order with the test still off, so the spy sees just the two
    // texts that the switch itself causes.
    for (const QString& setting : settings)
        QVERIFY(SetWidget(window.get(), setting));
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    QCOMPARE(Texts(sent), texts);
    // Forced values must not look editable, so the AS row also expects the source and threshold
    // groups to be disabled.
    if (settings.contains(QStringLiteral("radioButton_as=1"))) {
        QVERIFY(!Widget<QGroupBox>("groupBox_test_voltage")->isEnabled());
        QVERIFY(!Widget<QGroupBox>("groupBox_logic_level")->isEnabled());
    }
}

void TestDialogBGLIMB::testOffTexts()
{
    // Switched on before the spy is made, which keeps the two switch-on texts out of the
    // comparison.
    SetTest(true);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(false);
    // The off texts are shorter than the on texts: set 0 has three numbers after the group instead
    // of four, and set 1 ends at the group without a mask or trailing blanks. The stop follows
    // both sets.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 0 26 25 15", "TEST SET_PARAM 1 0", "TEST STOP"}));
    // While the test is off the form sends nothing.
    sent.clear();
    QVERIFY(SetWidget(window.get(), "radioButton_ps0=1"));
    QVERIFY(SetWidget(window.get(), "checkBox_ps0_2=1"));
    QVERIFY(sent.isEmpty());
}

// Pressing key 5 while key 3 is down replaces it: the mask goes from 4 straight to 16, never to
// 20, and no separate text announces the release. A second click on the pressed key releases it
// and sends mask 0. Key 12 gives 2048, the highest bit. The supply set isn't repeated for a key
// change.
void TestDialogBGLIMB::keysOneAtATime()
{
    Widget<QTabWidget>("tabWidget")->setCurrentIndex(1);
    QVERIFY(SetWidget(window.get(), "radioButton_du1=1"));
    SetTest(true);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    Key(3)->click();
    Key(5)->click();
    QVERIFY(!Key(3)->isChecked());
    QVERIFY(Key(5)->isChecked());
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 1 4 4  ", "TEST SET_PARAM 1 4 16  "}));
    sent.clear();
    Key(5)->click();
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 1 4 0  "});
    sent.clear();
    Key(12)->click();
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 1 4 2048  "});
}

// Each text begins with the group, the current and the voltage, and the group decides how the rest
// is read. 1-Wire has eight voltages followed by eight sensor values, PS0 a state mask and then
// voltages, AS two currents, PS1 a mask alone.
void TestDialogBGLIMB::values_data()
{
    // Settings and clicks (DoStep) before the text.
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("values");
    // "widget=text" for every read-out that the text shows.
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("1-Wire: voltages, then values with ERR")
        << QStringList{} << "0 0.012 47.3 5.0 5.1 5.2 5.3 5.4 5.5 5.6 5.7 25.0 ERR 25.0 25.0 25.0 25.0 25.0 21.5 "
        << QStringList{"lineEdit_current_test=0.012", "lineEdit_voltage_bhumra_adc=47.3", "lineEdit_voltage_1w_1=5.0",
                       "lineEdit_voltage_1w_8=5.7", "lineEdit_1w_2=ERR", "lineEdit_1w_8=21.5"};
    // Mask 5 is binary 101, so inputs 1 and 3 show 1 and input 2 shows 0. The text stops after
    // three voltages, and the fourth field stays empty rather than showing a zero.
    QTest::newRow("PS0 mask 5 and voltages")
        << QStringList{} << "1 0.100 10.0 5 9.9 0.0 9.8 "
        << QStringList{"lineEdit_logic_ps0_1=1", "lineEdit_logic_ps0_2=0", "lineEdit_logic_ps0_3=1",
                       "lineEdit_logic_ps0_8=0", "lineEdit_voltage_ps0_1=9.9", "lineEdit_voltage_ps0_3=9.8",
                       "lineEdit_voltage_ps0_4="};
    QTest::newRow("AS currents") << QStringList{} << "2 0.010 10.0 8.3 0.0 "
                                 << QStringList{"lineEdit_voltage_as_1=8.3", "lineEdit_voltage_as_2=0.0"};
    QTest::newRow("PS1 mask of input 16") << QStringList{} << "3 0.4 40.0 32768 "
                                          << QStringList{"lineEdit_logic_ps1_16=1", "lineEdit_logic_ps1_15=0"};
    // Key 5 is bit 4, value 16, in both masks. The first mask is the commanded key, the last one
    // the shorted keys, which puts the star beside the key. Its neighbours 4 and 6 must stay
    // blank.
    QTest::newRow("key 5 checked and commanded, shorted")
        << QStringList{"tabWidget=1", "radioButton_du1=1", "click:pushButton_du5"} << "4 0.850 0.5 16 0.850 16 "
        << QStringList{"lineEdit_du5=0.850", "label_short_du5=*", "lineEdit_du4=", "label_short_du6="};
    // The same text cut before its last field: the reading is withheld altogether, not shown
    // without the short mark.
    QTest::newRow("key text without its short mask shows nothing")
        << QStringList{"tabWidget=1", "radioButton_du1=1", "click:pushButton_du5"} << "4 0.850 0.5 16 0.850 "
        << QStringList{"lineEdit_du5=", "label_short_du5="};
    // A selector that doesn't parse counts as 0, so 3.3, the first field after the current and
    // voltage, lands in the first 1-Wire voltage.
    QTest::newRow("not a number is group 0") << QStringList{} << "x 1 2 3.3 "
                                             << QStringList{"lineEdit_voltage_1w_1=3.3"};
    QTest::newRow("group 7: only I and U") << QStringList{} << "7 0.5 6.6 1 "
                                           << QStringList{"lineEdit_current_test=0.5", "lineEdit_voltage_1w_1="};
}

void TestDialogBGLIMB::values()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, values);
    QFETCH(QStringList, shown);
    // DoStep accepts clicks as well as "widget=value" settings; the key rows need a real click to
    // have key 5 checked before the text arrives.
    for (const QString& step : settings)
        QVERIFY(DoStep(window.get(), step));
    // The radio button that was checked at start keeps its widgets enabled or not: the text shows anyway.
    Answer(QStringLiteral("TEST VALUES ") + values);
    // WrongReadOut answers with an empty string when all the listed widgets match, so on a
    // mismatch the failure message carries its answer.
    QCOMPARE(WrongReadOut(shown), QString());
}

// Leaving the DU1 group has to undo three things at once: the pressed key, its reading and the
// enabled state of its box. Otherwise returning to the group could show an old reading beside a
// key that no longer carries it.
void TestDialogBGLIMB::leavingKeysReleasesThem()
{
    Widget<QTabWidget>("tabWidget")->setCurrentIndex(1);
    QVERIFY(SetWidget(window.get(), "radioButton_du1=1"));
    Key(7)->click();
    // Mask 64 is bit 6, key 7, the key just clicked, so the reading is shown. Without this step
    // the later check for an empty field would pass on a field that was never filled.
    Answer(QStringLiteral("TEST VALUES 4 0.8 0.5 64 0.8 0 "));
    QCOMPARE(Widget<QLineEdit>("lineEdit_du7")->text(), QStringLiteral("0.8"));
    SetTest(true);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    QVERIFY(SetWidget(window.get(), "radioButton_ps1=1"));
    QVERIFY(!Key(7)->isChecked());
    QCOMPARE(Widget<QLineEdit>("lineEdit_du7")->text(), QString());
    QVERIFY(!Widget<QGroupBox>("groupBox_du1")->isEnabled());
    QVERIFY(Widget<QGroupBox>("groupBox_ps1")->isEnabled());
    // Two texts are all that goes out: the new group's sets with an empty mask. Group 4 gets no
    // closing text for the released key.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 3 10 13 5 2", "TEST SET_PARAM 1 3 0  "}));
}

// A page change acts like a group change: the choice already made on the page that opens becomes
// the tested group, and both sets are sent for it. Going from AS to page 1 brings back the form's
// load 13 in place of the forced 24 and enables the source group; going back forces 24 and
// disables it again.
void TestDialogBGLIMB::pageChangeEnablesItsGroups()
{
    QVERIFY(SetWidget(window.get(), "radioButton_as=1"));
    SetTest(true);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    Widget<QTabWidget>("tabWidget")->setCurrentIndex(1);
    QVERIFY(Widget<QGroupBox>("groupBox_ps1")->isEnabled());
    QVERIFY(!Widget<QGroupBox>("groupBox_du1")->isEnabled());
    QVERIFY(Widget<QGroupBox>("groupBox_test_voltage")->isEnabled());
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 3 10 13 5 2", "TEST SET_PARAM 1 3 0  "}));
    sent.clear();
    // The AS choice on page 0 was kept while the other page was open, so returning needs no click
    // on its radio button.
    Widget<QTabWidget>("tabWidget")->setCurrentIndex(0);
    QVERIFY(Widget<QGroupBox>("groupBox_as")->isEnabled());
    QVERIFY(!Widget<QGroupBox>("groupBox_test_voltage")->isEnabled());
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 2 10 24 5 2", "TEST SET_PARAM 1 2 0  "}));
}

QTEST_MAIN(TestDialogBGLIMB)
#include "tst_bglimb.moc"
