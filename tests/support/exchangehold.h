#pragma once
// Holds the stand's answer: once armed, the next exchange of a worker that the simulated stand has
// answered waits in the thread that sent it, before the answer goes back, until the test lets it go.
// The work of that exchange (a reading, a setting) is then under way for as long as the test needs,
// whatever the machine's speed, so that what the window must do meanwhile is checked as an order. The
// window thread's own exchanges pass (nothing could let them go): the arm waits for a worker's.

#include "tests/support/heldexchanges.h"

#include <QThread>

#include <atomic>
#include <chrono>

namespace testsupport {

class ExchangeHold
{
public:
    // boundMs: how long one exchange is held at most, a hang's bound (a row that never lets it go
    // fails on its own, and the worker is not kept beyond it). kept: the exchange hook the test has set
    // for itself, called at every exchange first and set back at the end.
    explicit ExchangeHold(int boundMs = 10000, HeldExchanges::Hook kept = nullptr, void* keptContext = nullptr)
        : hold([this](bool windowThread) { return !windowThread && armed.exchange(false); }, boundMs, kept, keptContext)
    {
    }
    ExchangeHold(const ExchangeHold&) = delete;
    ExchangeHold& operator=(const ExchangeHold&) = delete;

    // The next exchange is held.
    void Arm() { armed = true; }
    // Lets a held exchange go, and holds none from now on.
    void Disarm()
    {
        armed = false;
        Release();
    }
    // Lets every held exchange go (the next one is held only after Arm()).
    void Release() { hold.Release(); }
    // Lets the exchanges go that were held up to the count ticket of Taken(), and none held after.
    void ReleaseUpTo(int ticket) { hold.ReleaseUpTo(ticket); }
    // Whether an exchange waits now.
    bool Held() const { return hold.Held(); }
    // How many exchanges were held, and how many of them waited out the bound (nobody let them go).
    int Taken() const { return hold.Taken(); }
    int GaveUp() const { return hold.GaveUp(); }

private:
    std::atomic<bool> armed{false};
    // Last: it is gone (every held worker let go and out) before what its pick reads.
    HeldExchanges hold;
};

} // namespace testsupport
