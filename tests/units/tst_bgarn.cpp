// The BGARN manual test window: its socket groups by model, the parameter texts it sends, the
// readouts it fills and pulse bursts (its session on the stand is a row of tst_windowsessions).
#include "framework/unitregistry.h"
#include "tests/support/standsim.h"
#include "units/bgarn/dialogbgarn.h"
#include "units/unitpackages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include "tests/support/windowfixture.h"

#include <QtTest>

#include <memory>

namespace {

// The window writes decimals into its parameter texts with the system's separator, so the expected
// text is built the same way: 5.0 or 5,0. Readout texts, in contrast, are compared with a fixed
// point.
QString Decimal(double value)
{
    return QLocale::system().toString(value, 'f', 1);
}

// The model number fills the single %1, so Bench(1) describes a unit named BGARN1. Serial 1001 and
// node 11 match what Open() passes and must stay in step with the dialog made in
// liveReadingsAndPulseBurst().
QByteArray Bench(int model)
{
    return QStringLiteral(R"({"units": [{"type": "BGARN", "family": "bgarn", "serial": 1001, "nodeId": 11,
        "deviceName": "BGARN%1", "version": "2.10", "powerW": 4.8}]})")
        .arg(model)
        .toUtf8();
}

} // namespace

// Most of the behaviour is tested by feeding answer texts to an opened window;
// liveReadingsAndPulseBurst() alone loads a simulated unit and waits for its readings.
class TestDialogBGARN : public QObject, protected WindowFixture<DialogBGARN>
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    void init() { QVERIFY(testsupport::OpenStand()); }
    void cleanup() { window.reset(); }

    void groupsByModel_data();
    void groupsByModel();
    void parameterTexts_data();
    void parameterTexts();
    void socketChoiceMovesTheStand();
    void valuesFillTheSocketPolled_data();
    void valuesFillTheSocketPolled();
    void darrotListing();
    void pulseBurst();
    void liveReadingsAndPulseBurst();

private:
    DialogBGARN* Open(uint model)
    {
        return OpenWindow(model, 1001, 11);
    }
    // Switches the test on with the socket chosen and returns the parameter texts sent on the way.
    QStringList TestOn(const QString& socket)
    {
        // The spy is in place before the socket is chosen, so the list would also show a command
        // sent too early, by the choice itself.
        QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
        if (!socket.isEmpty())
            Widget<QRadioButton>(QStringLiteral("radioButton_") + socket)->setChecked(true);
        // The test stays on after the return. Callers that need silence afterwards clear their own
        // spy.
        Widget<QRadioButton>(QStringLiteral("radio_turn_on_test"))->setChecked(true);
        return Texts(sent);
    }
};

void TestDialogBGARN::groupsByModel_data()
{
    QTest::addColumn<uint>("model");
    QTest::addColumn<QStringList>("groups");
    // The three entries stand for X3, X4 and X5 in that order; an empty string means the model has
    // no group in that socket.
    QTest::newRow("1") << 1u << QStringList{"groupBox_X3_group_1", "groupBox_X4_group_1", "groupBox_X5_group_1"};
    QTest::newRow("3") << 3u << QStringList{"groupBox_X3_group_1", "groupBox_X4_group_1", "groupBox_X5_group_5"};
    QTest::newRow("5") << 5u << QStringList{"groupBox_X3_group_9", "", "groupBox_X5_group_1"};
    QTest::newRow("8") << 8u << QStringList{"groupBox_X3_group_6", "groupBox_X4_group_6", "groupBox_X5_group_1"};
    QTest::newRow("15") << 15u << QStringList{"groupBox_X3_group_3", "groupBox_X4_group_8", "groupBox_X5_group_8"};
    QTest::newRow("21") << 21u << QStringList{"groupBox_X3_group_10", "groupBox_X4_group_10", "groupBox_X5_group_10"};
    QTest::newRow("22") << 22u << QStringList{"groupBox_X3_group_11", "", ""};
    // The stand side gives model 23 a 1-Wire board in X3 and X4.
    QTest::newRow("23") << 23u << QStringList{"groupBox_X3_group_3", "groupBox_X4_group_3", ""};
    // Models 0, 11 and 30 show no group at all, so the three socket buttons must be disabled as
    // well.
    QTest::newRow("0") << 0u << QStringList{"", "", ""};
    QTest::newRow("11") << 11u << QStringList{"", "", ""};
    QTest::newRow("30") << 30u << QStringList{"", "", ""};
}

void TestDialogBGARN::groupsByModel()
{
    QFETCH(uint, model);
    QFETCH(QStringList, groups);
    Open(model);
    const char* sockets[3] = {"X3", "X4", "X5"};
    int shown = 0;
    // The pattern finds the group boxes of every model in the form, so a box left showing by
    // mistake is caught as well as a missing one.
    for (QGroupBox* box : window->findChildren<QGroupBox*>(QRegularExpression(QStringLiteral("^groupBox_X\\d_group_\\d+$")))) {
        // isHidden() tells whether the box itself was hidden. isVisible() would also be false for
        // a wanted box while its window is not on the screen.
        if (!box->isHidden()) {
            ++shown;
            QVERIFY2(groups.contains(box->objectName()), qPrintable(box->objectName()));
        }
    }
    // QString() equals the empty strings of the rows, so model 5 expects 3 - 1 = 2 boxes and model
    // 22 expects 3 - 2 = 1. Together with the name check above, this makes the shown set exact.
    QCOMPARE(shown, 3 - groups.count(QString()));
    for (int socket = 0; socket < 3; ++socket) {
        auto* button = Widget<QRadioButton>(QStringLiteral("radioButton_") + QLatin1String(sockets[socket]));
        QCOMPARE(button->isEnabled(), !groups[socket].isEmpty());
        QVERIFY(!button->isChecked());
        if (!groups[socket].isEmpty()) {
            auto* box = Widget<QGroupBox>(groups[socket]);
            QCOMPARE(box->title(), QString::fromLatin1(sockets[socket]));
            // A box becomes usable once its socket is chosen, and none is chosen in a new window.
            QVERIFY(!box->isEnabled());
            // A fixed width of 270, widened where the socket's labels would be cut off.
            QCOMPARE(box->minimumWidth(), box->maximumWidth());
            QCOMPARE(box->maximumWidth(), qMax(270, box->minimumSizeHint().width()));
        }
    }
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки BGARN-%1 # 1001").arg(model));
    // No socket chosen: the test runs on none.
    QCOMPARE(TestOn(QString()), QStringList{"TEST SET_PARAM X0"});
}

void TestDialogBGARN::parameterTexts_data()
{
    QTest::addColumn<uint>("model");
    QTest::addColumn<QString>("socket");
    // name=value settings of the socket's widgets before the test is switched on
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("text");
    // The numbers are the 40 V load, the 24 V load, the generator frequency and the current, and
    // the text ends with a blank. With nothing set, both loads are 0.
    QTest::newRow("1 X4 defaults") << 1u << "X4" << QStringList{} << "X4 0 0 480 " + Decimal(5.0) + " ";
    // Unticking the generator sends frequency 0 instead of 480; the field stays in its place so
    // the current after it does not move.
    QTest::newRow("1 X4 generator off") << 1u << "X4" << QStringList{"checkBox_freq_X4_group_1=0"}
                                        << "X4 0 0 0 " + Decimal(5.0) + " ";
    // Loads go out as values, not list indexes: index 2 is 750 and index 1 is 375. The two differ
    // here so that swapped fields would show.
    QTest::newRow("1 X3 loads") << 1u << "X3"
                                << QStringList{"comboBox_load_40V_X3_group_1=2", "comboBox_load_24V_X3_group_1=1",
                                               "spinBox_current_X3_group_1=12.5"}
                                << "X3 750 375 480 " + Decimal(12.5) + " ";
    QTest::newRow("6 X3 RS-485 loads") << 6u << "X3"
                                       << QStringList{"comboBox_load_9V_X3_group_2=2", "comboBox_load_5V_X3_group_2=1"}
                                       << "X3 41 2 ";
    // A single field shows the conversion clearly: index 1 is sent as 41.
    QTest::newRow("6 X4 1-Wire load") << 6u << "X4" << QStringList{"comboBox_load_1WIRE_X4_group_3=1"} << "X4 41 ";
    QTest::newRow("7 X4 sine") << 7u << "X4" << QStringList{} << "X4 " + Decimal(80.0) + " 20 ";
    // The X3 field is changed but X4 is tested, so X4 still sends its own 1. The next row makes
    // the same change and tests X3, which sends 7.
    QTest::newRow("8 X4 volts") << 8u << "X4" << QStringList{"spinBox_voltage_X3_group_6=7"} << "X4 1 ";
    QTest::newRow("8 X3 volts") << 8u << "X3" << QStringList{"spinBox_voltage_X3_group_6=7"} << "X3 7 ";
    // The sign must survive, as this current may be negative.
    QTest::newRow("12 X4 current") << 12u << "X4" << QStringList{"spinBox_current_1_X4_group_4=-25"} << "X4 -25 ";
    QTest::newRow("3 X5 millivolts") << 3u << "X5" << QStringList{} << "X5 10 ";
    // M1 takes the resistance as one byte: the field offers no more, 470 Ω stays at 255.
    QTest::newRow("13 X5 resistance") << 13u << "X5" << QStringList{"spinBox_resist_1_X5_group_8=200"} << "X5 200 ";
    QTest::newRow("13 X5 resistance 470") << 13u << "X5" << QStringList{"spinBox_resist_1_X5_group_8=470"} << "X5 255 ";
    // A socket without fields gives its name, the separating blank and the closing blank, hence
    // two blanks in a row.
    QTest::newRow("22 X3 no fields") << 22u << "X3" << QStringList{} << "X3  ";
    QTest::newRow("4 X4 RS-232") << 4u << "X4" << QStringList{} << "X4  ";
}

void TestDialogBGARN::parameterTexts()
{
    QFETCH(uint, model);
    QFETCH(QString, socket);
    QFETCH(QStringList, settings);
    QFETCH(QString, text);
    Open(model);
    // The socket is not chosen yet and its box is still disabled; setting a value from code works
    // all the same.
    for (const QString& setting : settings)
        QVERIFY(SetWidget(window.get(), setting));
    const QStringList sent = TestOn(socket);
    // The last command counts, as it reflects the final state. With no command at all, value(-1)
    // gives an empty string and the comparison fails cleanly.
    QCOMPARE(sent.value(sent.size() - 1), QStringLiteral("TEST SET_PARAM ") + text);
}

void TestDialogBGARN::socketChoiceMovesTheStand()
{
    Open(1);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    // While the test is off a choice sends nothing.
    Widget<QRadioButton>(QStringLiteral("radioButton_X3"))->setChecked(true);
    QVERIFY(sent.isEmpty());
    QVERIFY(Widget<QGroupBox>(QStringLiteral("groupBox_X3_group_1"))->isEnabled());

    Widget<QRadioButton>(QStringLiteral("radio_turn_on_test"))->setChecked(true);
    Widget<QRadioButton>(QStringLiteral("radioButton_X5"))->setChecked(true);
    // The sockets exclude one another: choosing X5 must lock the fields of X3.
    QVERIFY(!Widget<QGroupBox>(QStringLiteral("groupBox_X3_group_1"))->isEnabled());
    QVERIFY(Widget<QGroupBox>(QStringLiteral("groupBox_X5_group_1"))->isEnabled());
    // A load change of the socket resends at once.
    Widget<QComboBox>(QStringLiteral("comboBox_load_24V_X5_group_1"))->setCurrentIndex(2);
    const QString tail = QStringLiteral(" 480 ") + Decimal(5.0) + QStringLiteral(" ");
    // One command comes from switching on, one from the move to X5 and one from the load. Index 2
    // of the 24 V load puts 750 in the second place.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM X3 0 0" + tail, "TEST SET_PARAM X5 0 0" + tail,
                                       "TEST SET_PARAM X5 0 750" + tail}));
    sent.clear();
    Widget<QRadioButton>(QStringLiteral("radio_turn_off_test"))->setChecked(true);
    // X0 goes out first although X5 was the chosen socket, so the sockets are released before the
    // stop.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM X0", "TEST STOP"}));
}

void TestDialogBGARN::valuesFillTheSocketPolled_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("expected"); // name=text
    // After the socket name and one more number come the 40 V, 24 V, frequency, current and count
    // fields. The X3 readout is checked too, to show that an answer for X4 leaves it alone.
    QTest::newRow("all five") << QStringList{"TEST VALUES X4 1 39.3 24.0 100.0 4.00 17 "}
                              << QStringList{"lineEdit_40V_X4_group_1=39.3", "lineEdit_24V_X4_group_1=24.0",
                                             "lineEdit_frequency_X4_group_1=100.0",
                                             "lineEdit_current_X4_group_1=4.00", "lineEdit_count_X4_group_1=17",
                                             "lineEdit_40V_X3_group_1=0.0"};
    // The second answer has four values, so frequency falls to 0.0 while the count of the first
    // answer, 17, remains.
    QTest::newRow("no count keeps the count")
        << QStringList{"TEST VALUES X4 1 1 2 3 4 17 ", "TEST VALUES X4 1 39.3 24.0 0.0 0.00 "}
        << QStringList{"lineEdit_frequency_X4_group_1=0.0", "lineEdit_count_X4_group_1=17"};
    // No blank follows 24.0, so it is taken as unfinished and the 24 V readout keeps its 0.0.
    QTest::newRow("text after the last blank is ignored") << QStringList{"TEST VALUES X3 1 39.3 24.0"}
                                                          << QStringList{"lineEdit_40V_X3_group_1=39.3",
                                                                         "lineEdit_24V_X3_group_1=0.0"};
    // The readings here are 1 to 8; the fifth is the count and the remaining three are ignored.
    QTest::newRow("extra fields ignored") << QStringList{"TEST VALUES X5 1 1 2 3 4 5 6 7 8 "}
                                          << QStringList{"lineEdit_count_X5_group_1=5"};
    // X0, an unknown socket and an empty text must all pass without touching a readout.
    QTest::newRow("no socket changes nothing") << QStringList{"TEST VALUES X0 0 ", "TEST VALUES X9 1 5 ", "TEST VALUES "}
                                               << QStringList{"lineEdit_40V_X3_group_1=0.0",
                                                              "lineEdit_40V_X4_group_1=0.0"};
}

void TestDialogBGARN::valuesFillTheSocketPolled()
{
    QFETCH(QStringList, answers);
    QFETCH(QStringList, expected);
    Open(1);
    // The answers go to the same window in turn, so a later one may rely on what an earlier one
    // left.
    for (const QString& answer : answers)
        Answer(answer);
    for (const QString& entry : expected)
        QCOMPARE(Widget<QLineEdit>(entry.section(QLatin1Char('='), 0, 0))->text(), entry.section(QLatin1Char('='), 1));
}

void TestDialogBGARN::darrotListing()
{
    Open(22);
    auto* listing = Widget<QPlainTextEdit>(QStringLiteral("plainTextEdit_CAN_X3_group_11"));
    // Two states follow the number, and the rest is the listing taken whole: its double blank and
    // its blank at the end must survive, so it cannot be split into fields like the other
    // readings.
    Answer(QStringLiteral("TEST VALUES X3 3 OK OK 018b:  01 ff\r\n020b: "));
    QCOMPARE(Widget<QLineEdit>(QStringLiteral("lineEdit_DARROT_X3_group_11"))->text(), QStringLiteral("OK"));
    QCOMPARE(Widget<QLineEdit>(QStringLiteral("lineEdit_CAN_X3_group_11"))->text(), QStringLiteral("OK"));
    // The text box turns the line break \r\n into \n, so the expected text differs from the answer
    // there.
    QCOMPARE(listing->toPlainText(), QStringLiteral("018b:  01 ff\n020b: "));
    Answer(QStringLiteral("TEST VALUES X3 3 OK FALSE "));
    QCOMPARE(Widget<QLineEdit>(QStringLiteral("lineEdit_CAN_X3_group_11"))->text(), QStringLiteral("FALSE"));
    // An answer without a listing empties the box; lines of the previous poll must not remain
    // beside the new state.
    QCOMPARE(listing->toPlainText(), QString());
}

void TestDialogBGARN::pulseBurst()
{
    Open(1);
    // Choosing the socket enables its group box. Without that, the button would count as disabled
    // whatever the generator does.
    Widget<QRadioButton>(QStringLiteral("radioButton_X3"))->setChecked(true);
    auto* generator = Widget<QCheckBox>(QStringLiteral("checkBox_freq_X3_group_1"));
    auto* button = Widget<QPushButton>(QStringLiteral("pushButton_send_impulses_X3_group_1"));
    auto* count = Widget<QLineEdit>(QStringLiteral("lineEdit_count_X3_group_1"));
    // The generator is on in a new window, and bursts are allowed only while it is off.
    QVERIFY(!button->isEnabled());
    generator->setChecked(false);
    QVERIFY(button->isEnabled());
    QVERIFY(!Widget<QSpinBox>(QStringLiteral("spinBox_count_X3_group_1"))->isReadOnly());

    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    // The 9 is a marker: it shows that a click with the test off leaves the count alone, and that
    // a click with the test on clears it.
    count->setText(QStringLiteral("9"));
    button->click();
    QVERIFY(sent.isEmpty()); // the test is off
    QCOMPARE(count->text(), QStringLiteral("9"));

    Widget<QRadioButton>(QStringLiteral("radio_turn_on_test"))->setChecked(true);
    // This removes the parameter text sent by switching on, so that the request stands alone.
    sent.clear();
    button->click();
    // The request carries the frequency and the number of pulses, here the window's defaults of
    // 480 and 120.
    QCOMPARE(Texts(sent), QStringList{"TEST REQUEST 480 120"});
    QCOMPARE(count->text(), QString());

    // The answer lands in the socket the last values text named; before any, it is dropped.
    Answer(QStringLiteral("TEST REQUEST 118"));
    QCOMPARE(count->text(), QString());
    // This text names X3 but has no count field, so the 118 checked below can come only from the
    // request's answer.
    Answer(QStringLiteral("TEST VALUES X3 1 40.0 24.0 0.0 5.00 "));
    Answer(QStringLiteral("TEST REQUEST 118"));
    QCOMPARE(count->text(), QStringLiteral("118"));
}

void TestDialogBGARN::liveReadingsAndPulseBurst()
{
    // The simulated unit must exist before the window is created and powers it. The temporary byte
    // array lives until the call is over, so constData() stays valid.
    QVERIFY(StandSim_LoadScenario(Bench(1).constData()) == 1);
    // The window comes from the registry by type name, which relies on the registration in
    // initTestCase().
    StandartInfoDialog* created = CreateUnitDialog(QStringLiteral("BGARN1"), 1, 1001, 11, nullptr);
    QVERIFY(created != nullptr);
    window.reset(qobject_cast<DialogBGARN*>(created));
    QVERIFY(window);
    // The unit needs its supply before the test starts, or there would be nothing to read.
    Widget<QRadioButton>(QStringLiteral("radio_turn_on"))->setChecked(true);
    // Index 2 is the 750 Ohm load, as in parameterTexts_data().
    Widget<QComboBox>(QStringLiteral("comboBox_load_40V_X3_group_1"))->setCurrentIndex(2);
    TestOn(QStringLiteral("X3"));
    // Live readings of the simulated unit: +40 V under 750 Ohm, the generator's 480 Hz, 5 mA.
    auto* frequency = Widget<QLineEdit>(QStringLiteral("lineEdit_frequency_X3_group_1"));
    // The wait keeps the event loop running, so readings can arrive. One values text fills the
    // readouts of a socket together, so the following three are compared without waiting.
    QTRY_COMPARE_WITH_TIMEOUT(frequency->text(), QStringLiteral("480.0"), 15000);
    QCOMPARE(Widget<QLineEdit>(QStringLiteral("lineEdit_40V_X3_group_1"))->text(), QStringLiteral("39.3"));
    QCOMPARE(Widget<QLineEdit>(QStringLiteral("lineEdit_24V_X3_group_1"))->text(), QStringLiteral("24.0"));
    QCOMPARE(Widget<QLineEdit>(QStringLiteral("lineEdit_current_X3_group_1"))->text(), QStringLiteral("5.00"));
    // The supply current is waited for separately; a value other than the initial 0.00 is enough,
    // as its size is not the subject here.
    QTRY_VERIFY_WITH_TIMEOUT(Widget<QLineEdit>(QStringLiteral("lineEdit_current"))->text() != QStringLiteral("0.00"),
                             15000);

    // A burst with the generator stopped: the unit counts every pulse.
    Widget<QCheckBox>(QStringLiteral("checkBox_freq_X3_group_1"))->setChecked(false);
    // The generator had to be stopped first, because click() does nothing on a disabled button.
    Widget<QPushButton>(QStringLiteral("pushButton_send_impulses_X3_group_1"))->click();
    // 120 is the default pulse count, so equality means that none was lost or counted twice.
    QTRY_COMPARE_WITH_TIMEOUT(Widget<QLineEdit>(QStringLiteral("lineEdit_count_X3_group_1"))->text(),
                              QStringLiteral("120"), 15000);
}

QTEST_MAIN(TestDialogBGARN)
#include "tst_bgarn.moc"
