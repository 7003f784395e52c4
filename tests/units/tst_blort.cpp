// The BLORT manual test window: the stimulus texts of its two choices, what it resends while the
// test is on, and the five channel codes of a values text in volts and millivolts by modification.
#include "tests/support/windowfixture.h"
#include "units/blort/dialogblort.h"

#include <QLineEdit>
#include <QSpinBox>

class TestDialogBLORT : public QObject, protected WindowFixture<DialogBLORT>
{
    Q_OBJECT

private slots:
    void cleanup() { window.reset(); }

    void stimulusTexts();
    void changesResendOnlyWhileOn();
    void codesConverted_data();
    void codesConverted();
};

void TestDialogBLORT::stimulusTexts()
{
    OpenWindow(1, 1005, 15);
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки BLORT-1 # 1005"));
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 1 10"});
    sent.clear();
    SetTest(false);
    // The idle text changes nothing at the stand: the last stimulus stays until the window closes.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 0", "TEST STOP"}));
    Widget<QRadioButton>("radioButton_mV")->setChecked(true);
    sent.clear();
    SetTest(true);
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 3 50"});
}

void TestDialogBLORT::changesResendOnlyWhileOn()
{
    OpenWindow(1, 1005, 15);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    Widget<QRadioButton>("radioButton_mV")->setChecked(true);
    emit Widget<QSpinBox>("spinBox_voltage_test")->editingFinished();
    QVERIFY(sent.isEmpty());
    SetTest(true);
    sent.clear();
    // Either box resends the selected stimulus.
    emit Widget<QSpinBox>("spinBox_voltage_test")->editingFinished();
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 3 50"});
    sent.clear();
    // Changing the choice toggles both buttons: one text for each.
    Widget<QRadioButton>("radioButton_V")->setChecked(true);
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 1 10", "TEST SET_PARAM 1 10"}));
}

void TestDialogBLORT::codesConverted_data()
{
    QTest::addColumn<uint>("model");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("BLORT1") << 1u << "32767 0 16384 65535 100 "
                            << QStringList{"98.5 V", "0.0 V", "37.5 mV", "150.0 mV", "0.2 mV"};
    QTest::newRow("BLORT2 full scale") << 2u << "65535 " << QStringList{"400.0 V"};
    QTest::newRow("BLORT1 full scale") << 1u << "65535 " << QStringList{"197.0 V"};
    QTest::newRow("other model: no unit") << 3u << "65535 65535 " << QStringList{"0.0", "0.0"};
    QTest::newRow("not a number") << 1u << "x 1.5 " << QStringList{"0.0 V", "0.0 V"};
    QTest::newRow("last without its blank") << 1u << "65535 65535" << QStringList{"197.0 V", "0.0"};
}

void TestDialogBLORT::codesConverted()
{
    QFETCH(uint, model);
    QFETCH(QString, values);
    QFETCH(QStringList, shown);
    OpenWindow(model, 1005, 15);
    Answer(QStringLiteral("TEST VALUES ") + values);
    for (int k = 0; k < shown.size(); ++k)
        QCOMPARE(Widget<QLineEdit>(QStringLiteral("lineEdit_channel_%1").arg(k + 1))->text(), shown[k]);
}

QTEST_MAIN(TestDialogBLORT)
#include "tst_blort.moc"
