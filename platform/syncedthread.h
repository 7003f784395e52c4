#pragma once
// A QThread whose end is a standard hand-off, for the thread sanitizer.
//
// wait(), isFinished() and isRunning() learn of the thread's end through Qt's own lock. Debian's Qt
// is not built with the sanitizer, so that join is invisible to it: whatever the thread touched
// and the waiting side then reads, frees or reuses (the stand modules and their messages, a
// tester's operation, a worker object on the caller's stack) reads as a race. Here the thread
// marks its end under a standard lock at its very end, after Qt's finishing code (a thread-local
// mark, which the system destroys once the thread's function has returned), and these three take
// the mark up whenever they report the thread ended.
//
// Qt's finishing code still touches the thread object after run() and after the finished signal's
// first handlers (a queued connection's sender looked up, the finished signal's other handlers):
// an end published from within it let the owner destroy the object, or reuse its stack, under
// those last reads. QThread's isFinished() is already true, and its isRunning() already false,
// while the thread is still in that code; these two report the end only once the mark is made.
//
// They hide QThread's own, so that the thread classes and their users call them without change;
// through a plain QThread pointer they are Qt's again and take nothing up.

#include <QThread>

#include <climits>
#include <memory>

class SyncedThread : public QThread
{
public:
    explicit SyncedThread(QObject* parent = nullptr);

    // A wait that may block tells the window thread's check (platform/windowthread.h).
    bool wait(unsigned long ms = ULONG_MAX);
    // Starts the thread and handles the calling thread's events until it has ended, every signal it
    // sent among them (its end comes queued behind them); the calling thread sleeps while no event
    // comes. What was posted while it ended is handled too.
    void RunHandlingEvents(Priority priority = InheritPriority);
    // For a thread whose end (its finished signal) has been seen: waits out what is left of it, Qt's
    // finishing code, which is no wait for its work and so is not told to the window thread's check.
    void WaitOutFinishing();
    bool isFinished() const;
    bool isRunning() const;

private:
    // Qt's wait, and the end it saw taken up.
    bool Join(unsigned long ms);
    // True when the thread has been started and has wholly ended; takes up its end then.
    bool Ended() const;

    // The runs begun and the runs whose very end has been marked, under a standard lock; the
    // thread's last hold of it is its end mark's.
    struct Ends;
    // What each run's thread holds to its very end.
    struct EndMark;
    const std::shared_ptr<Ends> ends;
};
