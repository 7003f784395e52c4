// The BJURTEN handler set: 16 logic inputs with two thresholds each, fed from the test supply through
// M3's contacts and M4's load (the shared logic-input routines), and a common "-" contact.
#include "operations/blocks/bjurten.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"

#include <QDebug>

namespace {

const LogicInputRow kRow{16, 90, 7, true, &BlockBJURTEN::ObjectIndex};

void BJURTEN_ConnectLines(OperationORV& op)
{
    LogicInputConnectLines(op, kRow);
}

void BJURTEN_SetParameters(OperationORV& op, const QString& text)
{
    const ParameterText fields(text);
    const std::optional<quint32> group = fields.Group(op);
    if (group == 0u)
        LogicInputSupplyAndThresholds(op, kRow, fields);
    else if (group == 1u) {
        // The "-" flag is taken whole, as BPERVA's: a "2" is no flag.
        const auto taken = fields.TakeSettings(op, {{2, "Contact mask"}, {3, "Common minus flag", kBitField}});
        if (taken)
            SyncContacts(op, quint32((*taken)[0]), (*taken)[1] != 0 ? 0x08 : 0x00);
    }
}

void BJURTEN_GetTestValues(OperationORV& op)
{
    AppendTestSupplyFields(op);
    op.ReadUnitObject(BlockBJURTEN::ObjectIndex(logicinputs::InputBits, 1));
    const uint low = op.objectText[0];
    op.ReadUnitObject(BlockBJURTEN::ObjectIndex(logicinputs::InputBits, 2));
    const uint high = op.objectText[0];
    op.answerText += QString::number(low + high * 256) + QLatin1Char(' ');
    AppendInputVoltages(op, kRow);
}

} // namespace

const UnitHandlerSet BJURTEN_Handlers = UnitHandlerSet()
                                            .ConnectLines(&BJURTEN_ConnectLines)
                                            .ClearParameters(&BHUMRA_ClearParameters)
                                            .SetParameters(&BJURTEN_SetParameters)
                                            .GetTestValues(&BJURTEN_GetTestValues);
