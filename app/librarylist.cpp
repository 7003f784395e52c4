/*
 * Turns the built-in XML resource into an ordered list of name and file pairs, and fits a stored
 * choice to a position in it.
 */
#include "app/librarylist.h"

#include <QDomDocument>
#include <QFile>

namespace librarylist {

bool Read(QList<Entry>* entries)
{
    // Cleared before any step that can fail, so a false return leaves the list empty.
    entries->clear();
    QFile file(QStringLiteral(":/xml/Library.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The list is declared Windows-1251; the parser decodes it by that declaration.
    QDomDocument document;
    if (!document.setContent(&file))
        return false;
    const QDomElement library = document.documentElement().firstChildElement(QStringLiteral("Library"));
    if (library.isNull())
        return false;
    for (QDomElement module = library.firstChildElement(); !module.isNull();
         module = module.nextSiblingElement()) {
        // A missing child gives an empty string; the entry still counts, which keeps later indexes
        // in document order.
        entries->append({module.firstChildElement(QStringLiteral("name")).text(),
                         module.firstChildElement(QStringLiteral("file")).text()});
    }
    return true;
}

int ClampedIndex(int libraryType, int entryCount)
{
    if (entryCount <= 0)
        return -1;
    // With three entries, 2 stays 2, while 3 and -1 become 0.
    return libraryType >= 0 && libraryType < entryCount ? libraryType : 0;
}

} // namespace librarylist
