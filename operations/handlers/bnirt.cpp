// The BNIRT handler set: the unit's CAN status message (identifier 0x0250) with its carrier and health
// bytes, read from the gateway's receive queue.
#include "operations/blocks/bnirt.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"

#include <QDebug>

namespace {

// Powers the unit, restarts the gateway's CAN reception and turns the received messages into three
// verdict words. The handlers keep no state of their own and work only through the operation
// object. Connecting has to come first, because the reading neither powers the unit nor sets up a
// mailbox.
constexpr uint16_t kStatusId = 0x0250;
constexpr uint8_t kCarrierExpected = 0x29;
constexpr uint8_t kHealthExpected = 0x33;

void BNIRT_ConnectLines(OperationORV& op)
{
    qDebug() << "BNIRT_ConnectLines";
    // Both supply calls stand outside the try, so an exception from them reaches the caller,
    // unlike an ORV_Exception from the gateway.
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    op.TurnOnBlock(OperationORV::TURN_ON_STANDART, 0, 80);
    // The unit's bus set up afresh; a gateway that does not take part leaves the unit powered only.
    try {
        op.gateway.EnableCan(0);
        op.gateway.ReinitCan();
        StandClock::SleepMs(500);
        op.gateway.EnableCan(1);
        op.gateway.WaitCanResponse();
        const uint8_t mob[7] = {0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x08};
        op.gateway.SetupMob(mob);
    } catch (const ORV_Exception&) {
    }
}

void BNIRT_ClearParameters(OperationORV& op)
{
    qDebug() << "BNIRT_ClearParameters";
    RunEverySwitchOffStep({
        [&op] { op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0); },
        [&op] { op.m4.SendSupplyWord(0); },
    });
}

// The trailing space separates the words once the three results are joined.
QString Word(bool ok)
{
    return ok ? QStringLiteral("OK ") : QStringLiteral("ERROR ");
}

void BNIRT_GetTestValues(OperationORV& op)
{
    // A throw here leaves the previous answer text in place; a failed wait below is ignored and
    // the messages are still requested.
    op.gateway.ReinitCan();
    try {
        op.gateway.WaitCanResponse();
    } catch (const ORV_Exception&) {
    }
    op.gateway.RequestCanMessages();
    const CanRecordList records = op.gateway.ReceivedMessages();
    qDebug() << "Received " + QString::number(records.Count()) + " messages.";

    bool seen = false;
    bool carrier = false;
    bool health = false;
    for (int i = 0; i < records.Count(); ++i) {
        const CanRecord record = records.At(i);
        qDebug() << "can 1" << CanRecordText(record);
        for (int n = 0; n < record.length; ++n)
            qDebug() << "msg#:" << i << "data:" << record.data[n];
        // The last status message of the reception decides.
        if (record.id == kStatusId) {
            seen = true;
            // The length is checked before each byte is read, so a short message fails the missing
            // part: one byte 0x29 alone gives "OK OK ERROR ".
            carrier = record.length > 0 && record.data[0] == kCarrierExpected;
            health = record.length > 1 && record.data[1] == kHealthExpected;
        }
    }
    // Without a status message all three flags stay false and the answer is "ERROR ERROR ERROR ".
    op.answerText = Word(seen) + Word(carrier) + Word(health);
    qDebug() << op.answerText;
}

} // namespace

// The handlers have internal linkage, so other sources reach them through this table.
const UnitHandlerSet BNIRT_Handlers = UnitHandlerSet()
                                          .ConnectLines(&BNIRT_ConnectLines)
                                          .ClearParameters(&BNIRT_ClearParameters)
                                          .GetTestValues(&BNIRT_GetTestValues);
