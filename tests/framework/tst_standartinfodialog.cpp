// The manual test window base against the simulated stand: what it sends, how it shows the answers,
// its load lists, and that the unit's supply is off once the window has closed.

#include "framework/qledindicator.h"
#include "framework/standartinfodialog.h"
#include "operations/standprotocol.h"

#include <QComboBox>
#include <QDial>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

class ProbeDialog : public StandartInfoDialog
{
    Q_OBJECT

public:
    // As a unit window sends its own commands, and as its destructor stops its worker.
    void SendCommand(const QString& command) { Send(command); }
    void Stop() { StopThread(); }
    // rangeBeforeBinding: the window sets its voltages before binding (they are then overridden
    // back to the maximum as limit).
    ProbeDialog(const QString& family, uint devNumber, uint serial, uint nodeId, bool rangeBeforeBinding = false)
        : StandartInfoDialog(family, devNumber, serial, nodeId)
    {
        auto* layout = new QVBoxLayout(this);
        unitBox = Add<QGroupBox>(layout, "groupBox_unit");
        voltage = Add<QSpinBox>(layout, "spinBox_voltage");
        dial = Add<QDial>(layout, "dial_voltage");
        dial->setRange(0, 100);
        normal = Add<QPushButton>(layout, "button_normal_voltage");
        max = Add<QPushButton>(layout, "button_max_voltage");
        min = Add<QPushButton>(layout, "button_min_voltage");
        limit = Add<QPushButton>(layout, "button_limit");
        // Each switch and its partner share a parent, which makes them exclusive as on the forms.
        auto* supply = Add<QWidget>(layout, "supplyBox");
        auto* supplyLayout = new QVBoxLayout(supply);
        turnOn = Add<QRadioButton>(supplyLayout, "radio_turn_on", supply);
        turnOff = Add<QRadioButton>(supplyLayout, "radio_turn_off", supply);
        turnOff->setChecked(true);
        auto* test = Add<QWidget>(layout, "testBox");
        auto* testLayout = new QVBoxLayout(test);
        testOn = Add<QRadioButton>(testLayout, "radio_turn_on_test", test);
        testOff = Add<QRadioButton>(testLayout, "radio_turn_off_test", test);
        testOff->setChecked(true);
        current = Add<QLineEdit>(layout, "lineEdit_current");
        power = Add<QLineEdit>(layout, "lineEdit_power");
        led = Add<QLedIndicator>(layout, "LedIndicator");
        errLabel = Add<QLabel>(layout, "ErrLabel");
        // What a form's set-up does: the base's slots by object name.
        QMetaObject::connectSlotsByName(this);

        SetupWindow(unitBox);
        if (rangeBeforeBinding)
            SetVoltageRange(48, 45, 55, 53);
        BindStandardControls(voltage, turnOn, testOn, current, power, led, errLabel);
        StartUnit(family);
    }
    ~ProbeDialog() override { StopThread(); }

    // The parameter texts the window gives for groups 0 and 1, test on and off.
    QString onTexts[2];
    QString offTexts[2];
    QStringList values;
    QStringList requests;
    QStringList timers;
    QStringList powerInfos;
    bool keepDefaultPowerInfo = true;

    QGroupBox* unitBox;
    QSpinBox* voltage;
    QDial* dial;
    QPushButton *normal, *max, *min, *limit;
    QRadioButton *turnOn, *turnOff, *testOn, *testOff;
    QLineEdit *current, *power;
    QLedIndicator* led;
    QLabel* errLabel;

    void Fill(QComboBox* combo, uint kind) { FillResistanceCombo(combo, kind); }
    int Code(uint kind, int index) const { return LoadCode(kind, index); }
    const int* Codes(uint kind) const
    {
        switch (kind) {
        case 0:
        case 1: return loadCodes;
        case 2: return loadCodes2;
        case 3: return loadCodes3;
        case 4: return loadCodes4;
        case 5: return loadCodes5;
        default: return loadCodes6;
        }
    }
    void ResendPS() { UpdateParametersPS(); }
    void ResendContact() { UpdateParametersContact(); }
    ORVThread& Thread() { return thread; }

protected:
    void ParseTestValues(const QString& text) override { values << text; }
    void OnRequestAnswer(const QString& text) override { requests << text; }
    void OnTimerAnswer(const QString& text) override { timers << text; }
    void UpdatePowerInfo(const QString& info) override
    {
        powerInfos << info;
        StandartInfoDialog::UpdatePowerInfo(info);
    }
    QString TestOnParams(uint group) override { return group < 2 ? onTexts[group] : QString(); }
    QString TestOffParams(uint group) override { return group < 2 ? offTexts[group] : QString(); }

private:
    template <class W, class L>
    W* Add(L* layout, const char* name, QWidget* parent = nullptr)
    {
        auto* widget = new W(parent != nullptr ? parent : this);
        widget->setObjectName(QString::fromLatin1(name));
        layout->addWidget(widget);
        return widget;
    }
};

#include "stand/orv_exception.h"
#include "stand/log/orv_log_saver.h"
#include "stand/modules/m1.h"
#include "stand/supplyrecord.h"
#include "tests/support/heldfilelock.h"
#include "tests/support/standsim.h"
#include "tests/support/turnswhileheld.h"
#include "tests/support/closewindow.h"
#include "tests/support/refusedlog.h"
#include "tests/support/windowfixture.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using testsupport::IndexOf;
using testsupport::TraceLines;

namespace {

// The supply voltage of channel 1 (where a BGARN unit is supplied) set to 0 and to 48 V.
const QString kVoltage0 = QStringLiteral("3:2201010000");
const QString kVoltage48 = QStringLiteral("3:2201013000");

} // namespace

class TestStandartInfoDialog : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(testsupport::OpenStand()); }
    void cleanup() { probe.reset(); }

    void constructionAnnouncesUnitAfterZeroVoltage();
    void testSwitchTexts_data();
    void testSwitchTexts();
    void resendOnlyWhileTestOn();
    void supplySwitchAndVoltageButtons();
    void dialSetsVoltage_data();
    void dialSetsVoltage();
    void limitFollowsMaximumWhenBound();
    void answerDispatch_data();
    void answerDispatch();
    void powerInfoOnlyWhileSupplyOn_data();
    void powerInfoOnlyWhileSupplyOn();
    void loadLists_data();
    void loadLists();
    void standErrorShownAsLastError();
    void supplyOffAfterClose_data();
    void supplyOffAfterClose();
    void aCloseTriesWhatOnlyTheRecordHolds();
    void closingEndsAPulseBurst();
    void nothingIsSentAfterTheStop();
    void aWindowDeletedUnseenWaitsPainted();
    void aLogEndBehindAnotherProgramSaysSoPainted_data();
    void aLogEndBehindAnotherProgramSaysSoPainted();
    void aCloseDuringTheLogsRefusalEndsItsBox_data();
    void aCloseDuringTheLogsRefusalEndsItsBox();

private:
    ProbeDialog* Open(bool rangeBeforeBinding = false)
    {
        probe.reset();
        probe = std::make_unique<ProbeDialog>(QStringLiteral("BGARN"), 22, 1001, 11, rangeBeforeBinding);
        return probe.get();
    }

    std::unique_ptr<ProbeDialog> probe;
};

void TestStandartInfoDialog::constructionAnnouncesUnitAfterZeroVoltage()
{
    ProbeDialog* dialog = Open();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Окно проверки BGARN-22 # 1001"));
    QCOMPARE(dialog->unitBox->title(), QStringLiteral("BGARN-22"));
    QCOMPARE(dialog->errLabel->text(), QStringLiteral("Last error: none."));
    QCOMPARE(dialog->led->getCurrentMode(), 0);
    QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog->voltage->value(), 48);
    QCOMPARE(dialog->voltage->minimum(), 46);
    QCOMPARE(dialog->voltage->maximum(), 51);

    // The zero voltage reaches the stand before the unit is announced (which selects its node).
    QTRY_VERIFY_WITH_TIMEOUT(IndexOf(TraceLines(), QStringLiteral("1:")) >= 0, 10000);
    const QStringList lines = TraceLines();
    const int zero = IndexOf(lines, kVoltage0);
    QVERIFY2(zero >= 0 && zero < IndexOf(lines, QStringLiteral("1:")), qPrintable(lines.join(QLatin1Char(' '))));
}

void TestStandartInfoDialog::testSwitchTexts_data()
{
    QTest::addColumn<QStringList>("onTexts");
    QTest::addColumn<QStringList>("offTexts");
    QTest::addColumn<QStringList>("sentOn");
    QTest::addColumn<QStringList>("sentOff");
    QTest::newRow("group ignored: one text each way")
        << QStringList{"X3 750 0 10 4", "X3 750 0 10 4"} << QStringList{"X0", "X0"}
        << QStringList{"TEST SET_PARAM X3 750 0 10 4"} << QStringList{"TEST SET_PARAM X0", "TEST STOP"};
    QTest::newRow("group written first: both, group 0 first")
        << QStringList{"0 27 26 10 4", "1 0 0 0 0 0"} << QStringList{"0 0 0 0 0", "1 0 0 0 0 0"}
        << QStringList{"TEST SET_PARAM 0 27 26 10 4", "TEST SET_PARAM 1 0 0 0 0 0"}
        << QStringList{"TEST SET_PARAM 0 0 0 0 0", "TEST SET_PARAM 1 0 0 0 0 0", "TEST STOP"};
    QTest::newRow("default texts") << QStringList{"", ""} << QStringList{"", ""}
                                   << QStringList{"TEST SET_PARAM "}
                                   << QStringList{"TEST SET_PARAM ", "TEST STOP"};
}

void TestStandartInfoDialog::testSwitchTexts()
{
    QFETCH(QStringList, onTexts);
    QFETCH(QStringList, offTexts);
    QFETCH(QStringList, sentOn);
    QFETCH(QStringList, sentOff);
    ProbeDialog* dialog = Open();
    for (int group = 0; group < 2; ++group) {
        dialog->onTexts[group] = onTexts[group];
        dialog->offTexts[group] = offTexts[group];
    }
    QSignalSpy sent(dialog, &StandartInfoDialog::dialog_send_command);
    dialog->testOn->setChecked(true);
    QCOMPARE(Texts(sent), sentOn);
    sent.clear();
    dialog->testOff->setChecked(true);
    QCOMPARE(Texts(sent), sentOff);
}

void TestStandartInfoDialog::resendOnlyWhileTestOn()
{
    ProbeDialog* dialog = Open();
    dialog->onTexts[0] = QStringLiteral("0 27");
    dialog->onTexts[1] = QStringLiteral("1 5");
    QSignalSpy sent(dialog, &StandartInfoDialog::dialog_send_command);
    dialog->ResendContact();
    dialog->ResendPS();
    QVERIFY(sent.isEmpty());

    dialog->testOn->setChecked(true);
    sent.clear();
    dialog->ResendContact();
    dialog->ResendPS();
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 1 5", "TEST SET_PARAM 0 27"}));
}

void TestStandartInfoDialog::supplySwitchAndVoltageButtons()
{
    ProbeDialog* dialog = Open();
    QSignalSpy sent(dialog, &StandartInfoDialog::dialog_send_command);
    // The spin box changes nothing on the stand while the supply is off.
    dialog->min->click();
    dialog->normal->click();
    QVERIFY(sent.isEmpty());

    dialog->turnOn->setChecked(true);
    dialog->max->click();
    dialog->max->click();
    dialog->min->click();
    dialog->limit->click();
    QCOMPARE(Texts(sent), (QStringList{"SET_VOLTAGE 48", "SET_VOLTAGE 51", "SET_VOLTAGE 46", "SET_VOLTAGE 51"}));

    dialog->current->setText(QStringLiteral("0.25"));
    dialog->power->setText(QStringLiteral("12.0"));
    sent.clear();
    dialog->turnOff->setChecked(true);
    QCOMPARE(Texts(sent), QStringList{"SET_VOLTAGE 0"});
    QCOMPARE(dialog->current->text(), QStringLiteral("0.00"));
    QCOMPARE(dialog->power->text(), QStringLiteral("0.0"));
}

void TestStandartInfoDialog::dialSetsVoltage_data()
{
    QTest::addColumn<int>("dial");
    QTest::addColumn<int>("volts");
    QTest::newRow("0") << 0 << 46;
    QTest::newRow("19") << 19 << 46;
    QTest::newRow("39") << 39 << 47;
    QTest::newRow("60") << 60 << 49;
    QTest::newRow("100") << 100 << 51;
}

void TestStandartInfoDialog::dialSetsVoltage()
{
    QFETCH(int, dial);
    QFETCH(int, volts);
    ProbeDialog* dialog = Open();
    dialog->dial->setValue(dial == 0 ? 1 : 0); // make sure the value below is a change
    dialog->dial->setValue(dial);
    QCOMPARE(dialog->voltage->value(), volts);
}

void TestStandartInfoDialog::limitFollowsMaximumWhenBound()
{
    // A range set before binding loses its own limit: binding applies the maximum as limit.
    ProbeDialog* dialog = Open(true);
    QCOMPARE(dialog->voltage->maximum(), 55);
    QCOMPARE(dialog->voltage->minimum(), 45);
    dialog->limit->click();
    QCOMPARE(dialog->voltage->value(), 55);
}

void TestStandartInfoDialog::answerDispatch_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QStringList>("timers");
    const QString none = QStringLiteral("Last error: none.");
    const QStringList nothing;
    QTest::newRow("values") << "TEST VALUES X3 1 40.1 " << 0 << none << QStringList{"X3 1 40.1 "} << nothing
                            << nothing;
    QTest::newRow("empty values") << "TEST VALUES " << 0 << none << QStringList{""} << nothing << nothing;
    QTest::newRow("request") << "TEST REQUEST 50" << 0 << none << nothing << QStringList{"50"} << nothing;
    QTest::newRow("timer") << "TEST TIMER 7 8" << 0 << none << nothing << nothing << QStringList{"7 8"};
    QTest::newRow("other test answer") << "TEST VALUE" << 0 << none << nothing << nothing << nothing;
    // A stand error in the one sentence, its numbers beside it; an error in words alone as it came.
    const uint8_t supplyWrite[2] = {34, 1};
    QTest::newRow("stand error") << ORVThread::ErrorAnswer(ORV_Exception(9, 3, supplyWrite)) << 1
                                 << "Last error: The stand failed, not the unit: its module Power supply (M2) (address 3) "
                                    "did not complete the exchange (status 9). "
                                    "Error status 9; address 3 (Power supply (M2)); error code 34, 1."
                                 << nothing << nothing << nothing;
    QTest::newRow("refusal in words") << "ERROR Volts 99999999999 is no number." << 1
                                      << "Last error: Volts 99999999999 is no number." << nothing << nothing << nothing;
    QTest::newRow("not asked for") << "CONNECT_BLOCK 11 BGARN22 2.10" << 192 << none << nothing << nothing << nothing;
    QTest::newRow("lower case") << "test VALUES 1" << 192 << none << nothing << nothing << nothing;
}

void TestStandartInfoDialog::answerDispatch()
{
    QFETCH(QString, answer);
    QFETCH(int, mode);
    QFETCH(QString, label);
    QFETCH(QStringList, values);
    QFETCH(QStringList, requests);
    QFETCH(QStringList, timers);
    ProbeDialog* dialog = Open();
    dialog->led->setCurrentMode(12);
    Answer(dialog, answer);
    QCOMPARE(dialog->led->getCurrentMode(), mode);
    QCOMPARE(dialog->errLabel->text(), label);
    QCOMPARE(dialog->values, values);
    QCOMPARE(dialog->requests, requests);
    QCOMPARE(dialog->timers, timers);

    // A good answer after an error turns the lamp back but keeps the error's text.
    Answer(dialog, QStringLiteral("TEST VALUES 1"));
    QCOMPARE(dialog->led->getCurrentMode(), 0);
    QCOMPARE(dialog->errLabel->text(), label);
}

void TestStandartInfoDialog::powerInfoOnlyWhileSupplyOn_data()
{
    QTest::addColumn<bool>("supplyOn");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("power");
    QTest::newRow("on") << true << "0.25 12.0" << "0.25" << "12.0";
    QTest::newRow("on, one field") << true << "0.25" << "0.25" << "0.25";
    QTest::newRow("off") << false << "0.25 12.0" << "0.00" << "0.0";
}

void TestStandartInfoDialog::powerInfoOnlyWhileSupplyOn()
{
    QFETCH(bool, supplyOn);
    QFETCH(QString, info);
    QFETCH(QString, current);
    QFETCH(QString, power);
    ProbeDialog* dialog = Open();
    dialog->turnOn->setChecked(supplyOn);
    dialog->led->setCurrentMode(1);
    Answer(dialog, QStringLiteral("INFO_PS ") + info);
    QCOMPARE(dialog->powerInfos, QStringList{info});
    QCOMPARE(dialog->current->text(), current);
    QCOMPARE(dialog->power->text(), power);
    QCOMPARE(dialog->led->getCurrentMode(), 1); // supply reports leave the lamp alone
}

void TestStandartInfoDialog::loadLists_data()
{
    QTest::addColumn<uint>("kind");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("codes");
    const QStringList longTexts{"1200 Om", "1100 Om", "1000 Om", "900 Om",  "800 Om",  "700 Om", "600 Om",
                                "500 Om",  "400 Om",  "300 Om",  "250 Om",  "200 Om",  "150 Om", "100 Om",
                                "75 Om",   "50 Om",   "33 Om",   "25 Om",   "20 Om",   "16.6 Om", "14.2 Om",
                                "12.5 Om", "11.1 Om", "10 Om",   "9 Om",    "8.3 Om",  "выкл"};
    QList<int> longCodes;
    for (int code = 26; code >= 0; --code)
        longCodes << code;
    QTest::newRow("0") << 0u << (QStringList(longTexts) << "К.З.") << (QList<int>(longCodes) << 100500);
    QTest::newRow("1") << 1u << longTexts << longCodes;
    QTest::newRow("2") << 2u << QStringList{"выкл", "375 Ом", "750 Ом"} << QList<int>{0, 375, 750};
    QTest::newRow("3") << 3u << QStringList{"выкл", "27.3 Ом", "41 Ом"} << QList<int>{0, 27, 41};
    QTest::newRow("4") << 4u << QStringList{"выкл", "2.5 Ом", "100 Ом"} << QList<int>{0, 2, 100};
    QTest::newRow("5") << 5u << QStringList{"выкл", "41 Ом"} << QList<int>{0, 41};
    QTest::newRow("6") << 6u << QStringList{"выкл", "100 Ом", "2.5 Ом"} << QList<int>{0, 100, 2};
    QTest::newRow("7: unknown") << 7u << QStringList{} << QList<int>{};
}

void TestStandartInfoDialog::loadLists()
{
    QFETCH(uint, kind);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, codes);
    ProbeDialog* dialog = Open();
    QComboBox combo;
    dialog->Fill(&combo, kind);
    QStringList shown;
    for (int i = 0; i < combo.count(); ++i)
        shown << combo.itemText(i);
    QCOMPARE(shown, texts);
    QCOMPARE(combo.currentIndex(), texts.isEmpty() ? -1 : 0);
    for (int i = 0; i < codes.size(); ++i) {
        QCOMPARE(dialog->Code(kind, i), codes[i]);
        QCOMPARE(dialog->Codes(kind)[i], codes[i]);
    }
    // An index past the list reads as no load rather than a neighbour's code.
    QCOMPARE(dialog->Code(kind, codes.size()), 0);
    QCOMPARE(dialog->Code(kind, -1), 0);
}

void TestStandartInfoDialog::standErrorShownAsLastError()
{
    ProbeDialog* dialog = Open();
    QTRY_VERIFY_WITH_TIMEOUT(IndexOf(TraceLines(), QStringLiteral("1:")) >= 0, 10000);
    StandSim_InjectFault(3, 0x22, StandSimFaultStatus, 9, 1);
    dialog->turnOn->setChecked(true);
    // The failing voltage command is the unit's turn-on (three channels) or the window's own (one),
    // whichever reaches the stand first after the fault is set: the count byte may be either.
    const QRegularExpression expected(QStringLiteral(
        "^Last error: The stand failed, not the unit: its module Power supply \\(M2\\) \\(address 3\\) did not "
        "complete the exchange \\(status 9\\)\\. Error status 9; address 3 \\(Power supply \\(M2\\)\\); error code 34, [13]\\.$"));
    QTRY_VERIFY_WITH_TIMEOUT(expected.match(dialog->errLabel->text()).hasMatch(), 10000);
    QCOMPARE(dialog->led->getCurrentMode(), 1);
}

void TestStandartInfoDialog::supplyOffAfterClose_data()
{
    QTest::addColumn<bool>("failFirstSwitchOff");
    QTest::newRow("the worker switches off") << false;
    QTest::newRow("the worker's switch-off fails") << true;
}

void TestStandartInfoDialog::supplyOffAfterClose()
{
    QFETCH(bool, failFirstSwitchOff);
    ProbeDialog* dialog = Open();
    dialog->turnOn->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(IndexOf(TraceLines(), kVoltage48) >= 0, 10000);
    StandSim_ClearTrace();
    if (failFirstSwitchOff)
        StandSim_InjectFault(3, 0x22, StandSimFaultStatus, 9, 1);
    probe.reset();
    // However the worker fared, the last voltage the stand got for the unit is 0.
    const QStringList lines = TraceLines();
    QStringList voltages;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("3:22")))
            voltages << line;
    }
    QVERIFY2(!voltages.isEmpty(), qPrintable(lines.join(QLatin1Char(' '))));
    QCOMPARE(voltages.last(), kVoltage0);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    // A failed 0 V does not stop the worker: its clear routine still runs and the powered channel
    // gets its 0 V once more. The supply confirmed it off: the error the worker reports is said, and
    // the close makes no second switch-off.
    QCOMPARE(voltages.size(), failFirstSwitchOff ? 2 : 1);
    // The unit's clear routine: every stand line open.
    const T_M1_SPI linesOpen(T_M1_SPI::CodeLines, 0);
    uint8_t frame[16] = {};
    const QString openFrame = QStringLiteral("4:02")
                              + QString::fromLatin1(QByteArray(reinterpret_cast<char*>(frame), linesOpen.CopyFrame(frame)).toHex());
    QCOMPARE(lines.count(openFrame), 1);
}

// A worker without a unit (its node id refused) switches nothing off when it stops, and reports no
// error: only the record of its "ВЫКЛ", which the supply refused, tells the close to switch the channel
// off. With the supply answering again, the close does, and the record forgets it.
void TestStandartInfoDialog::aCloseTriesWhatOnlyTheRecordHolds()
{
    probe = std::make_unique<ProbeDialog>(QStringLiteral("BGARN"), 22, 1001, 200);
    ProbeDialog* dialog = probe.get();
    dialog->turnOn->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(IndexOf(TraceLines(), kVoltage48) >= 0, 10000);
    StandSim_InjectFault(3, 0x22, StandSimFaultStatus, 9, -1);
    dialog->turnOff->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->errLabel->text().startsWith(QStringLiteral("The unit's supply could not be switched off.")),
                             10000);
    QVERIFY(dialog->turnOn->isChecked());
    QCOMPARE(supplyrecord::Channels(), int(supplyrecord::Channel1));
    StandSim_ClearFaults();
    StandSim_ClearTrace();

    probe.reset();
    QVERIFY2(!supplyrecord::LeftOn(), qPrintable(supplyrecord::Current().problem));
    QCOMPARE(testsupport::SupplyVoltageCommands().value(0), QStringLiteral("2201010000"));
    QCOMPARE(testsupport::SupplyChannels().at(1).volts, 0.0);
}

void TestStandartInfoDialog::nothingIsSentAfterTheStop()
{
    // What the close's waits take after the stop (a unit window answering its values with a request,
    // a timer) sends nothing behind it: the stop is the window's last word.
    ProbeDialog* dialog = Open();
    QSignalSpy sent(dialog, &StandartInfoDialog::dialog_send_command);
    dialog->Stop();
    dialog->SendCommand(QStringLiteral("TEST REQUEST 0 3"));
    QCOMPARE(Texts(sent), QStringList{standprotocol::Terminate()});
}

void TestStandartInfoDialog::closingEndsAPulseBurst()
{
    // A BGARN unit with a pulse sensor board in X3, asked for a burst that takes 30001 s of stand time.
    QVERIFY(StandSim_LoadScenario(R"({"units": [{"type": "BGARN", "family": "bgarn", "serial": 1001,
        "nodeId": 11, "deviceName": "BGARN1", "version": "2.10"}]})") == 1);
    probe = std::make_unique<ProbeDialog>(QStringLiteral("BGARN"), 1, 1001, 11);
    ProbeDialog* dialog = probe.get();
    dialog->onTexts[0] = dialog->onTexts[1] = QStringLiteral("X3 0 0 0 0");
    dialog->turnOn->setChecked(true);
    dialog->testOn->setChecked(true);
    dialog->SendCommand(QStringLiteral("TEST REQUEST 1 30000"));
    QTRY_VERIFY_WITH_TIMEOUT(IndexOf(TraceLines(), QStringLiteral("4:03ffff7530")) >= 0, 10000);
    QTest::qWait(100);
    StandSim_ClearTrace();

    QElapsedTimer timer;
    timer.start();
    probe.reset();
    // A hang's bound, far below the burst's 30001 s of stand time (300 s at the tests' scale), which a
    // close that waited it out would take.
    QVERIFY2(timer.elapsed() < 60000, qPrintable(QString::number(timer.elapsed())));
    const QStringList lines = TraceLines();
    // Switched off, and the board's outputs reset by the unit's clear routine.
    QVERIFY2(lines.contains(kVoltage0), qPrintable(lines.join(QLatin1Char(' '))));
    QVERIFY2(lines.contains(QStringLiteral("4:0300000000")), qPrintable(lines.join(QLatin1Char(' '))));
}

// A window deleted without its close (one never shown) waits for its worker's switch-off as a closed
// one does, painted: the program's other windows stay painted however long the stand takes. Each
// exchange of the switch-off is held in the worker's thread until the window thread has taken a turn
// meanwhile, the deleting still under way: a window that waited for its worker blocked would never let
// it go.
void TestStandartInfoDialog::aWindowDeletedUnseenWaitsPainted()
{
    Open();
    QTRY_VERIFY_WITH_TIMEOUT(IndexOf(TraceLines(), QStringLiteral("1:")) >= 0, 10000);
    // Every answer of the supply comes 300 ms of real time late: the switch-off takes a second or more.
    const int lateMs = 300;
    StandSim_InjectFault(3, -1, StandSimFaultDelay, testsupport::StandDelayLasting(lateMs), -1);
    bool deleting = true;
    auto exchanges = std::make_unique<testsupport::ExchangesHeldForTurns>([&deleting] { return deleting; });
    QElapsedTimer end;
    end.start();
    probe.reset();
    deleting = false;
    exchanges->Stop();
    const qint64 endMs = end.elapsed();
    StandSim_ClearFaults();
    QVERIFY2(endMs >= lateMs, qPrintable(QString::number(endMs)));
    QVERIFY(exchanges->LetGoByTurn() >= 1);
    QCOMPARE(exchanges->GaveUp(), 0);
    QCOMPARE(exchanges->TurnsAfterTheEnd(), 0);
    QCOMPARE(exchanges->OnWindowThread(), 0);
}

void TestStandartInfoDialog::aLogEndBehindAnotherProgramSaysSoPainted_data()
{
    QTest::addColumn<bool>("letsGo");
    QTest::newRow("let go once the window says it waits") << true;
    QTest::newRow("never let go (a program stopped while it held the lock)") << false;
}

// The window's end waits for its exchange log's last lines, which wait for another program that holds
// the logs' lock: the window stays painted meanwhile (a timer of its thread turns) and says what it
// waits for; the log ends once that program lets go, or, when it never does, at the log's bound, the
// lines left held and said, and written once that program lets go after all.
void TestStandartInfoDialog::aLogEndBehindAnotherProgramSaysSoPainted()
{
    QFETCH(bool, letsGo);
    const QString waiting = QStringLiteral("Waiting for another program to release the exchange log...");
    QTemporaryDir folder;
    const QString before = QDir::currentPath();
    QVERIFY(folder.isValid() && QDir::setCurrent(folder.path()));
    const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });
    QLabel* const status = Open()->errLabel;
    probe->show();
    QTRY_VERIFY_WITH_TIMEOUT(IndexOf(TraceLines(), QStringLiteral("1:")) >= 0, 10000);
    const qint64 bound = ORV_log_saver::LockWaitMs();
    // Held longer than the end's hang bound below.
    testsupport::HeldFileLock held(QStringLiteral("logs/eventlog.txt"), 20 * bound);
    if (!held.Held())
        QSKIP(qPrintable(held.Why()));
    const int64_t leftBefore = ORV_log_saver::LinesLeftHeld();
    QStringList said;
    QTimer look;
    connect(&look, &QTimer::timeout, [&] {
        if (said.isEmpty() || said.last() != status->text())
            said << status->text();
        if (letsGo && status->text() == waiting)
            held.Release();
    });
    look.start(5);
    QElapsedTimer end;
    end.start();
    probe.reset();
    const qint64 endMs = end.elapsed();
    look.stop();
    QVERIFY2(said.contains(waiting), qPrintable(said.join(QLatin1Char('|'))));
    QFile log(QStringLiteral("logs/eventlog.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromLocal8Bit(log.readAll());
    if (letsGo) {
        QVERIFY(logged.endsWith(QLatin1String("\r\n\r\n")));
        QCOMPARE(ORV_log_saver::LinesHeld(), int64_t(0));
        return;
    }
    // The end waited for the lock up to its bound (an order: it never went on before), and no longer
    // than a hang's bound.
    QVERIFY2(endMs >= bound - 50 && endMs < 10 * bound, qPrintable(QString::number(endMs)));
    QVERIFY(ORV_log_saver::LinesLeftHeld() > leftBefore);
    QVERIFY2(!logged.contains(QLatin1String("Program terminated")), qPrintable(logged.right(500)));
    held.Release();
    QTRY_COMPARE(ORV_log_saver::LinesHeld(), int64_t(0));
    QVERIFY(log.seek(0));
    QVERIFY(QString::fromLocal8Bit(log.readAll()).endsWith(QLatin1String("\r\n\r\n")));
}

void TestStandartInfoDialog::aCloseDuringTheLogsRefusalEndsItsBox_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("closes");
    QTest::newRow("its title bar") << "title bar" << true;
    // The desktop's close of the program reaches a launched window so (MainWindow::CloseLaunchedWindows).
    QTest::newRow("the main window's close") << "close" << true;
    // Escape is the box's own: the box goes, the window stays and works on without a log.
    QTest::newRow("Escape") << "Escape" << false;
}

// A worker whose stand operations could have no exchange log: the window says so in a box of its own
// once it is up, and a close meanwhile closes the box and then the window, the unit switched off.
void TestStandartInfoDialog::aCloseDuringTheLogsRefusalEndsItsBox()
{
    QFETCH(QString, how);
    QFETCH(bool, closes);
    QTemporaryDir folder;
    const QString before = QDir::currentPath();
    QVERIFY(folder.isValid() && QDir::setCurrent(folder.path()));
    const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });
    const testsupport::RefusedLog refused;
    QVERIFY(refused.Made());
    // The box comes over the window, not before it: the window is shown only once the worker has made
    // its stand operations.
    QStringList early;
    QTimer look;
    connect(&look, &QTimer::timeout, [&early] {
        if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            early << shown->text();
            shown->reject();
        }
    });
    look.start(5);
    ProbeDialog* dialog = Open();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->StandWorker()->PassesEnded() > 0, 10000);
    dialog->turnOn->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(IndexOf(TraceLines(), kVoltage48) >= 0, 10000);
    look.stop();
    QCOMPARE(early, QStringList());

    dialog->show();
    const testsupport::FirstBox box([dialog, &how](QMessageBox* shown) {
        if (how == QLatin1String("title bar")) {
            QWindowSystemInterface::handleCloseEvent(dialog->windowHandle());
            QWindowSystemInterface::flushWindowSystemEvents();
        } else if (how == QLatin1String("close")) {
            dialog->close();
        } else {
            testsupport::PressEscape(shown);
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(box.Gone(), 20000);
    QVERIFY2(!box.leftOpen, "the box stayed open");
    QCOMPARE(box.text, QStringLiteral("Unable to create log."));
    QCOMPARE(box.over, dialog);
    if (closes) {
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 20000);
        QVERIFY(testsupport::AwaitEnd(dialog));
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
        return;
    }
    QTest::qWait(100);
    QVERIFY(dialog->isVisible());
    QVERIFY(testsupport::CloseAndAwaitEnd(dialog));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

QTEST_MAIN(TestStandartInfoDialog)
#include "tst_standartinfodialog.moc"
