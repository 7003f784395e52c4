#pragma once
// The one clock through which every wait of the stand side passes, so that tests can run it fast.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

class StandClock
{
public:
    // Speed factor from ORV_TIME_SCALE (default 1; 0.01 makes every wait a hundred times shorter).
    static double Scale();
    // Overrides the factor read from the environment (tests and benchmarks).
    static void SetScale(double scale);

    // Blocks the calling thread for the scaled duration.
    static void SleepMs(uint32_t ms);
    // Like SleepMs, but a stop ends it: it asks stopRequested when it starts and each time the waits
    // are woken (WakeWaits), sleeping in one piece between, and returns false as soon as it answers
    // true, true when the whole wait has passed. Whoever sets what stopRequested reads wakes the waits
    // after it: nothing polls.
    static bool SleepMs(uint32_t ms, const std::function<bool()>& stopRequested);
    // The same for a stop that nobody wakes the waits for: asked every sliceMs (scaled) as well.
    static bool SleepMs(uint32_t ms, const std::function<bool()>& stopRequested, uint32_t sliceMs);

    // A pause of the window thread on the stand's clock (a stand settling between two of its users):
    // the one painted wait (windowthread::WaitPainted), which keeps the windows handling their events;
    // a watch of this thread is told of it as of every wait (WaitWatch). A stop, when given, is asked
    // between the events and ends the pause at once (the end of the window's work was asked).
    static void PausePainted(uint32_t ms, const std::function<bool()>& stop = nullptr);

    // Wakes every wait that asks a stop (above, and the waits of work that a stop cuts): each asks its
    // stop again and sleeps on for the rest of its time when it is not asked. Called from any thread
    // after a stop's state has changed.
    static void WakeWaits();

    // A stop's own wake, for an owner that keeps one: notifying it wakes the waits (WakeWaits).
    class Wake
    {
    public:
        void Notify();
    };
    // The same as the wait above; wake is the stop's own.
    static bool SleepMs(uint32_t ms, const std::function<bool()>& stopRequested, Wake& wake);

    // The stand's time now, in stand milliseconds: real time divided by the speed factor, counted on
    // from where it was when the factor changes. A simulated unit's own clock is read from this too
    // (StandSim_SetClock), so that a late thread or a stopped process moves the unit's clock and the
    // tester's reading of the stand time alike. The origin is arbitrary: only differences mean anything.
    static uint64_t NowMs();

    // The scaled length of a wait, in real milliseconds (at least 1 for a non-zero wait).
    static uint32_t ScaledMs(uint32_t ms);

    // The stand time (unscaled milliseconds) that the waits of this process have asked for so far,
    // cut-short waits included: what a benchmark sets the program's own time against.
    static uint64_t RequestedMs();

    // What a stop's or a close's time is on the stand, whatever the machine's load: from the latest
    // MarkWaits(), the stand milliseconds that waits of this process (every thread) waited through to
    // their end, each counted when it ends, only its part after the mark up to its due end (at most its
    // length; how late the machine woke the thread counts nothing). A wait
    // that its stop ended counts nothing: on the stand it ends at once. Tests and benchmarks.
    // Waits made in an IdleWaits scope (below) count only when it says that they held work up.
    static void MarkWaits();
    static uint64_t WaitedThroughMs();
    // The stand milliseconds that the calling thread's waits of SleepMs(ms) (no stop of their own) have
    // waited whole so far, each counted at its length: a budget on the stand's clock that the machine's
    // load does not move (a switch-off after a stop counts its repeats against it).
    static uint64_t ThreadWaitedMs();

    // While one lives, the waits of the thread that made it are idle: they wait for work to come (a
    // worker's wait between its passes, a background loop's pause), not for the stand. A whole one
    // counts toward WaitedThroughMs only when heldUp, asked at its end, answers true (work waited
    // behind it: a command queued meanwhile); an empty heldUp counts none. How many such waits end
    // while the worker waits for its next command depends on how fast the other threads run, not
    // on the stand. Everything else about the waits is unchanged. Scopes nest, the innermost rules.
    class IdleWaits
    {
    public:
        explicit IdleWaits(std::function<bool()> heldUp = {});
        ~IdleWaits();
        IdleWaits(const IdleWaits&) = delete;
        IdleWaits& operator=(const IdleWaits&) = delete;

    private:
        friend class StandClock;

        IdleWaits* outer;
        std::function<bool()> heldUp;
    };

    // While one lives, the waits of the thread that made it are taken in short slices with the
    // hook called between them: a window thread that waits for the stand stays painted. Other
    // threads are not affected; hooks nest, the innermost one is called.
    class WaitHook
    {
    public:
        explicit WaitHook(std::function<void()> hook);
        ~WaitHook();
        WaitHook(const WaitHook&) = delete;
        WaitHook& operator=(const WaitHook&) = delete;

    private:
        std::function<void()> previous;
    };

    // Whether this thread has a hook (above), and a call of it for a wait that does not go through the
    // clock, such as a thread's end taken in slices (nothing when the thread has none).
    static bool WaitHooked();
    static void RunWaitHook();

    // While one lives, every wait of the thread that made it is first told to it (its length in
    // stand milliseconds and its stop request, null for a wait that nothing can cut short), and the
    // stand time that thread waits is counted: a whole wait its length, a wait cut short the part
    // that passed. Tests stop a run at a chosen wait and read, on the stand's own clock, how long it
    // waited after. Other threads are not affected; watches nest, the innermost one is told.
    class WaitWatch
    {
    public:
        using OnWait = std::function<void(uint32_t ms, const std::function<bool()>* stopRequested)>;
        explicit WaitWatch(OnWait onWait);
        ~WaitWatch();
        WaitWatch(const WaitWatch&) = delete;
        WaitWatch& operator=(const WaitWatch&) = delete;

        // Stand milliseconds waited so far; readable from any thread.
        uint64_t WaitedMs() const { return waitedMs.load(); }
        // The stand milliseconds of the waits that ran to their end, each at its length: a wait cut short
        // counts nothing (on the stand it ends at once), so that what the machine's load does to the
        // moment a stop is seen moves nothing here. Readable from any thread.
        uint64_t WholeMs() const { return wholeMs.load(); }
        // Real microseconds by which the whole waits so far ended after their due end (the machine's
        // and the clock's lateness); readable from any thread.
        uint64_t LateUs() const { return lateUs.load(); }

    private:
        friend class StandClock;

        WaitWatch* previous;
        OnWait onWait;
        std::atomic<uint64_t> waitedMs{0};
        std::atomic<uint64_t> wholeMs{0};
        std::atomic<uint64_t> lateUs{0};
    };

    // Thrown by a wait of a piece of work that RunCutByStop runs, once the work's stop is asked; caught
    // where that work was begun, never by the code between.
    struct WaitCut {
    };

    // Runs work whose waits a stop ends: while it runs, every wait of this thread (the plain SleepMs
    // too) and every stand command it begins asks stopRequested first, and once that answers true the
    // rest of the work is skipped (WaitCut). Work asked after the stop is not begun. Such work nests:
    // the outermost catches, and the innermost's stop is asked. False when the stop cut the work short.
    // What a stop must not cut short runs in a WholeWaits scope inside it.
    static bool RunCutByStop(const std::function<bool()>& stopRequested, const std::function<void()>& work);
    // Throws WaitCut when this thread runs work of RunCutByStop whose stop has been asked (outside a
    // WholeWaits scope, or in a SettledSteps scope), and throws the stand's failure again once this
    // thread's stand work ended on one (EndWorkOnFault, outside a WholeWaits scope); nothing otherwise.
    // The point where the work stops before its next step: every stand command and every wait passes
    // it.
    static void CutPoint();

    // Ends this thread's stand work on a failure of the stand: from now on, until raiseFault no longer
    // throws, every wait and stand command of this thread outside a WholeWaits scope calls raiseFault
    // (which throws the failure) instead of running, so no work goes on driving a stand that failed.
    // What a switch-off does runs whole, every step tried. Set on the thread where the failure came;
    // the latest call replaces the one before.
    static void EndWorkOnFault(std::function<void()> raiseFault);
    // What ends this thread's stand work now (EndWorkOnFault), empty for nothing: for a scope that puts
    // it back at its end.
    static std::function<void()> WorkEndingFault();

    // While one lives, no wait or stand command of the thread that made it is cut by a stop, even inside
    // work of RunCutByStop: a switch-off's settle pauses protect the unit, and every step of it is
    // tried. Scopes nest.
    class WholeWaits
    {
    public:
        WholeWaits();
        ~WholeWaits();
        WholeWaits(const WholeWaits&) = delete;
        WholeWaits& operator=(const WholeWaits&) = delete;

    private:
        const std::function<bool()>* outerStepStop;
    };
    // Whether this thread is inside a WholeWaits scope.
    static bool WaitsWhole();
    // Called before every stand command: waits, whole, for the end of a pause of this thread that a
    // stop cut in a SettledSteps scope; at once when none is owed.
    static void AwaitSettled();

    // A switch-off inside work of RunCutByStop (the one a turn-on opens with, a routine's change of the
    // supply path): once the work's stop is asked it begins no further step and ends its pause
    // (WaitCut), for the stop's own switch-off follows, whole, and takes every step again. The pause
    // is still owed: the thread's next command waits until the pause would have ended
    // (AwaitSettled), so the step before it has its settle time whatever command comes next.
    // Outside such work it is a WholeWaits scope. A WholeWaits scope inside it cuts nothing.
    class SettledSteps
    {
    public:
        SettledSteps();
        ~SettledSteps();
        SettledSteps(const SettledSteps&) = delete;
        SettledSteps& operator=(const SettledSteps&) = delete;

    private:
        const std::function<bool()>* outerStepStop;
    };

private:
    // The stop that cuts this thread's waits now; null outside work of RunCutByStop or inside WholeWaits.
    static const std::function<bool()>* CuttingStop();
    // The wait that asks stopRequested, woken by WakeWaits; also every sliceMs when it is not 0.
    static bool SleepAsking(uint32_t ms, const std::function<bool()>& stopRequested, uint32_t sliceMs);
    // A wait of ms begun at the stand time beginMs has ended whole: counted as waited through
    // (WaitedThroughMs), and the watch told how late it ended after due.
    static void CountWholeEnd(WaitWatch* watch, std::chrono::steady_clock::time_point due, uint64_t beginMs,
                              uint32_t ms);
    // Throws the stand's failure that ended this thread's work (EndWorkOnFault), outside WholeWaits.
    static void EndIfFaulted();
};
