/*
 * Answers reads of a GPS and GPRS unit's objects from values fixed when the unit is built, plus
 * one moving part, the clock. ReadObject picks the object by index and the byte by sub-index, asks
 * GpsSeconds for the time where it needs one, and hands every index it doesn't know to SimUnit.
 * Nothing here changes after construction, so reads may come in any order.
 */
#include "standsim/units/bwolk.h"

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
    return std::make_unique<SimBWOLK>(stand, description);
}

// The comma expression makes the family register itself while statics are initialised; the
// constant's own value carries nothing.
const bool registered = (RegisterSimUnitFamily("bwolk", &Create), true);

const QDateTime kEpoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);

// Packs the last two decimal digits, tens in the high half: 45 becomes 0x45. Hundreds are dropped.
char Bcd(int value)
{
    return static_cast<char>((value / 10 % 10) << 4 | value % 10);
}

} // namespace

SimBWOLK::SimBWOLK(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
    // The position travels in three bytes each.
    , latitude(ScenarioInteger<uint32_t>(description, "latitude", 0, 0xFFFFFF, 5574906))
    , longitude(ScenarioInteger<uint32_t>(description, "longitude", 0, 0xFFFFFF, 3761730))
    , speedByte(ScenarioInteger<uint8_t>(description, "speedByte", 0, 255, 20))
    , gprsStatus(ScenarioInteger<uint8_t>(description, "gprsStatus", 0, 255, 1))
    , frozen(description.value(QStringLiteral("gpsFrozen")).toBool(false))
    , startSeconds(kEpoch.secsTo(QDateTime(QDate(2024, 7, 3), QTime(12, 30, 45), Qt::UTC)))
{
}

qint64 SimBWOLK::GpsSeconds() const
{
    // Only whole seconds count: at 1999 ms of stand time the clock has moved by one.
    return frozen ? startSeconds : startSeconds + static_cast<qint64>(SimStandMs() / 1000);
}

QByteArray SimBWOLK::ReadObject(uint16_t index, uint8_t sub) const
{
    switch (index) {
    case 0x3002:
        if (sub < 1 || sub > 6)
            return {};
        // Low byte first, sub-indexes 1 to 3 for latitude and 4 to 6 for longitude. The default
        // latitude 5574906 is 0x5510FA, so sub-index 1 gives 0xFA and 3 gives 0x55.
        return QByteArray(1, static_cast<char>((sub <= 3 ? latitude : longitude) >> (8 * ((sub - 1) % 3)) & 0xFF));
    case 0x3001: {
        const QDateTime now = kEpoch.addSecs(GpsSeconds());
        switch (sub) {
        case 1: return QByteArray(1, Bcd(now.time().hour()));
        case 2: return QByteArray(1, Bcd(now.time().minute()));
        case 3: return QByteArray(1, Bcd(now.time().second()));
        // Qt counts the days from Monday as 1 to Sunday as 7.
        case 4: return QByteArray(1, Bcd(now.date().dayOfWeek()));
        case 5: return QByteArray(1, Bcd(now.date().day()));
        case 6: return QByteArray(1, Bcd(now.date().month()));
        case 7: return QByteArray(1, Bcd(now.date().year() % 100));
        default: return {};
        }
    }
    case 0x3004:
        // The first byte is the speed; the second is not used.
        return sub == 2 ? QByteArray(1, static_cast<char>(speedByte)).append('\0') : QByteArray();
    case 0x3020:
        return sub == 1 ? QByteArray(1, static_cast<char>(gprsStatus)) : QByteArray();
    default:
        return SimUnit::ReadObject(index, sub);
    }
}
