#pragma once
// Keeps the program's diagnostic lines, from whatever thread writes them, for as long as it lives:
// the stand operations and the self test say in their debug lines what they did (for example
// "Set voltage 48"). Warnings and worse still reach the test's output as well.

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace testsupport {

class DebugLines
{
public:
    DebugLines()
    {
        Current() = this;
        previous = qInstallMessageHandler(&DebugLines::Keep);
    }
    ~DebugLines()
    {
        qInstallMessageHandler(previous);
        Current() = nullptr;
    }
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    // A line of the test's own among the program's (a mark of where something began).
    void Add(const QString& line)
    {
        QMutexLocker lock(&mutex);
        lines << line;
    }
    QStringList Lines() const
    {
        QMutexLocker lock(&mutex);
        return lines;
    }
    bool Contains(const QString& text) const
    {
        for (const QString& line : Lines()) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

private:
    static DebugLines*& Current()
    {
        static DebugLines* current = nullptr;
        return current;
    }
    static void Keep(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        DebugLines* self = Current();
        if (self == nullptr)
            return;
        self->Add(message);
        if (type != QtDebugMsg && self->previous != nullptr)
            self->previous(type, context, message);
    }

    mutable QMutex mutex;
    QStringList lines;
    QtMessageHandler previous = nullptr;
};

} // namespace testsupport
