// The BLORT automatic tester: a whole passing run on the simulated stand and one failing scenario per
// test (the power limits, a unit that gives no name, a dead input line), compared with the report's
// lines and table cells.
#include "units/blort/blort_autotester.h"
#include "tests/support/autotesterrun.h"

#include <QRegularExpression>

using namespace unitrun;

namespace {

// These names do double duty: testList compares them with the tester's own lists, and the runs use
// them to select a test and to find its tables and section in the report. A name changed in the
// tester has to change here too.
const char kPower[] = "Power consumption test.";
const char kCan[] = "CAN bus exchange test.";
const char kRange[] = "Input voltage range check.";
const char kLines[] = "Input lines test.";

// A fragment of the unit's JSON without braces, so that Bench can join further keys to it.
const QString kBenchUnit = QStringLiteral(R"("powerW": 6.0)");

// Builds the scenario for one BLORT numbered 1005. An extra of "silent": true gives "powerW": 6.0,
// "silent": true, while an extra with its own powerW stands alone.
QByteArray Bench(const QString& name, const QString& extra = QString())
{
    // A power of its own replaces the bench's.
    QString unit = kBenchUnit;
    // The pattern also takes a following comma and blank, so keys standing after powerW would
    // still form a valid list.
    if (extra.contains("\"powerW\""))
        unit.remove(QRegularExpression("\"powerW\": [0-9.]+,? ?"));
    // The comma goes in only between two non-empty parts; once the bench's power is removed, unit
    // is empty and a comma would lead the list.
    return Scenario("BLORT", "blort", 1005, name, unit + (extra.isEmpty() ? QString() : (unit.isEmpty() ? "" : ", ") + extra));
}

} // namespace

// QtTest calls init and cleanup around every test function and every data row, so each run starts
// in a fresh working folder and leaves nothing for the next.
class TestBLORTAutotester : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        folder.reset(new autotestfixture::WorkingFolder);
        QVERIFY(folder->ok);
    }
    void cleanup() { folder.reset(); }

    void testList();
    void passingRun();
    void failingRuns_data();
    void failingRuns();

private:
    std::unique_ptr<autotestfixture::WorkingFolder> folder;
};

void TestBLORTAutotester::testList()
{
    // No scenario is loaded, as the lists come from the tester alone. The range check is an option
    // and has no place among the test names, whose order also indexes the statuses of a run.
    BLORT_autotester tester("BLORT1", "1005");
    QCOMPARE(tester.GetTestNames(), (QStringList{kPower, kCan, kLines}));
    QCOMPARE(tester.GetOptionNames(), QStringList{kRange});
}

void TestBLORTAutotester::passingRun()
{
    QVERIFY(StandSim_LoadScenario(Bench("BLORT1").constData()) == 1);
    BLORT_autotester tester("BLORT1", "1005");
    // With no names given, all three tests run; each leaves status 0 when it passes.
    Select(&tester, {}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QCOMPARE(report.statuses, (QList<int>{0, 0, 0}));
    QVERIFY2(report.status.filter("red: ").isEmpty(), qPrintable(report.status.join('\n')));
    // The first row is the heading and is skipped. 6 of 10 W is 60%, and 120 of 196 mA is 61.2%,
    // shown as 61%.
    QCOMPARE(Rows(report.TablesOf(kPower).value(0)).mid(1).join('\n'), QStringList({"Power consumption | 10 Watt | 6 Watt | 60% | Passed", "Current consumption | 196 mA | 120 mA | 61% | Passed"}).join('\n'));
    QCOMPARE(Rows(report.TablesOf(kCan).value(0)).mid(1), QStringList{"48 volt | BLORT1 | BLORT1 | 1.20 | DeviceName match"});
    // Every line of every stage passes.
    const QList<ORVTable> lines = report.TablesOf(kLines);
    // Without this check a report with no line tables would pass, since the loop would have
    // nothing to look at.
    QVERIFY(!lines.isEmpty());
    for (const ORVTable& table : lines) {
        const ORVTableRow result = table.last();
        QCOMPARE(result.value(0), QString("Result"));
        // The size check rejects a Result row that carries no verdict after its first cell.
        QVERIFY2(!result.mid(1).contains("Failed") && result.size() > 1, qPrintable(Row(result)));
    }
    QVERIFY(report.Section(kLines).contains("Overall test result: test passed."));
    QCOMPARE(report.progress.last(), 100);
}

void TestBLORTAutotester::failingRuns_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("test");
    // A data row of the test's first table that must be there.
    QTest::addColumn<QString>("row");
    // Bench drops its 6.0 W for this row, and 10.5 of 10 W makes 105%.
    QTest::newRow("too much power") << "BLORT1" << "\"powerW\": 10.5" << kPower
                                    << "Power consumption | 10 Watt | 10.5 Watt | 105% | Failed";
    QTest::newRow("unit that never answers") << "BLORT1" << "\"silent\": true" << kCan
                                             << "48 volt | BLORT1 | -- | -- | DeviceName - no match";
    // Differs from the silent unit in the fourth cell only: 0 here, -- there.
    QTest::newRow("unit without a name") << "" << "" << kCan << "48 volt | BLORT1 | -- | 0 | DeviceName - no match";
    // The empty row text sends failingRuns to its stage-by-stage check instead of a single row.
    QTest::newRow("dead input line 1") << "BLORT1" << "\"deadInputs\": [1]" << kLines << "";
}

void TestBLORTAutotester::failingRuns()
{
    QFETCH(QString, name);
    QFETCH(QString, extra);
    QFETCH(QString, test);
    QFETCH(QString, row);
    QVERIFY(StandSim_LoadScenario(Bench(name, extra).constData()) == 1);
    BLORT_autotester tester("BLORT1", "1005");
    Select(&tester, {test}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // Only one test is selected, yet its status is read at its place in the full list, for example
    // index 2 for the input lines.
    QCOMPARE(report.statuses.at(tester.GetTestNames().indexOf(test)), 1);
    QVERIFY(report.status.contains("red: Result: test failed."));
    const QList<ORVTable> tables = report.TablesOf(test);
    QVERIFY(!tables.isEmpty());
    if (!row.isEmpty()) {
        QCOMPARE(report.Section(test).value(0), QString("Result: test failed."));
        QVERIFY2(Rows(tables.first()).contains(row), qPrintable(Rows(tables.first()).join('\n')));
    } else {
        // The dead line fails in every stage; the other lines pass.
        for (const ORVTable& table : tables) {
            QCOMPARE(table.last().value(1), QString("Failed"));
            QVERIFY(!table.last().mid(2).contains("Failed"));
        }
        QVERIFY(report.Section(test).contains("Overall test result: test failed."));
    }
    // A failed test must still leave the supply switched off.
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

QTEST_MAIN(TestBLORTAutotester)
#include "tst_blort_autotester.moc"
