// The BZEFT handler set: the unit's fuel sensor input (the stand answers as the sensor) and its two
// serial interfaces FENRIK and OLVANE, which the stand drives over M1's serial line and CAN.
#include "operations/blocks/bzeft.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "stand/checksum.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"

#include <QDebug>

namespace {

using Model = BlockBZEFT;

// Index times 256 plus sub-index, as ReadUnitObject takes it. The write of the interface type
// passes 0x1018 and 5 separately, so both places must change together.
constexpr int kInterfaceType = 0x1018 * 256 + 5;
constexpr int kSerialNumber = 0x1018 * 256 + 4;

Model* ZeftModel(OperationORV& op)
{
    return dynamic_cast<Model*>(op.unit);
}

void BZEFT_ConnectLines(OperationORV& op)
{
    // The block is switched off first and given 500 ms, and the bit code is set before the supply
    // returns.
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    StandClock::SleepMs(500);
    op.m1.SendSPI(T_M1_SPI::CodeBit, 2);
    op.TurnOnBlock(OperationORV::TURN_ON_STANDART, 0, 70);
}

// Leaves the supply on, because BZEFT_SetParameters also calls it between two modes, when the unit
// has to keep running.
void BZEFT_ClearParameters(OperationORV& op)
{
    RunEverySwitchOffStep({
        [&op] { op.m1.SendSPI(T_M1_SPI::CodeLines, 0); },
        [&op] { op.m1.SendSPI(T_M1_SPI::CodeWord, 0); },
        [&op] { op.m1.SendSPI(T_M1_SPI::CodeBit, 0); },
        [&op] { op.m1.SetRs485SlaveMode(0, 0, 0, nullptr, nullptr); },
    });
}

void BZEFT_SetParameters(OperationORV& op, const QString& text)
{
    qDebug() << "Set parameters:" << text;
    Model* model = ZeftModel(op);
    if (model == nullptr)
        return;
    const ParameterText fields(text);
    const std::optional<quint32> mode = fields.TakeWhole(op, 1, "Mode");
    if (!mode)
        return;
    // The mode is stored without a range check. An unknown one still clears the lines, then
    // selects nothing, and is reported as it stands in the answer.
    model->mode = static_cast<int>(*mode);
    // Takes the previous mode's slave and line codes away before the port gets a new rate.
    BZEFT_ClearParameters(op);
    switch (model->mode) {
    case 0: {
        op.m1.SendSPI(T_M1_SPI::CodeLines, 4);
        op.m1.SendSPI(T_M1_SPI::CodeBit, 2);
        // 2300 baud, as the unit's sensor line runs.
        op.m1.SetUart4Rate(2300, 0, 0);
        uint8_t request[6] = {0x01, 0x01, 0x00, 0x00, 0, 0};
        // The checksum covers the first four bytes and follows them low byte first: 0xABCD would
        // be sent as CD, AB. The slave is then told to expect these 6 bytes and to answer with 15.
        const uint16_t crc = Crc16(0, request, 4, 0x1021);
        request[4] = static_cast<uint8_t>(crc & 0xFF);
        request[5] = static_cast<uint8_t>(crc >> 8);
        op.m1.SetRs485SlaveMode(1, 6, 15, request, model->BuildFuelAnswer());
        break;
    }
    // Both serial modes use the same lines and rate; they part only in BZEFT_BuildValues, which
    // sends different traffic for each.
    case 1:
    case 2:
        op.m1.SendSPI(T_M1_SPI::CodeLines, 0x25);
        op.m1.SendSPI(T_M1_SPI::CodeBit, 2);
        op.m1.SetUart4Rate(18600, 0, 0);
        break;
    default:
        break;
    }
}

// The bytes of the last serial exchange of M1 from byte index on, bounded by what was received:
// the module's answer is [code, n, n bytes received, 0x0D].
int ReceivedAnswerBytes(const OperationORV& op)
{
    // The two leading bytes are counted, the closing 0x0D is not: with 12 bytes received, indexes
    // 0 to 13 may be read.
    return 2 + op.m1.UartDataLength();
}

// Always adds 9 + 5 + 1 = 15 values in three rows, with a dash for each one not received, so a
// value keeps its place whatever the unit answers.
void AppendOlvaneAnswers(OperationORV& op, Model* model)
{
    struct Exchange {
        uint8_t argument;
        uint8_t expected;
        uint8_t mark;
        int values;
    };
    // Each expected length is three more than its number of values: the byte before the mark, the
    // mark itself and one byte after the values, which is not shown.
    static const Exchange kExchanges[] = {{0x10, 12, 0x19, 9}, {0x20, 8, 0x25, 5}, {0x30, 4, 0x31, 1}};
    for (int i = 0; i < 3; ++i) {
        const Exchange& exchange = kExchanges[i];
        const uint8_t* frame = model->BuildCommand(0x29, exchange.argument);
        op.m1.Uart4Exchange(1, frame, static_cast<uint8_t>(model->GetCommandLength()), exchange.expected);
        // Answer byte k is byte k of the module's answer; only received bytes are read.
        const int received = ReceivedAnswerBytes(op);
        const uint8_t* answer = op.m1.GetAnswer();
        // The length is tested first, so the mark is not read from a short answer. A wrong mark
        // turns the whole row into dashes, while a marked but short answer loses only its end: 7
        // bytes received still give 5 values.
        const bool marked = received > 3 && answer[3] == exchange.mark;
        for (int v = 0; v < exchange.values; ++v) {
            const int at = 4 + v;
            if (marked && at < received)
                op.answerText += QString::number(answer[at]) + QLatin1Char(' ');
            else
                op.answerText += QStringLiteral("- ");
        }
        if (i < 2) {
            op.answerText += QLatin1Char('\n');
            StandClock::SleepMs(10);
        }
    }
}

QString BZEFT_BuildValues(OperationORV& op)
{
    op.answerText.clear();
    Model* model = ZeftModel(op);
    if (model == nullptr)
        return op.answerText;

    op.ReadUnitObject(kInterfaceType);
    const quint32 current = ObjectLong(op);
    // Modes 1 and 2 share one interface type, so a change between them does not make the unit
    // restart.
    const quint32 desired = model->mode != 0 ? 1 : 0;
    qDebug() << "CurrentType" << current << "DesiredType" << desired;
    // This is the type found before any switch, so the poll that changes it still reports the old
    // one.
    op.answerText = QString::number(current) + QLatin1Char(' ');
    if (desired != current) {
        const uint8_t value[4] = {static_cast<uint8_t>(desired), 0, 0, 0};
        // A failed write does not end the poll: the wait and the second reading follow all the
        // same.
        try {
            op.gateway.WriteObject(0x1018, 5, 4, value);
        } catch (const ORV_Exception&) {
            qDebug() << "Interface type write failed, ignored";
        }
        // The unit restarts in its new interface type.
        HandlerWait(op, 20000);
        op.ReadUnitObject(kInterfaceType);
        qDebug() << "New CurrentType" << ObjectLong(op);
    }

    op.ReadUnitObject(kSerialNumber);
    const quint32 serial = ObjectLong(op);
    qDebug() << "Serial number" << serial;
    op.answerText += QString::number(model->mode) + QLatin1Char(' ') + QString::number(serial) + QLatin1Char(' ');

    switch (model->mode) {
    case 1: {
        uint8_t frame[11] = {0x40, 0x17, 0x66, 0x61, 0x6F, 0x00, 0x32, 0x01, 0x07, 0, 0};
        // The checksum covers the first 9 bytes and fills the two zeros at the end, low byte
        // first. It comes from another routine than the fuel sensor request's, and the two must
        // not be exchanged.
        const uint16_t crc = Crc16CcittFalse(frame, 9);
        frame[9] = static_cast<uint8_t>(crc & 0xFF);
        frame[10] = static_cast<uint8_t>(crc >> 8);
        // No answer bytes are asked for on the line; the result is read from the unit's objects
        // after the wait.
        op.m1.Uart4Exchange(1, frame, 11, 0);
        // The unit's answer to the frame: a wait for the unit, which the stop and a closing window end
        // at once (a poll whose window is closing needs no values, and the window's put-back of the
        // unit's fuel sensor mode waits behind it).
        HandlerWait(op, 2000);
        quint32 values[5] = {};
        for (int k = 0; k < 5; ++k) {
            op.ReadUnitObject(model->ChannelObject(k));
            // Channels 0 and 4 are single bytes, 1 to 3 are words. In mode 0 the same channel
            // numbers have other widths.
            values[k] = (k == 0 || k == 4) ? op.objectText[0] : ObjectWord(op);
        }
        for (int k = 0; k < 4; ++k)
            op.answerText += QString::number(values[k]) + QLatin1Char(' ');
        op.answerText += QStringLiteral("0x") + QString::number(values[4], 16) + QLatin1Char(' ');
        op.gateway.EnableClientSdo(static_cast<uint8_t>(model->nodeId));
        break;
    }
    case 2: {
        struct Message {
            uint16_t id;
            uint8_t data[8];
        };
        static const Message kMessages[] = {
            {0x19E, {0x00, 0x01, 0x00, 0x02, 0x00, 0x01, 0x00, 0x02}},
            {0x21E, {0x00, 0x0D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
            {0x29B, {0x00, 0x07, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00}},
            {0x39B, {0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F}},
            {0x49C, {0x0A, 0x00, 0x0F, 0x01, 0x00, 0x00, 0x00, 0x00}},
            {0x503, {0x8A, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        };
        // The six messages go out again on each poll in this mode, 100 ms apart, before the serial
        // exchanges start.
        for (const Message& message : kMessages) {
            CanRecord record;
            record.id = message.id;
            record.length = 8;
            std::copy(message.data, message.data + 8, record.data);
            op.gateway.EnqueueCanMessage(record);
            StandClock::SleepMs(100);
        }
        AppendOlvaneAnswers(op, model);
        break;
    }
    case 0: {
        quint32 values[4] = {};
        for (int k = 0; k < 4; ++k) {
            op.ReadUnitObject(model->ChannelObject(k));
            // Here channels 0 and 1 are words, 2 and 3 single bytes. The last is shown in
            // hexadecimal, so 31 reads 0x1f.
            values[k] = k < 2 ? ObjectWord(op) : op.objectText[0];
        }
        op.answerText += op.ReadAdcText(1) + QLatin1Char(' ');
        for (int k = 0; k < 3; ++k)
            op.answerText += QString::number(values[k]) + QLatin1Char(' ');
        op.answerText += QStringLiteral("0x") + QString::number(values[3], 16) + QLatin1Char(' ');
        break;
    }
    default:
        break;
    }
    return op.answerText;
}

void BZEFT_GetTestValues(OperationORV& op)
{
    // The builder writes into op.answerText as it goes, so when a reading throws, the fields
    // gathered up to then remain there.
    const QString text = BZEFT_BuildValues(op);
    qDebug() << text;
    op.answerText = text;
}

} // namespace

const UnitHandlerSet BZEFT_Handlers = UnitHandlerSet()
                                          .ConnectLines(&BZEFT_ConnectLines)
                                          .ClearParameters(&BZEFT_ClearParameters)
                                          .SetParameters(&BZEFT_SetParameters)
                                          .GetTestValues(&BZEFT_GetTestValues);
