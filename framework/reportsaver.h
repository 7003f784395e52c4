#pragma once
// The report of one automatic test run: collected as HTML lines, saved as a numbered HTML file or
// Word document below "Reports", and shown with the desktop's viewer.

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

namespace platform {
class OwnFile;
}

// One row of a result table, cells in column order; the first row of a table is its header.
using ORVTableRow = QList<QString>;
using ORVTable = QList<ORVTableRow>;

// Every text handed to the report (a test name, a line, a cell) is shown as the text it is, never
// read as markup: a unit's name or version may hold "<" or "&". A text that wants to go on in a new
// line inside its cell puts this in, and the report breaks the line there.
inline const QString kReportLineBreak = QStringLiteral("\n");

class ORV_report_saver : public QObject
{
    Q_OBJECT

public:
    ORV_report_saver(QString deviceName, QString serialNumber, QString firmwareVersion, QObject* parent = nullptr);

    // Writes everything collected so far into a new file with the next free number (NextReportBase):
    // whatever stands in a name (a file, a folder, a link, a FIFO, another save's report made
    // meanwhile) is skipped, never written through, replaced or removed; true only when the whole
    // document was written and closed (HTML) or the Word document was made. A save that cannot be
    // kept says why in LastError, with the system's reason.
    bool SaveReport();

    // Why the last save failed (empty after a successful one).
    QString LastError() const { return lastError; }
    // The file the last successful save wrote.
    QString LastSavedFile() const { return lastSavedFile; }
    // The HTML report the last save kept when its Word document could not be made (LastError says
    // why and where); empty when the save made its document or kept nothing.
    QString KeptHtmlFile() const { return keptHtmlFile; }
    const QStringList& Lines() const { return lines; }

    // "Reports/<type>/<unit>/" and "<unit>_<serial>", both safe to use as paths.
    QString ReportDirectory() const;
    QString ReportPrefix() const;

    // The wall clock the report's times are read from; a test puts in a clock of its own (nullptr puts
    // the system's back) and gets the one it replaced.
    using Clock = QDateTime (*)();
    static Clock SetClock(Clock clock);

    // The unit type of a unit name: the name without its trailing decimal digits, the first
    // character always kept (BGARN22 gives BGARN).
    static QString UnitType(const QString& unitName);
    // A name that can stand in a path: every character other than a letter, a digit, '-' or '_'
    // becomes '_', so no name can lead out of the report folder or act as a wildcard.
    static QString SafePathPart(const QString& text);
    // A unit name that can name a report: at least one letter or digit ("--" and "" stand for
    // no identified unit).
    static bool NamesUnit(const QString& unitName);

public slots:
    void AppendTestName(QString testname);
    void AppendString(QString inputstring);
    void AppendTable(ORVTable inputtable);
    // Starts the report over for the unit's serial number and firmware (a null firmware keeps the one
    // it has); its start time stays the run's.
    void ResetReport(QString serialnumber, QString fwversion);
    // The run has ended: "Tests finished" says this moment, however much later the report is saved.
    void RunFinished();
    // Opens the newest report kept for this unit and serial number, in whichever format it was kept.
    void ShowReport();

signals:
    // Why "Show report" showed nothing: no report saved yet, or nothing on this computer opens it.
    void ReportNotShown(QString reason);

private:
    // A text as the report's HTML holds it: shown as it is, with kReportLineBreak as a line break.
    static QString HtmlText(const QString& text);
    static void AddLine(QByteArray& document, const QString& line);
    // The whole HTML document of the report.
    QByteArray Document() const;
    bool MakeReportDirectories();
    // Creates the report's file of this extension under the first free name from number on (-1: from
    // after the highest report), where neither a file of any report format nor anything else stands
    // (held, a file this save made itself, does not count); false with LastError said when none could be.
    bool CreateReportFile(platform::OwnFile& file, const QString& extension, int number = -1,
                          const platform::OwnFile* held = nullptr);
    bool SaveHtml(int number = -1, const platform::OwnFile* held = nullptr);
    bool SaveWord();
    // After a failed Word save: the HTML report saved under the Word document's number when it is free
    // (held is the document's own empty file), and LastError made of the word processor's failure and
    // where the report is kept.
    void KeepAsHtml(int number, const platform::OwnFile* held, const QString& wordError);

    QString deviceName;
    // "dd.MM.yyyy hh:mm:ss" of the run's start, which every restart of the report keeps.
    QString started;
    // The same of the run's end (RunFinished); empty while it runs.
    QString finished;
    QString serialNumber;
    QString firmwareVersion;
    QStringList lines;
    QString lastError;
    QString lastSavedFile;
    QString keptHtmlFile;
};


// The number of a report file in directory whose name is prefix (number 0) or prefix + "_" + number,
// followed by the extension of any report format (".doc", ".html"): one numbering holds over every
// format. Only files count: other files that merely begin with prefix, folders and links do not. askUser false: the highest number,
// -1 when there is no report. askUser true: the number of the file the technician picks, -1 on
// cancel or when the pick is not one of these reports.
int FindReportFile(const QString& directory, const QString& prefix, bool askUser);

// Where the next report of prefix in directory goes, without its extension: directory + prefix for
// the first, else with "_" + the number after the highest of any format, and past every number whose
// name in any format is taken by anything (a folder, a link, a FIFO). Every save takes its name from
// here, so no two runs share a number, whatever format each was kept in; a save that loses the name
// to another meanwhile takes the next.
QString NextReportBase(const QString& directory, const QString& prefix);

// Lets the technician pick one of these reports, of any format, and gives its path exactly as picked
// (empty on cancel or when the pick is not a report of this prefix in this directory), so that the
// caller opens the very file that was chosen.
QString PickReportFile(const QString& directory, const QString& prefix);

// The report file extension that the settings choose: ".doc" or ".html".
QString ReportExtension();
