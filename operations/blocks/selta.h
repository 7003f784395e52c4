#pragma once
// The model of a BSELTA unit: the input group the stand has wired (its connection), the emulated
// sensor lines of that group, and the fuel level sensor frames the stand answers the unit with.

#include "operations/blocktesmar.h"

#include <cstdint>

class BlockSELTA : public BlockTESMAR
{
public:
    BlockSELTA(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    // Fills the two fuel sensor frames and forgets the connection.
    void BuildFuelFrames();
    // The value of M1's stand line frame (SPI code 13) that wires the current connection.
    int ConnectionLines() const;

    // The sine input takes its low amplitude line; the pressure sensors their second subgroup.
    uint8_t sinLine = 0;
    uint8_t pressureLine = 0;
    // The input group now wired: 1 to 7, 0 none.
    int connection = 0;
    // The unit's request to its fuel level sensor, and the answer the stand gives as that sensor.
    uint8_t fuelRequest[6] = {};
    uint8_t fuelAnswer[15] = {};
};
