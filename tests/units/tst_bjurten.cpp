// The windows of the logic-input units (BJURTEN, BJURT, BPERVA): their parameter texts from the
// switches, thresholds, keys and load, and the read-outs of a values text, as tables of cases.
#include "tests/support/windowfixture.h"
#include "units/bjurt/dialogbjurt.h"
#include "units/bjurten/dialogbjurten.h"
#include "units/bperva/dialogbperva.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

// The "+" or "-" switch of a line, as the forms name them.
QString SwitchName(int line, bool plus)
{
    // W10 is the last line with the sign at the end of the name; from W11 on the sign stands
    // before the number, so checkBox_w10_plus is followed by checkBox_plus_w_11.
    if (line <= 10)
        return QStringLiteral("checkBox_w%1_%2").arg(line).arg(plus ? "plus" : "minus");
    return QStringLiteral("checkBox_%1_w_%2").arg(plus ? "plus" : "minus").arg(line);
}

// Opens a window of the family, makes the settings ("widget=value"), switches the test on and
// returns the texts sent.
template <class Dialog>
QStringList OnTexts(uint model, const QStringList& settings)
{
    Dialog window(model, 1, 1);
    for (const QString& setting : settings) {
        // A setting that cannot be made ends the helper with an empty list. The callers expect two
        // texts, so the row fails instead of testing a window that lacks the setting.
        if (!SetWidget(&window, setting))
            return {};
    }
    // The spy starts after the settings, so the list holds only what switching on sends: group 0
    // first, then group 1.
    QSignalSpy sent(&window, &StandartInfoDialog::dialog_send_command);
    // The template keyword is needed because the type of window depends on the template parameter;
    // without it the compiler reads the angle bracket as a comparison.
    window.template findChild<QRadioButton*>(QStringLiteral("radio_turn_on_test"))->setChecked(true);
    return Texts(sent);
}

// The text of every logic (or voltage) read-out 1 to lines: "0", "1", or "." for one hidden.
template <class Dialog>
QString Readouts(uint model, const QString& values, const char* kind, int lines)
{
    Dialog window(model, 1, 1);
    // Every read-out starts with the marker "x", so a field that the answer does not write can be
    // told from one written as "0". The unwritten ones come out as dots.
    for (int line = 1; line <= lines; ++line)
        window.template findChild<QLineEdit*>(QStringLiteral("lineEdit_%1_w_%2").arg(kind).arg(line))->setText("x");
    Answer(&window, QStringLiteral("TEST VALUES ") + values);
    QString shown;
    for (int line = 1; line <= lines; ++line) {
        const QString text = window.template findChild<QLineEdit*>(QStringLiteral("lineEdit_%1_w_%2").arg(kind).arg(line))->text();
        shown += text == QLatin1String("x") ? QStringLiteral(".") : text;
    }
    return shown;
}

} // namespace

// No stand is opened here: the windows are built directly, and their work is seen through the
// dialog_send_command signal and the widgets. OnTexts covers the way from widgets to parameter
// texts, and Readouts the way from a values text to the widgets; the remaining tests look at what
// each model enables and shows.
class TestLogicInputWindows : public QObject
{
    Q_OBJECT

private slots:
    void bjurtenTexts_data();
    void bjurtenTexts();
    void bjurtTexts_data();
    void bjurtTexts();
    void bpervaTexts_data();
    void bpervaTexts();
    void switchesSendOnlyWhileOn();
    void bjurtenReadouts_data();
    void bjurtenReadouts();
    void bjurtReadouts_data();
    void bjurtReadouts();
    void bpervaReadouts();
    void bjurtSwitchesByModel_data();
    void bjurtSwitchesByModel();
    void bpervaKeysByModel_data();
    void bpervaKeysByModel();
    void closeButtonCloses();
    void lastSwitchesDisabled_data();
    void lastSwitchesDisabled();
    void bpervaGroups();
};

// All 16 lines share one 32-bit number: line n has its plus at bit 2(n-1) and its minus one bit
// higher. The common minus is a field of its own after it.
void TestLogicInputWindows::bjurtenTexts_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("group1");
    QTest::newRow("nothing set") << QStringList{} << "1 0 0";
    QTest::newRow("W1 + and the common minus") << QStringList{SwitchName(1, true) + "=1", "checkBox_minus_w_17=1"} << "1 1 1";
    // W16 minus is bit 31, so the mask has to be handled as unsigned; as a signed number it would
    // be printed negative.
    QTest::newRow("W16 - alone: the top bit") << QStringList{SwitchName(16, false) + "=1"} << "1 2147483648 0";
    // W11 plus is bit 20, 1048576. The row makes sure that lines with the second name pattern are
    // wired to the mask too.
    QTest::newRow("W11 + (the other naming)") << QStringList{SwitchName(11, true) + "=1"} << "1 1048576 0";
    // The rows W17 and W18 of the form are not part of the mask.
    QTest::newRow("W17 + and W18 switches") << QStringList{"checkBox_plus_w_17=1", SwitchName(18, true) + "=1"} << "1 0 0";
}

void TestLogicInputWindows::bjurtenTexts()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, group1);
    // The load field is 26 minus the list index, so index 9 is sent as 17. The 25 and 15 after it
    // are the thresholds the window starts with.
    settings << "spinBox_voltage_test=24" << "comboBox_load_test=9";
    QCOMPARE(OnTexts<DialogBJURTEN>(3, settings), (QStringList{"TEST SET_PARAM 0 24 17 25 15", "TEST SET_PARAM " + group1}));
}

// BJURT sends just the line mask after the group number, with the same two bits per line: W2 plus
// is bit 2 (4), W1 minus is bit 1 (2) and W14 minus is bit 27 (134217728).
void TestLogicInputWindows::bjurtTexts_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("group1");
    QTest::newRow("W2 + alone") << QStringList{SwitchName(2, true) + "=1"} << "1 4";
    QTest::newRow("W1 - alone") << QStringList{SwitchName(1, false) + "=1"} << "1 2";
    QTest::newRow("W14 -") << QStringList{SwitchName(14, false) + "=1"} << "1 134217728";
}

void TestLogicInputWindows::bjurtTexts()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, group1);
    // Different values for the two thresholds show their order in the text: the level for logic 1
    // comes before the level for logic 0. Load index 26 gives 0.
    settings << "spinBox_voltage_logic_1=40" << "spinBox_voltage_logic_0=20" << "comboBox_load_test=26";
    QCOMPARE(OnTexts<DialogBJURT>(1, settings), (QStringList{"TEST SET_PARAM 0 10 0 40 20", "TEST SET_PARAM " + group1}));
}

// The fields after the group number are UVS, the mask of W1 to W16, the separate field for W18
// minus, and the outputs.
void TestLogicInputWindows::bpervaTexts_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("group1");
    QTest::newRow("nothing set") << QStringList{} << "1 0 0 0 0";
    QTest::newRow("W1 +") << QStringList{SwitchName(1, true) + "=1"} << "1 0 1 0 0";
    QTest::newRow("W16 -") << QStringList{SwitchName(16, false) + "=1"} << "1 0 2147483648 0 0";
    QTest::newRow("W18 - is a field of its own") << QStringList{SwitchName(18, false) + "=1"} << "1 0 0 1 0";
    // The relay is bit 0 and key k is bit k, so the relay and K8 make 1 + 256 = 257. BHUMRA
    // differs: its keys start at bit 3, after three relays.
    QTest::newRow("relay and K8") << QStringList{"pushButton_rele_1=1", "pushButton_key_8=1"} << "1 0 0 0 257";
    QTest::newRow("UVS on") << QStringList{"radio_turn_on_UVS=1"} << "1 1 0 0 0";
}

void TestLogicInputWindows::bpervaTexts()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, group1);
    // Nothing in group 0 is set by these rows, so its text shows the starting values: 10 V, load
    // index 0 sent as 26, and thresholds 25 and 15.
    QCOMPARE(OnTexts<DialogBPERVA>(1, settings), (QStringList{"TEST SET_PARAM 0 10 26 25 15", "TEST SET_PARAM " + group1}));
}

void TestLogicInputWindows::switchesSendOnlyWhileOn()
{
    DialogBJURTEN window(3, 1, 1);
    QSignalSpy sent(&window, &StandartInfoDialog::dialog_send_command);
    window.findChild<QCheckBox*>(SwitchName(1, true))->setChecked(true);
    // The signal is emitted by hand because setting a value from code does not count as finished
    // editing.
    emit window.findChild<QSpinBox*>("spinBox_voltage_logic_1")->editingFinished();
    QVERIFY(sent.isEmpty());
    window.findChild<QRadioButton*>("radio_turn_on_test")->setChecked(true);
    sent.clear();
    window.findChild<QCheckBox*>(SwitchName(2, false))->setChecked(true);
    emit window.findChild<QSpinBox*>("spinBox_voltage_test")->editingFinished();
    // The contact text holds all ticked boxes, including W1 plus from before the test was on: 1 +
    // 8 for W2 minus gives 9.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 1 9 0", "TEST SET_PARAM 0 10 26 25 15"}));
    sent.clear();
    window.findChild<QRadioButton*>("radio_turn_off_test")->setChecked(true);
    // Switching off first sends voltage 0, then clears the contacts, and only then stops the test.
    // The contacts go out as 0 although no box was unticked here.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 0 26 25 15", "TEST SET_PARAM 1 0 0", "TEST STOP"}));
}

void TestLogicInputWindows::bjurtenReadouts_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("logic");
    QTest::addColumn<QString>("volts");
    const QString voltages = "1.0 2.0 3.0 4.0 5.0 6.0 7.0 8.0 9.0 10.0 11.0 12.0 13.0 14.0 15.0 16.0 ";
    QTest::newRow("logic 5: W1 and W3") << "0.010 30.0 5 " + voltages << "1010000000000000"
                                        << "1.02.03.04.05.06.07.08.09.010.011.012.013.014.015.016.0";
    // Three leading fields and seven voltages make ten, so W8 to W16 get no value and keep their
    // marker.
    QTest::newRow("ten fields: W1 to W7") << "0.010 30.0 0 1.0 2.0 3.0 4.0 5.0 6.0 7.0 " << "0000000000000000"
                                          << "1.02.03.04.05.06.07.0.........";
    // A logic field that is present but not a number writes 0 to every line, whereas a missing
    // one, as in the next row, writes nothing.
    QTest::newRow("logic field no number") << "0.010 30.0 x " << "0000000000000000" << "................";
    QTest::newRow("no trailing blank: the last field is lost") << "0.010 30.0 5" << "................"
                                                               << "................";
}

void TestLogicInputWindows::bjurtenReadouts()
{
    QFETCH(QString, values);
    QFETCH(QString, logic);
    QFETCH(QString, volts);
    // Each call opens a new window with the same answer, because the helper reads one kind of
    // read-out at a time.
    QCOMPARE(Readouts<DialogBJURTEN>(3, values, "logic", 16), logic);
    QCOMPARE(Readouts<DialogBJURTEN>(3, values, "voltage", 16), volts);
}

// The expected strings have one place per line W1 to W14. Which line belongs to the first bit
// depends on the model: W1 for model 7, W2 for models 1 to 3.
void TestLogicInputWindows::bjurtReadouts_data()
{
    QTest::addColumn<uint>("model");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("logic");
    QTest::addColumn<QString>("volts");
    // 257 sets bits 0 and 8, which are W2 and W10. Bit 7 belongs to W9, which model 3 does not
    // show, and the lines after it keep their places instead of moving up.
    QTest::newRow("model 3, logic 257") << 3u << "0 0 257 " << ".1000000.10000" << "..............";
    QTest::newRow("model 7, logic 255") << 7u << "0 0 255 1 2 " << "11111111......" << "12............";
    // 64 is bit 6, the place of W8 in model 2. That line has no read-out, so every line shown
    // reads 0.
    QTest::newRow("model 2: bit 6 shown nowhere") << 2u << "0 0 64 " << ".000000.000000" << "..............";
    // 8191 has 13 bits set, one for each of W2 to W14. The voltages start at W2 as well, so the
    // first value does not go to W1.
    QTest::newRow("model 1, voltages from W2") << 1u << "0 0 8191 1 2 3 " << ".1111111111111" << ".123..........";
}

void TestLogicInputWindows::bjurtReadouts()
{
    QFETCH(uint, model);
    QFETCH(QString, values);
    QFETCH(QString, logic);
    QFETCH(QString, volts);
    QCOMPARE(Readouts<DialogBJURT>(model, values, "logic", 14), logic);
    QCOMPARE(Readouts<DialogBJURT>(model, values, "voltage", 14), volts);
}

void TestLogicInputWindows::bpervaReadouts()
{
    // A logic field of 32768: W16 alone; W17 and W18 are never written.
    QCOMPARE(Readouts<DialogBPERVA>(1, "0.020 30.0 32768 ", "logic", 18), "0000000000000001..");
    QString values = "0.020 30.0 0 ";
    // The remainder by 10 keeps every value to one digit, so each character of the result stands
    // for one line. Twenty values are sent for 18 read-outs, and the last two must not disturb
    // them.
    for (int i = 1; i <= 20; ++i)
        values += QString::number(i % 10) + " ";
    QCOMPARE(Readouts<DialogBPERVA>(1, values, "voltage", 18), "123456789012345678");
}

void TestLogicInputWindows::bjurtSwitchesByModel_data()
{
    QTest::addColumn<uint>("model");
    // Per line 1-10: "+" enabled, "-" enabled as two characters; then whether W11-W14 are shown.
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<bool>("rows11to14");
    // Read in pairs: "01" is a line with only its minus enabled, "10" one with only its plus. In
    // model 1 that is W1 with the minus and W2 to W10 with the plus.
    QTest::newRow("model 1") << 1u << "01101010101010101010" << true;
    QTest::newRow("model 2: W8 - is the common return") << 2u << "01101010101010011010" << true;
    QTest::newRow("model 3: W9 -") << 3u << "01101010101010100110" << true;
    // W1 to W8 have their plus, W9 has neither switch, and W10 has only its minus.
    QTest::newRow("model 7: eight lines") << 7u << "10101010101010100001" << false;
}

void TestLogicInputWindows::bjurtSwitchesByModel()
{
    QFETCH(uint, model);
    QFETCH(QString, enabled);
    QFETCH(bool, rows11to14);
    DialogBJURT window(model, 1, 1);
    // A child widget counts as visible only once its window is shown, so without this the checks
    // of W11 to W14 would read false for every model.
    window.show();
    QString shown;
    for (int line = 1; line <= 10; ++line) {
        shown += window.findChild<QCheckBox*>(SwitchName(line, true))->isEnabled() ? "1" : "0";
        shown += window.findChild<QCheckBox*>(SwitchName(line, false))->isEnabled() ? "1" : "0";
    }
    QCOMPARE(shown, enabled);
    for (int line = 11; line <= 14; ++line) {
        QCOMPARE(window.findChild<QCheckBox*>(SwitchName(line, true))->isVisible(), rows11to14);
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("lineEdit_logic_w_%1").arg(line))->isVisible(), rows11to14);
    }
}

void TestLogicInputWindows::bpervaKeysByModel_data()
{
    QTest::addColumn<uint>("model");
    QTest::addColumn<QString>("shown"); // keys K1-K8
    QTest::newRow("model 1") << 1u << "11111111";
    // One character per key from K1 on: model 3 hides K3 and K8.
    QTest::newRow("model 3") << 3u << "11011110";
    QTest::newRow("model 5") << 5u << "11111100";
    QTest::newRow("model 6: K3 only") << 6u << "00100000";
    QTest::newRow("model 7") << 7u << "11100000";
}

void TestLogicInputWindows::bpervaKeysByModel()
{
    QFETCH(uint, model);
    QFETCH(QString, shown);
    DialogBPERVA window(model, 1, 1);
    window.show();
    QString keys;
    for (int k = 1; k <= 8; ++k)
        keys += window.findChild<QPushButton*>(QStringLiteral("pushButton_key_%1").arg(k))->isVisible() ? "1" : "0";
    QCOMPARE(keys, shown);
    // The keys vary with the model, but the relay button has to stay visible in each of them.
    QVERIFY(window.findChild<QPushButton*>("pushButton_rele_1")->isVisible());
}

void TestLogicInputWindows::closeButtonCloses()
{
    DialogBPERVA window(1, 1, 1);
    window.show();
    // No stand: the switch-off after the stop fails, and the window says so.
    BoxReader boxes;
    QTest::mouseClick(window.findChild<QPushButton*>("CloseButton"), Qt::LeftButton);
    // Closing may take a few turns of the event loop, so the check is repeated until the window is
    // gone or the wait runs out.
    QTRY_VERIFY(!window.isVisible());
    QCOMPARE(boxes.texts.size(), 1);
}

void TestLogicInputWindows::lastSwitchesDisabled_data()
{
    QTest::addColumn<QString>("form");
    // W17 +, W17 -, W18 +, W18 -: only the last one can be ticked.
    QTest::addColumn<QString>("enabled");
    QTest::newRow("BJURTEN") << "BJURTEN" << "0001";
    QTest::newRow("BPERVA") << "BPERVA" << "0001";
}

void TestLogicInputWindows::lastSwitchesDisabled()
{
    QFETCH(QString, form);
    QFETCH(QString, enabled);
    // Holds either window through the common base; the switches are found by name, so the checks
    // below do not need the exact type.
    std::unique_ptr<QWidget> window;
    if (form == QLatin1String("BJURTEN"))
        window = std::make_unique<DialogBJURTEN>(1, 1, 1);
    else
        window = std::make_unique<DialogBPERVA>(1, 1, 1);
    QString shown;
    for (int line : {17, 18}) {
        for (bool plus : {true, false})
            shown += window->findChild<QCheckBox*>(SwitchName(line, plus))->isEnabled() ? "1" : "0";
    }
    QCOMPARE(shown, enabled);
    // W16 plus is enabled in both forms, which shows that the restriction begins with the last two
    // rows.
    QVERIFY(window->findChild<QCheckBox*>(SwitchName(16, true))->isEnabled());
}

void TestLogicInputWindows::bpervaGroups()
{
    DialogBPERVA window(1, 1, 1);
    // The unit group holds three groups of its own; the keys and the relay stand beside the contacts.
    QStringList groups;
    for (const QGroupBox* box : window.findChild<QGroupBox*>("groupBox_block")->findChildren<QGroupBox*>())
        groups << box->objectName();
    // Sorted so that the comparison does not depend on the order in which the form creates its
    // groups.
    groups.sort();
    QCOMPARE(groups, (QStringList{"groupBox_3", "groupBox_4", "groupBox_5"}));
    QCOMPARE(window.findChild<QGroupBox*>("groupBox_5")->title(), QStringLiteral("UVS"));
    // The direct parent is checked, since findChild would also find a button that had been moved
    // into one of the inner groups.
    for (const char* button : {"pushButton_key_1", "pushButton_key_8", "pushButton_rele_1"})
        QCOMPARE(window.findChild<QPushButton*>(button)->parentWidget()->objectName(), QStringLiteral("groupBox_block"));
}

QTEST_MAIN(TestLogicInputWindows)
#include "tst_bjurten.moc"
