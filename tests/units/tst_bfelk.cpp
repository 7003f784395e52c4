// The BFELK manual test window: its parameter texts of both groups, the analog test control and
// the readouts of a values text (its session on the stand is a row of tst_windowsessions).
#include "tests/support/standsim.h"
#include "units/bfelk/dialogbfelk.h"
#include "units/unitpackages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include "tests/support/windowfixture.h"

#include <QtTest>

#include <memory>

namespace {

// The switch boxes in the bit order of the switch mask.
const char* const kSwitches[21] = {
    "checkBox_w1_plus",   "checkBox_w1_minus",   "checkBox_w2_plus",   "checkBox_w2_minus",  "checkBox_w5_plus",
    "checkBox_w5_minus",  "checkBox_w6_plus",    "checkBox_w6_minus",  "checkBox_w9_plus",   "checkBox_w9_minus",
    "checkBox_w10_plus",  "checkBox_w10_minus",  "checkBox_plus_w_15", "checkBox_minus_w_15", "checkBox_plus_w_16",
    "checkBox_minus_w_16", "checkBox_w12_minus", "checkBox_w18_minus", "checkBox_plus_w_19", "checkBox_plus_w_22",
    "checkBox_w24_minus"};

} // namespace

// Tests call Open() before they touch a control, watch outgoing commands through a spy on
// dialog_send_command, and feed stand replies in as text with Answer().
class TestDialogBFELK : public QObject, protected WindowFixture<DialogBFELK>
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    void init() { QVERIFY(testsupport::OpenStand()); }
    // Qt Test runs this after each test function and each data row, also after a failed one, so no
    // ticked box or chosen load carries over to the next row.
    void cleanup() { window.reset(); }

    void contactPicture();
    void groupOneMasks_data();
    void groupOneMasks();
    void loadResendsGroupZero();
    void analogTestSendsWhatItShows();
    void analogOutputLimitsByModel_data();
    void analogOutputLimitsByModel();
    void valuesShown_data();
    void valuesShown();
    void otherGroups();

private:
    DialogBFELK* Open(uint model = 1)
    {
        return OpenWindow(model, 1003, 13);
    }
    QString Params(uint group)
    {
        // The texts as the base sends them: switch the test on and take the last group's command.
        QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
        SetTest(true);
        // Switching on sends one command per group, group 0 first, so the group number is also the
        // index in this list. It is copied before the test goes off, which keeps the switch-off
        // commands out.
        const QStringList texts = Texts(sent);
        SetTest(false);
        // The 15 characters of the prefix are cut, so "TEST SET_PARAM 1 0 65536 0 0 0" becomes "1
        // 0 65536 0 0 0". If too few commands were sent, value() gives an empty string and the
        // caller's comparison fails instead of the index running out of range.
        return texts.value(int(group)).mid(int(qstrlen("TEST SET_PARAM ")));
    }
};

void TestDialogBFELK::contactPicture()
{
    Open();
    // The pixmap is null when the label has no picture, for example when its image could not be
    // loaded.
    QVERIFY(!Widget<QLabel>("label_contact")->pixmap(Qt::ReturnByValue).isNull());
}

void TestDialogBFELK::groupOneMasks_data()
{
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<bool>("analogTest");
    QTest::addColumn<bool>("channel2");
    QTest::addColumn<QString>("text");
    QStringList all;
    for (const char* name : kSwitches)
        all << QString::fromLatin1(name);
    // The third number is the switch mask: 21 boxes set bits 0 to 20, and 2^21 - 1 is 2097151.
    QTest::newRow("every switch") << all << false << false << "1 0 2097151 0 0 0";
    // The boxes are ticked here too, yet the mask holds just the routing bit: 2^21 = 2097152 for
    // channel 1 and 2^22 = 4194304 for channel 2.
    QTest::newRow("analog test, channel 1") << all << true << false << "1 0 2097152 0 0 0";
    QTest::newRow("analog test, channel 2") << all << true << true << "1 0 4194304 0 0 0";
    // W12 has no plus box, so its minus box directly follows the W16 pair, at index 16 of
    // kSwitches: 2^16 = 65536.
    QTest::newRow("W12 minus alone is bit 16") << QStringList{"checkBox_w12_minus"} << false << false << "1 0 65536 0 0 0";
    // Relays and keys share the last number: two pressed buttons give two bits, 1 + 8 = 9.
    QTest::newRow("relay 1 and K2") << QStringList{"pushButton_rele_1", "pushButton_key_2"} << false << false
                                    << "1 0 0 0 0 9";
    QTest::newRow("UVS and K4") << QStringList{"radio_turn_on_UVS", "pushButton_key_4"} << false << false
                                << "1 1 0 0 0 32";
}

void TestDialogBFELK::groupOneMasks()
{
    QFETCH(QStringList, checked);
    QFETCH(bool, analogTest);
    QFETCH(bool, channel2);
    QFETCH(QString, text);
    Open();
    // Check boxes, push buttons and radio buttons share QAbstractButton, so one loop serves the
    // rows of mixed names. The push buttons must be checkable, or setChecked() would have no
    // effect.
    for (const QString& name : checked)
        Widget<QAbstractButton>(name)->setChecked(true);
    // This comes after the switches because ticking the analog test disables their boxes; the rows
    // with it on show that ticked switches then drop out of the mask.
    Widget<QCheckBox>("checkBox_anlog_test")->setChecked(analogTest);
    Widget<QRadioButton>(channel2 ? "radio_channel_analog_2" : "radio_channel_analog_1")->setChecked(true);
    QCOMPARE(Params(1), text);
}

void TestDialogBFELK::loadResendsGroupZero()
{
    Open();
    auto* load = Widget<QComboBox>("comboBox_load_test");
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    load->setCurrentIndex(26); // "выкл", while the test is off: nothing
    QVERIFY(sent.isEmpty());
    SetTest(true);
    // Switching on sends the other group as well, so just the first command is compared. Its
    // fourth number is the load: index 26 gives 0 and index 25 below gives 1, so it does not equal
    // the combo index.
    QCOMPARE(Texts(sent).value(0), QStringLiteral("TEST SET_PARAM 0 0 10 0 25 15"));
    sent.clear();
    load->setCurrentIndex(25); // "8.3 Om"
    // The whole list is compared, which proves that a load change resends group 0 and leaves group
    // 1 alone.
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 0 0 10 1 25 15"});
}

void TestDialogBFELK::analogTestSendsWhatItShows()
{
    Open();
    auto* analog = Widget<QCheckBox>("checkBox_anlog_test");
    auto* supply = Widget<QSpinBox>("spinBox_voltage_test");
    SetTest(true);
    // The spy starts after the test is on, so the lists below hold only what the analog check box
    // causes.
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    analog->setChecked(true);
    QCOMPARE(supply->value(), 0);
    QVERIFY(!supply->isEnabled());
    for (const char* name : kSwitches)
        QVERIFY(!Widget<QCheckBox>(name)->isEnabled());
    // The stand gets the 0 V the window now shows, and the analog routing.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 1 0 26 25 15", "TEST SET_PARAM 1 0 2097152 0 0 0"}));
    sent.clear();
    analog->setChecked(false);
    // Leaving the analog test sets the supply to 1 V; the 10 V sent by a freshly opened window
    // does not come back.
    QCOMPARE(supply->value(), 1);
    QVERIFY(supply->isEnabled());
    QVERIFY(Widget<QCheckBox>("checkBox_w24_minus")->isEnabled());
    // In group 0 the second number is the analog flag and the third the supply voltage, so 1 0
    // turns into 0 1. The group 1 mask falls to 0 because no switch is ticked.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 0 1 26 25 15", "TEST SET_PARAM 1 0 0 0 0 0"}));

    // While the test is off the control only changes the window.
    SetTest(false);
    sent.clear();
    analog->setChecked(true);
    QVERIFY(sent.isEmpty());
    QCOMPARE(supply->value(), 0);
}

void TestDialogBFELK::analogOutputLimitsByModel_data()
{
    QTest::addColumn<uint>("model");
    QTest::addColumn<int>("max1");
    QTest::addColumn<int>("max2");
    QTest::newRow("BFELK1") << 1u << 50 << 50;
    // The two outputs differ on this model, so a mix-up of the spin boxes would show here but not
    // in the row above.
    QTest::newRow("BFELK2") << 2u << 40 << 15;
}

void TestDialogBFELK::analogOutputLimitsByModel()
{
    QFETCH(uint, model);
    QFETCH(int, max1);
    QFETCH(int, max2);
    Open(model);
    QCOMPARE(Widget<QSpinBox>("spinBox_voltage_aout_1")->maximum(), max1);
    QCOMPARE(Widget<QSpinBox>("spinBox_voltage_aout_2")->maximum(), max2);
}

void TestDialogBFELK::valuesShown_data()
{
    QTest::addColumn<bool>("analogTest");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QStringList>("expected"); // name=text
    // The fields are current, voltage, states, two inputs and two output contacts. The states 37 =
    // 32 + 4 + 1 set bits 0, 2 and 5, which are W1, W5 and W10 in the order of the readouts.
    const QString full = QStringLiteral("0.125 3.4 37 1.0 2.0 3.0 4.0 ");
    QTest::newRow("analog test off")
        << false << full
        << QStringList{"lineEdit_current_test=0.125", "lineEdit_voltage_bhumra_adc=3.4", "lineEdit_logic_w_1=1",
                       "lineEdit_logic_w_2=0", "lineEdit_logic_w_5=1", "lineEdit_logic_w_6=0", "lineEdit_logic_w_9=0",
                       "lineEdit_logic_w_10=1", "lineEdit_logic_w_15=0", "lineEdit_logic_w_16=0",
                       "lineEdit_voltage_ain_1=1.0", "lineEdit_voltage_ain_2=2.0",
                       "lineEdit_voltage_aout_contact_1=3.0", "lineEdit_voltage_aout_contact_2=4.0",
                       "lineEdit_orv_voltage_aout_contact_1=0.0", "lineEdit_orv_voltage_aout_contact_2=0.0"};
    // With the analog test on, the second field, 3.4, also goes to the contact readout of the
    // chosen channel; the other channel stays at 0.0.
    QTest::newRow("analog test on, channel 2")
        << true << full
        << QStringList{"lineEdit_orv_voltage_aout_contact_1=0.0", "lineEdit_orv_voltage_aout_contact_2=3.4"};
    // A field counts once a blank follows it. The final 3 is dropped, otherwise its bit 0 would
    // put 1 into W1.
    QTest::newRow("no final blank") << false << "0.1 2.0 3"
                                    << QStringList{"lineEdit_current_test=0.1", "lineEdit_voltage_bhumra_adc=2.0",
                                                   "lineEdit_logic_w_1=0"};
    QTest::newRow("states not a number") << false << "0.1 2.0 x7 "
                                         << QStringList{"lineEdit_logic_w_1=0", "lineEdit_logic_w_16=0"};
    // 255 sets bits 0 to 7, so even the last state, W16, reads 1. The eighth and ninth fields are
    // ignored.
    QTest::newRow("fields beyond the seventh") << false << "1 2 255 4 5 6 7 8 9 "
                                               << QStringList{"lineEdit_voltage_aout_contact_2=7",
                                                              "lineEdit_logic_w_16=1"};
}

void TestDialogBFELK::valuesShown()
{
    QFETCH(bool, analogTest);
    QFETCH(QString, values);
    QFETCH(QStringList, expected);
    Open();
    Widget<QCheckBox>("checkBox_anlog_test")->setChecked(analogTest);
    // Channel 2 is chosen in the rows without the analog test too, where both contact readouts
    // must still stay at 0.0.
    Widget<QRadioButton>("radio_channel_analog_2")->setChecked(true);
    Answer(QStringLiteral("TEST VALUES ") + values);
    for (const QString& entry : expected)
        QCOMPARE(Widget<QLineEdit>(entry.section(QLatin1Char('='), 0, 0))->text(), entry.section(QLatin1Char('='), 1));
}

void TestDialogBFELK::otherGroups()
{
    Open();
    // Groups other than 0 and 1 carry only their index.
    struct Access : DialogBFELK {
        // A pointer to a protected member may be formed through the derived class, and its type
        // then fits a plain DialogBFELK, so the window needs no cast.
        static QString On(DialogBFELK* d, uint g) { return (d->*&Access::TestOnParams)(g); }
        static QString Off(DialogBFELK* d, uint g) { return (d->*&Access::TestOffParams)(g); }
    };
    QCOMPARE(Access::On(window.get(), 5), QStringLiteral("5 "));
    QCOMPARE(Access::Off(window.get(), 5), QStringLiteral("5 "));
}

// The macro creates the QApplication, without which no widget can be built.
QTEST_MAIN(TestDialogBFELK)
#include "tst_bfelk.moc"
