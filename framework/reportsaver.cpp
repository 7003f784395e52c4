#include "framework/reportsaver.h"

#include <algorithm>

#include "framework/reportviewers.h"
#include "framework/settingsscope.h"
#include "platform/ownfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>

#include <sys/stat.h>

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
QRegularExpression ReportNamePattern(const QString& prefix)
{
    static const QString extensions = [] {
        QStringList escaped;
        for (const QString& extension : kReportExtensions)
            escaped << QRegularExpression::escape(extension);
        return escaped.join(QLatin1Char('|'));
    }();
    return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(prefix)
                              + QStringLiteral("(?:_([0-9]{1,9}))?(?:") + extensions + QStringLiteral(")$"));
}

int ReportNumber(const QString& fileName, const QRegularExpression& pattern)
{
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return -1;
    return match.captured(1).isEmpty() ? 0 : match.captured(1).toInt();
}

int ReportNumber(const QString& fileName, const QString& prefix)
{
    return ReportNumber(fileName, ReportNamePattern(prefix));
}

// The highest number a report name can have (ReportNumber reads nine digits).
constexpr int kHighestNumber = 999999999;
// How many names in a row a save tries before it gives up: names are taken by saves running at the
// same moment or by what stands in a report's place, never by hundreds.
constexpr int kNameTries = 100;

QString NumberedBase(const QString& directory, const QString& prefix, int number)
{
    return directory + prefix + (number > 0 ? QLatin1Char('_') + QString::number(number) : QString());
}

// Anything at all stands at path: a file, a folder, a link (dangling or not), a FIFO.
bool NameTaken(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A report of the number stands in some format, or something else in its place, other than held.
bool NumberTaken(const QString& base, const platform::OwnFile* held)
{
    for (const QString& extension : kReportExtensions) {
        const QString name = base + extension;
        if (held != nullptr && name == held->Path() && held->StillOurs())
            continue;
        if (NameTaken(name))
            return true;
    }
    return false;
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
    const QRegularExpression pattern = ReportNamePattern(prefix);
    // A link is no report the program kept, whatever it leads to.
    const QFileInfoList files = QDir(directory).entryInfoList(ReportPatterns(prefix), QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& file : files) {
        const int number = ReportNumber(file.fileName(), pattern);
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

// The highest number of the unit's reports kept: -1 when there is none.
int HighestReportNumber(const QString& directory, const QString& prefix)
{
    const QString newest = NewestReport(directory, prefix);
    return newest.isEmpty() ? -1 : ReportNumber(QFileInfo(newest).fileName(), prefix);
}

// The first number from number on whose names are all free (held aside), or -1 once tries (each name
// looked at takes one) are spent or the numbers end.
int FreeNumber(const QString& directory, const QString& prefix, int number, const platform::OwnFile* held, int& tries)
{
    for (; tries > 0 && number <= kHighestNumber; ++number) {
        --tries;
        if (!NumberTaken(NumberedBase(directory, prefix, number), held))
            return number;
    }
    return -1;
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
    return HighestReportNumber(directory, prefix);
}

QString NextReportBase(const QString& directory, const QString& prefix)
{
    const int first = HighestReportNumber(directory, prefix) + 1;
    int tries = kNameTries;
    const int number = FreeNumber(directory, prefix, first, nullptr, tries);
    return NumberedBase(directory, prefix, number < 0 ? first : number);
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

void ORV_report_saver::AddLine(QByteArray& document, const QString& line)
{
    document += line.toUtf8() + QByteArrayLiteral("\r\n");
}

QByteArray ORV_report_saver::Document() const
{
    QByteArray document;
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
        AddLine(document, QLatin1String(line));
        // The title is the report's language, as every other text of it. It follows the character
        // set, so that whoever reads the file (the word processor among them) knows how to read it
        // before its first letter outside ASCII.
        if (qstrncmp(line, "<meta http-equiv=", 17) == 0)
            AddLine(document, QStringLiteral("<title>") + HtmlText(tr("ORV unit test report")) + QStringLiteral("</title>"));
    }
    AddLine(document, QStringLiteral("<div align=\"center\"><header>"));
    AddLine(document, QStringLiteral("<h2>") + tr("Unit test report") + QStringLiteral("</h2>"));
    AddLine(document, QStringLiteral("</header>"));
    AddLine(document, tr("Unit type: ") + HtmlText(deviceName) + QStringLiteral(", ") + tr("serial number: ")
                          + HtmlText(serialNumber));
    AddLine(document, QStringLiteral("</div>"));
    for (const QString& line : lines)
        AddLine(document, line);
    AddLine(document, QStringLiteral("</body>"));
    AddLine(document, QStringLiteral("</html>"));
    return document;
}

bool ORV_report_saver::MakeReportDirectories()
{
    const QString unit = SafePathPart(deviceName);
    const QString levels[] = {QLatin1String(kReportsFolder),
                              QLatin1String(kReportsFolder) + QLatin1Char('/') + UnitType(unit),
                              QLatin1String(kReportsFolder) + QLatin1Char('/') + UnitType(unit) + QLatin1Char('/') + unit};
    const QDir current = QDir::current();
    for (const QString& level : levels) {
        // Made, or there already (another save may make it at this very moment): either is the folder.
        const int error = platform::MakeFolder(current.filePath(level));
        if (error != 0) {
            lastError = tr("Error: the report folder cannot be created: %1 (%2).")
                            .arg(QDir::toNativeSeparators(level), platform::FileErrorText(error));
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

    const bool ok = WordReports() ? SaveWord() : SaveHtml();
    if (!ok && lastError.isEmpty())
        lastError = tr("Error: the report file cannot be written.");
    return ok;
}

bool ORV_report_saver::CreateReportFile(platform::OwnFile& file, const QString& extension, int number,
                                        const platform::OwnFile* held)
{
    const QString directory = ReportDirectory();
    const QString prefix = ReportPrefix();
    if (number < 0)
        number = HighestReportNumber(directory, prefix) + 1;
    const QString first = NumberedBase(directory, prefix, number) + extension;
    // A run's report is a file of its own: whatever is in a name already (another run's report, a
    // folder, a link, a FIFO) is passed by, never extended, written through, replaced or removed; a
    // name another save took between the look and the creation is passed by as well.
    int tries = kNameTries;
    while ((number = FreeNumber(directory, prefix, number, held, tries)) >= 0) {
        const QString name = NumberedBase(directory, prefix, number) + extension;
        if (file.Create(name))
            return true;
        if (!file.Taken()) {
            lastError = tr("Error: the report file cannot be made: %1 (%2).")
                            .arg(QDir::toNativeSeparators(name), file.ErrorText());
            return false;
        }
        ++number;
    }
    lastError = tr("Error: the report file cannot be made: %1 and the %2 names after it are taken.")
                    .arg(QDir::toNativeSeparators(first))
                    .arg(kNameTries - 1);
    return false;
}

bool ORV_report_saver::SaveHtml(int number, const platform::OwnFile* held)
{
    platform::OwnFile file;
    if (!CreateReportFile(file, QStringLiteral(".html"), number, held))
        return false;
    if (!file.Write(Document()) || !file.Close()) {
        lastError = tr("Error: the report file cannot be written: %1 (%2).")
                        .arg(QDir::toNativeSeparators(file.Path()), file.ErrorText());
        // Only the cut file this save made goes; the name is free again.
        file.Remove();
        return false;
    }
    file.Release();
    lastSavedFile = file.Path();
    return true;
}

bool ORV_report_saver::SaveWord()
{
    // The document's name is taken before the conversion, which takes seconds: no other save takes it
    // meanwhile, and the document takes the place of nothing but this empty file.
    platform::OwnFile document;
    if (!CreateReportFile(document, QStringLiteral(".doc")))
        return false;
    const int number = ReportNumber(QFileInfo(document.Path()).fileName(), ReportPrefix());
    const auto keepAsHtml = [&](const QString& wordError) {
        KeepAsHtml(number, &document, wordError);
        document.Remove();
        return false;
    };
    QTemporaryFile temporary(QStringLiteral("OrvReportTemp"));
    if (!temporary.open())
        return keepAsHtml(tr("Error: the temporary report file cannot be made: %1.").arg(temporary.errorString()));
    const QByteArray bytes = Document();
    const bool written = temporary.write(bytes) == bytes.size() && temporary.flush();
    temporary.close();
    if (!written || temporary.error() != QFileDevice::NoError)
        return keepAsHtml(tr("Error: the temporary report file cannot be made: %1.").arg(temporary.errorString()));
    qDebug() << "Processing" << temporary.fileName() << "into" << document.Path();
    DOCfileHTMLAppender appender(temporary.fileName(), document);
    if (!appender.Append())
        return keepAsHtml(appender.ErrorText());
    document.Release();
    lastSavedFile = document.Path();
    return true;
}

void ORV_report_saver::KeepAsHtml(int number, const platform::OwnFile* held, const QString& wordError)
{
    // The run's report is not lost with the Word document: the HTML it was to be made from takes the
    // document's number (its own name is held meanwhile), or the next free one, and the technician is
    // told where and why.
    if (!SaveHtml(number, held)) {
        lastError = wordError + QLatin1Char(' ') + tr("The HTML report could not be kept either.") + QLatin1Char(' ')
                    + lastError;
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
