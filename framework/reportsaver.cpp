#include "framework/reportsaver.h"

#include <algorithm>

#include "framework/reportviewers.h"
#include "framework/settingsscope.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace {

const char kReportsFolder[] = "Reports";

ORV_report_saver::Clock reportClock = nullptr;

QString Now()
{
    const QDateTime now = reportClock != nullptr ? reportClock() : QDateTime::currentDateTime();
    return now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

bool WordReports()
{
    return settingsscope::Value(settingsscope::kTypeDoc, false).toBool();
}

// The formats a report is kept in. A unit's reports are numbered over all of them: a report kept as
// HTML when its Word document could not be made takes its own number, and "Show report" finds it.
const QString kReportExtensions[] = {QStringLiteral(".doc"), QStringLiteral(".html")};

// prefix + extension is report 0; prefix + "_" + digits + extension is that report number, whatever
// report format the extension names. Anything else (another serial number that starts alike, a copy)
// is not this unit's report.
int ReportNumber(const QString& fileName, const QString& prefix)
{
    static const QString extensions = [] {
        QStringList escaped;
        for (const QString& extension : kReportExtensions)
            escaped << QRegularExpression::escape(extension);
        return escaped.join(QLatin1Char('|'));
    }();
    const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(prefix)
                                     + QStringLiteral("(?:_([0-9]{1,9}))?(?:") + extensions + QStringLiteral(")$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return -1;
    return match.captured(1).isEmpty() ? 0 : match.captured(1).toInt();
}

// The file name patterns of a unit's reports, one per format.
QStringList ReportPatterns(const QString& prefix)
{
    QStringList patterns;
    for (const QString& extension : kReportExtensions)
        patterns << prefix + QStringLiteral("*") + extension;
    return patterns;
}

// The newest of a unit's reports in directory: the highest number; of two files with that number (a
// Word document and an HTML report numbered alike before every format shared one numbering), the
// later written, then the one of the current format. Empty when the unit has no report there.
QString NewestReport(const QString& directory, const QString& prefix)
{
    const QString current = ReportExtension();
    QString newest;
    int newestNumber = -1;
    QDateTime newestWritten;
    const QFileInfoList files = QDir(directory).entryInfoList(ReportPatterns(prefix), QDir::Files);
    for (const QFileInfo& file : files) {
        const int number = ReportNumber(file.fileName(), prefix);
        if (number < 0 || number < newestNumber)
            continue;
        const QDateTime written = file.lastModified();
        const bool newer = number > newestNumber || written > newestWritten
                           || (written == newestWritten && file.fileName().endsWith(current));
        if (newer) {
            newest = file.filePath();
            newestNumber = number;
            newestWritten = written;
        }
    }
    return newest;
}

} // namespace

QString ReportExtension()
{
    return WordReports() ? QStringLiteral(".doc") : QStringLiteral(".html");
}

int FindReportFile(const QString& directory, const QString& prefix, bool askUser)
{
    if (askUser) {
        const QString picked = PickReportFile(directory, prefix);
        return picked.isEmpty() ? -1 : ReportNumber(QFileInfo(picked).fileName(), prefix);
    }
    const QString newest = NewestReport(directory, prefix);
    return newest.isEmpty() ? -1 : ReportNumber(QFileInfo(newest).fileName(), prefix);
}

QString NextReportBase(const QString& directory, const QString& prefix)
{
    const int highest = FindReportFile(directory, prefix, false);
    QString base = directory + prefix;
    if (highest >= 0)
        base += QLatin1Char('_') + QString::number(highest + 1);
    return base;
}

QString PickReportFile(const QString& directory, const QString& prefix)
{
    // Qt's own file dialog reads the patterns of a filter as separated by blanks: a ";" after the
    // pattern would become part of it and hide every report. Every format is offered: a report kept
    // as HTML among Word documents is one of the unit's reports too.
    const QString picked = QFileDialog::getOpenFileName(
        nullptr, QCoreApplication::translate("ORV_report_saver", "Choose a report file"), directory,
        QStringLiteral("(") + ReportPatterns(prefix).join(QLatin1Char(' ')) + QStringLiteral(")"));
    if (picked.isEmpty())
        return QString();
    // The dialog lets the technician wander off; only this unit's own reports are its reports.
    const QFileInfo info(picked);
    if (info.absoluteDir() != QDir(QFileInfo(directory).absoluteFilePath())
        || ReportNumber(info.fileName(), prefix) < 0)
        return QString();
    return picked;
}

ORV_report_saver::ORV_report_saver(QString deviceName, QString serialNumber, QString firmwareVersion,
                                   QObject* parent)
    : QObject(parent)
    , deviceName(std::move(deviceName))
    , started(Now())
{
    qRegisterMetaType<ORVTableRow>("ORVTableRow");
    qRegisterMetaType<ORVTable>("ORVTable");
    ResetReport(std::move(serialNumber), std::move(firmwareVersion));
}

ORV_report_saver::Clock ORV_report_saver::SetClock(Clock clock)
{
    const Clock previous = reportClock;
    reportClock = clock;
    return previous;
}

void ORV_report_saver::RunFinished()
{
    finished = Now();
}

QString ORV_report_saver::UnitType(const QString& unitName)
{
    if (unitName.isEmpty())
        return unitName;
    int last = unitName.size() - 1;
    while (last > 0) {
        const QChar c = unitName.at(last);
        const bool digit = c.unicode() < 0x80 ? (c >= QLatin1Char('0') && c <= QLatin1Char('9')) : c.isDigit();
        if (!digit)
            break;
        --last;
    }
    return unitName.left(last + 1);
}

QString ORV_report_saver::SafePathPart(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        const bool allowed = c.isLetter() || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('_');
        safe += allowed ? c : QLatin1Char('_');
    }
    return safe.isEmpty() ? QStringLiteral("_") : safe;
}

QString ORV_report_saver::ReportDirectory() const
{
    const QString unit = SafePathPart(deviceName);
    return QLatin1String(kReportsFolder) + QLatin1Char('/') + UnitType(unit) + QLatin1Char('/') + unit + QLatin1Char('/');
}

QString ORV_report_saver::ReportPrefix() const
{
    return SafePathPart(deviceName) + QLatin1Char('_') + SafePathPart(serialNumber);
}

QString ORV_report_saver::HtmlText(const QString& text)
{
    // Escaped first: the break this writes is the only markup that comes from a text.
    return text.toHtmlEscaped().replace(kReportLineBreak, QStringLiteral("<br>"));
}

void ORV_report_saver::AppendTestName(QString testname)
{
    lines << QStringLiteral("<h3>") + HtmlText(testname) + QStringLiteral("</h3>");
}

void ORV_report_saver::AppendString(QString inputstring)
{
    lines << QStringLiteral("<p>&nbsp &nbsp &nbsp &nbsp ") + HtmlText(inputstring) + QStringLiteral("</p>");
}

void ORV_report_saver::AppendTable(ORVTable inputtable)
{
    lines << QStringLiteral("<div align=\"right\">") << QStringLiteral("<table class=\"reporttablestyle\">");
    for (int row = 0; row < inputtable.size(); ++row) {
        lines << QStringLiteral("<tr>");
        for (const QString& cell : inputtable.at(row)) {
            lines << (row == 0 ? QStringLiteral("<th align=center>") + HtmlText(cell) + QStringLiteral("</th>")
                               : QStringLiteral("<td align=center>") + HtmlText(cell) + QStringLiteral("</td>"));
        }
        lines << QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</table>") << QStringLiteral("</div>");
}

void ORV_report_saver::ResetReport(QString serialnumber, QString fwversion)
{
    serialNumber = std::move(serialnumber);
    // A run that read no version of its own keeps the one the report was begun with (as acquired).
    if (!fwversion.isNull())
        firmwareVersion = std::move(fwversion);
    lines.clear();
    lines << QStringLiteral("<hr noshade color=\"black\">");
    // The run began when its writer was made: a restart after the search keeps that time.
    lines << QStringLiteral("<p>") + tr("Unit test started ") + started + QStringLiteral(".</p>");
    lines << QStringLiteral("<p>") + tr("Firmware version: ") + HtmlText(firmwareVersion) + QStringLiteral(".</p>");
}

bool ORV_report_saver::WriteLine(QFile& file, const QString& line)
{
    const QByteArray bytes = line.toUtf8() + QByteArrayLiteral("\r\n");
    return file.write(bytes) == bytes.size();
}

bool ORV_report_saver::WriteHtmlHead(QFile& file)
{
    static const char* const head[] = {
        "<!DOCTYPE html>",
        "<html lang=\"ru\">",
        "<head>",
        "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=UTF-8\">",
        "<style type=\"text/css\">",
        "table.reporttablestyle {",
        "border-width: 3px;",
        "border-spacing: 0px;",
        "border-style: solid;",
        "border-color: black;",
        "border-collapse: collapse;",
        "}",
        "table.reporttablestyle th {",
        "border-width: 3px;",
        "padding: 1px;",
        "border-style: solid;",
        "border-color: black;",
        "}",
        "table.reporttablestyle td {",
        "border-width: 1px;",
        "padding: 1px;",
        "border-style: solid;",
        "border-color: black;",
        "}",
        "</style>",
        "<body>",
    };
    for (const char* line : head) {
        if (!WriteLine(file, QLatin1String(line)))
            return false;
        // The title is the report's language, as every other text of it. It follows the character
        // set, so that whoever reads the file (the word processor among them) knows how to read it
        // before its first letter outside ASCII.
        if (qstrncmp(line, "<meta http-equiv=", 17) == 0
            && !WriteLine(file, QStringLiteral("<title>") + HtmlText(tr("ORV unit test report")) + QStringLiteral("</title>")))
            return false;
    }
    return true;
}

bool ORV_report_saver::WriteUnitHeader(QFile& file)
{
    return WriteLine(file, QStringLiteral("<div align=\"center\"><header>"))
        && WriteLine(file, QStringLiteral("<h2>") + tr("Unit test report") + QStringLiteral("</h2>"))
        && WriteLine(file, QStringLiteral("</header>"))
        && WriteLine(file, tr("Unit type: ") + HtmlText(deviceName) + QStringLiteral(", ") + tr("serial number: ")
                               + HtmlText(serialNumber))
        && WriteLine(file, QStringLiteral("</div>"));
}

bool ORV_report_saver::WriteHtmlTail(QFile& file)
{
    return WriteLine(file, QStringLiteral("</body>")) && WriteLine(file, QStringLiteral("</html>"));
}

bool ORV_report_saver::WriteDocument(QFile& file)
{
    if (!WriteHtmlHead(file) || !WriteUnitHeader(file))
        return false;
    for (const QString& line : qAsConst(lines)) {
        if (!WriteLine(file, line))
            return false;
    }
    return WriteHtmlTail(file) && file.flush();
}

bool ORV_report_saver::MakeReportDirectories()
{
    const QString unit = SafePathPart(deviceName);
    const QString levels[] = {QLatin1String(kReportsFolder),
                              QLatin1String(kReportsFolder) + QLatin1Char('/') + UnitType(unit),
                              QLatin1String(kReportsFolder) + QLatin1Char('/') + UnitType(unit) + QLatin1Char('/') + unit};
    QDir current = QDir::current();
    for (const QString& level : levels) {
        const QFileInfo info(current.filePath(level));
        if (info.exists() ? !info.isDir() : !current.mkdir(level)) {
            lastError = tr("Error: the report folder cannot be created: ") + level;
            return false;
        }
    }
    return true;
}

bool ORV_report_saver::NamesUnit(const QString& unitName)
{
    return std::any_of(unitName.cbegin(), unitName.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool ORV_report_saver::SaveReport()
{
    lastError.clear();
    keptHtmlFile.clear();
    if (!NamesUnit(deviceName)) {
        lastError = tr("Error: no unit is identified, so the report has no unit to name it.");
        return false;
    }
    if (!MakeReportDirectories())
        return false;
    // The run's end, not the save's: a report saved by hand later says when its tests ended.
    lines << QStringLiteral("<p>") + tr("Tests finished ") + (finished.isEmpty() ? Now() : finished)
                 + QStringLiteral(".</p>");

    const QString base = NextReportBase(ReportDirectory(), ReportPrefix());
    const bool ok = WordReports() ? SaveWord(base) : SaveHtml(base);
    if (!ok && lastError.isEmpty())
        lastError = tr("Error: the report file cannot be written.");
    return ok;
}

bool ORV_report_saver::SaveHtml(const QString& base)
{
    const QString target = base + QStringLiteral(".html");
    QFile file(target);
    // A run's report is a file of its own: whatever is already in its place (another run's report, a
    // link to elsewhere) is neither extended nor written through.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        lastError = tr("Error: the report file cannot be opened: ") + target;
        return false;
    }
    bool ok = WriteDocument(file);
    file.close();
    ok = ok && file.error() == QFileDevice::NoError;
    if (ok)
        lastSavedFile = target;
    return ok;
}

bool ORV_report_saver::SaveWord(const QString& base)
{
    QTemporaryFile temporary(QStringLiteral("OrvReportTemp"));
    if (!temporary.open()) {
        KeepAsHtml(base, tr("Error: the temporary report file cannot be made."));
        return false;
    }
    const QString target = base + QStringLiteral(".doc");
    const bool written = WriteDocument(temporary);
    temporary.close();
    if (!written || temporary.error() != QFileDevice::NoError) {
        KeepAsHtml(base, tr("Error: the temporary report file cannot be made."));
        return false;
    }
    qDebug() << "Processing" << temporary.fileName() << "into" << target;
    DOCfileHTMLAppender appender(temporary.fileName(), target);
    if (appender.Append()) {
        lastSavedFile = target;
        return true;
    }
    KeepAsHtml(base, appender.ErrorText());
    return false;
}

void ORV_report_saver::KeepAsHtml(const QString& base, const QString& wordError)
{
    // The run's report is not lost with the Word document: the HTML it was to be made from stays
    // beside where the document would be, and the technician is told where and why.
    if (!SaveHtml(base)) {
        lastError = wordError + QLatin1Char(' ') + tr("The HTML report could not be kept either.");
        return;
    }
    keptHtmlFile = lastSavedFile;
    lastError = wordError + QLatin1Char(' ')
                + tr("The report is kept as HTML: %1")
                      .arg(QDir::toNativeSeparators(QFileInfo(keptHtmlFile).absoluteFilePath()));
}

void ORV_report_saver::ShowReport()
{
    const QString unit = SafePathPart(deviceName);
    const QDir current = QDir::current();
    const QString file = current.exists(QLatin1String(kReportsFolder))
                                 && current.exists(QLatin1String(kReportsFolder) + QLatin1Char('/') + UnitType(unit))
                                 && current.exists(ReportDirectory())
                             ? NewestReport(ReportDirectory(), ReportPrefix())
                             : QString();
    if (file.isEmpty()) {
        emit ReportNotShown(tr("No report of this unit has been saved yet."));
        return;
    }
    // What was kept is shown, in the format it was kept in, whichever format is chosen now.
    const QString path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    if (!OpenKeptReport(path))
        emit ReportNotShown(NoViewerText(path));
}
