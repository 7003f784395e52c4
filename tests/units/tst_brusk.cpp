// The BRUSK manual test window: titles and group boxes by unit name, the parameter texts of its
// interrogation switch, the interface request texts, and the serial number and interface lamps filled
// from a values text.
#include "tests/support/windowfixture.h"
#include "units/brusk/dialogbrusk.h"

#include <QGroupBox>
#include <QLineEdit>

// Opens the window under different unit names, works its controls by step texts, and compares the
// commands it sends or the lamps it shows. Open replaces the fixture's own opening because the
// constructor here also takes the unit name, which decides the title and the visible group boxes.
// Incoming values reach the window through Answer, and Shown packs the serial number and seven
// lamp modes into one text for comparison.
class TestDialogBRUSK : public QObject, protected WindowFixture<DialogBRUSK>
{
    Q_OBJECT

private slots:
    void cleanup() { window.reset(); }

    void titlesByName_data();
    void titlesByName();
    void nodeIdShown_data();
    void nodeIdShown();
    void controlTexts_data();
    void controlTexts();
    void valuesShown_data();
    void valuesShown();

private:
    void Open(const QString& name, uint model, uint nodeId = 18)
    {
        // Destroys the old window before the new one is constructed; with the next line alone both
        // would exist for a moment.
        window.reset();
        window.reset(new DialogBRUSK(model, 1008, nodeId, name));
    }
    // The lamps in the order of the values fields, as "serial|CAN1 CAN2 GPS GPRS RS485_1 RS485_2 RS232_2".
    QString Shown() const
    {
        QString text = Widget<QLineEdit>("lineEditSerial")->text() + QLatin1Char('|');
        for (const char* name : {"CANState", "CAN2State", "GPSState", "GPRSState", "RS485_1_State", "RS485_2_State",
                                 "RS232_2_State"})
            text += QString::number(Widget<QLedIndicator>(name)->getCurrentMode());
        return text;
    }
};

void TestDialogBRUSK::titlesByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("portsShown");
    QTest::newRow("BRUSK1") << "BRUSK1" << "BRUSK1 (MORKEL)" << false;
    QTest::newRow("BRUSK2") << "BRUSK2" << "BRUSK2 (MORKEL-М)" << true;
    QTest::newRow("BRUSK3") << "BRUSK3" << "BRUSK3 (BRUSK3)" << true;
}

void TestDialogBRUSK::titlesByName()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(bool, portsShown);
    // The last character of the name serves as the model number: "BRUSK3" opens model 3.
    Open(name, name.right(1).toUInt());
    // A child widget reports itself visible only while its window is shown, so isVisible would be
    // false for every group box without this.
    window->show();
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки ") + title);
    QCOMPARE(Widget<QGroupBox>("groupBox_block")->title(), title);
    QCOMPARE(Widget<QGroupBox>("ExtSerial_GroupBox")->isVisible(), portsShown);
    QCOMPARE(Widget<QGroupBox>("Comm_GroupBox")->isVisible(), portsShown);
    window->hide();
}

void TestDialogBRUSK::nodeIdShown_data()
{
    QTest::addColumn<uint>("nodeId");
    QTest::addColumn<QString>("groupOne");
    // The node id is held within 1 to 127: 0 is raised to 1 and 300 is lowered to 127.
    QTest::newRow("0 shows 1") << 0u << "TEST SET_PARAM 1 1 ";
    QTest::newRow("127") << 127u << "TEST SET_PARAM 1 127 ";
    QTest::newRow("above 127 shows 127") << 300u << "TEST SET_PARAM 1 127 ";
}

void TestDialogBRUSK::nodeIdShown()
{
    QFETCH(uint, nodeId);
    QFETCH(QString, groupOne);
    Open(QStringLiteral("BRUSK2"), 2, nodeId);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    // Switching on sends two groups: group 0 carries the supply voltage, 48 unless changed, and
    // group 1 the node id.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 48 ", groupOne}));
}

void TestDialogBRUSK::controlTexts_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("texts");
    const QString on = QStringLiteral("radio_turn_on_test=1");
    QTest::newRow("interrogation on at 50 V, node 5")
        << QStringList{"spinBox_voltage=50", "spinBoxNodeID=5", on}
        << QStringList{"TEST SET_PARAM 0 50 ", "TEST SET_PARAM 1 5 "};
    // Switching off sends both groups again without a value, and then the stop.
    QTest::newRow("interrogation off")
        << QStringList{on, "radio_turn_off_test=1"}
        << QStringList{"TEST SET_PARAM 0 48 ", "TEST SET_PARAM 1 18 ", "TEST SET_PARAM 0 ", "TEST SET_PARAM 1 ",
                       "TEST STOP"};
    QTest::newRow("interface tests")
        << QStringList{on, "click:pushButton_test_CAN2", "click:pushButton_test_RS485_1", "click:pushButton_test_RS485_2",
                       "click:pushButton_test_RS232_2"}
        << QStringList{"TEST SET_PARAM 0 48 ", "TEST SET_PARAM 1 18 ", "TEST REQUEST CAN2", "TEST REQUEST RS485_1",
                       "TEST REQUEST RS485_2", "TEST REQUEST RS232_2"};
    // While the test is off, the interface buttons send nothing.
    QTest::newRow("interface tests while off")
        << QStringList{"click:pushButton_test_CAN2", "click:pushButton_test_RS232_2"} << QStringList{};
}

void TestDialogBRUSK::controlTexts()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, texts);
    Open(QStringLiteral("BRUSK2"), 2);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    for (const QString& step : steps)
        QVERIFY2(DoStep(window.get(), step), qPrintable(step));
    QStringList withoutVoltage;
    // Supply voltage commands are left out, so the rows need to list only the test commands, even
    // where a step changes the voltage.
    for (const QString& text : Texts(sent)) {
        if (!text.startsWith(QLatin1String("SET_VOLTAGE")))
            withoutVoltage << text;
    }
    QCOMPARE(withoutVoltage, texts);
}

void TestDialogBRUSK::valuesShown_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("shown");
    // Lamp states: 0 green, 1 red, 3 yellow (no result yet).
    QTest::newRow("all seven fields") << QStringList{"12345 1 0 1 1 0 1 "} << "12345|0010010";
    // The first field serves twice: it is the serial number and also decides the CANState lamp. A
    // serial of 0 leaves the number blank and turns that lamp red; the six fields after it set the
    // other lamps, 1 for green and 0 for red.
    QTest::newRow("serial 0, last field without its blank")
        << QStringList{"12345 1 0 1 1 0 1 ", "0 1 1 1 1 1 1"} << "|1000000";
    QTest::newRow("nine fields: the first seven") << QStringList{"7 1 1 1 1 1 1 0 0 "} << "7|0000000";
    // A serial that is not a number acts like 0: blank number and red CANState. The text has no
    // further fields, so the other six lamps stay yellow.
    QTest::newRow("serial that is not a number") << QStringList{"x "} << "|1333333";
    QTest::newRow("interrogation off: lamps yellow")
        << QStringList{"12345 1 0 1 1 0 1 ", "off"} << "12345|3333333";
}

void TestDialogBRUSK::valuesShown()
{
    QFETCH(QStringList, values);
    QFETCH(QString, shown);
    Open(QStringLiteral("BRUSK2"), 2);
    // Switched on before any values arrive, because switching off turns all lamps back to yellow,
    // as the last row shows; the serial number stays.
    SetTest(true);
    for (const QString& text : values) {
        if (text == QLatin1String("off"))
            SetTest(false);
        else
            Answer(QStringLiteral("TEST VALUES ") + text);
    }
    QCOMPARE(Shown(), shown);
}

QTEST_MAIN(TestDialogBRUSK)
#include "tst_brusk.moc"
