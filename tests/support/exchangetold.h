#pragma once
// Tells the window thread of the stand exchange that meets a fault the test injected (a delay, as a
// rule), while that exchange is under way: what a row does "while the late answer is awaited" it does
// then. The worker that makes the exchange is held at it, before the fault's delay begins, until the
// window thread has begun the row's act (or, for a row whose state must last past its act, until the
// row lets it go): a look from a timer at the fault's count could come after the delay (a busy window
// thread), and act on a state that had gone.

#include "standsim/standsim_api.h"
#include "tests/support/heldexchanges.h"
#include "tests/support/windowthreadcall.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <utility>

namespace testsupport {

class ExchangeTold
{
public:
    // Asked at every exchange until one is picked, with whether the window thread made it.
    using Picks = HeldExchanges::Picks;
    // When the held worker goes on: as the act begins, or when the row calls Release().
    enum class Until { ActBegins, Released };

    // act runs once, in the window thread, for the first exchange from now on that meets an injected
    // fault (inject it before or after making this, before the exchange). Only one lives at a time.
    // kept: the exchange hook the test has set for itself (its context null), called at every exchange
    // first and set back at the end.
    explicit ExchangeTold(std::function<void()> act, void (*kept)(void*) = nullptr)
        : ExchangeTold(MeetsAFault(), std::move(act), Until::ActBegins, kept)
    {
    }
    // The same for the first exchange that picks takes (MeetsAFault() for the one that meets a fault);
    // boundMs: how long its worker is held at most, a hang's bound.
    ExchangeTold(Picks picks, std::function<void()> act, Until until, void (*kept)(void*) = nullptr, int boundMs = kHangBoundMs)
        : act(std::move(act))
        , until(until)
        , picks(std::move(picks))
        , hold(
              [this](bool windowThread) {
                  if (told || !this->picks(windowThread))
                      return false;
                  told = true;
                  receiver.Post();
                  return true;
              },
              boundMs, kept, nullptr)
    {
    }
    ExchangeTold(const ExchangeTold&) = delete;
    ExchangeTold& operator=(const ExchangeTold&) = delete;

    // A pick of the first exchange from now on that meets an injected fault.
    static Picks MeetsAFault()
    {
        const int hitsBefore = StandSim_FaultHits();
        return [hitsBefore](bool) { return StandSim_FaultHits() > hitsBefore; };
    }

    // Whether the act has run (it runs in the window thread: read it there).
    bool Acted() const { return acted; }
    // Whether the worker waits at the exchange now.
    bool Held() const { return hold.Held(); }
    // Lets the held worker go (Until::Released); the end of this object does too.
    void Release() { hold.Release(); }

    // A row whose window thread never comes fails on its own; the worker is not kept beyond this.
    static constexpr int kHangBoundMs = 20000;

private:
    const std::function<void()> act;
    const Until until;
    const Picks picks;
    // Under the hold's lock.
    bool told = false;
    bool acted = false;
    // Made in the window thread: the act comes to it there.
    WindowThreadCall receiver{[this] {
        acted = true;
        if (until == Until::ActBegins)
            hold.Release();
        act();
    }};
    // Last: it is gone (every held worker let go and out) before what its pick reads.
    HeldExchanges hold;
};

} // namespace testsupport
