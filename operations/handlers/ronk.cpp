// The BRONK handler set: the sensor on M1's serial port (RS-485), polled with its own request at its
// own rate, its answer accepted by its type's rules and decoded into the values text.
#include "operations/blocks/ronk.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"

#include <QDebug>

namespace {

// handlerState word: the type 4 exchange built first on the next poll (0 opens the dialogue, then 2).
constexpr int kRequestStep = 0;

BlockRONK* Sensor(OperationORV& op)
{
    return dynamic_cast<BlockRONK*>(op.unit);
}

// Sends the request and collects up to the answer's length; the received bytes are then
// op.m1.UartData() and their number op.m1.UartDataLength().
void Exchange(OperationORV& op, const BlockRONK& sensor, bool send)
{
    op.m1.Uart4Exchange(1, send ? sensor.GetRequest() : nullptr, send ? static_cast<uint8_t>(sensor.GetRequestSize()) : 0,
                        static_cast<uint8_t>(sensor.GetAnswerSize()));
}

QString Received(OperationORV& op)
{
    QString text;
    const uint8_t* data = op.m1.UartData();
    for (int i = 0; i < op.m1.UartDataLength(); ++i)
        text += QString::number(data[i]) + QLatin1Char(' ');
    return text;
}

// The decoded text of the last exchange of a type 4 sensor when its whole answer came; empty otherwise.
// The decoder reads from the count byte on, which the received bytes follow.
QString DecodeType4(OperationORV& op, const BlockRONK& sensor)
{
    const int count = op.m1.UartDataLength();
    if (!sensor.AcceptsAnswer(op.m1.UartData(), count))
        return QString();
    return sensor.DecodeAnswer(op.m1.GetAnswer() + 1, count);
}

void RONK_ConnectLines(OperationORV& op)
{
    // Every connection starts the type 4 dialogue afresh.
    op.handlerState[kRequestStep] = 0;
    BlockRONK* sensor = Sensor(op);
    if (sensor == nullptr || !sensor->IsKnownType()) {
        // No rate, request or answer: nothing is switched on for it.
        qWarning() << "RONK: sensor type" << (sensor != nullptr ? sensor->sensorType : 0) << "is not one of 1 to 4";
        op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
        return;
    }
    TurnOnSerialLine(op, nullptr, 30, 35, 2);
    op.m1.SetUart4Rate(static_cast<uint32_t>(sensor->GetBaudRate()), 0, 0);
    op.m1.SetRs485SlaveMode(0, 0, 0, nullptr, nullptr);
    op.m1.SetUart4Mode(4, 0, 10);
}

void RONK_ClearParameters(OperationORV& op)
{
    RunEverySwitchOffStep({
        [&op] { op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0); },
        [&op] { op.m1.SendSPI(T_M1_SPI::CodeLines, 0); },
        [&op] { op.m1.SendSPI(T_M1_SPI::CodeBit, 0); },
        [&op] { op.m1.SetRs485SlaveMode(0, 0, 0, nullptr, nullptr); },
        [&op] { op.m1.SetRs485SlaveMode(0, 0, 0, nullptr, nullptr); },
        [&op] { op.m1.SetUart4Mode(0, 0, 0); },
    });
}

void RONK_GetTestValues(OperationORV& op)
{
    BlockRONK* sensor = Sensor(op);
    if (sensor == nullptr)
        return;
    qDebug() << "Unit number:" << sensor->sensorType;
    if (!sensor->IsKnownType()) {
        // A sensor this program does not know is never asked; its values say so.
        op.answerText = BlockRONK::UnusableText();
        return;
    }

    if (sensor->sensorType == 4) {
        // The pressure code, then (below) the temperature: "TRUE code temperature 0 ", the four fields
        // every sensor's text has (the window shows the temperature in the second number's place).
        if (op.handlerState[kRequestStep] == 0) {
            sensor->BuildRequest(BlockRONK::OpenDialogue);
            Exchange(op, *sensor, true);
            Exchange(op, *sensor, false);
            op.handlerState[kRequestStep] = BlockRONK::Pressure;
        }
        sensor->BuildRequest(BlockRONK::Pressure);
        Exchange(op, *sensor, true);
        const QString pressure = DecodeType4(op, *sensor);
        sensor->BuildRequest(BlockRONK::Temperature);
        Exchange(op, *sensor, true);
        qDebug() << "Response size: " << op.m1.UartDataLength();
        qDebug() << "Data received: " << Received(op);
        if (pressure.isEmpty())
            return;
        if (pressure.startsWith(QLatin1String("TRUE"))) {
            // A temperature that did not come this time reads 0, never the last poll's.
            QString temperature = DecodeType4(op, *sensor);
            if (temperature.isEmpty() || temperature == BlockRONK::UnusableText())
                temperature = QStringLiteral("0 ");
            op.answerText = pressure + temperature + QStringLiteral("0 ");
        } else {
            op.answerText = pressure;
        }
        qDebug() << "Data read:" << op.answerText;
        return;
    }

    Exchange(op, *sensor, true);
    const int count = op.m1.UartDataLength();
    qDebug() << "Response size: " << count;
    qDebug() << "Data received: " << Received(op);
    if (!sensor->AcceptsAnswer(op.m1.UartData(), count))
        return;
    op.answerText = sensor->DecodeAnswer(op.m1.UartData(), count);
    qDebug() << "Data read:" << op.answerText;
}

} // namespace

const UnitHandlerSet BRONK_Handlers = UnitHandlerSet()
                                          .ConnectLines(&RONK_ConnectLines)
                                          .ClearParameters(&RONK_ClearParameters)
                                          .GetTestValues(&RONK_GetTestValues);
