// The VORK manual test window: no supply controls, level and frequency dials sent on release.
#include "tests/support/windowfixture.h"
#include "units/vork/dialogvork.h"

#include <QDial>
#include <QLineEdit>

// Qt Test runs init and cleanup around each test and each data row, so every case starts from a
// freshly opened window, and no dial position or running test carries over.
class TestDialogVORK : public QObject, protected WindowFixture<DialogVORK>
{
    Q_OBJECT

private slots:
    void init() { OpenWindow(1, 1034, 0); }
    void cleanup() { window.reset(); }

    void noSupplyControls();
    void dials_data();
    void dials();
};

void TestDialogVORK::noSupplyControls()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки VORK-1 # 1034"));
    for (const char* name : {"spinBox_voltage", "radio_turn_on", "lineEdit_current", "lineEdit_power"})
        QVERIFY(window->findChild<QWidget*>(name) == nullptr);
    // These starting values are also what the data rows of dials build on: a row that moves one
    // dial expects the other field's 10 or 900 unchanged in the command.
    QCOMPARE(Widget<QLineEdit>("lineEdit_volume")->text(), QStringLiteral("10"));
    QCOMPARE(Widget<QLineEdit>("lineEdit_frequency")->text(), QStringLiteral("900"));
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    // Frequency comes before level, and the trailing blank is part of the expected text.
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 900 10 "});
    sent.clear();
    Answer(QStringLiteral("TEST VALUES anything "));
    SetTest(false);
    // The list is compared in order: an empty SET_PARAM goes out before STOP. The answer fed in
    // above must add no command of its own.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM ", "TEST STOP"}));
}

void TestDialogVORK::dials_data()
{
    QTest::addColumn<QString>("dial");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("level 0") << "dial_volume" << 0 << "lineEdit_volume" << "900 0 ";
    QTest::newRow("level 255") << "dial_volume" << 255 << "lineEdit_volume" << "900 255 ";
    QTest::newRow("frequency 6000") << "dial_frequency" << 6000 << "lineEdit_frequency" << "6000 10 ";
    // QDial clamps to its range, so setting 10 leaves the knob at 50, and both the field and the
    // command must carry 50.
    QTest::newRow("frequency below its range") << "dial_frequency" << 10 << "lineEdit_frequency" << "50 10 ";
}

void TestDialogVORK::dials()
{
    QFETCH(QString, dial);
    QFETCH(int, value);
    QFETCH(QString, field);
    QFETCH(QString, text);
    auto* knob = Widget<QDial>(dial);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    knob->setValue(value);
    QCOMPARE(Widget<QLineEdit>(field)->text(), QString::number(knob->value()));
    // setValue does not emit sliderReleased, so the release is emitted by hand.
    emit knob->sliderReleased();
    QVERIFY(sent.isEmpty());
    SetTest(true);
    // Drops the command that switching on has sent, leaving just the one caused by the release.
    sent.clear();
    emit knob->sliderReleased();
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM " + text});
}

QTEST_MAIN(TestDialogVORK)
#include "tst_vork.moc"
