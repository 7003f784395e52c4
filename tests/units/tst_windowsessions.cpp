// What every manual test window does in a session on the simulated stand, one row per family: the
// unit connected as the main window does, the window opened through the registry, the texts sent when
// the test is switched on and off, live readings while it runs, and the unit's supply at 0 V after
// the window closes.
#include "framework/unitregistry.h"
#include "tests/support/benchwindows.h"
#include "tests/support/standsim.h"
#include "tests/support/windowfixture.h"
#include "units/unitpackages.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

// What a read-out shows: an edit's text, a label's text and style ("text|style"), a lamp's mode.
QString Shown(const QWidget* widget)
{
    // A null widget falls through all three casts, since qobject_cast of null gives null, and ends
    // as an empty string. session() relies on this for the rows that name no live field.
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    // The mode is written as plain digits so that a lamp can be matched by a pattern like any
    // text: the BNIRT row waits for "^0$".
    if (const auto* lamp = qobject_cast<const QLedIndicator*>(widget))
        return QString::number(lamp->getCurrentMode());
    // The bar is added even when the style is empty, so a pattern can check both halves.
    // "^>BVINTA\\d\\d000\\|$" passes only with no style sheet set, while the unanchored "green" of
    // BTARP may match in either half.
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text() + QLatin1Char('|') + label->styleSheet();
    return QString();
}

// Wraps one unit's JSON object into a scenario whose bench holds that unit alone. The argument
// must be a complete object with its braces, as it is pasted in unchecked.
QByteArray OnlyUnit(const char* unit)
{
    return QByteArray(R"({"units": [)") + unit + "]}";
}

} // namespace

// The slots share no members: all that a row needs travels through the data columns, and session()
// runs once for each row that session_data() adds. A new family is a new row, with no code of its
// own.
class TestWindowSessions : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once before it calls session_data() or opens any window, so the registry is
    // filled by the time a row looks its family up.
    void initTestCase() { RegisterUnitPackages(); }
    // Runs before every row, not once for the table, and a stand that does not open fails the row
    // before session() starts.
    void init() { QVERIFY(testsupport::OpenStand()); }

    void session_data();
    void session();
};

// Each row streams its values in the order in which the columns are added, so a column put in or
// moved here means the same change in every row. Texts are given exactly as sent: a trailing space
// counts.
void TestWindowSessions::session_data()
{
    // Adds the columns that describe the unit, which the first four values of each row fill: its
    // name, serial number, node id and scenario JSON. They must come before the columns added
    // below.
    benchunits::AddUnitColumns();
    QTest::addColumn<QString>("title");
    // "widget=value" settings made before the test is switched on.
    QTest::addColumn<QStringList>("settings");
    // The whole list that switching the test on sends, in order. One text too many fails the row
    // just as a missing one does.
    QTest::addColumn<QStringList>("onTexts");
    QTest::addColumn<QStringList>("offTexts");
    // A read-out that the unit's values fill while the test runs, and the form its text takes (see
    // Shown); empty for a unit that reports nothing.
    QTest::addColumn<QString>("liveField");
    // Searched for within the text, not matched against all of it, so a pattern that must cover
    // the whole read-out carries its own ^ and $.
    QTest::addColumn<QString>("livePattern");
    // The supply channel the unit is fed on; -1: all three (the series supply units).
    QTest::addColumn<int>("channel");

    // The number is formatted by the system locale, because the expected text has to follow the
    // decimal sign of the machine: "5.0" on one, "5,0" on another. With a point the row expects
    // "TEST SET_PARAM X3 0 0 480 5.0 ".
    const QString bgarnTail = QStringLiteral(" 480 ") + QLocale::system().toString(5.0, 'f', 1) + QStringLiteral(" ");
    // The group is picked by the X3 button, and its name opens the on text. The 480 in that text
    // is what the live field must read back, as "480.0".
    QTest::newRow("BGARN")
        << "BGARN1" << 1001u << 11u
        << QByteArray(R"({"units": [{"type": "BGARN", "family": "bgarn", "serial": 1001, "nodeId": 11,
            "deviceName": "BGARN1", "version": "2.10", "powerW": 4.8}]})")
        << "Окно проверки BGARN-1 # 1001" << QStringList{"radioButton_X3=1"}
        << QStringList{"TEST SET_PARAM X3 0 0" + bgarnTail} << QStringList{"TEST SET_PARAM X0", "TEST STOP"}
        << "lineEdit_frequency_X3_group_1" << "^480\\.0$" << 1;
    // Ticking w1_plus shows up as the 1 in "1 0 1 0 0 0", which the off text returns to 0. The
    // first text ends in a space when switched on and without one when switched off, and both
    // forms are checked.
    QTest::newRow("BHUMRA") << "BHUMRA3" << 1002u << 12u << QByteArray() << "Окно проверки BHUMRA-3 # 1002"
                            << QStringList{"checkBox_w1_plus=1"}
                            << QStringList{"TEST SET_PARAM 0 10 26 25 15 ", "TEST SET_PARAM 1 0 1 0 0 0"}
                            << QStringList{"TEST SET_PARAM 0 0 26 25 15", "TEST SET_PARAM 1 0 0 0 0 0", "TEST STOP"}
                            << "lineEdit_current_test" << "^\\d+\\.\\d{3}$" << 2;
    // The 24 set in the spin box goes out in the first text, and the reading may be anything from
    // 20.0 to 29.9. Switching off sends 0 in its place.
    QTest::newRow("BSOMAR") << "BSOMAR1" << 1026u << 36u
                            << QByteArray(R"({"units": [{"type": "BSOMAR", "family": "bsomar", "serial": 1026,
                                "nodeId": 36, "deviceName": "BSOMAR1", "version": "1.05", "powerW": 4.0}]})")
                            << "Окно проверки BSOMAR-1 # 1026" << QStringList{"spinBox_voltage_test=24"}
                            << QStringList{"TEST SET_PARAM 0 24 26 ", "TEST SET_PARAM 1 1 5 0 1  "}
                            << QStringList{"TEST SET_PARAM 0 0 26 25 15", "TEST SET_PARAM 1 1 0 26 0", "TEST STOP"}
                            << "lineEdit_voltage_adc" << "^2\\d\\.\\d$" << 2;
    // The second on text has nothing after its 1, while the off text follows it with eight zeros.
    QTest::newRow("TIVEN") << "TIVEN1" << 1025u << 35u
                           << QByteArray(R"({"units": [{"type": "BTIVEN", "family": "tiven", "serial": 1025,
                               "nodeId": 35, "deviceName": "TIVEN1", "version": "1.07", "powerW": 6.0}]})")
                           << "Окно проверки TIVEN-1 # 1025" << QStringList{"spinBox_voltage_test=24"}
                           << QStringList{"TEST SET_PARAM 0 24 26 ", "TEST SET_PARAM 1 "}
                           << QStringList{"TEST SET_PARAM 0 0 26 25 15", "TEST SET_PARAM 1 0 0 0 0 0 0 0 0", "TEST STOP"}
                           << "lineEdit_voltage_adc" << "^2\\d\\.\\d$" << 2;
    // Here the voltage is the third number, after two zeros: "0 0 24 26 25 15" becomes "0 0 0 26
    // 25 15" when the test is switched off. The second text is the same both ways.
    QTest::newRow("BFELK") << "BFELK1" << 1003u << 13u << QByteArray() << "Окно проверки BFELK-1 # 1003"
                           << QStringList{"spinBox_voltage_test=24"}
                           << QStringList{"TEST SET_PARAM 0 0 24 26 25 15", "TEST SET_PARAM 1 0 0 0 0 0"}
                           << QStringList{"TEST SET_PARAM 0 0 0 26 25 15", "TEST SET_PARAM 1 0 0 0 0 0", "TEST STOP"}
                           << "lineEdit_current_test" << "^\\d+\\.\\d{3}$" << 2;
    QTest::newRow("BPALOR") << "BPALOR1" << 1004u << 14u << QByteArray() << "Окно проверки BPALOR-1 # 1004"
                            << QStringList{} << QStringList{"TEST SET_PARAM 10 10"}
                            << QStringList{"TEST SET_PARAM 0 0", "TEST STOP"} << "lineEdit_channel_1" << "^\\d+\\.\\d V$" << 2;
    QTest::newRow("BLORT") << "BLORT1" << 1005u << 15u << QByteArray() << "Окно проверки BLORT-1 # 1005"
                           << QStringList{} << QStringList{"TEST SET_PARAM 1 10"}
                           << QStringList{"TEST SET_PARAM 0 0", "TEST STOP"} << "lineEdit_channel_1" << "^\\d+\\.\\d V$" << 1;
    // On and off differ only by the closing "TEST STOP". The reading is a clock, so the pattern
    // fixes its form and leaves the digits free.
    QTest::newRow("BWOLK") << "BWOLK1" << 1006u << 16u << QByteArray() << "Окно проверки BWOLK-1 # 1006"
                           << QStringList{} << QStringList{"TEST SET_PARAM "}
                           << QStringList{"TEST SET_PARAM ", "TEST STOP"} << "lineEdit_clock" << "^\\d+:\\d+:\\d+ \\d+/\\d+/\\d+$" << 1;
    // The pattern needs two spaces between time and date, and points in the date where BWOLK has
    // slashes.
    QTest::newRow("BWERN") << "BWERN5" << 1007u << 17u << QByteArray() << "Окно проверки BWERN-5 # 1007"
                           << QStringList{} << QStringList{"TEST SET_PARAM "}
                           << QStringList{"TEST SET_PARAM ", "TEST STOP"} << "lineEdit_info" << "^\\d+:\\d+:\\d+  \\d+\\.\\d+\\.\\d+$" << 1;
    // The 18 of the second on text equals the row's node id, so the two change together. The live
    // field must show the serial number of the row.
    QTest::newRow("BRUSK") << "BRUSK2" << 1008u << 18u << QByteArray() << "Окно проверки BRUSK2 (MORKEL-М)"
                           << QStringList{} << QStringList{"TEST SET_PARAM 0 48 ", "TEST SET_PARAM 1 18 "}
                           << QStringList{"TEST SET_PARAM 0 ", "TEST SET_PARAM 1 ", "TEST STOP"} << "lineEditSerial"
                           << "^1008$" << 1;
    QTest::newRow("BKIMO") << "BKIMO2" << 1009u << 19u << QByteArray() << "Окно проверки BKIMO-2 # 1009"
                           << QStringList{} << QStringList{"TEST SET_PARAM 1 1"}
                           << QStringList{"TEST SET_PARAM ", "TEST STOP"} << "lineEdit_voltage_kb" << "^11\\.8$" << 1;
    // Channel 0 is a real channel here, not a mark for "none"; only a negative number is treated
    // apart when the window closes.
    QTest::newRow("BKIMOW") << "BKIMOW" << 1010u << 20u << QByteArray()
                            << "Окно проверки BKIMO DORVIK-М1(RS485 +24В)" << QStringList{}
                            << QStringList{"TEST SET_PARAM 0 ", "TEST SET_PARAM 1 0 4800 "}
                            << QStringList{"TEST SET_PARAM ", "TEST STOP"} << "lineEdit_voltage" << "^10\\.0$" << 0;
    // BGLIMA is fed on all three channels in series (-1: every channel at 0 V and off after the close).
    QTest::newRow("BGLIMA") << "GLIMA1" << 1021u << 21u << QByteArray()
                            << "Окно проверки GLIM-1 # 1021" << QStringList{}
                            << QStringList{"TEST SET_PARAM 110 26"} << QStringList{"TEST SET_PARAM 110 26", "TEST STOP"}
                            << "lineEdit_voltage_bhumra_adc" << "^48\\.0$" << -1;
    QTest::newRow("BGLIMB") << "GLIMB1" << 1022u << 22u << QByteArray() << "Окно проверки GLIM-1 # 1022"
                            << QStringList{} << QStringList{"TEST SET_PARAM 0 0 10 13 5 2", "TEST SET_PARAM 1 0  "}
                            << QStringList{"TEST SET_PARAM 0 0 26 25 15", "TEST SET_PARAM 1 0", "TEST STOP"}
                            << "lineEdit_voltage_1w_1" << "^5\\.0$" << 2;
    QTest::newRow("BGLIMC") << "GLIMC1" << 1023u << 23u << QByteArray() << "Окно проверки GLIM-1 # 1023"
                            << QStringList{} << QStringList{"TEST SET_PARAM 1 10"}
                            << QStringList{"TEST SET_PARAM 0 0", "TEST STOP"} << "lineEdit_channel_1" << "^10\\.0 V$" << 1;
    // With box 3 of ps0 ticked the second text carries a 4, and the logic read-out of that same
    // box must become 1. The 12 of the spin box is the third number of the first text; switching
    // off sends 10 there, not 0.
    QTest::newRow("BGLIMD") << "GLIMD1" << 1024u << 24u << QByteArray() << "Окно проверки GLIM-1 # 1024"
                            << QStringList{"radioButton_ps0=1", "checkBox_ps0_3=1", "spinBox_voltage_test=12"}
                            << QStringList{"TEST SET_PARAM 0 1 12 13 5 2", "TEST SET_PARAM 1 1 4 "}
                            << QStringList{"TEST SET_PARAM 0 0 10 24 5 2", "TEST SET_PARAM 1 0", "TEST STOP"}
                            << "lineEdit_logic_ps0_3" << "^1$" << 2;
    // Formatted by the system locale for the same reason as the BGARN tail: "0.10" or "0,10". The
    // off text of BHESP has no fraction in it, so it is written out as it is.
    const QString duty = QLocale::system().toString(0.10, 'f', 2);
    QTest::newRow("BHESP") << "BHESP1" << 1027u << 27u
                           << OnlyUnit(R"({"type": "BHESP", "family": "bhesp", "serial": 1027, "nodeId": 27, "deviceName": "BHESP1"})")
                           << "Окно проверки BHESP-1 # 1027" << QStringList{}
                           << QStringList{"TEST SET_PARAM 30 26 60 " + duty + " 0 0"}
                           << QStringList{"TEST SET_PARAM 0 26 50 0 0", "TEST STOP"} << "lineEdit_frequency"
                           << "^59\\.88$" << 2;
    // The prefix with its space and no parameters after it. Rows that expect exactly this share
    // the two lists, and some take only the off list.
    const QStringList empty = {"TEST SET_PARAM "};
    const QStringList emptyOff = {"TEST SET_PARAM ", "TEST STOP"};
    QTest::newRow("BTARP") << "BTARP2" << 1028u << 0u
                           << OnlyUnit(R"({"type": "BTARP", "family": "btarp", "serial": 1028, "deviceName": "BTARP2"})")
                           << "Окно проверки TARP-2 # 1028" << QStringList{} << empty << emptyOff << "label_P"
                           << "green" << 0;
    // The label must hold ">BVINTA", two free digits and "000". The final bar is the separator
    // that Shown adds, so an empty style is part of the check.
    QTest::newRow("BVINTA") << "BVINTA" << 1029u << 0u
                            << OnlyUnit(R"({"type": "BVINTA", "family": "bvinta", "serial": 1029, "deviceName": "BVINTA"})")
                            << "Окно проверки BHOLT DORVIK-М1(RS485 +10В)" << QStringList{}
                            << QStringList{"TEST SET_PARAM 0 ", "TEST SET_PARAM 1 4800 "} << emptyOff << "label_text"
                            << "^>BVINTA\\d\\d000\\|$" << 0;
    // The serial number 1030 is repeated in both on texts, so it has to be changed there too if
    // the row gets another one.
    QTest::newRow("BMOVR") << "BMOVR1" << 1030u << 30u
                           << OnlyUnit(R"({"type": "BMOVR", "family": "bmovr", "serial": 1030, "nodeId": 30, "deviceName": "BMOVR1"})")
                           << "Окно проверки BMOVR-1 # 1030" << QStringList{}
                           << QStringList{"TEST SET_PARAM 0 1 1030 ", "TEST SET_PARAM 1 1 1030 "}
                           << QStringList{"TEST SET_PARAM 0", "TEST STOP"} << "lineEdit_ID" << "^OK$" << 1;
    // The scenario names the device "RONKT22" while the window is opened as "RONK1"; the expected
    // title holds neither name whole, nor the serial number.
    QTest::newRow("RONK") << "RONK1" << 1031u << 0u
                          << OnlyUnit(R"({"type": "BRONK", "family": "ronk", "serial": 1031, "deviceName": "RONKT22", "sensorType": 1})")
                          << "Окно проверки RONKT" << QStringList{} << empty << emptyOff << "lineEdit_level" << "^1234$" << 0;
    // The read-out is a lamp, compared by its mode number. It has to start in another mode than 0,
    // as the reading must also differ from the idle one.
    QTest::newRow("BNIRT") << "BNIRT" << 1032u << 32u
                           << OnlyUnit(R"({"type": "BNIRT", "family": "bnirt", "serial": 1032, "nodeId": 32, "deviceName": "BNIRT"})")
                           << "Окно проверки BNIRT" << QStringList{} << empty << emptyOff << "CANState" << "^0$" << 1;
    QTest::newRow("VORKA") << "BVORKA1" << 1033u << 0u
                           << OnlyUnit(R"({"type": "BVORKA", "family": "vorka", "serial": 1033, "deviceName": "BVORKA1"})")
                           << "Окно проверки VORK-1 # 1033" << QStringList{} << QStringList{"TEST SET_PARAM 900 1 "}
                           << emptyOff << "lineEdit_voltage" << "^23\\.9$" << 0;
    // No live field: the session checks the texts and the supply, and skips both the wait for
    // values and the check of the window's lamp.
    QTest::newRow("VORK") << "BVORK1" << 1034u << 0u << QByteArray() << "Окно проверки VORK-1 # 1034" << QStringList{}
                          << QStringList{"TEST SET_PARAM 900 10 "} << emptyOff << "" << "" << 1;
    QTest::newRow("BFOSK") << "BFOSK12" << 1035u << 35u << QByteArray() << "Окно проверки BFOSK-12 # 1035"
                           << QStringList{} << empty << emptyOff << "" << "" << 1;
    QTest::newRow("BJURTEN") << "BJURTEN3" << 1011u << 31u << QByteArray() << "Окно проверки BJURTEN-3 # 1011"
                             << QStringList{"checkBox_w1_plus=1", "checkBox_minus_w_17=1"}
                             << QStringList{"TEST SET_PARAM 0 10 26 25 15", "TEST SET_PARAM 1 1 1"}
                             << QStringList{"TEST SET_PARAM 0 0 26 25 15", "TEST SET_PARAM 1 0 0", "TEST STOP"}
                             << "lineEdit_current_test" << "^\\d+\\.\\d{3}$" << 2;
    // Ticking w2_plus makes the second text "1 4", and switching off makes it "1 0".
    QTest::newRow("BJURT") << "BJURT1" << 1012u << 37u << QByteArray() << "Окно проверки BJURT-1 # 1012"
                           << QStringList{"checkBox_w2_plus=1"}
                           << QStringList{"TEST SET_PARAM 0 10 26 25 15", "TEST SET_PARAM 1 4"}
                           << QStringList{"TEST SET_PARAM 0 0 26 25 15", "TEST SET_PARAM 1 0", "TEST STOP"}
                           << "lineEdit_current_test" << "^\\d+\\.\\d{3}$" << 2;
    // Two settings of different kinds land in one text: the box and the relay button give the two
    // ones of "1 0 1 0 1", and both are 0 in the off text.
    QTest::newRow("BPERVA") << "BPERVA1" << 1013u << 33u << QByteArray() << "Окно проверки BPERVA-1 # 1013"
                            << QStringList{"checkBox_w1_plus=1", "pushButton_rele_1=1"}
                            << QStringList{"TEST SET_PARAM 0 10 26 25 15", "TEST SET_PARAM 1 0 1 0 1"}
                            << QStringList{"TEST SET_PARAM 0 0 26 25 15", "TEST SET_PARAM 1 0 0 0 0", "TEST STOP"}
                            << "lineEdit_current_test" << "^\\d+\\.\\d{3}$" << 2;
    // The load of 9 goes out as 17 in both on texts, which is 26 less the setting; the off texts
    // carry the full 26. All three channels are checked after the close.
    QTest::newRow("BKORD") << "BKORD1" << 1014u << 34u << QByteArray() << "Окно проверки BKORD-1 # 1014"
                           << QStringList{"comboBox_load_test=9"}
                           << QStringList{"TEST SET_PARAM 0 50 17", "TEST SET_PARAM 1 50 17"}
                           << QStringList{"TEST SET_PARAM 0 50 26 200 ", "TEST SET_PARAM 1 50 26 200 ", "TEST STOP"}
                           << "lineEdit_voltage_bhumra_adc" << "^4\\d\\.\\d$" << -1;
    // The same sum as for BKORD at its other end: a load of 26 goes out as 0, and switching off
    // sends 26.
    QTest::newRow("BDREVK") << "BDREVK2" << 1015u << 38u << QByteArray() << "Окно проверки BDREVK-2 # 1015"
                            << QStringList{"comboBox_load_test=26"} << QStringList{"TEST SET_PARAM 48 0"}
                            << QStringList{"TEST SET_PARAM 48 26", "TEST STOP"}
                            << "lineEdit_voltage_bhumra_adc" << "^48\\.2$" << -1;
    // The pattern takes 0.01 to 0.09 and leaves out 0.00, so a current of nothing does not pass
    // for a live reading.
    QTest::newRow("BLUSK") << "BLUSK1" << 1016u << 36u << QByteArray() << "Окно проверки BLUSK-1"
                           << QStringList{} << QStringList{"TEST SET_PARAM 1"}
                           << QStringList{"TEST SET_PARAM ", "TEST STOP"}
                           << "lineEdit_current" << "^0\\.0[1-9]$" << 1;
    QTest::newRow("SELTA") << "SELTA1" << 1017u << 39u << QByteArray() << "Окно проверки SELTA-1 # 1017"
                           << QStringList{} << QStringList{"TEST SET_PARAM 0 75 26 ", "TEST SET_PARAM 1 1 0 "}
                           << QStringList{"TEST SET_PARAM 0 75 26", "TEST SET_PARAM 1 0", "TEST STOP"}
                           << "lineEdit_9V_485" << "^9\\.0$" << 0;
    // As with BRUSK, the second on text carries the row's node id, here 40, and the live field
    // shows its serial number.
    QTest::newRow("BMERK") << "BMERK12" << 1018u << 40u << QByteArray() << "Окно проверки BMERK12" << QStringList{}
                           << QStringList{"TEST SET_PARAM 0 9 ", "TEST SET_PARAM 1 40 "}
                           << QStringList{"TEST SET_PARAM 0 ", "TEST SET_PARAM 1 ", "TEST STOP"} << "lineEditSerial"
                           << "^1018$" << 1;
    QTest::newRow("BZEFT") << "BZEFT1" << 1019u << 41u << QByteArray() << "Окно проверки BZEFT-1 # 1019" << QStringList{"radio_ronku=1"}
                           << QStringList{"TEST SET_PARAM 0 "} << QStringList{"TEST SET_PARAM ", "TEST STOP"}
                           << "lineEdit_serial" << "^1019$" << 1;
    QTest::newRow("BNESTO") << "BNESTO1" << 1020u << 42u << QByteArray() << "Окно проверки NESTO-1 # 1020"
                            << QStringList{} << QStringList{"TEST SET_PARAM 0 24 26 ", "TEST SET_PARAM 1 1 24 36 3 0 "}
                            << QStringList{"TEST SET_PARAM 0 24 26", "TEST SET_PARAM 1 0", "TEST STOP"}
                            << "lineEdit_voltage_can_adc" << "^9\\.0$" << 2;
}

// Runs one row from opening to closing, and the order of the steps matters: settings, supply, test
// on, readings, test off, close. The unit's own columns are not fetched here, since OpenRowWindow
// is given no unit and the row is already current.
void TestWindowSessions::session()
{
    QFETCH(QString, title);
    QFETCH(QStringList, settings);
    QFETCH(QStringList, onTexts);
    QFETCH(QStringList, offTexts);
    QFETCH(QString, liveField);
    QFETCH(QString, livePattern);
    QFETCH(int, channel);

    // The main window connects the unit first and lets the stand go before it opens the window.
    std::unique_ptr<StandartInfoDialog> window = benchunits::OpenRowWindow(benchunits::Connection::AsTheMainWindow);
    QVERIFY(window != nullptr);
    QCOMPARE(window->windowTitle(), title);
    QWidget* live = liveField.isEmpty() ? nullptr : window->findChild<QWidget*>(liveField);
    // A field name that the window does not have fails here with that name as the message.
    // Otherwise a null would look like a unit without readings and the live check would be
    // skipped.
    QVERIFY2(liveField.isEmpty() || live != nullptr, qPrintable(liveField));
    // Taken before the supply and the test are switched on. A form may start with a text that
    // already fits the pattern, so the live check also asks for a change from this one.
    const QString idle = Shown(live);

    // Done before the signal spy exists, so whatever these settings send does not count among the
    // on texts.
    for (const QString& setting : settings)
        QVERIFY(SetWidget(window.get(), setting));
    // A unit the stand does not supply has no supply switch.
    if (window->findChild<QAbstractButton*>(QStringLiteral("radio_turn_on")) != nullptr)
        QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on=1")));
    // Created after the supply is switched on and just before the test is, so that the first
    // comparison sees the texts of the test switch alone.
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on_test=1")));
    // Compared at once, without waiting: the window has to send its texts while the switch is
    // being set.
    QCOMPARE(Texts(sent), onTexts);

    // The unit's values arrive while the test runs.
    if (live != nullptr) {
        // (The stand may first read through another unit of the bench until it has talked to this one.)
        QTRY_VERIFY2_WITH_TIMEOUT(Shown(live) != idle && QRegularExpression(livePattern).match(Shown(live)).hasMatch(),
                                  qPrintable(Shown(live)), 15000);
        // The window's own lamp must agree with the reading. It is looked at once, with no retry,
        // as the wait above has already seen an answer shown.
        QCOMPARE(window->findChild<QLedIndicator*>(QStringLiteral("LedIndicator"))->getCurrentMode(), 0);
    }

    // Without this the on texts would still stand at the head of the list compared with the off
    // texts.
    sent.clear();
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_off_test=1")));
    QCOMPARE(Texts(sent), offTexts);

    // Closing leaves the unit's supply channel at 0 V, whatever came before.
    StandSim_ClearTrace();
    // Destroys the window and reads the stand straight after, so the supply must be down by the
    // time the destructor returns. With the trace emptied just before, a 0 V command from earlier
    // in the session cannot satisfy the check.
    window.reset();
    // For units fed on all three channels the state of the whole supply is checked instead of one
    // channel's commands, and the row ends here.
    if (channel < 0) {
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
        return;
    }
    // The last value any voltage command gave the unit's channel.
    int last = -1;
    // Goes through the settings in the order given and keeps the last for this channel. A window
    // that sends 24 V and then 0 leaves 2400, then 0, and passes; 0 followed by 2400 fails. With
    // no command for the channel the value stays -1, which fails too: silence is not taken for 0
    // V.
    for (const testsupport::ChannelSetting& setting : testsupport::SupplyVoltageSettings()) {
        if (setting.channel == channel)
            last = setting.hundredths;
    }
    QVERIFY2(last == 0, qPrintable(testsupport::SupplyVoltageCommands().join(QLatin1Char(' '))));
}

// Creates the application object before any test runs, which widgets need. The moc file is
// included below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestWindowSessions)
#include "tst_windowsessions.moc"
