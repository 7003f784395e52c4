// What every manual test window does in a session on the simulated stand, one row per family:
// opened through the registry, the texts sent when the test is switched on and off, live readings
// while it runs, and the unit's supply at 0 V after the window closes.
#include "framework/unitregistry.h"
#include "tests/support/standsim.h"
#include "tests/support/windowfixture.h"
#include "units/unitpackages.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

class TestWindowSessions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    void init() { QVERIFY(testsupport::OpenStand()); }

    void session_data();
    void session();
};

void TestWindowSessions::session_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<uint>("serial");
    QTest::addColumn<uint>("nodeId");
    // The bench for the row; empty: the built-in scenario.
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("title");
    // "widget=value" settings made before the test is switched on.
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("onTexts");
    QTest::addColumn<QStringList>("offTexts");
    // A read-out that the unit's values fill while the test runs, and the form its text takes.
    QTest::addColumn<QString>("liveField");
    QTest::addColumn<QString>("livePattern");
    // The supply channel the unit is fed on.
    QTest::addColumn<int>("channel");

    const QString bgarnTail = QStringLiteral(" 480 ") + QLocale::system().toString(5.0, 'f', 1) + QStringLiteral(" ");
    QTest::newRow("BGARN")
        << "BGARN1" << 1001u << 11u
        << QByteArray(R"({"units": [{"type": "BGARN", "family": "bgarn", "serial": 1001, "nodeId": 11,
            "deviceName": "BGARN1", "version": "2.10", "powerW": 4.8}]})")
        << "Окно проверки BGARN-1 # 1001" << QStringList{"radioButton_X3=1"}
        << QStringList{"TEST SET_PARAM X3 0 0" + bgarnTail} << QStringList{"TEST SET_PARAM X0", "TEST STOP"}
        << "lineEdit_frequency_X3_group_1" << "^480\\.0$" << 1;
    QTest::newRow("BHUMRA") << "BHUMRA3" << 1002u << 12u << QByteArray() << "Окно проверки BHUMRA-3 # 1002"
                            << QStringList{"checkBox_w1_plus=1"}
                            << QStringList{"TEST SET_PARAM 0 10 26 25 15 ", "TEST SET_PARAM 1 0 1 0 0 0"}
                            << QStringList{"TEST SET_PARAM 0 0 26 25 15", "TEST SET_PARAM 1 0 0 0 0 0", "TEST STOP"}
                            << "lineEdit_current_test" << "^\\d+\\.\\d{3}$" << 2;
    QTest::newRow("BFELK") << "BFELK1" << 1003u << 13u << QByteArray() << "Окно проверки BFELK-1 # 1003"
                           << QStringList{"spinBox_voltage_test=24"}
                           << QStringList{"TEST SET_PARAM 0 0 24 26 25 15", "TEST SET_PARAM 1 0 0 0 0 0"}
                           << QStringList{"TEST SET_PARAM 0 0 0 26 25 15", "TEST SET_PARAM 1 0 0 0 0 0", "TEST STOP"}
                           << "lineEdit_current_test" << "^\\d+\\.\\d{3}$" << 2;
}

void TestWindowSessions::session()
{
    QFETCH(QString, unit);
    QFETCH(uint, serial);
    QFETCH(uint, nodeId);
    QFETCH(QByteArray, scenario);
    QFETCH(QString, title);
    QFETCH(QStringList, settings);
    QFETCH(QStringList, onTexts);
    QFETCH(QStringList, offTexts);
    QFETCH(QString, liveField);
    QFETCH(QString, livePattern);
    QFETCH(int, channel);

    if (!scenario.isEmpty())
        QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);
    const uint model = unit.mid(unit.indexOf(QRegularExpression(QStringLiteral("\\d")))).toUInt();
    std::unique_ptr<StandartInfoDialog> window(CreateUnitDialog(unit, model, serial, nodeId, nullptr));
    QVERIFY2(window != nullptr, qPrintable(unit));
    QCOMPARE(window->windowTitle(), title);
    auto* live = window->findChild<QLineEdit*>(liveField);
    QVERIFY2(live != nullptr, qPrintable(liveField));
    const QString idle = live->text();

    for (const QString& setting : settings)
        QVERIFY(SetWidget(window.get(), setting));
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on=1")));
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on_test=1")));
    QCOMPARE(Texts(sent), onTexts);

    // The unit's values arrive while the test runs.
    QTRY_VERIFY_WITH_TIMEOUT(live->text() != idle, 15000);
    QVERIFY2(QRegularExpression(livePattern).match(live->text()).hasMatch(), qPrintable(live->text()));
    QCOMPARE(window->findChild<QLedIndicator*>()->getCurrentMode(), 0);

    sent.clear();
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_off_test=1")));
    QCOMPARE(Texts(sent), offTexts);

    // Closing leaves the unit's supply channel at 0 V, whatever came before.
    StandSim_ClearTrace();
    window.reset();
    const QString ownChannel = QStringLiteral("2201%1").arg(channel, 2, 16, QLatin1Char('0'));
    QStringList ownCommands;
    for (const QString& command : testsupport::SupplyVoltageCommands()) {
        if (command.startsWith(ownChannel))
            ownCommands << command;
    }
    QVERIFY2(!ownCommands.isEmpty() && ownCommands.last() == ownChannel + QStringLiteral("0000"),
             qPrintable(testsupport::SupplyVoltageCommands().join(QLatin1Char(' '))));
}

QTEST_MAIN(TestWindowSessions)
#include "tst_windowsessions.moc"
