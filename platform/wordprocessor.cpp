#include "platform/wordprocessor.h"

#include "platform/ownfile.h"
#include "platform/windowthread.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace platform {

namespace {

// A first start builds a fresh profile, which takes a few seconds; a hung office must still not
// hold the window thread for ever.
constexpr int kStartTimeoutMs = 30000;
constexpr int kConvertTimeoutMs = 180000;
int conversionBoundMs = kConvertTimeoutMs;

QString WordTr(const char* text)
{
    return QCoreApplication::translate("WordProcessor", text);
}

void SetError(QString* error, const QString& text)
{
    qDebug() << "Word document:" << text;
    if (error != nullptr)
        *error = text;
}

// Ends a conversion that did not finish by itself, so that no office process outlives the call.
void EndProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    windowthread::WaitOnThisThread("an external program's end (the word processor's, ended)");
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

// The office runs a round of drawing self-tests (about 4 s of processor time and 1 GB of memory
// written) whenever its profile does not record this office version or a later one as the last
// started, and a conversion never records it. A profile that names a later version skips them; the
// rest of the profile the office builds itself.
bool SeedProfile(const QString& profileDir)
{
    if (!QDir().mkpath(profileDir + QStringLiteral("/user")))
        return false;
    QFile file(profileDir + QStringLiteral("/user/registrymodifications.xcu"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray seed =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\""
        " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
        "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\">"
        "<value>99.9</value></prop></item>\n"
        "</oor:items>\n";
    return file.write(seed) == seed.size();
}

} // namespace

QString WordProcessorProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

bool WordProcessorInstalled()
{
    return !WordProcessorProgram().isEmpty();
}

int SetConversionBoundMs(int ms)
{
    const int previous = conversionBoundMs;
    conversionBoundMs = ms;
    return previous;
}

bool ConvertHtmlToWord(const QString& htmlPath, OwnFile& document, QString* error)
{
    const QString program = WordProcessorProgram();
    if (program.isEmpty()) {
        SetError(error, WordTr("Error: no word processor is installed (LibreOffice Writer: soffice was not found)."));
        return false;
    }
    const QString docPath = document.Path();
    if (!document.StillOurs()) {
        SetError(error, WordTr("Error: another file took the Word document's place: %1").arg(QDir::toNativeSeparators(docPath)));
        return false;
    }

    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/orv-word-XXXXXX"));
    if (!work.isValid()) {
        SetError(error, WordTr("Error: no folder for the Word conversion could be made."));
        return false;
    }
    // The office picks its import filter by name and content: give it a plain ".html" copy.
    const QString source = work.filePath(QStringLiteral("report.html"));
    if (!QFile::copy(htmlPath, source)) {
        SetError(error, WordTr("Error: the HTML report could not be read: ") + QDir::toNativeSeparators(htmlPath));
        return false;
    }
    // The office writes into a folder of this conversion's own beside the document, so that the
    // document is moved into its place whole, by a rename on the same disk, and nothing the office
    // does touches the place meanwhile.
    QTemporaryDir outFolder(QFileInfo(docPath).absolutePath() + QStringLiteral("/.orv-word-XXXXXX"));
    if (!outFolder.isValid()) {
        SetError(error, WordTr("Error: no folder for the Word conversion could be made."));
        return false;
    }
    const QString outDir = outFolder.path();
    const QString converted = outDir + QStringLiteral("/report.doc");

    // A profile of its own keeps the conversion away from an office the technician has open, and
    // makes the started process the only one doing the work, so that waiting for it is enough.
    // Without the seed the conversion is only slower.
    const QString profile = work.filePath(QStringLiteral("profile"));
    if (!SeedProfile(profile))
        qDebug() << "Word document: the office profile could not be prepared in" << profile;
    const QStringList arguments = {
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nolockcheck"),
        QStringLiteral("--infilter=HTML (StarWriter)"),
        QStringLiteral("--convert-to"),
        QStringLiteral("doc:MS Word 97"),
        QStringLiteral("--outdir"),
        outDir,
        source,
    };
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    windowthread::WaitOnThisThread("an external program's end (the word processor's conversion)");
    if (!process.waitForStarted(kStartTimeoutMs)) {
        EndProcess(process);
        SetError(error, WordTr("Error: the word processor could not be started: ") + process.errorString());
        return false;
    }
    if (!process.waitForFinished(conversionBoundMs)) {
        EndProcess(process);
        SetError(error, WordTr("Error: the word processor did not finish the conversion in time."));
        return false;
    }
    const QByteArray output = process.readAll();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qDebug() << output;
        SetError(error, WordTr("Error: the word processor failed with exit code ") + QString::number(process.exitCode())
                            + QLatin1Char('.'));
        return false;
    }
    if (QFileInfo(converted).size() <= 0) {
        qDebug() << output;
        SetError(error, WordTr("Error: the word processor did not write the document."));
        return false;
    }
    // Moved only onto the empty file this save made for it: a file or link put there meanwhile by
    // anyone else stays as it is; the conversion's folders go with this call.
    if (!document.ReplaceWith(converted)) {
        SetError(error, document.Taken()
                            ? WordTr("Error: another file took the Word document's place during the conversion: %1")
                                  .arg(QDir::toNativeSeparators(docPath))
                            : WordTr("Error: the Word document could not be written: %1 (%2).")
                                  .arg(QDir::toNativeSeparators(docPath), document.ErrorText()));
        return false;
    }
    return true;
}

} // namespace platform
