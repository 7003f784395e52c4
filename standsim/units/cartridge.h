#pragma once
// The stand's test cartridge: a unit on CAN that polls the stand's cartridge interface (M1's
// RS-485 slave) and reports in its check word, object 0x4000/0, whether the stand answered it.
// It is a BWERN unit (BWERN1) and answers the BWERN automatic test as a sample BWERN does. Its
// processor sits on the stand's BDM plug: the NodeID a BDM job writes into it is the node it answers
// at once the processor has restarted.

#include "standsim/units/bwern.h"

class SimCartridge : public SimBWERN
{
public:
    SimCartridge(SimStand& stand, const QJsonObject& description);

    // The check word is read fresh: 1 while the stand answers the cartridge's request as it
    // expects, 0 otherwise. "rs485": false in the scenario makes its line dead.
    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;
    // The NodeID its processor started with, while one is behind the BDM plug and holds a NodeID
    // (1 to 127); the scenario's otherwise.
    uint8_t NodeId() const override;
    bool OnBdmPlug() const override { return true; }

private:
    bool ExchangeWorks() const;
};
