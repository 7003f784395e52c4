// The BGLIMC manual test window: the stimulus texts of its two choices, what it resends while the
// test is on, and the five channel codes of a values text in volts and millivolts.
#include "tests/support/windowfixture.h"
#include "units/bglimc/dialogbglimc.h"

#include <QLineEdit>
#include <QSpinBox>

// Qt Test calls init() before each test function and each data row and cleanup() after it, also
// when it fails, so every case starts from a new window and no control setting is carried over.
class TestDialogBGLIMC : public QObject, protected WindowFixture<DialogBGLIMC>
{
    Q_OBJECT

private slots:
    void init() { OpenWindow(1, 1023, 23); }
    void cleanup() { window.reset(); }

    void stimulusTexts();
    void changesResendOnlyWhileOn();
    void codesConverted_data();
    void codesConverted();
};

void TestDialogBGLIMC::stimulusTexts()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки GLIM-1 # 1023"));
    QCOMPARE(Widget<QSpinBox>("spinBox_voltage")->value(), 48);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 1 10"});
    sent.clear();
    SetTest(false);
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 0", "TEST STOP"}));
    Widget<QRadioButton>("radioButton_mV")->setChecked(true);
    Widget<QSpinBox>("spinBox_voltage_test")->setValue(0);
    sent.clear();
    SetTest(true);
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 3 50"});
    Widget<QRadioButton>("radioButton_V")->setChecked(true);
    sent.clear();
    // Volts are chosen here, so the end of editing in the millivolt box still sends the volt text.
    // The choice, not the box that signals, picks the first number (1 for volts, 3 for millivolts)
    // and the value that follows.
    emit Widget<QSpinBox>("spinBox_mvoltage_test")->editingFinished();
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 1 0"});
    QCOMPARE(Widget<QSpinBox>("spinBox_mvoltage_test")->minimum(), 10);
}

void TestDialogBGLIMC::changesResendOnlyWhileOn()
{
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    Widget<QRadioButton>("radioButton_mV")->setChecked(true);
    emit Widget<QSpinBox>("spinBox_voltage_test")->editingFinished();
    QVERIFY(sent.isEmpty());
    SetTest(true);
    sent.clear();
    // A change of choice toggles both buttons: one text for each.
    Widget<QRadioButton>("radioButton_V")->setChecked(true);
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 1 10", "TEST SET_PARAM 1 10"}));
}

void TestDialogBGLIMC::codesConverted_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QStringList>("shown");
    // The text a channel shows before its first value. It has no unit, which tells an untouched
    // channel from a converted zero such as "0.0 V".
    const QString was = QStringLiteral("0.0");
    // Channels 1 and 2 scale 65535 to 197 V, channels 3 to 5 scale 32767 to 75 mV, so 16384 * 75 /
    // 32767 gives 37.5 mV.
    QTest::newRow("full scales") << "65535 0 32767 16384 0 "
                                 << QStringList{"197.0 V", "0.0 V", "75.0 mV", "37.5 mV", "0.0 mV"};
    QTest::newRow("shunt above its positive range") << "0 0 65535 " << QStringList{"0.0 V", "0.0 V", "150.0 mV", was, was};
    // A field counts only when a blank ends it: 500 would be about 1.1 mV, but channel 5 keeps its
    // old text. Channel 3 shows 300 * 75 / 32767 = 0.69, rounded to 0.7 mV.
    QTest::newRow("last field without its blank") << "100 200 300 400 500"
                                                   << QStringList{"0.3 V", "0.6 V", "0.7 mV", "0.9 mV", was};
    QTest::newRow("seven fields") << "32767 32767 1 1 1 9 9 "
                                  << QStringList{"98.5 V", "98.5 V", "0.0 mV", "0.0 mV", "0.0 mV"};
    // A field that is no whole number, 1.5 included, is shown as a converted zero with its unit;
    // the channels without a field stay untouched.
    QTest::newRow("not a number") << "x 1.5 " << QStringList{"0.0 V", "0.0 V", was, was, was};
}

void TestDialogBGLIMC::codesConverted()
{
    QFETCH(QString, values);
    QFETCH(QStringList, shown);
    Answer(QStringLiteral("TEST VALUES ") + values);
    for (int k = 0; k < shown.size(); ++k)
        QCOMPARE(Widget<QLineEdit>(QStringLiteral("lineEdit_channel_%1").arg(k + 1))->text(), shown[k]);
}

QTEST_MAIN(TestDialogBGLIMC)
#include "tst_bglimc.moc"
