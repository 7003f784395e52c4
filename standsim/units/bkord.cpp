/*
 * Adds a display link, serial lines and a CAN2 message to a supply unit whose limits are chosen by
 * model number. On a linked model, a key request arriving on the gateway bus is stored in lastKey,
 * and the next SYNC sends the display image with that key in it. The same SYNC also puts a message
 * on M1's CAN port. Unlinked models pass their CAN traffic to SimUnit and answer nothing on the
 * UART.
 */
#include "standsim/units/bkord.h"

#include "standsim/modules/m1.h"
#include "standsim/simstand.h"

#include <QRegularExpression>

#include <memory>

namespace {

constexpr uint16_t kSyncId = 0x080;
constexpr uint16_t kDisplayId = 0x483;
constexpr uint16_t kKeyRequestId = 0x4AF;
constexpr uint16_t kCan2Id = 0x1E5;

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    const QString name = description.value(QStringLiteral("deviceName")).toString();
    const QRegularExpressionMatch model = QRegularExpression(QStringLiteral("\\d+")).match(name);
    // A name without digits gives model 0, which is not linked and takes the default limits of 30
    // to 95 V and 16.6 ohms.
    return std::make_unique<SimBKORD>(stand, description, model.hasMatch() ? model.captured(0).toInt() : 0);
}

const bool registered = (RegisterSimUnitFamily("bkord", &Create), true);

// The input range of a model, in volts.
double MinInput(int model)
{
    return model == 52 ? 35.0 : 30.0;
}
double MaxInput(int model)
{
    return model == 51 ? 150.0 : model == 52 ? 175.0 : 95.0;
}

// The load of a model's under-load test, in ohms.
double RatedOhms(int model)
{
    return model == 51 ? 25.0 : model == 52 ? 100.0 : 16.6;
}

} // namespace

SimBKORD::SimBKORD(SimStand& stand, const QJsonObject& description, int model)
    : SimOutputSupply(stand, description, MinInput(model), MaxInput(model), RatedOhms(model))
    , model(model)
    , linked(model == 1 || model == 11 || model == 12)
    , displayLink(description.value(QStringLiteral("displayLink")).toBool(true))
{
}

QString SimBKORD::Display() const
{
    QString text = QStringLiteral("BKORD%1 OK").arg(model).leftJustified(20, QLatin1Char(' '));
    if (lastKey >= 0)
        text += QStringLiteral("KEY %1").arg(lastKey).leftJustified(20, QLatin1Char(' '));
    // The final true also truncates, so the image is 160 characters whatever the length of the
    // fields.
    return text.leftJustified(160, QLatin1Char(' '), true);
}

void SimBKORD::OnCanMessage(int bus, const SimCanMessage& message, std::vector<SimCanMessage>& replies)
{
    if (!linked || bus != SimCanBusGateway) {
        SimUnit::OnCanMessage(bus, message, replies);
        return;
    }
    // A key request without data falls through to SimUnit and leaves lastKey as it was.
    if (message.id == kKeyRequestId && !message.data.empty()) {
        lastKey = message.data[0];
        return;
    }
    if (message.id != kSyncId) {
        SimUnit::OnCanMessage(bus, message, replies);
        return;
    }
    if (displayLink) {
        const QByteArray image = Display().toLatin1();
        // A CAN frame holds 8 data bytes: the offset and up to 7 characters. 160 characters make
        // 23 messages, the last at offset 154 with 6 characters, so the offset fits its byte.
        for (int position = 0; position < image.size(); position += 7) {
            SimCanMessage part{kDisplayId, {static_cast<uint8_t>(position)}};
            for (int i = position; i < position + 7 && i < image.size(); ++i)
                part.data.push_back(static_cast<uint8_t>(image[i]));
            replies.push_back(part);
        }
    }
    // What the unit sends on its other lines at the same time.
    if (auto* m1 = dynamic_cast<SimM1*>(stand.Module(4))) {
        if (m1->Current().canEnabled)
            m1->CanReceive(SimCanMessage{kCan2Id, {0x0A, 0x0B}});
    }
}

bool SimBKORD::OnUart(const QByteArray& sent, QByteArray* reply)
{
    // Answers only when nothing was sent.
    if (!linked || !sent.isEmpty())
        return false;
    const auto* m1 = static_cast<const SimM1*>(stand.Module(4));
    // The stand's serial relay picks the line: 1 RS-232 (a text line), 2 RS-485 (bytes, 0 ends a line).
    const uint8_t line = m1 != nullptr ? m1->Current().relayBit : 0;
    // The second reply contains a zero byte, so its length is given explicitly; without it the
    // array would end there.
    if (line == 1)
        *reply = QByteArrayLiteral("BKORD RS232 OK\r\n");
    else if (line == 2)
        *reply = QByteArray("\x4d\x32\x00\x4d", 4);
    else
        return false;
    return true;
}
