#pragma once
// The built-in list of stand plug-in library variants (":/xml/Library.xml").

#include <QList>
#include <QString>

namespace librarylist {

struct Entry {
    QString name; // shown to the technician
    QString file; // handed to the stand library wrapper
};

// False when the list cannot be opened, does not parse or has no Library element.
bool Read(QList<Entry>* entries);

// The index that the settings key libraryType names, moved to the first entry when it names no entry.
int ClampedIndex(int libraryType, int entryCount);

} // namespace librarylist
