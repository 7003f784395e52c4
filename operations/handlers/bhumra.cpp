// The BHUMRA handler set, and the connect and clear routines that several families share with it.
#include "operations/blocks/bhumra.h"
#include "operations/operationorv.h"

#include <QDebug>

namespace {

// The stand supply's frame field holds at most 255.99 V; each of the two series channels gives half.
constexpr quint32 kMaxTestVolts = 511;
// The last index of M4's supply word table.
constexpr quint32 kMaxSupplyIndex = 26;
// Threshold volts that still fit the unit's 8-bit count.
constexpr quint32 kMaxThresholdVolts = 146;
// Bits 0-2 relays, 3-18 the key word.
constexpr quint32 kMaxOutputs = 0x7FFFF;

quint8 ThresholdCount(quint32 volts)
{
    return static_cast<quint8>(volts * 255 / kMaxThresholdVolts);
}

// The supply index field of the last group-0 text that no index equals.
constexpr quint32 kNoSupplyIndex = 255;

} // namespace

OperationORV::ParameterFields OperationORV::ReadParameterFields(const QString& text)
{
    ParameterFields fields;
    int position = 0;
    while (position < text.size()) {
        const int blank = text.indexOf(QLatin1Char(' '), position);
        const QStringRef piece = blank < 0 ? text.midRef(position) : text.midRef(position, blank - position);
        bool digitsOnly = !piece.isEmpty() && piece.size() <= 10;
        for (const QChar c : piece)
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        bool ok = false;
        const qulonglong value = digitsOnly ? piece.toULongLong(&ok, 10) : 0;
        if (!ok || value > 0xFFFFFFFFull) {
            fields.readable = false;
            return fields;
        }
        fields.values.push_back(static_cast<quint32>(value));
        if (blank < 0)
            break;
        ++fields.terminated;
        position = blank + 1;
    }
    return fields;
}

void OperationORV::WriteObjectByte(int code, quint8 value)
{
    gateway.WriteObject(static_cast<uint16_t>(code / 256), static_cast<uint8_t>(code % 256), 1, &value);
}

void OperationORV::AppendTestSupplyFields()
{
    // The two test supply channels are in series: their mean current is the test current.
    powerSupply.ReadChannelValues(T_M2_PowerSupply::CurrentLimit, 2, 0, 1, 0);
    const int whole = powerSupply.AnswerByte(1) + powerSupply.AnswerByte(3);
    const int hundredths = powerSupply.AnswerByte(2) + powerSupply.AnswerByte(4);
    answerText = QString::number((whole * 100 + hundredths) / 200.0, 'f', 3) + QLatin1Char(' ');

    m3.RequestChannelVoltage(1, 0);
    const int minus = m3.AnswerByte(1);
    m3.RequestChannelVoltage(0, 0);
    const int plus = m3.AnswerByte(1);
    answerText += QString::number((plus - minus) * 2.56 * 100 / 3 / 255, 'f', 1) + QLatin1Char(' ');
}

void OperationORV::BHUMRA_TurnOn()
{
    qDebug() << "BHUMRA unit test";
    BHUMRA_ConnectLines();
}

void OperationORV::BHUMRA_ConnectLines()
{
    TurnOnBlock(TURN_OFF, 0, 0);
    qDebug() << "Turn on BHUMRA specific";
    TurnOnBlock(TURN_ON_BHUMRA_SPECIFIC, 0, 350);
    handlerState[1] = kNoSupplyIndex;
}

void OperationORV::BHUMRA_ClearParameters()
{
    TurnOnBlock(TURN_OFF_BHUMRA_SPECIFIC, 0, 0);
}

void OperationORV::BHUMRA_SetParameters(QString text)
{
    using PS = T_M2_PowerSupply;
    qDebug() << "--- Param set ---";
    qDebug() << text;

    // Every field is checked before anything goes to the stand: a text that does not hold what its
    // group needs changes nothing.
    const ParameterFields fields = ReadParameterFields(text);
    const std::vector<quint32>& f = fields.values;
    if (!fields.readable || f.empty()) {
        qDebug() << "BHUMRA: malformed parameter text ignored";
        return;
    }

    if (f[0] == 0) {
        // Fields: group, test volts, supply index, threshold 1, threshold 2, and an input number that
        // counts only with its closing blank.
        const bool oneInput = f.size() >= 6 && fields.terminated >= 6;
        if (f.size() < 5 || f[1] > kMaxTestVolts || f[2] > kMaxSupplyIndex || f[3] > kMaxThresholdVolts
            || f[4] > kMaxThresholdVolts || (oneInput && (f[5] < 1 || f[5] > BlockBHUMRA::kInputs))) {
            qDebug() << "BHUMRA: malformed parameter text ignored";
            return;
        }
        const quint16 halfVolts = static_cast<quint16>(f[1] * 50);
        if (f[2] != handlerState[1]) {
            qDebug() << "Load changed";
            handlerState[1] = f[2];
            // The supply path is switched only while both channels are at 0 V.
            powerSupply.SetChannelValues(PS::Voltage, 2, 0, 0, 1, 0, 0, 0);
            m4.SendSupplyWord(static_cast<int>(f[2]));
        }
        powerSupply.SetChannelValues(PS::Voltage, 2, 0, halfVolts, 1, halfVolts, 0, 0);

        const quint8 t1 = ThresholdCount(f[3]);
        const quint8 t2 = ThresholdCount(f[4]);
        const int first = oneInput ? static_cast<int>(f[5]) : 1;
        const int last = oneInput ? static_cast<int>(f[5]) : BlockBHUMRA::kInputs;
        for (int n = first; n <= last; ++n) {
            WriteObjectByte(BlockBHUMRA::ObjectIndex(BlockBHUMRA::InputThreshold1, n), t1);
            WriteObjectByte(BlockBHUMRA::ObjectIndex(BlockBHUMRA::InputThreshold2, n), t2);
        }
        return;
    }

    if (f[0] == 1) {
        // Fields: group, test bit, contacts of W1-W8, W9-W16, W17-W24, outputs (the rest of the text).
        if (f.size() != 6 || f[1] > 1 || f[2] > 0xFFFF || f[3] > 0xFFFF || f[4] > 0xFFFF || f[5] > kMaxOutputs) {
            qDebug() << "BHUMRA: malformed parameter text ignored";
            return;
        }
        uint8_t test[2] = {0x00, static_cast<uint8_t>(f[1] << 7)};
        m3.Sync(SYNC_TEST, 2, test);
        uint8_t contacts[6] = {
            static_cast<uint8_t>(f[4] >> 8), static_cast<uint8_t>(f[4] & 0xFF), static_cast<uint8_t>(f[3] >> 8),
            static_cast<uint8_t>(f[3] & 0xFF), static_cast<uint8_t>(f[2] >> 8), static_cast<uint8_t>(f[2] & 0xFF),
        };
        m3.Sync(SYNC_CONTACT, 6, contacts);
        const quint32 outputs = f[5];
        WriteObjectByte(BlockBHUMRA::ObjectIndex(BlockBHUMRA::Outputs8, 1), static_cast<quint8>(outputs & 7));
        const int keys = BlockBHUMRA::ObjectIndex(BlockBHUMRA::Outputs16, 1);
        const uint8_t keyWord[2] = {static_cast<uint8_t>((outputs >> 3) & 0xFF),
                                    static_cast<uint8_t>((outputs >> 11) & 0xFF)};
        gateway.WriteObject(static_cast<uint16_t>(keys / 256), static_cast<uint8_t>(keys % 256), 2, keyWord);
    }
}

void OperationORV::BHUMRA_GetTestValues()
{
    // A caller picks the inputs by leaving "V" and an input number in the answer text: 1-24 that input
    // only, 0 none; anything else, a number that is no input among it, gives all of them.
    int selected = -1;
    if (answerText.startsWith(QLatin1Char('V'))) {
        const QString number = answerText.mid(1).section(QLatin1Char(' '), 0, 0);
        bool digitsOnly = !number.isEmpty() && number.size() <= 9;
        for (const QChar c : number)
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const int value = digitsOnly ? number.toInt() : -1;
        if (value >= 0 && value <= BlockBHUMRA::kInputs)
            selected = value;
    }

    AppendTestSupplyFields();

    quint32 bits = 0;
    for (int i = 1; i <= 3; ++i) {
        ReadUnitObject(BlockBHUMRA::ObjectIndex(BlockBHUMRA::InputBits, i));
        bits |= static_cast<quint32>(objectText[0]) << (8 * (i - 1));
    }
    answerText += QString::number(bits) + QLatin1Char(' ');

    if (selected == 0)
        return;
    const int first = selected > 0 ? selected : 1;
    const int last = selected > 0 ? selected : BlockBHUMRA::kInputs;
    for (int n = first; n <= last; ++n) {
        ReadUnitObject(BlockBHUMRA::ObjectIndex(BlockBHUMRA::InputVoltage, n));
        answerText += QString::number(BlockBHUMRA::InputScale() * objectText[0] / 255, 'f', 1) + QLatin1Char(' ');
    }
}

void OperationORV::BPERVA_ConnectLines()
{
    TurnOnBlock(TURN_OFF, 0, 0);
    TurnOnBlock(TURN_ON_BHUMRA_SPECIFIC, 0, 350);
}
