#pragma once
// Simulated CAN gateway (network A): the unit's CAN bus with its receive queue, node-id searches and SDO access.

#include "standsim/simmodule.h"
#include "standsim/units/simunit.h"

#include <array>
#include <deque>

class SimGateway : public SimModule
{
public:
    explicit SimGateway(SimStand& stand);

    void Reset() override;
    bool State(const std::string& name, std::vector<uint8_t>& value) const override;
    bool SetState(const std::string& name, const std::vector<uint8_t>& value) override;

    // The CAN queue: messages the units sent, waiting for a "CAN messages request".
    void Receive(const SimCanMessage& message);
    size_t QueueLength() const { return queue.size(); }
    // Puts a message of the stand on the bus: every unit that answers on CAN gets it, and its
    // replies join the queue.
    void Transmit(const SimCanMessage& message);

    bool CanEnabled() const { return canEnabled; }
    bool TerminatorOn() const { return terminatorOn; }
    uint8_t ClientSdoNode() const { return sdoNode; }

    // The queue keeps at most this many messages; later ones are lost, as on the real gateway.
    static constexpr size_t kQueueLimit = 255;

protected:
    bool Command(uint8_t code, const uint8_t* params, uint16_t count, SimAnswer& answer) override;

private:
    void AnswerMessages(SimAnswer& answer);
    void AnswerNodeId(uint32_t serial, SimAnswer& answer);
    // The unit of the client SDO's node, when it answers.
    SimUnit* SdoUnit();

    std::deque<SimCanMessage> queue;
    bool canEnabled = true;
    bool terminatorOn = false;
    bool llsEnabled = false;
    uint8_t sdoNode = 0;
    std::array<uint8_t, 7> mob{};
};
