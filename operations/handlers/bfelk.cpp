// The BFELK handler set: eight inputs, two analog outputs and four analog inputs; its turn-on and
// clear steps are the shared input-stage routines.
#include "operations/blocks/bfelk.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"

#include <QDebug>

namespace {

using B = BlockBFELK;

// Volts that an analog output count of 255 stands for.
constexpr quint32 kAnalogFullScale = 73;
// The threshold count of 255 stands for the BHUMRA input scale.
constexpr quint32 kThresholdFullScale = 146;
// The two relays and the eight keys of the outputs field.
constexpr M1Field kOutputs{0, 0x3FF};

void BFELK_ClearParameters(OperationORV& op)
{
    BHUMRA_ClearParameters(op);
}

void BFELK_SetParameters(OperationORV& op, const QString& text)
{
    const ParameterText fields(text);
    const std::optional<quint32> group = fields.Group(op);

    if (group == 0u) {
        // Fields: group, supply selector, test volts, supply index, threshold 1, threshold 2, each taken
        // whole. Then a supply index outside M4's word table is refused, before anything goes to the
        // stand, and a selector that is no flag.
        const std::optional<qint64> analogTest = fields.TakeSetting(op, 2, "Analog test flag", kBitField);
        if (!analogTest
            || !fields.Whole(op, {{3, "Test voltage"}, {4, "Supply index"}, {5, "Threshold 1"}, {6, "Threshold 2"}}))
            return;
        const quint32 supplyIndex = fields.Field(4);
        if (supplyIndex > kMaxSupplyIndex) {
            qDebug() << "BFELK: supply index outside its table, parameter text ignored";
            return;
        }
        // Test volts the supply would refuse, and thresholds beyond the unit's scale, are refused
        // before the test channels are switched.
        if (*analogTest == 0 && VoltsRefused("BFELK test voltage", fields.Field(3)))
            return;
        if (!ThresholdsFit(fields.Field(5), fields.Field(6), kThresholdFullScale))
            return;
        if (*analogTest == 0) {
            op.powerSupply.SwitchChannels(1, 3);
            op.m4.SendSupplyWord(static_cast<int>(supplyIndex));
            SetTestChannelVolts(op, fields.Field(3));
        } else {
            // The unit's own analog outputs are measured with the test supply off.
            op.powerSupply.SwitchChannels(0, 3);
            op.m4.SendSupplyWord(static_cast<int>(supplyIndex));
        }
        const quint8 t1 = VoltsCount(fields.Field(5), kThresholdFullScale);
        const quint8 t2 = VoltsCount(fields.Field(6), kThresholdFullScale);
        for (int n = 1; n <= B::kInputs; ++n) {
            WriteObjectByte(op, B::ObjectIndex(B::InputThreshold1, n), t1);
            WriteObjectByte(op, B::ObjectIndex(B::InputThreshold2, n), t2);
        }
        return;
    }

    if (group == 1u) {
        // Fields: group, test bit, contact mask, analog output 1 and 2 volts, outputs (the rest: two
        // relays in bits 0 and 1, eight keys above them). Each goes whole, or the text sends nothing.
        const auto taken = fields.TakeSettings(op, {{2, "Test bit", kBitField},
                                                    {3, "Contact mask", kTextNumber},
                                                    {4, "Analog output 1 volts", kTextNumber},
                                                    {5, "Analog output 2 volts", kTextNumber},
                                                    {6, "Outputs", kOutputs, true}});
        if (!taken)
            return;
        const auto analog1 = quint32((*taken)[2]);
        const auto analog2 = quint32((*taken)[3]);
        if (!FitsVoltsCount("Analog output 1 count", analog1, kAnalogFullScale)
            || !FitsVoltsCount("Analog output 2 count", analog2, kAnalogFullScale))
            return;
        SendTestLine(op, (*taken)[0] != 0);
        const auto mask = quint32((*taken)[1]);
        // Bits 21 and 22 route the analog outputs to the stand's measuring input.
        uint8_t contacts[6] = {
            static_cast<uint8_t>(mask & (1u << 22) ? 0x90 : 0x00), static_cast<uint8_t>(mask & (1u << 21) ? 0x48 : 0x00),
            static_cast<uint8_t>(mask >> 24),                      static_cast<uint8_t>(mask >> 16 & 0xFF),
            static_cast<uint8_t>(mask >> 8 & 0xFF),                static_cast<uint8_t>(mask & 0xFF),
        };
        op.m3.Sync(OperationORV::SYNC_CONTACT, 6, contacts);
        const int analog = B::ObjectIndex(B::AnalogOutputs, 0);
        WriteObjectByte(op, analog + 1, VoltsCount(analog1, kAnalogFullScale));
        WriteObjectByte(op, analog + 2, VoltsCount(analog2, kAnalogFullScale));
        const qint64 outputs = (*taken)[4];
        const int relays = B::ObjectIndex(B::Outputs8, 0);
        WriteObjectByte(op, relays, static_cast<quint8>(outputs & 1));
        WriteObjectByte(op, relays + 1, static_cast<quint8>(outputs >> 1 & 1));
        WriteObjectByte(op, B::ObjectIndex(B::Outputs16, 0), static_cast<quint8>(outputs >> 2));
    }
}

void BFELK_GetTestValues(OperationORV& op)
{
    AppendTestSupplyFields(op);

    op.ReadUnitObject(B::ObjectIndex(B::InputBits, 0));
    op.answerText += QString::number(op.objectText[0]) + QLatin1Char(' ');

    // The unit reports its analog inputs as counts; the scale cancels out on purpose.
    const int analog = B::ObjectIndex(B::AnalogInputs, 0);
    for (int i = 1; i <= B::kAnalogInputs; ++i) {
        op.ReadUnitObject(analog + i);
        op.answerText += QString::number(B::InputScale() * op.objectText[0] / B::InputScale(), 'f', 1) + QLatin1Char(' ');
    }
}

} // namespace

const UnitHandlerSet BFELK_Handlers = UnitHandlerSet()
                                          .ConnectLines(&BPERVA_ConnectLines)
                                          .SetParameters(&BFELK_SetParameters)
                                          .ClearParameters(&BFELK_ClearParameters)
                                          .GetTestValues(&BFELK_GetTestValues);
