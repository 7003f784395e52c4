/*
 * Searches an ordered folder list for a named file and words the messages for failures; the search
 * and its message both take that list from Folders(), built anew on each call.
 */
#include "loaders/helperfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace helperfiles {

QStringList Folders()
{
    QStringList folders{QDir::currentPath()};
    const QString program = QCoreApplication::applicationDirPath();
    // Started from its own folder, the program has one folder to search, not the same one twice.
    if (!program.isEmpty() && QDir(program) != QDir(folders.first()))
        folders << program;
    return folders;
}

QString Find(const QString& name)
{
    for (const QString& folder : Folders()) {
        const QString path = QDir(folder).filePath(name);
        // A directory of that name is passed over, but an unreadable or too short file still ends
        // the search.
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

QString NotFound(const QString& name)
{
    QStringList folders;
    for (const QString& folder : Folders())
        folders << QDir::toNativeSeparators(folder);
    // One arg call fills both places, so a "%2" inside the file name stays as text.
    return QStringLiteral("Файл %1 не найден (искали в папках: %2)").arg(name, folders.join(QStringLiteral("; ")));
}

QString Unreadable(const QString& path, const QString& least)
{
    return QStringLiteral("Файл %1 не читается или короче %2").arg(QDir::toNativeSeparators(path), least);
}

} // namespace helperfiles
