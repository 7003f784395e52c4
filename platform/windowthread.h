#pragma once
// The window thread and the waits it must not take: every primitive that blocks its thread until
// something else has happened (a thread's end, a stand exchange, the logs' lock, an external
// program's end) tells WaitOnThisThread first, so that a wait that reached the window thread is
// found by the program itself, not by the next review.

namespace windowthread {

// Whether the calling thread is the one of the program's windows: the main thread of a QApplication.
// A program without windows (a QCoreApplication, or none) has no window thread.
bool OnWindowThread();

// Told by a blocking primitive (named by primitive, a literal) before it blocks. Off the window
// thread, or under an allowance (below), nothing happens. On it the wait is a fault: with the
// environment's ORV_WINDOW_THREAD_WAITS=fatal (the tests) the process ends at once naming the
// primitive and its callers; else a warning names them, once per place that called the primitive.
void WaitOnThisThread(const char* primitive);

// How many waits the window thread has taken so far, allowed ones not counted (what a test of the
// check itself reads when the check only warns).
int WindowThreadWaits();

// While one lives, the blocking primitives of the thread that made it may wait on the window thread:
// for a test that blocks it on purpose to prove something, or a wait that cannot last (a thread that
// has been terminated). why says which; it is shown with nothing, it is there for the reader.
class AllowWait
{
public:
    explicit AllowWait(const char* why);
    ~AllowWait();
    AllowWait(const AllowWait&) = delete;
    AllowWait& operator=(const AllowWait&) = delete;
};

} // namespace windowthread
