#pragma once
// Hands a local file to the desktop's default program for its type.

#include <QString>

namespace platform {

// Opens the file with whatever the desktop uses for it; false when nothing could open it.
// The file is passed as a file URL, never through a shell command line.
bool OpenLocalFile(const QString& path);

} // namespace platform
