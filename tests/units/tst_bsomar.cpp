// The BSOMAR manual test window: the texts of both groups on test on and off, per control, the
// read-outs and LEDs of a values text (its session on the stand is a row of tst_windowsessions).
#include "tests/support/standsim.h"
#include "tests/support/windowfixture.h"
#include "units/bsomar/dialogbsomar.h"
#include "units/unitpackages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

QString Plus(int line)
{
    return line <= 10 ? QStringLiteral("checkBox_w%1_plus").arg(line) : QStringLiteral("checkBox_plus_w_%1").arg(line);
}

QString Minus(int line)
{
    return line <= 10 ? QStringLiteral("checkBox_w%1_minus").arg(line) : QStringLiteral("checkBox_minus_w_%1").arg(line);
}

} // namespace

class TestDialogBSOMAR : public QObject, protected WindowFixture<DialogBSOMAR>
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    // Qt Test calls init() and cleanup() around each data row as well as each plain test, so a row
    // starts with a new window and no setting reaches the next one.
    void init()
    {
        QVERIFY(testsupport::OpenStand());
        OpenWindow(1, 1026, 36);
    }
    void cleanup() { window.reset(); }

    void startState();
    void testOnAndOff();
    void groupTexts_data();
    void groupTexts();
    void controlsResendWhileTestOn();
    void valuesShown_data();
    void valuesShown();
    void leds();
};

void TestDialogBSOMAR::startState()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки BSOMAR-1 # 1026"));
    QCOMPARE(Widget<QGroupBox>("groupBox_block")->title(), QStringLiteral("BSOMAR-1"));
    QVERIFY(!Widget<QGroupBox>("groupBox_Discret")->isEnabled());
    // An index in this list goes out as 26 minus the index, as the texts below show: 0 gives 26, 1
    // gives 25 and 26 gives 0.
    QCOMPARE(Widget<QComboBox>("comboBox_load_test")->count(), 27);
    QCOMPARE(Widget<QComboBox>("comboBox_load_24V")->count(), 3);
    Widget<QRadioButton>("radio_discret")->setChecked(true);
    QVERIFY(Widget<QGroupBox>("groupBox_Discret")->isEnabled());
    QVERIFY(!Widget<QGroupBox>("groupBox_Current")->isEnabled());
}

void TestDialogBSOMAR::testOnAndOff()
{
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    // Without the test supply no control sends anything.
    Widget<QCheckBox>(Plus(1))->setChecked(true);
    Widget<QComboBox>("comboBox_load_24V")->setCurrentIndex(1);
    QVERIFY(sent.isEmpty());
    // The index goes out as the fourth field of the group 1 text, so it must be back at 0 for the
    // "1 1 5 0 1" expected below.
    Widget<QComboBox>("comboBox_load_24V")->setCurrentIndex(0);
    SetTest(true);
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 10 26 ", "TEST SET_PARAM 1 1 5 0 1  "}));
    sent.clear();
    SetTest(false);
    // Switching off sends both groups once more, with voltage and current at 0, and only then the
    // stop. The plus box checked above shows in no text, because the current mode carries no line
    // masks.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 0 26 25 15", "TEST SET_PARAM 1 1 0 26 0", "TEST STOP"}));
}

void TestDialogBSOMAR::groupTexts_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("group0");
    QTest::addColumn<QString>("group1");
    // In the current mode group 1 reads: group, mode 1, current, index of the 24 V load, line.
    QTest::newRow("current, line 2, 12.5 mA, 750 Ohm")
        << QStringList{"Line2_radio=1", "spinBox_current=12.5", "comboBox_load_24V=2"} << "0 10 26 " << "1 1 12.5 2 2  ";
    QTest::newRow("current, load off, 8.3 Ohm test load")
        << QStringList{"comboBox_load_test=25", "spinBox_voltage_test=48"} << "0 48 1 " << "1 1 5 0 1  ";
    // The discrete mode adds "25 15" to group 0. Group 1 becomes group, mode 0, three switch
    // fields, key mask, plus mask, minus mask; with nothing set the second switch field is 2, not
    // 0.
    QTest::newRow("discrete, nothing set") << QStringList{"radio_discret=1"} << "0 10 26 25 15 " << "1 0 0 2 0 0 0 0  ";
    // Key n is bit n - 1 of the key mask, so keys 1 and 6 give 1 + 32 = 33.
    QTest::newRow("discrete, UVS, trigger, relay, keys 1 and 6")
        << QStringList{"radio_discret=1", "UVSCheckBox=1", "pushButton_trigger=1", "pushButton_rele_1=1",
                       "pushButton_key_1=1", "pushButton_key_6=1", "comboBox_load_test=26"}
        << "0 10 0 25 15 " << "1 0 1 1 1 33 0 0  ";
    QTest::newRow("discrete, both boxes of a line go to plus")
        << QStringList{"radio_discret=1", Plus(1) + "=1", Minus(1) + "=1", Minus(23) + "=1", Plus(11) + "=1"}
        << "0 10 26 25 15 " << "1 0 0 2 0 0 1025 4194304  ";
}

void TestDialogBSOMAR::groupTexts()
{
    QFETCH(QStringList, settings);
    for (const QString& setting : settings)
        QVERIFY(SetWidget(window.get(), setting));
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    // The 15 characters cut off are "TEST SET_PARAM ". If too few texts were sent, value() yields
    // an empty text and the comparison fails instead of reading past the list.
    QTEST(Texts(sent).value(0).mid(15), "group0");
    QTEST(Texts(sent).value(1).mid(15), "group1");
}

void TestDialogBSOMAR::controlsResendWhileTestOn()
{
    SetTest(true);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    // A line change goes twice: the radio that goes off and the one that comes on.
    Widget<QRadioButton>("Line3_radio")->setChecked(true);
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 1 1 5 0 3  ", "TEST SET_PARAM 1 1 5 0 3  "}));
    sent.clear();
    Widget<QComboBox>("comboBox_load_test")->setCurrentIndex(1);
    // Changing the mode sends nothing by itself, so the list still holds only the load text. That
    // text is the short form because the current mode was still chosen when it went out.
    Widget<QRadioButton>("radio_discret")->setChecked(true);
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 0 10 25 "});
    Widget<QPushButton>("pushButton_key_3")->click();
    QCOMPARE(Texts(sent).last(), QStringLiteral("TEST SET_PARAM 1 0 0 2 0 4 0 0  "));
}

void TestDialogBSOMAR::valuesShown_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QStringList>("expected");
    const QString full = QStringLiteral("0.125 47.9 24.1 4.0 8.1 12.2 255 63 63 0 128 ");
    QTest::newRow("eleven fields")
        << full
        << QStringList{"lineEdit_current_test=0.125", "lineEdit_voltage_adc=47.9", "Voltaget24V1_label=24.1",
                       "Current1_label=4.0", "Current3_label=12.2", "lineEdit_logic_w_20=1", "lineEdit_logic_w_22=1",
                       "lineEdit_logic_w_15=1", "lineEdit_logic_w_6=1", "lineEdit_logic_w_4=1", "lineEdit_logic_w_1=1",
                       "lineEdit_voltage_w_20=0"};
    QTest::newRow("IN1A and IN6C only")
        << "0.1 1.0 2.0 3.0 4.0 5.0 1 0 32 0 0 "
        << QStringList{"lineEdit_logic_w_20=1", "lineEdit_logic_w_19=0", "lineEdit_logic_w_1=0", "lineEdit_logic_w_4=0"};
    QTest::newRow("three fields: logic edits 0")
        << "0.2 3.0 24.0 " << QStringList{"Voltaget24V1_label=24.0", "Current1_label=0.0", "lineEdit_logic_w_20=0"};
    // A field counts only when a blank follows it, so 24.5 is dropped and its label stays at 0.0.
    QTest::newRow("no final blank drops the last field")
        << "0.3 4.0 24.5" << QStringList{"lineEdit_voltage_adc=4.0", "Voltaget24V1_label=0.0"};
    QTest::newRow("voltage fields after the eleventh")
        << full + "9.5 8.5 " << QStringList{"lineEdit_voltage_w_20=9.5", "lineEdit_voltage_w_19=8.5"};
}

void TestDialogBSOMAR::valuesShown()
{
    QFETCH(QString, values);
    QFETCH(QStringList, expected);
    Answer(QStringLiteral("TEST VALUES ") + values);
    for (const QString& entry : expected) {
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        QWidget* widget = Widget<QWidget>(name);
        const QString text = qobject_cast<QLineEdit*>(widget) ? qobject_cast<QLineEdit*>(widget)->text()
                                                               : qobject_cast<QLabel*>(widget)->text();
        QCOMPARE(name + QLatin1Char('=') + text, entry);
    }
}

// The tenth and eleventh fields drive the LEDs: 1 and 128 put both in mode 0, 256 and 127 put both
// in mode 12.
void TestDialogBSOMAR::leds()
{
    auto* trigger = Widget<QLedIndicator>("led_trig");
    auto* relay = Widget<QLedIndicator>("led_reley");
    Answer(QStringLiteral("TEST VALUES 0 0 0 0 0 0 0 0 0 1 128 "));
    QCOMPARE(trigger->getCurrentMode(), 0);
    QCOMPARE(relay->getCurrentMode(), 0);
    // 256 is 0 modulo 256; bit 7 clear.
    Answer(QStringLiteral("TEST VALUES 0 0 0 0 0 0 0 0 0 256 127 "));
    QCOMPARE(trigger->getCurrentMode(), 12);
    QCOMPARE(relay->getCurrentMode(), 12);
}

QTEST_MAIN(TestDialogBSOMAR)
#include "tst_bsomar.moc"
