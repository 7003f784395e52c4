#pragma once
// The word processor as a test wants it while one of these lives: a shell script named soffice in
// the working folder's bin/, alone on the PATH with the shell's tools, or no word processor at all.
// The PATH is put back as it goes.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace testsupport {

class StandInOffice
{
public:
    // script: the shell lines the stand-in runs; a null script puts no word processor on the PATH.
    explicit StandInOffice(const QString& script)
        : path(qgetenv("PATH"))
    {
        const QString bin = QDir::current().absoluteFilePath(QStringLiteral("bin"));
        if (script.isNull()) {
            qputenv("PATH", QFile::encodeName(QDir::current().absoluteFilePath(QStringLiteral("nothing-here"))));
            return;
        }
        QFile program(bin + QStringLiteral("/soffice"));
        ok = QDir().mkpath(bin) && program.open(QIODevice::WriteOnly)
             && program.write((QStringLiteral("#!/bin/sh\n") + script + QLatin1Char('\n')).toUtf8()) > 0;
        program.close();
        ok = ok && program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");
    }
    ~StandInOffice() { qputenv("PATH", path); }
    StandInOffice(const StandInOffice&) = delete;
    StandInOffice& operator=(const StandInOffice&) = delete;

    // A conversion that succeeds: the document it writes is the HTML it was given, byte for byte, so
    // a test reads what reached the word processor in the document.
    static QString Converts()
    {
        return QStringLiteral("for a; do last=$a; done\n"
                              "while [ \"$1\" != --outdir ]; do shift; done\n"
                              "mkdir -p \"$2\" && cp \"$last\" \"$2/report.doc\"");
    }

    bool ok = true;

private:
    QByteArray path;
};

} // namespace testsupport
