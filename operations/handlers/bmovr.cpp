// The BMOVR handler set: M1 sends a CAN message into one channel of the unit, and the gateway is asked
// whether it came out of the other.
#include "operations/blocks/bmovr.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "stand/standclock.h"

#include <QDebug>

namespace {

void BMOVR_ConnectLines(OperationORV& op)
{
    auto* unit = dynamic_cast<BlockBMOVR*>(op.unit);
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    TurnOnStandard70(op);
    op.m1.EnableCan(1);
    op.m1.SetCanRate(250);
    if (unit != nullptr)
        op.m1.SetupCanMailbox(unit->mailbox);
    op.m1.SendSPI(T_M1_SPI::CodeLines, 19);
}

void BMOVR_ClearParameters(OperationORV& op)
{
    RunEverySwitchOffStep({
        [&op] { op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0); },
        [&op] { op.m1.Set48RcShort(0); },
        [&op] { op.m4.SendSupplyWord(0); },
        [&op] { op.m1.EnableCan(0); },
    });
}

void BMOVR_SetParameters(OperationORV& op, const QString& text)
{
    const ParameterText fields(text);
    if (fields.Group(op) != 1u || op.unit == nullptr)
        return;
    // Field 2 (the channel) is the technician's cabling; field 3 (the rest) is kept in the model,
    // taken whole.
    if (const std::optional<quint32> option = fields.TakeWhole(op, 3, "Option", true))
        op.unit->option = static_cast<int>(*option);
}

void BMOVR_GetTestValues(OperationORV& op)
{
    auto* unit = dynamic_cast<BlockBMOVR*>(op.unit);
    if (unit == nullptr)
        return;
    op.answerText = op.ReadAdcText(5) + QLatin1Char(' ');
    op.m1.SendCanMessage(unit->message);
    StandClock::SleepMs(500);
    op.gateway.RequestCanMessages();
    // Whole records only: a count the answer does not carry is no message.
    const CanRecordList records = op.gateway.ReceivedMessages();
    op.answerText += records.Count() > 0 ? QStringLiteral("OK ") : QStringLiteral("ERROR ");
    for (int i = 0; i < records.Count(); ++i)
        qDebug() << "can 1" << CanRecordText(records.At(i));
}

} // namespace

const UnitHandlerSet BMOVR_Handlers = UnitHandlerSet()
                                          .ConnectLines(&BMOVR_ConnectLines)
                                          .ClearParameters(&BMOVR_ClearParameters)
                                          .SetParameters(&BMOVR_SetParameters)
                                          .GetTestValues(&BMOVR_GetTestValues);
