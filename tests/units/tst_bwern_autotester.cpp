// The BWERN automatic tester: its test list by unit name, the clock deviation across midnight, the
// values text, a whole passing run on the simulated stand and one failing scenario per test, compared
// with the report's lines and table cells.
#include "units/bwern/bwern_autotester.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/withoutwindows.h"

#include <algorithm>

using namespace unitrun;

namespace {

const char kPower[] = "Power consumption test.";
const char kCan[] = "CAN bus exchange test.";
const char kRange[] = "Input voltage range check.";
const char kSupply[] = "WEXEL supply voltage check.";
const char kRtc[] = "RTC operation check.";
const char kExchange[] = "WEXEL exchange test.";

QByteArray Bwern(const QString& name, const QString& extra = QString())
{
    return Scenario("BWERN", "bwern", 1007, name, "\"powerW\": 3.5" + (extra.isEmpty() ? QString() : ", " + extra));
}

} // namespace

class TestBWERNAutotester : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void testList_data();
    void testList();
    void clockDeviation_data();
    void clockDeviation();
    void clockDateAcrossMidnight_data();
    void clockDateAcrossMidnight();
    void valuesText_data();
    void valuesText();
    void passingRun();
    void rangeOption();
    void failingRuns_data();
    void failingRuns();
};

void TestBWERNAutotester::testList_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("selfFeeding");
    // The limits of the power test follow the type name: the device name up to its last "-".
    QTest::addColumn<bool>("higherLimits");
    QTest::newRow("BWERN7M") << "BWERN7M" << true << true;
    QTest::newRow("BWERN7") << "BWERN7" << true << true;
    QTest::newRow("BWERN3") << "BWERN3" << false << false;
    QTest::newRow("BWERN7M2") << "BWERN7M2" << false << false;
    QTest::newRow("bwern7") << "bwern7" << false << false;
    QTest::newRow("BWERN7M-2: type BWERN7M") << "BWERN7M-2" << false << true;
    QTest::newRow("BWERN7-1: type BWERN7") << "BWERN7-1" << false << true;
    QTest::newRow("BWERN3-7: type BWERN3") << "BWERN3-7" << false << false;
}

void TestBWERNAutotester::testList()
{
    QFETCH(QString, name);
    QFETCH(bool, selfFeeding);
    QFETCH(bool, higherLimits);
    BWERN_autotester tester(name, "1007");
    QStringList tests{kPower, kCan, kSupply, kRtc};
    if (!selfFeeding)
        tests << kExchange;
    QCOMPARE(tester.GetTestNames(), tests);
    QCOMPARE(tester.GetOptionNames(), QStringList{kRange});
    QCOMPARE(tester.highPower, selfFeeding);
    QCOMPARE(tester.readyDelayMs, selfFeeding ? 70000u : 0u);
    QCOMPARE(tester.testPowerConsumption.row.limits.maxWatts, higherLimits ? 10.0 : 5.0);
    QCOMPARE(tester.testPowerConsumption.row.limits.maxMilliamps, higherLimits ? 200.0 : 98.0);
}

void TestBWERNAutotester::clockDeviation_data()
{
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("read");
    QTest::addColumn<int>("deviation");
    QTest::newRow("on time") << "12:00:10" << "12:00:10" << 0;
    QTest::newRow("2 s late") << "12:00:10" << "12:00:12" << 2;
    QTest::newRow("3 s early") << "12:00:10" << "12:00:07" << -3;
    QTest::newRow("expected after midnight") << "00:00:05" << "00:00:06" << 1;
    QTest::newRow("read after midnight") << "23:59:59" << "00:00:00" << 1;
    QTest::newRow("read before midnight") << "00:00:01" << "23:59:58" << -3;
    QTest::newRow("half a day") << "00:00:00" << "12:00:00" << 43200;
}

void TestBWERNAutotester::clockDeviation()
{
    QFETCH(QString, expected);
    QFETCH(QString, read);
    const int from = QTime::fromString(expected, "hh:mm:ss").msecsSinceStartOfDay() / 1000;
    const int to = QTime::fromString(read, "hh:mm:ss").msecsSinceStartOfDay() / 1000;
    QTEST(ClockDeviation(from, to), "deviation");
}

// The unit's clock a few seconds before a midnight when the check first reads it: the expected time
// and the read one are past midnight, and so are both dates, whatever the midnight ends (a day, a
// month, February of a leap year or not, a year, the clock's century). A clock that stands still
// stays at the first reading while the expected moment moves on.
void TestBWERNAutotester::clockDateAcrossMidnight_data()
{
    QTest::addColumn<QString>("clock");   // what the unit's clock reads at the check's first read
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("expected"); // the expected cell's date
    QTest::addColumn<QString>("read");     // the actual cell's date

    QTest::newRow("a day") << "2024-07-03T23:59:55" << false << "4.7.24" << "4.7.24";
    QTest::newRow("a month") << "2024-04-30T23:59:55" << false << "1.5.24" << "1.5.24";
    QTest::newRow("to a leap day") << "2024-02-28T23:59:55" << false << "29.2.24" << "29.2.24";
    QTest::newRow("a leap day") << "2024-02-29T23:59:55" << false << "1.3.24" << "1.3.24";
    QTest::newRow("February of 2025") << "2025-02-28T23:59:55" << false << "1.3.25" << "1.3.25";
    QTest::newRow("the year 2024") << "2024-12-31T23:59:55" << false << "1.1.25" << "1.1.25";
    QTest::newRow("the clock's last year") << "2099-12-31T23:59:55" << false << "1.1.0" << "1.1.0";
    QTest::newRow("no midnight") << "2024-12-31T12:00:00" << false << "31.12.24" << "31.12.24";
    QTest::newRow("stopped before midnight") << "2024-12-31T23:59:55" << true << "1.1.25" << "31.12.24";
}

void TestBWERNAutotester::clockDateAcrossMidnight()
{
    QFETCH(QString, clock);
    QFETCH(bool, stopped);
    QFETCH(QString, expected);
    QFETCH(QString, read);
    const QString extra = "\"clock\": \"" + clock + "\"" + (stopped ? ", \"clockStopped\": true" : "");
    QVERIFY(StandSim_LoadScenario(Bwern("BWERN5", extra).constData()) == 1);
    BWERN_autotester tester("BWERN5", "1007");
    Select(&tester, {kRtc}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    const QStringList rows = Rows(report.TablesOf(kRtc).value(0));
    QCOMPARE(rows.size(), 2);
    const QString row = rows.at(1);
    // A thread held up at the tests' time scale moves the expected time on with the stand seconds
    // between the reads, and the read time with it: the dates and the verdict are the row's point.
    const QString time = "\\d\\d:\\d\\d:\\d\\d ";
    const QString pattern = "^48 volt \\| " + time + QRegularExpression::escape(expected) + " \\| "
                          + (stopped ? QRegularExpression::escape(clock.mid(11) + " ") : time)
                          + QRegularExpression::escape(read) + " \\| 2 sec\\. \\| "
                          + (stopped ? "-\\d+ sec\\. \\| Failed$" : "-?[0-2] sec\\. \\| Passed$");
    QVERIFY2(QRegularExpression(pattern).match(row).hasMatch(), qPrintable(row + "\n" + pattern));
    qInfo().noquote() << clock << (stopped ? "stopped:" : ":") << row;
}

void TestBWERNAutotester::valuesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read"); // volts, ok, h:m:s, d.m.y
    QTest::newRow("whole text") << "9.6 OK 12:4:9 3.7.24  " << "10 1 12:4:9 3.7.24";
    QTest::newRow("7.5 rounds to 8") << "7.5 FALSE 1:2:3 4.5.6 " << "8 0 1:2:3 4.5.6";
    QTest::newRow("not a number") << "x OK " << "0 1 0:0:0 0.0.0";
    QTest::newRow("date without its blank") << "10.4 OK 1:2:3 4.5.6" << "10 1 1:2:3 0.0.0";
}

void TestBWERNAutotester::valuesText()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    BWERN_autotester tester("BWERN5", "1007");
    tester.ParseValues(text);
    QCOMPARE(QString("%1 %2 %3:%4:%5 %6.%7.%8")
                 .arg(tester.wexelVoltage)
                 .arg(tester.wexelOk ? 1 : 0)
                 .arg(tester.hours)
                 .arg(tester.minutes)
                 .arg(tester.seconds)
                 .arg(tester.day)
                 .arg(tester.month)
                 .arg(tester.year),
             read);
}

void TestBWERNAutotester::passingRun()
{
    QVERIFY(StandSim_LoadScenario(Bwern("BWERN5").constData()) == 1);
    BWERN_autotester tester("BWERN5", "1007");
    Select(&tester, {}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QCOMPARE(report.statuses, (QList<int>{0, 0, 0, 0, 0}));
    QVERIFY(report.status.filter("red: ").isEmpty());
    QCOMPARE(Rows(report.TablesOf(kPower).value(0)).join('\n'),
             QStringList({"Parameter | Maximum value | Actual value | Margin usage | Result",
                          "Power consumption | 5 Watt | 3.5 Watt | 70% | Passed",
                          "Current consumption | 98 mA | 70 mA | 71% | Passed"})
                 .join('\n'));
    QCOMPARE(Rows(report.TablesOf(kCan).value(0)).mid(1), QStringList{"48 volt | BWERN5 | BWERN5 | 1.20 | DeviceName match"});
    QCOMPARE(Rows(report.TablesOf(kSupply).value(0)).join('\n'),
             QStringList({"Input voltage | Expected value | Actual value | Tolerance | Deviation | Result",
                          "48 volt | 9 volt | 10 volt | 1 volt | 1 volt | Passed"})
                 .join('\n'));
    const QStringList rtc = Rows(report.TablesOf(kRtc).value(0));
    QCOMPARE(rtc.size(), 2);
    QVERIFY2(QRegularExpression("^48 volt \\| \\d\\d:\\d\\d:\\d\\d 3\\.7\\.24 \\| \\d\\d:\\d\\d:\\d\\d 3\\.7\\.24 \\| 2 sec\\. \\| "
                                "-?[0-2] sec\\. \\| Passed$")
                 .match(rtc.at(1))
                 .hasMatch(),
             qPrintable(rtc.at(1)));
    QCOMPARE(report.Section(kExchange), (QStringList{"Result: test passed.", "Parameters: supply voltage 48 volt."}));
    QCOMPARE(report.progress.last(), 100);
    // Each test's last step keeps its share until the next test begins: the bar never runs back.
    QStringList steps;
    for (int percent : report.progress)
        steps << QString::number(percent);
    QVERIFY2(std::is_sorted(report.progress.begin(), report.progress.end()), qPrintable(steps.join(' ')));
}

void TestBWERNAutotester::rangeOption()
{
    QVERIFY(StandSim_LoadScenario(Bwern("BWERN5").constData()) == 1);
    BWERN_autotester tester("BWERN5", "1007");
    Select(&tester, {kSupply, kRtc}, {kRange});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QStringList firstCells;
    for (const ORVTable& table : report.tables) {
        for (const ORVTableRow& row : table.mid(1))
            firstCells << row.value(0);
    }
    QCOMPARE(firstCells, (QStringList{"46 volt", "51 volt", "48 volt", "46 volt", "51 volt", "48 volt"}));
}

void TestBWERNAutotester::failingRuns_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("test");
    // The data rows of the test's table as a pattern; empty for a test without a table.
    QTest::addColumn<QString>("rows");
    QTest::newRow("too much power") << "BWERN5" << "\"powerW\": 6.0" << kPower
                                    << "^Power consumption \\| 5 Watt \\| 6 Watt \\| 120% \\| Failed\n"
                                       "Current consumption \\| 98 mA \\| 120 mA \\| 122% \\| Failed$";
    QTest::newRow("BWERN7 limits are higher") << "BWERN7" << "\"powerW\": 10.5" << kPower
                                              << "^Power consumption \\| 10 Watt \\| 10.5 Watt \\| 105% \\| Failed\n"
                                                 "Current consumption \\| 200 mA \\| 210 mA \\| 105% \\| Failed$";
    QTest::newRow("WEXEL supply 7.4 V") << "BWERN5" << "\"wexelVolts\": 7.4" << kSupply
                                        << "^48 volt \\| 9 volt \\| 7 volt \\| 1 volt \\| -2 volt \\| Failed$";
    QTest::newRow("WEXEL supply 10.5 V") << "BWERN5" << "\"wexelVolts\": 10.5" << kSupply
                                         << "^48 volt \\| 9 volt \\| 11 volt \\| 1 volt \\| 2 volt \\| Failed$";
    // The expected time is the first reading plus the stand seconds between the reads, which a held-up
    // thread at a small time scale stretches past the wait (a busy machine's tenth of a second is ten
    // stand seconds): at least the wait, and the verdict, are the row's point.
    QTest::newRow("clock stopped") << "BWERN5" << "\"clockStopped\": true" << kRtc
                                   << "^48 volt \\| 09:\\d\\d:\\d\\d 3\\.7\\.24 \\| 09:05:00 3\\.7\\.24 \\| 2 sec\\. \\| -([1-9]\\d|\\d{3,}) sec\\. \\| Failed$";
    QTest::newRow("WEXEL link down") << "BWERN5" << "\"wexelLink\": false" << kExchange << "";
    // Every object of the unit reads 0x99 once the run is under way: 99:99:99 is no time of day, so the
    // row fails with empty times instead of a deviation that could pass.
    QTest::newRow("clock read as no time of day") << "BWERN5" << "garbledObjects" << kRtc
                                                  << "^48 volt \\|  99\\.99\\.99 \\|  99\\.99\\.99 \\| 2 sec\\. \\| 0 sec\\. \\| Failed$";
}

void TestBWERNAutotester::failingRuns()
{
    QFETCH(QString, name);
    QFETCH(QString, extra);
    QFETCH(QString, test);
    QFETCH(QString, rows);
    const bool garbled = extra == QLatin1String("garbledObjects");
    QVERIFY(StandSim_LoadScenario(Scenario("BWERN", "bwern", 1007, name, garbled ? QString() : extra).constData()) == 1);
    BWERN_autotester tester(name, "1007");
    Select(&tester, {test}, {});
    if (garbled) {
        // From the first values read on: the answers to object reads carry one byte, 0x99.
        QObject::connect(&tester, &GenericAutotester::TestFactorChanged, &tester, [] {
            const QByteArray answer = testsupport::Bytes({1, 0x99});
            StandSim_InjectAnswer(1, 0x18, testsupport::Data(answer), answer.size(), -1);
        }, Qt::DirectConnection);
    }
    const Report report = Run(&tester);
    StandSim_ClearFaults();
    QVERIFY(report.finished);
    QCOMPARE(report.statuses.at(tester.GetTestNames().indexOf(test)), 1);
    QCOMPARE(report.Section(test).value(0), QString("Result: test failed."));
    QVERIFY(report.status.contains("red: Result: test failed."));
    const QString table = Rows(report.TablesOf(test).value(0)).mid(1).join('\n');
    if (rows.isEmpty())
        QVERIFY(report.TablesOf(test).isEmpty());
    else
        QVERIFY2(QRegularExpression(rows).match(table).hasMatch(), qPrintable(table));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBWERNAutotester, "the test's thread runs the tester as its own thread does")
#include "tst_bwern_autotester.moc"
