#pragma once
// Another program holding the system's lock (flock) on a file, as a second copy of the program does on
// the exchange log while it hands its lines over, or a stopped one for as long as it stays stopped. The
// lock is taken by the flock utility in a process of its own and held until Release, or for at most
// mostMs (so that a test of a writer that waits for it on the wrong thread ends, failed, instead of
// hanging). Where the utility is missing, Why() says so and the test skips with that reason.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTimer>

#include <functional>

namespace testsupport {

class HeldFileLock
{
public:
    HeldFileLock(const QString& file, int mostMs)
    {
        const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
        if (flock.isEmpty()) {
            why = QStringLiteral("the flock utility (util-linux) is not installed");
            return;
        }
        // cat ends when its input is closed (Release), timeout ends it after mostMs.
        process.start(flock, {QStringLiteral("-x"), file, QStringLiteral("-c"),
                              QStringLiteral("echo held; exec timeout %1 cat").arg(mostMs / 1000.0, 0, 'f', 3)});
        if (!process.waitForStarted(30000)) {
            why = QStringLiteral("flock did not start: ") + process.errorString();
            return;
        }
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(30000)) {
                why = QStringLiteral("flock never took the lock of ") + file;
                return;
            }
        }
        held = process.readLine().trimmed() == "held";
        if (!held)
            why = QStringLiteral("flock did not say it held the lock");
    }
    ~HeldFileLock() { Release(); }
    HeldFileLock(const HeldFileLock&) = delete;
    HeldFileLock& operator=(const HeldFileLock&) = delete;

    bool Held() const { return held; }
    QString Why() const { return why; }

    // Whether the other program holds the lock still: neither let go nor past its mostMs. A call that
    // returns while this is true did not wait for the lock; one that waited for it returns only once
    // the holder has ended (a test makes mostMs its hang bound).
    bool StillHeld()
    {
        return held && process.state() != QProcess::NotRunning && !process.waitForFinished(0);
    }

    // Lets the lock go without waiting for it: it is free once the holding program has ended, at once
    // on an idle machine. For a thread whose standing still is measured: a wait here for another
    // program's end would be the test's, and as long as the machine is busy.
    void LetGo()
    {
        if (process.state() != QProcess::NotRunning)
            process.closeWriteChannel();
        held = false;
    }

    // Lets the lock go; it is free once this returns.
    void Release()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        LetGo();
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished(30000);
        }
    }

private:
    QProcess process;
    bool held = false;
    QString why;
};

// Runs action (one that waits for the file's lock, such as an exchange log's last lines on their way)
// while another program holds the lock, and tells whether the calling thread handled events during
// it: a timer that runs then lets the lock go, so that an action whose thread waits blocked ends only
// when the lock's mostMs are over. False with why set when the lock could not be taken.
inline bool HandlesEventsWhileLocked(const QString& file, const std::function<void()>& action, QString* why)
{
    HeldFileLock held(file, 7500);
    if (!held.Held()) {
        *why = held.Why();
        return false;
    }
    bool running = false;
    bool handled = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!running)
            return;
        handled = true;
        held.Release();
    });
    look.start(5);
    running = true;
    action();
    running = false;
    return handled;
}

} // namespace testsupport
