#pragma once
// Holds a worker at a stand exchange that the test picks: once the simulated stand has answered it, in
// the thread that sent it and before the answer goes back, until the test lets it go. What that
// exchange belongs to (a reading, a setting, a job's step) is then under way for as long as the test
// needs, whatever the machine's speed. The one piece behind ExchangeHold (held when armed),
// ExchangeTold (held when it meets an injected fault, until the window thread has acted) and
// ExchangesHeldForTurns (every exchange off the window thread, until the window thread has turned).
//
// The held worker sleeps on a standard condition variable, which the thread sanitizer sees, and wakes
// the moment it is let go. The stand has one exchange hook: a hook the test set for itself is handed
// in (kept), called at every exchange first, and set back at the end. Holds nest: one made while
// another lives keeps the other's hook (ExchangeHook, Context) and calls it first; they end in the
// opposite order.

#include "standsim/standsim_api.h"

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace testsupport {

class HeldExchanges
{
public:
    using Hook = void (*)(void* context);
    // Asked at every exchange, with whether the window thread made it: true picks it. A worker picked is
    // held; the window thread never is (nothing could let it go), though it may be picked. Asked under
    // the piece's lock and never after its end has begun.
    using Picks = std::function<bool(bool windowThread)>;

    // boundMs: how long one exchange is held at most and how long the end waits for the workers inside
    // to leave, a hang's bound (a row that never lets its exchange go fails on its own).
    HeldExchanges(Picks picks, int boundMs, Hook kept = nullptr, void* keptContext = nullptr)
        : state(std::make_shared<State>(std::move(picks), boundMs, kept, keptContext))
    {
        {
            const std::lock_guard<std::mutex> lock(RegistryLock());
            state->token = ++LastToken();
            Live().push_back(state);
        }
        StandSim_SetExchangeHook(&HeldExchanges::AfterExchange, Context());
    }
    ~HeldExchanges()
    {
        StandSim_SetExchangeHook(state->kept, state->keptContext);
        {
            const std::lock_guard<std::mutex> lock(RegistryLock());
            std::vector<std::shared_ptr<State>>& live = Live();
            live.erase(std::remove(live.begin(), live.end(), state), live.end());
        }
        std::unique_lock<std::mutex> lock(state->mutex);
        // Every held worker goes on; none is picked from now on.
        state->closing = true;
        state->changed.notify_all();
        if (!state->changed.wait_for(lock, std::chrono::milliseconds(state->boundMs), [this] { return state->inside == 0; })) {
            // Their state stays theirs (shared): what is said here is all that is left to do.
            qWarning("HeldExchanges: %d worker(s) still in the stand's exchange hook %d ms after its end began",
                     state->inside, state->boundMs);
        }
    }
    HeldExchanges(const HeldExchanges&) = delete;
    HeldExchanges& operator=(const HeldExchanges&) = delete;

    // The stand's exchange hook this sets and its context: what another hold made after it keeps.
    static void ExchangeHook(void* context) { AfterExchange(context); }
    void* Context() const { return reinterpret_cast<void*>(state->token); }

    // Whether the calling thread is the application's main thread (the window thread; in a test
    // without windows, the core application's), which is never held: nothing could let it go.
    static bool OnMainThread()
    {
        const QCoreApplication* const app = QCoreApplication::instance();
        return app != nullptr && QThread::currentThread() == app->thread();
    }

    // Lets the exchanges go that were held up to the count ticket of Taken(), and none held after.
    void ReleaseUpTo(int ticket)
    {
        const std::lock_guard<std::mutex> lock(state->mutex);
        if (ticket > state->released) {
            state->released = ticket;
            state->changed.notify_all();
        }
    }
    // Lets every exchange go that is held now.
    void Release() { ReleaseUpTo(Taken()); }
    // Whether a worker waits at a held exchange now.
    bool Held() const
    {
        const std::lock_guard<std::mutex> lock(state->mutex);
        return state->waiting > 0 && state->released < state->taken;
    }
    // How many exchanges were held, and how many of them waited out the bound (nobody let them go).
    int Taken() const
    {
        const std::lock_guard<std::mutex> lock(state->mutex);
        return state->taken;
    }
    int GaveUp() const
    {
        const std::lock_guard<std::mutex> lock(state->mutex);
        return state->gaveUp;
    }

private:
    // What the workers share with the test; a worker keeps it for as long as it is inside the hook, so
    // that an end that gave up waiting for it leaves it nothing that has gone.
    struct State {
        State(Picks picks, int boundMs, Hook kept, void* keptContext)
            : picks(std::move(picks))
            , boundMs(boundMs)
            , kept(kept)
            , keptContext(keptContext)
        {
        }
        const Picks picks;
        const int boundMs;
        const Hook kept;
        void* const keptContext;
        // Names it in the stand's hook (Context): set once under the registry's lock, before the hook.
        quintptr token = 0;
        std::mutex mutex;
        std::condition_variable changed;
        bool closing = false;
        int inside = 0;
        int waiting = 0;
        int taken = 0;
        int released = 0;
        int gaveUp = 0;
    };

    static std::mutex& RegistryLock()
    {
        static std::mutex lock;
        return lock;
    }
    // The holds alive, the latest last.
    static std::vector<std::shared_ptr<State>>& Live()
    {
        static std::vector<std::shared_ptr<State>> live;
        return live;
    }
    static quintptr& LastToken()
    {
        static quintptr last = 0;
        return last;
    }

    static void AfterExchange(void* context)
    {
        std::shared_ptr<State> state;
        {
            // Counted inside as it is found: the end, which takes it away first, then waits for it. A
            // hold that has ended is found no more, and neither is what it kept.
            const std::lock_guard<std::mutex> registry(RegistryLock());
            for (const std::shared_ptr<State>& live : Live()) {
                if (reinterpret_cast<void*>(live->token) == context)
                    state = live;
            }
            if (state == nullptr)
                return;
            const std::lock_guard<std::mutex> lock(state->mutex);
            ++state->inside;
        }
        if (state->kept != nullptr)
            state->kept(state->keptContext);
        const bool windowThread = OnMainThread();
        std::unique_lock<std::mutex> lock(state->mutex);
        if (!state->closing && state->picks && state->picks(windowThread) && !windowThread) {
            const int ticket = ++state->taken;
            ++state->waiting;
            const bool letGo = state->changed.wait_for(lock, std::chrono::milliseconds(state->boundMs), [&state, ticket] {
                return state->released >= ticket || state->closing;
            });
            if (!letGo)
                ++state->gaveUp;
            --state->waiting;
        }
        --state->inside;
        state->changed.notify_all();
    }

    const std::shared_ptr<State> state;
};

} // namespace testsupport
