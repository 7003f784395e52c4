// The BWERN handler set: the stand's RS-485 slave answers the unit's two requests; the values are the
// WEXEL supply the stand measures, the unit's WEXEL check and its clock, which a request sets.
#include "operations/blocks/bwern.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "stand/standclock.h"

#include <QDebug>

namespace {

using B = BlockBWERN;

// The WEXEL supply that the stand measures on ADC channel 1 of the two units that feed it themselves.
constexpr double kWexelLow = 9.0;
constexpr double kWexelHigh = 11.0;

bool FeedsWexelItself(const QString& name)
{
    return name == QLatin1String("BWERN7M") || name == QLatin1String("BWERN7");
}

QString FromBcd(quint8 byte)
{
    return QString::number((byte >> 4) * 10 + (byte & 0x0F));
}

quint8 ToBcd(uint value)
{
    return static_cast<quint8>((value / 10) << 4 | value % 10);
}

void BWERN_ConnectLines(OperationORV& op)
{
    auto* unit = static_cast<B*>(op.unit);
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    op.TurnOnBlock(OperationORV::TURN_ON_STANDART, 0, unit->name.startsWith(QLatin1String("BWERN7M")) ? 350 : 80);
    op.m1.SendSPI(T_M1_SPI::CodeLines, 26);
    op.m1.SendSPI(T_M1_SPI::CodeBit, 4);
    op.m1.SetUart4Rate(unit->GetBaudRate(), 0, 0);
    op.m1.SetRs485SlaveMode(1, B::kRequestSize, B::kRequestSize, unit->GetRequest1(), unit->GetRequest2());
}

void BWERN_ClearParameters(OperationORV& op)
{
    RunEverySwitchOffStep({
        [&op] { op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0); },
        [&op] { op.m1.SetRs485SlaveMode(0, 0, 0, nullptr, nullptr); },
        [&op] { op.m1.SendSPI(T_M1_SPI::CodeBit, 0); },
        [&op] { op.m1.SendSPI(T_M1_SPI::CodeLines, 0); },
    });
}

void BWERN_GetTestValues(OperationORV& op)
{
    auto* unit = static_cast<B*>(op.unit);
    op.gateway.EnableClientSdo(static_cast<uint8_t>(unit->nodeId & 0xFF));
    op.answerText.clear();
    unit->lastClockRead = B::ClockReadSpan();
    op.answerText += op.ReadAdcText(1) + QLatin1Char(' ');

    bool ok = false;
    if (FeedsWexelItself(unit->name)) {
        const double volts = op.ReadAdcText(1).toDouble();
        ok = volts >= kWexelLow && volts <= kWexelHigh;
    } else {
        op.ReadUnitObject(unit->GetCanId(B::WexelStatus, 0));
        ok = op.objectText[0] != 0;
    }
    op.answerText += ok ? QStringLiteral("OK ") : QStringLiteral("FALSE ");

    // Seconds, minutes, hours, day, month, year; shown as hours:minutes:seconds day.month.year.
    QString value[7];
    const uint64_t clockFromMs = StandClock::NowMs();
    for (int n = 1; n <= 6; ++n) {
        op.ReadUnitObject(unit->GetCanId(B::ClockRead, n));
        value[n] = FromBcd(op.objectText[0]);
    }
    unit->lastClockRead = {clockFromMs, StandClock::NowMs(), true};
    op.answerText += value[3] + QLatin1Char(':') + value[2] + QLatin1Char(':') + value[1] + QLatin1Char(' ') + value[4]
                   + QLatin1Char('.') + value[5] + QLatin1Char('.') + value[6] + QLatin1Char(' ');
    op.answerText += QLatin1Char(' ');
}

int BWERN_Request(OperationORV& op, const QString& text)
{
    qDebug() << "Request processing:" << text;
    op.answerText.clear();
    auto* unit = static_cast<B*>(op.unit);

    // Two blank-terminated tokens: hours:minutes:seconds and day/month/year.
    const QStringList tokens = text.split(QLatin1Char(' '));
    if (tokens.size() < 3) {
        qDebug() << "BWERN: the clock text needs a time and a date, nothing written";
        return 0;
    }
    const QStringList time = tokens[0].split(QLatin1Char(':'));
    const QStringList date = tokens[1].split(QLatin1Char('/'));
    if (time.size() != 3 || date.size() != 3) {
        qDebug() << "BWERN: the clock text needs three numbers in each token, nothing written";
        return 0;
    }
    const uint limits[6] = {59, 59, 23, 31, 12, 99};
    const QString parts[6] = {time[2], time[1], time[0], date[0], date[1], date[2]};
    uint numbers[6];
    for (int i = 0; i < 6; ++i) {
        // Two BCD digits of a clock register: a number that does not fit is refused, not written, and so
        // is one that is missing or no number, which is no 0 o'clock.
        const std::optional<qint64> number = SentNumber(op, "Clock number", parts[i], M1Field{0, limits[i]});
        if (!number) {
            qDebug() << "BWERN: clock number out of range, nothing written";
            return 0;
        }
        numbers[i] = static_cast<uint>(*number);
    }
    for (int i = 0; i < 6; ++i)
        WriteObjectByte(op, unit->GetCanId(B::ClockWrite, i + 1), ToBcd(numbers[i]));
    return 0;
}

} // namespace

const UnitHandlerSet BWERN_Handlers = UnitHandlerSet()
                                          .ConnectLines(&BWERN_ConnectLines)
                                          .ClearParameters(&BWERN_ClearParameters)
                                          .GetTestValues(&BWERN_GetTestValues)
                                          .Request(&BWERN_Request);
