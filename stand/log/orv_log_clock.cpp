/*
 * Keeps one formatted second; both methods return a reference to that same text, so a later call
 * for another second changes it under the caller.
 */
#include "stand/log/orv_log_clock.h"

#include <QDateTime>

#include <ctime>

const QString& ORV_log_clock::Now()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return At(now.tv_sec);
}

const QString& ORV_log_clock::At(int64_t secondsSinceEpoch)
{
    if (secondsSinceEpoch != second) {
        second = secondsSinceEpoch;
        text = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::LocalTime).toString(QStringLiteral("hh:mm:ss"));
    }
    return text;
}
