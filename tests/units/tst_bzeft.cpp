// The BZEFT and BMERK manual test windows: the parameter texts of the test switch and the mode
// radios, values texts into the read-outs, the BZEFT close with its settling pause, and the BMERK
// serial number with its CAN lamp.
#include "tests/support/windowfixture.h"
#include "tests/support/closewindow.h"
#include "units/bmerk/dialogbmerk.h"
#include "units/bzeft/dialogbzeft.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "stand/standclock.h"

// One class tests both windows: the BZEFT window is the one held by the fixture base, the BMERK
// window is held by the merk member. Commands are read from the dialog_send_command signal and
// answers are handed straight to the window, so no simulated stand is opened here.
class TestDialogBZEFT : public QObject, protected WindowFixture<DialogBZEFT>
{
    Q_OBJECT

private slots:
    // Runs after each data row, also after one that left early at a failed check, so that no
    // window carries its state into the next row.
    void cleanup()
    {
        window.reset();
        merk.reset();
    }

    void modeTexts_data();
    void modeTexts();
    void values_data();
    void values();
    void closeSendsTheFuelModeAndStaysResponsive();
    void closeWithTheTestOffSendsNothing();

    void merkTitleAndRange();
    void merkTexts_data();
    void merkTexts();
    void merkValues_data();
    void merkValues();

private:
    // Looks in the fixture's BZEFT window only; the BMERK tests search their own window with
    // findChild.
    QString Edit(const QString& name) const { return Widget<QLineEdit>(name)->text(); }
    // The returned pointer is only borrowed: merk keeps ownership, and the window goes at the next
    // OpenMerk or at cleanup.
    DialogBMERK* OpenMerk(uint nodeId, const QString& name = QStringLiteral("BMERK12"))
    {
        // Destroys the former window before the new one is built. With the next line alone, the
        // new window would be constructed while the old one still existed.
        merk.reset();
        merk.reset(new DialogBMERK(12, 1018, nodeId, name));
        return merk.get();
    }

    std::unique_ptr<DialogBMERK> merk;
};

void TestDialogBZEFT::modeTexts_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("enabledBox");
    // Without a checked radio the parameter text stays empty, and the empty box name matches none
    // of the three boxes, so all of them must be disabled.
    QTest::newRow("no mode") << "" << "" << "";
    // A mode goes out as its number with a closing blank: 0, 1 or 2.
    QTest::newRow("RONKU") << "radio_ronku" << "0 " << "groupBox_ronku";
    QTest::newRow("FENRIK") << "radio_fenrik" << "1 " << "groupBox_fenrik";
    QTest::newRow("OLVANE") << "radio_olvane" << "2 " << "groupBox_olvane";
}

void TestDialogBZEFT::modeTexts()
{
    QFETCH(QString, radio);
    QFETCH(QString, text);
    QFETCH(QString, enabledBox);
    OpenWindow(1, 1019, 41);
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки BZEFT-1 # 1019"));
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    // Both steps carry the same text: it is sent once.
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM "});
    sent.clear();
    // A mark in a read-out, to show below that choosing a mode clears what was shown before.
    Widget<QLineEdit>("lineEdit_SDO_level")->setText("x");
    if (!radio.isEmpty()) {
        Widget<QRadioButton>(radio)->click();
        QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM " + text});
        QCOMPARE(Edit("lineEdit_SDO_level"), QString());
        // The checked radio clicked again sends its mode again.
        Widget<QRadioButton>(radio)->click();
        // The spy was not cleared after the first click, so two texts mean one for each click.
        QCOMPARE(Texts(sent).size(), 2);
    }
    // Goes through all three boxes, so that a box left enabled from another mode is noticed, not
    // just a missing one.
    for (const char* box : {"groupBox_ronku", "groupBox_fenrik", "groupBox_olvane"})
        QCOMPARE(Widget<QGroupBox>(box)->isEnabled(), enabledBox == box);
    sent.clear();
    SetTest(false);
    // Switching off first sends an empty parameter text, without the number of the radio still
    // checked, and then the stop.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM ", "TEST STOP"}));
}

void TestDialogBZEFT::values_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("values");
    // Each entry is a read-out's object name, an equals sign and the text due in it; nothing after
    // the sign means the read-out must be empty.
    QTest::addColumn<QStringList>("expected");
    // The second field is the mode, the third the serial number, and the rest fill the read-outs
    // of that mode in order.
    QTest::newRow("FENRIK") << "radio_fenrik" << "1 1 471 7 11 306 97 0x0 "
                            << QStringList{"lineEdit_serial=471", "lineEdit_SDO_index=7", "lineEdit_SDO_fuel=11",
                                           "lineEdit_SDO_rotary=306", "lineEdit_SDO_pressure=97", "lineEdit_SDO_diag=0x0"};
    // An answer in a mode other than the checked one must not fill the wrong read-outs. The serial
    // number is common to the modes and is taken all the same.
    QTest::newRow("FENRIK values with RONKU checked: serial only")
        << "radio_ronku" << "1 1 471 7 11 306 97 0x0 " << QStringList{"lineEdit_serial=471", "lineEdit_SDO_index=", "lineEdit_9V="};
    // 32775 is 32768 + 7: with bit 15 set, the lower 15 bits count in tenths, so 7 shows as 0.70.
    // The final 0x0 has no blank behind it and is left out.
    QTest::newRow("RONKU, last field without blank")
        << "radio_ronku" << "0 0 12 9.1 32775 846 24 0x0"
        << QStringList{"lineEdit_serial=12", "lineEdit_9V=9.1", "lineEdit_SDO_level=0.70", "lineEdit_SDO_density=846",
                       "lineEdit_SDO_temp=24", "lineEdit_SDO_status="};
    // Without bit 15 the number is shown as it came, neither scaled nor given decimals.
    QTest::newRow("RONKU level without bit 15") << "radio_ronku" << "0 0 12 9.1 250 " << QStringList{"lineEdit_SDO_level=250"};
    // The largest 16-bit value: the lower 15 bits are 32767, shown as 3276.70.
    QTest::newRow("RONKU level 65535") << "radio_ronku" << "0 0 12 9.1 65535 " << QStringList{"lineEdit_SDO_level=3276.70"};
}

void TestDialogBZEFT::values()
{
    QFETCH(QString, radio);
    QFETCH(QString, values);
    QFETCH(QStringList, expected);
    OpenWindow(1, 1019, 41);
    // The radio goes first, because the checked mode decides which read-outs the answer may fill.
    Widget<QRadioButton>(radio)->click();
    Answer("TEST VALUES " + values);
    for (const QString& entry : expected)
        QCOMPARE(Edit(entry.section('=', 0, 0)), entry.section('=', 1));
}

void TestDialogBZEFT::closeSendsTheFuelModeAndStaysResponsive()
{
    OpenWindow(1, 1019, 41);
    // Shown first, so that the later check that it is not visible really says it was closed.
    window->show();
    Widget<QRadioButton>("radio_olvane")->click();
    // In mode 2 everything behind the serial number goes into the text box as it stands, closing
    // blank included.
    Answer("TEST VALUES 1 2 1019 10 20 30 ");
    QCOMPARE(Widget<QTextEdit>("textEdit_olvane")->toPlainText(), QStringLiteral("10 20 30 "));
    // With the supply on, so that the unit can hear the mode it is put back in.
    QVERIFY(SetWidget(window.get(), "radio_turn_on=1"));
    SetTest(true);
    // Made only after the mode and the test switch have sent their texts, so that it holds just
    // what the close sends.
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    // Timers keep firing during the pause: the window's event loop runs.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(5);
    // No stand: the switch-off after the stop fails, and the window says so.
    BoxReader boxes;
    // The click returns only when the close is through, its pause included, so the checks below
    // need no waiting of their own.
    Widget<QPushButton>("CloseButton")->click();
    QVERIFY(ticks > 0);
    QVERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Accepted));
    // The mode, then the stop that switches the unit off.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 ", "TERMINATE"}));
    // The window's own radio follows the mode it sent: OLVANE was checked before the close.
    QVERIFY(Widget<QRadioButton>("radio_ronku")->isChecked());
    // (The window's own controls are off while it switches the unit off.)
    QVERIFY(Widget<QGroupBox>("groupBox_ronku")->isEnabledTo(Widget<QGroupBox>("groupBox_mezonines")));
}

void TestDialogBZEFT::closeWithTheTestOffSendsNothing()
{
    // No mode is chosen and the test stays off, so there is nothing to put back.
    OpenWindow(1, 1019, 41);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    window->show();
    BoxReader boxes;
    testsupport::CloseAndAwaitEnd(window.get());
    // No fuel mode text: only the stop of the window's stand worker, which switches the unit off.
    QCOMPARE(Texts(sent), QStringList{QStringLiteral("TERMINATE")});
    QVERIFY(!window->isVisible());
}

void TestDialogBZEFT::merkTitleAndRange()
{
    DialogBMERK* w = OpenMerk(0, QStringLiteral("BZELMA7"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Окно проверки BZELMA7"));
    QCOMPARE(w->findChild<QGroupBox*>("groupBox_block")->title(), QStringLiteral("BZELMA7"));
    auto* spin = w->findChild<QSpinBox*>("spinBox_voltage");
    // Starts at 9 volt and can be set from 6 to 12, the same voltages the automatic tester steps
    // through.
    QCOMPARE((QList<int>{spin->value(), spin->minimum(), spin->maximum()}), (QList<int>{9, 6, 12}));
    // A node id of 0 shows as the spin box's lowest.
    QCOMPARE(w->findChild<QSpinBox*>("spinBoxNodeID")->value(), 1);
}

void TestDialogBZEFT::merkTexts_data()
{
    QTest::addColumn<bool>("supplyOn");
    QTest::addColumn<QStringList>("onTexts");
    // Parameter 0 carries the voltage, parameter 1 the node id 5; the voltage goes first.
    QTest::newRow("supply on: the voltage goes with the test")
        << true << QStringList{"TEST SET_PARAM 0 11 ", "TEST SET_PARAM 1 5 "};
    // Parameter 0 is still sent, but without a number behind it.
    QTest::newRow("supply off: no voltage behind the technician's back")
        << false << QStringList{"TEST SET_PARAM 0 ", "TEST SET_PARAM 1 5 "};
}

void TestDialogBZEFT::merkTexts()
{
    QFETCH(bool, supplyOn);
    QFETCH(QStringList, onTexts);
    DialogBMERK* w = OpenMerk(5);
    // Set before the supply goes on and before the spy is made, so that only the texts of the test
    // switch are counted.
    w->findChild<QSpinBox*>("spinBox_voltage")->setValue(11);
    if (supplyOn)
        QVERIFY(SetWidget(w, "radio_turn_on=1"));
    QSignalSpy sent(w, &StandartInfoDialog::dialog_send_command);
    QVERIFY(SetWidget(w, "radio_turn_on_test=1"));
    QCOMPARE(Texts(sent), onTexts);
    sent.clear();
    // Emitted by hand in place of a finished edit. While the test is on, this sends the node id
    // again and leaves the voltage alone.
    emit w->findChild<QSpinBox*>("spinBoxNodeID")->editingFinished();
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 1 5 "});
    sent.clear();
    QVERIFY(SetWidget(w, "radio_turn_off_test=1"));
    // Both parameters are emptied before the stop goes out.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 ", "TEST SET_PARAM 1 ", "TEST STOP"}));
    sent.clear();
    // The same signal with the test off must send nothing.
    emit w->findChild<QSpinBox*>("spinBoxNodeID")->editingFinished();
    QCOMPARE(Texts(sent), QStringList());
}

void TestDialogBZEFT::merkValues_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("led");
    QTest::newRow("serial") << "1018 " << "1018" << int(QLedIndicator::ModeOn);
    // The serial number is shown as text, not as a converted number, which would lose the zeros.
    QTest::newRow("leading zeros kept") << "00123 " << "00123" << int(QLedIndicator::ModeOn);
    QTest::newRow("no blank: the whole text") << "77" << "77" << int(QLedIndicator::ModeOn);
    // Zero is a valid number but no serial number: the field is emptied and the lamp shows the
    // error, as for text that is no number.
    QTest::newRow("zero: no answer") << "0 " << "" << int(QLedIndicator::ModeError);
    QTest::newRow("negative") << "-5 " << "" << int(QLedIndicator::ModeError);
    QTest::newRow("letters") << "abc " << "" << int(QLedIndicator::ModeError);
}

void TestDialogBZEFT::merkValues()
{
    QFETCH(QString, values);
    DialogBMERK* w = OpenMerk(40);
    // An old text in the field, so that the rows expecting an empty one prove that it was cleared
    // and not merely never filled.
    w->findChild<QLineEdit*>("lineEditSerial")->setText("old");
    ::Answer(w, "TEST VALUES " + values);
    // QTEST fetches the expected column itself, which is why serial and led have no QFETCH above.
    QTEST(w->findChild<QLineEdit*>("lineEditSerial")->text(), "serial");
    QTEST(w->findChild<QLedIndicator*>("CANState")->getCurrentMode(), "led");
}

QTEST_MAIN(TestDialogBZEFT)
#include "tst_bzeft.moc"
