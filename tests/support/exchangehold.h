#pragma once
// Holds the stand's answer: once armed, the next exchange that the simulated stand has answered waits
// in the thread that sent it, before the answer goes back, until the test lets it go. The work of that
// exchange (a reading, a setting) is then under way for as long as the test needs, whatever the
// machine's speed, so that what the window must do meanwhile is checked as an order.

#include "standsim/standsim_api.h"

#include <QThread>

#include <atomic>
#include <chrono>

namespace testsupport {

class ExchangeHold
{
public:
    // boundMs: how long one exchange is held at most, a hang's bound (a row that never lets it go
    // fails on its own, and the worker is not kept beyond it).
    explicit ExchangeHold(int boundMs = 10000)
        : boundMs(boundMs)
    {
        StandSim_SetExchangeHook(&ExchangeHold::AfterExchange, this);
    }
    ~ExchangeHold()
    {
        Disarm();
        // The hook is gone before the object: a held exchange has been let go and no new one is held.
        StandSim_SetExchangeHook(nullptr, nullptr);
        while (waiting.load() > 0)
            QThread::msleep(1);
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
    void Release() { ReleaseUpTo(taken.load()); }
    // Lets the exchanges go that were held up to the count ticket of Taken(), and none held after.
    void ReleaseUpTo(int ticket)
    {
        int was = released.load();
        while (was < ticket && !released.compare_exchange_weak(was, ticket)) {
        }
    }
    // Whether an exchange waits now.
    bool Held() const { return waiting.load() > 0 && released.load() < taken.load(); }
    // How many exchanges were held, and how many of them waited out the bound (nobody let them go).
    int Taken() const { return taken.load(); }
    int GaveUp() const { return gaveUp.load(); }

private:
    static void AfterExchange(void* context)
    {
        auto* self = static_cast<ExchangeHold*>(context);
        bool wasArmed = true;
        if (!self->armed.compare_exchange_strong(wasArmed, false))
            return;
        ++self->waiting;
        const int ticket = ++self->taken;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(self->boundMs);
        while (self->released.load() < ticket) {
            if (std::chrono::steady_clock::now() > until) {
                ++self->gaveUp;
                break;
            }
            QThread::usleep(200);
        }
        --self->waiting;
    }

    const int boundMs;
    std::atomic<bool> armed{false};
    std::atomic<int> taken{0};
    std::atomic<int> released{0};
    std::atomic<int> waiting{0};
    std::atomic<int> gaveUp{0};
};

} // namespace testsupport
