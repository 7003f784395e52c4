#pragma once
// The stand's test cartridge: a unit on CAN that polls the stand's cartridge interface (M1's
// RS-485 slave) and reports in its check word, object 0x4000/0, whether the stand answered it.
// It is a BWERN unit (BWERN1) and answers the BWERN automatic test as a sample BWERN does.

#include "standsim/units/bwern.h"

class SimCartridge : public SimBWERN
{
public:
    SimCartridge(SimStand& stand, const QJsonObject& description);

    // The check word is read fresh: 1 while the stand answers the cartridge's request as it
    // expects, 0 otherwise. "rs485": false in the scenario makes its line dead.
    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;

private:
    bool ExchangeWorks() const;
};
