/*
 * Times the program's end from one atomic timestamp, which Requested sets, Withdrawn clears and
 * the rest read; phases are logged only while it is non-zero.
 */
#include "platform/endclock.h"

#include <QDebug>
#include <QLoggingCategory>

#include <atomic>
#include <chrono>

namespace endclock {

namespace {

Q_LOGGING_CATEGORY(endPhases, "orv.end")

// The request's time on the steady clock in nanoseconds; 0 while no end is under way.
std::atomic<qint64> requestedAt{0};

qint64 NowNs()
{
    const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    // 0 stands for "no request".
    return now == 0 ? 1 : now;
}

void Say(const QString& phase, qint64 ms)
{
    qCDebug(endPhases).noquote() << QStringLiteral("end: %1 at %2 ms").arg(phase).arg(ms);
}

} // namespace

void Requested(const QString& how)
{
    qint64 none = 0;
    // The exchange succeeds only while the clock is 0, so of two simultaneous requests one starts
    // it and the other is logged as a phase.
    if (requestedAt.compare_exchange_strong(none, NowNs()))
        Say(QStringLiteral("requested (%1)").arg(how), 0);
    else
        Phase(QStringLiteral("requested again (%1)").arg(how));
}

void Withdrawn()
{
    // Logged before the clock is cleared, since Phase says nothing once it is 0.
    Phase(QStringLiteral("withdrawn: the program goes on"));
    requestedAt.store(0);
}

bool Running()
{
    return requestedAt.load() != 0;
}

qint64 ElapsedMs()
{
    const qint64 at = requestedAt.load();
    return at == 0 ? -1 : (NowNs() - at) / 1000000;
}

void Phase(const QString& phase)
{
    const qint64 ms = ElapsedMs();
    if (ms >= 0)
        Say(phase, ms);
}

} // namespace endclock
