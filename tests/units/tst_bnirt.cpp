// The BNIRT manual test window: the three lamps set from the words of a values text.
#include "tests/support/windowfixture.h"
#include "units/bnirt/dialogbnirt.h"

#include <QGroupBox>
#include <QPushButton>

// Works the window through its widgets and through answer texts, then reads back the commands it
// sends and the modes of its lamps. init opens a new window before each test and each data row, so
// no lamp state carries over, and cleanup destroys it. Lamps reads the lamps in the order of the
// words in a values text.
class TestDialogBNIRT : public QObject, protected WindowFixture<DialogBNIRT>
{
    Q_OBJECT

private slots:
    void init() { OpenWindow(3, 1032, 32); }
    void cleanup() { window.reset(); }

    void titlesAndSupply();
    void lamps_data();
    void lamps();

private:
    QList<int> Lamps() const
    {
        return {Widget<QLedIndicator>("CANState")->getCurrentMode(), Widget<QLedIndicator>("CartridgeState")->getCurrentMode(),
                Widget<QLedIndicator>("CartridgeDiag")->getCurrentMode()};
    }
};

void TestDialogBNIRT::titlesAndSupply()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки BNIRT"));
    QCOMPARE(Widget<QGroupBox>("groupBox_block")->title(), QStringLiteral("BNIRT"));
    // Mode 3 is what the lamps show before a values text has arrived; OK gives 0 and another word
    // gives 1.
    QCOMPARE(Lamps(), (QList<int>{3, 3, 3}));
    QVERIFY(window->findChild<QPushButton*>("button_limit") == nullptr);
    auto* supply = Widget<QSpinBox>("spinBox_voltage");
    QCOMPARE((QList<int>{supply->minimum(), supply->maximum(), supply->value()}), (QList<int>{45, 55, 48}));
    Widget<QPushButton>("button_max_voltage")->click();
    QCOMPARE(supply->value(), 55);
    Widget<QPushButton>("button_min_voltage")->click();
    QCOMPARE(supply->value(), 45);
    // The spy is created after the button clicks, so the list below holds what switching the test
    // on and off sends and nothing from the voltage changes.
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    SetTest(false);
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM ", "TEST SET_PARAM ", "TEST STOP"}));
}

void TestDialogBNIRT::lamps_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QList<int>>("lamps");
    QTest::newRow("all OK") << QStringList{"OK OK OK "} << QList<int>{0, 0, 0};
    QTest::newRow("carrier wrong") << QStringList{"OK ERROR OK "} << QList<int>{0, 1, 0};
    QTest::newRow("no message") << QStringList{"ERROR ERROR ERROR "} << QList<int>{1, 1, 1};
    QTest::newRow("lower-case ok is not OK") << QStringList{"ok OK OK "} << QList<int>{1, 0, 0};
    QTest::newRow("repeated blanks, no trailing blank") << QStringList{"OK  ERROR   OK"} << QList<int>{0, 1, 0};
    QTest::newRow("a fourth word ignored") << QStringList{"OK OK OK ERROR "} << QList<int>{0, 0, 0};
    // The first text turns the lamps to 0, so the row can tell "left alone" from "reset to 3".
    QTest::newRow("empty leaves them") << QStringList{"OK OK OK ", ""} << QList<int>{0, 0, 0};
    QTest::newRow("one word sets one lamp") << QStringList{"OK OK OK ", "ERROR "} << QList<int>{1, 0, 0};
}

void TestDialogBNIRT::lamps()
{
    QFETCH(QStringList, values);
    QFETCH(QList<int>, lamps);
    // All texts go to the same window, and the lamps are compared after the last one.
    for (const QString& text : values)
        Answer("TEST VALUES " + text);
    QCOMPARE(Lamps(), lamps);
}

QTEST_MAIN(TestDialogBNIRT)
#include "tst_bnirt.moc"
