#include "tests/support/startfolder.h"

#include <QDir>

namespace {

// Read before main, before any test moves elsewhere.
const QString startFolder = QDir::currentPath();

} // namespace

namespace testsupport {

QString StartFolder()
{
    return startFolder;
}

} // namespace testsupport
