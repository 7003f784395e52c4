// The report writer: its HTML lines, the report document, file naming and numbering below
// "Reports", finding and showing a unit's reports, and Word documents through the word processor.
#include "framework/reportsaver.h"
#include "framework/reportviewers.h"
#include "platform/ownfile.h"
#include "platform/wordprocessor.h"
#include "tests/support/autotesterfixture.h"
#include "tests/support/filedialog.h"
#include "tests/support/russiantexts.h"
#include "tests/support/shard.h"
#include "tests/support/shownreport.h"
#include "tests/support/smallfilesystem.h"
#include "tests/support/standinoffice.h"
#include "tests/support/takennames.h"
#include "tests/support/urlcatcher.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>


using autotestfixture::Settings;
using testsupport::AnswerFileDialog;
using testsupport::Everything;
using testsupport::Place;
using testsupport::Standing;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

const QStringList kHead = {
    "<!DOCTYPE html>", "<html lang=\"ru\">", "<head>",
    "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=UTF-8\">", "<title>ORV unit test report</title>",
    "<style type=\"text/css\">",
    "table.reporttablestyle {", "border-width: 3px;", "border-spacing: 0px;", "border-style: solid;",
    "border-color: black;", "border-collapse: collapse;", "}", "table.reporttablestyle th {", "border-width: 3px;",
    "padding: 1px;", "border-style: solid;", "border-color: black;", "}", "table.reporttablestyle td {",
    "border-width: 1px;", "padding: 1px;", "border-style: solid;", "border-color: black;", "}", "</style>", "<body>",
};

// The unit strings that must reach the reader as they are, and how the HTML holds them.
const QStringList kUnitStrings[] = {{"2.10<b>", "2.10&lt;b&gt;"}, {"A&B", "A&amp;B"}, {"<script>", "&lt;script&gt;"},
                                    {"2.10", "2.10"}};

QString RefusalLine(const QString& announced)
{
    return "Error: the unit names itself " + announced + ", not the tested type BGARN22; no test is run.";
}

const ORVTableRow kCanHeader{"Input voltage", "Expected name", "Actual name", "Firmware version", "Result"};

// A cell in several lines, as TIVEN's sensor tables write them.
const QString kBrokenCell = "2 В: 20; 30; 50" + kReportLineBreak + "5 В: 20; 30; 50" + kReportLineBreak;

// Drops the dated text of the start and end lines, which change with the clock.
QStringList Undated(QStringList lines)
{
    static const QRegularExpression date(QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d"));
    for (QString& line : lines)
        line.replace(date, QStringLiteral("<date>"));
    return lines;
}

// Two threads meet here before each round, so that their saves start together.
class Meeting
{
public:
    void Wait()
    {
        const int round = rounds.load();
        if (arrived.fetch_add(1) == 1) {
            arrived.store(0);
            rounds.fetch_add(1);
            return;
        }
        while (rounds.load() == round)
            std::this_thread::yield();
    }

private:
    std::atomic<int> arrived{0};
    std::atomic<int> rounds{0};
};

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { autotestfixture::IsolateSettings(); }
    void init();
    void cleanup();

    void appendedLines_data();
    void appendedLines();
    void resetStartsOver();
    void unitStringsShownAsText_data();
    void unitStringsShownAsText();
    void unitType_data();
    void unitType();
    void documentBytes();
    void numbering_data();
    void numbering();
    void secondSaveHoldsTwoEndLines();
    void namesCannotLeaveTheReportFolder();
    void saveFailures_data();
    void saveFailures();
    void findReportFileAsks_data();
    void findReportFileAsks();
    void showReport();
    void wordDocument();
    void wordDocumentShowsTextAsText();
    void wordTitleKeepsItsLanguage();
    void wordSaveFailures_data();
    void wordSaveFailures();
    void takenNamesPassedBy_data();
    void takenNamesPassedBy();
    void racingSaves();
    void saveRefusals_data();
    void saveRefusals();
    void diskFaults_data();
    void diskFaults();
    void wordPlaceTakenMeanwhile_data();
    void wordPlaceTakenMeanwhile();

private:
    QTemporaryDir* dir = nullptr;
    QString previousDir;
    QByteArray previousTmp;
};

void TestReport::init()
{
    // Shares of test functions: the two that make a word processor document fall in different ones.
    if (!testsupport::CurrentFunctionInThisShard(*this))
        QSKIP("another share's");
    previousDir = QDir::currentPath();
    dir = new QTemporaryDir;
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
    // The word processor works in a folder below the system's temporary folder: put that here,
    // so that what it leaves behind is recognisably this test's.
    previousTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir->path()));
    Settings().clear();
}

void TestReport::cleanup()
{
    QDir::setCurrent(previousDir);
    if (previousTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previousTmp);
    delete dir;
    dir = nullptr;
    Settings().clear();
}

void TestReport::appendedLines_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<ORVTable>("table");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("test name") << "name" << ORVTable{{"Power consumption test."}}
                               << QStringList{"<h3>Power consumption test.</h3>"};
    // Every text is shown as it is: a "<" or "&" never opens markup, whoever wrote it.
    QTest::newRow("text line as text") << "text" << ORVTable{{"a < b & c"}}
                                       << QStringList{"<p>&nbsp &nbsp &nbsp &nbsp a &lt; b &amp; c</p>"};
    QTest::newRow("test name as text") << "name" << ORVTable{{"<i>\"x\"</i>"}}
                                       << QStringList{"<h3>&lt;i&gt;&quot;x&quot;&lt;/i&gt;</h3>"};
    QTest::newRow("line break in a line") << "text" << ORVTable{{"a" + kReportLineBreak + "<br>"}}
                                          << QStringList{"<p>&nbsp &nbsp &nbsp &nbsp a<br>&lt;br&gt;</p>"};
    QTest::newRow("cells as text, line breaks kept")
        << "table" << ORVTable{{"A&B", "<th>"}, {"2.10<b>", "1; 2" + kReportLineBreak + "3 & 4" + kReportLineBreak}}
        << QStringList{"<div align=\"right\">", "<table class=\"reporttablestyle\">", "<tr>",
                       "<th align=center>A&amp;B</th>", "<th align=center>&lt;th&gt;</th>", "</tr>", "<tr>",
                       "<td align=center>2.10&lt;b&gt;</td>", "<td align=center>1; 2<br>3 &amp; 4<br></td>", "</tr>",
                       "</table>", "</div>"};
    QTest::newRow("empty table") << "table" << ORVTable{}
                                 << QStringList{"<div align=\"right\">", "<table class=\"reporttablestyle\">",
                                                "</table>", "</div>"};
    QTest::newRow("header only") << "table" << ORVTable{{"A", "B"}}
                                 << QStringList{"<div align=\"right\">", "<table class=\"reporttablestyle\">", "<tr>",
                                                "<th align=center>A</th>", "<th align=center>B</th>", "</tr>",
                                                "</table>", "</div>"};
    QTest::newRow("rows of their own length")
        << "table" << ORVTable{{"H"}, {"1", "2"}, {}}
        << QStringList{"<div align=\"right\">", "<table class=\"reporttablestyle\">", "<tr>", "<th align=center>H</th>",
                       "</tr>", "<tr>", "<td align=center>1</td>", "<td align=center>2</td>", "</tr>", "<tr>", "</tr>",
                       "</table>", "</div>"};
}

void TestReport::appendedLines()
{
    QFETCH(QString, kind);
    QFETCH(ORVTable, table);
    QFETCH(QStringList, expected);
    ORV_report_saver saver("BGARN22", "1234", "2.10", nullptr);
    const int start = saver.Lines().size();
    if (kind == "name")
        saver.AppendTestName(table.value(0).value(0));
    else if (kind == "text")
        saver.AppendString(table.value(0).value(0));
    else
        saver.AppendTable(table);
    QCOMPARE(saver.Lines().mid(start), expected);
}

void TestReport::resetStartsOver()
{
    ORV_report_saver saver("BGARN22", "1234", "2.10", nullptr);
    QCOMPARE(Undated(saver.Lines()),
             (QStringList{"<hr noshade color=\"black\">", "<p>Unit test started <date>.</p>", "<p>Firmware version: 2.10.</p>"}));
    saver.AppendString("gone");
    // The version is read from the unit: shown, never taken as markup.
    saver.ResetReport("77", "<b>1&2</b>");
    QCOMPARE(Undated(saver.Lines()),
             (QStringList{"<hr noshade color=\"black\">", "<p>Unit test started <date>.</p>",
                          "<p>Firmware version: &lt;b&gt;1&amp;2&lt;/b&gt;.</p>"}));
    QCOMPARE(saver.ReportPrefix(), QString("BGARN22_77"));
    QVERIFY(QMetaType::type("ORVTable") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("ORVTableRow") != QMetaType::UnknownType);
}

// A unit's name and version with markup characters in the header, a line and the cells of a table:
// the saved file holds them escaped, and the page shows each as the unit said it, the table's cells as
// the tester made them, a cell's line break as a line break.
void TestReport::unitStringsShownAsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    for (const QStringList& text : kUnitStrings)
        QTest::newRow(qPrintable(text.at(0))) << text.at(0) << text.at(1);
}

void TestReport::unitStringsShownAsText()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    ORV_report_saver saver("BGARN22", "1234", text, nullptr);
    saver.AppendTestName("CAN bus exchange test.");
    saver.AppendString(RefusalLine(text));
    const ORVTable table{kCanHeader, {"48 volt", "BGARN22", text, text, "DeviceName - no match"}, {"51 volt", kBrokenCell}};
    saver.AppendTable(table);
    saver.AppendString("Overall test result: test failed.");
    QVERIFY(saver.SaveReport());

    const QString raw = QString::fromUtf8(ReadAll(saver.LastSavedFile()));
    QVERIFY2(raw.contains("<p>Firmware version: " + escaped + ".</p>"), qPrintable(raw));
    QVERIFY2(raw.contains("<td align=center>" + escaped + "</td>"), qPrintable(raw));
    QVERIFY2(raw.contains("<td align=center>2 В: 20; 30; 50<br>5 В: 20; 30; 50<br></td>"), qPrintable(raw));
    if (text != escaped)
        QVERIFY2(!raw.contains(text), qPrintable(raw));

    const shownreport::Shown shown = shownreport::Read(raw);
    const QString all = shown.lines.join('\n');
    QVERIFY2(shown.lines.contains("Firmware version: " + text + "."), qPrintable(all));
    QVERIFY2(shown.lines.contains(RefusalLine(text)), qPrintable(all));
    // Nothing the unit said swallowed what came after it.
    QVERIFY2(shown.lines.last().startsWith("Tests finished "), qPrintable(all));
    QCOMPARE(shown.lines.value(shown.lines.size() - 2), QString("Overall test result: test failed."));
    QCOMPARE(shown.tables.size(), 1);
    QCOMPARE(shown.tables.first().mid(0, 2), table.mid(0, 2));
    QCOMPARE(shown.tables.first().value(2).value(1), QString("2 В: 20; 30; 50\n5 В: 20; 30; 50"));
    qInfo().noquote() << QString("%1 | raw cell: %2 | shown cell: %3 | shown line: %4")
                             .arg(text, escaped, shown.tables.first().value(1).value(3), shown.lines.filter("names itself").value(0));
}

void TestReport::unitType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::newRow("model number") << "BGARN22" << "BGARN";
    QTest::newRow("no digits") << "TROVA" << "TROVA";
    QTest::newRow("digits inside") << "B2X3" << "B2X";
    QTest::newRow("only digits keep the first") << "123" << "1";
    QTest::newRow("other decimal digits") << QString("BGARN") + QChar(0x0663) << "BGARN";
    QTest::newRow("empty") << "" << "";
}

void TestReport::unitType()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QCOMPARE(ORV_report_saver::UnitType(name), type);
}

void TestReport::documentBytes()
{
    ORV_report_saver saver("BGARN22", "1234", "2.10", nullptr);
    saver.AppendTestName("Тест");
    saver.AppendTable({{"A"}, {"1"}});
    QVERIFY(saver.SaveReport());
    QCOMPARE(saver.LastSavedFile(), QString("Reports/BGARN/BGARN22/BGARN22_1234.html"));

    const QByteArray bytes = ReadAll(saver.LastSavedFile());
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("</html>\r\n"));
    QStringList lines = QString::fromUtf8(bytes).split("\r\n");
    QCOMPARE(lines.takeLast(), QString());
    QStringList expected = kHead;
    expected << "<div align=\"center\"><header>" << "<h2>Unit test report</h2>" << "</header>"
             << "Unit type: BGARN22, serial number: 1234" << "</div>" << "<hr noshade color=\"black\">"
             << "<p>Unit test started <date>.</p>" << "<p>Firmware version: 2.10.</p>" << "<h3>Тест</h3>"
             << "<div align=\"right\">" << "<table class=\"reporttablestyle\">" << "<tr>" << "<th align=center>A</th>"
             << "</tr>" << "<tr>" << "<td align=center>1</td>" << "</tr>" << "</table>" << "</div>"
             << "<p>Tests finished <date>.</p>" << "</body>" << "</html>";
    QCOMPARE(Undated(lines), expected);
}

void TestReport::numbering_data()
{
    QTest::addColumn<bool>("word");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("next");

    const QString d = "Reports/BGARN/BGARN22/";
    QTest::newRow("first report has no number") << false << QStringList{} << d + "BGARN22_1234.html";
    QTest::newRow("second is _1") << false << QStringList{d + "BGARN22_1234.html"} << d + "BGARN22_1234_1.html";
    QTest::newRow("after the highest") << false << QStringList{d + "BGARN22_1234_5.html", d + "BGARN22_1234_2.html"}
                                       << d + "BGARN22_1234_6.html";
    // Another serial number that starts alike is another unit's report.
    QTest::newRow("other serial does not count") << false << QStringList{d + "BGARN22_12345.html", d + "BGARN22_12345_3.html"}
                                                 << d + "BGARN22_1234.html";
    QTest::newRow("copies do not count") << false << QStringList{d + "BGARN22_1234_copy.html", d + "BGARN22_1234_7.html.bak"}
                                         << d + "BGARN22_1234.html";
    QTest::newRow("a folder is not a report") << false << QStringList{d + "BGARN22_1234_4.html/x"} << d + "BGARN22_1234.html";
    // One numbering over every format: a report kept as HTML never takes a Word document's number,
    // nor one of an HTML report.
    QTest::newRow("after a Word document") << false << QStringList{d + "BGARN22_1234_3.doc"} << d + "BGARN22_1234_4.html";
    QTest::newRow("after the first Word document") << false << QStringList{d + "BGARN22_1234.doc"}
                                                   << d + "BGARN22_1234_1.html";
    QTest::newRow("after the highest of either") << false
                                                 << QStringList{d + "BGARN22_1234_2.html", d + "BGARN22_1234_3.doc",
                                                                d + "BGARN22_1234_3.html"}
                                                 << d + "BGARN22_1234_4.html";
    QTest::newRow("other formats do not count") << false << QStringList{d + "BGARN22_1234_5.docx", d + "BGARN22_1234_6.htm"}
                                                << d + "BGARN22_1234.html";
}

void TestReport::numbering()
{
    QFETCH(bool, word);
    QFETCH(QStringList, present);
    QFETCH(QString, next);
    Settings().setValue("typeDoc", word);
    for (const QString& path : present)
        Touch(path);
    ORV_report_saver saver("BGARN22", "1234", "2.10", nullptr);
    QVERIFY(saver.SaveReport());
    QCOMPARE(saver.LastSavedFile(), next);
    QVERIFY(QFileInfo(next).isFile());
}

void TestReport::secondSaveHoldsTwoEndLines()
{
    ORV_report_saver saver("TROVA", "1000", "Unknown", nullptr);
    QVERIFY(saver.SaveReport());
    QCOMPARE(saver.LastSavedFile(), QString("Reports/TROVA/TROVA/TROVA_1000.html"));
    QVERIFY(saver.SaveReport());
    QCOMPARE(saver.LastSavedFile(), QString("Reports/TROVA/TROVA/TROVA_1000_1.html"));
    QCOMPARE(ReadAll(saver.LastSavedFile()).count("<p>Tests finished "), 2);
    QCOMPARE(ReadAll("Reports/TROVA/TROVA/TROVA_1000.html").count("<p>Tests finished "), 1);
}

void TestReport::namesCannotLeaveTheReportFolder()
{
    ORV_report_saver saver("../../BG<b>", "1/../x*", "1", nullptr);
    QVERIFY(saver.SaveReport());
    QCOMPARE(saver.LastSavedFile(), QString("Reports/______BG_b_/______BG_b_/______BG_b__1____x_.html"));
    const QStringList outside = QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QCOMPARE(outside, QStringList{"Reports"});
    const QByteArray bytes = ReadAll(saver.LastSavedFile());
    QVERIFY(bytes.contains("Unit type: ../../BG&lt;b&gt;, serial number: 1/../x*\r\n"));
    QVERIFY(!bytes.contains("<b>"));
}

void TestReport::saveFailures_data()
{
    QTest::addColumn<QString>("blocker");
    QTest::newRow("Reports is a file") << "Reports";
    QTest::newRow("unit folder is a file") << "Reports/BGARN/BGARN22";
    // No identified unit: nothing is written, not even a folder.
    QTest::newRow("placeholder name") << "--";
    QTest::newRow("empty name") << "";
}

void TestReport::saveFailures()
{
    QFETCH(QString, blocker);
    const bool namesUnit = blocker.startsWith("Reports");
    if (namesUnit)
        Touch(blocker);
    ORV_report_saver saver(namesUnit ? QString("BGARN22") : blocker, "1234", "2.10", nullptr);
    const int before = saver.Lines().size();
    QVERIFY(!saver.SaveReport());
    QVERIFY(!saver.LastError().isEmpty());
    QCOMPARE(saver.Lines().size(), before);
    if (!namesUnit)
        QVERIFY(!QDir().exists("Reports"));
    else
        QCOMPARE(ReadAll(blocker), QByteArray());
}

void TestReport::findReportFileAsks_data()
{
    QTest::addColumn<QString>("pick");
    QTest::addColumn<int>("number");
    const QString d = "Reports/BGARN/BGARN22/";
    QTest::newRow("cancel") << QString() << -1;
    QTest::newRow("first report") << d + "BGARN22_1234.html" << 0;
    QTest::newRow("numbered report") << d + "BGARN22_1234_12.html" << 12;
    // A report kept as HTML is one of the unit's reports whichever format is chosen, and so is a
    // Word document.
    QTest::newRow("Word document") << d + "BGARN22_1234_7.doc" << 7;
    QTest::newRow("another serial") << d + "BGARN22_12345.html" << -1;
    QTest::newRow("elsewhere") << QString("Reports/BGARN22_1234_3.html") << -1;
}

void TestReport::findReportFileAsks()
{
    QFETCH(QString, pick);
    QFETCH(int, number);
    const QString d = "Reports/BGARN/BGARN22/";
    for (const QString& name : {d + "BGARN22_1234.html", d + "BGARN22_1234_12.html", d + "BGARN22_1234_7.doc",
                                d + "BGARN22_12345.html", QString("Reports/BGARN22_1234_3.html")})
        Touch(name);
    AnswerFileDialog(pick.isEmpty() ? QString() : QFileInfo(pick).absoluteFilePath());
    QCOMPARE(FindReportFile(d, "BGARN22_1234", true), number);
    AnswerFileDialog(pick.isEmpty() ? QString() : QFileInfo(pick).absoluteFilePath());
    const QString picked = PickReportFile(d, "BGARN22_1234");
    QCOMPARE(picked.isEmpty(), number < 0);
    if (number >= 0)
        QCOMPARE(QFileInfo(picked).absoluteFilePath(), QFileInfo(pick).absoluteFilePath());
    QCOMPARE(FindReportFile(d, "BGARN22_1234", false), 12);
}

void TestReport::showReport()
{
    testsupport::UrlCatcher catcher;
    ORV_report_saver saver("BGARN22", "1234", "2.10", nullptr);
    QSignalSpy notShown(&saver, &ORV_report_saver::ReportNotShown);
    saver.ShowReport();
    QVERIFY(catcher.opened.isEmpty());
    // The button is never silent: without a report it says so.
    QCOMPARE(notShown.count(), 1);
    QCOMPARE(notShown.at(0).at(0).toString(), QString("No report of this unit has been saved yet."));

    QVERIFY(saver.SaveReport());
    QVERIFY(saver.SaveReport());
    saver.ShowReport();
    QCOMPARE(catcher.opened.size(), 1);
    QCOMPARE(catcher.opened.at(0).toLocalFile(),
             QDir::current().absoluteFilePath("Reports/BGARN/BGARN22/BGARN22_1234_1.html"));

    // What was kept is shown, whichever format is chosen now: the newest report, of either format.
    Settings().setValue("typeDoc", true);
    saver.ShowReport();
    QCOMPARE(catcher.opened.size(), 2);
    QCOMPARE(catcher.opened.at(1).toLocalFile(),
             QDir::current().absoluteFilePath("Reports/BGARN/BGARN22/BGARN22_1234_1.html"));
    Touch("Reports/BGARN/BGARN22/BGARN22_1234_2.doc");
    Settings().setValue("typeDoc", false);
    saver.ShowReport();
    QCOMPARE(catcher.opened.size(), 3);
    QCOMPARE(catcher.opened.at(2).toLocalFile(),
             QDir::current().absoluteFilePath("Reports/BGARN/BGARN22/BGARN22_1234_2.doc"));
    // Two of one number (kept before every format shared one numbering): the one written last.
    Touch("Reports/BGARN/BGARN22/BGARN22_1234_3.html");
    Touch("Reports/BGARN/BGARN22/BGARN22_1234_3.doc");
    QFile older("Reports/BGARN/BGARN22/BGARN22_1234_3.doc");
    QVERIFY(older.open(QIODevice::ReadWrite));
    QVERIFY(older.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    older.close();
    saver.ShowReport();
    QCOMPARE(catcher.opened.size(), 4);
    QCOMPARE(catcher.opened.at(3).toLocalFile(),
             QDir::current().absoluteFilePath("Reports/BGARN/BGARN22/BGARN22_1234_3.html"));
    QCOMPARE(notShown.count(), 1);

    // A link is no report kept, even in a higher number: what it leads to is never opened.
    QVERIFY(Place("outside link", "Reports/BGARN/BGARN22/BGARN22_1234_9.html"));
    saver.ShowReport();
    QCOMPARE(catcher.opened.size(), 5);
    QCOMPARE(catcher.opened.at(4).toLocalFile(),
             QDir::current().absoluteFilePath("Reports/BGARN/BGARN22/BGARN22_1234_3.html"));
    QCOMPARE(notShown.count(), 1);

    QVERIFY(QDir("Reports/BGARN/BGARN22").removeRecursively());
    saver.ShowReport();
    QCOMPARE(catcher.opened.size(), 5);
    QCOMPARE(notShown.count(), 2);
}

void TestReport::wordDocument()
{
    if (!platform::WordProcessorInstalled())
        QSKIP("LibreOffice Writer (soffice) is not installed here");
    Settings().setValue("typeDoc", true);
    ORV_report_saver saver("TROVA1", "1000", "Unknown", nullptr);
    saver.AppendTestName("Power consumption test.");
    saver.AppendTable({{"Parameter"}, {"Power consumption"}});
    QVERIFY2(saver.SaveReport(), qPrintable(saver.LastError()));
    QCOMPARE(saver.LastSavedFile(), QString("Reports/TROVA/TROVA1/TROVA1_1000.doc"));
    const QByteArray doc = ReadAll(saver.LastSavedFile());
    // A Word 97 document is a compound file; its text is stored as UTF-16.
    QVERIFY(doc.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));
    const QString text("Power consumption test.");
    QVERIFY(doc.contains(QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)));
    // Neither the temporary HTML file, nor the conversion's folder, nor a word processor is left behind.
    QCOMPARE(QDir::current().entryList({"OrvReportTemp*", "orv-word-*"}, QDir::AllEntries), QStringList());
    const QByteArray here = QFile::encodeName(QDir::currentPath());
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        const QByteArray cmdline = ReadAll("/proc/" + pid + "/cmdline");
        QVERIFY2(!cmdline.contains(here), cmdline.constData());
    }

    QVERIFY(saver.SaveReport());
    QCOMPARE(saver.LastSavedFile(), QString("Reports/TROVA/TROVA1/TROVA1_1000_1.doc"));
}

// The Word document made from such a report holds the same text: each string whole in its cell (a
// Word cell ends with 0x07) and its paragraph (0x0D), the broken cell with Word's line break (0x0B).
void TestReport::wordDocumentShowsTextAsText()
{
    if (!platform::WordProcessorInstalled())
        QSKIP("LibreOffice Writer (soffice) is not installed here");
    Settings().setValue("typeDoc", true);
    ORV_report_saver saver("BGARN22", "1234", kUnitStrings[0].at(0), nullptr);
    ORVTable table{kCanHeader};
    for (const QStringList& text : kUnitStrings) {
        saver.AppendString(RefusalLine(text.at(0)));
        table << ORVTableRow{"48 volt", "BGARN22", text.at(0), text.at(0), "DeviceName - no match"};
    }
    table << ORVTableRow{"51 volt", kBrokenCell};
    saver.AppendTable(table);
    QVERIFY2(saver.SaveReport(), qPrintable(saver.LastError()));
    const QByteArray doc = ReadAll(saver.LastSavedFile());
    const auto utf16 = [](const QString& text) {
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    const QChar cellEnd(0x07);
    const QChar lineBreak(0x0B);
    QVERIFY(doc.contains(utf16("Firmware version: " + kUnitStrings[0].at(0) + ".\r")));
    for (const QStringList& text : kUnitStrings) {
        QVERIFY2(doc.contains(utf16(RefusalLine(text.at(0)) + "\r")), qPrintable(text.at(0)));
        QVERIFY2(doc.contains(utf16(cellEnd + text.at(0) + cellEnd + text.at(0) + cellEnd)), qPrintable(text.at(0)));
        qInfo().noquote() << QString("Word: %1 whole in its line and its cells").arg(text.at(0));
    }
    QVERIFY(doc.contains(utf16(QString("2 В: 20; 30; 50") + lineBreak + "5 В: 20; 30; 50")));
}

// A Russian report's Word document is titled in Russian: the HTML that reaches the word processor
// names its character set before its title, and the document holds the title whole, in the
// character set its properties declare (the office writes them as UTF-8, code page 65001).
void TestReport::wordTitleKeepsItsLanguage()
{
    const testsupport::RussianTexts texts(true, {"orv_reportsaver_ru"});
    QVERIFY(texts.Loaded());
    const QString title = QString::fromUtf8("Отчёт о проверке блока ORV");
    Settings().setValue("typeDoc", true);
    {
        const testsupport::StandInOffice office(testsupport::StandInOffice::Converts());
        QVERIFY(office.ok);
        ORV_report_saver saver("TROVA1", "1000", "Unknown", nullptr);
        QVERIFY2(saver.SaveReport(), qPrintable(saver.LastError()));
        const QString given = QString::fromUtf8(ReadAll(saver.LastSavedFile()));
        const int charset = given.indexOf("<meta http-equiv=\"Content-Type\" content=\"text/html;charset=UTF-8\">");
        const int titled = given.indexOf("<title>" + title + "</title>");
        QVERIFY2(charset >= 0 && titled > charset, qPrintable(given.left(400)));
    }
    if (!platform::WordProcessorInstalled())
        QSKIP("LibreOffice Writer (soffice) is not installed here");
    ORV_report_saver saver("TROVA1", "1000", "Unknown", nullptr);
    QVERIFY2(saver.SaveReport(), qPrintable(saver.LastError()));
    const QByteArray doc = ReadAll(saver.LastSavedFile());
    // The summary's code page property (a two-byte integer, 65001) and its title (a counted string
    // with its closing zero).
    QVERIFY(doc.contains(QByteArray::fromHex("02000000E9FD0000")));
    const QByteArray text = title.toUtf8();
    QByteArray counted = QByteArray::fromHex("1E000000");
    const quint32 length = quint32(text.size() + 1);
    for (int shift = 0; shift < 32; shift += 8)
        counted += char((length >> shift) & 0xFF);
    const int near = doc.indexOf("ORV");
    QVERIFY2(doc.contains(counted + text + '\0'), doc.mid(std::max(0, near - 80), 90).toHex(' ').constData());
}

void TestReport::wordSaveFailures_data()
{
    QTest::addColumn<bool>("russian");
    // The stand-in for the office program on the PATH; none: no word processor is installed.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("error"); // the word processor's failure, as the saver says it
    struct Row {
        const char* name;
        const char* script;
        const char* english;
        const char* russian;
    };
    // Each stand-in records its arguments and keeps the profile it was given, then misbehaves its
    // own way; the one that hangs is ended at the conversion's bound (a second in this test).
    const Row rows[] = {
        {"missing", nullptr, "Error: no word processor is installed (LibreOffice Writer: soffice was not found).",
         "Ошибка: текстовый редактор не установлен (LibreOffice Writer: программа soffice не найдена)."},
        {"fails", "exit 139", "Error: the word processor failed with exit code 139.",
         "Ошибка: текстовый редактор завершился с кодом ошибки 139."},
        {"writes nothing", "exit 0", "Error: the word processor did not write the document.",
         "Ошибка: текстовый редактор не записал документ."},
        {"writes an empty file",
         "while [ \"$1\" != --outdir ]; do shift; done; mkdir -p \"$2\"; : > \"$2/report.doc\"; exit 0",
         "Error: the word processor did not write the document.", "Ошибка: текстовый редактор не записал документ."},
        {"times out", "exec sleep 60", "Error: the word processor did not finish the conversion in time.",
         "Ошибка: текстовый редактор не завершил преобразование вовремя."},
    };
    for (bool russian : {false, true}) {
        for (const Row& row : rows) {
            QTest::addRow("%s, %s", row.name, russian ? "Russian" : "English")
                << russian << (row.script != nullptr ? QString::fromUtf8(row.script) : QString())
                << QString::fromUtf8(russian ? row.russian : row.english);
        }
    }
}

// A Word save that fails keeps the report: the HTML it was to be made from stays where the document
// would be, and the saver says why the document is missing and where the report is, in the
// technician's language.
void TestReport::wordSaveFailures()
{
    QFETCH(bool, russian);
    QFETCH(QString, script);
    QFETCH(QString, error);
    const testsupport::RussianTexts texts(russian, {"orv_reportsaver_ru"});
    QVERIFY(texts.Loaded());
    const QString here = QDir::current().absolutePath();
    ORV_report_saver saver("TROVA1", "1000", "Unknown", nullptr);
    bool saved = false;
    {
        // Without a stand-in nothing is on the PATH (the office may be installed).
        const testsupport::StandInOffice office(script.isNull() ? QString()
                                                                : "echo \"$@\" > \"" + here + "/arguments\"\n"
                                                                  "profile=\"${1#-env:UserInstallation=file://}\"\n"
                                                                  "cp -r \"$profile\" \"" + here + "/profile\"\n" + script);
        QVERIFY(office.ok);
        // The stand-in that never ends is given up after a second; the others end by themselves, and
        // their bound only catches a hang: a shell and a copy of the profile may take seconds on a
        // busy machine.
        const bool neverEnds = script.contains(QLatin1String("sleep 60"));
        const int bound = platform::SetConversionBoundMs(neverEnds ? 1000 : 30000);
        Settings().setValue("typeDoc", true);
        saver.AppendTestName("Power consumption test.");
        saved = saver.SaveReport();
        platform::SetConversionBoundMs(bound);
    }

    // No Word document, and the save says so; the report is there as HTML, named in the same words.
    QVERIFY(!saved);
    const QString kept = "Reports/TROVA/TROVA1/TROVA1_1000.html";
    QCOMPARE(saver.KeptHtmlFile(), kept);
    QCOMPARE(QDir("Reports/TROVA/TROVA1").entryList(QDir::Files), QStringList{"TROVA1_1000.html"});
    const QString where = QDir::toNativeSeparators(here + "/" + kept);
    QCOMPARE(saver.LastError(), error + (russian ? " Отчёт сохранён в формате HTML: " : " The report is kept as HTML: ")
                                    + where);
    const QString html = QString::fromUtf8(ReadAll(kept));
    QVERIFY2(html.contains("Power consumption test.") && html.contains("</html>"), qPrintable(html));
    QVERIFY(html.contains(russian ? "<title>Отчёт о проверке блока ORV</title>" : "<title>ORV unit test report</title>"));
    QCOMPARE(QDir::current().entryList({"OrvReportTemp*", "orv-word-*"}, QDir::AllEntries), QStringList());
    if (script.isNull())
        return;
    const QString arguments = QString::fromUtf8(ReadAll("arguments"));
    QVERIFY2(arguments.contains("--headless") && arguments.contains("--convert-to doc:MS Word 97")
                 && arguments.contains("-env:UserInstallation=file:///"),
             qPrintable(arguments));
    // A fresh profile that skips the office's drawing self-tests on its first start (4 s of the 5 s a
    // conversion took), and nothing else of the technician's own office settings.
    QCOMPARE(QDir("profile").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"user"});
    QCOMPARE(QDir("profile/user").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"registrymodifications.xcu"});
    const QByteArray seed = ReadAll("profile/user/registrymodifications.xcu");
    QVERIFY2(seed.contains("<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
                           "oor:op=\"fuse\"><value>99.9</value></prop></item>"),
             seed.constData());
}

// Whatever stands in a report's name (a folder, a link to nowhere or elsewhere, a FIFO, another save's
// file, in either format's name) is passed by: the report takes the next free number, everything in
// its way stays as it was, nothing is written outside, and "Show report" opens what this save wrote.
void TestReport::takenNamesPassedBy_data()
{
    QTest::addColumn<bool>("word");
    QTest::addColumn<QStringList>("placed"); // kind|name in the unit's folder
    QTest::addColumn<QString>("saved");
    for (bool word : {false, true}) {
        const QString ext = word ? ".doc" : ".html";
        const QString other = word ? ".html" : ".doc";
        const char* format = word ? "Word" : "HTML";
        QTest::addRow("a folder, %s", format) << word << QStringList{"folder|BGARN22_1234" + ext} << "BGARN22_1234_1" + ext;
        QTest::addRow("a dangling link, %s", format)
            << word << QStringList{"dangling link|BGARN22_1234" + ext} << "BGARN22_1234_1" + ext;
        QTest::addRow("a link to an outside file, %s", format)
            << word << QStringList{"outside link|BGARN22_1234" + ext} << "BGARN22_1234_1" + ext;
        QTest::addRow("a FIFO, %s", format) << word << QStringList{"fifo|BGARN22_1234" + ext} << "BGARN22_1234_1" + ext;
        QTest::addRow("another save's file, %s", format)
            << word << QStringList{"file|BGARN22_1234" + other, "file|BGARN22_1234_1" + ext} << "BGARN22_1234_2" + ext;
        QTest::addRow("another save's file made meanwhile, %s", format)
            << word << QStringList{"meanwhile|BGARN22_1234" + ext} << "BGARN22_1234_1" + ext;
        // One numbering over every format: a thing in the other format's name takes its number too.
        QTest::addRow("in the other format's name, %s", format)
            << word << QStringList{"folder|BGARN22_1234" + other} << "BGARN22_1234_1" + ext;
        QTest::addRow("one of each in a row, %s", format)
            << word
            << QStringList{"file|BGARN22_1234" + ext, "folder|BGARN22_1234_1" + ext, "dangling link|BGARN22_1234_2" + ext,
                           "fifo|BGARN22_1234_3" + other, "outside link|BGARN22_1234_4" + ext}
            << "BGARN22_1234_5" + ext;
    }
}

void TestReport::takenNamesPassedBy()
{
    QFETCH(bool, word);
    QFETCH(QStringList, placed);
    QFETCH(QString, saved);
    const QString d = "Reports/BGARN/BGARN22/";
    QMap<QString, QString> before;
    QStringList expected{saved};
    QString meanwhile;
    for (const QString& entry : placed) {
        const QString path = d + entry.section('|', 1);
        QVERIFY2(Place(entry.section('|', 0, 0), path), qPrintable(entry));
        if (entry.startsWith("meanwhile|")) {
            meanwhile = path;
            before[path] = "file of another save's report";
        } else {
            before[path] = Standing(path);
        }
        expected << entry.section('|', 1);
    }
    std::unique_ptr<testsupport::TakenMeanwhile> takenMeanwhile;
    if (!meanwhile.isEmpty())
        takenMeanwhile = std::make_unique<testsupport::TakenMeanwhile>(meanwhile);
    expected.sort();
    const testsupport::StandInOffice office(testsupport::StandInOffice::Converts());
    QVERIFY(office.ok);
    Settings().setValue("typeDoc", word);
    testsupport::UrlCatcher catcher;
    ORV_report_saver saver("BGARN22", "1234", "2.10", nullptr);
    saver.AppendString("This run.");
    QVERIFY2(saver.SaveReport(), qPrintable(saver.LastError()));
    if (takenMeanwhile)
        QVERIFY(takenMeanwhile->Taken());
    QCOMPARE(saver.LastSavedFile(), d + saved);
    const QByteArray bytes = ReadAll(d + saved);
    QVERIFY2(bytes.count("This run.") == 1 && bytes.endsWith("</html>\r\n"), bytes.constData());

    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(Standing(it.key()), it.value());
    // Nothing else is left in the folder (no temporary file or folder), nothing written outside.
    QCOMPARE(Everything(d), expected);
    QVERIFY(!QFileInfo::exists("nowhere.html"));
    if (QFileInfo::exists("outside.html"))
        QCOMPARE(ReadAll("outside.html"), QByteArray("outside"));

    saver.ShowReport();
    QCOMPARE(catcher.opened.size(), 1);
    QCOMPARE(catcher.opened.at(0).toLocalFile(), QDir::current().absoluteFilePath(d + saved));
}

// Two saves of one unit and serial number at the same moment, round after round: each is kept whole,
// in a file of its own, numbered one after the other; none fails, none overwrites the other.
void TestReport::racingSaves()
{
    constexpr int kRounds = 200;
    Meeting meeting;
    QStringList saved[2];
    QStringList failed[2];
    const auto racer = [&](int side) {
        for (int round = 0; round < kRounds; ++round) {
            ORV_report_saver saver("BGARN22", "1234", "2.10", nullptr);
            saver.AppendString(QString("Racer %1, round %2.").arg(side).arg(round));
            meeting.Wait();
            if (saver.SaveReport())
                saved[side] << saver.LastSavedFile();
            else
                failed[side] << saver.LastError();
        }
    };
    std::thread first(racer, 0);
    std::thread second(racer, 1);
    first.join();
    second.join();
    QCOMPARE(failed[0] + failed[1], QStringList());
    QSet<QString> names;
    for (int side : {0, 1}) {
        QCOMPARE(saved[side].size(), kRounds);
        for (int round = 0; round < kRounds; ++round) {
            const QString& file = saved[side].at(round);
            const QByteArray bytes = ReadAll(file);
            QVERIFY2(bytes.count("Racer ") == 1 && bytes.contains(QString("Racer %1, round %2.").arg(side).arg(round).toUtf8())
                         && bytes.count("<!DOCTYPE html>") == 1 && bytes.endsWith("</html>\r\n"),
                     qPrintable(file));
            names << QFileInfo(file).fileName();
        }
    }
    QCOMPARE(names.size(), 2 * kRounds);
    QCOMPARE(Everything("Reports/BGARN/BGARN22").size(), 2 * kRounds);
    for (int number = 1; number < 2 * kRounds; ++number)
        QVERIFY2(names.contains(QString("BGARN22_1234_%1.html").arg(number)), qPrintable(QString::number(number)));
}

// A save that cannot be kept says why, with the system's reason, in the technician's language, and
// leaves everything as it was.
void TestReport::saveRefusals_data()
{
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("placed"); // what stands in the way
    QTest::addColumn<QString>("error");
    const QString d = "Reports/BGARN/BGARN22/";
    const QString longSerial(300, QLatin1Char('7'));
    for (bool russian : {false, true}) {
        const char* language = russian ? "Russian" : "English";
        QTest::addRow("a 300-character serial, %s", language)
            << russian << longSerial << QString()
            << QString(russian ? "Ошибка: не удалось создать файл отчёта: %1 (слишком длинное имя)."
                               : "Error: the report file cannot be made: %1 (the name is too long).")
                   .arg(d + "BGARN22_" + longSerial + ".html");
        // The folder cannot be written (root passes permission bits: a file stands where it belongs).
        QTest::addRow("a file where the unit's folder belongs, %s", language)
            << russian << "1234" << "file"
            << QString(russian ? "Ошибка: не удалось создать папку отчётов: Reports/BGARN/BGARN22 (на месте папки находится файл)."
                               : "Error: the report folder cannot be created: Reports/BGARN/BGARN22 (a file stands where a folder belongs).");
        QTest::addRow("every name taken, %s", language)
            << russian << "1234" << "links"
            << QString(russian ? "Ошибка: не удалось создать файл отчёта: %1 и 99 следующих имён заняты."
                               : "Error: the report file cannot be made: %1 and the 99 names after it are taken.")
                   .arg(d + "BGARN22_1234.html");
    }
}

void TestReport::saveRefusals()
{
    QFETCH(bool, russian);
    QFETCH(QString, serial);
    QFETCH(QString, placed);
    QFETCH(QString, error);
    const QString d = "Reports/BGARN/BGARN22/";
    if (placed == "file")
        Touch("Reports/BGARN/BGARN22");
    if (placed == "links") {
        // The save gives up after a hundred names in a row, not after a million.
        for (int number = 0; number < 100; ++number)
            QVERIFY(Place("dangling link", d + "BGARN22_1234" + (number > 0 ? QString("_%1").arg(number) : QString()) + ".html"));
    }
    const QStringList before = Everything(QFileInfo("Reports/BGARN/BGARN22").isDir() ? d : "Reports/BGARN");
    const testsupport::RussianTexts texts(russian, {"orv_reportsaver_ru"});
    QVERIFY(texts.Loaded());
    ORV_report_saver saver("BGARN22", serial, "2.10", nullptr);
    QVERIFY(!saver.SaveReport());
    QCOMPARE(saver.LastError(), error);
    QCOMPARE(Everything(QFileInfo("Reports/BGARN/BGARN22").isDir() ? d : "Reports/BGARN"), before);
    QVERIFY(!QFileInfo::exists("nowhere.html"));
}

// A disk that refuses the report: mounted read-only (which refuses root too), or full. The save says
// so, with the reason, and leaves no file, not even a cut one.
void TestReport::diskFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("word");
    QTest::addColumn<QString>("error"); // a pattern
    const QString d = QRegularExpression::escape("Reports/BGARN/BGARN22/");
    QTest::newRow("read-only, no folder yet")
        << "read-only" << false
        << QRegularExpression::escape("Error: the report folder cannot be created: Reports (the disk is read-only).");
    for (bool word : {false, true}) {
        const QString ext = word ? ".doc" : ".html";
        QTest::addRow("read-only, folders there, %s", word ? "Word" : "HTML")
            << "read-only, folders" << word
            << QRegularExpression::escape("Error: the report file cannot be made: ") + d
                   + QRegularExpression::escape("BGARN22_1234" + ext + " (the disk is read-only).");
    }
    QTest::newRow("full, HTML") << "full" << false
                                << QRegularExpression::escape("Error: the report file cannot be written: ") + d
                                       + QRegularExpression::escape("BGARN22_1234.html (there is no room left on the disk).");
    QTest::newRow("full, Word") << "full" << true
                                << QRegularExpression::escape("Error: the temporary report file cannot be made: ") + ".+"
                                       + QRegularExpression::escape(" The HTML report could not be kept either. "
                                                                    "Error: the report file cannot be written: ")
                                       + d
                                       + QRegularExpression::escape("BGARN22_1234.html (there is no room left on the disk).");
}

void TestReport::diskFaults()
{
    QFETCH(QString, fault);
    QFETCH(bool, word);
    QFETCH(QString, error);
    testsupport::SmallFileSystem disk(256);
    if (!disk.Mounted())
        QSKIP(qPrintable(disk.Why()));
    QVERIFY(QDir::setCurrent(disk.Path()));
    const testsupport::StandInOffice office(testsupport::StandInOffice::Converts());
    QVERIFY(office.ok);
    if (fault != "read-only")
        QVERIFY(QDir().mkpath("Reports/BGARN/BGARN22"));
    if (fault.startsWith("read-only"))
        QVERIFY(disk.MakeReadOnly());
    else
        QVERIFY(disk.FillBut(0));
    Settings().setValue("typeDoc", word);
    ORV_report_saver saver("BGARN22", "1234", "2.10", nullptr);
    const bool saved = saver.SaveReport();
    const QStringList left = Everything("Reports/BGARN/BGARN22");
    const QStringList here = Everything(".");
    QVERIFY(QDir::setCurrent(dir->path()));
    QVERIFY(!saved);
    QVERIFY2(QRegularExpression("^" + error + "$").match(saver.LastError()).hasMatch(), qPrintable(saver.LastError()));
    QCOMPARE(left, QStringList());
    // Nor anything beside it (the Word save's temporary file).
    QStringList expectedHere{"bin"};
    if (fault != "read-only")
        expectedHere.prepend("Reports");
    if (fault == "full")
        expectedHere << "fill.bin";
    QCOMPARE(here, expectedHere);
}

// Something put in the Word document's name while the office converts (another save's file written
// into it or in its place, a link to nowhere) stays as it is: the document never replaces it, and the
// report is kept as HTML under the next free name.
void TestReport::wordPlaceTakenMeanwhile_data()
{
    QTest::addColumn<QString>("action"); // what the office stand-in does to the name, then converts
    QTest::addColumn<QString>("standing");
    QTest::newRow("another save's file written into the name")
        << "printf 'another save' > \"$target\"" << "file of another save";
    QTest::newRow("another save's file in its place")
        << "rm -f \"$target\"; printf 'another save' > \"$target\"" << "file of another save";
    QTest::newRow("a dangling link in its place")
        << "rm -f \"$target\"; ln -s ../../../nowhere.doc \"$target\"" << "link to ../../../nowhere.doc";
}

void TestReport::wordPlaceTakenMeanwhile()
{
    QFETCH(QString, action);
    QFETCH(QString, standing);
    const QString d = "Reports/TROVA/TROVA1/";
    const QString target = d + "TROVA1_1000.doc";
    const testsupport::StandInOffice office("target=" + target + "\n[ -f \"$target\" ] || exit 3\n" + action + "\n"
                                           + testsupport::StandInOffice::Converts());
    QVERIFY(office.ok);
    Settings().setValue("typeDoc", true);
    ORV_report_saver saver("TROVA1", "1000", "Unknown", nullptr);
    QVERIFY(!saver.SaveReport());
    const QString kept = d + "TROVA1_1000_1.html";
    QCOMPARE(saver.LastError(), "Error: another file took the Word document's place during the conversion: " + target
                                    + " The report is kept as HTML: " + QDir::current().absoluteFilePath(kept));
    QCOMPARE(saver.KeptHtmlFile(), kept);
    QCOMPARE(Standing(target), standing);
    QCOMPARE(Everything(d), (QStringList{"TROVA1_1000.doc", "TROVA1_1000_1.html"}));
    QVERIFY(ReadAll(kept).endsWith("</html>\r\n"));
    QVERIFY(!QFileInfo::exists("nowhere.doc"));
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
