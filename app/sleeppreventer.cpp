#include "app/sleeppreventer.h"

#include "platform/pointer.h"
#include "platform/windowthread.h"
#include "stand/standclock.h"

#include <QtDebug>

SleepPreventer::SleepPreventer(QObject* parent)
    : SyncedThread(parent)
{
}

void SleepPreventer::run()
{
    const auto stop = [this] { return stopRequested.load(); };
    // The pointer's pauses wait for nothing on the stand.
    const StandClock::IdleWaits idle;
    while (!stopRequested.load()) {
        platform::MovePointerBy(1, 1);
        StandClock::SleepMs(kPauseMs, stop);
        // Always move back, also when the stop came during the pause: the pointer ends where
        // the technician left it.
        platform::MovePointerBy(-1, -1);
        if (!StandClock::SleepMs(kPauseMs, stop))
            break;
    }
}

void SleepPreventer::Stop()
{
    stopRequested = true;
    StandClock::WakeWaits();
    // The pauses are woken to look at the stop request, so this wait ends at once; the forced
    // end is only a guard against a pointer move that never returns.
    const windowthread::AllowWait allow("the preventer's end, within a slice of its pause, as the program ends");
    if (!wait(kPauseMs)) {
        qWarning() << "SLEEPPREVENTER: thread stop error - termination forced.";
        terminate();
        wait();
    }
    // The last move back may still wait for the event loop, which has ended when the main
    // window goes away.
    platform::FlushPointerMoves();
}
