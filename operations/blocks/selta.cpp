/*
 * Prepares both fuel sensor frames at construction and turns the wired input group into a line
 * value. ConnectionLines reads the public fields when called, so they must be set before it.
 */
#include "operations/blocks/selta.h"

#include "operations/blocks/fuelframes.h"

BlockSELTA::BlockSELTA(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
    BuildFuelFrames();
}

QString BlockSELTA::GetTypeName() const
{
    return QStringLiteral("BSELTA");
}

uint BlockSELTA::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BSELTA"));
}

void BlockSELTA::BuildFuelFrames()
{
    static const uint8_t kAnswer[13] = {0x01, 0x18, 0x25, 0x01, 0x70, 0x03, 0x07, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00};
    fuelframes::BuildRequest(fuelRequest);
    fuelframes::BuildAnswer(kAnswer, fuelAnswer);
    // sinLine and pressureLine keep their values.
    connection = 0;
}

int BlockSELTA::ConnectionLines() const
{
    switch (connection) {
    case 1: return 0x0500;
    case 3: return 0x0200;
    // A set sinLine clears only bit 0x100: 0x1700 becomes 0x1600.
    case 4: return sinLine != 0 ? 0x1600 : 0x1700;
    case 5: return 0x2100;
    case 6: return 0x180000;
    case 7: return pressureLine != 0 ? 0x15 : 0x14;
    default: return 0;
    }
}
