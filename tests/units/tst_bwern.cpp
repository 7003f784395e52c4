// The BWERN manual test window: its titles and clock widgets by unit name, the texts of its polling
// switch and of the clock button, and the read-outs filled from a values text.
#include "tests/support/windowfixture.h"
#include "units/bwern/dialogbwern.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// There is no init() here: what the window shows depends on the unit name, so each test calls
// Open() with the name it needs before touching a widget.
class TestDialogBWERN : public QObject, protected WindowFixture<DialogBWERN>
{
    Q_OBJECT

private slots:
    void cleanup() { window.reset(); }

    void titlesByName_data();
    void titlesByName();
    void pollingAndClockTexts_data();
    void pollingAndClockTexts();
    void valuesShown_data();
    void valuesShown();

private:
    // The old window is destroyed before the new one is built. With the second reset alone, the
    // new window would be constructed while the old one still existed.
    void Open(const QString& name, uint model)
    {
        window.reset();
        window.reset(new DialogBWERN(model, 1007, 17, name));
    }
};

void TestDialogBWERN::titlesByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("model");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("clockShown");
    QTest::addColumn<bool>("can2Shown");
    // The label ends in a Cyrillic М while the unit name has a Latin M, so the two strings cannot
    // be copied from one another.
    QTest::newRow("BWERN7M") << "BWERN7M" << 7u << "BWERN-7М" << false << false;
    QTest::newRow("BWERN7") << "BWERN7" << 7u << "BWERN-7" << false << false;
    QTest::newRow("BWERN5") << "BWERN5" << 5u << "BWERN-5" << true << true;
    QTest::newRow("BWERN1") << "BWERN1" << 1u << "BWERN-1" << true << false;
    // The model number is 7, as for BWERN7M, yet the clock is shown and the title loses its
    // letter: the name decides, and its case counts.
    QTest::newRow("bwern7m is not BWERN7M") << "bwern7m" << 7u << "BWERN-7" << true << false;
}

void TestDialogBWERN::titlesByName()
{
    QFETCH(QString, name);
    QFETCH(uint, model);
    QFETCH(QString, label);
    QFETCH(bool, clockShown);
    QFETCH(bool, can2Shown);
    Open(name, model);
    // isVisible() is true only once the parent window is shown too. Without this call the rows
    // expecting true would fail and those expecting false would pass whatever the window did.
    window->show();
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки ") + label + QStringLiteral(" # 1007"));
    QCOMPARE(Widget<QGroupBox>("groupBox_block")->title(), label);
    QCOMPARE(Widget<QPushButton>("button_set_date")->isVisible(), clockShown);
    QCOMPARE(Widget<QSpinBox>("spinBox_hour")->isVisible(), clockShown);
    QCOMPARE(Widget<QGroupBox>("groupBox_CAN2")->isVisible(), can2Shown);
    window->hide();
}

// A step is either "widget=value" or "click:widget", and DoStep() carries them out in the order
// listed.
void TestDialogBWERN::pollingAndClockTexts_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("texts");
    const QStringList clock{"spinBox_hour=23", "spinBox_minut=59", "spinBox_second=30", "spinBox_day=31",
                            "spinBox_month=12", "spinBox_year=24"};
    QTest::newRow("polling on") << QStringList{"radio_turn_on_test=1"} << QStringList{"TEST SET_PARAM "};
    // Switching off sends a SET_PARAM of its own before the STOP, so the list holds two of them,
    // the first from switching on.
    QTest::newRow("polling off") << QStringList{"radio_turn_on_test=1", "radio_turn_off_test=1"}
                                 << QStringList{"TEST SET_PARAM ", "TEST SET_PARAM ", "TEST STOP"};
    // Setting the six clock fields sends nothing by itself; the button sends them as one text,
    // time first, then day, month and year.
    QTest::newRow("clock set while polling")
        << clock + QStringList{"radio_turn_on_test=1", "click:button_set_date"}
        << QStringList{"TEST SET_PARAM ", "TEST REQUEST 23:59:30 31/12/24 "};
    QTest::newRow("single digits unpadded")
        << QStringList{"spinBox_hour=0", "spinBox_minut=5", "spinBox_second=9", "spinBox_day=1", "spinBox_month=2",
                       "spinBox_year=3", "radio_turn_on_test=1", "click:button_set_date"}
        << QStringList{"TEST SET_PARAM ", "TEST REQUEST 0:5:9 1/2/3 "};
    // With polling off the click sends nothing at all.
    QTest::newRow("clock button with polling off") << clock + QStringList{"click:button_set_date"} << QStringList{};
}

void TestDialogBWERN::pollingAndClockTexts()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, texts);
    Open(QStringLiteral("BWERN5"), 5);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    for (const QString& step : steps)
        QVERIFY2(DoStep(window.get(), step), qPrintable(step));
    QCOMPARE(Texts(sent), texts);
}

// A field counts once a blank follows it, which is why the rows differ in their closing blanks.
void TestDialogBWERN::valuesShown_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QStringList>("shown"); // supply, flag, clock
    // The read-out puts two blanks between time and date, though the values text has one.
    QTest::newRow("four fields and a closing blank")
        << "9.7 OK 12:4:9 3.7.24  " << QStringList{"9.7", "OK", "12:4:9  3.7.24"};
    QTest::newRow("FALSE flag") << "0.0 FALSE 0:0:0 0.0.0 " << QStringList{"0.0", "FALSE", "0:0:0  0.0.0"};
    // The date is unfinished, so the clock stays empty as a whole and the completed time is not
    // shown alone.
    QTest::newRow("date without its blank") << "9.7 OK 12:4:9 3.7.24" << QStringList{"9.7", "OK", ""};
    QTest::newRow("supply only") << "9.1 OK" << QStringList{"9.1", "", ""};
    // Even the supply lacks its blank here, so the line keeps 0.0.
    QTest::newRow("no complete field") << "9.1" << QStringList{"0.0", "", ""};
}

void TestDialogBWERN::valuesShown()
{
    QFETCH(QString, values);
    QFETCH(QStringList, shown);
    Open(QStringLiteral("BWERN5"), 5);
    auto* flag = Widget<QLabel>("label_result_test_WEXEL");
    // Emptying the label first makes an empty result mean that the answer wrote no flag, whatever
    // text the window opened with.
    flag->clear();
    Answer(QStringLiteral("TEST VALUES ") + values);
    QCOMPARE(Widget<QLineEdit>("lineEdit_WEXEL_9V")->text(), shown[0]);
    QCOMPARE(flag->text(), shown[1]);
    QCOMPARE(Widget<QLineEdit>("lineEdit_info")->text(), shown[2]);
}

QTEST_MAIN(TestDialogBWERN)
#include "tst_bwern.moc"
