#pragma once
// Tells the window thread of the stand exchange that meets a fault the test injected (a delay, as a
// rule), while that exchange is under way: what a row does "while the late answer is awaited" it does
// then. The worker that makes the exchange is held at it, before the fault's delay begins, until the
// window thread has begun the row's act: a look from a timer at the fault's count could come after the
// delay (a busy window thread), and act on a state that had gone.

#include "standsim/standsim_api.h"
#include "tests/support/windowthreadcall.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>

namespace testsupport {

class ExchangeTold
{
public:
    // act runs once, in the window thread, for the first exchange from now on that meets an injected
    // fault (inject it before or after making this, before the exchange). Only one lives at a time.
    // kept: the exchange hook the test has set for itself (its context null), called at every exchange
    // first and set back at the end.
    explicit ExchangeTold(std::function<void()> act, void (*kept)(void*) = nullptr)
        : act(std::move(act))
        , hitsBefore(StandSim_FaultHits())
        , kept(kept)
    {
        Current().store(this);
        StandSim_SetExchangeHook(&ExchangeTold::AfterExchange, nullptr);
    }
    ~ExchangeTold()
    {
        StandSim_SetExchangeHook(kept, nullptr);
        Current().store(nullptr);
        begun.store(true);
        // A worker still in the hook leaves it before this object goes.
        while (Entered().load() > 0)
            QThread::msleep(1);
    }
    ExchangeTold(const ExchangeTold&) = delete;
    ExchangeTold& operator=(const ExchangeTold&) = delete;

    // Whether the act has run (it runs in the window thread: read it there).
    bool Acted() const { return acted; }

private:
    static std::atomic<ExchangeTold*>& Current()
    {
        static std::atomic<ExchangeTold*> current{nullptr};
        return current;
    }
    // Workers inside the hook, counted before they look for the current object.
    static std::atomic<int>& Entered()
    {
        static std::atomic<int> entered{0};
        return entered;
    }
    static void AfterExchange(void*)
    {
        Entered().fetch_add(1);
        ExchangeTold* self = Current().load();
        if (self == nullptr) {
            Entered().fetch_sub(1);
            return;
        }
        if (self->kept != nullptr)
            self->kept(nullptr);
        if (StandSim_FaultHits() > self->hitsBefore && !self->told.exchange(true)) {
            self->receiver.Post();
            // The window thread's own exchange cannot wait for the window thread.
            if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
                // A row whose window thread never comes fails on its own; the worker is not kept beyond this.
                QElapsedTimer held;
                held.start();
                while (!self->begun.load() && held.elapsed() < 20000)
                    QThread::msleep(1);
            }
        }
        Entered().fetch_sub(1);
    }

    const std::function<void()> act;
    const int hitsBefore;
    void (*const kept)(void*);
    // Made in the window thread: the act comes to it there.
    WindowThreadCall receiver{[this] {
        begun.store(true);
        acted = true;
        act();
    }};
    std::atomic<bool> told{false};
    std::atomic<bool> begun{false};
    bool acted = false;
};

} // namespace testsupport
