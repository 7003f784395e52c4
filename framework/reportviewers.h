#pragma once
// Word documents made from HTML reports, and the viewers that show saved reports.

#include <QObject>
#include <QString>

namespace platform {
class OwnFile;
}

// Turns one HTML report file into a Word document through the word processor.
class DOCfileHTMLAppender : public QObject
{
    Q_OBJECT

public:
    // docFile: the empty file the save made for the document (its name taken before the conversion).
    DOCfileHTMLAppender(QString htmlFile, platform::OwnFile& docFile);

    // Makes the document from the HTML file in docFile's place; true only when the word processor ran
    // to its end and the document was moved into that place. The word processor never outlives the
    // call; a failure leaves docFile to its maker, and whatever else took its place as it is.
    bool Append();
    // Why the last Append failed, in words for the technician.
    QString ErrorText() const { return errorText; }

public slots:
    void debugError(int errorCode, QString source, QString description, QString help);

private:
    QString htmlFile;
    platform::OwnFile& docFile;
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
