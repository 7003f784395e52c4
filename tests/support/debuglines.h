#pragma once
// Keeps the program's debug lines, from whatever thread writes them, for as long as it lives: the
// stand operations say in their debug lines what they set (for example "Set voltage 48").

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
        if (type == QtDebugMsg) {
            self->Add(message);
            return;
        }
        // Warnings and worse still reach the test's output.
        if (self->previous != nullptr)
            self->previous(type, context, message);
    }

    mutable QMutex mutex;
    QStringList lines;
    QtMessageHandler previous = nullptr;
};

} // namespace testsupport
