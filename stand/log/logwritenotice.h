#pragma once
// The process's one word that its exchange log is not being written, for whoever shows it: the log
// writers report their writes here, and the technician is told once per spell of failures.

#include <QObject>
#include <QString>

#include <atomic>

class LogWriteNotice : public QObject
{
    Q_OBJECT

public:
    static LogWriteNotice& Instance();

    // From any writer thread. The first failure after the logs were last written whole is told
    // (unwritable); those that follow it are not, until Written.
    void Failed(const QString& fileName, const QString& reason);
    // Every log file has been written again: a later failure is a new spell, told again.
    void Written();

    // The text told for a failure, in the catalogue's language.
    static QString Text(const QString& fileName, const QString& reason);

signals:
    // The log is not being written, and why; emitted in the writer's thread.
    void unwritable(QString text);

private:
    LogWriteNotice() = default;

    std::atomic<bool> failing{false};
};
