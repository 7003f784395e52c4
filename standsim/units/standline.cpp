/*
 * Tells whether a unit plugged into a stand line is connected at the moment, by comparing M1's
 * present line mask, relay byte and serial rate with the values the unit was built with. M1 is
 * asked anew each time, so nothing needs updating when the stand switches. A keyboard adds a list
 * of key numbers and steps through it, one per collection.
 */
#include "standsim/units/standline.h"

#include "standsim/modules/m1.h"
#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"

#include <QJsonArray>

#include <algorithm>

namespace standline {

std::vector<uint8_t> LineMask(int lineCode)
{
    // Byte (1-8) and bits of each line code, as M1's line table sets them.
    struct Bits {
        int line;
        int byte;
        uint8_t bits;
    };
    static constexpr Bits kTable[] = {
        {19, 4, 0x18}, {34, 1, 0x18}, {34, 3, 0x80}, {35, 1, 0x60}, {35, 3, 0x80}, {35, 8, 0x08},
        {41, 1, 0x50}, {41, 7, 0x90}, {41, 8, 0x01}, {43, 7, 0x80},
    };
    std::vector<uint8_t> mask(8, 0);
    for (const Bits& row : kTable) {
        if (row.line == lineCode)
            mask[static_cast<size_t>(row.byte - 1)] |= row.bits;
    }
    return mask;
}

namespace {

const SimM1* M1Of(const SimStand& stand)
{
    return static_cast<const SimM1*>(stand.Module(4));
}

} // namespace

bool OnlyLine(const SimStand& stand, int lineCode)
{
    const SimM1* m1 = M1Of(stand);
    if (m1 == nullptr)
        return false;
    const std::vector<uint8_t> mask = LineMask(lineCode);
    // Compares all eight bytes, so one additional switched line already makes this false.
    return std::equal(mask.begin(), mask.end(), m1->Current().lines.begin());
}

uint8_t RelayBit(const SimStand& stand)
{
    const SimM1* m1 = M1Of(stand);
    return m1 != nullptr ? m1->Current().relayBit : 0;
}

uint32_t UartRate(const SimStand& stand)
{
    const SimM1* m1 = M1Of(stand);
    return m1 != nullptr ? m1->Current().uartRate : 0;
}

int ModelOf(const QJsonObject& description)
{
    const QString name = description.value(QStringLiteral("deviceName")).toString();
    // Walks back over the trailing digits only: "K2-15" gives 15.
    int start = name.size();
    while (start > 0 && name.at(start - 1).isDigit())
        --start;
    return name.mid(start).toInt();
}

} // namespace standline

SimLineUnit::SimLineUnit(SimStand& stand, const QJsonObject& description, int lineCode, int bit, uint32_t rate)
    : SimUnit(stand, description)
    , lineCode(lineCode)
    , bit(bit)
    , rate(rate)
{
}

bool SimLineUnit::Wired() const
{
    // The relay byte must match as a whole: bit 3 needs exactly 0x04, and a second relay
    // disconnects the unit.
    if (!standline::OnlyLine(stand, lineCode))
        return false;
    // M1's relay bit n is the mask bit 1 << (n - 1).
    if (bit > 0 && standline::RelayBit(stand) != (1u << (bit - 1)))
        return false;
    return rate == 0 || standline::UartRate(stand) == rate;
}

bool SimLineUnit::AnswersOnCan() const
{
    return false;
}

SimKeyboard::SimKeyboard(SimStand& stand, const QJsonObject& description, int lineCode, int bit, uint32_t rate,
                         std::vector<QByteArray> keyPresses)
    : SimLineUnit(stand, description, lineCode, bit, rate)
    , presses(std::move(keyPresses))
{
    if (description.contains(QStringLiteral("presses"))) {
        // The bounds are the valid indices of presses, which UartSends uses unchecked.
        order = ScenarioIntegers<int>(description, "presses", 0, static_cast<int>(presses.size()) - 1);
    } else {
        for (int number = 0; number < static_cast<int>(presses.size()); ++number)
            order.push_back(number);
    }
}

QByteArray SimKeyboard::UartSends()
{
    if (order.empty() || !Powered())
        return QByteArray();
    // Wraps around: order {2, 0} sends keys 2, 0, 2. The empty check above keeps the modulo from
    // dividing by zero.
    const QByteArray press = presses[static_cast<size_t>(order[next % order.size()])];
    ++next;
    return press;
}
