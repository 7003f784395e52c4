// The BFELK handler set; its turn-on and clear steps are the shared routines beside BHUMRA's.
#include "operations/blocks/bfelk.h"
#include "operations/operationorv.h"

#include <QDebug>

namespace {

// The stand supply's frame field holds at most 255.99 V; each of the two series channels gives half.
constexpr quint32 kMaxTestVolts = 511;
constexpr quint32 kMaxSupplyIndex = 26;
// Volts that still fit the unit's 8-bit threshold and analog output counts.
constexpr quint32 kMaxThresholdVolts = 146;
constexpr quint32 kMaxAnalogVolts = 73;
// Bits 0-1 relays, 2-9 the key byte.
constexpr quint32 kMaxOutputs = 0x3FF;

} // namespace

void OperationORV::BFELK_ClearParameters()
{
    BHUMRA_ClearParameters();
}

void OperationORV::BFELK_SetParameters(QString text)
{
    using PS = T_M2_PowerSupply;
    using B = BlockBFELK;

    // Every field is checked before anything goes to the stand: a text that does not hold what its
    // group needs changes nothing.
    const ParameterFields fields = ReadParameterFields(text);
    const std::vector<quint32>& f = fields.values;
    if (!fields.readable || f.empty()) {
        qDebug() << "BFELK: malformed parameter text ignored";
        return;
    }

    if (f[0] == 0) {
        // Fields: group, supply selector, test volts, supply index, threshold 1, threshold 2.
        if (f.size() != 6 || f[2] > kMaxTestVolts || f[3] > kMaxSupplyIndex || f[4] > kMaxThresholdVolts
            || f[5] > kMaxThresholdVolts) {
            qDebug() << "BFELK: malformed parameter text ignored";
            return;
        }
        if (f[1] == 0) {
            powerSupply.SwitchChannels(1, 3);
            m4.SendSupplyWord(static_cast<int>(f[3]));
            const quint16 halfVolts = static_cast<quint16>(f[2] * 50);
            powerSupply.SetChannelValues(PS::Voltage, 2, 0, halfVolts, 1, halfVolts, 0, 0);
        } else {
            // The unit's own analog outputs are measured with the test supply off.
            powerSupply.SwitchChannels(0, 3);
            m4.SendSupplyWord(static_cast<int>(f[3]));
        }
        const quint8 t1 = static_cast<quint8>(f[4] * 255 / kMaxThresholdVolts);
        const quint8 t2 = static_cast<quint8>(f[5] * 255 / kMaxThresholdVolts);
        for (int n = 1; n <= B::kInputs; ++n) {
            WriteObjectByte(B::ObjectIndex(B::InputThreshold1, n), t1);
            WriteObjectByte(B::ObjectIndex(B::InputThreshold2, n), t2);
        }
        return;
    }

    if (f[0] == 1) {
        // Fields: group, test bit, contact mask, analog output 1 and 2 volts, outputs (the rest).
        if (f.size() != 6 || f[1] > 1 || f[3] > kMaxAnalogVolts || f[4] > kMaxAnalogVolts || f[5] > kMaxOutputs) {
            qDebug() << "BFELK: malformed parameter text ignored";
            return;
        }
        uint8_t test[2] = {0x00, static_cast<uint8_t>(f[1] << 7)};
        m3.Sync(SYNC_TEST, 2, test);
        const quint32 mask = f[2];
        // Bits 21 and 22 route the analog outputs to the stand's measuring input.
        uint8_t contacts[6] = {
            static_cast<uint8_t>(mask & (1u << 22) ? 0x90 : 0x00), static_cast<uint8_t>(mask & (1u << 21) ? 0x48 : 0x00),
            static_cast<uint8_t>(mask >> 24),                      static_cast<uint8_t>(mask >> 16 & 0xFF),
            static_cast<uint8_t>(mask >> 8 & 0xFF),                static_cast<uint8_t>(mask & 0xFF),
        };
        m3.Sync(SYNC_CONTACT, 6, contacts);
        const int analog = B::ObjectIndex(B::AnalogOutputs, 0);
        WriteObjectByte(analog + 1, static_cast<quint8>(f[3] * 255 / kMaxAnalogVolts));
        WriteObjectByte(analog + 2, static_cast<quint8>(f[4] * 255 / kMaxAnalogVolts));
        const quint32 outputs = f[5];
        const int relays = B::ObjectIndex(B::Outputs8, 0);
        WriteObjectByte(relays, static_cast<quint8>(outputs & 1));
        WriteObjectByte(relays + 1, static_cast<quint8>(outputs >> 1 & 1));
        WriteObjectByte(B::ObjectIndex(B::Outputs16, 0), static_cast<quint8>(outputs >> 2 & 0xFF));
    }
}

void OperationORV::BFELK_GetTestValues()
{
    using B = BlockBFELK;
    AppendTestSupplyFields();

    ReadUnitObject(B::ObjectIndex(B::InputBits, 0));
    answerText += QString::number(objectText[0]) + QLatin1Char(' ');

    // The unit reports its analog inputs as counts; the scale cancels out on purpose.
    const int analog = B::ObjectIndex(B::AnalogInputs, 0);
    for (int i = 1; i <= B::kAnalogInputs; ++i) {
        ReadUnitObject(analog + i);
        answerText += QString::number(B::InputScale() * objectText[0] / B::InputScale(), 'f', 1) + QLatin1Char(' ');
    }
}
