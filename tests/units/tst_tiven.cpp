// The TIVEN manual test window: texts on test on and off, the group part of every mode, the socket
// prompt, the DPS request and the read-outs of values texts (its session on the stand is a row of
// tst_windowsessions).
#include "tests/support/autotesterfixture.h"
#include "tests/support/standsim.h"
#include "tests/support/windowfixture.h"
#include "units/tiven/dialogtiven.h"
#include "units/unitpackages.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using autotestfixture::PromptCatcher;

namespace {

QString Plus(int line)
{
    return line <= 10 ? QStringLiteral("checkBox_w%1_plus").arg(line) : QStringLiteral("checkBox_plus_w_%1").arg(line);
}

QString Minus(int line)
{
    return line <= 10 ? QStringLiteral("checkBox_w%1_minus").arg(line) : QStringLiteral("checkBox_minus_w_%1").arg(line);
}

// The read-outs are partly line edits and partly labels, and the two classes share no text() in a
// base class, so the cast decides. The widget must be one of the two: whatever is not a line edit
// is taken for a label.
QString TextOf(QWidget* widget)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    return qobject_cast<QLabel*>(widget)->text();
}

} // namespace

// Each test drives the real window through its widgets by object name and reads two things back:
// the command texts the window sends out, caught by a signal spy, and the texts its widgets show
// after an answer is fed in.
class TestDialogTIVEN : public QObject, protected WindowFixture<DialogTIVEN>
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    // Qt Test calls this before each test function and before each data row, so a row starts from
    // a new window with no mode chosen. A failed check here keeps the test function from running.
    void init()
    {
        QVERIFY(testsupport::OpenStand());
        OpenWindow(1, 1025, 35);
    }
    // Runs after a failed row too, so the next init does not meet the old window.
    void cleanup() { window.reset(); }

    void startState();
    void testOnAndOff();
    // Qt Test fills the table by the function ending in _data, then calls its namesake once for
    // each row.
    void modeTexts_data();
    void modeTexts();
    void modeChangePromptsThenSends_data();
    void modeChangePromptsThenSends();
    void lineRadioOutsideItsMode();
    void inductiveRanges();
    void dpsRequestAndAnswer();
    void valuesShown_data();
    void valuesShown();
};

// The state before the technician touches anything. The later tests lean on it: the start values
// checked here turn up in the texts they expect.
void TestDialogTIVEN::startState()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки TIVEN-1 # 1025"));
    QCOMPARE(Widget<QGroupBox>("groupBox_block")->title(), QStringLiteral("TIVEN-1"));
    // No mode is chosen yet, so the groups of the modes must all be closed. The box's name is the
    // failure message, as the loop would otherwise not tell which one was open.
    for (const char* box : {"groupBox_current", "groupBox_dps", "groupBox_discrete", "groupBox_analog", "groupBox_alsn",
                            "groupBox_sin", "groupBox_sin_2", "groupBox_sit"})
        QVERIFY2(!Widget<QGroupBox>(box)->isEnabled(), box);
    // 27 entries make 26 the last index. The last row of modeTexts_data picks it and expects 0 in
    // the load field of part 0.
    QCOMPARE(Widget<QComboBox>("comboBox_load_test")->count(), 27);
    QCOMPARE(Widget<QComboBox>("comboBox_load_9V_485")->currentIndex(), 0);
    // 30 is the upper end of the low amplitude range; inductiveRanges shows it rise to 150 in the
    // high one.
    QCOMPARE(Widget<QSpinBox>("spinBox_frequency_ldat")->maximum(), 30);
}

// With no mode chosen, part 1 is the bare "1 " without a group. The lists are compared whole, so
// the order counts too: part 0 before part 1, and on switching off both parts with zeros before
// TEST STOP.
void TestDialogTIVEN::testOnAndOff()
{
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 10 26 ", "TEST SET_PARAM 1 "}));
    // Without this the texts of switching on would be counted among those of switching off.
    sent.clear();
    SetTest(false);
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 0 26 25 15", "TEST SET_PARAM 1 0 0 0 0 0 0 0 0", "TEST STOP"}));
}

// A setting is "object name=value", applied in the order of the list. part0 and part1 are what
// follows "TEST SET_PARAM " in the two texts, trailing blanks included, since the comparison is
// exact.
void TestDialogTIVEN::modeTexts_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("part0");
    QTest::addColumn<QString>("part1");
    // Group 7 with two masks, input n being bit n-1: plus 1 and 3 give 1 + 4 = 5, minus 2 gives 2.
    // Input 3 is asked for minus as well, yet the minus mask stays 2 and not 6: the sign set first
    // holds.
    QTest::newRow("ALSN plus 1 and 3, minus 2") << QStringList{"radio_alsn=1", "checkBox_alsn_plus1=1",
                                                               "checkBox_alsn_plus3=1", "checkBox_alsn_minus2=1",
                                                               "checkBox_alsn_minus3=1"}
                                                << "0 10 26 " << "1 7 5 2  ";
    QTest::newRow("current line 2, 12.5 mA, 750 Ohm")
        << QStringList{"radio_current=1", "Line2_radio=1", "spinBox_current=12.5", "comboBox_load_24V=2"} << "0 10 26 "
        << "1 1 12.5 2  ";
    QTest::newRow("analog") << QStringList{"radio_analog=1"} << "0 10 26 " << "1 5 25 15  ";
    QTest::newRow("discrete with levels, masks, keys, relays")
        << QStringList{"radio_discrete=1", "UVSCheckBox=1", "pushButton_trigger=1", Plus(1) + "=1", Minus(1) + "=1",
                       Minus(2) + "=1", Plus(23) + "=1", "pushButton_rele_2=1", "pushButton_key_14A=1",
                       "pushButton_key_4B=1", "pushButton_key_2C=1"}
        << "0 10 26 25 15 " << "1 6 1 1 4194305 2 2 8192 8 2  ";
    QTest::newRow("sine") << QStringList{"radio_sin=1"} << "0 10 26 " << "1 8 20 5  ";
    QTest::newRow("inductive low") << QStringList{"radio_ldat=1"} << "0 10 26 " << "1 9 20 0.4  ";
    // The high amplitude range is a group of its own, 10 instead of 9, and brings its own start
    // amplitude, 4 instead of 0.4.
    QTest::newRow("inductive high") << QStringList{"radio_ldat=1", "radio_amplitude_hi_ldat=1"} << "0 10 26 "
                                    << "1 10 20 4  ";
    QTest::newRow("fuel sensor 2, 27.3 Ohm") << QStringList{"radio_fuel=1", "Fuel2_radio=1", "comboBox_load_9V_485=1"}
                                             << "0 10 26 " << "1 12 1 ";
    QTest::newRow("DPS on at -700 Hz") << QStringList{"radio_dps=1", "checkBox_freq_dps=1", "spinBox_frequency_dps=-700"}
                                       << "0 10 26 " << "1 4 1 -700 ";
    // No mode is chosen, so part 1 stays empty after its number; the row is about part 0 alone,
    // where the last load entry is sent as 0.
    QTest::newRow("test load off at 110 V") << QStringList{"comboBox_load_test=26", "spinBox_voltage_test=110"}
                                            << "0 110 0 " << "1 ";
}

// The settings are made with the test supply off, so the two texts come from SetTest alone and
// show the whole state at once.
void TestDialogTIVEN::modeTexts()
{
    QFETCH(QStringList, settings);
    // Choosing a mode opens the socket prompt, which would otherwise wait for a click.
    PromptCatcher catcher;
    for (const QString& setting : settings)
        QVERIFY(SetWidget(window.get(), setting));
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    // "TEST SET_PARAM " is 15 characters long. value() gives an empty text when nothing was sent,
    // so the row fails instead of reading past the list.
    QTEST(Texts(sent).value(0).mid(15), "part0");
    QTEST(Texts(sent).value(1).mid(15), "part1");
}

void TestDialogTIVEN::modeChangePromptsThenSends_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("socket");
    QTest::newRow("ALSN") << QStringList{"radio_alsn=1"} << " TIVEN-M3(TIVEN X4) to X4 ";
    QTest::newRow("line 4") << QStringList{"Line4_radio=1", "radio_current=1"} << " TIVEN-M1(XP4) to X2 ";
    QTest::newRow("line 1") << QStringList{"radio_current=1"} << " TIVEN-M1(XP6) to X1 ";
    QTest::newRow("fuel") << QStringList{"radio_fuel=1"} << " TIVEN-M1(XS2) to X9, TIVEN-M1(XS3) to X10 ";
    QTest::newRow("DPS") << QStringList{"radio_dps=1"} << " TIVEN-M1(XS5) to X3 ";
    QTest::newRow("discrete") << QStringList{"radio_discrete=1"}
                              << " for contact group:\r\nA.\t TIVEN-M3(TIVEN X11-2,X5-1) to X11,X5\r\n"
                                 "B.\t TIVEN-M3(TIVEN X5-2,X6) to X5,X6\r\nC,D.\t TIVEN-M3(TIVEN X11-1) to X11\r\n";
}

// The settings are applied twice, with the test supply off and then on, to show that the prompt
// does not depend on the supply while the sending does.
void TestDialogTIVEN::modeChangePromptsThenSends()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, socket);
    PromptCatcher catcher;
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    // With the test supply off: the prompt, nothing sent.
    for (const QString& setting : settings)
        QVERIFY(SetWidget(window.get(), setting));
    QCOMPARE(catcher.prompts.value(0), "Connect socket" + socket + "then press OK.");
    QVERIFY(sent.isEmpty());
    // With it on: the prompt, then part 0 and part 1.
    Widget<QRadioButton>("radio_sin")->setChecked(true);
    // The change to sine just before matters: a radio button that is already checked gives no
    // signal when checked again, so the mode under test has to be left first.
    SetTest(true);
    // Drops what the change to sine and the switching on have caused, so that the counts below
    // belong to the mode change.
    sent.clear();
    catcher.prompts.clear();
    for (const QString& setting : settings)
        QVERIFY(SetWidget(window.get(), setting));
    QCOMPARE(catcher.prompts.size(), 1);
    QCOMPARE(Texts(sent).size(), 2);
    QVERIFY(Texts(sent).at(0).startsWith("TEST SET_PARAM 0 "));
    QVERIFY(Texts(sent).at(1).startsWith("TEST SET_PARAM 1 "));
}

// No mode is chosen here. Choosing a line still clears the read-outs of the line before it, but
// asks for no socket, since the current input is not in use.
void TestDialogTIVEN::lineRadioOutsideItsMode()
{
    PromptCatcher catcher;
    Answer(QStringLiteral("INFO_PS 0.10 4.8"));
    // The labels are filled by hand, as a check for empty texts would prove nothing on labels that
    // were empty already.
    Widget<QLabel>("Current3_label")->setText("7.7");
    Widget<QLabel>("Voltaget24V1_label")->setText("24.0");
    Widget<QRadioButton>("Line3_radio")->setChecked(true);
    QCOMPARE(Widget<QLabel>("Current3_label")->text(), QString());
    QCOMPARE(Widget<QLabel>("Voltaget24V1_label")->text(), QString());
    QVERIFY(catcher.prompts.isEmpty());
}

// The range buttons give the spin boxes new limits, steps and values. The inductive mode itself is
// not chosen, so the text sent is the bare part 1.
void TestDialogTIVEN::inductiveRanges()
{
    SetTest(true);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    Widget<QRadioButton>("radio_amplitude_hi_ldat")->setChecked(true);
    auto* frequency = Widget<QSpinBox>("spinBox_frequency_ldat");
    auto* amplitude = Widget<QDoubleSpinBox>("spinBox_amplitude_ldat");
    QCOMPARE(QList<int>({frequency->minimum(), frequency->maximum(), frequency->value()}), QList<int>({20, 150, 20}));
    QCOMPARE(QList<double>({amplitude->minimum(), amplitude->maximum(), amplitude->singleStep(), amplitude->value()}),
             QList<double>({1, 17, 1, 4}));
    // Limits and values of the spin boxes have changed, yet one text goes out and not one for each
    // change.
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 1 "});
    // Going back must restore the low range completely: 0.4 lies below the high range's minimum of
    // 1, so it has to be set again, not just kept.
    Widget<QRadioButton>("radio_amplitude_lo_ldat")->setChecked(true);
    QCOMPARE(QList<double>({amplitude->minimum(), amplitude->maximum(), amplitude->singleStep(), amplitude->value()}),
             QList<double>({0, 1, 0.2, 0.4}));
    QCOMPARE(QList<int>({frequency->minimum(), frequency->maximum(), frequency->value()}), QList<int>({10, 30, 20}));
}

// The number after REQUEST is 0 in the request but must be 4, the DPS group, in an answer for the
// counters to take it.
void TestDialogTIVEN::dpsRequestAndAnswer()
{
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    // Sent whatever the mode and the test supply.
    QVERIFY(QMetaObject::invokeMethod(window.get(), "SendImpulses"));
    // invokeMethod finds the slot by its name when run, and returns false if there is none, hence
    // the check around it.
    QCOMPARE(Texts(sent), QStringList{"TEST REQUEST 0 480 120 "});
    Answer(QStringLiteral("TEST REQUEST 4 118 120 "));
    QCOMPARE(Widget<QLineEdit>("lineEdit_count_dps0")->text(), QStringLiteral("118"));
    QCOMPARE(Widget<QLineEdit>("lineEdit_count_dps1")->text(), QStringLiteral("120"));
    // Another mode's answer leaves the counters.
    Answer(QStringLiteral("TEST REQUEST 0 5 5 "));
    QCOMPARE(Widget<QLineEdit>("lineEdit_count_dps0")->text(), QStringLiteral("118"));
    // The continuous generator disables the button and clears the four read-outs.
    Widget<QCheckBox>("checkBox_freq_dps")->setChecked(true);
    QVERIFY(!Widget<QPushButton>("pushButton_send_impulses_dps")->isEnabled());
    QCOMPARE(Widget<QLineEdit>("lineEdit_count_dps0")->text(), QString());
}

// The values follow the group, the test supply's current and one more field. An expected entry is
// "object name=text"; some entries name widgets that must keep their start text.
void TestDialogTIVEN::valuesShown_data()
{
    QTest::addColumn<bool>("supplyOn");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("current input 3") << true << "2 0.100 9.9 24.0 12.50 "
                                     << QStringList{"lineEdit_current_test=0.100", "lineEdit_voltage_adc=9.9",
                                                    "Voltaget24V1_label=24.0", "Current3_label=12.50",
                                                    "Current1_label=0.0"};
    // The counts 7 and 9 stand between the frequencies but are not shown: the counter keeps its 0
    // and is filled by the answer to a request alone.
    QTest::newRow("DPS frequencies only") << true << "4 0 0 480 7 481 9 "
                                          << QStringList{"lineEdit_frequency_dps0=480", "lineEdit_frequency_dps1=481",
                                                         "lineEdit_count_dps0=0"};
    QTest::newRow("analog") << true << "5 0 0 1.00 2.00 3.00 4.00 5.00 6.00 "
                            << QStringList{"voltage_analog1_group1=1.00", "voltage_analog3_group2=6.00"};
    // The four numbers are bit masks: 1 is the lowest bit, 128 the eighth, 16 the fifth, and
    // 262143 is 2^18 - 1, the lowest 18 bits all set.
    QTest::newRow("discrete bits") << true << "6 0 0 1 128 16 262143 "
                                   << QStringList{"lineEdit_logic_w_5_7_2=1", "lineEdit_logic_w_11_29_2=0",
                                                  "lineEdit_logic_w_6_4_3=1", "lineEdit_logic_w_5_17_3=1",
                                                  "lineEdit_logic_w_5_23_3=0", "lineEdit_logic_w_11_22_1=1"};
    // 33 is 1 + 32. The 1 lights the first indicator; the 32, bit 5 counted from 0, must light
    // none, not even the sixth.
    QTest::newRow("ALSN bit 5 shows nowhere") << true << "7 0 0 33 "
                                              << QStringList{"logic_alsn1=1", "logic_alsn5=0", "logic_alsn6=0"};
    QTest::newRow("fuel") << true << "11 0 0 9.1 FALSE " << QStringList{"lineEdit_9V_485=9.1", "lineEdit_485_answer=FALSE"};
    // A field counts once a blank ends it. The 50 has none and is dropped, while the 0.2 before it
    // is shown.
    QTest::newRow("last field without blank") << true << "8 0.2 0 50"
                                              << QStringList{"lineEdit_current_test=0.2", "lineEdit_frequency_tacho=0"};
    QTest::newRow("supply off shows nothing") << false << "8 0.2 0 50 "
                                              << QStringList{"lineEdit_current_test=0.00", "lineEdit_frequency_tacho=0"};
}

void TestDialogTIVEN::valuesShown()
{
    QFETCH(bool, supplyOn);
    QFETCH(QString, values);
    QFETCH(QStringList, expected);
    // Without this the window must leave its read-outs as they are, which the last row expects.
    if (supplyOn)
        Widget<QRadioButton>("radio_turn_on")->setChecked(true);
    Answer(QStringLiteral("TEST VALUES ") + values);
    for (const QString& entry : expected) {
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        // The name is put back in front of the text, so a failed comparison says which widget was
        // wrong.
        QCOMPARE(name + QLatin1Char('=') + TextOf(Widget<QWidget>(name)), entry);
    }
}

QTEST_MAIN(TestDialogTIVEN)
#include "tst_tiven.moc"
