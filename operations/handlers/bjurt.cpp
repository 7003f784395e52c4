// The BJURT handler set: the logic-input routines of BJURTEN for the 13 inputs of BJURT, whose counts
// stand for 146 V, with no common "-" contact.
#include "operations/blocks/bjurt.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"

#include <QDebug>

namespace {

const LogicInputRow kRow{13, 146, 6, true, &BlockBJURT::ObjectIndex};

void BJURT_ConnectLines(OperationORV& op)
{
    LogicInputConnectLines(op, kRow);
}

void BJURT_SetParameters(OperationORV& op, const QString& text)
{
    qDebug() << "--- Param set ---";
    qDebug() << text;
    const ParameterText fields(text);
    const std::optional<quint32> group = fields.Group(op);
    if (group == 0u)
        LogicInputSupplyAndThresholds(op, kRow, fields);
    else if (group == 1u && fields.Whole(op, {{2, "Contact mask"}}))
        SyncContacts(op, fields.Field(2), 0x00);
}

void BJURT_GetTestValues(OperationORV& op)
{
    AppendTestSupplyFields(op);
    op.ReadUnitObject(BlockBJURT::ObjectIndex(logicinputs::InputBits, 1));
    const uint low = op.objectText[0];
    op.ReadUnitObject(BlockBJURT::ObjectIndex(logicinputs::InputBits, 2));
    const uint high = op.objectText[0];
    // The unit packs its bits seven to a byte.
    op.answerText += QString::number(low + high * 128) + QLatin1Char(' ');
    AppendInputVoltages(op, kRow);
    qDebug() << op.answerText;
}

} // namespace

const UnitHandlerSet BJURT_Handlers = UnitHandlerSet()
                                          .ConnectLines(&BJURT_ConnectLines)
                                          .ClearParameters(&BHUMRA_ClearParameters)
                                          .SetParameters(&BJURT_SetParameters)
                                          .GetTestValues(&BJURT_GetTestValues);
