// The BLUSK handler set: the unit's CAN2 line through M1's CAN port, and for model 7 its main bus
// through the gateway; the values say whether each answered.
#include "operations/blocks/blusk.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "stand/standclock.h"

#include <QDebug>

#include <atomic>

namespace {

// Empty polls of model 7 in a row that still count as "OK", for the whole program run; it starts
// above its limit, so the first empty poll after program start answers "ERROR".
constexpr int kEmptyPollsAllowed = 10;
std::atomic<int> emptyPolls{kEmptyPollsAllowed};

BlockBLUSK* Model(OperationORV& op)
{
    return dynamic_cast<BlockBLUSK*>(op.unit);
}

void SetupCan2(OperationORV& op, BlockBLUSK& unit)
{
    op.m1.EnableCan(1);
    op.m1.SetCanRate(unit.GetModelNumber() == 7 ? 250 : 25);
    op.m1.SetupCanMailbox(unit.mailboxB);
    op.m1.SetupCanMailbox(unit.mailboxA);
}

void BLUSK_ConnectLines(OperationORV& op)
{
    qDebug() << "BLUSK_ConnectLines";
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    op.TurnOnBlock(OperationORV::TURN_ON_STANDART, 0, 350);
    if (BlockBLUSK* unit = Model(op))
        SetupCan2(op, *unit);
}

void BLUSK_ClearParameters(OperationORV& op)
{
    qDebug() << "BLUSK_ClearParameters";
    RunEverySwitchOffStep({
        [&op] { op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0); },
        [&op] { op.m1.Set48RcShort(0); },
        [&op] { op.m4.SendSupplyWord(0); },
        [&op] { op.m1.EnableCan(0); },
        [&op] { op.m1.SendSPI(T_M1_SPI::CodeLines, 0); },
    });
}

void BLUSK_SetParameters(OperationORV& op, const QString& text)
{
    qDebug() << "BLUSK_SetParameters";
    const std::optional<quint32> mode = ParameterText(text).TakeWhole(op, 1, "Mode");
    if (!mode)
        return;
    if (*mode != 1) {
        qDebug() << "BLUSK_SetParameters: unknown mode" << *mode;
        return;
    }
    qDebug() << "BLUSK_SetParameters: mode CAN2";
    op.m1.SendSPI(T_M1_SPI::CodeLines, 19);
    op.m1.EnableCan(1);
}

void BLUSK_GetTestValues(OperationORV& op)
{
    qDebug() << "BLUSK_GetTestValues";
    BlockBLUSK* unit = Model(op);
    if (unit == nullptr)
        return;
    SetupCan2(op, *unit);
    // Empties M1's receive queue.
    op.m1.RequestCanMessages();
    op.m1.SendCanMessage(unit->messageA);
    op.m1.SendCanMessage(unit->messageB);
    StandClock::SleepMs(500);
    op.m1.RequestCanMessages();
    const int count = op.m1.ReceivedMessages().ClaimedCount();
    qDebug() << "Received " << count << " messages.";

    const bool model7 = unit->GetModelNumber() == 7;
    bool ok = count > 0;
    if (model7) {
        if (count > 0)
            emptyPolls = 0;
        else if (emptyPolls < kEmptyPollsAllowed) {
            ++emptyPolls;
            ok = true;
        }
    }
    op.answerText = ok ? QStringLiteral("OK ") : QStringLiteral("ERROR ");
    if (model7) {
        op.gateway.RequestCanMessages();
        op.answerText += op.gateway.ReceivedMessages().ClaimedCount() != 0 ? QStringLiteral("OK ") : QStringLiteral("ERROR ");
    }
}

} // namespace

const UnitHandlerSet BLUSK_Handlers = UnitHandlerSet()
                                          .ConnectLines(&BLUSK_ConnectLines)
                                          .ClearParameters(&BLUSK_ClearParameters)
                                          .SetParameters(&BLUSK_SetParameters)
                                          .GetTestValues(&BLUSK_GetTestValues);
