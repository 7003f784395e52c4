// The VORKA manual test window: the fixed 24 V supply, the frequency dial sent on release, and the
// supply voltage read out.
#include "tests/support/windowfixture.h"
#include "units/vorka/dialogvorka.h"

#include <QGroupBox>
#include <QDial>
#include <QLineEdit>
#include <QPushButton>

class TestDialogVORKA : public QObject, protected WindowFixture<DialogVORKA>
{
    Q_OBJECT

private slots:
    void init() { OpenWindow(1, 1033, 0); }
    void cleanup() { window.reset(); }

    void supplyAndTitle();
    void dialSentOnRelease();
    void voltageReadOut_data();
    void voltageReadOut();
};

void TestDialogVORKA::supplyAndTitle()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки VORK-1 # 1033"));
    QCOMPARE(Widget<QGroupBox>("groupBox_block")->title(), QStringLiteral("VORK"));
    auto* supply = Widget<QSpinBox>("spinBox_voltage");
    // Minimum and maximum are both 24, so whichever preset is clicked, the spin box has no other
    // value to take.
    for (const char* button : {"button_normal_voltage", "button_max_voltage", "button_min_voltage", "button_limit"}) {
        Widget<QPushButton>(button)->click();
        QCOMPARE(supply->value(), 24);
    }
    QCOMPARE(supply->minimum(), 24);
    QCOMPARE(supply->maximum(), 24);
    QCOMPARE(Widget<QLineEdit>("lineEdit_frequency")->text(), QStringLiteral("900"));
}

void TestDialogVORKA::dialSentOnRelease()
{
    auto* dial = Widget<QDial>("dial_frequency");
    // The spy is set up before the dial first moves, so a command sent by the move itself would be
    // caught too.
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    // Off: the dial shows its value, a release sends nothing.
    dial->setValue(1200);
    QCOMPARE(Widget<QLineEdit>("lineEdit_frequency")->text(), QStringLiteral("1200"));
    emit dial->sliderReleased();
    QVERIFY(sent.isEmpty());
    SetTest(true);
    // Switching on sends the frequency chosen while off, 1200 rather than the initial 900.
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 1200 1 "});
    sent.clear();
    // The dial clamps 99999 to 5000. With the test running, the move alone must still send
    // nothing; the release below sends the clamped value.
    dial->setValue(99999);
    QVERIFY(sent.isEmpty());
    emit dial->sliderReleased();
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 5000 1 "});
    sent.clear();
    SetTest(false);
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM ", "TEST STOP"}));
}

void TestDialogVORKA::voltageReadOut_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("shown");
    QTest::newRow("reading") << "24.1 " << "24.1";
    // A reading is shown when it starts the text and a blank ends it. Here the blank comes first,
    // so nothing stands before it and the field ends up empty.
    QTest::newRow("leading blank clears") << " 24.1 " << "";
    QTest::newRow("no blank clears") << "24.1" << "";
    QTest::newRow("empty clears") << "" << "";
}

void TestDialogVORKA::voltageReadOut()
{
    QFETCH(QString, values);
    QFETCH(QString, shown);
    // Gives the field an earlier reading, so the rows expecting empty text prove that an old value
    // is removed, not merely that none was ever shown. The test is never switched on here, so
    // answers must be displayed without it.
    Answer(QStringLiteral("TEST VALUES 23.0 "));
    Answer("TEST VALUES " + values);
    QCOMPARE(Widget<QLineEdit>("lineEdit_voltage")->text(), shown);
}

QTEST_MAIN(TestDialogVORKA)
#include "tst_vorka.moc"
