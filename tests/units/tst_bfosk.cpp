// The BFOSK manual test window: the play command of its button while the test is on.
#include "tests/support/windowfixture.h"
#include "units/bfosk/dialogbfosk.h"

#include <QGroupBox>
#include <QPushButton>

class TestDialogBFOSK : public QObject, protected WindowFixture<DialogBFOSK>
{
    Q_OBJECT

private slots:
    // A new window for each test and data row means the play rows start from the default message
    // and volume.
    void init() { OpenWindow(12, 1035, 35); }
    void cleanup() { window.reset(); }

    void titles();
    void play_data();
    void play();
};

void TestDialogBFOSK::titles()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки BFOSK-12 # 1035"));
    QCOMPARE(Widget<QGroupBox>("groupBox_block")->title(), QStringLiteral("BFOSK-12"));
    QCOMPARE(Widget<QSpinBox>("spinBox_voltage")->value(), 48);
}

void TestDialogBFOSK::play_data()
{
    QTest::addColumn<bool>("testOn");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("test off: nothing") << false << QStringList{} << QStringList{};
    // No settings are made, so 1 and 70 are the values the window opens with.
    QTest::newRow("message 1 at 70") << true << QStringList{} << QStringList{"TEST REQUEST 1 70"};
    // A spin box clamps to its range, so this row fails if either maximum is lowered below 1000 or
    // 255.
    QTest::newRow("largest") << true << QStringList{"spinBox_number_message=1000", "spinBox_volume=255"}
                             << QStringList{"TEST REQUEST 1000 255"};
}

void TestDialogBFOSK::play()
{
    QFETCH(bool, testOn);
    QFETCH(QStringList, settings);
    QFETCH(QStringList, sent);
    // The settings go in before the test is switched on and before the spy exists, so the list
    // below holds nothing but the effect of the click.
    for (const QString& setting : settings)
        QVERIFY(SetWidget(window.get(), setting));
    if (testOn)
        SetTest(true);
    QSignalSpy spy(window.get(), &StandartInfoDialog::dialog_send_command);
    // With the test off the click must send nothing, which the first row checks with an empty
    // list.
    Widget<QPushButton>("play_message")->click();
    QCOMPARE(Texts(spy), sent);
    if (testOn) {
        // Switching off sends the empty text and the stop; values are ignored.
        Answer(QStringLiteral("TEST VALUES 1 2 "));
        spy.clear();
        SetTest(false);
        QCOMPARE(Texts(spy), (QStringList{"TEST SET_PARAM ", "TEST STOP"}));
    }
}

QTEST_MAIN(TestDialogBFOSK)
#include "tst_bfosk.moc"
