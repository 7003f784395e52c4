// The BVINTA handler set: the keyboard's key messages collected as characters from M1's serial port
// on the RS-485 line, at the rate the window chooses.
#include "operations/blocks/bvinta.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "stand/standclock.h"

#include <QDebug>

namespace {

constexpr uint8_t kReceiveAtMost = 64;

void BVINTA_ConnectLines(OperationORV& op)
{
    TurnOnSerialLine(op, "Turn on BTARP specific", 70, 35, 2);
    auto* unit = dynamic_cast<BlockBVINTA*>(op.unit);
    op.m1.SetUart4Rate(static_cast<uint32_t>(unit != nullptr ? unit->GetBaudRate() : 4800), 0, 0);
}

void BVINTA_SetParameters(OperationORV& op, const QString& text)
{
    const ParameterText fields(text);
    if (fields.Group(op) != 1u)
        return;
    // The rate goes whole and inside the port's range, or the port is left as it is.
    const std::optional<qint64> rate = fields.TakeRest(op, 2, "UART rate", kM1UartRate);
    if (!rate)
        return;
    op.m1.SendSPI(T_M1_SPI::CodeBit, 0);
    StandClock::SleepMs(500);
    op.m1.SetUart4Rate(static_cast<uint32_t>(*rate), 0, 0);
    StandClock::SleepMs(500);
    op.m1.SendSPI(T_M1_SPI::CodeBit, 2);
}

void BVINTA_GetTestValues(OperationORV& op)
{
    // A poll that fails hands on no characters: those of the previous poll are not received twice.
    op.answerText.clear();
    op.m1.Uart4Exchange(0, nullptr, 0, kReceiveAtMost);
    op.answerText = QString::fromLatin1(reinterpret_cast<const char*>(op.m1.UartData()), op.m1.UartDataLength());
    if (!op.answerText.isEmpty())
        qDebug() << op.answerText;
}

} // namespace

const UnitHandlerSet BVINTA_Handlers = UnitHandlerSet()
                                           .ConnectLines(&BVINTA_ConnectLines)
                                           .ClearParameters(&BTARP_ClearParameters)
                                           .SetParameters(&BVINTA_SetParameters)
                                           .GetTestValues(&BVINTA_GetTestValues);
