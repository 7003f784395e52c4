#pragma once
// The process's one word on its exchange log not being written, for whoever shows it: the log writers
// report their writes here, and the technician is told once per spell of failures of a folder's logs,
// and again when they are written again with the lines kept meanwhile.

#include <QObject>
#include <QString>

#include <mutex>
#include <set>

class LogWriteNotice : public QObject
{
    Q_OBJECT

public:
    static LogWriteNotice& Instance();

    // From any writer thread. The first failure after the logs of a folder (named by the whole path of
    // its event log, log; empty: the file's own) were last written whole is told (unwritable); those that
    // follow it are not, until the folder's logs are written again. Another folder's spell is its own:
    // the logs of one folder written do not end, nor start, another's.
    void Failed(const QString& fileName, const QString& reason, const QString& log = QString());
    // Every spell ends unsaid: a later failure is a new spell, told again.
    void Written();
    // Every log file of the folder (empty: of any folder) has been written again, the lines kept
    // meanwhile with them: said (unwritable, WrittenAgainText) when a failure was told, so that its
    // word does not stand alone; the spell ends.
    void WrittenAgain(const QString& log = QString());
    // Any other word on the log's lines (unwritable), from any thread.
    void Tell(const QString& text);

    // The text told for a failure, in the catalogue's language.
    static QString Text(const QString& fileName, const QString& reason);
    // The text told when the log is written again after a failure.
    static QString WrittenAgainText();

signals:
    // A word on the log's writing: that it is not being written and why, where its lines wait, and
    // that it is written again; emitted in the writer's thread.
    void unwritable(QString text);

private:
    LogWriteNotice() = default;

    std::mutex mutex;
    // The folders (their event logs' whole paths) whose spell of failures was told and goes on.
    std::set<QString> failing;
};
