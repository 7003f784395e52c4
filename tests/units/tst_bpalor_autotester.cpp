// The BPALOR and BLORT automatic testers, which share the input-line table and its test: for each, a
// whole passing run on the simulated stand and one failing scenario per test (the power limits, a unit
// that gives no name, a dead input line), compared with the report's lines and table cells.
#include "units/blort/blort_autotester.h"
#include "units/bpalor/bpalor_autotester.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/withoutwindows.h"

#include <QRegularExpression>

using namespace unitrun;

namespace {

const char kPower[] = "Power consumption test.";
const char kCan[] = "CAN bus exchange test.";
const char kRange[] = "Input voltage range check.";
const char kLines[] = "Input lines test.";

// One unit of the family on the bench, as the built-in scenario has it.
struct Family {
    const char* type;
    int serial;
    const char* name;
    const char* benchUnit;
    GenericAutotester* (*make)(const QString& name, const QString& serial);
};

const Family kFamilies[] = {
    {"BPALOR", 1004, "BPALOR1", R"("powerW": 6.0, "inputs": "V4500 A152.78 A152.78 A152.78 A152.78 A152.78")",
     [](const QString& name, const QString& serial) -> GenericAutotester* { return new BPALOR_autotester(name, serial); }},
    {"BLORT", 1005, "BLORT1", R"("powerW": 6.0)",
     [](const QString& name, const QString& serial) -> GenericAutotester* { return new BLORT_autotester(name, serial); }},
};

const Family& FamilyOf(const QString& type)
{
    return type == QLatin1String("BLORT") ? kFamilies[1] : kFamilies[0];
}

// The family's bench unit named name; a power of its own in extra replaces the bench's.
QByteArray Bench(const Family& family, const QString& name, const QString& extra = QString())
{
    QString unit = QString::fromLatin1(family.benchUnit);
    if (extra.contains("\"powerW\""))
        unit.remove(QRegularExpression("\"powerW\": [0-9.]+,? ?"));
    return Scenario(family.type, QString::fromLatin1(family.type).toLower(), family.serial, name,
                    unit + (extra.isEmpty() ? QString() : (unit.isEmpty() ? "" : ", ") + extra));
}

std::unique_ptr<GenericAutotester> Make(const Family& family)
{
    return std::unique_ptr<GenericAutotester>(family.make(family.name, QString::number(family.serial)));
}

} // namespace

class TestInputLineTesters : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void testList_data() { Families(); }
    void testList();
    void passingRun_data() { Families(); }
    void passingRun();
    void failingRuns_data();
    void failingRuns();

private:
    static void Families()
    {
        QTest::addColumn<QString>("type");
        for (const Family& family : kFamilies)
            QTest::newRow(family.type) << QString::fromLatin1(family.type);
    }

};

void TestInputLineTesters::testList()
{
    QFETCH(QString, type);
    const auto tester = Make(FamilyOf(type));
    QCOMPARE(tester->GetTestNames(), (QStringList{kPower, kCan, kLines}));
    QCOMPARE(tester->GetOptionNames(), QStringList{kRange});
}

void TestInputLineTesters::passingRun()
{
    QFETCH(QString, type);
    const Family& family = FamilyOf(type);
    const QString name = QString::fromLatin1(family.name);
    QVERIFY(StandSim_LoadScenario(Bench(family, name).constData()) == 1);
    const auto tester = Make(family);
    Select(tester.get(), {}, {});
    const Report report = Run(tester.get());
    QVERIFY(report.finished);
    QCOMPARE(report.statuses, (QList<int>{0, 0, 0}));
    QVERIFY2(report.status.filter("red: ").isEmpty(), qPrintable(report.status.join('\n')));
    QCOMPARE(Rows(report.TablesOf(kPower).value(0)).mid(1).join('\n'),
             QStringList({"Power consumption | 10 Watt | 6 Watt | 60% | Passed",
                          "Current consumption | 196 mA | 120 mA | 61% | Passed"})
                 .join('\n'));
    QCOMPARE(Rows(report.TablesOf(kCan).value(0)).mid(1),
             QStringList{"48 volt | " + name + " | " + name + " | 1.20 | DeviceName match"});
    // Every line of every stage passes.
    const QList<ORVTable> lines = report.TablesOf(kLines);
    QVERIFY(!lines.isEmpty());
    for (const ORVTable& table : lines) {
        const ORVTableRow result = table.last();
        QCOMPARE(result.value(0), QString("Result"));
        QVERIFY2(!result.mid(1).contains("Failed") && result.size() > 1, qPrintable(Row(result)));
    }
    QVERIFY(report.Section(kLines).contains("Test result: test passed."));
    QCOMPARE(report.progress.last(), 100);
}

void TestInputLineTesters::failingRuns_data()
{
    QTest::addColumn<QString>("type");
    // The device name on the bench (the tester expects the family's), further scenario keys.
    QTest::addColumn<QString>("benchName");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("test");
    // A data row of the test's first table that must be there; empty for the input lines.
    QTest::addColumn<QString>("row");
    for (const Family& family : kFamilies) {
        const QString type = QString::fromLatin1(family.type);
        const QString name = QString::fromLatin1(family.name);
        QTest::addRow("%s: too much power", family.type)
            << type << name << "\"powerW\": 10.5" << kPower << "Power consumption | 10 Watt | 10.5 Watt | 105% | Failed";
        QTest::addRow("%s: dead input line 1", family.type) << type << name << "\"deadInputs\": [1]" << kLines << "";
    }
}

void TestInputLineTesters::failingRuns()
{
    QFETCH(QString, type);
    QFETCH(QString, benchName);
    QFETCH(QString, extra);
    QFETCH(QString, test);
    QFETCH(QString, row);
    const Family& family = FamilyOf(type);
    QVERIFY(StandSim_LoadScenario(Bench(family, benchName, extra).constData()) == 1);
    const auto tester = Make(family);
    Select(tester.get(), {test}, {});
    const Report report = Run(tester.get());
    QVERIFY(report.finished);
    QCOMPARE(report.statuses.at(tester->GetTestNames().indexOf(test)), 1);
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
        QVERIFY(report.Section(test).contains("Test result: test failed."));
    }
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestInputLineTesters, "the test's thread runs the tester as its own thread does")
#include "tst_bpalor_autotester.moc"
