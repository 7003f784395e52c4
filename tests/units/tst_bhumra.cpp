// The BHUMRA manual test window: parameter texts of both groups, the masks of contacts, relays and
// keys, the readouts of a values text and the scheme picture (its session on the stand is a row of
// tst_windowsessions).
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "units/bhumra/dialogbhumra.h"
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

QString Plus(int line)
{
    return line <= 10 ? QStringLiteral("checkBox_w%1_plus").arg(line) : QStringLiteral("checkBox_plus_w_%1").arg(line);
}

QString Minus(int line)
{
    return line <= 10 ? QStringLiteral("checkBox_w%1_minus").arg(line) : QStringLiteral("checkBox_minus_w_%1").arg(line);
}

} // namespace

class TestDialogBHUMRA : public QObject, protected WindowFixture<DialogBHUMRA>
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    void init()
    {
        // A long table: its rows run as several tests side by side (tests/CMakeLists.txt).
        if (!testsupport::CurrentRowInThisShard())
            QSKIP("another share's row");
        QVERIFY(testsupport::OpenStand());
    }
    // A failed check returns from its test function at once, so the window is dropped here rather
    // than at the end of each test.
    void cleanup() { window.reset(); }

    void groupOneMasks_data();
    void groupOneMasks();
    void resendsWhileTestOn();
    void valuesShown_data();
    void valuesShown();
    void schemePicture();

private:
    // Model 3 is the default that the mask, resend and values tests rely on; schemePicture names
    // its models itself.
    DialogBHUMRA* Open(uint model = 3)
    {
        return OpenWindow(model, 1002, 12);
    }
};

// The text reads "1", UVS, three contact words, outputs. Each contact word holds eight lines of
// two bits: line n has its plus at bit 2*((n-1)%8) of word (n-1)/8 and its minus one bit higher.
// In the last field relays 1 to 3 are bits 0 to 2 and key k is bit k+2.
void TestDialogBHUMRA::groupOneMasks_data()
{
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QString>("text");
    QStringList all;
    for (int line = 1; line <= 24; ++line)
        all << Plus(line) << Minus(line);
    QStringList outputs{"pushButton_rele_1", "pushButton_rele_2", "pushButton_rele_3"};
    for (int key = 1; key <= 12; ++key)
        outputs << QStringLiteral("pushButton_key_%1").arg(key);
    // W1 plus is bit 0 (1) and W3 minus is bit 5 (32), which together give 33 in the first word.
    QTest::newRow("W1 plus, W3 minus") << QStringList{Plus(1), Minus(3)} << "1 0 33 0 0 0";
    QTest::newRow("W9 plus") << QStringList{Plus(9)} << "1 0 0 1 0 0";
    // W24 is the eighth line of the third word, so its minus is bit 15, 32768.
    QTest::newRow("W24 minus") << QStringList{Minus(24)} << "1 0 0 0 32768 0";
    QTest::newRow("every contact") << all << "1 0 65535 65535 65535 0";
    QTest::newRow("K1") << QStringList{"pushButton_key_1"} << "1 0 0 0 0 8";
    QTest::newRow("relay 3") << QStringList{"pushButton_rele_3"} << "1 0 0 0 0 4";
    // K12 lands on bit 14, 16384; with the three relays below the keys, all 15 outputs add up to
    // 32767.
    QTest::newRow("K12") << QStringList{"pushButton_key_12"} << "1 0 0 0 0 16384";
    QTest::newRow("every output") << outputs << "1 0 0 0 0 32767";
    QTest::newRow("UVS") << QStringList{"radio_turn_on_UVS"} << "1 1 0 0 0 0";
}

void TestDialogBHUMRA::groupOneMasks()
{
    QFETCH(QStringList, checked);
    QFETCH(QString, text);
    Open();
    // The contacts are set while the test is still off, so the mask has to be gathered from the
    // widgets at the moment of switching on.
    for (const QString& name : checked)
        Widget<QAbstractButton>(name)->setChecked(true);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    // Switching on sends the group 0 text first and the group 1 text second, hence index 1. If
    // nothing came, value(1) gives an empty string and the comparison fails without an index
    // error.
    QCOMPARE(Texts(sent).value(1), QStringLiteral("TEST SET_PARAM ") + text);
}

// Changes made before the test is on send nothing; afterwards each change sends only the text of
// its own group.
void TestDialogBHUMRA::resendsWhileTestOn()
{
    Open();
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    Widget<QComboBox>(QStringLiteral("comboBox_load_test"))->setCurrentIndex(26);
    Widget<QCheckBox>(Plus(2))->setChecked(true);
    QVERIFY(sent.isEmpty());
    SetTest(true);
    // The load field is 26 minus the list index, so index 26 gives 0 here and index 25 gives 1
    // below. W2 plus is bit 2, which makes the 4.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 10 0 25 15 ", "TEST SET_PARAM 1 0 4 0 0 0"}));
    sent.clear();
    Widget<QComboBox>(QStringLiteral("comboBox_load_test"))->setCurrentIndex(25);
    Widget<QRadioButton>(QStringLiteral("radio_turn_on_UVS"))->setChecked(true);
    Widget<QPushButton>(QStringLiteral("pushButton_key_1"))->click();
    // UVS and the key each send a whole group 1 text, and W2's 4 stays in both because the text
    // carries the full state, not just the change.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 10 1 25 15 ", "TEST SET_PARAM 1 1 4 0 0 0",
                                       "TEST SET_PARAM 1 1 4 0 0 8"}));
}

// A values text holds the current, the voltage, a number with one logic bit per line, and then the
// line voltages. The 5 sets bits 0 and 2, so W1 and W3 read 1.
void TestDialogBHUMRA::valuesShown_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QStringList>("expected");
    QString full = QStringLiteral("0.250 12.3 5 ");
    for (int line = 1; line <= 24; ++line)
        full += QString::number(line) + QStringLiteral(".0 ");
    QTest::newRow("all fields") << full
                                << QStringList{"lineEdit_current_test=0.250", "lineEdit_voltage_bhumra_adc=12.3",
                                               "lineEdit_logic_w_1=1", "lineEdit_logic_w_2=0", "lineEdit_logic_w_3=1",
                                               "lineEdit_logic_w_24=0", "lineEdit_voltage_w_1=1.0",
                                               "lineEdit_voltage_w_24=24.0"};
    // A field counts only when a blank follows it. Cutting the last blank loses the 24th voltage,
    // and W24 reads 0 while W23 still reads 23.0.
    QTest::newRow("no final blank") << full.chopped(1)
                                    << QStringList{"lineEdit_voltage_w_23=23.0", "lineEdit_voltage_w_24=0"};
    // 16777216 is bit 24, one above the bit of W24, so it must not light up any line.
    QTest::newRow("three fields") << "0.1 2.0 16777216 "
                                  << QStringList{"lineEdit_current_test=0.1", "lineEdit_logic_w_24=0",
                                                 "lineEdit_voltage_w_1=0"};
    // Read as a signed number, -1 would have every bit set and W1 would show 1.
    QTest::newRow("states not a number") << "0.1 2.0 -1 " << QStringList{"lineEdit_logic_w_1=0"};
}

void TestDialogBHUMRA::valuesShown()
{
    QFETCH(QString, values);
    QFETCH(QStringList, expected);
    Open();
    Answer(QStringLiteral("TEST VALUES ") + values);
    for (const QString& entry : expected)
        QCOMPARE(Widget<QLineEdit>(entry.section(QLatin1Char('='), 0, 0))->text(), entry.section(QLatin1Char('='), 1));
}

void TestDialogBHUMRA::schemePicture()
{
    Open(3);
    auto* scheme = Widget<QLabel>(QStringLiteral("label_image_bhumra"));
    // The pixmap is turned into a QImage because QImage compares by pixels, which QPixmap does not
    // offer.
    const QImage plain = scheme->pixmap(Qt::ReturnByValue).toImage();
    QVERIFY(!plain.isNull());
    QVERIFY(plain.width() <= 300 && plain.height() <= 1024);
    Widget<QPushButton>(QStringLiteral("pushButton_rele_2"))->click();
    QVERIFY(scheme->pixmap(Qt::ReturnByValue).toImage() != plain);
    Widget<QPushButton>(QStringLiteral("pushButton_rele_2"))->click();
    // The second click releases the relay, and the picture has to return to exactly the pixels it
    // started with.
    QCOMPARE(scheme->pixmap(Qt::ReturnByValue).toImage(), plain);

    // Model 24 has no scheme.
    Open(24);
    // The label is looked up again, since scheme points into the model 3 window.
    QVERIFY(Widget<QLabel>(QStringLiteral("label_image_bhumra"))->pixmap(Qt::ReturnByValue).isNull());
}

QTEST_MAIN(TestDialogBHUMRA)
#include "tst_bhumra.moc"
