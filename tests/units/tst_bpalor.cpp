// The BPALOR manual test window: its stimulus texts, the read-outs each modification enables, and the
// raw codes of a values text converted by the modification's input lines.
#include "tests/support/windowfixture.h"
#include "units/bpalor/dialogbpalor.h"

#include <QLineEdit>
#include <QSpinBox>

// Checks both directions of the window's traffic: the stimulus commands that leave through
// dialog_send_command, and the raw codes that come in through Answer and appear in the channel
// fields. Each test opens its own window, because the model number passed to OpenWindow decides
// which channels are enabled and how their codes are converted.
class TestDialogBPALOR : public QObject, protected WindowFixture<DialogBPALOR>
{
    Q_OBJECT

private slots:
    void cleanup() { window.reset(); }

    void stimulusTexts();
    void editsResendOnlyWhileOn();
    void readoutsByModel_data();
    void readoutsByModel();
    void codesConverted_data();
    void codesConverted();

private:
    QLineEdit* Channel(int k) const { return Widget<QLineEdit>(QStringLiteral("lineEdit_channel_%1").arg(k)); }
};

void TestDialogBPALOR::stimulusTexts()
{
    OpenWindow(1, 1004, 14);
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки BPALOR-1 # 1004"));
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 10 10"});
    sent.clear();
    SetTest(false);
    // Switching off sends zeros for both values before the stop, so the stimulus is not left at
    // its last setting.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 0", "TEST STOP"}));
}

void TestDialogBPALOR::editsResendOnlyWhileOn()
{
    OpenWindow(1, 1004, 14);
    auto* input = Widget<QSpinBox>("spinBox_voltage_test");
    auto* shunt = Widget<QSpinBox>("spinBox_voltage_test_2");
    input->setValue(110);
    shunt->setValue(-70);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    // setValue does not emit editingFinished, so the signal is raised by hand, as if the operator
    // had left the field.
    emit shunt->editingFinished();
    QVERIFY(sent.isEmpty());
    SetTest(true);
    // Drops the text sent by switching on, leaving those caused by the two edits. Either edit
    // sends both values.
    sent.clear();
    emit shunt->editingFinished();
    emit input->editingFinished();
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 110 -70", "TEST SET_PARAM 110 -70"}));
}

void TestDialogBPALOR::readoutsByModel_data()
{
    QTest::addColumn<uint>("model");
    QTest::addColumn<QString>("enabled"); // one character per channel
    QTest::newRow("model 5: two lines") << 5u << "11000000";
    QTest::newRow("model 12") << 12u << "11000000";
    QTest::newRow("model 21: seven lines") << 21u << "11111110";
    QTest::newRow("model 23: a third line without a kind") << 23u << "11100000";
    QTest::newRow("model 24: all eight") << 24u << "11111111";
    QTest::newRow("model 18: no row keeps every readout") << 18u << "11111111";
}

void TestDialogBPALOR::readoutsByModel()
{
    QFETCH(uint, model);
    QFETCH(QString, enabled);
    OpenWindow(model, 1004, 14);
    for (int k = 1; k <= 8; ++k)
        QCOMPARE(Channel(k)->isEnabled(), enabled[k - 1] == QLatin1Char('1'));
}

void TestDialogBPALOR::codesConverted_data()
{
    QTest::addColumn<uint>("model");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QStringList>("shown"); // channels 1, 2, 3...
    QTest::newRow("voltage 4500 and current 1500")
        << 1u << "65535 32766 32767 65535 0 " << QStringList{"4500.0 V", "1500.0 A", "-1500.0 A", "0.0 A", "0.0 A"};
    QTest::newRow("voltage at 0") << 1u << "0 " << QStringList{"0.0 V"};
    // Without a sign the whole range counts upwards: 16384 of 65535 is a quarter, so 300 mV gives
    // 75.0.
    QTest::newRow("shunt 150 without sign") << 6u << "0 65535 16384 " << QStringList{"0.0 V", "300.0 mV", "75.0 mV"};
    QTest::newRow("model 23: third line reads 0") << 23u << "65535 32768 65535 "
                                                  << QStringList{"2000.0 V", "1000.0 V", "0.0"};
    QTest::newRow("model without a row") << 18u << "65535 100 " << QStringList{"0.0", "0.0"};
    QTest::newRow("not a number") << 6u << "x x " << QStringList{"0.0 V", "0.0 mV"};
    // A code without its closing blank is not taken. Channel 2 keeps a bare "0.0", while a code
    // read as 0 would show "0.0 mV", as in the row above.
    QTest::newRow("last code without its blank") << 6u << "65535 65535" << QStringList{"2000.0 V", "0.0"};
}

void TestDialogBPALOR::codesConverted()
{
    QFETCH(uint, model);
    QFETCH(QString, values);
    QFETCH(QStringList, shown);
    OpenWindow(model, 1004, 14);
    Answer(QStringLiteral("TEST VALUES ") + values);
    for (int k = 0; k < shown.size(); ++k)
        QCOMPARE(Channel(k + 1)->text(), shown[k]);
}

QTEST_MAIN(TestDialogBPALOR)
#include "tst_bpalor.moc"
