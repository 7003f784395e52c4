/*
 * Maps a .dll name from the settings to a .so path, and returns other names unchanged.
 */
#include "platform/librarypath.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace platform {

QString StandLibraryPath(const QString& settingsName)
{
    static const QString dllSuffix = QStringLiteral(".dll");
    if (!settingsName.endsWith(dllSuffix, Qt::CaseInsensitive))
        return settingsName;

    const QFileInfo info(settingsName);
    // Cut by length, so Foo.DLL gives libFoo.so as well.
    const QString base = info.fileName().chopped(dllSuffix.size());
    const QString fileName = QStringLiteral("lib") + base + QStringLiteral(".so");

    // A bare name goes beside the program, or to the working directory while no application object
    // exists.
    QString folder;
    if (settingsName.contains(QLatin1Char('/')) || settingsName.contains(QLatin1Char('\\')))
        folder = info.path();
    else if (QCoreApplication::instance() != nullptr)
        folder = QCoreApplication::applicationDirPath();
    else
        folder = QStringLiteral(".");
    return folder + QLatin1Char('/') + fileName;
}

} // namespace platform
