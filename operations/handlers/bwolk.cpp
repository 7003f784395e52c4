// The BWOLK handler set: the unit's position, GPS clock and date, speed and GPRS status, read from
// its object dictionary. The unit takes no parameters and needs no clear routine.
#include "operations/blocks/bwolk.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"

namespace {

using B = BlockBWOLK;

// One byte of two BCD digits, written without leading zeros.
QString Bcd(quint8 byte)
{
    return QString::number((byte >> 4) * 10 + (byte & 0x0F));
}

void BWOLK_GetTestValues(OperationORV& op)
{
    quint32 position[2] = {0, 0};
    for (int n = 1; n <= 6; ++n) {
        op.ReadUnitObject(B::GetObjectCode(B::Position, n));
        position[(n - 1) / 3] |= static_cast<quint32>(op.objectText[0]) << (8 * ((n - 1) % 3));
    }

    // Hours:minutes:seconds, then day/month/year; sub-index 4 is read and not shown.
    QString clock;
    for (int n = 1; n <= 7; ++n) {
        op.ReadUnitObject(B::GetObjectCode(B::Clock, n));
        if (n == 4)
            continue;
        clock += Bcd(op.objectText[0]);
        if (n <= 2)
            clock += QLatin1Char(':');
        else if (n == 3)
            clock += QLatin1Char(' ');
        else if (n < 7)
            clock += QLatin1Char('/');
    }

    op.ReadUnitObject(B::GetObjectCode(B::Speed, 0));
    const int speed = op.objectText[0] * 256 / 100;

    // Every field ends with its blank, the date too: the windows and testers read the speed and the
    // GPRS status as fields of their own.
    op.answerText = QString::number(position[0]) + QLatin1Char(' ') + QString::number(position[1]) + QLatin1Char(' ')
                  + clock + QLatin1Char(' ') + QString::number(speed) + QLatin1Char(' ');

    op.ReadUnitObject(B::GetObjectCode(B::GprsStatus, 0));
    op.answerText += QString::number(op.objectText[0]) + QLatin1Char(' ');
}

} // namespace

const UnitHandlerSet BWOLK_Handlers =
    UnitHandlerSet().ConnectLinesBeforeModel(&TurnOnStandard70).GetTestValues(&BWOLK_GetTestValues);
