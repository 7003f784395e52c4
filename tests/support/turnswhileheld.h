#pragma once
// The window thread's turns set in order against the work it must not wait for, whatever the machine's
// speed.
//
// ExchangesHeldForTurns holds every stand exchange made off the window thread, in the thread that made
// it and before its answer goes back (a HeldExchanges), until the window thread has taken a turn of its
// event loop (a timer of its own) while it was held: the window's turn comes before the end of each
// exchange, so a window thread that waits for the stand, or for a worker that makes an exchange, never
// gets that turn and the exchange waits out the hold's bound instead (GaveUp). An exchange made on the window thread is
// not held (nothing could let it go) but counted (OnWindowThread).
//
// TurnsWhileTheLogWaits counts the turns of the window thread's event loop that come while a writer of
// the exchange log waits for another program's lock on it: the window's turn comes before that wait's
// end (the lock is held for as long as the test likes).
//
// TurnsInWindowWaits tells whether each wait of the stand's clock that the window thread takes (the one
// painted pause, as a rule) let a call posted at its beginning run inside it: a wait that keeps the
// window painted runs an event loop of its own, deeper than the one the wait began in, and takes the
// call there; one that blocks takes it only after its end, back in the loop it began in.

#include "standsim/standsim_api.h"
#include "stand/log/orv_log_saver.h"
#include "stand/standclock.h"
#include "tests/support/heldexchanges.h"
#include "tests/support/windowthreadcall.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

class ExchangesHeldForTurns
{
public:
    // underWay, when given, is asked at every turn that lets an exchange go: whether the work that made
    // it is still under way (its end has not come before the window's turn). kept: the test's own
    // exchange hook (its context null), called at every exchange first and set back at the end.
    // boundMs: how long one exchange is held at most, a hang's bound. Made on the window thread; one
    // at a time.
    explicit ExchangesHeldForTurns(std::function<bool()> underWay = nullptr, void (*kept)(void*) = nullptr,
                                   int boundMs = 20000)
        : underWay(std::move(underWay))
        , held([this](bool windowThread) { return Picks(windowThread); }, boundMs, kept, nullptr)
    {
        Current().store(this);
        QObject::connect(&turns, &QTimer::timeout, [this] { Turn(); });
        turns.start(1);
    }
    ~ExchangesHeldForTurns()
    {
        Current().store(nullptr);
        Stop();
        // held, the last member, ends first: every worker leaves the hook before the rest goes.
    }
    ExchangesHeldForTurns(const ExchangesHeldForTurns&) = delete;
    ExchangesHeldForTurns& operator=(const ExchangesHeldForTurns&) = delete;

    // Holds none from now on and lets the held ones go (the window's turns stop being looked for).
    void Stop()
    {
        holding.store(false);
        turns.stop();
        held.Release();
    }
    // Exchanges a turn of the window thread let go; those of them whose work had ended before the turn.
    int LetGoByTurn() const { return letGoByTurn; }
    int TurnsAfterTheEnd() const { return turnsAfterTheEnd; }
    // Exchanges that waited out the bound (no turn of the window thread came) and those made on the
    // window thread itself.
    int GaveUp() const { return held.GaveUp(); }
    int OnWindowThread() const { return onWindowThread.load(); }

    // The hook this sets, for another hold that keeps it (ExchangeTold's kept): the live one's.
    static void Hook(void*)
    {
        if (ExchangesHeldForTurns* self = Current().load())
            HeldExchanges::ExchangeHook(self->held.Context());
    }

private:
    static std::atomic<ExchangesHeldForTurns*>& Current()
    {
        static std::atomic<ExchangesHeldForTurns*> current{nullptr};
        return current;
    }
    // Asked by a worker at each exchange, under the hold's lock.
    bool Picks(bool windowThread)
    {
        if (windowThread) {
            ++onWindowThread;
            return false;
        }
        return holding.load();
    }
    // On the window thread.
    void Turn()
    {
        const int waiting = held.Taken();
        if (released >= waiting)
            return;
        const bool going = !underWay || underWay();
        letGoByTurn += waiting - released;
        if (!going)
            turnsAfterTheEnd += waiting - released;
        released = waiting;
        held.ReleaseUpTo(waiting);
    }

    const std::function<bool()> underWay;
    QTimer turns;
    std::atomic<bool> holding{true};
    std::atomic<int> onWindowThread{0};
    int released = 0;
    int letGoByTurn = 0;
    int turnsAfterTheEnd = 0;
    HeldExchanges held;
};

class TurnsWhileTheLogWaits
{
public:
    // onTurn, when given, is called at each such turn (to let the lock go). Made on the window thread.
    explicit TurnsWhileTheLogWaits(std::function<void()> onTurn = nullptr)
        : onTurn(std::move(onTurn))
    {
        QObject::connect(&look, &QTimer::timeout, [this] {
            if (!ORV_log_saver::AnyWaitingForLock())
                return;
            ++turns;
            if (this->onTurn)
                this->onTurn();
        });
        look.start(1);
    }
    TurnsWhileTheLogWaits(const TurnsWhileTheLogWaits&) = delete;
    TurnsWhileTheLogWaits& operator=(const TurnsWhileTheLogWaits&) = delete;

    void Stop() { look.stop(); }
    int Turns() const { return turns; }

private:
    const std::function<void()> onTurn;
    QTimer look;
    int turns = 0;
};

class TurnsInWindowWaits
{
public:
    // Watches the waits of the thread that makes it (the window thread).
    TurnsInWindowWaits()
        : watch([this](uint32_t ms, const std::function<bool()>*) { Begun(ms); })
    {
    }
    TurnsInWindowWaits(const TurnsInWindowWaits&) = delete;
    TurnsInWindowWaits& operator=(const TurnsInWindowWaits&) = delete;

    // The stand milliseconds of each wait in the order they came, and of those that took no turn of
    // an event loop of their own (a call posted at the beginning came after their end). Asked once the
    // calls have had their turn.
    std::vector<uint32_t> Waits() const { return waits; }
    std::vector<uint32_t> WithoutATurn() const
    {
        std::vector<uint32_t> without;
        for (const auto& seen : calls) {
            if (!seen->turned)
                without.push_back(seen->ms);
        }
        return without;
    }

private:
    struct Seen {
        uint32_t ms = 0;
        int level = 0;
        bool turned = false;
        std::unique_ptr<WindowThreadCall> call;
    };
    void Begun(uint32_t ms)
    {
        waits.push_back(ms);
        auto seen = std::make_unique<Seen>();
        Seen* const raw = seen.get();
        raw->ms = ms;
        raw->level = QThread::currentThread()->loopLevel();
        raw->call = std::make_unique<WindowThreadCall>(
            [raw] { raw->turned = QThread::currentThread()->loopLevel() > raw->level; });
        raw->call->Post();
        calls.push_back(std::move(seen));
    }

    std::vector<uint32_t> waits;
    std::vector<std::unique_ptr<Seen>> calls;
    StandClock::WaitWatch watch;
};

} // namespace testsupport
