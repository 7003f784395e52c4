#pragma once
// The model of a BSOMAR unit: the current sensor input the stand feeds.

#include "operations/blocktesmar.h"

class BlockBSOMAR : public BlockTESMAR
{
public:
    BlockBSOMAR(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    // No input selected yet: the first current text always switches the stand lines.
    static constexpr int kNoConnection = 255;

    // The stand line mask (SPI code 13 of M1) of the selected input 1-3; 0 for any other.
    int ConnectionLineCode() const { return LineCodeOf(connection); }
    static int LineCodeOf(quint32 connection);

    int connection = kNoConnection;
};
