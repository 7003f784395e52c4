#include "operations/handlers/glimtwins.h"

#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "stand/orv_exception.h"

#include <QDebug>

namespace glimtwins {

namespace {

// The supply index that no text gives: the first group-0 text of a connection always applies its own.
constexpr quint32 kNoSupplyIndex = 255;
// The contacts every input group opens, and the one the key mode opens too.
constexpr int kCommonContact = 17;
constexpr int kKeyContact = 22;

void WriteObject(OperationORV& op, int code, int bytes, quint32 value)
{
    const uint8_t data[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                             static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    op.gateway.WriteObject(static_cast<uint16_t>(code / 256), static_cast<uint8_t>(code % 256),
                           static_cast<uint8_t>(bytes), data);
}

qint16 Signed16(const OperationORV& op)
{
    return static_cast<qint16>(op.objectText[0] | op.objectText[1] << 8);
}

quint32 Unsigned(const OperationORV& op, int bytes)
{
    return bytes >= 2 ? quint32(op.objectText[0] | op.objectText[1] << 8) : quint32(op.objectText[0]);
}

int* ModeOf(OperationORV& op, const Twin& twin)
{
    static int none = -1;
    int* mode = op.unit != nullptr ? twin.modeOf(op.unit) : nullptr;
    return mode != nullptr ? mode : &none;
}

} // namespace

void ConnectLines(OperationORV& op, const Twin& twin)
{
    BPERVA_ConnectLines(op);
    op.handlerState[twin.supplyWord] = kNoSupplyIndex;
    op.handlerState[twin.keyMaskWord] = 0;
}

void SetParameters(OperationORV& op, const Twin& twin, const QString& text)
{
    using PS = T_M2_PowerSupply;
    qDebug() << "--- Param set ---";
    qDebug() << text;

    const ParameterText fields(text);
    const std::optional<quint32> group = fields.Group(op);
    const std::optional<quint32> taken = group ? fields.TakeWhole(op, 2, "Mode") : std::nullopt;
    if (!taken)
        return;
    const quint32 mode = *taken;
    int& current = *ModeOf(op, twin);

    if (*group == 0) {
        // Fields: group, mode, test volts, supply word, threshold 1, threshold 2, each taken whole.
        if (!fields.Whole(op, {{3, "Test voltage"}, {4, "Supply index"}, {5, "Threshold 1"}, {6, "Threshold 2"}}))
            return;
        const quint32 supply = fields.Field(3);
        const quint32 word = fields.Field(4);
        // M4's supply word table ends at its last index: a text beyond it sends nothing at all.
        if (word > kMaxSupplyIndex) {
            qDebug() << twin.name << ": supply word outside its table, parameter text ignored";
            return;
        }
        // So is a test voltage the supply would refuse, before the contacts open, and thresholds
        // beyond the unit's 16-bit objects.
        if (VoltsRefused(twin.name, supply))
            return;
        const qint64 a = qint64(fields.Field(5)) * twin.thresholdFactor;
        const qint64 b = qint64(fields.Field(6)) * twin.thresholdFactor;
        if (int(mode) == twin.thresholdMode
            && (!FitsM1Value("Threshold 1", a, kM1Word) || !FitsM1Value("Threshold 2", b, kM1Word)))
            return;
        if (int(mode) != current) {
            op.m3.ClearContacts();
            op.m3.SendContacts();
            if (current == twin.keyMode)
                WriteObject(op, twin.objectCode(twin.keyMode, 0, 0), 2, 0);
            current = int(mode);
            qDebug() << "Connection changed to" << current;
            op.handlerState[twin.keyMaskWord] = 0;
        }
        if (word != op.handlerState[twin.supplyWord]) {
            op.handlerState[twin.supplyWord] = word;
            op.powerSupply.SetChannelValues(PS::Voltage, 2, 0, 0, 1, 0, 0, 0);
            op.m4.SendSupplyWord(static_cast<int>(word));
        }
        SetTestChannelVolts(op, supply);
        if (current == twin.thresholdMode) {
            for (int n = 1; n <= twin.thresholdChannels; ++n) {
                WriteObject(op, twin.objectCode(current, 1, n), 2, quint32(b));
                WriteObject(op, twin.objectCode(current, 2, n), 2, quint32(a));
            }
        }
        return;
    }

    if (*group != 1)
        return;
    if (int(mode) != current) {
        qDebug() << "Error! Power supply mode is not set" << mode << current;
        return;
    }
    if (current < 1 || current > twin.lastMode)
        return;
    const ContactRun& run = twin.contacts[current];
    const bool keyMode = current == twin.keyMode;
    // The mode's inputs, or in the key mode the key object's bytes, carry the mask: a bit beyond them
    // names nothing, and refuses the text.
    const int maskBits = keyMode ? 8 * twin.keyMaskBytes : run.bits;
    const std::optional<qint64> maskField = fields.TakeSetting(op, 3, "Input mask", M1Field{0, (qint64(1) << maskBits) - 1});
    if (!maskField)
        return;
    const auto mask = quint32(*maskField);
    op.m3.ClearContacts();
    // The inputs of the first two groups are let go before the new selection closes.
    if (current == 1 || current == 2)
        op.m3.SendContacts();
    op.m3.SetContact(kCommonContact, 0);
    if (keyMode)
        op.m3.SetContact(kKeyContact, 0);
    for (int bit = 0; bit < run.bits; ++bit) {
        if (mask >> bit & 1)
            op.m3.SetContact(run.firstContact + bit, 1);
    }
    op.m3.SendContacts();
    if (keyMode) {
        WriteObject(op, twin.objectCode(current, 0, 0), twin.keyMaskBytes, mask);
        op.handlerState[twin.keyMaskWord] = mask & 0xFFFF;
    }
}

void GetTestValues(OperationORV& op, const Twin& twin)
{
    // A caller asks for one channel's measurement by leaving "V" and its number in the answer text
    // (0: none); any other text asks for all of them.
    int selector = -1;
    if (op.answerText.startsWith(QLatin1Char('V')))
        selector = op.answerText.mid(1).section(QLatin1Char(' '), 0, 0).toInt();

    const int mode = *ModeOf(op, twin);
    op.answerText = QString::number(mode) + QLatin1Char(' ');
    const QString current = TestSupplyCurrentText(op) + QLatin1Char(' ');
    op.answerText += current;
    op.answerText += TestSupplyVoltageText(op) + QLatin1Char(' ');
    if (mode < 0 || mode > twin.lastMode)
        return;

    const ValuesRow& row = twin.values[mode];
    auto measurement = [&](int n, int divisor) {
        op.ReadUnitObject(twin.objectCode(mode, 0, n));
        op.answerText += QString::number(Signed16(op) / double(divisor), 'f', 1) + QLatin1Char(' ');
    };
    switch (row.kind) {
    case ValuesRow::WireLines:
        for (int kind = 0; kind < 2; ++kind) {
            for (int n = 1; n <= row.channels; ++n) {
                int value = 0;
                bool read = true;
                if (row.failedReadIsZero) {
                    try {
                        op.ReadUnitObject(twin.objectCode(mode, kind, n));
                    } catch (const ORV_Exception&) {
                        read = false;
                    }
                } else {
                    op.ReadUnitObject(twin.objectCode(mode, kind, n));
                }
                value = read ? Signed16(op) : 0;
                if (kind == 1 && value == 32767)
                    op.answerText += QStringLiteral("ERR ");
                else
                    op.answerText += QString::number(kind == 0 ? value / double(row.divisor) : value * 0.0625, 'f', 1)
                                     + QLatin1Char(' ');
            }
        }
        break;
    case ValuesRow::Inputs: {
        op.ReadUnitObject(twin.objectCode(mode, 3, 0));
        op.answerText += QString::number(Unsigned(op, row.stateBytes)) + QLatin1Char(' ');
        if (selector == 0)
            break;
        const bool one = selector >= 1 && selector <= row.channels;
        for (int n = one ? selector : 1; n <= (one ? selector : row.channels); ++n)
            measurement(n, row.divisor);
        break;
    }
    case ValuesRow::AsInputs:
        for (int n = 1; n <= row.channels; ++n)
            measurement(n, row.divisor);
        break;
    case ValuesRow::Keys:
        op.answerText += QString::number(op.handlerState[twin.keyMaskWord]) + QLatin1Char(' ');
        op.answerText += current;
        op.ReadUnitObject(twin.objectCode(mode, 1, 0));
        op.answerText += QString::number(Unsigned(op, row.stateBytes)) + QLatin1Char(' ');
        break;
    case ValuesRow::Nothing:
        break;
    }
}

} // namespace glimtwins
