// The BKORD handler set: a supply unit like BDREVK; models 1, 11 and 12 also have a display link on
// the unit's CAN bus and serial lines, whose traffic the stand collects into the unit model.
#include "operations/blocks/bkord.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"

#include <QDebug>

namespace {

// The CAN identifiers of the display messages, the SYNC message and the key requests.
constexpr uint16_t kDisplayId = 0x483;
constexpr uint16_t kSyncId = 0x080;
constexpr uint16_t kKeyRequestId = 0x4AF;
// A timer pass drains the gateway's queue; it never takes more requests than this, so a unit that
// keeps sending display messages cannot hold the stand thread.
constexpr int kMaxDisplayReads = 32;
// Every voltage change reads the unit's serial line this often.
constexpr int kUartReadsAfterVoltage = 10;

// Null when the selected unit is of another class, so callers must test the result before using
// it.
BlockBKORD* Model(OperationORV& op)
{
    return dynamic_cast<BlockBKORD*>(op.unit);
}

// One null covers two cases, a unit of another class and a BKORD model without the display link.
// Handlers that touch the CAN or serial lines for the link need only this one test.
BlockBKORD* LinkedModel(OperationORV& op)
{
    BlockBKORD* unit = Model(op);
    return unit != nullptr && unit->Linked() ? unit : nullptr;
}

// Empties all four collected texts, so that a newly connected or switched off unit does not show
// what the previous run left. BKORD_VoltageStep does not use it, because it keeps the serial text.
void ClearTexts(BlockBKORD& unit)
{
    unit.ClearSerialText();
    unit.ClearHexText();
    unit.ClearCanText();
    unit.ClearDisplay();
}

// Runs one exchange whose stand error only leaves a debug line.
template <class Step>
void IgnoringStandErrors(const char* what, Step step)
{
    // A stand error skips the rest of the step, and the caller goes on as if it had returned
    // normally. Any other exception type still passes through.
    try {
        step();
    } catch (const ORV_Exception& error) {
        qDebug() << what << "failed:" << error.moduleName;
    }
}

void SendCanSync(OperationORV& op)
{
    IgnoringStandErrors("CAN SYNC", [&op] { op.gateway.EnqueueCanMessage(CanRecord::Make(kSyncId, {})); });
}

// The code travels in the first of three data bytes, the other two are zero. A stand error does
// not reach the caller, so the request still goes on to its SYNC.
void BKORD_SendCanRequest(OperationORV& op, quint8 code)
{
    IgnoringStandErrors("key request",
                        [&op, code] { op.gateway.EnqueueCanMessage(CanRecord::Make(kKeyRequestId, {code, 0, 0})); });
}

// Pads with zeros on the left but does not cut a longer number: Hex(5, 2) gives "05", Hex(0x483,
// 2) stays "483".
QString Hex(uint value, int digits)
{
    return QString::number(value, 16).rightJustified(digits, QLatin1Char('0'));
}

// Adds one line per record to the model's CAN text. The lines are built in a local text and
// appended in one go, so a stand error during the read leaves the model's text as it was.
void BKORD_ReadCanMessages(OperationORV& op, BlockBKORD& unit)
{
    IgnoringStandErrors("CAN2 read", [&op, &unit] {
        op.m1.RequestCanMessages();
        const CanRecordList records = op.m1.ReceivedMessages();
        QString text;
        for (int i = 0; i < records.Count(); ++i) {
            const CanRecord record = records.At(i);
            // The mask keeps the 11 bits of a standard CAN identifier. A record with id 0x123 and
            // data 01 A0 becomes "0123 02  01 a0", with two blanks before the data.
            text += Hex(record.id & 0x7FF, 4) + QLatin1Char(' ') + Hex(record.length, 2) + QLatin1Char(' ');
            for (int b = 0; b < record.length; ++b)
                text += QLatin1Char(' ') + Hex(record.data[b], 2);
            text += QStringLiteral("\r\n");
        }
        unit.AppendCanText(text);
    });
}

// Shares UART4 with BKORD_ReadUartHex, which needs another CodeBit value and another rate. Each of
// the two therefore sets both again before its exchange; without that it would read with the
// settings the other one left.
void BKORD_ReadUart(OperationORV& op, BlockBKORD& unit)
{
    IgnoringStandErrors("RS-232 read", [&op, &unit] {
        op.m1.SendSPI(T_M1_SPI::CodeBit, 1);
        op.m1.SetUart4Rate(115200, 0, 0);
        op.m1.Uart4Exchange(0, nullptr, 0, 250);
        const int n = op.m1.UartDataLength();
        // An answer of fewer than two bytes is dropped.
        if (n >= 2)
            unit.AppendSerialText(QString::fromLatin1(reinterpret_cast<const char*>(op.m1.UartData()), n));
    });
}

void BKORD_ReadUartHex(OperationORV& op, BlockBKORD& unit)
{
    IgnoringStandErrors("RS-485 read", [&op, &unit] {
        op.m1.SendSPI(T_M1_SPI::CodeBit, 2);
        op.m1.SetUart4Rate(9600, 0, 0);
        op.m1.Uart4Exchange(0, nullptr, 0, 2);
        const int n = op.m1.UartDataLength();
        if (n < 2)
            return;
        // Answer bytes 2 to n - 1, each in hex and a blank; a zero byte ends a line.
        QString text;
        const uint8_t* data = op.m1.UartData();
        for (int i = 0; i + 2 < n; ++i) {
            // The number is not padded here, unlike in the CAN text: byte 0x05 gives "5 ", and a
            // zero byte gives "0 " and the line end.
            text += QString::number(data[i], 16) + QLatin1Char(' ');
            if (data[i] == 0)
                text += QLatin1Char('\n');
        }
        unit.AppendHexText(text);
    });
}

// True only when the batch held at least one display message. An empty queue, a batch of other
// identifiers and a stand error all give false, which ends the loop in BKORD_TimerInfo. Messages
// with other identifiers are fetched and dropped.
bool BKORD_ReadCanData(OperationORV& op, BlockBKORD& unit)
{
    try {
        op.gateway.RequestCanMessages();
        const CanRecordList records = op.gateway.ReceivedMessages();
        bool found = false;
        for (int i = 0; i < records.Count(); ++i) {
            const CanRecord record = records.At(i);
            if (record.id != kDisplayId)
                continue;
            unit.WriteDisplay(record.data, record.length);
            found = true;
        }
        return found;
    } catch (const ORV_Exception& error) {
        qDebug() << "display read failed:" << error.moduleName;
        return false;
    }
}

// Supply and output load come first and are the whole job for a unit without the link. For a
// linked unit the CAN port, the gateway and the serial line follow. Stand errors are not caught
// here, so a failing step leaves the later ones undone.
void BKORD_ConnectLines(OperationORV& op)
{
    qDebug() << "BKORD_ConnectLines";
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    op.TurnOnBlock(OperationORV::TURN_ON_BKORD_60V, 0, 900);
    ResetOutputLoad(op);
    BlockBKORD* unit = LinkedModel(op);
    if (unit == nullptr)
        return;
    op.m1.EnableCan(0);
    StandClock::SleepMs(100);
    op.m1.EnableCan(1);
    StandClock::SleepMs(100);
    const uint8_t displayMob[7] = {0x01, 0x04, 0x83, 0x00, 0x07, 0x00, 0x08};
    op.gateway.SetupMob(displayMob);
    op.m1.EnableCan(1);
    op.m1.SetCanRate(25);
    const uint8_t mailbox1[7] = {0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x08};
    const uint8_t mailbox0[7] = {0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x08};
    op.m1.SetupCanMailbox(mailbox1);
    op.m1.SetupCanMailbox(mailbox0);
    op.m1.SendSPI(T_M1_SPI::CodeLines, 18);
    StandClock::SleepMs(100);
    op.m1.SetRs485SlaveMode(0, 0, 0, nullptr, nullptr);
    StandClock::SleepMs(100);
    op.m1.SetUart4Rate(115200, 0, 0);
    StandClock::SleepMs(100);
    // The received bytes are not used: the read only takes what the line has gathered so far,
    // before the texts start empty.
    op.m1.Uart4Exchange(0, nullptr, 0, 250);
    ClearTexts(*unit);
}

// The link is looked up once, before the steps. The output load is cleared for every unit, while
// the CAN and serial steps sit in a nested list that a unit without the link skips.
void BKORD_ClearParameters(OperationORV& op)
{
    qDebug() << "BKORD_ClearParameters";
    BlockBKORD* unit = LinkedModel(op);
    RunEverySwitchOffStep({
        [&op] { OutputLoadClear(op); },
        [&op, unit] {
            if (unit == nullptr)
                return;
            RunEverySwitchOffStep({
                [&op] { op.m1.SetCanRate(25); },
                [&op] { op.m1.EnableCan(0); },
                [&op] { op.m1.SendSPI(T_M1_SPI::CodeBit, 0); },
                [&op] { op.m1.SendSPI(T_M1_SPI::CodeLines, 0); },
            });
        },
    });
    if (unit != nullptr)
        ClearTexts(*unit);
}

void BKORD_SetParameters(OperationORV& op, const QString& text)
{
    qDebug() << "BKORD_SetParameters" << text;
    // Fields: any number, supply volts, load; the two read are taken whole.
    const ParameterText fields(text);
    // The order of the tests matters: load and voltage are applied only after both fields were
    // taken, so a bad load does not leave a new voltage behind. A refusal in either test also
    // leaves the gateway's queue alone.
    if (!fields.Whole(op, {{2, "Supply voltage"}, {3, "Load"}})
        || !ApplyLoadAndVoltage(op, fields.Field(3), fields.Field(2), false))
        return;
    // What is fetched here is not written to the display text, so display messages queued before
    // the new setting do not show up after it.
    if (LinkedModel(op) != nullptr)
        op.gateway.RequestCanMessages(); // empties the gateway's queue
}

// Reads only the ADC itself. The texts are what other handlers have collected: CAN and hex by
// BKORD_Request, serial by BKORD_VoltageStep, display by BKORD_TimerInfo. A unit without the link
// answers with the ADC value alone.
void BKORD_GetTestValues(OperationORV& op)
{
    qDebug() << "BKORD_GetTestValues";
    op.answerText = op.ReadAdcText(5) + QLatin1Char(' ');
    BlockBKORD* unit = LinkedModel(op);
    if (unit == nullptr)
        return;
    SendCanSync(op);
    op.answerText += unit->GetCanText() + unit->GetSerialText();
    if (unit->GetModelNumber() == 12)
        op.answerText += unit->GetHexText();
    op.answerText += unit->GetDisplayText();
}

// The answer starts with the request code. Codes 0 and 2 read their line first and then answer
// with the whole collected text, codes 1 and 3 answer with what is already there. An unknown code
// answers with its number alone.
int BKORD_Request(OperationORV& op, const QString& text)
{
    qDebug() << "BKORD_Request" << text;
    const ParameterText fields(text);
    const std::optional<quint32> taken = fields.TakeWhole(op, 1, "Request code");
    if (!taken) {
        // A refused request answers nothing.
        op.answerText.clear();
        return 0;
    }
    const quint32 code = *taken;
    op.answerText = QString::number(code) + QLatin1Char(' ');
    BlockBKORD* unit = Model(op);
    if (unit != nullptr) {
        switch (code) {
        case 0:
            BKORD_ReadCanMessages(op, *unit);
            op.answerText += unit->GetCanText() + QLatin1Char(' ');
            break;
        case 1: op.answerText += unit->GetSerialText() + QLatin1Char(' '); break;
        case 2:
            BKORD_ReadUartHex(op, *unit);
            op.answerText += unit->GetHexText() + QLatin1Char(' ');
            break;
        case 3: op.answerText += unit->GetDisplayText() + QLatin1Char(' '); break;
        case 4: {
            // A code beyond the request's byte, or none, is refused: no request and no sync of its own.
            const std::optional<qint64> request = fields.Take(op, 2, "CAN request code", kM1Byte);
            // The answer text is already "4 " at this point and stays so.
            if (!request)
                return 0;
            BKORD_SendCanRequest(op, static_cast<quint8>(*request));
            break;
        }
        default: break;
        }
    }
    // Reached by every accepted request, also by an unknown code or a unit of another class.
    SendCanSync(op);
    return 0;
}

// Goes on as long as passes bring display messages, up to the limit. The stop flag is tested
// before each pass, so a stop request waits for one gateway read at most.
void BKORD_TimerInfo(OperationORV& op)
{
    BlockBKORD* unit = Model(op);
    if (unit == nullptr)
        return;
    for (int pass = 0; pass < kMaxDisplayReads && !op.stopHandlers.load(); ++pass) {
        if (!BKORD_ReadCanData(op, *unit))
            break;
    }
}

void BKORD_VoltageStep(OperationORV& op)
{
    BlockBKORD* unit = LinkedModel(op);
    if (unit == nullptr)
        return;
    // The serial text is left out on purpose of this clearing: it goes on growing over the voltage
    // steps until ClearTexts empties it.
    unit->ClearCanText();
    unit->ClearHexText();
    unit->ClearDisplay();
    // At zero voltage the old texts are gone but the serial line is not read, which spares the
    // wait of at least 10 x 50 = 500 ms.
    if (op.seriesVoltage == 0)
        return;
    for (int i = 0; i < kUartReadsAfterVoltage; ++i) {
        BKORD_ReadUart(op, *unit);
        StandClock::SleepMs(50);
    }
}

} // namespace

// The handlers above are local to their file, so the rest of the program reaches them through this
// set. ReapplyOutputLoad is the shared routine, used unchanged.
const UnitHandlerSet BKORD_Handlers = UnitHandlerSet()
                                          .ConnectLines(&BKORD_ConnectLines)
                                          .ClearParameters(&BKORD_ClearParameters)
                                          .SetParameters(&BKORD_SetParameters)
                                          .GetTestValues(&BKORD_GetTestValues)
                                          .Request(&BKORD_Request)
                                          .TimerInfo(&BKORD_TimerInfo)
                                          .VoltageStep(&BKORD_VoltageStep)
                                          .ReapplyLoad(&ReapplyOutputLoad);
