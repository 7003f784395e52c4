// The BMERK handler set (also for the BZELMA model): the unit on its supply, and its serial number
// read over CAN from a node the parameter text chooses.
#include "operations/blocks/bmerk.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"

#include <QDebug>

namespace {

BlockBMERK* MerkModel(OperationORV& op)
{
    return dynamic_cast<BlockBMERK*>(op.unit);
}

void BMERK_ConnectLines(OperationORV& op)
{
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    StandClock::SleepMs(500);
    op.singleSupply = 1;
    op.TurnOnBlock(OperationORV::TURN_ON_STANDART, 0, 350);
}

void BMERK_ClearParameters(OperationORV& op)
{
    qDebug() << "--- Param clear ---";
    RunEverySwitchOffStep({
        [&op] { op.m1.SendSPI(T_M1_SPI::CodeLines, 0); },
        [&op] { op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0); },
    });
}

void BMERK_SetParameters(OperationORV& op, const QString& text)
{
    qDebug() << "Set parameters:" << text;
    qDebug() << "index" << text.indexOf(QLatin1Char(' '));
    const ParameterText fields(text);
    const std::optional<quint32> group = fields.Group(op);
    if (!group)
        return;
    switch (*group) {
    case 0:
        if (const std::optional<quint32> volts = fields.TakeWhole(op, 2, "Supply voltage"))
            op.SetTextVoltage(*volts);
        break;
    case 1: {
        // Only a node id changes the node that the values read; any other number is refused.
        const std::optional<quint8> node = fields.NodeId(op, 2, "SDO node");
        BlockBMERK* model = MerkModel(op);
        if (node && model != nullptr)
            model->sdoNode = *node;
        break;
    }
    default:
        break;
    }
}

void BMERK_GetTestValues(OperationORV& op)
{
    op.answerText.clear();
    const BlockBMERK* model = MerkModel(op);
    op.gateway.EnableClientSdo(model != nullptr ? model->sdoNode : 0);
    StandClock::SleepMs(500);
    quint32 serial = 0;
    try {
        op.ReadUnitObject(0x1018 * 256 + 4);
        serial = ObjectLong(op);
    } catch (const ORV_Exception&) {
        // A unit that does not answer shows as serial number 0.
        serial = 0;
    }
    op.answerText = QString::number(serial) + QLatin1Char(' ');
}

} // namespace

const UnitHandlerSet BMERK_Handlers = UnitHandlerSet()
                                          .ConnectLines(&BMERK_ConnectLines)
                                          .ClearParameters(&BMERK_ClearParameters)
                                          .SetParameters(&BMERK_SetParameters)
                                          .GetTestValues(&BMERK_GetTestValues);
