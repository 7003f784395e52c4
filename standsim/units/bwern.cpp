/*
 * Simulates a clock read and set through BCD registers, a link check that polls the stand's RS-485
 * slave, and a voltage input. The clock is kept as seconds since kEpoch and computed from stand
 * time on demand. Reading the seconds register latches a moment that the other registers then
 * share, and a write shifts the clock and drops that latch.
 */
#include "standsim/units/bwern.h"

#include "standsim/modules/m1.h"
#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBWERN>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("bwern", &Create), true);

const QDateTime kEpoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
// The last moment the clock's two-digit year holds.
const QDateTime kLastClockTime(QDate(2099, 12, 31), QTime(23, 59, 59), Qt::UTC);

// The "clock" of a unit's description in seconds since kEpoch; -1 when it has none. A text that
// names no moment the clock can hold refuses the scenario.
qint64 ClockReading(const QJsonObject& description)
{
    // Only an absent "clock" means none; a JSON null or a number is present and so is refused.
    const QJsonValue value = description.value(QStringLiteral("clock"));
    if (value.isUndefined())
        return -1;
    // Read as the unit's own time, whatever the time zone of the machine.
    const QString text = value.toString();
    const QTime time = QTime::fromString(text.section(QLatin1Char('T'), 1), Qt::ISODate);
    const QDateTime at(QDate::fromString(text.section(QLatin1Char('T'), 0, 0), Qt::ISODate), time, Qt::UTC);
    // A date alone would read as its midnight.
    if (!value.isString() || !time.isValid() || !at.isValid() || at < kEpoch || at > kLastClockTime) {
        ScenarioNumberCheck::Refuse(description, QStringLiteral("clock"),
                                    QStringLiteral("a date and time from 2000-01-01T00:00:00 to 2099-12-31T23:59:59"));
        return -1;
    }
    return kEpoch.secsTo(at);
}

// The unit's first request to the remote WEXEL, which the stand's slave answers in its place.
const QByteArray kWexelRequest("\x54\x0A\x0B\xDC\xAE", 5);

// Holds two decimal digits: 59 becomes 0x59.
char Bcd(int value)
{
    return static_cast<char>((value / 10 % 10) << 4 | value % 10);
}

// Does no range check: 0x60 gives 60, which WriteObject refuses as a seconds value when it
// validates the whole time.
int FromBcd(uint8_t byte)
{
    return (byte >> 4) * 10 + (byte & 0x0F);
}

} // namespace

SimBWERN::SimBWERN(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
    , wexelVolts(ScenarioReal(description, "wexelVolts", 0.0, 1000.0, 9.6))
    , wexelLink(description.value(QStringLiteral("wexelLink")).toBool(true))
    , clockStopped(description.value(QStringLiteral("clockStopped")).toBool(false))
    , clockOffset(kEpoch.secsTo(QDateTime(QDate(2024, 7, 3), QTime(9, 5, 0), Qt::UTC)))
    , firstReading(ClockReading(description))
    , clockRate(ScenarioReal(description, "clockRate", 0.0, 10.0, 1.0))
{
    // A stopped clock returns clockOffset itself, so a given reading has to be stored there; a
    // running clock picks up firstReading when it starts.
    if (clockStopped && firstReading >= 0)
        clockOffset = firstReading;
}

qint64 SimBWERN::ClockSeconds() const
{
    if (clockStopped)
        return clockOffset;
    // A running clock starts at its first use, so a given "clock" is what that first use sees,
    // however long the stand has been running. Without one it starts at clockOffset plus the
    // stand's whole seconds.
    if (clockStartMs < 0) {
        const uint64_t now = SimStandMs();
        clockStartMs = static_cast<qint64>(now);
        clockAtStart = firstReading >= 0 ? firstReading : clockOffset + static_cast<qint64>(now / 1000);
    }
    // Elapsed time is scaled and then floored: at a rate of 0.5, 61 seconds advance the clock by
    // 30.
    return clockAtStart + static_cast<qint64>(std::floor(clockRate * SimStandSecondsSince(static_cast<uint64_t>(clockStartMs))));
}

QByteArray SimBWERN::ReadObject(uint16_t index, uint8_t sub) const
{
    if (index == 0x4000 && sub == 0) {
        const auto* m1 = static_cast<const SimM1*>(stand.Module(4));
        // The poll is made on each read of this object, and not at all when "wexelLink" is false.
        const bool answered = wexelLink && m1 != nullptr && m1->Rs485Poll(kWexelRequest, nullptr);
        return QByteArray(1, static_cast<char>(answered ? 1 : 0));
    }
    if ((index == 0x2700 || index == 0x2800) && sub >= 1 && sub <= 6) {
        // Without the latch, seconds read at 09:05:59 and minutes read just afterwards could
        // combine into 09:06:59. Readers should therefore begin with sub-index 1; a read of
        // another register latches only if nothing is latched yet.
        if (sub == 1 || latchedSeconds < 0)
            latchedSeconds = ClockSeconds();
        const QDateTime now = kEpoch.addSecs(latchedSeconds);
        const int parts[6] = {now.time().second(), now.time().minute(), now.time().hour(),
                              now.date().day(),    now.date().month(),  now.date().year() % 100};
        return QByteArray(1, Bcd(parts[sub - 1]));
    }
    return SimUnit::ReadObject(index, sub);
}

bool SimBWERN::WriteObject(uint16_t index, uint8_t sub, const QByteArray& value)
{
    if (index != 0x2701 || sub < 1 || sub > 6 || value.isEmpty())
        return SimUnit::WriteObject(index, sub, value);
    // One register of the clock: the others keep running from where they are.
    const QDateTime now = kEpoch.addSecs(ClockSeconds());
    int parts[6] = {now.time().second(), now.time().minute(), now.time().hour(),
                    now.date().day(),    now.date().month(),  now.date().year() % 100};
    parts[sub - 1] = FromBcd(static_cast<uint8_t>(value[0]));
    const QDateTime set(QDate(2000 + parts[5], parts[4], parts[3]), QTime(parts[2], parts[1], parts[0]), Qt::UTC);
    // Each single write must leave a real date and time, so the order matters: month 2 is refused
    // while the day is 31.
    if (!set.isValid())
        return false;
    // Both bases move by the same difference, such as 300 seconds for minutes 5 to 10, because a
    // stopped clock reads the first and a running one the second. ClockSeconds, called above, has
    // already started a running clock; otherwise its later start would overwrite the shift in
    // clockAtStart.
    clockOffset += now.secsTo(set);
    clockAtStart += now.secsTo(set);
    // The next read of any register then latches the new time.
    latchedSeconds = -1;
    return true;
}

bool SimBWERN::StandInput(uint8_t address, int channel, double* value) const
{
    if (address != 4 || channel != 1)
        return false;
    *value = wexelVolts;
    return true;
}
