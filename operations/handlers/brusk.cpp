// The BRUSK handler set: the stand tests the unit's second CAN line, two RS-485 lines and an RS-232
// line with one fixed exchange each and keeps the pass bits in the unit model; the values carry them
// with the unit's serial number and the GPS and GPRS states the unit reports itself.
#include "operations/blocks/brusk.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"

#include <QDebug>

namespace {

using B = BlockBRUSK;

// The bytes of the serial test exchange.
constexpr uint8_t kSerialRequestSize = 5;
constexpr uint8_t kSerialReplySize = 3;

struct SerialLine {
    const char* name;
    int standLine;
    int lineMode;
    uint8_t passBit;
};
// Modes 5 to 7 of the parameter text.
const SerialLine kSerialLines[] = {
    {"RS485-1", 32, 2, B::Rs485_1Passed},
    {"RS485-2", 5, 2, B::Rs485_2Passed},
    {"RS232-2", 27, 1, B::Rs232_2Passed},
};

B* Unit(OperationORV& op)
{
    return static_cast<B*>(op.unit);
}

void BRUSK_ClearConnections(OperationORV& op)
{
    op.m1.SendSPI(T_M1_SPI::CodeLines, 0);
    op.m1.EnableCan(0);
    StandClock::SleepMs(300);
    op.m1.SendSPI(T_M1_SPI::CodeBit, 0);
    op.m1.SetRs485SlaveMode(0, 0, 0, nullptr, nullptr);
    op.m1.SetRs485SlaveMode(0, 0, 0, nullptr, nullptr);
    op.m1.SetUart4Mode(0, 0, 0);
}

void BRUSK_ConnectLines(OperationORV& op)
{
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    StandClock::SleepMs(500);
    op.TurnOnBlock(OperationORV::TURN_ON_STANDART, 0, 350);
    op.m1.EnableCan(1);
    op.m1.SetCanRate(250);
    op.m1.SetupCanMailbox(Unit(op)->mailboxB);
    op.m1.SetupCanMailbox(Unit(op)->mailboxA);
}

void BRUSK_ClearParameters(OperationORV& op)
{
    RunEverySwitchOffStep({
        [&op] { op.m1.SendSPI(T_M1_SPI::CodeLines, 0); },
        [&op] {
            qDebug() << "--- Param clear ---";
            BRUSK_ClearConnections(op);
        },
        [&op] { op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0); },
    });
}

void ExchangeCan2(OperationORV& op)
{
    qDebug() << "BRUSK_SetParameters: mode CAN2";
    B* unit = Unit(op);
    BRUSK_ClearConnections(op);
    StandClock::SleepMs(500);
    op.m1.SendSPI(T_M1_SPI::CodeLines, 19);
    StandClock::SleepMs(200);
    op.m1.EnableCan(1);
    StandClock::SleepMs(100);
    try {
        op.m1.RequestCanMessages();
        op.m1.SendCanMessage(unit->canRequest);
        StandClock::SleepMs(500);
        op.m1.RequestCanMessages();
        const CanRecordList records = op.m1.ReceivedMessages();
        qDebug() << "Received" << records.Count() << " messages";
        const uint8_t replyLength = unit->canReply[4];
        for (int i = 0; i < records.Count(); ++i) {
            const CanRecord record = records.At(i);
            QString line = QString::asprintf("%04x: %02x,%02x ", record.id, record.byte0, record.byte3);
            for (int k = 0; k < record.length; ++k)
                line += QString::asprintf(" %02x", record.data[k]);
            qDebug() << "CAN2 msg:" << line;
            // The identifier is not compared: the unit answers on its own.
            if (record.length == replyLength && record.data[0] == unit->canReply[5] && record.data[1] == unit->canReply[6]) {
                qDebug() << "Received valid message";
                unit->testFlags |= B::Can2Passed;
            }
        }
    } catch (const ORV_Exception&) {
        qDebug() << "BRUSK: CAN2 exchange failed";
    }
}

void ExchangeSerial(OperationORV& op, const SerialLine& line)
{
    qDebug() << "BRUSK_SetParameters: mode serial";
    qDebug() << "Interface: " << line.name;
    B* unit = Unit(op);
    BRUSK_ClearConnections(op);
    StandClock::SleepMs(300);
    try {
        op.m1.SetRs485SlaveMode(0, 0, 0, nullptr, nullptr);
        StandClock::SleepMs(100);
        op.m1.SendSPI(T_M1_SPI::CodeLines, line.standLine);
        StandClock::SleepMs(500);
        op.m1.SendSPI(T_M1_SPI::CodeBit, line.lineMode);
        StandClock::SleepMs(500);
        op.m1.SetUart4Rate(115200, 0, 0);
        op.m1.SetUart4Mode(4, 100, 10);
        StandClock::SleepMs(500);
        op.m1.Uart4Exchange(1, unit->serialRequest, kSerialRequestSize, kSerialReplySize);
        const int received = op.m1.UartDataLength();
        QString bytes;
        for (int i = 0; i < received; ++i)
            bytes += QString::number(op.m1.UartData()[i]) + QLatin1Char(' ');
        qDebug() << "Data received: " << bytes;
        // Only an answer whose count says that the three compared bytes arrived can pass.
        if (received >= kSerialReplySize && std::equal(unit->serialReply, unit->serialReply + kSerialReplySize,
                                                       op.m1.UartData()))
            unit->testFlags |= line.passBit;
    } catch (const ORV_Exception&) {
        qDebug() << "BRUSK: serial exchange failed";
    }
    BRUSK_ClearConnections(op);
}

void BRUSK_SetParameters(OperationORV& op, const QString& text)
{
    qDebug() << "Set parameters:" << text;
    qDebug() << "index" << text.indexOf(QLatin1Char(' '));
    const ParameterText fields(text);
    const std::optional<quint32> taken = fields.TakeWhole(op, 1, "Mode");
    if (!taken)
        return;
    const quint32 mode = *taken;
    B* unit = Unit(op);
    // A pass stands only for the exchange that passed: an interface's bit goes as its test starts, so
    // that a test the stand or the unit cut short shows the interface not passed, never an earlier pass.
    if (mode == 2)
        unit->testFlags &= static_cast<uint8_t>(~B::Can2Passed);
    else if (mode >= 5 && mode <= 7)
        unit->testFlags &= static_cast<uint8_t>(~kSerialLines[mode - 5].passBit);
    switch (mode) {
    case 0:
        BRUSK_ClearConnections(op);
        unit->testFlags = 0;
        break;
    case 1: {
        // Only a node id changes the node that the values read; any other number is refused.
        const std::optional<quint8> node = fields.NodeId(op, 2, "SDO node");
        if (node)
            unit->sdoNodeId = *node;
        break;
    }
    case 2:
        ExchangeCan2(op);
        break;
    case 3:
    case 4:
        qDebug() << "BRUSK_SetParameters: mode GPS&GPRS";
        BRUSK_ClearConnections(op);
        break;
    case 5:
    case 6:
    case 7:
        ExchangeSerial(op, kSerialLines[mode - 5]);
        break;
    default:
        break;
    }
}

QString Bit(uint8_t byte, int bit)
{
    return QString::number(byte >> bit & 1) + QLatin1Char(' ');
}

void BRUSK_GetTestValues(OperationORV& op)
{
    B* unit = Unit(op);
    op.answerText.clear();
    op.gateway.EnableClientSdo(unit->sdoNodeId);
    StandClock::SleepMs(500);

    quint32 serial = 0;
    try {
        op.ReadUnitObject(B::GetObjectCode(1));
        serial = op.objectText[0] | op.objectText[1] << 8 | op.objectText[2] << 16 | quint32(op.objectText[3]) << 24;
    } catch (const ORV_Exception&) {
        serial = 0;
    }
    op.answerText += QString::number(serial) + QLatin1Char(' ') + Bit(unit->testFlags, 1);

    try {
        op.ReadUnitObject(B::GetObjectCode(4));
        unit->lineStatus1 = op.objectText[0];
    } catch (const ORV_Exception&) {
        // Statuses the unit did not give now are none, not the last ones it gave.
        unit->lineStatus1 = 0;
    }
    op.answerText += Bit(unit->lineStatus1, 0) + Bit(unit->lineStatus1, 1);

    try {
        op.ReadUnitObject(B::GetObjectCode(5));
        unit->lineStatus2 = op.objectText[0];
        qDebug() << "Lines statuses: CAN2:" << (unit->lineStatus2 >> 4 & 1) << " RS485_1: " << (unit->lineStatus2 & 1)
                 << " RS485_2: " << (unit->lineStatus2 >> 1 & 1) << " RS232_2: " << (unit->lineStatus2 >> 2 & 1);
    } catch (const ORV_Exception&) {
    }
    op.answerText += Bit(unit->testFlags, 4) + Bit(unit->testFlags, 5) + Bit(unit->testFlags, 6);
}

int BRUSK_Request(OperationORV& op, const QString& text)
{
    qDebug() << "Request processing:" << text;
    int mode = 0;
    if (text == QLatin1String("CAN2"))
        mode = 2;
    else if (text == QLatin1String("RS485_1"))
        mode = 5;
    else if (text == QLatin1String("RS485_2"))
        mode = 6;
    else if (text == QLatin1String("RS232_2"))
        mode = 7;
    op.SetParameters(QString::number(mode) + QLatin1Char(' '));
    return 0;
}

} // namespace

const UnitHandlerSet BRUSK_Handlers = UnitHandlerSet()
                                          .ConnectLines(&BRUSK_ConnectLines)
                                          .ClearParameters(&BRUSK_ClearParameters)
                                          .SetParameters(&BRUSK_SetParameters)
                                          .GetTestValues(&BRUSK_GetTestValues)
                                          .Request(&BRUSK_Request);
