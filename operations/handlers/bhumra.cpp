// The BHUMRA handler set: 24 inputs with two thresholds each, fed from the test supply through M3
// and M4, three relays and sixteen keys.
#include "operations/blocks/bhumra.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"

#include <QDebug>

namespace {

using B = BlockBHUMRA;

// The three relays and the sixteen keys of the outputs field.
constexpr M1Field kOutputs{0, 0x7FFFF};

void BHUMRA_TurnOn(OperationORV& op)
{
    qDebug() << "BHUMRA unit test";
    BHUMRA_ConnectLines(op);
}

void BHUMRA_SetParameters(OperationORV& op, const QString& text)
{
    using PS = T_M2_PowerSupply;
    qDebug() << "--- Param set ---";
    qDebug() << text;

    const ParameterText fields(text);
    const std::optional<quint32> group = fields.Group(op);

    if (group == 0u) {
        // Fields: group, test volts, supply index, threshold 1, threshold 2, and an input number that
        // counts only with its closing blank. Each is taken whole; then an index outside M4's word table
        // or the unit's inputs is refused, before anything goes to the stand.
        const bool oneInput = fields.Closed(6);
        if (!fields.Whole(op, {{2, "Test voltage"}, {3, "Supply index"}, {4, "Threshold 1"}, {5, "Threshold 2"}})
            || (oneInput && !fields.Whole(op, {{6, "Input"}})))
            return;
        const quint32 supplyIndex = fields.Field(3);
        const quint32 input = fields.Field(6);
        if (supplyIndex > kMaxSupplyIndex || (oneInput && (input < 1 || input > quint32(B::kInputs)))) {
            qDebug() << "BHUMRA: index outside its table, parameter text ignored";
            return;
        }
        // Test volts the supply would refuse, and thresholds beyond the inputs' scale, are refused
        // before the supply path changes.
        if (VoltsRefused("BHUMRA test voltage", fields.Field(2))
            || !ThresholdsFit(fields.Field(4), fields.Field(5), quint32(B::InputScale())))
            return;
        if (supplyIndex != op.handlerState[1]) {
            qDebug() << "Load changed";
            op.handlerState[1] = supplyIndex;
            // The supply path is switched only while both channels are at 0 V.
            op.powerSupply.SetChannelValues(PS::Voltage, 2, 0, 0, 1, 0, 0, 0);
            op.m4.SendSupplyWord(static_cast<int>(supplyIndex));
        }
        SetTestChannelVolts(op, fields.Field(2));

        const quint8 t1 = VoltsCount(fields.Field(4), quint32(B::InputScale()));
        const quint8 t2 = VoltsCount(fields.Field(5), quint32(B::InputScale()));
        const int first = oneInput ? static_cast<int>(input) : 1;
        const int last = oneInput ? static_cast<int>(input) : B::kInputs;
        for (int n = first; n <= last; ++n) {
            WriteObjectByte(op, B::ObjectIndex(B::InputThreshold1, n), t1);
            WriteObjectByte(op, B::ObjectIndex(B::InputThreshold2, n), t2);
        }
        return;
    }

    if (group == 1u) {
        // Fields: group, test bit, contacts of W1-W8, W9-W16, W17-W24 (16 bits each), outputs (the
        // rest of the text: three relays in bits 0-2, sixteen keys above them). Each goes whole, or
        // the text sends nothing.
        const auto taken = fields.TakeSettings(op, {{2, "Test bit", kBitField},
                                                    {3, "Contacts W1", kM1Word},
                                                    {4, "Contacts W9", kM1Word},
                                                    {5, "Contacts W17", kM1Word},
                                                    {6, "Outputs", kOutputs, true}});
        if (!taken)
            return;
        const qint64 w1 = (*taken)[1];
        const qint64 w9 = (*taken)[2];
        const qint64 w17 = (*taken)[3];
        const qint64 outputs = (*taken)[4];
        SendTestLine(op, (*taken)[0] != 0);
        uint8_t contacts[6] = {
            static_cast<uint8_t>(w17 >> 8), static_cast<uint8_t>(w17), static_cast<uint8_t>(w9 >> 8),
            static_cast<uint8_t>(w9),       static_cast<uint8_t>(w1 >> 8), static_cast<uint8_t>(w1),
        };
        op.m3.Sync(OperationORV::SYNC_CONTACT, 6, contacts);
        WriteObjectByte(op, B::ObjectIndex(B::Outputs8, 1), static_cast<quint8>(outputs & 7));
        const int keys = B::ObjectIndex(B::Outputs16, 1);
        const uint8_t keyWord[2] = {static_cast<uint8_t>(outputs >> 3 & 0xFF), static_cast<uint8_t>(outputs >> 11)};
        op.gateway.WriteObject(static_cast<uint16_t>(keys / 256), static_cast<uint8_t>(keys % 256), 2, keyWord);
    }
}

void BHUMRA_GetTestValues(OperationORV& op)
{
    // A caller picks the inputs by leaving "V" and an input number in the answer text: 1-24 that input
    // only, 0 none; anything else, a number that is no input among it, gives all of them.
    int selected = -1;
    if (op.answerText.startsWith(QLatin1Char('V'))) {
        const QString number = op.answerText.mid(1).section(QLatin1Char(' '), 0, 0);
        bool digitsOnly = !number.isEmpty() && number.size() <= 9;
        for (const QChar c : number)
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const int value = digitsOnly ? number.toInt() : -1;
        if (value >= 0 && value <= B::kInputs)
            selected = value;
    }

    AppendTestSupplyFields(op);

    quint32 bits = 0;
    for (int i = 1; i <= 3; ++i) {
        op.ReadUnitObject(B::ObjectIndex(B::InputBits, i));
        bits |= static_cast<quint32>(op.objectText[0]) << (8 * (i - 1));
    }
    op.answerText += QString::number(bits) + QLatin1Char(' ');

    if (selected == 0)
        return;
    const int first = selected > 0 ? selected : 1;
    const int last = selected > 0 ? selected : B::kInputs;
    for (int n = first; n <= last; ++n) {
        op.ReadUnitObject(B::ObjectIndex(B::InputVoltage, n));
        op.answerText += QString::number(B::InputScale() * op.objectText[0] / 255, 'f', 1) + QLatin1Char(' ');
    }
}

} // namespace

const UnitHandlerSet BHUMRA_Handlers = UnitHandlerSet()
                                           .ConnectLines(&BHUMRA_TurnOn)
                                           .SetParameters(&BHUMRA_SetParameters)
                                           .ClearParameters(&BHUMRA_ClearParameters)
                                           .GetTestValues(&BHUMRA_GetTestValues);
