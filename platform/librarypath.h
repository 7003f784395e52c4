#pragma once
// Maps the stand library names kept in settings ("ORVLibrarySTM.dll") to this platform's library files.

#include <QString>

namespace platform {

// "ORVLibrarySTM.dll" -> "<program folder>/libORVLibrarySTM.so". A name with a folder keeps its folder;
// a name without the ".dll" ending is returned unchanged.
QString StandLibraryPath(const QString& settingsName);

} // namespace platform
