#include "framework/reportviewers.h"

#include "platform/paintedwait.h"
#include "platform/desktop.h"
#include "platform/ownfile.h"
#include "platform/wordprocessor.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

DOCfileHTMLAppender::DOCfileHTMLAppender(QString htmlFile, platform::OwnFile& docFile)
    : QObject(nullptr)
    , htmlFile(std::move(htmlFile))
    , docFile(docFile)
{
}

bool DOCfileHTMLAppender::Append()
{
    errorText.clear();
    const QFileInfo html(htmlFile);
    if (!html.exists() || !html.isReadable()) {
        errorText = tr("Error: the HTML report cannot be read: ") + htmlFile;
        return false;
    }
    // A Word document is made afresh for each save, in the place the save took for it: there is
    // never a document to extend, and one put in that place by anyone else is left alone.
    qDebug() << "Everything's ready to run the word processor";
    // The office takes seconds, up to its bound when it hangs: the window that saves stays painted.
    bool converted = false;
    windowthread::RunPainted([&converted, &html, this] {
        converted = platform::ConvertHtmlToWord(html.absoluteFilePath(), docFile, &errorText);
        return QString();
    });
    if (!converted)
        return false;
    qDebug() << "Word document finished" << docFile.Path();
    return true;
}

void DOCfileHTMLAppender::debugError(int errorCode, QString source, QString description, QString help)
{
    qDebug() << errorCode << source << description << help;
}

bool OpenDocReport(const QString& file)
{
    // The desktop hands a document to whichever word processor it has for the type.
    return platform::OpenLocalFile(file);
}

bool OpenHtmlReport(const QString& file)
{
    return platform::OpenLocalFile(file);
}

bool OpenKeptReport(const QString& file)
{
    return file.endsWith(QStringLiteral(".doc"), Qt::CaseInsensitive) ? OpenDocReport(file) : OpenHtmlReport(file);
}

QString NoViewerText(const QString& file)
{
    return QCoreApplication::translate("ReportViewers", "No program on this computer opens %1; the file is there.")
        .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
}
