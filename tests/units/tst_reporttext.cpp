// What a unit says over CAN is text in the report, never markup. A BGARN22 unit on the simulated
// stand announces a name and a version with "<" or "&" in them; a whole run with its CAN exchange test
// puts them in the report's header, the CAN table and the run's refusal line, and the report, laid out
// as a browser lays it out, shows each as the unit said it. The raw HTML holds no tag of the unit's.
#include "framework/unitregistry.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/benchunits.h"
#include "tests/support/shownreport.h"
#include "units/unitpackages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

using namespace unitrun;

namespace {

const char kCanTest[] = "CAN bus exchange test.";
const char kTested[] = "BGARN22";
constexpr int kSerial = 1001;

// The bench's BGARN22 unit announcing this name and version.
QByteArray Announcing(const QString& name, const QString& version)
{
    for (const QJsonValue& value : benchunits::BuiltInUnits()) {
        QJsonObject unit = value.toObject();
        if (unit.value(QStringLiteral("serial")).toInt() != kSerial)
            continue;
        unit.insert(QStringLiteral("deviceName"), name);
        unit.insert(QStringLiteral("version"), version);
        return QJsonDocument(QJsonObject{{QStringLiteral("units"), QJsonArray{unit}}}).toJson();
    }
    return QByteArray();
}

} // namespace

class TestReportText : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    void announcedStringsShownAsText_data();
    void announcedStringsShownAsText();
};

void TestReportText::announcedStringsShownAsText_data()
{
    QTest::addColumn<QString>("text");    // what the unit announces
    QTest::addColumn<QString>("escaped"); // how the raw HTML holds it
    QTest::addColumn<bool>("asName");     // announced as its name too (and so refused), or as its version only

    const QStringList texts[] = {{"2.10<b>", "2.10&lt;b&gt;"}, {"A&B", "A&amp;B"}, {"<script>", "&lt;script&gt;"},
                                 {"2.10", "2.10"}};
    for (const QStringList& text : texts) {
        QTest::newRow(qPrintable("version " + text.at(0))) << text.at(0) << text.at(1) << false;
        QTest::newRow(qPrintable("name and version " + text.at(0))) << text.at(0) << text.at(1) << true;
    }
}

void TestReportText::announcedStringsShownAsText()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QFETCH(bool, asName);

    const QByteArray bench = Announcing(asName ? text : QString(kTested), text);
    QVERIFY(!bench.isEmpty());
    QVERIFY(StandSim_LoadScenario(bench.constData()) == 1);
    const std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(kTested, QString::number(kSerial), "11"));
    QVERIFY(tester != nullptr);
    QString can;
    for (const QString& name : tester->GetTestNames()) {
        if (name.contains(QLatin1String(kCanTest)))
            can = name;
    }
    QVERIFY(!can.isEmpty());
    Select(tester.get(), {can}, {});
    const Report report = Run(tester.get(), 120000);
    QVERIFY(report.finished);

    const QString raw = report.html.join('\n');
    const shownreport::Shown shown = shownreport::Read(raw);
    const QString all = raw + "\n----\n" + shown.lines.join('\n');
    // The header's version line, made from what the connection read.
    const QString versionLine = "Firmware version: " + text + ".";
    QVERIFY2(shown.lines.contains(versionLine), qPrintable(all));
    QVERIFY2(raw.contains("<p>Firmware version: " + escaped + ".</p>"), qPrintable(all));
    if (text != escaped)
        QVERIFY2(!raw.contains(text), qPrintable(all));

    QString where;
    QString shownText;
    if (asName) {
        // Another type: the run ends at the connection with the announced name in its refusal line.
        QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::AnotherUnitType);
        const QString announced = JudgeAnnouncedName(kTested, text).name;
        const QString refusal = "Error: the unit names itself " + announced + ", not the tested type " + kTested
                              + "; no test is run.";
        QVERIFY2(report.lines.contains(refusal), qPrintable(report.lines.join('\n')));
        QVERIFY2(shown.lines.contains(refusal), qPrintable(all));
        QVERIFY(shown.tables.isEmpty());
        where = "refusal line";
        shownText = shown.lines.filter("names itself").value(0);
    } else {
        // The CAN table as the tester made it, cell for cell, with the version in its own cell.
        QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::Completed);
        const QList<ORVTable> tables = report.TablesOf(can);
        QCOMPARE(tables.size(), 1);
        QCOMPARE(tables.first().value(1).value(3), text);
        QCOMPARE(shown.tables.size(), 1);
        QCOMPARE(shown.tables.first(), tables.first());
        QVERIFY2(raw.contains("<td align=center>" + escaped + "</td>"), qPrintable(all));
        where = "CAN table's version cell";
        shownText = shown.tables.first().value(1).value(3);
    }
    qInfo().noquote() << QString("%1 | %2 | raw: %3 | shown: %4 | header: %5")
                             .arg(text, where, escaped, shownText, shown.lines.filter("Firmware version").value(0));
}

QTEST_MAIN(TestReportText)
#include "tst_reporttext.moc"
