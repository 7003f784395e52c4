// The unit's identification is read once, where the unit answers, and every reader takes its fields:
// the run (node id, name and firmware it judges and reports), its CAN exchange test (the name and the
// firmware of its table) and the main window (its NodeID, device name and firmware fields). A name
// padded with blanks or NULs is the name, a version with a blank stays whole, and all three agree.
// The main window judges a name by the run's rule (a unit naming its family alone may be tested as
// any type of it), and a run whose serial number no unit answered gives no verdict and leaves the
// supply off, whichever way it was launched; testers that do not identify the unit keep their path.
#include "tests/app/mainwindowfixture.h"

#include "framework/unitregistry.h"
#include "operations/operationorv.h"
#include "platform/windowthread.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/benchunits.h"
#include "tests/support/standsim.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

using namespace apptest;
using namespace mainwindowtest;
using unitrun::EventLines;

namespace {

const char kPowerTest[] = "Power consumption test.";
const char kCanTest[] = "CAN bus exchange test.";

QJsonObject BuiltInUnit(int serial)
{
    for (const QJsonValue& value : benchunits::BuiltInUnits()) {
        if (value.toObject().value(QStringLiteral("serial")).toInt() == serial)
            return value.toObject();
    }
    return {};
}

// A bench of the one built-in unit of that serial number, its name and version replaced where given.
QByteArray BenchOf(int serial, const QString& deviceName = QString(), const QString& version = QString())
{
    QJsonObject unit = BuiltInUnit(serial);
    if (!deviceName.isNull())
        unit.insert(QStringLiteral("deviceName"), deviceName);
    if (!version.isNull())
        unit.insert(QStringLiteral("version"), version);
    return QJsonDocument(QJsonObject{{QStringLiteral("units"), QJsonArray{unit}}}).toJson(QJsonDocument::Compact);
}

QString TestOf(GenericAutotester* tester, const char* text)
{
    for (const QString& name : tester->GetTestNames()) {
        if (name.contains(QLatin1String(text)))
            return name;
    }
    return QString();
}

// What one reader took of the identification: node id, name, version.
QString Fields(const QString& node, const QString& name, const QString& version)
{
    return node + " | " + name + " | " + version;
}

// Every saved HTML report under the working folder.
QStringList SavedReports()
{
    QStringList found;
    QDirIterator it(QStringLiteral("Reports"), {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    found.sort();
    return found;
}

// The voltage settings above 0 V the supply received. The connection's search powers the unit with
// one (none for serial number 0, which is never searched); any further one is the tested type's
// supply or its unit's lines.
int SupplySettingsAboveZero()
{
    int count = 0;
    for (const testsupport::ChannelSetting& setting : testsupport::SupplyVoltageSettings())
        count += setting.hundredths != 0 ? 1 : 0;
    return count;
}

} // namespace

class TestIdentification : public QObject, protected MainWindowFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        Open();
        QVERIFY(testsupport::OpenStand());
    }
    void cleanup() { Close(); }

    void identificationIsReadOnce_data();
    void identificationIsReadOnce();
    void mainWindowJudgesByTheRunsRule_data();
    void mainWindowJudgesByTheRunsRule();
    void noUnitAnswered_data();
    void noUnitAnswered();
    void startTestsAsksForTheSerialAndChecksIt();
};

void TestIdentification::identificationIsReadOnce_data()
{
    QTest::addColumn<QByteArray>("bench");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("type");    // the unit chosen, as the main window hands it to the registry
    QTest::addColumn<QString>("fields");  // node id | name | version, as every reader reads them
    // The run's verdict: "passed", "CAN test failed", or the line that ended it before its first test.
    QTest::addColumn<QString>("verdict");

    const QString passed = "passed";
    QTest::newRow("a padded name, the BGARN22 tested as BHUMRA3")
        << BenchOf(1001, "BGARN22 ") << "1001" << "BHUMRA3" << Fields("11", "BGARN22", "2.10")
        << "Error: the unit names itself BGARN22, not the tested type BHUMRA3; no test is run.";
    QTest::newRow("a padded name, the BGARN22 tested as itself")
        << BenchOf(1001, "BGARN22 ") << "1001" << "BGARN22" << Fields("11", "BGARN22", "2.10") << passed;
    QTest::newRow("a name with NULs") << BenchOf(1001, QString::fromLatin1("\0BGARN22\0", 9), QString::fromLatin1("2.10\0\0", 6))
                                      << "1001" << "BGARN22" << Fields("11", "BGARN22", "2.10") << passed;
    QTest::newRow("a version with a blank") << BenchOf(1001, QString(), "2.10 rc1") << "1001" << "BGARN22"
                                            << Fields("11", "BGARN22", "2.10 rc1") << passed;
    QTest::newRow("a name with a blank, the GLIMB1 tested as itself")
        << BenchOf(1022, "GLIMB1 X") << "1022" << "GLIMB1" << Fields("22", "GLIMB1 X", "1.02")
        << "Error: the unit names itself BGLIMB1 X, not the tested type BGLIMB1; no test is run.";
    // Padding alone: the unit gave no name, which tells no type: the run ends as for a name that
    // could not be read.
    QTest::newRow("no name") << BenchOf(1001, "        ") << "1001" << "BGARN22" << Fields("11", "", "2.10")
                             << "Error: The unit with serial number 1001 answered, but its name could not be read. No test is run.";
    QTest::newRow("--, no unit with the serial number")
        << BenchOf(1001) << "4242" << "BGARN22" << Fields("--", "--", "--")
        << "Error: no unit with serial number 4242 answered; no test is run.";
}

void TestIdentification::identificationIsReadOnce()
{
    QFETCH(QByteArray, bench);
    QFETCH(QString, serial);
    QFETCH(QString, type);
    QFETCH(QString, fields);
    QFETCH(QString, verdict);

    QVERIFY(StandSim_LoadScenario(bench.constData()) == 1);

    // The main window's acquisition.
    Acquire(serial);
    const QString window =
        Fields(Field("lineEdit_nodeID")->text(), Field("lineEdit_device_name")->text(), Field("lineEdit_softVersion")->text());
    Button("DisconnectButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::SupplyIsOff(), 10000);

    // The run, with the power and the CAN test.
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(type, serial, QString()));
    QVERIFY(tester != nullptr);
    const QString power = TestOf(tester.get(), kPowerTest);
    const QString can = TestOf(tester.get(), kCanTest);
    QVERIFY(!power.isEmpty() && !can.isEmpty());
    unitrun::Select(tester.get(), {power, can}, {});
    const unitrun::Report report = unitrun::Run(tester.get(), 120000);
    QVERIFY(report.finished);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    const QString run = Fields(tester->unitNodeId != 0 ? QString::number(tester->unitNodeId) : QStringLiteral("--"),
                               tester->reportedName, tester->firmware);

    // The CAN test's own reading, on the node the run found, also where the run ended before it.
    testsupport::PowerUnits();
    QString canRead;
    {
        windowthread::AllowWait allow("the test runs the CAN test itself, as the tester's thread does");
        OperationORV operation;
        tester->operation = &operation;
        const QList<GenericAutotester::GenericAutotestActivity*> activities = tester->activities;
        GenericAutotester::GenericAutotestActivity* canActivity = nullptr;
        for (GenericAutotester::GenericAutotestActivity* activity : activities) {
            if (activity->name == can)
                canActivity = activity;
        }
        QVERIFY(canActivity != nullptr);
        QList<ORVTable> tables;
        QObject receiver;
        QObject::connect(tester.get(), &GenericAutotester::TestTableAdded, &receiver,
                         [&tables](const ORVTable& table) { tables << table; }, Qt::DirectConnection);
        const bool ran = canActivity->Run();
        tester->operation = nullptr;
        operation.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
        QVERIFY(ran);
        QCOMPARE(tables.size(), 1);
        const QStringList rows = unitrun::Rows(tables.first()).mid(1);
        QVERIFY(!rows.isEmpty());
        for (const QString& row : rows) {
            const QStringList cells = row.split(" | ");
            QCOMPARE(cells.size(), 5);
            // The table spells the name as the judgement does (with the stand side's "B").
            const QString name = tester->reportedName;
            QCOMPARE(cells.at(2), JudgeAnnouncedName(tester->deviceType, name).name);
            canRead = Fields(run.section(" | ", 0, 0), name, cells.at(3));
        }
    }

    QString verdictSeen;
    const QString why = report.lines.join('\n') + "\n" + report.status.join('\n');
    const QStringList names = tester->GetTestNames();
    const int powerStatus = report.statuses.value(names.indexOf(power));
    const int canStatus = report.statuses.value(names.indexOf(can));
    if (tester->RunOutcome() == GenericAutotester::Outcome::AnotherUnitType
        || tester->RunOutcome() == GenericAutotester::Outcome::NoUnitAnswered
        || tester->RunOutcome() == GenericAutotester::Outcome::NameUnread) {
        verdictSeen = report.lines.value(0);
        QCOMPARE(powerStatus, 2);
        QCOMPARE(canStatus, 2);
        QVERIFY2(!report.html.join('\n').contains(QLatin1String("test passed")), qPrintable(why));
    } else {
        QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::Completed);
        QCOMPARE(powerStatus, 0);
        verdictSeen = canStatus == 0 ? QStringLiteral("passed") : QStringLiteral("CAN test failed");
    }
    qInfo().noquote() << QTest::currentDataTag() << "| main window:" << window << "| run:" << run
                      << "| CAN test:" << canRead << "| verdict:" << verdictSeen;
    QCOMPARE(window, fields);
    QCOMPARE(run, fields);
    QCOMPARE(canRead, fields);
    QCOMPARE(verdictSeen, verdict);
}

void TestIdentification::mainWindowJudgesByTheRunsRule_data()
{
    QTest::addColumn<int>("serial");
    QTest::addColumn<QString>("announced"); // the name the acquisition shows
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("launches");     // both launches enabled
    QTest::addColumn<QString>("tooltip");   // of both launches

    QTest::newRow("1036 announcing GLIMB chosen as GLIMB1") << 1036 << "GLIMB" << "GLIMB1" << true << "";
    QTest::newRow("1001 announcing BGARN22 chosen as BHUMRA3")
        << 1001 << "BGARN22" << "BHUMRA3" << false
        << "Unit 1001 identified itself as BGARN22: acquire it again to test it as BHUMRA3.";
    QTest::newRow("1001 announcing BGARN22 chosen as BGARN22") << 1001 << "BGARN22" << "BGARN22" << true << "";
    // Another family is another type, whatever the unit's family.
    QTest::newRow("1036 announcing GLIMB chosen as GLIMD1")
        << 1036 << "GLIMB" << "GLIMD1" << false
        << "Unit 1036 identified itself as GLIMB: acquire it again to test it as GLIMD1.";
}

void TestIdentification::mainWindowJudgesByTheRunsRule()
{
    QFETCH(int, serial);
    QFETCH(QString, announced);
    QFETCH(QString, chosen);
    QFETCH(bool, launches);
    QFETCH(QString, tooltip);

    QVERIFY2(UnitMenuEntry(window.get(), chosen) != nullptr, qPrintable(chosen));
    Acquire(QString::number(serial));
    QCOMPARE(Field("lineEdit_device_name")->text(), announced);
    const QString nodeId = Field("lineEdit_nodeID")->text();
    Choose(chosen);
    qInfo().noquote() << QTest::currentDataTag() << "| Start tests"
                      << (Button("AutotestButton")->isEnabled() ? "enabled" : "greyed") << "| Manual mode"
                      << (Button("pushButton_manual")->isEnabled() ? "enabled" : "greyed") << "| tooltip:"
                      << Button("AutotestButton")->toolTip();
    QCOMPARE(Button("AutotestButton")->isEnabled(), launches);
    QCOMPARE(Button("pushButton_manual")->isEnabled(), launches);
    QCOMPARE(Button("AutotestButton")->toolTip(), tooltip);
    QCOMPARE(Button("pushButton_manual")->toolTip(), tooltip);
    // A choice the unit allows keeps the acquisition; one it contradicts ends it.
    QCOMPARE(Field("lineEdit_nodeID")->text(), launches ? nodeId : QString());
    QCOMPARE(Messages().contains(QLatin1String("its acquisition has ended")), !launches);
    if (launches) {
        // The run takes the unit as the window did.
        QString ran;
        RunTest(QString::fromLatin1(kCanTest), &ran);
        QCOMPARE(ran, StandSideUnitName(chosen));
        QVERIFY2(!Messages().contains(QLatin1String("names itself")), qPrintable(Messages()));
    }
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::SupplyIsOff(), 10000);
}

void TestIdentification::noUnitAnswered_data()
{
    QTest::addColumn<QString>("serialField"); // as the technician left it
    QTest::addColumn<QString>("prompted");    // given at the serial number prompt; "" when none opens
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("identifies");

    for (const char* type : {"BHUMRA3", "TROVA1"}) {
        const bool identifies = QLatin1String(type) == QLatin1String("BHUMRA3");
        const QString tester = identifies ? ", a tester that identifies" : ", a tester that skips identification";
        QTest::newRow(qPrintable("serial 4242" + tester)) << "4242" << "" << type << identifies;
        QTest::newRow(qPrintable("the serial field empty, 4242 given" + tester)) << "" << "4242" << type << identifies;
        QTest::newRow(qPrintable("serial 0" + tester)) << "0" << "" << type << identifies;
    }
}

void TestIdentification::noUnitAnswered()
{
    QFETCH(QString, serialField);
    QFETCH(QString, prompted);
    QFETCH(QString, type);
    QFETCH(bool, identifies);

    QTemporaryDir work;
    QVERIFY(QDir::setCurrent(work.path()));
    QSettings(QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication))
        .setValue(QLatin1String(settingsscope::kAutoSaveReport), true);
    // Only the BGARN22 unit 1001 on the bench.
    QVERIFY(StandSim_LoadScenario(BenchOf(1001).constData()) == 1);

    Choose(type);
    Field("lineEdit_serialNumber")->setText(serialField);
    QVERIFY(Button("AutotestButton")->isEnabled());
    ModalChain chain;
    if (!prompted.isEmpty()) {
        chain.steps << AnswerText(prompted);
        chain.Start();
    }
    QStringList lines;
    QList<int> statuses;
    QStringList tests;
    GenericAutotester::Outcome outcome = GenericAutotester::Outcome::NotRun;
    bool passed = true;
    RunToEnd([&](AutoTestDialog* dialog) {
        QTRY_VERIFY_WITH_TIMEOUT(EventLines(dialog).contains(QStringLiteral("Report saved.")), 20000);
        lines = EventLines(dialog);
        statuses = dialog->Tester()->GetTestStatuses();
        tests = dialog->Tester()->GetTestNames();
        outcome = dialog->Tester()->RunOutcome();
        passed = dialog->RunPassed();
        dialog->reject();
    });
    QCOMPARE(chain.seen.size(), prompted.isEmpty() ? 0 : 1);
    if (!prompted.isEmpty()) {
        QCOMPARE(chain.seen.first().title, QStringLiteral("Device serial number request"));
        QCOMPARE(Field("lineEdit_serialNumber")->text(), prompted);
    }
    const QString serial = prompted.isEmpty() ? serialField : prompted;
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::SupplyIsOff(), 10000);

    const QStringList reports = SavedReports();
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports.first().endsWith("_" + serial + ".html"), qPrintable(reports.first()));
    QFile file(reports.first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());

    QStringList verdicts;
    for (int i = 0; i < tests.size(); ++i)
        verdicts << tests.at(i) + " " + QString::number(statuses.value(i, -1));
    qInfo().noquote() << QTest::currentDataTag() << "| window:" << lines.join(" / ") << "| tests:" << verdicts.join(", ")
                      << "| report passes:" << html.contains(QLatin1String("test passed"))
                      << "| supply off:" << testsupport::SupplyIsOff()
                      << "| supply settings above 0 V:" << SupplySettingsAboveZero();
    const QString reason = "Error: no unit with serial number " + QString::number(serial.toUInt()) + " answered; no test is run.";
    const QString why = lines.join('\n');
    if (identifies) {
        QCOMPARE(outcome, GenericAutotester::Outcome::NoUnitAnswered);
        QVERIFY(!passed);
        QVERIFY2(lines.contains(reason), qPrintable(why));
        QVERIFY2(lines.contains(QStringLiteral("Overall test result: no verdict.")), qPrintable(why));
        QVERIFY2(!html.contains(QLatin1String("test failed")), qPrintable(html));
        QVERIFY2(!why.contains(QLatin1String("Connected to the unit.")), qPrintable(why));
        QVERIFY2(Messages().contains(reason), qPrintable(Messages()));
        for (int status : statuses)
            QCOMPARE(status, 2);
        QVERIFY2(html.contains(reason), qPrintable(html));
        QVERIFY2(!html.contains(QLatin1String("test passed")), qPrintable(html));
        QVERIFY2(SupplySettingsAboveZero() == (serial.toUInt() == 0 ? 0 : 1),
                 qPrintable(testsupport::SupplyVoltageCommands().join(' ')));
    } else {
        // Its path as before: connected, its tests judged on whatever unit stands there.
        QVERIFY2(outcome != GenericAutotester::Outcome::NoUnitAnswered, qPrintable(why));
        QVERIFY2(!why.contains(QLatin1String("no unit with serial number")), qPrintable(why));
        QVERIFY2(why.contains(QLatin1String("Connected to the unit.")), qPrintable(why));
        QVERIFY2(statuses.contains(0) || statuses.contains(1), qPrintable(verdicts.join(", ")));
    }
}

void TestIdentification::startTestsAsksForTheSerialAndChecksIt()
{
    // As a new user: 1001 acquired as BGARN22, the serial field emptied, BGARN21 chosen, "Start tests".
    Acquire(QStringLiteral("1001"));
    QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BGARN22"));
    Field("lineEdit_serialNumber")->clear();
    Choose(QStringLiteral("BGARN21"));
    QVERIFY(Button("AutotestButton")->isEnabled());

    // The prompt cancelled: nothing runs.
    {
        ModalChain chain;
        chain.steps << Dismiss();
        chain.Start();
        AutomaticRunWatch run([](AutoTestDialog* dialog) { dialog->done(0); });
        Button("AutotestButton")->click();
        QCOMPARE(chain.seen.size(), 1);
        QCOMPARE(chain.seen.first().title, QStringLiteral("Device serial number request"));
        QVERIFY(!run.opened);
        QCOMPARE(Field("lineEdit_serialNumber")->text(), QString());
    }
    // The saved serial number offered and taken: the launch checks it, as the manual one does.
    {
        ModalChain chain;
        chain.steps << [](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); };
        chain.Start();
        AutomaticRunWatch run([](AutoTestDialog* dialog) { dialog->done(0); });
        Button("AutotestButton")->click();
        QCOMPARE(chain.seen.size(), 1);
        QCOMPARE(chain.seen.first().text, QStringLiteral("1001"));
        QVERIFY(!run.opened);
        QCOMPARE(Field("lineEdit_serialNumber")->text(), QStringLiteral("1001"));
        QVERIFY2(Messages().contains(
                     QLatin1String("Unit 1001 identified itself as BGARN22: acquire it again to test it as BGARN21.")),
                 qPrintable(Messages()));
    }
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::SupplyIsOff(), 10000);
}

ORV_APP_TEST_MAIN(TestIdentification, "en_US.UTF-8")
#include "tst_identification.moc"
