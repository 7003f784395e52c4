// The report writer: its HTML lines, the report document, file naming and numbering below
// "Reports", finding and showing a unit's reports, and Word documents through the word processor.
#include "framework/reportsaver.h"
#include "framework/reportviewers.h"
#include "platform/wordprocessor.h"
#include "tests/support/autotesterfixture.h"
#include "tests/support/filedialog.h"
#include "tests/support/russiantexts.h"
#include "tests/support/shard.h"
#include "tests/support/shownreport.h"
#include "tests/support/standinoffice.h"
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

using autotestfixture::Settings;
using testsupport::AnswerFileDialog;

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
    QTest::addColumn<bool>("lineAppended");
    QTest::newRow("Reports is a file") << "Reports" << false;
    QTest::newRow("unit folder is a file") << "Reports/BGARN/BGARN22" << false;
    QTest::newRow("target is a folder") << "Reports/BGARN/BGARN22/BGARN22_1234.html/" << true;
    // No identified unit: nothing is written, not even a folder.
    QTest::newRow("placeholder name") << "--" << false;
    QTest::newRow("empty name") << "" << false;
    // A link to nowhere in the next report's place: not followed, so nothing is written outside.
    QTest::newRow("a link in its place") << "link" << true;
}

void TestReport::saveFailures()
{
    QFETCH(QString, blocker);
    QFETCH(bool, lineAppended);
    const bool namesUnit = blocker.startsWith("Reports") || blocker == "link";
    if (blocker == "link") {
        QVERIFY(QDir().mkpath("Reports/BGARN/BGARN22"));
        QVERIFY(QFile::link("../../../outside.html", "Reports/BGARN/BGARN22/BGARN22_1234.html"));
    } else if (blocker.endsWith('/')) {
        QVERIFY(QDir().mkpath(blocker + "inner"));
    } else if (namesUnit) {
        Touch(blocker);
    }
    // A target folder named like the first report makes the writer aim at "_1"; block that too.
    if (blocker.endsWith('/'))
        QVERIFY(QDir().mkpath("Reports/BGARN/BGARN22/BGARN22_1234_1.html/inner"));
    ORV_report_saver saver(namesUnit ? QString("BGARN22") : blocker, "1234", "2.10", nullptr);
    const int before = saver.Lines().size();
    QVERIFY(!saver.SaveReport());
    QVERIFY(!saver.LastError().isEmpty());
    QCOMPARE(saver.Lines().size(), before + (lineAppended ? 1 : 0));
    if (!namesUnit)
        QVERIFY(!QDir().exists("Reports"));
    QVERIFY(!QFileInfo::exists("outside.html"));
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

    QVERIFY(QDir("Reports/BGARN/BGARN22").removeRecursively());
    saver.ShowReport();
    QCOMPARE(catcher.opened.size(), 4);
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
        const int bound = platform::SetConversionBoundMs(1000);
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

QTEST_MAIN(TestReport)
#include "tst_report.moc"
