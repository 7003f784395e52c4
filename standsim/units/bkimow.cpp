/*
 * Accepts UART messages that start with ">BX", without replying, and reports a constant keyboard
 * voltage to the stand.
 */
#include "standsim/units/bkimow.h"

#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBKIMOW>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("bkimow", &Create), true);

constexpr double kKeyboardVolts = 10.0;

} // namespace

SimBKIMOW::SimBKIMOW(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
{
}

bool SimBKIMOW::OnUart(const QByteArray& sent, QByteArray* reply)
{
    // The display takes its messages silently.
    reply->clear();
    return sent.startsWith(">BX");
}

bool SimBKIMOW::StandInput(uint8_t address, int channel, double* value) const
{
    // Other addresses and channels return false with *value untouched, so the result must be
    // checked before the value is used.
    if (address != 4 || channel != 1)
        return false;
    *value = kKeyboardVolts;
    return true;
}
