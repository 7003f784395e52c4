#include "framework/reportviewers.h"

#include "platform/paintedwait.h"
#include "platform/desktop.h"
#include "platform/wordprocessor.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

DOCfileHTMLAppender::DOCfileHTMLAppender(QString htmlFile, QString docFile)
    : QObject(nullptr)
    , htmlFile(std::move(htmlFile))
    , docFile(std::move(docFile))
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
    // A Word document is made afresh for each save (each save has its own number), so there is
    // never a document to extend; one that is there already is someone else's and is left alone.
    qDebug() << "Everything's ready to run the word processor";
    // The office takes seconds, up to its bound when it hangs: the window that saves stays painted.
    bool converted = false;
    windowthread::RunPainted([&converted, &html, this] {
        converted = platform::ConvertHtmlToWord(html.absoluteFilePath(), docFile, &errorText);
        return QString();
    });
    if (!converted)
        return false;
    qDebug() << "Word document finished" << docFile;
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
