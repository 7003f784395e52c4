// The BPERVA handler set: the logic-input routines for 16 inputs, a test line, the contacts and the
// unit's outputs; the supply index goes to M4 with every group-0 text.
#include "operations/blocks/bperva.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"

namespace {

using B = BlockBPERVA;

const LogicInputRow kRow{16, 90, -1, false, &B::ObjectIndex};
// The relay and the eight keys of the outputs field.
constexpr M1Field kOutputs{0, 0x1FF};

void BPERVA_SetParameters(OperationORV& op, const QString& text)
{
    const ParameterText fields(text);
    const std::optional<quint32> group = fields.Group(op);
    if (group == 0u) {
        LogicInputSupplyAndThresholds(op, kRow, fields);
        return;
    }
    if (group != 1u)
        return;
    // Fields: group, test bit, contact mask (32 bits), the "-" flag, outputs (the rest of the text:
    // the relay in bit 0, the eight keys above it). Each goes whole, or the text sends nothing.
    const auto taken = fields.TakeSettings(op, {{2, "Test bit", kBitField},
                                                {3, "Contact mask"},
                                                {4, "Common minus flag", kBitField},
                                                {5, "Outputs", kOutputs, true}});
    if (!taken)
        return;
    const qint64 outputs = (*taken)[3];
    SendTestLine(op, (*taken)[0] != 0);
    SyncContacts(op, quint32((*taken)[1]), (*taken)[2] != 0 ? 0x08 : 0x00);
    const int object = B::ObjectIndex(logicinputs::Outputs, 0);
    WriteObjectByte(op, object + 1, static_cast<quint8>(outputs & 1));
    WriteObjectByte(op, object + 2, static_cast<quint8>(outputs >> 1));
}

void BPERVA_GetTestValues(OperationORV& op)
{
    AppendTestSupplyFields(op);
    op.ReadUnitObject(B::ObjectIndex(logicinputs::InputWord, 0));
    op.answerText += QString::number(op.objectText[0] + op.objectText[1] * 256u) + QLatin1Char(' ');
    AppendInputVoltages(op, kRow);
}

} // namespace

const UnitHandlerSet BPERVA_Handlers = UnitHandlerSet()
                                           .ConnectLines(&BPERVA_ConnectLines)
                                           .ClearParameters(&BHUMRA_ClearParameters)
                                           .SetParameters(&BPERVA_SetParameters)
                                           .GetTestValues(&BPERVA_GetTestValues);
