// The BTARP handler set: the keyboard's key codes collected from M1's serial port at the model's
// rate, turned into the mask of the keys seen since the previous poll.
#include "operations/blocks/btarp.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"

#include <QDebug>

namespace {

constexpr uint8_t kReceiveAtMost = 64;

BlockTARP* Unit(OperationORV& op)
{
    return dynamic_cast<BlockTARP*>(op.unit);
}

void BTARP_ConnectLines(OperationORV& op)
{
    TurnOnSerialLine(op, "Turn on BTARP specific", 70, 34, 5);
    // The PS/2 models (TARP-4, TARP-7) and the serial ones.
    const uint model = op.unit != nullptr ? op.unit->GetModelNumber() : 0;
    if (model == 41)
        op.m1.SetUart4Rate(13500, 2, 1);
    else if (model == 71)
        op.m1.SetUart4Rate(12500, 2, 0);
    else
        op.m1.SetUart4Rate(38400, 0, 0);
}

void BTARP_GetTestValues(OperationORV& op)
{
    BlockTARP* unit = Unit(op);
    if (unit == nullptr)
        return;
    // A poll that fails hands on nothing: the keys of the previous poll are not seen again.
    op.answerText.clear();
    op.m1.Uart4Exchange(0, nullptr, 0, kReceiveAtMost);
    // Only the bytes that actually arrived, whatever the count byte claims.
    const uint8_t count = op.m1.UartDataLength();
    const uint8_t* bytes = op.m1.UartData();
    if (count > 0) {
        QString data;
        for (int i = 0; i < count; ++i)
            data += QString::number(bytes[i]) + QLatin1Char(' ');
        qDebug() << "Data: " << data;
    }
    unit->DecodeKeys(count, bytes);
    qDebug() << "get_test_values key mask:" << unit->GetKeyMask();
    op.answerText = QString::number(unit->GetKeyMask()) + QLatin1Char(' ');
}

} // namespace

const UnitHandlerSet BTARP_Handlers = UnitHandlerSet()
                                          .ConnectLines(&BTARP_ConnectLines)
                                          .ClearParameters(&BTARP_ClearParameters)
                                          .GetTestValues(&BTARP_GetTestValues);
