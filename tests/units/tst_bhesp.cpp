// The BHESP manual test window: its parameter text from the test controls, what each control sends
// while the test is on, and the read-outs of a values text.
#include "tests/support/windowfixture.h"
#include "units/bhesp/dialogbhesp.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>

class TestDialogBHESP : public QObject, protected WindowFixture<DialogBHESP>
{
    Q_OBJECT

private slots:
    void init() { OpenWindow(1, 1027, 27); }
    void cleanup() { window.reset(); }

    void titlesAndLoads();
    void testOnAndOff();
    void controlsWhileOn_data();
    void controlsWhileOn();
    void nothingWhileOff();
    void readOuts_data();
    void readOuts();
};

void TestDialogBHESP::titlesAndLoads()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки BHESP-1 # 1027"));
    QCOMPARE(Widget<QGroupBox>("groupBox_block")->title(), QStringLiteral("BHESP-1"));
    auto* loads = Widget<QComboBox>("comboBox_load_test");
    // The load code in the texts counts backwards from the list index, 26 - index: the first
    // entry, 1200 Om, is 26 and the last of the 27 entries is 0. Adding or moving an entry shifts
    // the codes.
    QCOMPARE(loads->count(), 27);
    QCOMPARE(loads->currentIndex(), 0);
    QCOMPARE(loads->itemText(0), QStringLiteral("1200 Om"));
    auto* supply = Widget<QSpinBox>("spinBox_voltage");
    QCOMPARE(supply->minimum(), 46);
    QCOMPARE(supply->maximum(), 51);
    QCOMPARE(supply->value(), 48);
}

void TestDialogBHESP::testOnAndOff()
{
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    // The window writes the duty ratio in the system locale, so the expected text is formed the
    // same way; a fixed "0.10" would fail where the decimal sign is a comma.
    const QString duty = QLocale::system().toString(0.10, 'f', 2);
    // The fields are test voltage, load code, frequency, duty ratio, UVS state and relay state.
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 30 26 60 " + duty + " 0 0"});
    sent.clear();
    // Whatever the controls show, the switch-off text is the same.
    SetWidget(window.get(), "radio_turn_on_rele=1");
    // Turning the relay on while the test runs sends a text of its own, which is dropped here so
    // that only the switch-off texts are compared.
    sent.clear();
    SetTest(false);
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 26 50 0 0", "TEST STOP"}));
}

void TestDialogBHESP::controlsWhileOn_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("editingEnds"); // a spin box whose editing then ends, or empty
    QTest::addColumn<QStringList>("texts");   // fields 1-3 and 5-6 of each text sent ("*": the duty ratio)
    // Index 26 is the last list entry and gives load code 26 - 26 = 0; the next row has index 25
    // and code 1.
    QTest::newRow("load выкл") << QStringList{"comboBox_load_test=26"} << "" << QStringList{"30 0 60 * 0 0"};
    QTest::newRow("load 8.3 Om") << QStringList{"comboBox_load_test=25"} << "" << QStringList{"30 1 60 * 0 0"};
    QTest::newRow("duty ratio at once") << QStringList{"doubleSpinBox_porosity=0.5"} << "" << QStringList{"30 26 60 * 0 0"};
    // Each of the two settings sends one text, first with 1 and then with 0 in the UVS field. A
    // radio change that sent a text for both buttons of the pair would give four.
    QTest::newRow("UVS on and off") << QStringList{"radio_turn_on_UVS=1", "radio_turn_off_UVS=1"} << ""
                                    << QStringList{"30 26 60 * 1 0", "30 26 60 * 0 0"};
    QTest::newRow("relay on") << QStringList{"radio_turn_on_rele=1"} << "" << QStringList{"30 26 60 * 0 1"};
    // Typing in a spin box changes its value step by step, so the text waits for the end of
    // editing; otherwise every intermediate value would reach the unit.
    QTest::newRow("frequency: only when editing ends") << QStringList{"spinBox_frequency=120"} << "spinBox_frequency"
                                                       << QStringList{"30 26 120 * 0 0"};
    QTest::newRow("test voltage: only when editing ends") << QStringList{"spinBox_voltage_test=45"}
                                                          << "spinBox_voltage_test" << QStringList{"45 26 60 * 0 0"};
}

void TestDialogBHESP::controlsWhileOn()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, editingEnds);
    QFETCH(QStringList, texts);
    // The test is switched on before the spy exists, so the switch-on text is not counted among
    // the texts of the controls.
    SetTest(true);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    for (const QString& setting : settings)
        QVERIFY(SetWidget(window.get(), setting));
    if (!editingEnds.isEmpty()) {
        // The new value is already in the box at this point, and nothing may have been sent for it
        // yet.
        QVERIFY(sent.isEmpty());
        emit Widget<QSpinBox>(editingEnds)->editingFinished();
    }
    // The ratio is read after the settings, so one final value stands for every "*" of the row; a
    // row can therefore not check two different ratios.
    const QString duty = Widget<QDoubleSpinBox>("doubleSpinBox_porosity")->text();
    // The empty match at the start of each string puts the common command in front of it. Both
    // replacements change the local copy of the row's list.
    QCOMPARE(Texts(sent), texts.replaceInStrings("*", duty).replaceInStrings(QRegularExpression("^"), "TEST SET_PARAM "));
}

void TestDialogBHESP::nothingWhileOff()
{
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    for (const char* setting : {"radio_turn_on_UVS=1", "radio_turn_on_rele=1", "comboBox_load_test=3",
                                "doubleSpinBox_porosity=0.7"})
        QVERIFY(SetWidget(window.get(), setting));
    emit Widget<QSpinBox>("spinBox_frequency")->editingFinished();
    QVERIFY(sent.isEmpty());
    // The new state goes out with the next switch-on.
    SetTest(true);
    // Parts 2 to 4 are voltage, load code and frequency, and list index 3 gives code 26 - 3 = 23.
    // The duty ratio after them is left out, as its decimal sign depends on the locale.
    QCOMPARE(Texts(sent).value(0).section(' ', 2, 4), QStringLiteral("30 23 60"));
    QVERIFY(Texts(sent).value(0).endsWith(QLatin1String(" 1 1")));
}

void TestDialogBHESP::readOuts_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QStringList>("shown"); // current, frequency, duty, measured, referred
    QTest::newRow("five fields") << "0.52 100.00 0.50 24.16 48.32 "
                                 << QStringList{"0.52", "100.00", "0.50", "24.16", "48.32"};
    // The fifth field is taken only when a blank ends it, so the last box still shows its initial
    // "0.0" while the first four are filled.
    QTest::newRow("no trailing blank: the fifth keeps its text") << "0.52 100.00 0.50 24.16 48.32"
                                                                  << QStringList{"0.52", "100.00", "0.50", "24.16", "0.0"};
    // The fields are shown as they arrive, without conversion or rounding: "0" stays "0" and does
    // not become "0.00".
    QTest::newRow("no pulse output") << "0.10 0 0 3.00 3.00 " << QStringList{"0.10", "0", "0", "3.00", "3.00"};
    QTest::newRow("further fields ignored") << "1 2 3 4 5 6 " << QStringList{"1", "2", "3", "4", "5"};
    // With no fields nothing is written, so this row also fixes the initial text of each of the
    // five boxes.
    QTest::newRow("empty") << "" << QStringList{"0.00", "0", "0.0", "0.0", "0.0"};
}

void TestDialogBHESP::readOuts()
{
    QFETCH(QString, values);
    QFETCH(QStringList, shown);
    Answer("TEST VALUES " + values);
    // The order of these names is the order of the fields in the values text and must match the
    // expected lists.
    const char* const names[] = {"lineEdit_current_test", "lineEdit_frequency", "lineEdit_porosity",
                                 "lineEdit_voltage_bhumra_adc", "lineEdit_voltage_trend"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(Widget<QLineEdit>(names[i])->text(), shown[i]);
}

QTEST_MAIN(TestDialogBHESP)
#include "tst_bhesp.moc"
