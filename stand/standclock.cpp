#include "stand/standclock.h"

#include "platform/paintedwait.h"
#include "platform/windowthread.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <utility>

namespace {

double ScaleFromEnvironment()
{
    const char* text = std::getenv("ORV_TIME_SCALE");
    if (text == nullptr || *text == '\0')
        return 1.0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || !std::isfinite(value) || value < 0.0)
        return 1.0;
    return value;
}

// The hook of this thread's waits (StandClock::WaitHook), empty for none.
thread_local std::function<void()> waitHook;
// The watch of this thread's waits (StandClock::WaitWatch), null for none.
thread_local StandClock::WaitWatch* waitWatch = nullptr;
// How long a hooked wait sleeps between two calls of its hook, in real milliseconds.
constexpr qint64 kHookSliceMs = 10;

std::atomic<uint64_t> requestedMs{0};
// The stand time of the latest StandClock::MarkWaits(), and what waits ended whole have added since.
std::atomic<uint64_t> waitMarkMs{0};
std::atomic<uint64_t> waitedThroughMs{0};

// The innermost idle scope of this thread's waits (StandClock::IdleWaits), null for none.
thread_local StandClock::IdleWaits* idleWaits = nullptr;

// A wait begun at the stand time beginMs that waited ms through to its end: its part after the mark,
// up to its due end (how late a loaded machine woke the thread after it counts nothing). An idle wait
// counts only when its scope says it held work up.
void CountWaitedThrough(uint64_t beginMs, uint32_t ms, const std::function<bool()>* heldUp)
{
    if (heldUp != nullptr && !(*heldUp && (*heldUp)()))
        return;
    const uint64_t from = std::max(beginMs, waitMarkMs.load(std::memory_order_relaxed));
    const uint64_t due = beginMs + ms;
    if (due > from)
        waitedThroughMs.fetch_add(due - from, std::memory_order_relaxed);
}

// The stop of the innermost work of RunCutByStop on this thread (null outside such work), and how deep
// this thread is in WholeWaits scopes.
thread_local const std::function<bool()>* cutStop = nullptr;
thread_local int wholeDepth = 0;
// The stop that ends the steps of this thread's SettledSteps scope; null elsewhere.
thread_local const std::function<bool()>* stepStop = nullptr;
// The stand time before which this thread sends no command: the end of a pause of a SettledSteps
// scope that its stop cut.
thread_local uint64_t settledAtMs = 0;
// What this thread's waits without a stop of their own asked for and waited whole (ThreadWaitedMs).
thread_local uint64_t threadWaitedMs = 0;
// Throws the stand's failure that ended this thread's stand work (StandClock::EndWorkOnFault); empty
// for none.
thread_local std::function<void()> faultEnd;

// What wakes the waits that ask a stop: each stop's change counts a generation up, and a wait sleeps
// until its own end or until the generation it saw before asking its stop has passed. One for the
// process: a stop wakes the few waits that are not its own too, which ask their stops and sleep on.
struct StopWakes {
    std::mutex mutex;
    std::condition_variable notified;
    uint64_t generation = 0;

    uint64_t Generation()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return generation;
    }
    void Notify()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++generation;
        }
        notified.notify_all();
    }
    // Sleeps until until unless a wake has come since seen was taken.
    void SleepUnlessWoken(uint64_t seen, std::chrono::steady_clock::time_point until)
    {
        std::unique_lock<std::mutex> lock(mutex);
        notified.wait_until(lock, until, [this, seen] { return generation != seen; });
    }
};

StopWakes& Wakes()
{
    static StopWakes wakes;
    return wakes;
}

// Told before a wait of ms blocks the thread: a hooked wait keeps calling its hook (a window thread's
// wait that stays painted), an empty one is none.
void TellWait(uint32_t ms)
{
    if (ms != 0 && !waitHook)
        windowthread::WaitOnThisThread("the stand clock's sleep (StandClock::SleepMs)");
}

std::atomic<double>& ScaleValue()
{
    static std::atomic<double> scale(ScaleFromEnvironment());
    return scale;
}

// The stand time at the last change of the speed factor, and the real time of that change: the stand
// time runs on from there at the new speed instead of jumping when a test changes the factor.
struct TimeBase {
    std::mutex mutex;
    std::chrono::steady_clock::time_point real = std::chrono::steady_clock::now();
    double standMs = 0.0;
};

TimeBase& Base()
{
    static TimeBase base;
    return base;
}

double StandMsSince(const TimeBase& base, std::chrono::steady_clock::time_point now, double scale)
{
    const double realMs = std::chrono::duration<double, std::milli>(now - base.real).count();
    // At speed 0 every wait takes no time, and the stand's time stands still.
    return base.standMs + (scale > 0.0 ? realMs / scale : 0.0);
}

} // namespace

double StandClock::Scale()
{
    return ScaleValue().load();
}

void StandClock::SetScale(double scale)
{
    if (!std::isfinite(scale) || scale < 0.0)
        return;
    TimeBase& base = Base();
    std::lock_guard<std::mutex> lock(base.mutex);
    const auto now = std::chrono::steady_clock::now();
    base.standMs = StandMsSince(base, now, ScaleValue().load());
    base.real = now;
    ScaleValue().store(scale);
}

uint64_t StandClock::NowMs()
{
    TimeBase& base = Base();
    std::lock_guard<std::mutex> lock(base.mutex);
    return static_cast<uint64_t>(StandMsSince(base, std::chrono::steady_clock::now(), ScaleValue().load()));
}

uint32_t StandClock::ScaledMs(uint32_t ms)
{
    if (ms == 0)
        return 0;
    const double scaled = std::ceil(ms * Scale());
    if (scaled < 1.0)
        return Scale() > 0.0 ? 1 : 0;
    if (scaled > 4.0e9)
        return 4000000000u;
    return static_cast<uint32_t>(scaled);
}

uint64_t StandClock::RequestedMs()
{
    return requestedMs.load(std::memory_order_relaxed);
}

void StandClock::MarkWaits()
{
    waitMarkMs = NowMs();
    waitedThroughMs = 0;
}

uint64_t StandClock::WaitedThroughMs()
{
    return waitedThroughMs.load();
}

uint64_t StandClock::ThreadWaitedMs()
{
    return threadWaitedMs;
}

void StandClock::SleepMs(uint32_t ms)
{
    EndIfFaulted();
    // Inside work that a stop cuts, every wait asks that stop: none can be a plain sleep by mistake.
    if (const std::function<bool()>* cutting = CuttingStop()) {
        if (!SleepAsking(ms, *cutting, 0))
            throw WaitCut();
        threadWaitedMs += ms;
        return;
    }
    // A switch-off's pause that its stop cuts is still owed: the thread's next command waits for its
    // end (AwaitSettled), whatever switch-off sends it.
    if (stepStop != nullptr) {
        const uint64_t endMs = NowMs() + ms;
        if (!SleepAsking(ms, *stepStop, 0)) {
            settledAtMs = std::max(settledAtMs, endMs);
            throw WaitCut();
        }
        threadWaitedMs += ms;
        return;
    }
    TellWait(ms);
    requestedMs.fetch_add(ms, std::memory_order_relaxed);
    threadWaitedMs += ms;
    WaitWatch* const watch = waitWatch;
    if (watch != nullptr) {
        if (watch->onWait)
            watch->onWait(ms, nullptr);
        watch->waitedMs += ms;
        watch->wholeMs += ms;
    }
    const uint32_t real = ScaledMs(ms);
    if (real == 0)
        return;
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(real);
    const uint64_t beginMs = NowMs();
    if (!waitHook) {
        QThread::msleep(real);
        CountWholeEnd(watch, due, beginMs, ms);
        return;
    }
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        waitHook();
        const qint64 elapsed = timer.elapsed();
        if (elapsed >= real) {
            CountWholeEnd(watch, due, beginMs, ms);
            return;
        }
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(kHookSliceMs, real - elapsed)));
    }
}

void StandClock::CountWholeEnd(WaitWatch* watch, std::chrono::steady_clock::time_point due, uint64_t beginMs,
                               uint32_t ms)
{
    CountWaitedThrough(beginMs, ms, idleWaits != nullptr ? &idleWaits->heldUp : nullptr);
    if (watch == nullptr)
        return;
    const auto late = std::chrono::steady_clock::now() - due;
    if (late > std::chrono::steady_clock::duration::zero())
        watch->lateUs += static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(late).count());
}

void StandClock::PausePainted(uint32_t ms, const std::function<bool()>& stop)
{
    requestedMs.fetch_add(ms, std::memory_order_relaxed);
    if (WaitWatch* const watch = waitWatch) {
        if (watch->onWait)
            watch->onWait(ms, nullptr);
        watch->waitedMs += ms;
        watch->wholeMs += ms;
    }
    const uint64_t settledMs = NowMs() + ms;
    windowthread::WaitPainted([settledMs, &stop] { return NowMs() >= settledMs || (stop && stop()); });
}

bool StandClock::SleepMs(uint32_t ms, const std::function<bool()>& stopRequested)
{
    return SleepAsking(ms, stopRequested, 0);
}

bool StandClock::SleepMs(uint32_t ms, const std::function<bool()>& stopRequested, uint32_t sliceMs)
{
    return SleepAsking(ms, stopRequested, std::max<uint32_t>(1, sliceMs));
}

bool StandClock::SleepMs(uint32_t ms, const std::function<bool()>& stopRequested, Wake&)
{
    return SleepAsking(ms, stopRequested, 0);
}

void StandClock::WakeWaits()
{
    Wakes().Notify();
}

void StandClock::Wake::Notify()
{
    WakeWaits();
}

bool StandClock::SleepAsking(uint32_t ms, const std::function<bool()>& stopRequested, uint32_t sliceMs)
{
    EndIfFaulted();
    // Told before the first question: whether the stop has been asked just now is chance.
    TellWait(ms);
    requestedMs.fetch_add(ms, std::memory_order_relaxed);
    // A wait with a stop of its own, inside work that a stop cuts, asks both: the work's stop skips
    // the rest of the work, its own ends only the wait. A watch is told of either.
    const std::function<bool()>* const cutting = CuttingStop();
    const bool otherCut = cutting != nullptr && cutting != &stopRequested;
    WaitWatch* const watch = waitWatch;
    if (watch != nullptr && watch->onWait) {
        if (otherCut) {
            const std::function<bool()> either = [&] { return (*cutting)() || (stopRequested && stopRequested()); };
            watch->onWait(ms, &either);
        } else {
            watch->onWait(ms, stopRequested ? &stopRequested : nullptr);
        }
    }
    using Clock = std::chrono::steady_clock;
    const uint64_t beginMs = NowMs();
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::milliseconds(ScaledMs(ms));
    // The part of the wait that passed, back on the stand's clock.
    const auto countPassed = [&] {
        if (watch != nullptr && Scale() > 0.0) {
            const double passedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            watch->waitedMs += std::min<uint32_t>(ms, static_cast<uint32_t>(passedMs / Scale()));
        }
    };
    StopWakes& wakes = Wakes();
    for (;;) {
        // Taken before the question: a stop asked after it wakes the sleep below.
        const uint64_t seen = wakes.Generation();
        // A stand failure that ended this thread's work since the wait began (told to a watch of it,
        // or woken for) ends it as a stop does, with that failure.
        if (faultEnd && wholeDepth == 0) {
            try {
                EndIfFaulted();
            } catch (...) {
                countPassed();
                throw;
            }
        }
        if (otherCut && (*cutting)()) {
            countPassed();
            throw WaitCut();
        }
        if (stopRequested && stopRequested()) {
            countPassed();
            return false;
        }
        if (waitHook)
            waitHook();
        const Clock::time_point now = Clock::now();
        if (now >= end) {
            if (watch != nullptr) {
                watch->waitedMs += ms;
                watch->wholeMs += ms;
            }
            CountWholeEnd(watch, end, beginMs, ms);
            return true;
        }
        // One piece to the wait's end; a window thread's hook and a stop nobody wakes for are called
        // and asked between pieces.
        Clock::time_point until = end;
        if (waitHook)
            until = std::min(until, now + std::chrono::milliseconds(kHookSliceMs));
        if (sliceMs != 0)
            until = std::min(until, now + std::chrono::milliseconds(ScaledMs(sliceMs)));
        wakes.SleepUnlessWoken(seen, until);
    }
}

bool StandClock::RunCutByStop(const std::function<bool()>& stopRequested, const std::function<void()>& work)
{
    const std::function<bool()>* const outer = cutStop;
    const bool outermost = outer == nullptr;
    cutStop = &stopRequested;
    struct Restore {
        const std::function<bool()>* outer;
        ~Restore() { cutStop = outer; }
    } restore{outer};
    if (outermost) {
        try {
            CutPoint();
            work();
        } catch (const WaitCut&) {
            return false;
        }
        return true;
    }
    // An inner work's cut skips the outer work's rest as well: only the outermost catches.
    CutPoint();
    work();
    return true;
}

void StandClock::CutPoint()
{
    EndIfFaulted();
    const std::function<bool()>* cutting = CuttingStop();
    if (cutting == nullptr)
        cutting = stepStop;
    if (cutting != nullptr && (*cutting)())
        throw WaitCut();
}

void StandClock::EndWorkOnFault(std::function<void()> raiseFault)
{
    faultEnd = std::move(raiseFault);
}

std::function<void()> StandClock::WorkEndingFault()
{
    return faultEnd;
}

void StandClock::EndIfFaulted()
{
    if (wholeDepth == 0 && faultEnd)
        faultEnd();
}

void StandClock::AwaitSettled()
{
    if (settledAtMs == 0)
        return;
    const uint64_t until = settledAtMs;
    settledAtMs = 0;
    const uint64_t now = NowMs();
    if (until <= now)
        return;
    const WholeWaits whole;
    SleepMs(static_cast<uint32_t>(std::min<uint64_t>(until - now, UINT32_MAX)));
}

const std::function<bool()>* StandClock::CuttingStop()
{
    return wholeDepth == 0 && cutStop != nullptr && *cutStop ? cutStop : nullptr;
}

StandClock::WholeWaits::WholeWaits()
    : outerStepStop(stepStop)
{
    ++wholeDepth;
    stepStop = nullptr;
}

StandClock::WholeWaits::~WholeWaits()
{
    --wholeDepth;
    stepStop = outerStepStop;
}

StandClock::SettledSteps::SettledSteps()
    : outerStepStop(stepStop)
{
    // Taken before the scope makes the waits whole: the stop of the work this switch-off runs in.
    if (const std::function<bool()>* const cutting = CuttingStop())
        stepStop = cutting;
    ++wholeDepth;
}

StandClock::SettledSteps::~SettledSteps()
{
    --wholeDepth;
    stepStop = outerStepStop;
}

bool StandClock::WaitsWhole()
{
    return wholeDepth > 0;
}

bool StandClock::WaitHooked()
{
    return static_cast<bool>(waitHook);
}

void StandClock::RunWaitHook()
{
    if (waitHook)
        waitHook();
}

StandClock::WaitHook::WaitHook(std::function<void()> hook)
    : previous(std::move(waitHook))
{
    waitHook = std::move(hook);
}

StandClock::WaitHook::~WaitHook()
{
    waitHook = std::move(previous);
}

StandClock::WaitWatch::WaitWatch(OnWait watchWaits)
    : previous(waitWatch)
    , onWait(std::move(watchWaits))
{
    waitWatch = this;
}

StandClock::WaitWatch::~WaitWatch()
{
    waitWatch = previous;
}

StandClock::IdleWaits::IdleWaits(std::function<bool()> held)
    : outer(idleWaits)
    , heldUp(std::move(held))
{
    idleWaits = this;
}

StandClock::IdleWaits::~IdleWaits()
{
    idleWaits = outer;
}
