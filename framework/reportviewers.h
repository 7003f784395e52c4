#pragma once
// Word documents made from HTML reports, and the viewers that show saved reports.

#include <QObject>
#include <QString>

// Turns one HTML report file into a Word document through the word processor.
class DOCfileHTMLAppender : public QObject
{
    Q_OBJECT

public:
    DOCfileHTMLAppender(QString htmlFile, QString docFile);

    // Makes the document from the HTML file; true only when the word processor ran to its end and
    // the document was written. The word processor never outlives the call.
    bool Append();
    // Why the last Append failed, in words for the technician.
    QString ErrorText() const { return errorText; }

public slots:
    void debugError(int errorCode, QString source, QString description, QString help);

private:
    QString htmlFile;
    QString docFile;
    QString errorText;
};

// Show a saved report with the desktop's program for its type; false when nothing could open it.
bool OpenDocReport(const QString& file);
bool OpenHtmlReport(const QString& file);
// Shows a kept report with the viewer of the format it was kept in (its extension), whichever format
// the settings choose for new reports.
bool OpenKeptReport(const QString& file);

// The message for a file that nothing on this computer opens: where the file is, so that the
// technician can open it by hand.
QString NoViewerText(const QString& file);
