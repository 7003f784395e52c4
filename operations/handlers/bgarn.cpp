// The BGARN handler set: a unit carrying up to three interface boards in the sockets X3, X4 and X5,
// each driven and measured through the stand's M1 module and read back over CAN.
#include "operations/blocks/bgarn.h"
#include "operations/operationorv.h"
#include "stand/checksum.h"
#include "stand/standclock.h"

#include <QDebug>
#include <QLocale>
#include <QStringList>
#include <QThread>

#include <cmath>
#include <cstdlib>

namespace {

// Socket kinds: what the board in a socket does, as the stand drives and reads it.
enum SocketKind {
    KindNone = 0,
    KindPulseSensor = 1,
    KindRs485 = 2,
    KindDarrot = 3,
    KindOneWire = 4,
    KindCurrentInput = 5,
    KindMillivoltInput = 6,
    KindVoltageInput = 7,
    KindSineInput = 8,
    KindResistanceInput = 9,
    KindFskAnswer = 10,
    KindRs232Answer = 11,
};

struct SocketRow {
    int kind[3]; // X3, X4, X5
    int line[3]; // the stand line code of each socket
};

// By model number; the models not listed carry no board the stand knows.
const SocketRow kSocketRows[25] = {
    {{0, 0, 0}, {0, 0, 0}},     {{1, 1, 1}, {1, 2, 3}},     {{1, 1, 0}, {1, 2, 0}},     {{1, 1, 6}, {1, 2, 11}},
    {{10, 11, 1}, {25, 28, 3}}, {{10, 0, 1}, {25, 0, 3}},   {{2, 4, 1}, {4, 7, 3}},     {{2, 8, 0}, {4, 14, 0}},
    {{7, 7, 1}, {12, 13, 3}},   {{1, 1, 1}, {1, 2, 3}},     {{1, 1, 0}, {1, 2, 0}},     {{0, 0, 0}, {0, 0, 0}},
    {{5, 5, 0}, {8, 9, 0}},     {{1, 9, 9}, {1, 15, 16}},   {{2, 8, 1}, {4, 14, 3}},    {{4, 9, 9}, {6, 15, 16}},
    {{1, 1, 9}, {1, 2, 16}},    {{2, 2, 0}, {4, 5, 0}},     {{0, 0, 0}, {0, 0, 0}},     {{0, 0, 0}, {0, 0, 0}},
    {{0, 0, 0}, {0, 0, 0}},     {{11, 11, 11}, {27, 28, 29}}, {{3, 0, 0}, {37, 0, 0}}, {{4, 4, 4}, {6, 7, 0}},
    {{11, 0, 0}, {27, 0, 0}},
};

// The answer the stand gives, as an emulated RS-485 sensor, to the unit's sensor request: 0x01,
// 0x01, 21, then 293 and 880 low byte first, 0x03.
const uint8_t kSensorAnswer[8] = {0x01, 0x01, 0x15, 0x25, 0x01, 0x70, 0x03, 0x03};
constexpr uint16_t kSensorByte = 21;
constexpr uint16_t kSensorWord1 = 293;
constexpr uint16_t kSensorWord2 = 880;

// The software version with which model 9 keeps its pulse readings in other objects.
const QString kOldFirmware = QStringLiteral("03.07");

constexpr int Code(int index, int sub)
{
    return index * 256 + sub;
}

// 0 to 2 for the sockets X3 to X5 (compared case-sensitively), -1 for any other text.
int SocketNumberOf(const QString& socket)
{
    if (socket == QLatin1String("X3"))
        return 0;
    if (socket == QLatin1String("X4"))
        return 1;
    if (socket == QLatin1String("X5"))
        return 2;
    return -1;
}

// The BGARN unit model with the socket the stand works on.
class BgarnUnit : public BlockBGARN
{
public:
    BgarnUnit(const QString& name, int nodeId)
        : BlockBGARN(name, nodeId, 0)
    {
        const uint model = GetModelNumber();
        if (model < sizeof kSocketRows / sizeof kSocketRows[0])
            row = kSocketRows[model];
    }

    int SocketNumber() const { return SocketNumberOf(socket); }
    int SocketKind() const { return KindOf(socket); }
    int KindOf(const QString& socketText) const
    {
        const int number = SocketNumberOf(socketText);
        return number < 0 ? KindNone : row.kind[number];
    }
    // Placed in the byte that the line-closing SPI frame reads for this socket, so that only its line closes.
    int SocketLineCode() const
    {
        const int number = SocketNumber();
        return number < 0 ? 0 : row.line[number] << (8 * number);
    }

    // The object code of measurement a (0 to 3) of the current socket; 0 where there is none.
    int ObjectIndex(int a) const
    {
        const uint model = GetModelNumber();
        const bool oldFirmware = model == 9 && text == kOldFirmware;
        qDebug() << (oldFirmware ? "true" : "false") << model << text;
        const int number = SocketNumber();
        const int kind = SocketKind();
        if (a < 0 || a > 3 || number < 0)
            return 0;

        if (kind == KindPulseSensor && number < 2) {
            const int sub = number + 1;
            switch (a) {
            case 0: return oldFirmware ? Code(0x25C1, sub) : Code(0x2500, sub);
            case 1: return oldFirmware ? Code(0x25C2, sub) : Code(0x2501, sub);
            case 2: return oldFirmware ? Code(0x25C0, sub) : Code(0x6401, sub);
            default: return 0;
            }
        }
        if (kind == KindPulseSensor) { // X5
            switch (a) {
            case 0:
                if (model == 4 || model == 5 || model == 6 || model == 8)
                    return Code(0x2500, 1);
                if (model == 14)
                    return Code(0x2503, 2);
                return oldFirmware ? Code(0x25C1, 3) : Code(0x2500, 3);
            case 1:
                if (model == 6 || model == 8)
                    return Code(0x2500, 2);
                if (model == 14)
                    return Code(0x2503, 3);
                if (model == 4 || model == 5)
                    return Code(0x2501, 1);
                return oldFirmware ? Code(0x25C2, 3) : Code(0x2501, 3);
            case 2:
                if (model == 14)
                    return Code(0x2503, 1);
                if (model == 4 || model == 5)
                    return Code(0x6401, 1);
                return oldFirmware ? Code(0x25C0, 3) : Code(0x6401, 3);
            default: return 0;
            }
        }
        if (kind == KindRs485 && number < 2) {
            // Model 17 keeps each socket's sensor data in an object of its own.
            return model == 17 ? Code(0x2500 + number, a + 1) : Code(0x2502, a + 1);
        }
        if (kind == KindOneWire && number < 2) {
            if (a == 0)
                return number == 0 && model == 15 ? Code(0x6401, 1) : Code(0x2501, 1);
            return a == 1 ? Code(0x2501, 4) : 0;
        }
        if ((kind == KindCurrentInput || kind == KindVoltageInput) && number < 2)
            return Code(0x6401, number + 1);
        if (kind == KindSineInput && number < 2)
            return a == 0 ? Code(0x2500, 1) : 0;
        if (kind == KindResistanceInput && number > 0)
            return a == 0 ? Code(0x2202, number) : 0;
        if (kind == KindMillivoltInput && number == 2)
            return Code(0x6401, 3);
        return 0;
    }

    QString socket;
    int blankPosition = -1;
    SocketRow row = kSocketRows[0];
};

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

// A decimal number of a parameter text, in the system's number format (the C format also
// passes); bounded so that no later conversion to an integer can overflow.
bool ReadDecimal(const QString& field, double* value)
{
    bool ok = false;
    double number = QLocale::system().toDouble(field, &ok);
    if (!ok)
        number = QLocale::c().toDouble(field, &ok);
    if (!ok || !std::isfinite(number) || std::fabs(number) > 1.0e6)
        return false;
    *value = number;
    return true;
}

bool ReadInt(const QString& field, int* value)
{
    bool ok = false;
    const int number = field.toInt(&ok, 10);
    if (ok)
        *value = number;
    return ok;
}

bool ReadUInt(const QString& field, uint* value)
{
    bool ok = false;
    const uint number = field.toUInt(&ok, 10);
    if (ok)
        *value = number;
    return ok;
}

// The fields after the socket that each kind reads.
int FieldCount(int kind)
{
    switch (kind) {
    case KindPulseSensor: return 4;
    case KindRs485: return 2;
    case KindSineInput: return 2;
    case KindOneWire:
    case KindCurrentInput:
    case KindMillivoltInput:
    case KindVoltageInput:
    case KindResistanceInput: return 1;
    default: return 0;
    }
}

// The checked values of one parameter text, read before anything goes to the stand.
struct BgarnParameters {
    uint load40 = 0;
    uint load24 = 0;
    int frequency = 0;
    double level = 0; // loop current, current, millivolts, volts or sine amplitude
    uint number = 0;  // RS-485 selection, 1-Wire load, sine frequency or resistance
    uint load = 0;    // RS-485 load
};

bool ReadParameters(int kind, const QStringList& fields, BgarnParameters* p)
{
    if (fields.size() != FieldCount(kind))
        return false;
    switch (kind) {
    case KindPulseSensor:
        return ReadUInt(fields[0], &p->load40) && ReadUInt(fields[1], &p->load24) && ReadInt(fields[2], &p->frequency)
               && ReadDecimal(fields[3], &p->level);
    case KindRs485: return ReadUInt(fields[0], &p->load) && ReadUInt(fields[1], &p->number);
    case KindOneWire:
    case KindResistanceInput: return ReadUInt(fields[0], &p->number);
    case KindCurrentInput:
    case KindMillivoltInput:
    case KindVoltageInput: return ReadDecimal(fields[0], &p->level);
    case KindSineInput: return ReadDecimal(fields[0], &p->level) && ReadUInt(fields[1], &p->number);
    default: return true;
    }
}

// Integer results of the parameter arithmetic, cut to 16 bits as the stand's fields take them.
uint16_t Cut16(long value)
{
    return static_cast<uint16_t>(static_cast<unsigned long>(value) & 0xFFFFu);
}

uint16_t Word(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// A long wait of the handler set that ends as soon as the thread is asked to stop, so that a
// window closing during a pulse burst does not wait for the burst.
void HandlerWait(uint32_t ms)
{
    StandClock::SleepMs(ms, [] { return QThread::currentThread()->isInterruptionRequested(); }, 50);
}

} // namespace

BlockTESMAR* OperationORV::BGARN_MakeUnit(const QString& name, int nodeId)
{
    return new BgarnUnit(name, nodeId);
}

void OperationORV::BGARN_ClearParameters()
{
    auto* model = dynamic_cast<BgarnUnit*>(unit);
    m1.SendSPI(13, 0);
    if (model == nullptr)
        return;
    switch (model->SocketKind()) {
    case KindPulseSensor:
        m1.SendSPI(14, 0);
        m1.SetupDps(0, 0);
        m1.SetDac(0);
        break;
    case KindRs485:
    case KindDarrot:
        m1.SendSPI(14, 0);
        m1.SetRs485SlaveMode(0, 0, 0, nullptr, nullptr);
        break;
    case KindOneWire:
        m1.SendSPI(14, 0);
        m1.ReceiveBgarnData(0, 0);
        break;
    case KindCurrentInput:
    case KindMillivoltInput:
    case KindVoltageInput:
        // The external DAC of kinds 6 and 7 keeps its value.
        m1.SetDac(0);
        break;
    case KindSineInput: m1.SetSinewave(0, 0); break;
    case KindResistanceInput: m1.SetResistance(0); break;
    default: break;
    }
}

void OperationORV::BGARN_ConnectInterface(quint8 kind)
{
    switch (kind) {
    case KindRs485: {
        m1.SendSPI(10, 2);
        m1.SetUart4Rate(9600, 0, 0);
        uint8_t request[4] = {0x01, 0x01, 0, 0};
        const uint16_t requestCrc = Crc16(0, request, 2, 0x1021);
        request[2] = static_cast<uint8_t>(requestCrc & 0xFF);
        request[3] = static_cast<uint8_t>(requestCrc >> 8);
        uint8_t answer[10] = {};
        std::copy(std::begin(kSensorAnswer), std::end(kSensorAnswer), answer);
        const uint16_t answerCrc = Crc16(0, answer, 8, 0x1021);
        answer[8] = static_cast<uint8_t>(answerCrc & 0xFF);
        answer[9] = static_cast<uint8_t>(answerCrc >> 8);
        m1.SetRs485SlaveMode(1, 4, 10, request, answer);
        break;
    }
    case KindDarrot: m1.SendSPI(10, 2); break;
    case KindOneWire: m1.ReceiveBgarnData(1, 25); break;
    case KindFskAnswer: m1.SendSPI(10, 3); break;
    case KindRs232Answer: m1.SendSPI(10, 1); break;
    default: break;
    }
}

void OperationORV::BGARN_SetParameters(QString params)
{
    qDebug() << "Set parameters:" << params;
    auto* model = dynamic_cast<BgarnUnit*>(unit);
    if (model == nullptr)
        return;

    const QString text = params.trimmed();
    const int p = text.indexOf(QLatin1Char(' '));
    const QString s = p < 0 ? text : text.left(p);
    QStringList fields = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!fields.isEmpty())
        fields.removeFirst();

    // The kind of the socket this text names decides which fields it must carry; a text that does
    // not carry them changes nothing on the stand.
    const int kind = model->KindOf(s);
    BgarnParameters values;
    if (text.isEmpty() || (kind != KindNone && !ReadParameters(kind, fields, &values))) {
        qDebug() << "Malformed parameter text ignored:" << params;
        return;
    }

    if (p != -1 && p != model->blankPosition) {
        // Once per unit model: its software version decides which objects model 9 reads.
        ReadUnitObject(Code(0x100A, 0));
        versionText = QString::fromLatin1(reinterpret_cast<const char*>(objectText),
                                          int(qstrnlen(reinterpret_cast<const char*>(objectText), 8)));
        model->text = versionText;
        std::fill(std::begin(objectText), std::end(objectText), 0);
    }
    model->blankPosition = p;
    qDebug() << "Initial 2-nd index" << p;

    if (s != model->socket) {
        BGARN_ClearParameters();
        model->socket = s;
        m1.SendSPI(13, model->SocketLineCode());
        BGARN_ConnectInterface(static_cast<quint8>(model->SocketKind()));
    }

    switch (kind) {
    case KindPulseSensor: {
        qDebug() << "Initial 3-d index" << "Set 40V load =" << values.load40;
        qDebug() << "Initial 4-th index" << "Set 24V load =" << values.load24;
        int word = values.load40 == 750 ? 0x0800 : values.load40 == 65535 ? 0x2000 : values.load40 == 375 ? 0x1800 : 0;
        word |= values.load24 == 750 ? 0x0200 : values.load24 == 65535 ? 0x0400 : values.load24 == 375 ? 0x0100 : 0;
        m1.SendSPI(14, word);
        qDebug() << "Initial 5-th index" << "Set DPS frequency =" << values.frequency;
        m1.SetupDps(0, 0);
        m1.SetupDps(Cut16(-long(values.frequency)), 0);
        qDebug() << "Set current (mA) =" << values.level;
        m1.SetDac(static_cast<uint8_t>(Cut16(std::lround(values.level * 10.0)) & 0xFF));
        break;
    }
    case KindRs485: {
        int word = values.load == 41 ? 0x40 : values.load == 65535 ? 0x80 : values.load == 27 ? 0x20 : 0;
        if (values.number == 2)
            word |= 0x10;
        else if (values.number == 100)
            word |= 0x08;
        m1.SendSPI(14, word);
        break;
    }
    case KindOneWire:
        m1.SendSPI(14, values.number == 41 ? 0x40 : values.number == 65535 ? 0x80 : 0);
        break;
    case KindCurrentInput:
        m1.SetDac(static_cast<uint8_t>(Cut16(long(std::trunc(values.level * 65535.0 / 400.0))) & 0xFF));
        break;
    case KindMillivoltInput: {
        const uint16_t code = Cut16(std::lround((992.5 - values.level) * 2.0));
        qDebug() << values.level << code;
        m1.SetExternalDac(code);
        break;
    }
    case KindVoltageInput:
        m1.SetExternalDac(Cut16(long(std::trunc(values.level * 4095.0 / 5.5))));
        break;
    case KindSineInput: {
        const uint8_t amplitude = static_cast<uint8_t>(Cut16(std::lround(values.level * 255.0 / 100.0)) & 0xFF);
        qDebug() << "Set SIN" << values.number << values.level << amplitude;
        m1.SetSinewave(static_cast<uint16_t>(values.number & 0xFF), amplitude);
        break;
    }
    case KindResistanceInput:
        qDebug() << "Set resistance" << values.number;
        m1.SetResistance(static_cast<uint8_t>(values.number & 0xFF));
        break;
    default: break;
    }
}

void OperationORV::BGARN_GetTestValues()
{
    auto* model = dynamic_cast<BgarnUnit*>(unit);
    if (model == nullptr)
        return;
    const int kind = model->SocketKind();
    answerText = model->socket + QLatin1Char(' ') + QString::number(kind) + QLatin1Char(' ');
    qDebug() << "mez_type" << kind;

    switch (kind) {
    case KindPulseSensor: {
        qDebug() << "DPS mezonin acquired";
        answerText += ReadAdcText(3) + QLatin1Char(' ');
        answerText += ReadAdcText(2) + QLatin1Char(' ');
        ReadUnitObject(model->ObjectIndex(1));
        const double frequency = static_cast<int16_t>(Word(objectText)) * 1500.0 / 32767.0;
        qDebug() << "Freq=" << frequency;
        answerText += QString::number(frequency, 'f', 1) + QLatin1Char(' ');
        ReadUnitObject(model->ObjectIndex(2));
        uint32_t raw = Word(objectText);
        if (versionText == kOldFirmware)
            raw *= 64;
        const double current = raw * 21.8 / 65535.0;
        qDebug() << "Ma_Presure=" << current;
        answerText += QString::number(current, 'f', 2) + QLatin1Char(' ');
        if (frequency == 0.0)
            break;
        ReadUnitObject(model->ObjectIndex(0));
        answerText += QString::number(static_cast<int16_t>(Word(objectText))) + QLatin1Char(' ');
        break;
    }
    case KindRs485: {
        qDebug() << "RS485 mezonin acquired";
        answerText += ReadAdcText(1) + QLatin1Char(' ');
        answerText += ReadAdcText(0) + QLatin1Char(' ');
        ReadUnitObject(model->ObjectIndex(0));
        const uint16_t x = Word(objectText);
        ReadUnitObject(model->ObjectIndex(1));
        const uint16_t y = Word(objectText);
        ReadUnitObject(model->ObjectIndex(2));
        const uint8_t z = objectText[0];
        bool answered = false;
        if (x == kSensorWord1 && y == kSensorWord2 && z == kSensorByte) {
            ReadUnitObject(model->ObjectIndex(3));
            answered = (objectText[0] & 0x80) != 0;
        }
        answerText += answered ? QStringLiteral("OK ") : QStringLiteral("FALSE ");
        qDebug() << answerText;
        break;
    }
    case KindDarrot: {
        qDebug() << "TestBGARN22";
        const QString exchange = BGARN_ReadCanData();
        answerText += exchange;
        qDebug() << exchange;
        break;
    }
    case KindOneWire: {
        answerText += ReadAdcText(1) + QLatin1Char(' ');
        ReadUnitObject(model->ObjectIndex(0));
        const int temperature = static_cast<int8_t>(objectText[0]);
        qDebug() << "temp" << temperature;
        const bool plausible = temperature >= -54 && temperature <= 124 && temperature != 0;
        answerText += plausible ? QStringLiteral("OK ") : QStringLiteral("FALSE ");
        break;
    }
    case KindCurrentInput:
    case KindMillivoltInput:
    case KindVoltageInput:
    case KindSineInput:
    case KindResistanceInput: {
        ReadUnitObject(model->ObjectIndex(0));
        const uint32_t raw = Word(objectText);
        QString value;
        switch (kind) {
        case KindCurrentInput: value = QString::number(raw * 154u / 65535u); break;
        case KindMillivoltInput: value = QString::number(raw * 154.0 / 65535.0, 'f', 2); break;
        case KindVoltageInput: value = QString::number(raw * 10.0 / 65535.0, 'f', 2); break;
        case KindSineInput: value = QString::number(raw * 0.5, 'f', 1); break;
        default: value = QString::number(raw / 100.0, 'f', 2); break;
        }
        answerText += value + QLatin1Char(' ');
        break;
    }
    default: break;
    }
}

int OperationORV::BGARN_Request(QString args)
{
    qDebug() << "Request processing:" << args;
    qDebug() << "Got mezonin number";
    answerText.clear();
    auto* model = dynamic_cast<BgarnUnit*>(unit);
    if (model == nullptr || model->SocketKind() != KindPulseSensor)
        return 0;

    // The window sends the frequency and the count; the tester the whole command with a blank
    // after: both end with the two numbers.
    const QStringList words = args.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int frequencyValue = 0;
    int countValue = 0;
    if (words.size() < 2 || !ReadInt(words[words.size() - 2], &frequencyValue)
        || !ReadInt(words.last(), &countValue)) {
        qDebug() << "Malformed request ignored:" << args;
        return 0;
    }
    const int16_t frequency = static_cast<int16_t>(Cut16(frequencyValue));
    const int16_t count = static_cast<int16_t>(Cut16(countValue));

    qDebug() << "DPS request";
    m1.SetupDps(0, 0);
    ReadUnitObject(model->ObjectIndex(0));
    const int16_t before = static_cast<int16_t>(Word(objectText));
    qDebug() << "Count DPS save" << before;
    qDebug() << "Frequency=" << frequency;
    qDebug() << "Count DPS=" << count;

    m1.SetupDps(Cut16(-long(frequency)), static_cast<uint16_t>(count));
    if (frequency != 0) {
        const double seconds = double(count) / std::abs(int(frequency)) + 1.0;
        // A negative count would make a negative pause: there is nothing to wait for then.
        const uint32_t pause = seconds > 0 ? static_cast<uint32_t>(std::trunc(seconds * 1000.0)) : 0;
        qDebug() << "Pause=" << pause;
        HandlerWait(pause);
    }
    ReadUnitObject(model->ObjectIndex(0));
    const int16_t after = static_cast<int16_t>(Word(objectText));
    qDebug() << "Count DPS new" << after;
    answerText = QString::number(std::abs(int(after) - int(before)));
    qDebug() << "Count DPS" << answerText;
    return 1;
}

QString OperationORV::BGARN_ReadCanData()
{
    const int node = unit != nullptr ? unit->nodeId : 0;
    m1.SetUart4Rate(57600, 2, 2);
    const uint8_t mob[7] = {0x03, static_cast<uint8_t>(((0x200 + node) >> 8) & 0xFF), static_cast<uint8_t>(node & 0xFF),
                            0x00, 0x07, 0x00, 0x08};
    gateway.SetupMob(mob);
    gateway.RequestCanMessages();

    const QByteArray query = BuildMezzanineFrame(17, 0);
    m1.Uart4Exchange(1, reinterpret_cast<const uint8_t*>(query.constData()), static_cast<uint8_t>(query.size()), 0);
    const QByteArray packet = BuildMezzanineFrame(26, 17);
    m1.Uart4Exchange(1, reinterpret_cast<const uint8_t*>(packet.constData()), static_cast<uint8_t>(packet.size()), 3);
    // The packet answer as the bytes received: count 3, then 0xFF, a length and the 0x1A echo.
    const bool packetAnswered = m1.AnswerByte(1) == 3 && m1.AnswerByte(2) == 0xFF && m1.AnswerByte(4) == 0x1A;

    HandlerWait(1000);
    gateway.RequestCanMessages();
    QStringList lines;
    const CanRecordList records = gateway.ReceivedMessages();
    for (int i = 0; i < records.Count(); ++i) {
        const CanRecord record = records.At(i);
        QString line = QStringLiteral("%1: ").arg(record.id, 4, 16, QLatin1Char('0'));
        for (int b = 0; b < record.length && b < CanRecord::kMaxData; ++b)
            line += QStringLiteral(" %1").arg(record.data[b], 2, 16, QLatin1Char('0'));
        lines << line;
    }
    const QString dump = lines.join(QStringLiteral("\r\n"));
    qDebug() << "BGARN22 candata:" << dump;
    gateway.EnableClientSdo(static_cast<uint8_t>(node));

    QString result = packetAnswered ? QStringLiteral("OK ") : QStringLiteral("FALSE ");
    result += dump.isEmpty() ? QStringLiteral("FALSE ") : QStringLiteral("OK ") + dump;
    return result;
}
