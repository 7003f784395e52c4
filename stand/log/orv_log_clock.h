#pragma once
// The "hh:mm:ss" local time of the exchange log's lines, looked up once per second of wall-clock time.

#include <QString>

#include <cstdint>

class ORV_log_clock
{
public:
    // The local time of the current second. Asking the C library for the local time costs as much as
    // the rest of a log line (it checks the zone file on every call), so the text is made again only
    // when the second changes; a change of the time zone shows from the next second on.
    const QString& Now();
    // The local time of a second since the epoch, made the same way.
    const QString& At(int64_t secondsSinceEpoch);

private:
    int64_t second = INT64_MIN;
    QString text;
};
