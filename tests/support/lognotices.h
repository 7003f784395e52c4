#pragma once
// What the exchange log told the technician (LogWriteNotice::unwritable), in order. The log's writers
// tell it from their own threads, after the lines it speaks of are in: the texts are handed to the
// test's thread and read there, so a test waits for a word (QTRY_...) rather than reading a list that
// another thread is filling.

#include "stand/log/logwritenotice.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>

namespace testsupport {

class LogNotices : public QObject
{
public:
    LogNotices()
    {
        connect(&LogWriteNotice::Instance(), &LogWriteNotice::unwritable, this,
                [this](const QString& text) { texts << text; }, Qt::QueuedConnection);
    }

    // What reached this thread so far; a word told before the call and not yet handed over is taken
    // first.
    const QStringList& Texts()
    {
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        return texts;
    }

private:
    QStringList texts;
};

} // namespace testsupport
