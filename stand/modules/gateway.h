#pragma once
// Commands of the CAN gateway micro-controller: the unit's CAN bus, node search and SDO object access.

#include "stand/answers/answerstatement.h"
#include "stand/modules/module.h"

#include <cstdint>
#include <functional>

// One CAN message as the gateway and M1 carry it: [byte 0, id high, id low, byte 3, length, data...].
struct CanRecord {
    static constexpr uint8_t kMaxData = 8;
    // Every record of a "CAN messages request" answer takes this many bytes, whatever its length.
    static constexpr uint16_t kAnswerSize = orvanswer::kCanRecordSize;
    static constexpr uint16_t kHeaderSize = 5;

    // Bytes 0 and 3 are the sender's marks (0, or 1 in the messages of some unit types); answers leave them unread.
    uint8_t byte0 = 0;
    uint16_t id = 0;
    uint8_t byte3 = 0;
    uint8_t length = 0;
    uint8_t data[kMaxData] = {};

    // The record as the program sends it: length + 5 bytes (length cut to 8).
    uint16_t Encode(uint8_t* out) const;
    static CanRecord Make(uint16_t id, std::initializer_list<uint8_t> data, uint8_t marks = 0);
};

// Reads the records of a "CAN messages request" answer ([code, count, 13-byte records..., 0x0D]) from
// its data ([count, records...], as T_ORV_Module::AnswerData gives it). Only records that lie wholly
// inside the data count, whatever the count byte claims (the module has checked that they do).
class CanRecordList
{
public:
    CanRecordList(const uint8_t* data, uint16_t length);

    // The count byte of the answer, as the module sent it.
    uint8_t ClaimedCount() const { return claimed; }
    // The records that can actually be read.
    int Count() const { return count; }
    // Record i (0 <= i < Count()) with all 8 data places; its length is cut to 8.
    CanRecord At(int index) const;

private:
    const uint8_t* data;
    uint8_t claimed = 0;
    int count = 0;
};

class T_M2_GatewayCAN : public T_ORV_Module
{
public:
    // Identifier of the serial-number dialogue with which units tell their node id.
    static constexpr uint16_t kNodeSearchId = 0x07E0;
    static constexpr int kNodeSearchAttempts = 50;
    static constexpr uint32_t kNodeSearchPauseMs = 5000;
    // The data bytes an object write carries.
    static constexpr uint8_t kMaxObjectWrite = 4;

    T_M2_GatewayCAN();
    ~T_M2_GatewayCAN() override;

    void RequestSupplyVoltage();
    void SetupMob(const uint8_t* settings);
    // Puts one record on the bus; a record with more than 8 data bytes is refused.
    void EnqueueCanMessage(const uint8_t* record);
    void EnqueueCanMessage(const CanRecord& record);
    void ReinitCan();
    void RequestCanMessages();
    void EnableLls(uint8_t on);
    void ReadNodeId(uint32_t serial);
    void ReadNodeIdLls(uint32_t serial);
    void EnableClientSdo(uint8_t nodeId);
    void ReadObject(uint16_t index, uint8_t subIndex);
    // Writes up to 4 data bytes (more are refused); the frame always carries 4 data places.
    void WriteObject(uint16_t index, uint8_t subIndex, uint8_t n, const uint8_t* data);
    void WaitCanResponse();
    void EnableCan(uint8_t on);
    void EnableTerminator(uint8_t on);

    // The four messages that select the unit with this serial number for the node-id dialogue.
    void SendSerialSelect(uint32_t serial);
    // Asks the unit with this serial number for its node id over the 0x07E0 dialogue; 0 when none told it.
    void QueryNodeId(uint32_t serial, uint8_t* nodeId);
    // The same search, ended early (node id 0, result false) as soon as stopRequested answers true.
    bool QueryNodeId(uint32_t serial, uint8_t* nodeId, const std::function<bool()>& stopRequested);

    // The records of the last "CAN messages request" answer.
    CanRecordList ReceivedMessages() const;
    // The data of the last object read ([0x18, n, data..., 0x0D]); none after a failed read.
    uint8_t ObjectDataLength() const;
    const uint8_t* ObjectData() const { return AnswerData() + 1; }
    // The node id of the last node-id answer ([0x15 or 0x16, node id, 0x0D]); 0 after a failed read.
    uint8_t AnsweredNodeId() const;
};
