/*
 * Turns gateway requests into command payloads and decodes the CAN records that come back. Each
 * request puts a command byte first and hands the payload to the module base, whose last answer
 * the reading methods then interpret. CanRecord converts between a record's fields and its raw
 * bytes, and CanRecordList walks the records of one answer. QueryNodeId combines them: it selects
 * a unit by serial number, asks for its node id, fetches the received records and searches them
 * for the reply.
 */
#include "stand/modules/gateway.h"

#include "stand/standclock.h"
#include "stand/standframe.h"

#include <algorithm>

// ---- CanRecord ----

uint16_t CanRecord::Encode(uint8_t* out) const
{
    // The length byte and the copied data both use the limited count, so out never needs more than
    // kHeaderSize + kMaxData bytes. The id goes high byte first: 0x123 becomes 0x01, 0x23.
    const uint8_t n = std::min(length, kMaxData);
    out[0] = byte0;
    out[1] = static_cast<uint8_t>(id >> 8);
    out[2] = static_cast<uint8_t>(id & 0xFF);
    out[3] = byte3;
    out[4] = n;
    std::copy(data, data + n, out + kHeaderSize);
    return static_cast<uint16_t>(kHeaderSize + n);
}

// The marks value fills both byte0 and byte3, and bytes beyond kMaxData are dropped.
CanRecord CanRecord::Make(uint16_t id, std::initializer_list<uint8_t> bytes, uint8_t marks)
{
    CanRecord record;
    record.byte0 = marks;
    record.byte3 = marks;
    record.id = id;
    record.length = static_cast<uint8_t>(std::min<size_t>(bytes.size(), kMaxData));
    std::copy(bytes.begin(), bytes.begin() + record.length, record.data);
    return record;
}

// ---- CanRecordList ----

CanRecordList::CanRecordList(const uint8_t* data, uint16_t length)
    : data(data)
{
    // [count, records...]: without its count byte no data holds a record.
    if (length < 1)
        return;
    claimed = data[0];
    // The count byte is only a claim: if it says 3 but the data holds 1 + 2 * kAnswerSize bytes,
    // count becomes 2, so At never reads past the end. The list keeps the pointer without copying,
    // so the buffer must outlive it.
    count = std::min<int>(claimed, (length - 1) / CanRecord::kAnswerSize);
}

CanRecord CanRecordList::At(int index) const
{
    CanRecord record;
    // An index out of range yields a default record, not an error.
    if (index < 0 || index >= count)
        return record;
    const uint8_t* raw = data + 1 + index * CanRecord::kAnswerSize;
    record.byte0 = raw[0];
    record.id = static_cast<uint16_t>(raw[1] << 8 | raw[2]);
    record.byte3 = raw[3];
    record.length = std::min(raw[4], CanRecord::kMaxData);
    // All 8 data places are present in an answer record, whatever its length says.
    std::copy(raw + CanRecord::kHeaderSize, raw + CanRecord::kAnswerSize, record.data);
    return record;
}

// ---- T_M2_GatewayCAN ----

T_M2_GatewayCAN::T_M2_GatewayCAN()
    : T_ORV_Module('A', standframe::AddressGateway)
{
}

T_M2_GatewayCAN::~T_M2_GatewayCAN() = default;

void T_M2_GatewayCAN::RequestSupplyVoltage()
{
    SendCommand({0x01});
}

void T_M2_GatewayCAN::SetupMob(const uint8_t* settings)
{
    uint8_t payload[9] = {0x02, 0x01};
    // The caller must supply seven bytes, which fill places 2 to 8 after the two fixed ones.
    std::copy(settings, settings + 7, payload + 2);
    SendCommand(payload, sizeof payload);
}

void T_M2_GatewayCAN::EnqueueCanMessage(const uint8_t* record)
{
    SendCanRecordCommand(0x05, record);
}

void T_M2_GatewayCAN::EnqueueCanMessage(const CanRecord& record)
{
    uint8_t raw[CanRecord::kHeaderSize + CanRecord::kMaxData];
    record.Encode(raw);
    // A longer length is refused rather than cut, as for a raw record.
    raw[4] = record.length;
    EnqueueCanMessage(raw);
}

void T_M2_GatewayCAN::ReinitCan()
{
    SendCommand({0x08});
}

void T_M2_GatewayCAN::RequestCanMessages()
{
    SendCommand({0x0A});
}

void T_M2_GatewayCAN::EnableLls(uint8_t on)
{
    SendCommand({0x14, on});
}

namespace {

// The serial number travels low byte first, unlike every other multi-byte value of the gateway.
void PutSerial(uint8_t* out, uint32_t serial)
{
    // Serial 0x11223344 goes out as 0x44, 0x33, 0x22, 0x11.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(serial >> (8 * i));
}

} // namespace

void T_M2_GatewayCAN::ReadNodeId(uint32_t serial)
{
    uint8_t payload[5] = {0x15};
    PutSerial(payload + 1, serial);
    SendCommand(payload, sizeof payload);
}

void T_M2_GatewayCAN::ReadNodeIdLls(uint32_t serial)
{
    uint8_t payload[5] = {0x16};
    PutSerial(payload + 1, serial);
    SendCommand(payload, sizeof payload);
}

void T_M2_GatewayCAN::EnableClientSdo(uint8_t nodeId)
{
    SendCommand({0x17, nodeId});
}

void T_M2_GatewayCAN::ReadObject(uint16_t index, uint8_t subIndex)
{
    SendCommand({0x18, static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index & 0xFF), subIndex});
}

void T_M2_GatewayCAN::WriteObject(uint16_t index, uint8_t subIndex, uint8_t n, const uint8_t* data)
{
    uint8_t payload[9] = {0x19, static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index & 0xFF), subIndex, n};
    if (n > kMaxObjectWrite || (n > 0 && data == nullptr))
        Refuse(payload, 5);
    std::copy(data, data + n, payload + 5);
    // All nine bytes are sent whatever n is: with n = 2 the last two stay zero.
    SendCommand(payload, sizeof payload);
}

void T_M2_GatewayCAN::WaitCanResponse()
{
    SendCommand({0x1A});
}

void T_M2_GatewayCAN::EnableCan(uint8_t on)
{
    SendCommand({0x21, on});
}

void T_M2_GatewayCAN::EnableTerminator(uint8_t on)
{
    SendCommand({0x22, on});
}

// Four separate records are queued in this order, and only the last carries the serial number, low
// byte first.
void T_M2_GatewayCAN::SendSerialSelect(uint32_t serial)
{
    EnqueueCanMessage(CanRecord::Make(kNodeSearchId, {0x40}));
    EnqueueCanMessage(CanRecord::Make(kNodeSearchId, {0x41}));
    EnqueueCanMessage(CanRecord::Make(kNodeSearchId, {0x42}));
    EnqueueCanMessage(CanRecord::Make(kNodeSearchId, {0x43, static_cast<uint8_t>(serial & 0xFF),
                                                      static_cast<uint8_t>(serial >> 8 & 0xFF),
                                                      static_cast<uint8_t>(serial >> 16 & 0xFF),
                                                      static_cast<uint8_t>(serial >> 24 & 0xFF)}));
}

// An empty stop function means the search cannot be interrupted, so the result is dropped and only
// *nodeId tells the outcome.
void T_M2_GatewayCAN::QueryNodeId(uint32_t serial, uint8_t* nodeId)
{
    QueryNodeId(serial, nodeId, std::function<bool()>());
}

// False means only that the search was stopped. *nodeId is cleared first, so a stopped or
// unanswered search leaves 0 there.
bool T_M2_GatewayCAN::QueryNodeId(uint32_t serial, uint8_t* nodeId, const std::function<bool()>& stopRequested)
{
    if (nodeId != nullptr)
        *nodeId = 0;
    // The function is tested before the call because calling an empty std::function throws.
    auto stopped = [&stopRequested] { return stopRequested && stopRequested(); };

    SendSerialSelect(serial);
    // The units need this long after the first selection before they take part in the dialogue.
    if (!StandClock::SleepMs(kNodeSearchPauseMs, stopRequested))
        return false;

    for (int attempt = 0; attempt < kNodeSearchAttempts; ++attempt) {
        if (stopped())
            return false;
        // The selection is repeated in every attempt, ahead of the query.
        SendSerialSelect(serial);
        EnqueueCanMessage(CanRecord::Make(kNodeSearchId, {0x01}));
        RequestCanMessages();

        // This reads the module's current answer, so it must directly follow RequestCanMessages.
        const CanRecordList records = ReceivedMessages();
        for (int i = 0; i < records.Count(); ++i) {
            const CanRecord record = records.At(i);
            // Records with other ids may share the answer and are passed over; the first match
            // ends the search.
            if (record.id == kNodeSearchId) {
                if (nodeId != nullptr)
                    *nodeId = record.data[0];
                return true;
            }
        }
    }
    // Running out of attempts also returns true, so callers must look at *nodeId for 0.
    return true;
}

CanRecordList T_M2_GatewayCAN::ReceivedMessages() const
{
    return CanRecordList(AnswerData(), AnswerDataLength());
}

uint8_t T_M2_GatewayCAN::ObjectDataLength() const
{
    // The module took the answer only with as many bytes as its count byte says.
    return AnswerDataLength() > 0 ? AnswerData()[0] : 0;
}

// This is the same byte that ObjectDataLength reads; the command answered last decides which
// meaning holds. An empty answer gives 0.
uint8_t T_M2_GatewayCAN::AnsweredNodeId() const
{
    return AnswerDataLength() > 0 ? AnswerData()[0] : 0;
}
