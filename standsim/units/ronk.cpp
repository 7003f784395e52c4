/*
 * Plays one of four serial sensors, chosen by the scenario. Bytes from the stand are compared with
 * the complete request of the chosen type, checksum included, and a match yields a reply built
 * from the configured readings. Faults are applied at two levels: some change or withhold the
 * answer while it is built, others silence or shorten the finished reply. The unit keeps no
 * dialogue state, so requests may come in any order.
 */
#include "standsim/units/ronk.h"

#include "standsim/scenariocheck.h"
#include "standsim/units/fuelsensor.h"

#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimRONK>(stand, description);
}

// The comma expression registers the family during static initialisation and leaves true in the
// constant, so no other code has to call this file.
const bool registered = (RegisterSimUnitFamily("ronk", &Create), true);

// Bitwise CRC-16 in the reflected form, starting from 0xFFFF, so an empty input gives 0xFFFF.
uint16_t Modbus(const QByteArray& bytes)
{
    uint16_t crc = 0xFFFF;
    for (const char byte : bytes) {
        crc ^= static_cast<uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? static_cast<uint16_t>(crc >> 1 ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

// The 8-bit counterpart, also reflected, but starting from 0.
uint8_t Maxim(const QByteArray& bytes)
{
    uint8_t crc = 0;
    for (const char byte : bytes) {
        crc ^= static_cast<uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? static_cast<uint8_t>(crc >> 1 ^ 0x8C) : static_cast<uint8_t>(crc >> 1);
    }
    return crc;
}

// Appends the high byte first, the reverse of the usual Modbus RTU order; requests and replies of
// type 4 both depend on this.
QByteArray WithModbusHighFirst(QByteArray bytes)
{
    const uint16_t crc = Modbus(bytes);
    return bytes.append(static_cast<char>(crc >> 8)).append(static_cast<char>(crc & 0xFF));
}

char Low(int value)
{
    return static_cast<char>(value & 0xFF);
}

char High(int value)
{
    return static_cast<char>(value >> 8 & 0xFF);
}

// The cast to unsigned comes before the shift, so a negative value travels in two's complement:
// -500 becomes FF FF FE 0C.
QByteArray BigEndian32(int value)
{
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>(static_cast<uint32_t>(value) >> shift & 0xFF));
    return bytes;
}

} // namespace

uint32_t SimRONK::RateOf(int sensorType)
{
    switch (sensorType) {
    case 2: return 2400;
    case 3: return 19200;
    default: return 9600;
    }
}

// The type is read twice because the base class needs the rate before the member sensorType is
// initialised.
SimRONK::SimRONK(SimStand& stand, const QJsonObject& description)
    : SimLineUnit(stand, description, 35, 2, RateOf(ScenarioInteger<int>(description, "sensorType", 1, 4, 1)))
    , sensorType(ScenarioInteger<int>(description, "sensorType", 1, 4, 1))
    // Level and density travel as 16-bit words, the temperature as one signed byte.
    , level(ScenarioInteger<int>(description, "level", 0, 0xFFFF, 1234))
    , density(ScenarioInteger<int>(description, "density", 0, 0xFFFF, 567))
    , temperature(ScenarioInteger<int>(description, "temperature", -128, 127, -5))
    , pressure(ScenarioInteger<int>(description, "pressure", std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max(), 12345))
    , fault(description.value(QStringLiteral("fault")).toString())
{
}

// The whole request must match byte for byte. An empty result means the sensor stays silent.
QByteArray SimRONK::Answer(const QByteArray& request) const
{
    const bool valid = fault != QLatin1String("status");
    switch (sensorType) {
    case 1:
        if (request != fuelsensor::Closed(QByteArray("\x01\x01", 2)))
            return QByteArray();
        return fuelsensor::Closed(QByteArray(1, '\x01') + QByteArray(1, valid ? '\x01' : '\x00')
                                  + QByteArray(1, static_cast<char>(temperature)) + Low(level) + High(level)
                                  + Low(density) + High(density) + QByteArray(3, '\0'));
    case 2: {
        // The level's high byte loses its top bit here, so this type carries levels up to 0x7FFF.
        if (request != fuelsensor::Closed(QByteArray("\x01\x01\x00\x00", 4)))
            return QByteArray();
        QByteArray answer = fuelsensor::Closed(QByteArray(1, '\x01') + static_cast<char>(temperature) + Low(level)
                                               + static_cast<char>(level >> 8 & 0x7F) + Low(density) + High(density)
                                               + (valid ? '\x03' : '\x01') + QByteArray(6, '\0'));
        // The payload is 13 bytes, indexes 0 to 12, so index 13 is the first byte after it. The
        // XOR with a nonzero value guarantees that the byte changes.
        if (fault == QLatin1String("badCrc"))
            answer[13] = static_cast<char>(answer[13] ^ 0x5A);
        return answer;
    }
    case 3: {
        const QByteArray own("\x31\xFF\x06", 3);
        if (request != own + static_cast<char>(Maxim(own)))
            return QByteArray();
        return QByteArray("\x3E\xFF\x06\x00", 4) + static_cast<char>(temperature) + Low(level) + High(level)
               + Low(density) + High(density);
    }
    case 4:
        // The dialogue opens with 0x30; 0x4A asks for a reading: 1 the temperature in hundredths of
        // a degree, 4 the pressure code.
        if (request == WithModbusHighFirst(QByteArray("\xFA\x30", 2)))
            return WithModbusHighFirst(QByteArray("\xFA\x30", 2) + QByteArray(6, '\0'));
        // Leaving out the temperature kind under "noTemperature" still lets the pressure request
        // be answered. A temperature of -5 is sent as -500.
        for (const char kind : {'\x01', '\x04'}) {
            const QByteArray own = QByteArray("\xFA\x4A", 2) + kind;
            if (kind == '\x01' && fault == QLatin1String("noTemperature"))
                continue;
            if (request == WithModbusHighFirst(own))
                return WithModbusHighFirst(own.left(2) + BigEndian32(kind == '\x01' ? temperature * 100 : pressure)
                                           + QByteArray(1, '\0'));
        }
        return QByteArray();
    default:
        return QByteArray();
    }
}

bool SimRONK::OnUart(const QByteArray& sent, QByteArray* reply)
{
    // The sensor hears the bytes on its line only while the stand connects it at its rate, and it
    // answers only its own request.
    if (!Wired())
        return false;
    reply->clear();
    // Returning true with an empty reply marks the bytes as heard but unanswered, unlike the false
    // returned when the sensor is not wired.
    if (fault == QLatin1String("none"))
        return true;
    *reply = Answer(sent);
    // Chopping an empty reply leaves it empty, so an unknown request stays unanswered under this
    // fault too.
    if (fault == QLatin1String("short"))
        reply->chop(1);
    return true;
}
