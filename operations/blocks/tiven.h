#pragma once
// The model of a BTIVEN unit: the test mode the stand is set up for, and the frames with which the
// stand plays a fuel level sensor on the unit's RS-485 line.

#include "operations/blocktesmar.h"

#include <QByteArray>

class BlockTIVEN : public BlockTESMAR
{
public:
    BlockTIVEN(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    // No mode applied yet: the first mode text always switches the stand lines.
    static constexpr int kNoMode = 255;
    // The highest test mode (fuel sensor 2).
    static constexpr int kLastMode = 12;

    // The stand line mask (SPI code 13 of M1) of the current mode; 0 for a mode without lines.
    int ModeLineCode() const;
    // Fills the four sensor frames, each closed by its CRC-16 (polynomial 0x1021, start 0, low byte first).
    void BuildSensorFrames();

    int mode = kNoMode;
    QByteArray fuelRequest2400;
    QByteArray fuelAnswer2400;
    QByteArray fuelRequest9600;
    QByteArray fuelAnswer9600;
};
