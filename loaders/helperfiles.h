#pragma once
// Where both firmware loaders find their helper files ("fix_boot.tsk", "ram_fls.tsk", "type.ini").

#include <QString>
#include <QStringList>

namespace helperfiles {

// The folders a helper file is looked for in, in order: the working folder, where a copy of the
// technician's own is taken as it always was, then the program's folder, where the build lays them,
// so that a program started from another folder still finds them.
QStringList Folders();
// The path of the file in the first of them that holds it; empty when none does.
QString Find(const QString& name);
// Why a file that none of them holds is missing, naming the folders searched.
QString NotFound(const QString& name);
// Why the file found at path cannot serve: it cannot be read or is shorter than least (its size
// as the message gives it).
QString Unreadable(const QString& path, const QString& least);

} // namespace helperfiles
