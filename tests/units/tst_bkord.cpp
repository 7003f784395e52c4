// The windows of the supply units and of BLUSK: BKORD (load, status fields, interface traffic, the
// display lines and keys, the timer answers), BDREVK (load and output voltage) and BLUSK (the CAN
// line LEDs), as tables of cases.
#include "framework/qledindicator.h"
#include "tests/support/windowfixture.h"
#include "units/bdrevk/dialogbdrevk.h"
#include "units/bkord/dialogbkord.h"
#include "units/blusk/dialogblusk.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

// Joins the eight display labels in number order into one string, so that a test can compare the
// whole display at once. The full display is 160 characters, and a line lost or swapped shows up
// as a difference.
QString Display(const DialogBKORD& window)
{
    QString text;
    for (int i = 1; i <= 8; ++i)
        text += window.findChild<QLabel*>(QStringLiteral("label_bkimo_%1").arg(i))->text();
    return text;
}

// Pads with dots to exactly 160 characters, or cuts there: "HELLO" gets 155 dots. Dots are used
// where an empty display holds blanks, so an answer that was not shown cannot pass for one that
// was.
QString Screen(const QString& first)
{
    return (first + QString(160, QLatin1Char('.'))).left(160);
}

} // namespace

// Each test builds its own window on the stack, so no state passes between tests or rows.
// SetWidget() plays the operator, Answer() plays the stand's reply, and a spy on
// dialog_send_command records what the window sends. A spy is created, or cleared, after the
// preparing steps, so that the comparison covers one action only.
class TestSupplyWindows : public QObject
{
    Q_OBJECT

private slots:
    void bkordByModel_data();
    void bkordByModel();
    void bkordTexts();
    void bkordValuesSendRequests_data();
    void bkordValuesSendRequests();
    void bkordRequestAnswers_data();
    void bkordRequestAnswers();
    void bkordTimerAnswers_data();
    void bkordTimerAnswers();
    void bkordKeys_data();
    void bkordKeys();
    void bkordSupplySwitchClearsViews();
    void bdrevkTexts_data();
    void bdrevkTexts();
    void bdrevkReadout_data();
    void bdrevkReadout();
    void bluskLeds_data();
    void bluskLeds();
    void bluskWindow();
};

// The rows fix the voltage limits, the opening voltage and the visible parts for five models. The
// model literals carry a "u" because Qt Test demands that a value has exactly the type of its
// column, here uint.
void TestSupplyWindows::bkordByModel_data()
{
    QTest::addColumn<uint>("model");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("normal");
    QTest::addColumn<bool>("interfaces");
    QTest::addColumn<bool>("rs485");
    QTest::addColumn<QString>("rs485Label");
    QTest::newRow("model 51: power path only") << 51u << 35 << 170 << 110 << false << false << "RS485";
    QTest::newRow("model 52") << 52u << 40 << 180 << 75 << false << false << "RS485";
    QTest::newRow("model 1: no third status") << 1u << 35 << 100 << 50 << true << false << "RS485";
    // For this model the third status field stays visible but its caption changes to RS232.
    QTest::newRow("model 11: a second RS232") << 11u << 35 << 100 << 50 << true << true << "RS232";
    QTest::newRow("model 12") << 12u << 35 << 100 << 50 << true << true << "RS485";
}

void TestSupplyWindows::bkordByModel()
{
    QFETCH(uint, model);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, normal);
    QFETCH(bool, interfaces);
    QFETCH(bool, rs485);
    QFETCH(QString, rs485Label);
    DialogBKORD window(model, 1, 1);
    // Needed for the visibility checks: a child of a window that is not shown reports isVisible()
    // as false whatever its own setting.
    window.show();
    auto* spin = window.findChild<QSpinBox*>("spinBox_voltage");
    QCOMPARE(spin->minimum(), min);
    QCOMPARE(spin->maximum(), max);
    QCOMPARE(spin->value(), normal);
    // These four stand for the interface part of the window, which appears or disappears as a
    // whole.
    for (const char* name : {"groupBox_CAN_RS232_Info", "groupBox_bkimo", "groupBox_kb", "lineEdit_can_test"})
        QCOMPARE(window.findChild<QWidget*>(name)->isVisible(), interfaces);
    QCOMPARE(window.findChild<QWidget*>("lineEdit_rs485_test")->isVisible(), rs485);
    QCOMPARE(window.findChild<QLabel*>("label_rs485_test")->text(), rs485Label);
    QCOMPARE(Display(window), QString(160, QLatin1Char(' ')));
}

// Follows one window through switch-on without supply, switch-on with supply, a load change and
// switch-off. The order matters, since each step starts from the state the one before left.
void TestSupplyWindows::bkordTexts()
{
    DialogBKORD window(1, 1, 1);
    QCOMPARE(window.findChild<QGroupBox*>("groupBox_test")->title(), QStringLiteral("Проверка"));
    // The load code in the texts is 26 minus the list index: index 9 gives 17, and index 26
    // further down gives 0.
    QVERIFY(SetWidget(&window, "comboBox_load_test=9"));
    QVERIFY(SetWidget(&window, "spinBox_voltage=48"));
    QSignalSpy sent(&window, &StandartInfoDialog::dialog_send_command);
    // The supply switch off: the texts carry no volts.
    QVERIFY(SetWidget(&window, "radio_turn_on_test=1"));
    // The spin box already holds 48, yet the volts go out as 0 until the supply is switched on.
    // Switch-on sends two texts that differ in their first number.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 0 17", "TEST SET_PARAM 1 0 17"}));
    QVERIFY(SetWidget(&window, "radio_turn_off_test=1"));
    QVERIFY(SetWidget(&window, "radio_turn_on=1"));
    sent.clear();
    QVERIFY(SetWidget(&window, "radio_turn_on_test=1"));
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 48 17", "TEST SET_PARAM 1 48 17"}));
    sent.clear();
    QVERIFY(SetWidget(&window, "comboBox_load_test=26"));
    // A load change while running sends one text, with first number 0, not the pair that a
    // switch-on sends.
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 0 48 0"});
    sent.clear();
    QVERIFY(SetWidget(&window, "radio_turn_off_test=1"));
    // Switch-off ignores the chosen load 0 and sends code 26 in both texts before the stop.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 48 26 200 ", "TEST SET_PARAM 1 48 26 200 ", "TEST STOP"}));
}

// A values text is a row of fields, each closed by a blank: the volts first, then the statuses.
// How many fields are expected, and so which requests follow, depends on the model.
void TestSupplyWindows::bkordValuesSendRequests_data()
{
    QTest::addColumn<uint>("model");
    QTest::addColumn<bool>("supplyOn");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("voltage");
    QTest::addColumn<QStringList>("status");
    QTest::addColumn<QStringList>("requests");
    QTest::newRow("model 51: one field") << 51u << true << "48.3 " << "48.3" << QStringList{"FALSE", "FALSE", "FALSE"}
                                         << QStringList{};
    // The requests go out whatever the statuses say: the FALSE in the second place does not hold
    // back request 1.
    QTest::newRow("model 11: four fields") << 11u << true << "48.1 OK FALSE OK " << "48.1"
                                           << QStringList{"OK", "FALSE", "OK"}
                                           << QStringList{"TEST REQUEST 0", "TEST REQUEST 1", "TEST REQUEST 2"};
    // The extra field of model 12 is not compared with any status widget; it shows in the
    // additional request 3.
    QTest::newRow("model 12: five fields") << 12u << true << "48.1 OK OK OK x " << "48.1" << QStringList{"OK", "OK", "OK"}
                                           << QStringList{"TEST REQUEST 0", "TEST REQUEST 1", "TEST REQUEST 2",
                                                          "TEST REQUEST 3"};
    // Only "48.1" is closed by a blank here. The volts are therefore taken, while the unclosed
    // "OK" changes no status and starts no request.
    QTest::newRow("no trailing blank loses the last field") << 11u << true << "48.1 OK" << "48.1"
                                                            << QStringList{"FALSE", "FALSE", "FALSE"} << QStringList{};
    // The read-out keeps its opening "0", which shows that the whole text is dropped and not just
    // its requests.
    QTest::newRow("supply off: ignored") << 11u << false << "48.1 OK OK OK " << "0"
                                         << QStringList{"FALSE", "FALSE", "FALSE"} << QStringList{};
}

void TestSupplyWindows::bkordValuesSendRequests()
{
    QFETCH(uint, model);
    QFETCH(bool, supplyOn);
    QFETCH(QString, values);
    QFETCH(QString, voltage);
    QFETCH(QStringList, status);
    QFETCH(QStringList, requests);
    DialogBKORD window(model, 1, 1);
    QVERIFY(SetWidget(&window, QStringLiteral("radio_turn_on=%1").arg(supplyOn ? 1 : 0)));
    // Created after the supply switch was set, so the command of that switch stays out of the
    // list.
    QSignalSpy sent(&window, &StandartInfoDialog::dialog_send_command);
    Answer(&window, "TEST VALUES " + values);
    QCOMPARE(Texts(sent), requests);
    QCOMPARE(window.findChild<QLineEdit*>("lineEdit_voltage_bhumra_adc")->text(), voltage);
    QCOMPARE(window.findChild<QLineEdit*>("lineEdit_can_test")->text(), status[0]);
    QCOMPARE(window.findChild<QLineEdit*>("lineEdit_rs232_test")->text(), status[1]);
    QCOMPARE(window.findChild<QLineEdit*>("lineEdit_rs485_test")->text(), status[2]);
}

// An answer is a kind number, one blank and then the text, which must arrive unchanged: the double
// blank of the CAN row and the line end of the RS-485 row are part of it. Kinds 0 to 2 go to the
// three browsers, and kind 3 goes to the display.
void TestSupplyWindows::bkordRequestAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("browser");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display");
    QTest::newRow("CAN") << "0 01e5 02  0a 0b" << "textBrowserCAN" << "01e5 02  0a 0b" << QString(160, ' ');
    QTest::newRow("RS-232") << "1 hello" << "textBrowser232" << "hello" << QString(160, ' ');
    QTest::newRow("RS-485") << "2 5 0 \n" << "textBrowser485" << "5 0 \n" << QString(160, ' ');
    QTest::newRow("display of 160") << "3 " + Screen("HELLO") << "" << "" << Screen("HELLO");
    // One character short of the full 160 is refused as a whole, so the display keeps its blanks
    // instead of showing a partial picture.
    QTest::newRow("display of 159: unchanged") << "3 " + Screen("HELLO").left(159) << "" << "" << QString(160, ' ');
    QTest::newRow("the answer to a key") << "4 " << "" << "" << QString(160, ' ');
    // The unreadable kind falls back to 0, which is the kind of the CAN browser.
    QTest::newRow("kind no number counts as 0") << "x abc" << "textBrowserCAN" << "abc" << QString(160, ' ');
}

void TestSupplyWindows::bkordRequestAnswers()
{
    QFETCH(QString, answer);
    QFETCH(QString, browser);
    QFETCH(QString, text);
    QFETCH(QString, display);
    DialogBKORD window(12, 1, 1);
    Answer(&window, "TEST REQUEST " + answer);
    // The two browsers not named by the row must stay empty, which catches text sent to the wrong
    // one. Rows with no browser name check that all three are empty.
    for (const char* name : {"textBrowserCAN", "textBrowser232", "textBrowser485"})
        QCOMPARE(window.findChild<QTextBrowser*>(name)->toPlainText(), name == browser ? text : QString());
    QCOMPARE(Display(window), display);
}

// Timer answers accept the display kind alone. An unreadable kind is ignored here, whereas among
// the request answers it lands in the CAN browser.
void TestSupplyWindows::bkordTimerAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("display");
    QTest::newRow("display") << "3 " + Screen("TIMER") << Screen("TIMER");
    QTest::newRow("other kinds ignored") << "0 " + Screen("TIMER") << QString(160, ' ');
    QTest::newRow("kind no number ignored") << "x " + Screen("TIMER") << QString(160, ' ');
}

void TestSupplyWindows::bkordTimerAnswers()
{
    QFETCH(QString, answer);
    QFETCH(QString, display);
    DialogBKORD window(1, 1, 1);
    Answer(&window, "TEST TIMER " + answer);
    QCOMPARE(Display(window), display);
}

// One row per key, giving the code that its request carries and its place in the grid.
void TestSupplyWindows::bkordKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("code");
    // The keypad of the indicator panel: seven rows of three, "П" alone on top at the right.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    struct Key {
        const char* name;
        int code;
        int row;
        int column;
    };
    // The codes follow no formula, so each is written out. Nineteen keys fill the 3 by 7 grid
    // except for two free cells in the top row.
    const Key keys[] = {{"kb_P", 77, 0, 2},     {"kb_F", 43, 1, 0},    {"kb_up", 99, 1, 1},   {"kb_M", 58, 1, 2},
                        {"kb_left", 97, 2, 0},  {"kb_down", 96, 2, 1}, {"kb_right", 106, 2, 2}, {"kb_1", 105, 3, 0},
                        {"kb_2", 114, 3, 1},    {"kb_3", 122, 3, 2},   {"kb_4", 107, 4, 0},   {"kb_5", 115, 4, 1},
                        {"kb_6", 116, 4, 2},    {"kb_7", 108, 5, 0},   {"kb_8", 117, 5, 1},   {"kb_9", 125, 5, 2},
                        {"kb_star", 126, 6, 0}, {"kb_0", 112, 6, 1},   {"kb_grid", 113, 6, 2}};
    for (const Key& key : keys)
        QTest::newRow(key.name) << QString(key.name) << key.code << key.row << key.column;
}

void TestSupplyWindows::bkordKeys()
{
    QFETCH(QString, key);
    QFETCH(int, code);
    DialogBKORD window(1, 1, 1);
    QSignalSpy sent(&window, &StandartInfoDialog::dialog_send_command);
    auto* button = window.findChild<QPushButton*>(key);
    QVERIFY(button != nullptr);
    auto* grid = window.findChild<QGridLayout*>("gridLayout_kb");
    QCOMPARE(QSize(grid->columnCount(), grid->rowCount()), QSize(3, 7));
    // Starting values that no cell can have: if the button is not in the grid, getItemPosition()
    // leaves them as they are and the comparisons fail.
    int row = -1;
    int column = -1;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(grid->indexOf(button), &row, &column, &rowSpan, &columnSpan);
    // QTEST reads the expected value straight from the data column, so row and column need no
    // QFETCH.
    QTEST(row, "row");
    QTEST(column, "column");
    // Equal minimum and maximum sizes keep the key at 32 by 32 however the window is resized.
    QCOMPARE(button->minimumSize(), QSize(32, 32));
    QCOMPARE(button->maximumSize(), QSize(32, 32));
    button->click();
    // With the test switched off a key press must send nothing.
    QVERIFY(sent.isEmpty());
    QVERIFY(SetWidget(&window, "radio_turn_on_test=1"));
    sent.clear();
    button->click();
    // The key goes out first and the display is asked for second, so that the picture read back
    // can already show the effect of the key.
    QCOMPARE(Texts(sent), (QStringList{QStringLiteral("TEST REQUEST 4 %1").arg(code), "TEST REQUEST 3"}));
}

// Puts content into the views through answers and by hand, then checks that switching the supply
// off sets them back to blanks, empty text and "FALSE".
void TestSupplyWindows::bkordSupplySwitchClearsViews()
{
    DialogBKORD window(12, 1, 1);
    Answer(&window, "TEST REQUEST 3 " + Screen("HELLO"));
    Answer(&window, "TEST REQUEST 2 abc");
    QVERIFY(SetWidget(&window, "radio_turn_on=1"));
    // Set after the supply is on and directly in the widget, so no values answer and none of its
    // requests are needed.
    window.findChild<QLineEdit*>("lineEdit_can_test")->setText("OK");
    QSignalSpy sent(&window, &StandartInfoDialog::dialog_send_command);
    QVERIFY(SetWidget(&window, "radio_turn_off=1"));
    // The voltage command goes out once.
    QCOMPARE(Texts(sent), QStringList{"SET_VOLTAGE 0"});
    QCOMPARE(Display(window), QString(160, ' '));
    QCOMPARE(window.findChild<QTextBrowser*>("textBrowser485")->toPlainText(), QString());
    QCOMPARE(window.findChild<QLineEdit*>("lineEdit_can_test")->text(), QStringLiteral("FALSE"));
}

// The settings are applied before the test is switched on. The two other columns are the volts and
// the load code of the switch-on and the switch-off text.
void TestSupplyWindows::bdrevkTexts_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("off");
    QTest::newRow("as opened") << QStringList{} << "48 26" << "48 26";
    // The code is 26 minus the list index, so index 25 gives 1. The switch-off text keeps the 35 V
    // but returns to code 26.
    QTest::newRow("35 V and 8.3 Om") << QStringList{"spinBox_voltage=35", "comboBox_load_test=25"} << "35 1" << "35 26";
    QTest::newRow("no load") << QStringList{"comboBox_load_test=26"} << "48 0" << "48 26";
    QTest::newRow("supply switch off: no volts") << QStringList{"radio_turn_off=1"} << "0 26" << "0 26";
}

void TestSupplyWindows::bdrevkTexts()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, on);
    QFETCH(QString, off);
    DialogBDREVK window(2, 1, 0);
    // Comes before the row's settings, so that the row with the supply switch off can undo it.
    QVERIFY(SetWidget(&window, "radio_turn_on=1"));
    for (const QString& setting : settings)
        QVERIFY(SetWidget(&window, setting));
    QSignalSpy sent(&window, &StandartInfoDialog::dialog_send_command);
    QVERIFY(SetWidget(&window, "radio_turn_on_test=1"));
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM " + on});
    sent.clear();
    QVERIFY(SetWidget(&window, "comboBox_load_test=14"));
    // Field 3 of "TEST SET_PARAM volts load" is the load: index 14 gives 26 - 14 = 12. value(0)
    // returns an empty text if nothing was sent, so the check fails instead of reading past the
    // list.
    QCOMPARE(Texts(sent).value(0).section(' ', 3), QStringLiteral("12"));
    sent.clear();
    QVERIFY(SetWidget(&window, "radio_turn_off_test=1"));
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM " + off, "TEST STOP"}));
    QCOMPARE(window.windowTitle(), QStringLiteral("Окно проверки BDREVK-2 # 1"));
}

// The first field is shown as text without being checked as a number, but only once a blank closes
// it. A leading blank therefore closes an empty field and clears the read-out.
void TestSupplyWindows::bdrevkReadout_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one field") << "48.2 " << "48.2";
    QTest::newRow("without its blank: unchanged") << "48.2" << "0";
    QTest::newRow("not a number shown as it is") << "abc " << "abc";
    QTest::newRow("empty first field") << " 48.2 " << "";
}

void TestSupplyWindows::bdrevkReadout()
{
    QFETCH(QString, values);
    QFETCH(QString, shown);
    DialogBDREVK window(2, 1, 0);
    Answer(&window, "TEST VALUES " + values);
    QCOMPARE(window.findChild<QLineEdit*>("lineEdit_voltage_bhumra_adc")->text(), shown);
}

// The first word belongs to CAN2 and the second to CAN1. The exact word "OK" gives mode 0; any
// other word tried here, or a missing one, gives mode 1.
void TestSupplyWindows::bluskLeds_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<int>("can2");
    QTest::addColumn<int>("can1");
    QTest::newRow("OK ERROR") << "OK ERROR " << 0 << 1;
    // The doubled blank does not count as an empty part; otherwise CAN1 would fail.
    QTest::newRow("two blanks between") << "OK  OK " << 0 << 0;
    QTest::newRow("one part: CAN1 has no answer") << "OK " << 0 << 1;
    QTest::newRow("small letters fail") << "ok OK " << 1 << 0;
    QTest::newRow("empty text") << "" << 1 << 1;
}

void TestSupplyWindows::bluskLeds()
{
    QFETCH(QString, values);
    QFETCH(int, can2);
    QFETCH(int, can1);
    DialogBLUSK window(7, 1, 1);
    // Mode 3 is the state before the first answer, distinct from both results, so the later
    // comparisons prove that the answer changed it.
    QCOMPARE(window.findChild<QLedIndicator*>("CAN2State")->getCurrentMode(), 3);
    Answer(&window, "TEST VALUES " + values);
    QCOMPARE(window.findChild<QLedIndicator*>("CAN2State")->getCurrentMode(), can2);
    QCOMPARE(window.findChild<QLedIndicator*>("CAN1State")->getCurrentMode(), can1);
}

void TestSupplyWindows::bluskWindow()
{
    DialogBLUSK window(1, 1016, 26);
    // Without this the two hidden-widget checks below would hold for any widget of the window.
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("Окно проверки BLUSK-1"));
    QVERIFY(!window.findChild<QWidget*>("CAN1State")->isVisible());
    QVERIFY(!window.findChild<QWidget*>("label_3")->isVisible());
    // No limit button: the base's limit slot has no partner.
    QVERIFY(window.findChild<QPushButton*>("button_limit") == nullptr);
    QCOMPARE(window.findChild<QSpinBox*>("spinBox_voltage")->maximum(), 55);
    // The CAN 2 caption is plain text in the bold 10-point font of the CAN 1 caption.
    for (const char* name : {"label_3", "label_4"}) {
        const auto* caption = window.findChild<QLabel*>(name);
        QVERIFY2(!Qt::mightBeRichText(caption->text()), name);
        QVERIFY2(caption->font().bold() && caption->font().pointSize() == 10, name);
    }
    QCOMPARE(window.findChild<QLabel*>("label_4")->text(), QStringLiteral("Состояние CAN2:"));
    QVERIFY(window.findChild<QLabel*>("label_4")->hasMouseTracking());
    QSignalSpy sent(&window, &StandartInfoDialog::dialog_send_command);
    QVERIFY(SetWidget(&window, "radio_turn_on_test=1"));
    // One text with a single parameter, unlike the pair with volts and load that BKORD sends.
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 1"});
}

QTEST_MAIN(TestSupplyWindows)
#include "tst_bkord.moc"
