// A test cancelled as soon as it starts gives no verdict, for every automatic tester the unit
// registry creates and every test it offers: the run is held at the test's start until the
// technician's cancel has reached it, then the body's first wait is cut short. After the test's
// start the report holds no table, no result or parameter line and no passed or failed, its status
// stays "not run", the run ends soon, and the unit's supply is off.
#include "framework/unitregistry.h"
#include "stand/standclock.h"
#include "standsim/defaultscenario.h"
#include "tests/support/autotesterrun.h"
#include "units/unitpackages.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <memory>
#include <optional>

using namespace unitrun;

namespace {

// How long a cancelled run may take from the test's start to its end, in real milliseconds. The
// tests' clock runs a hundred times faster, so a body that sat out its waits after the cancel would
// still end in seconds: the report is what proves it stopped at once.
constexpr qint64 kEndBoundMs = 5000;

struct BenchUnit {
    QString name;
    QString serial;
    QString nodeId;
    // The scenario that puts this unit on the bench; empty for the default bench.
    QByteArray scenario;
};

QJsonArray DefaultUnits()
{
    return QJsonDocument::fromJson(kDefaultScenario).object().value("units").toArray();
}

BenchUnit FromJson(const QJsonObject& unit, const QByteArray& scenario)
{
    return {unit.value("deviceName").toString(), QString::number(unit.value("serial").toInt()),
            QString::number(unit.value("nodeId").toInt()), scenario};
}

// The model digits at the end of a unit name ("12" of "BMERK12").
QString ModelDigits(const QString& name)
{
    int from = name.size();
    while (from > 0 && name.at(from - 1).isDigit())
        --from;
    return name.mid(from);
}

// The unit that reaches a tester row: the first bench unit whose name the registry maps to that
// row. A row that no bench unit reaches (a model of its own such as BLUSK7, or a type served by
// another family's tester such as BZELMA) takes the bench unit of the same tester or family, renamed
// to the row's type and put on a bench of its own. Nothing when there is no such unit.
std::optional<BenchUnit> UnitFor(const AutotesterEntry* row)
{
    const QJsonArray units = DefaultUnits();
    for (const QJsonValue& value : units) {
        const QJsonObject unit = value.toObject();
        if (FindAutotesterEntry(unit.value("deviceName").toString()) == row)
            return FromJson(unit, QByteArray());
    }
    const QString prefix = QString::fromLatin1(row->prefix);
    const QString family = prefix.left(prefix.size() - ModelDigits(prefix).size());
    for (const QJsonValue& value : units) {
        QJsonObject unit = value.toObject();
        const QString name = unit.value("deviceName").toString();
        const AutotesterEntry* other = FindAutotesterEntry(name);
        const bool sameTester = other != nullptr && other->create == row->create
                             && other->createWithText == row->createWithText;
        if (!sameTester && !name.startsWith(family))
            continue;
        unit.insert("deviceName", family == prefix ? prefix + ModelDigits(name) : prefix);
        const QByteArray scenario = QJsonDocument(QJsonObject{{"units", QJsonArray{unit}}}).toJson();
        return FromJson(unit, scenario);
    }
    return std::nullopt;
}

// A line that gives a verdict or belongs to one: the result and parameter lines, an overall result,
// a passed or failed cell written as a line.
bool IsVerdictLine(const QString& line)
{
    for (const char* mark : {"Result: ", "Parameters: ", "Overall test result", "test passed", "test failed",
                             "Passed", "Failed"}) {
        if (line.contains(QLatin1String(mark)))
            return true;
    }
    return false;
}

} // namespace

class TestCancelledTests : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterUnitPackages();
        // A row per test of every tester: the connection and the testers' ready delays (up to a
        // minute) are the most of a row, so the clock runs a thousand times faster than the stand's.
        StandClock::SetScale(0.001);
    }
    void cancelledAtStart_data();
    void cancelledAtStart();
};

void TestCancelledTests::cancelledAtStart_data()
{
    QTest::addColumn<QString>("unitName");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("nodeId");
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("test");

    int count = 0;
    const AutotesterEntry* table = AutotesterTable(&count);
    int testers = 0;
    for (int i = 0; i < count; ++i) {
        const AutotesterEntry* row = &table[i];
        if (row->create == nullptr && row->createWithText == nullptr)
            continue;
        const std::optional<BenchUnit> unit = UnitFor(row);
        QVERIFY2(unit.has_value(), row->prefix);
        std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(unit->name, unit->serial, unit->nodeId));
        QVERIFY2(tester != nullptr, qPrintable(unit->name));
        const QStringList tests = tester->GetTestNames();
        QVERIFY2(!tests.isEmpty(), qPrintable(unit->name));
        for (const QString& test : tests) {
            QTest::newRow(qPrintable(unit->name + ": " + test))
                << unit->name << unit->serial << unit->nodeId << unit->scenario << test;
        }
        ++testers;
    }
    QVERIFY(testers > 0);
}

void TestCancelledTests::cancelledAtStart()
{
    QFETCH(QString, unitName);
    QFETCH(QString, serial);
    QFETCH(QString, nodeId);
    QFETCH(QByteArray, scenario);
    QFETCH(QString, test);
    if (!scenario.isEmpty())
        QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);

    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(unitName, serial, nodeId));
    QVERIFY(tester != nullptr);
    Select(tester.get(), {test}, {});

    // Both ends of the cancelled test, taken in the tester's thread.
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> startedAt{-1};
    std::atomic<qint64> endedAt{-1};
    QObject times;
    QObject::connect(
        tester.get(), &GenericAutotester::TestFactorChanged, &times,
        [&](const QString& name) {
            if (name == test)
                startedAt = clock.elapsed();
        },
        Qt::DirectConnection);
    QObject::connect(
        tester.get(), &GenericAutotester::TestFinished, &times, [&] { endedAt = clock.elapsed(); }, Qt::DirectConnection);

    const Report report = Run(tester.get(), 60000, test);
    QVERIFY(report.finished);
    QVERIFY2(report.lines.contains("# " + test), qPrintable(report.lines.join('\n')));
    QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::Cancelled);

    // Nothing of a verdict after the test's start: no table, no result line, no passed or failed.
    QVERIFY2(report.TablesOf(test).isEmpty(), qPrintable(report.Section(test).join('\n')));
    for (const QString& line : report.Section(test))
        QVERIFY2(!IsVerdictLine(line), qPrintable(line));
    // Only this test ran, so no status line of the window may judge anything either.
    for (const QString& line : report.status)
        QVERIFY2(!IsVerdictLine(line), qPrintable(line));
    QCOMPARE(report.statuses.at(tester->GetTestNames().indexOf(test)), 2);

    QVERIFY(startedAt >= 0 && endedAt >= startedAt);
    QVERIFY2(endedAt - startedAt <= kEndBoundMs, qPrintable(QString::number(endedAt - startedAt) + " ms"));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

QTEST_MAIN(TestCancelledTests)
#include "tst_cancelledtests.moc"
