// The BGARN handler set: a unit carrying up to three interface boards in the sockets X3, X4 and X5,
// each driven and measured through the stand's M1 module and read back over CAN.
#include "operations/blocks/bgarn.h"
#include "operations/handlers/bgarn.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "operations/unitidentity.h"
#include "stand/checksum.h"
#include "stand/standclock.h"

#include <QDebug>
#include <QLocale>
#include <QStringList>
#include <QThread>

#include <cmath>
#include <cstdlib>

namespace {

using Model = BlockBGARN;

// The answer the stand gives, as an emulated RS-485 sensor, to the unit's sensor request: 0x01,
// 0x01, 21, then 293 and 880 low byte first, 0x03.
const uint8_t kSensorAnswer[8] = {0x01, 0x01, 0x15, 0x25, 0x01, 0x70, 0x03, 0x03};
constexpr uint16_t kSensorByte = 21;
constexpr uint16_t kSensorWord1 = 293;
constexpr uint16_t kSensorWord2 = 880;

constexpr int Code(int index, int sub)
{
    return index * 256 + sub;
}

// The mezzanine frame of a command: a leading 0xFF, the data, and 0xFE after every 0xFF data
// byte so that 0xFF marks only the start.
QByteArray StuffFrame(const uint8_t* data, int length)
{
    QByteArray frame(1, char(0xFF));
    for (int i = 0; i < length; ++i) {
        frame.append(static_cast<char>(data[i]));
        if (data[i] == 0xFF)
            frame.append(char(0xFE));
    }
    qDebug() << frame.toHex(' ');
    return frame;
}

QByteArray BuildMezzanineFrame(int command, int argument)
{
    uint8_t data[33] = {};
    if (command >= 17 && command <= 25) {
        data[0] = 0x20;
        data[1] = static_cast<uint8_t>(command);
        data[32] = static_cast<uint8_t>(CheckSum8(data, 32));
        return StuffFrame(data, 33);
    }
    if (command == 26) {
        data[0] = 0x04;
        data[1] = 0x1A;
        data[2] = static_cast<uint8_t>(argument - 16);
        data[3] = static_cast<uint8_t>(argument);
        data[4] = static_cast<uint8_t>(CheckSum8(data, 4));
        return StuffFrame(data, 5);
    }
    return QByteArray();
}

uint16_t Word(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

Model* BgarnModel(OperationORV& op)
{
    return dynamic_cast<Model*>(op.unit);
}

void BGARN_ClearParameters(OperationORV& op)
{
    Model* model = BgarnModel(op);
    op.m1.SendSPI(13, 0);
    if (model == nullptr)
        return;
    switch (model->SocketKind()) {
    case Model::KindPulseSensor:
        op.m1.SendSPI(14, 0);
        op.m1.SetupDps(0, 0);
        op.m1.SetDac(0);
        break;
    case Model::KindRs485:
    case Model::KindDarrot:
        op.m1.SendSPI(14, 0);
        op.m1.SetRs485SlaveMode(0, 0, 0, nullptr, nullptr);
        break;
    case Model::KindOneWire:
        op.m1.SendSPI(14, 0);
        op.m1.ReceiveBgarnData(0, 0);
        break;
    case Model::KindCurrentInput:
    case Model::KindMillivoltInput:
    case Model::KindVoltageInput:
        // The external DAC of kinds 6 and 7 keeps its value.
        op.m1.SetDac(0);
        break;
    case Model::KindSineInput: op.m1.SetSinewave(0, 0); break;
    case Model::KindResistanceInput: op.m1.SetResistance(0); break;
    default: break;
    }
}

// Switches the interface of the socket just selected.
void BGARN_ConnectInterface(OperationORV& op, int kind)
{
    switch (kind) {
    case Model::KindRs485: {
        op.m1.SendSPI(10, 2);
        op.m1.SetUart4Rate(9600, 0, 0);
        uint8_t request[4] = {0x01, 0x01, 0, 0};
        const uint16_t requestCrc = Crc16(0, request, 2, 0x1021);
        request[2] = static_cast<uint8_t>(requestCrc & 0xFF);
        request[3] = static_cast<uint8_t>(requestCrc >> 8);
        uint8_t answer[10] = {};
        std::copy(std::begin(kSensorAnswer), std::end(kSensorAnswer), answer);
        const uint16_t answerCrc = Crc16(0, answer, 8, 0x1021);
        answer[8] = static_cast<uint8_t>(answerCrc & 0xFF);
        answer[9] = static_cast<uint8_t>(answerCrc >> 8);
        op.m1.SetRs485SlaveMode(1, 4, 10, request, answer);
        break;
    }
    case Model::KindDarrot: op.m1.SendSPI(10, 2); break;
    case Model::KindOneWire: op.m1.ReceiveBgarnData(1, 25); break;
    case Model::KindFskAnswer: op.m1.SendSPI(10, 3); break;
    case Model::KindRs232Answer: op.m1.SendSPI(10, 1); break;
    default: break;
    }
}

// The values of a text that go to M1 for a board kind, each whole: the pulse sensor's negated DPS
// frequency and loop current code, an input's DAC code, the sine's frequency and amplitude code, the
// resistance code; and the decimal the text gave for them (a current, millivolts, volts, percent).
struct BoardValues {
    qint64 first = 0;
    qint64 second = 0;
    double decimal = 0.0;
};

// The text's M1 values for the kind; false (with a debug line, and the text's refusal kept for its
// sender) when a field is no number or one lies beyond the field of its command, so that the text is
// refused before the socket or anything else changes. The loads and selections the kind reads later
// are taken whole here too.
bool ReadBoardValues(OperationORV& op, int kind, const ParameterText& fields, BoardValues& values)
{
    // The decimal of the kind (field n, or the rest of the text from n on), read into values.decimal.
    const auto decimal = [&](int n, const char* what, bool rest) {
        const std::optional<double> value = fields.TakeDecimal(op, n, what, rest);
        values.decimal = value.value_or(0.0);
        return value.has_value();
    };
    switch (kind) {
    case Model::KindPulseSensor: {
        const auto taken =
            fields.TakeSettings(op, {{2, "40 V load"}, {3, "24 V load"}, {4, "DPS frequency", kM1DpsFrequency}});
        if (!taken || !decimal(5, "Loop current", true))
            return false;
        values.first = -(*taken)[2];
        values.second = M1Whole(std::round(values.decimal * 10.0));
        return FitsM1Value(op, "Loop current code", values.second, kM1Byte);
    }
    case Model::KindCurrentInput:
        if (!decimal(2, "Input current", true))
            return false;
        values.first = M1Whole(std::trunc(BgarnCurrentCodes(values.decimal)));
        return FitsM1Value(op, "Input current code", values.first, kM1Byte);
    case Model::KindMillivoltInput:
        if (!decimal(2, "Millivolts", true))
            return false;
        values.first = M1Whole(std::round((992.5 - values.decimal) * 2.0));
        return FitsM1Value(op, "Millivolt code", values.first, kM1Word);
    case Model::KindVoltageInput:
        if (!decimal(2, "Input voltage", true))
            return false;
        values.first = M1Whole(std::trunc(values.decimal * 4095.0 / 5.5));
        return FitsM1Value(op, "Voltage code", values.first, kM1Word);
    case Model::KindSineInput: {
        const std::optional<qint64> frequency = fields.TakeSettingRest(op, 3, "Sine frequency", kM1Word);
        if (!frequency || !decimal(2, "Sine amplitude", false))
            return false;
        values.first = *frequency;
        values.second = M1Whole(std::round(values.decimal * 255.0 / 100.0));
        return FitsM1Value(op, "Sine amplitude code", values.second, kM1Byte);
    }
    case Model::KindRs485: return fields.Whole(op, {{2, "Load"}, {3, "Selection"}});
    case Model::KindOneWire: return fields.Whole(op, {{2, "Load", kTextNumber, true}});
    case Model::KindResistanceInput: {
        const std::optional<qint64> resistance = fields.TakeSettingRest(op, 2, "Resistance", kM1Byte);
        if (!resistance)
            return false;
        values.first = *resistance;
        return true;
    }
    default: return true;
    }
}

void BGARN_SetParameters(OperationORV& op, const QString& text)
{
    qDebug() << "Set parameters:" << text;
    Model* model = BgarnModel(op);
    if (model == nullptr)
        return;

    // Field 1 is the socket; the further fields depend on the kind of that socket. A field that is
    // missing reads as 0, one that is no number refuses the text (ReadBoardValues), and a socket the
    // model does not have reads as kind 0.
    const ParameterText fields(text);
    const int p = text.indexOf(QLatin1Char(' '));
    const QString s = fields.Text(1).toString();

    if (p != -1 && p != model->blankPosition) {
        // Once per unit model: its software version decides which objects model 9 reads.
        op.ReadUnitObject(Code(0x100A, 0));
        op.versionText = UnitObjectText(op.objectText, int(sizeof op.objectText));
        model->text = op.versionText;
        std::fill(std::begin(op.objectText), std::end(op.objectText), 0);
    }
    model->blankPosition = p;
    qDebug() << "Initial 2-nd index" << p;

    BoardValues values;
    if (!ReadBoardValues(op, model->KindOf(s), fields, values))
        return;
    if (s != model->socket) {
        BGARN_ClearParameters(op);
        model->socket = s;
        op.m1.SendSPI(13, model->SocketLineCode());
        BGARN_ConnectInterface(op, model->SocketKind());
    }

    switch (model->SocketKind()) {
    case Model::KindPulseSensor: {
        // Fields 2 to 4 end at the next blank; field 5 is the rest of the text.
        const quint32 load40 = fields.Field(2);
        const quint32 load24 = fields.Field(3);
        qDebug() << "Initial 3-d index" << "Set 40V load =" << load40;
        qDebug() << "Initial 4-th index" << "Set 24V load =" << load24;
        int word = load40 == 750 ? 0x0800 : load40 == 65535 ? 0x2000 : load40 == 375 ? 0x1800 : 0;
        word |= load24 == 750 ? 0x0200 : load24 == 65535 ? 0x0400 : load24 == 375 ? 0x0100 : 0;
        op.m1.SendSPI(14, word);
        qDebug() << "Initial 5-th index" << "Set DPS frequency =" << -values.first;
        op.m1.SetupDps(0, 0);
        op.m1.SetupDps(values.first, 0);
        qDebug() << "Set current (mA) =" << values.second / 10.0;
        op.m1.SetDac(values.second);
        break;
    }
    case Model::KindRs485: {
        const quint32 load = fields.Field(2);
        const quint32 selection = fields.Field(3);
        int word = load == 41 ? 0x40 : load == 65535 ? 0x80 : load == 27 ? 0x20 : 0;
        if (selection == 2)
            word |= 0x10;
        else if (selection == 100)
            word |= 0x08;
        op.m1.SendSPI(14, word);
        break;
    }
    case Model::KindOneWire: {
        const quint32 load = fields.Rest(2);
        op.m1.SendSPI(14, load == 41 ? 0x40 : load == 65535 ? 0x80 : 0);
        break;
    }
    case Model::KindCurrentInput: op.m1.SetDac(values.first); break;
    case Model::KindMillivoltInput:
        qDebug() << values.decimal << values.first;
        op.m1.SetExternalDac(values.first);
        break;
    case Model::KindVoltageInput: op.m1.SetExternalDac(values.first); break;
    case Model::KindSineInput:
        qDebug() << "Set SIN" << values.first << values.decimal << values.second;
        op.m1.SetSinewave(values.first, values.second);
        break;
    case Model::KindResistanceInput:
        qDebug() << "Set resistance" << values.first;
        op.m1.SetResistance(values.first);
        break;
    default: break;
    }
}

// A CAN conversation with the unit through the socket's serial line: the unit's answer to the
// packet frame and the CAN records it sends meanwhile.
QString BGARN_ReadCanData(OperationORV& op)
{
    const int node = op.unit != nullptr ? op.unit->nodeId : 0;
    op.m1.SetUart4Rate(57600, 2, 2);
    const uint8_t mob[7] = {0x03, static_cast<uint8_t>(((0x200 + node) >> 8) & 0xFF), static_cast<uint8_t>(node & 0xFF),
                            0x00, 0x07, 0x00, 0x08};
    bool packetAnswered = false;
    QString dump;
    // The socket's CAN object takes the unit's records; the node's SDO client has it back afterwards.
    RunThenPutBack(
        [&] {
            op.gateway.SetupMob(mob);
            op.gateway.RequestCanMessages();

            const QByteArray query = BuildMezzanineFrame(17, 0);
            op.m1.Uart4Exchange(1, reinterpret_cast<const uint8_t*>(query.constData()),
                                static_cast<uint8_t>(query.size()), 0);
            const QByteArray packet = BuildMezzanineFrame(26, 17);
            op.m1.Uart4Exchange(1, reinterpret_cast<const uint8_t*>(packet.constData()),
                                static_cast<uint8_t>(packet.size()), 3);
            // The packet answer as the bytes received: three of them, 0xFF, a length and the 0x1A echo.
            const uint8_t* packetAnswer = op.m1.UartData();
            packetAnswered = op.m1.UartDataLength() == 3 && packetAnswer[0] == 0xFF && packetAnswer[2] == 0x1A;

            HandlerWait(op, 1000);
            op.gateway.RequestCanMessages();
            QStringList lines;
            const CanRecordList records = op.gateway.ReceivedMessages();
            for (int i = 0; i < records.Count(); ++i) {
                const CanRecord record = records.At(i);
                QString line = QStringLiteral("%1: ").arg(record.id, 4, 16, QLatin1Char('0'));
                for (int b = 0; b < record.length && b < CanRecord::kMaxData; ++b)
                    line += QStringLiteral(" %1").arg(record.data[b], 2, 16, QLatin1Char('0'));
                lines << line;
            }
            dump = lines.join(QStringLiteral("\r\n"));
            qDebug() << "BGARN22 candata:" << dump;
        },
        [&] { op.gateway.EnableClientSdo(static_cast<uint8_t>(node)); });

    QString result = packetAnswered ? QStringLiteral("OK ") : QStringLiteral("FALSE ");
    result += dump.isEmpty() ? QStringLiteral("FALSE ") : QStringLiteral("OK ") + dump;
    return result;
}

void BGARN_GetTestValues(OperationORV& op)
{
    Model* model = BgarnModel(op);
    if (model == nullptr)
        return;
    const int kind = model->SocketKind();
    QString& answerText = op.answerText;
    const uint8_t* objectText = op.objectText;
    answerText = model->socket + QLatin1Char(' ') + QString::number(kind) + QLatin1Char(' ');
    qDebug() << "mez_type" << kind;

    switch (kind) {
    case Model::KindPulseSensor: {
        qDebug() << "DPS mezonin acquired";
        answerText += op.ReadAdcText(3) + QLatin1Char(' ');
        answerText += op.ReadAdcText(2) + QLatin1Char(' ');
        op.ReadUnitObject(model->ObjectIndex(1));
        const double frequency = static_cast<int16_t>(Word(objectText)) * 1500.0 / 32767.0;
        qDebug() << "Freq=" << frequency;
        answerText += QString::number(frequency, 'f', 1) + QLatin1Char(' ');
        op.ReadUnitObject(model->ObjectIndex(2));
        uint32_t raw = Word(objectText);
        if (Model::IsOldFirmware(op.versionText))
            raw *= 64;
        const double current = raw * 21.8 / 65535.0;
        qDebug() << "Ma_Presure=" << current;
        answerText += QString::number(current, 'f', 2) + QLatin1Char(' ');
        if (frequency == 0.0)
            break;
        op.ReadUnitObject(model->ObjectIndex(0));
        answerText += QString::number(static_cast<int16_t>(Word(objectText))) + QLatin1Char(' ');
        break;
    }
    case Model::KindRs485: {
        qDebug() << "RS485 mezonin acquired";
        answerText += op.ReadAdcText(1) + QLatin1Char(' ');
        answerText += op.ReadAdcText(0) + QLatin1Char(' ');
        op.ReadUnitObject(model->ObjectIndex(0));
        const uint16_t x = Word(objectText);
        op.ReadUnitObject(model->ObjectIndex(1));
        const uint16_t y = Word(objectText);
        op.ReadUnitObject(model->ObjectIndex(2));
        const uint8_t z = objectText[0];
        bool answered = false;
        if (x == kSensorWord1 && y == kSensorWord2 && z == kSensorByte) {
            op.ReadUnitObject(model->ObjectIndex(3));
            answered = (objectText[0] & 0x80) != 0;
        }
        answerText += answered ? QStringLiteral("OK ") : QStringLiteral("FALSE ");
        qDebug() << answerText;
        break;
    }
    case Model::KindDarrot: {
        qDebug() << "TestBGARN22";
        const QString exchange = BGARN_ReadCanData(op);
        answerText += exchange;
        qDebug() << exchange;
        break;
    }
    case Model::KindOneWire: {
        answerText += op.ReadAdcText(1) + QLatin1Char(' ');
        op.ReadUnitObject(model->ObjectIndex(0));
        const int temperature = static_cast<int8_t>(objectText[0]);
        qDebug() << "temp" << temperature;
        const bool plausible = temperature >= -54 && temperature <= 124 && temperature != 0;
        answerText += plausible ? QStringLiteral("OK ") : QStringLiteral("FALSE ");
        break;
    }
    case Model::KindCurrentInput:
    case Model::KindMillivoltInput:
    case Model::KindVoltageInput:
    case Model::KindSineInput:
    case Model::KindResistanceInput: {
        op.ReadUnitObject(model->ObjectIndex(0));
        const uint32_t raw = Word(objectText);
        QString value;
        switch (kind) {
        case Model::KindCurrentInput: value = QString::number(raw * 154u / 65535u); break;
        case Model::KindMillivoltInput: value = QString::number(raw * 154.0 / 65535.0, 'f', 2); break;
        case Model::KindVoltageInput: value = QString::number(raw * 10.0 / 65535.0, 'f', 2); break;
        case Model::KindSineInput: value = QString::number(raw * 0.5, 'f', 1); break;
        default: value = QString::number(raw / 100.0, 'f', 2); break;
        }
        answerText += value + QLatin1Char(' ');
        break;
    }
    default: break;
    }
}

// The pulse counter test of a pulse sensor socket: the stand sends the pulses, the answer is how
// many the unit counted.
int BGARN_Request(OperationORV& op, const QString& args)
{
    qDebug() << "Request processing:" << args;
    qDebug() << "Got mezonin number";
    op.answerText.clear();
    Model* model = BgarnModel(op);
    if (model == nullptr || model->SocketKind() != Model::KindPulseSensor)
        return 0;

    // The window sends the frequency and the count; the tester the whole command with a blank
    // after: both end with the two numbers. Without them no burst goes out.
    const QStringList words = args.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const bool twoWords = words.size() >= 2;
    // Both go to M1 whole: a frequency or count its word does not carry is refused, not cut, and so is
    // one that is missing or no number.
    const std::optional<qint64> frequencyField =
        SentNumber(op, "DPS frequency", twoWords ? words[words.size() - 2] : QString(), kM1DpsFrequency);
    const std::optional<qint64> countField =
        frequencyField ? SentNumber(op, "DPS count", twoWords ? words.last() : QString(), kM1Word) : std::nullopt;
    if (!countField)
        return 0;
    const int frequency = static_cast<int>(*frequencyField);
    const int count = static_cast<int>(*countField);

    qDebug() << "DPS request";
    op.m1.SetupDps(0, 0);
    op.ReadUnitObject(model->ObjectIndex(0));
    const int16_t before = static_cast<int16_t>(Word(op.objectText));
    qDebug() << "Count DPS save" << before;
    qDebug() << "Frequency=" << frequency;
    qDebug() << "Count DPS=" << count;

    SendPulseBurst(op, -frequency, count, PulseCountPauseMs(frequency, count));
    op.ReadUnitObject(model->ObjectIndex(0));
    const int16_t after = static_cast<int16_t>(Word(op.objectText));
    qDebug() << "Count DPS new" << after;
    op.answerText = QString::number(std::abs(int(after) - int(before)));
    qDebug() << "Count DPS" << op.answerText;
    return 1;
}

} // namespace

const UnitHandlerSet BGARN_Handlers = UnitHandlerSet()
                                          .ConnectLines(&TurnOnStandard70)
                                          .SetParameters(&BGARN_SetParameters)
                                          .ClearParameters(&BGARN_ClearParameters)
                                          .GetTestValues(&BGARN_GetTestValues)
                                          .Request(&BGARN_Request);
