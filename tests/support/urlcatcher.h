#pragma once
// Catches what the program hands to the desktop's default program while it lives, so that nothing
// is really opened and the test sees each URL.

#include <QList>
#include <QObject>
#include <QUrl>

namespace testsupport {

class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    UrlCatcher();
    ~UrlCatcher() override;
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url);
};

} // namespace testsupport
