// The ends of an automatic run that judged nothing of the unit, launched from the main window: no
// unit answered the serial number, the unit's name could not be read or read empty, the unit named
// another type, a stand module failed after the first test, and the technician cancelled. None of
// them fails or passes the unit. Each says why and "Overall test result: no verdict." in the automatic
// window, the main window's messages and the report it saves (a stand error with its module); the
// test the end cut has no verdict and the tests before it keep theirs, as the main window paints
// them. A cancelled run saves no report, and the main window says it was cancelled.
#include "tests/app/modalwatch.h"
#include "tests/app/stuckconnection.h"

#include "framework/unitregistry.h"
#include "tests/support/benchunits.h"
#include "tests/support/windowthreadcall.h"
#include "units/bgarn/bgarn_autotester.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>

using namespace apptest;
using namespace mainwindowtest;

namespace {

const char kNoVerdict[] = "Overall test result: no verdict.";
const char kCancelled[] = "The test was cancelled; the unit is switched off.";
const char kCanTest[] = "CAN bus exchange test.";
const char kPowerTest[] = "Power consumption test.";

enum class End { NoUnit, NameUnread, EmptyName, AnotherType, StandError, Cancel };

// What happens in the run's own thread as the named test begins, before it exchanges with the stand:
// a fault injected, or a hold until the window's cancel has reached the run.
struct TestStartHook {
    QString test;
    std::function<void(GenericAutotester*)> act;
};
TestStartHook hook;

GenericAutotester* HookedBgarnTester(QString unitName, QString serial)
{
    auto* tester = new BGARN_autotester(unitName, serial);
    QObject::connect(
        tester, &GenericAutotester::TestFactorChanged, tester,
        [tester](const QString& test) {
            if (test == hook.test && hook.act)
                hook.act(tester);
        },
        Qt::DirectConnection);
    return tester;
}

// The bench of the built-in unit of that serial number alone, its name replaced.
QByteArray BenchNamed(int serial, const QString& deviceName)
{
    for (const QJsonValue& value : benchunits::BuiltInUnits()) {
        QJsonObject unit = value.toObject();
        if (unit.value(QStringLiteral("serial")).toInt() != serial)
            continue;
        unit.insert(QStringLiteral("deviceName"), deviceName);
        return QJsonDocument(QJsonObject{{QStringLiteral("units"), QJsonArray{unit}}}).toJson(QJsonDocument::Compact);
    }
    return {};
}

// The status the main window painted on a test button: 0 passed, 1 failed, 2 no verdict; -1 other.
int PaintedStatus(const QCheckBox* button)
{
    const QSize size(16, 16);
    const QImage shown = button->icon().pixmap(size).toImage();
    const char* const pictures[] = {":/img/accepted.png", ":/img/cancel.png", ":/img/unknown.png"};
    for (int status = 0; status < 3; ++status) {
        if (shown == QIcon(QLatin1String(pictures[status])).pixmap(size).toImage())
            return status;
    }
    return -1;
}

// The text lines of a saved HTML report (its paragraphs and test names), as the technician reads them.
QStringList ReportLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no report at %1)").arg(path)};
    static const QRegularExpression paragraph(QStringLiteral("^<(p|h3)>(?:&nbsp )*(.*)</(p|h3)>$"));
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))) {
        const QRegularExpressionMatch match = paragraph.match(line);
        if (!match.hasMatch())
            continue;
        lines << match.captured(2)
                     .replace(QLatin1String("&lt;"), QLatin1String("<"))
                     .replace(QLatin1String("&gt;"), QLatin1String(">"))
                     .replace(QLatin1String("&quot;"), QLatin1String("\""))
                     .replace(QLatin1String("&amp;"), QLatin1String("&"));
    }
    return lines;
}

// Whether the line follows right after the other in the list.
bool Follows(const QStringList& lines, const QString& first, const QString& second)
{
    const int at = lines.indexOf(first);
    return at >= 0 && lines.value(at + 1) == second;
}

} // namespace

class TestRunEnds : public QObject, protected StuckConnectionFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        // A folder per row: each row's report is the first of its unit.
        work = std::make_unique<QTemporaryDir>();
        OpenIn(*work);
        QSettings(QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication))
            .setValue(QLatin1String(settingsscope::kAutoSaveReport), true);
        QVERIFY(RegisterAutotesterCreator("BGARN", &HookedBgarnTester, nullptr));
    }
    void cleanup()
    {
        hook = {};
        RegisterAutotesterCreator("BGARN", &CreateAutotester<BGARN_autotester>, nullptr);
        CloseAndSwitchOff();
        work.reset();
    }

    void endsTable_data();
    void endsTable();
    void marksFollowTheRunUnderWay();

private:
    std::unique_ptr<QTemporaryDir> work;
};

void TestRunEnds::endsTable_data()
{
    QTest::addColumn<int>("end");
    QTest::addColumn<QByteArray>("bench");      // empty: the built-in bench
    QTest::addColumn<QString>("unit");          // chosen in the unit menu
    QTest::addColumn<QString>("serial");        // in the serial number field at the launch
    QTest::addColumn<QList<int>>("statuses");   // painted on the test buttons after the run, all ticked
    QTest::addColumn<QString>("reason");        // the line before the overall line (the cancel: the window's line)
    QTest::addColumn<QString>("overall");       // "" when the run says none
    QTest::addColumn<QString>("report");        // the saved report's file name; "" for none
    QTest::addColumn<QStringList>("kept");      // report lines of the tests that ran before the end

    const QList<int> none{2, 2, 2};
    const QString unread = "Error: The unit with serial number 1001 answered, but its name could not be read. No test is run.";
    QList<int> bnesto;
    {
        const std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BNESTO1", "1020", QString()));
        QVERIFY(tester != nullptr);
        for (int i = 0; i < tester->GetTestNames().size() && i < 12; ++i)
            bnesto << 2;
    }
    // BNESTO1 1020 acquired, then 4242 typed: the run searches 4242 and no unit answers.
    QTest::newRow("no unit answered the serial number")
        << int(End::NoUnit) << QByteArray() << "BNESTO1" << "4242" << bnesto
        << "Error: no unit with serial number 4242 answered; no test is run." << kNoVerdict << "BNESTO1_4242.html"
        << QStringList{};
    // The unit aborts the read of its name object.
    QTest::newRow("the name could not be read") << int(End::NameUnread) << BenchNamed(1001, "") << "BGARN22" << "1001"
                                                << none << unread << kNoVerdict << "BGARN22_1001.html"
                                                << QStringList{};
    // A name object of blanks reads empty: the same words.
    QTest::newRow("an empty name") << int(End::EmptyName) << BenchNamed(1001, "        ") << "BGARN22" << "1001"
                                   << none << unread << kNoVerdict << "BGARN22_1001.html" << QStringList{};
    QTest::newRow("another type") << int(End::AnotherType) << QByteArray() << "BGARN21" << "1001" << QList<int>{2, 2}
                                  << "Error: the unit names itself BGARN22, not the tested type BGARN21; no test is run."
                                  << kNoVerdict << "BGARN21_1001.html" << QStringList{};
    // The supply refuses its first command of the CAN test, after the power test passed: the sentence
    // that says so (with the error's numbers beside), then the cut test's own "no verdict".
    QTest::newRow("a stand module's error after the first test")
        << int(End::StandError) << QByteArray() << "BGARN22" << "1001" << QList<int>{0, 2, 2} << "Result: no verdict."
        << kNoVerdict << "BGARN22_1001.html"
        << QStringList{"Power consumption test.", "Result: test passed.",
                       "The stand failed, not the unit: its module Power supply (M2) (address 3) did not complete the "
                       "exchange (status 1). The test \"CAN bus exchange test.\" was cut short; the unit was not judged. "
                       "Error status 1; address 3 (Power supply (M2)); error code 34, 1."};
    // The technician closes the window as the CAN test begins.
    QTest::newRow("a cancel") << int(End::Cancel) << QByteArray() << "BGARN22" << "1001" << QList<int>{0, 2, 2}
                              << "Switching the unit off..." << "" << "" << QStringList{};
}

void TestRunEnds::endsTable()
{
    QFETCH(int, end);
    QFETCH(QByteArray, bench);
    QFETCH(QString, unit);
    QFETCH(QString, serial);
    QFETCH(QList<int>, statuses);
    QFETCH(QString, reason);
    QFETCH(QString, overall);
    QFETCH(QString, report);
    QFETCH(QStringList, kept);

    window->show();
    if (!bench.isEmpty())
        QVERIFY(StandSim_LoadScenario(bench.constData()) == 1);
    switch (End(end)) {
    case End::NoUnit:
        Acquire(QStringLiteral("1020"));
        QCOMPARE(Field("lineEdit_device_name")->text(), unit);
        Button("DisconnectButton")->click();
        // Chosen, the type stays beside another serial number (the acquired one goes with its serial).
        Choose(unit);
        break;
    case End::NameUnread:
    case End::EmptyName: {
        // The main window's acquisition says of the reply what the run says of it, and lists no tests
        // for a name the unit did not tell.
        Acquire(serial);
        const QString said =
            "The unit with serial number 1001 answered, but its name could not be read.";
        QVERIFY2(Messages().split('\n').contains(said), qPrintable(Messages()));
        QVERIFY2(!Messages().contains(QLatin1String("There is no automatic test for")), qPrintable(Messages()));
        QCOMPARE(CanPicture(), QStringLiteral(":/img/Close.png"));
        Button("DisconnectButton")->click();
        Choose(unit);
        break;
    }
    case End::AnotherType:
    case End::StandError:
    case End::Cancel:
        Choose(unit);
        break;
    }
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::SupplyIsOff(), 10000);
    Field("lineEdit_serialNumber")->setText(serial);

    std::atomic<bool> cancelReached{false};
    if (End(end) == End::StandError) {
        hook = {QLatin1String(kCanTest), [](GenericAutotester*) {
                    StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 1, 1);
                }};
    } else if (End(end) == End::Cancel) {
        hook = {QLatin1String(kCanTest), [&cancelReached](GenericAutotester* tester) {
                    cancelReached = true;
                    QElapsedTimer held;
                    held.start();
                    while (!tester->IsCancelled() && held.elapsed() < 60000)
                        QThread::msleep(5);
                }};
    }

    QStringList windowLines;
    const int before = Messages().size();
    {
        ModalWatch watch(QMessageBox::No, [&](QWidget* modal) {
            auto* run = qobject_cast<AutoTestDialog*>(modal);
            if (run == nullptr)
                return;
            // A wait that runs out shows as a missing line below.
            if (End(end) == End::Cancel) {
                (void)QTest::qWaitFor([&cancelReached] { return cancelReached.load(); }, 60000);
                return;
            }
            // The report saves itself at the run's end; then the window closes without a question.
            (void)QTest::qWaitFor([run] { return EventLines(run).contains(QStringLiteral("Report saved.")); },
                                  120000);
            windowLines = EventLines(run);
        });
        Button("AutotestButton")->click();
        QCOMPARE(watch.windows, QStringList{QStringLiteral("AutoTestDialog")});
        if (End(end) == End::Cancel)
            QVERIFY(cancelReached.load());
    }
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::SupplyIsOff(), 10000);

    const QStringList messages = Messages().mid(before).split('\n');
    QList<int> painted;
    for (QCheckBox* button : TestButtons()) {
        if (!button->isHidden())
            painted << PaintedStatus(button);
    }
    QString reportFile;
    for (const QString& line : windowLines) {
        if (line.startsWith(QLatin1String("Report file: ")))
            reportFile = line.mid(int(qstrlen("Report file: ")));
    }
    const QStringList reportLines = reportFile.isEmpty() ? QStringList() : ReportLines(reportFile);
    qInfo().noquote() << QTest::currentDataTag() << "| painted:" << painted << "| messages:" << messages.join(" / ")
                      << "| report:" << reportFile;

    QCOMPARE(painted, statuses);
    // Nothing of the run fails or passes the unit as a whole.
    for (const QString& line : messages + reportLines) {
        QVERIFY2(!line.contains(QLatin1String("Overall test result: test")), qPrintable(line));
        QVERIFY2(!line.contains(QLatin1String("test failed")), qPrintable(line));
    }
    if (overall.isEmpty()) {
        // The cancel: the window's words, then the main window's; the run's no verdict and no report.
        QVERIFY2(messages.contains(reason), qPrintable(messages.join('\n')));
        QCOMPARE(messages.last(), QString::fromLatin1(kCancelled));
        QCOMPARE(messages.filter(QStringLiteral("Overall test result")), QStringList{QString::fromLatin1(kNoVerdict)});
        QVERIFY2(!messages.contains(QStringLiteral("Report saved.")), qPrintable(messages.join('\n')));
        QVERIFY2(messages.contains(QStringLiteral("Result: test passed.")), qPrintable(messages.join('\n')));
        return;
    }
    QVERIFY2(Follows(windowLines, reason, overall), qPrintable(windowLines.join('\n')));
    QVERIFY2(Follows(messages, reason, overall), qPrintable(messages.join('\n')));
    QVERIFY2(reportFile.endsWith("/" + report), qPrintable(reportFile));
    QVERIFY2(Follows(reportLines, reason, overall), qPrintable(reportLines.join('\n')));
    for (const QString& line : kept)
        QVERIFY2(reportLines.contains(line), qPrintable(reportLines.join('\n')));
    if (End(end) == End::NoUnit) {
        // No unit, no firmware: the report stays as the run began it, with the main window's word.
        QVERIFY2(reportLines.contains(QStringLiteral("Firmware version: unknown.")), qPrintable(reportLines.join('\n')));
    }
}

// The main window's marks are the run's under way, not the last one's. A first run passes every test.
// As the second one's first test begins, no test has a mark; the run goes on to pass them all. In a
// third run the stand fails as the CAN test begins: while that test waits, the main window shows the
// power test's new mark and none for the tests still to come; once the run has ended, with its window
// still open, the marks are the run's; and so they stay after the window's close.
void TestRunEnds::marksFollowTheRunUnderWay()
{
    window->show();
    Choose(QStringLiteral("BGARN22"));
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::SupplyIsOff(), 10000);
    Field("lineEdit_serialNumber")->setText(QStringLiteral("1001"));
    const auto painted = [this] {
        QList<int> statuses;
        for (QCheckBox* button : TestButtons()) {
            if (!button->isHidden())
                statuses << PaintedStatus(button);
        }
        return statuses;
    };

    RunToEnd([](AutoTestDialog* dialog) { dialog->done(0); });
    QCOMPARE(painted(), (QList<int>{0, 0, 0}));

    // A run held as the named test begins (the stand failing there when asked) until the window
    // thread has looked at the marks: those marks, and the marks with the run's window still open at
    // its end.
    const auto heldRun = [&](const char* test, bool standFails, QList<int>* during, QList<int>* atEnd) {
        std::atomic<bool> looked{false};
        // The look comes to the window thread behind the marks the run said before the test began:
        // the run's queued words reach this thread in the order it said them.
        testsupport::WindowThreadCall lookHere([&] {
            *during = painted();
            looked = true;
        });
        hook = {QLatin1String(test), [&, standFails](GenericAutotester*) {
                    if (standFails)
                        StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 1, 1);
                    lookHere.Post();
                    QElapsedTimer held;
                    held.start();
                    while (!looked && held.elapsed() < 60000)
                        QThread::msleep(5);
                }};
        RunToEnd([&](AutoTestDialog* dialog) {
            *atEnd = painted();
            dialog->done(0);
        });
        hook = {};
        QVERIFY(looked.load());
    };

    QList<int> during;
    QList<int> atEnd;
    heldRun(kPowerTest, false, &during, &atEnd);
    qInfo() << "second run: marks as it begins:" << during << "at its end:" << atEnd;
    QCOMPARE(during, (QList<int>{2, 2, 2}));
    QCOMPARE(atEnd, (QList<int>{0, 0, 0}));

    heldRun(kCanTest, true, &during, &atEnd);
    qInfo() << "third run: marks during it:" << during << "at its end:" << atEnd << "after:" << painted();
    QCOMPARE(during, (QList<int>{0, 2, 2}));
    QCOMPARE(atEnd, (QList<int>{0, 2, 2}));
    QCOMPARE(painted(), (QList<int>{0, 2, 2}));
}

ORV_APP_TEST_MAIN(TestRunEnds, "en_US.UTF-8")

#include "tst_runends.moc"
