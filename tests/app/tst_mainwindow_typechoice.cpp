// The unit menu's type choice against the unit the main window acquired: a unit is tested as the
// type it identified itself as, or acquired again. Choosing another type ends the acquisition as
// Disconnect does (NodeID, firmware and the CAN tick cleared, the supply off, the serial number kept)
// and neither launch takes that unit before a new acquisition; choosing the same type changes nothing.
// An identification belongs to the serial number that was searched, and each launch checks it on the
// serial number it runs with, after its prompts.
#include "tests/app/mainwindowfixture.h"

#include "tests/support/standsim.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QPushButton>

using namespace apptest;
using namespace mainwindowtest;

namespace {

// How the window stands before the choice.
enum class Before { Identified, IdentifiedThenDisconnected, NoUnitAnswered, NotConnected };

// The ways to BHUMRA3 chosen for serial 1001, the unit that names itself BGARN22.
enum class TypePath {
    // Identified as BGARN22, then BHUMRA3 chosen.
    AnotherType,
    // As AnotherType, then "Unit acquisition" and "Disconnect" before the unit answers, and BHUMRA3 again.
    CancelledIdentification,
    // As AnotherType, then an acquisition that the stand stops (its connection test fails), and BHUMRA3 again.
    StoppedSearch,
    // As AnotherType, then the serial number typed as "01001".
    LeadingZero,
    // As AnotherType, then the program closed and started again on its saved settings (1001, BHUMRA3,
    // no NodeID), and BHUMRA3 chosen to list its tests.
    Restart,
    // Nothing acquired: 1001 typed and BHUMRA3 chosen.
    NothingIdentified,
};

// What follows the acquisition of serial 1001 (BGARN22, NodeID 11).
enum class SerialPath {
    // BHUMRA3 chosen, the serial field emptied, and "Manual mode" given a NodeID and a serial number
    // at its prompts.
    EmptiedThenPrompted,
    // A search for 1999, which no unit answers; then 1001 typed again and BHUMRA3 chosen.
    FailedSearchOfAnother,
    // A search for 1001 again with 1002 typed while it runs; then BHUMRA3 chosen.
    TypedDuringSearch,
};

} // namespace

class TestMainWindowTypeChoice : public QObject, protected MainWindowFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        Open();
        QVERIFY(testsupport::OpenStand());
    }
    void cleanup() { Close(); }

    void typeChoice_data();
    void typeChoice();
    void aNewAcquisitionOrAnotherUnitLetsTheLaunchesRun();
    void typePaths_data();
    void typePaths();
    void identificationOfTheSearchedSerial_data();
    void identificationOfTheSearchedSerial();
    void theAutomaticLaunchChecksTheSerialItRunsWith();
};

void TestMainWindowTypeChoice::typeChoice_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QStringList>("choices"); // unit menu entries, in turn
    // What the window keeps: NodeID, firmware, the CAN picture, an open connection (Disconnect enabled,
    // the unit powered).
    QTest::addColumn<QString>("nodeId");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("connected");
    // Whether the launches take the unit without a new acquisition: the tester's unit, or "" when
    // "Start tests" is greyed; the first window the manual launch opens, or "" when it is greyed.
    QTest::addColumn<QString>("tester");
    QTest::addColumn<QString>("manual");
    QTest::addColumn<QString>("message"); // said in the messages pane; empty: nothing about the acquisition

    const int identified = int(Before::Identified);
    const int disconnected = int(Before::IdentifiedThenDisconnected);
    const int noUnit = int(Before::NoUnitAnswered);
    const int notConnected = int(Before::NotConnected);
    const QString tick = ":/img/tick_32.png";
    const QString cross = ":/img/Close.png";
    const QString info = ":/img/info_32.png";
    const QString bgarnWindow = "Окно проверки BGARN-22 # 1001";
    const QString nodePrompt = "NodeID request";
    const QString ended = "Unit 1001 identified itself as BGARN22, not BHUMRA3: its acquisition has ended.";

    // BGARN22, serial 1001, NodeID 11, firmware 2.10.
    QTest::newRow("identified, same type") << identified << QStringList{"BGARN22"} << "11" << "2.10" << tick << true
                                           << "BGARN22" << bgarnWindow << "";
    QTest::newRow("identified, another type") << identified << QStringList{"BHUMRA3"} << "" << "" << cross << false
                                              << "" << "" << ended;
    QTest::newRow("identified, another type, then it again")
        << identified << QStringList{"BHUMRA3", "BHUMRA3"} << "" << "" << cross << false << "" << "" << ended;
    QTest::newRow("identified, another type, then the identified one")
        << identified << QStringList{"BHUMRA3", "BGARN22"} << "" << "" << cross << false << "BGARN22" << nodePrompt
        << ended;
    QTest::newRow("identified and disconnected, same type")
        << disconnected << QStringList{"BGARN22"} << "11" << "2.10" << cross << false << "BGARN22" << bgarnWindow << "";
    QTest::newRow("identified and disconnected, another type")
        << disconnected << QStringList{"BHUMRA3"} << "" << "" << cross << false << "" << "" << ended;
    // No unit answers serial 987654: the fields hold "--", which no menu entry is.
    QTest::newRow("identified as --, a type") << noUnit << QStringList{"BGARN22"} << "" << "" << cross << false
                                              << "BGARN22" << nodePrompt << "";
    QTest::newRow("identified as --, a type, then the same again")
        << noUnit << QStringList{"BGARN22", "BGARN22"} << "" << "" << cross << false << "BGARN22" << nodePrompt << "";
    // Typed by hand, nothing acquired: the choice sets the type only; the tester identifies the unit
    // itself, the manual window asks for the NodeID.
    QTest::newRow("not connected, same type") << notConnected << QStringList{"BGARN22"} << "" << "" << info << false
                                              << "BGARN22" << nodePrompt << "";
    QTest::newRow("not connected, another type") << notConnected << QStringList{"BHUMRA3"} << "" << "" << info
                                                 << false << "BHUMRA3" << nodePrompt << "";
}

void TestMainWindowTypeChoice::typeChoice()
{
    QFETCH(int, before);
    QFETCH(QStringList, choices);
    QFETCH(QString, nodeId);
    QFETCH(QString, firmware);
    QFETCH(QString, picture);
    QFETCH(bool, connected);
    QFETCH(QString, tester);
    QFETCH(QString, manual);
    QFETCH(QString, message);

    const QString serial = Before(before) == Before::NoUnitAnswered ? "987654" : "1001";
    switch (Before(before)) {
    case Before::Identified:
    case Before::IdentifiedThenDisconnected:
        Acquire(serial);
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BGARN22"));
        if (Before(before) == Before::IdentifiedThenDisconnected)
            Button("DisconnectButton")->click();
        break;
    case Before::NoUnitAnswered:
        Acquire(serial);
        QCOMPARE(Field("lineEdit_nodeID")->text(), QStringLiteral("--"));
        QCOMPARE(Field("lineEdit_softVersion")->text(), QStringLiteral("--"));
        break;
    case Before::NotConnected:
        Field("lineEdit_serialNumber")->setText(serial);
        Field("lineEdit_device_name")->setText(QStringLiteral("BGARN22"));
        break;
    }
    for (const QString& choice : choices)
        Choose(choice);
    const QString chosen = choices.last();

    QCOMPARE(Field("lineEdit_serialNumber")->text(), serial);
    QCOMPARE(Field("lineEdit_device_name")->text(), chosen);
    QCOMPARE(Field("lineEdit_nodeID")->text(), nodeId);
    QCOMPARE(Field("lineEdit_softVersion")->text(), firmware);
    QCOMPARE(CanPicture(), picture);
    QCOMPARE(Button("DisconnectButton")->isEnabled(), connected);
    QCOMPARE(Button("butConnectBlock")->isEnabled(), true);
    QCOMPARE(!testsupport::SupplyIsOff(), connected);
    if (message.isEmpty())
        QVERIFY2(!Messages().contains(QLatin1String("identified itself")), qPrintable(Messages()));
    else
        QVERIFY2(Messages().contains(message), qPrintable(Messages()));
    // The test list is the chosen type's.
    QVERIFY(!TestButtons().first()->isHidden());

    QCOMPARE(Button("AutotestButton")->isEnabled(), !tester.isEmpty());
    QCOMPARE(Button("pushButton_manual")->isEnabled(), !manual.isEmpty());
    // A greyed launch says why.
    if (tester.isEmpty())
        QVERIFY(Button("AutotestButton")->toolTip().contains(QLatin1String("identified itself as BGARN22")));
    QString opened;
    FirstManualWindow(&opened);
    QCOMPARE(opened, manual);
    QString ran;
    RunTest(QString(), &ran);
    QCOMPARE(ran, tester);
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::SupplyIsOff(), 10000);
}

void TestMainWindowTypeChoice::aNewAcquisitionOrAnotherUnitLetsTheLaunchesRun()
{
    Acquire(QStringLiteral("1001"));
    Choose(QStringLiteral("BHUMRA3"));
    QVERIFY(!Button("AutotestButton")->isEnabled());

    // Another unit's serial number: its tests run as the type chosen.
    Field("lineEdit_serialNumber")->setText(QStringLiteral("1002"));
    QVERIFY(Button("AutotestButton")->isEnabled());
    QVERIFY(Button("pushButton_manual")->isEnabled());
    QCOMPARE(Button("AutotestButton")->toolTip(), QString());
    Field("lineEdit_serialNumber")->setText(QStringLiteral("1001"));
    QVERIFY(!Button("AutotestButton")->isEnabled());

    // A type typed by hand is held to the acquisition as a chosen one.
    Field("lineEdit_device_name")->setText(QStringLiteral("BGARN22"));
    QVERIFY(Button("AutotestButton")->isEnabled());
    Field("lineEdit_device_name")->setText(QStringLiteral("BHUMRA3"));
    QVERIFY(!Button("pushButton_manual")->isEnabled());

    // A new acquisition identifies the unit again, under its own type.
    Acquire(QStringLiteral("1001"));
    QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BGARN22"));
    QCOMPARE(Field("lineEdit_nodeID")->text(), QStringLiteral("11"));
    QCOMPARE(CanPicture(), QStringLiteral(":/img/tick_32.png"));
    QVERIFY(Button("AutotestButton")->isEnabled());
    QVERIFY(Button("pushButton_manual")->isEnabled());
    Button("DisconnectButton")->click();
    QVERIFY(testsupport::SupplyIsOff());
}

void TestMainWindowTypeChoice::typePaths_data()
{
    QTest::addColumn<int>("path");
    QTest::addColumn<bool>("automatic"); // "Start tests", else the manual window
    // What runs: the tester's unit, or the first window the manual launch opens; "" when the launch
    // is greyed. An automatic test that runs is a BHUMRA3 test of the BGARN22 unit: the run ends at
    // the connection, where the unit names itself BGARN22, with that name in the saved report, and
    // the window takes the run as failed.
    QTest::addColumn<QString>("runs");

    const struct {
        TypePath path;
        const char* name;
        const char* tester;
        const char* manual;
    } table[] = {
        {TypePath::AnotherType, "identified, then another type", "", ""},
        {TypePath::CancelledIdentification, "cancelled identification", "", ""},
        {TypePath::StoppedSearch, "stopped search", "", ""},
        {TypePath::LeadingZero, "serial with a leading zero", "", ""},
        // Nothing in the window knows the unit any more: the name the unit gives the run is the guard,
        // and the manual window (no certificate) asks for the NodeID the settings do not hold.
        {TypePath::Restart, "restart with saved settings", "BHUMRA3", "NodeID request"},
        {TypePath::NothingIdentified, "nothing identified", "BHUMRA3", "NodeID request"},
    };
    for (const auto& row : table) {
        QTest::newRow(qPrintable(QString(row.name) + ", automatic test")) << int(row.path) << true << row.tester;
        QTest::newRow(qPrintable(QString(row.name) + ", manual window")) << int(row.path) << false << row.manual;
    }
}

void TestMainWindowTypeChoice::typePaths()
{
    QFETCH(int, path);
    QFETCH(bool, automatic);
    QFETCH(QString, runs);

    QTemporaryDir work;
    QVERIFY(QDir::setCurrent(work.path()));
    QSettings(QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication))
        .setValue(QLatin1String(settingsscope::kAutoSaveReport), true);

    const QString serial = "1001";
    if (TypePath(path) == TypePath::NothingIdentified) {
        Field("lineEdit_serialNumber")->setText(serial);
        Choose("BHUMRA3");
    } else {
        Acquire(serial);
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BGARN22"));
        Choose("BHUMRA3");
        QVERIFY(!Button("AutotestButton")->isEnabled());
        QVERIFY(!Button("pushButton_manual")->isEnabled());
    }
    switch (TypePath(path)) {
    case TypePath::AnotherType:
    case TypePath::NothingIdentified:
        break;
    case TypePath::CancelledIdentification:
        Button("butConnectBlock")->click();
        Button("DisconnectButton")->click();
        QVERIFY(Button("butConnectBlock")->isEnabled());
        Choose("BHUMRA3");
        break;
    case TypePath::StoppedSearch: {
        StandSim_InjectFault(1, -1, StandSimFaultSilence, 0, -1);
        auto seen = CloseNextModal(20000);
        Button("butConnectBlock")->click();
        QTRY_VERIFY_WITH_TIMEOUT(seen->seen, 20000);
        QCOMPARE(seen->text, QStringLiteral("ORV-02 connection test failed."));
        QTRY_VERIFY(Button("butConnectBlock")->isEnabled());
        StandSim_ClearFaults();
        Choose("BHUMRA3");
        break;
    }
    case TypePath::LeadingZero:
        Field("lineEdit_serialNumber")->setText("0" + serial);
        QCOMPARE(Field("lineEdit_serialNumber")->text(), "0" + serial);
        break;
    case TypePath::Restart:
        Restart();
        QCOMPARE(Field("lineEdit_serialNumber")->text(), serial);
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BHUMRA3"));
        QCOMPARE(Field("lineEdit_nodeID")->text(), QString());
        Choose("BHUMRA3");
        break;
    }
    QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BHUMRA3"));
    QPushButton* launch = Button(automatic ? "AutotestButton" : "pushButton_manual");
    QCOMPARE(launch->isEnabled(), !runs.isEmpty());
    // A greyed launch says why.
    if (runs.isEmpty())
        QVERIFY2(launch->toolTip().contains(QLatin1String("Unit 1001 identified itself as BGARN22")),
                 qPrintable(launch->toolTip()));

    const QString report = work.filePath("Reports/BHUMRA/BHUMRA3/BHUMRA3_1001.html");
    QString ran;
    if (automatic)
        RunTest(QStringLiteral("CAN bus exchange test."), &ran, true);
    else
        FirstManualWindow(&ran);
    QCOMPARE(ran, runs);
    if (automatic && !runs.isEmpty()) {
        QFile file(report);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(report));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY2(html.contains(QLatin1String("Error: the unit names itself BGARN22, not the tested type BHUMRA3; no "
                                             "test is run."))
                     && html.contains(QLatin1String("Overall test result: no verdict.")),
                 qPrintable(html));
        QVERIFY2(!html.contains(QLatin1String("test passed")) && !html.contains(QLatin1String("test failed")),
                 qPrintable(html));
        QCOMPARE(CanPicture(), QStringLiteral(":/img/Close.png"));
    } else {
        QVERIFY(!QFile::exists(report));
    }
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::SupplyIsOff(), 10000);
}

void TestMainWindowTypeChoice::identificationOfTheSearchedSerial_data()
{
    QTest::addColumn<int>("path");
    QTest::addColumn<QString>("prompted"); // the serial number given at the launch's prompt
    QTest::addColumn<int>("node");         // the NodeID given at the launch's prompt
    // The first window the manual launch opened, "" when it opened none.
    QTest::addColumn<QString>("manual");
    QTest::addColumn<QString>("message"); // said in the messages pane
    // The serial numbers of 1001, 1002 and 1999 for which both launches are greyed with BHUMRA3
    // chosen: those of a unit identified as another type.
    QTest::addColumn<QStringList>("greyedFor");

    const QString refused = "Unit 1001 identified itself as BGARN22: acquire it again to test it as BHUMRA3.";
    QTest::newRow("serial emptied, the identified serial given at the prompt")
        << int(SerialPath::EmptiedThenPrompted) << "1001" << 11 << "" << refused << QStringList{"1001"};
    // The window opens on a node given by hand once that serial number's unit answers there (the
    // BHUMRA3 1002 at node 12); at the identified unit's node it does not.
    QTest::newRow("serial emptied, another serial and its node given at the prompt")
        << int(SerialPath::EmptiedThenPrompted) << "1002" << 12 << "Окно проверки BHUMRA-3 # 1002" << ""
        << QStringList{"1001"};
    QTest::newRow("serial emptied, another serial given at the prompt, the identified unit's node")
        << int(SerialPath::EmptiedThenPrompted) << "1002" << 11 << ""
        << "The unit with serial number 1002 does not answer at NodeID 11." << QStringList{"1001"};
    QTest::newRow("a failed search of another serial")
        << int(SerialPath::FailedSearchOfAnother) << "" << 0 << "" << "No unit with serial number 1999 answered."
        << QStringList{"1001"};
    QTest::newRow("a serial typed during the search")
        << int(SerialPath::TypedDuringSearch) << "" << 0 << "" << "" << QStringList{"1001"};
}

void TestMainWindowTypeChoice::identificationOfTheSearchedSerial()
{
    QFETCH(int, path);
    QFETCH(QString, prompted);
    QFETCH(int, node);
    QFETCH(QString, manual);
    QFETCH(QString, message);
    QFETCH(QStringList, greyedFor);

    Acquire("1001");
    QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BGARN22"));
    QString shown; // the serial number shown beside the answer of a search whose field was edited
    switch (SerialPath(path)) {
    case SerialPath::EmptiedThenPrompted: {
        Choose("BHUMRA3");
        QVERIFY(!Button("pushButton_manual")->isEnabled());
        Field("lineEdit_serialNumber")->clear();
        // Nothing identified has no serial number: the launch is offered, and asks.
        QVERIFY(Button("pushButton_manual")->isEnabled());
        ModalChain chain;
        chain.steps << AnswerInt(node) << AnswerText(prompted);
        chain.Start();
        // Every other window the launch opens is recorded and closed at once.
        QString opened;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&opened] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || qobject_cast<QInputDialog*>(modal) != nullptr)
                return;
            if (opened.isEmpty())
                opened = modal->windowTitle();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
        watch.start();
        Button("pushButton_manual")->click();
        QCOMPARE(chain.seen.size(), 2);
        QCOMPARE(chain.seen.at(0).title, QStringLiteral("NodeID request"));
        QCOMPARE(chain.seen.at(1).title, QStringLiteral("Device serial number request"));
        QCOMPARE(chain.seen.at(1).text, QStringLiteral("1001")); // the saved one offered
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeModalWidget(), static_cast<QWidget*>(nullptr), 10000);
        QCOMPARE(opened, manual);
        QCOMPARE(Field("lineEdit_serialNumber")->text(), prompted);
        break;
    }
    case SerialPath::FailedSearchOfAnother:
        Acquire("1999");
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("--"));
        Field("lineEdit_serialNumber")->setText("1001");
        Choose("BHUMRA3");
        break;
    case SerialPath::TypedDuringSearch:
        Field("lineEdit_serialNumber")->setText("1001");
        Button("butConnectBlock")->click();
        QVERIFY(Field("lineEdit_nodeID")->text().isEmpty());
        Field("lineEdit_serialNumber")->setText("1002");
        QTRY_VERIFY_WITH_TIMEOUT(!Field("lineEdit_nodeID")->text().isEmpty(), 60000);
        QCOMPARE(Field("lineEdit_nodeID")->text(), QStringLiteral("11"));
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BGARN22"));
        shown = Field("lineEdit_serialNumber")->text();
        Choose("BHUMRA3");
        break;
    }
    if (message.isEmpty())
        QVERIFY2(!Messages().contains(QLatin1String("acquire it again")), qPrintable(Messages()));
    else
        QVERIFY2(Messages().contains(message), qPrintable(Messages()));
    // The settings keep the unit that answered, under its own serial number: the BHUMRA3 1002 once the
    // manual launch confirmed a node given for it.
    const bool confirmed1002 = prompted == QLatin1String("1002");
    QCOMPARE(StoredValue(settingsscope::kLastSerialNumber).toString(), confirmed1002 ? QStringLiteral("1002") : QStringLiteral("1001"));
    QCOMPARE(StoredValue(settingsscope::kLastNodeID).toString(), confirmed1002 ? QStringLiteral("12") : QStringLiteral("11"));
    QCOMPARE(StoredValue(settingsscope::kLastDeviceName).toString(), confirmed1002 ? QStringLiteral("BHUMRA3") : QStringLiteral("BGARN22"));
    // The fields show the unit that answered as one.
    if (!shown.isEmpty())
        QCOMPARE(shown, QStringLiteral("1001"));

    QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BHUMRA3"));
    for (const QString serial : {"1001", "1002", "1999"}) {
        Field("lineEdit_serialNumber")->setText(serial);
        // A type an acquisition of another serial number gave goes with it: BHUMRA3 is chosen again.
        if (Field("lineEdit_device_name")->text().isEmpty())
            Choose("BHUMRA3");
        QVERIFY2(Button("AutotestButton")->isEnabled() != greyedFor.contains(serial), qPrintable(serial));
        QVERIFY2(Button("pushButton_manual")->isEnabled() != greyedFor.contains(serial), qPrintable(serial));
    }
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::SupplyIsOff(), 10000);
}

void TestMainWindowTypeChoice::theAutomaticLaunchChecksTheSerialItRunsWith()
{
    Acquire("1001");
    Choose("BHUMRA3");
    QVERIFY(!Button("AutotestButton")->isEnabled());
    // The launch itself, as a button whose greying lagged behind its fields would start it: a run
    // that starts anyway is let go to its end.
    AutomaticRunWatch run([](AutoTestDialog* dialog) { dialog->done(0); });
    QVERIFY(QMetaObject::invokeMethod(window.get(), "on_AutotestButton_clicked"));
    QVERIFY(!run.opened);
    QVERIFY2(Messages().contains(
                 QLatin1String("Unit 1001 identified itself as BGARN22: acquire it again to test it as BHUMRA3.")),
             qPrintable(Messages()));
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::SupplyIsOff(), 10000);
}

ORV_APP_TEST_MAIN(TestMainWindowTypeChoice, "en_US.UTF-8")
#include "tst_mainwindow_typechoice.moc"
