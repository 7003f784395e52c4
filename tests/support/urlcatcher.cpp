/*
 * Stands in as Qt's handler for file URLs, recording them until destroyed.
 */
#include "tests/support/urlcatcher.h"

#include <QDesktopServices>

namespace testsupport {

UrlCatcher::UrlCatcher()
{
    // Qt invokes Open by this name, so it must stay a slot.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open");
}

UrlCatcher::~UrlCatcher()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void UrlCatcher::Open(const QUrl& url)
{
    opened.append(url);
}

} // namespace testsupport
