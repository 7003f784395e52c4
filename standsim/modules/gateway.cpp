/*
 * Turns the gateway's command codes into traffic with the simulated units. Command reads the
 * parameters, calls units through the stand and puts their result or an error letter into the
 * answer. CAN replies take a longer way: Receive stores them in the queue and a later 0x0A hands
 * them out, so sending and reading are separate steps. Commands that reach a unit depend on
 * canEnabled, and object access also needs a node set by 0x17 first. Finding a unit by node or
 * serial makes it the stand's active unit, which page loads and 0x0A then use.
 */
#include "standsim/modules/gateway.h"

#include "standsim/simstand.h"

#include <algorithm>

namespace {

// Five header bytes plus eight data bytes, zero-filled when the message is shorter. One answer
// therefore holds 248 / 13 = 19 records.
constexpr size_t kRecordSize = 13;
constexpr uint16_t kNodeSearchId = 0x07E0;
// [code, count, records..., 0x0D] within a 251-byte payload.
constexpr size_t kRecordsPerAnswer = (251 - 3) / kRecordSize;
// Object data within one answer: [code, n, data..., 0x0D].
constexpr int kMaxObjectData = 244;

} // namespace

SimGateway::SimGateway(SimStand& stand)
    : SimModule(stand, 1)
{
}

// The bus comes up enabled, but with LLS off and no SDO node, so 0x15, 0x18 and 0x19 answer 'T'
// until 0x14 and 0x17 have been sent.
void SimGateway::Reset()
{
    queue.clear();
    canEnabled = true;
    terminatorOn = false;
    llsEnabled = false;
    sdoNode = 0;
    mob = {};
}

void SimGateway::Receive(const SimCanMessage& message)
{
    if (queue.size() < kQueueLimit)
        queue.push_back(message);
}

void SimGateway::Transmit(const SimCanMessage& message)
{
    // canEnabled is not looked at here; the 0x05 command checks it before calling. If several
    // units answer a node search, the last one in the stand's order stays active.
    for (const auto& unit : stand.Units()) {
        if (!unit->AnswersOnCan())
            continue;
        // A fresh list for each unit, so that a non-empty one proves that this very unit replied.
        std::vector<SimCanMessage> replies;
        unit->OnCanMessage(SimCanBusGateway, message, replies);
        // A unit that answers the node-id dialogue is the one the stand is about to work with.
        if (message.id == kNodeSearchId && !replies.empty())
            stand.SetActiveUnit(unit.get());
        for (const SimCanMessage& reply : replies)
            Receive(reply);
    }
}

SimUnit* SimGateway::SdoUnit()
{
    // Node 0 stands for no node chosen. The node is looked up again at each access, so a unit that
    // stops answering on CAN is noticed at the next command.
    if (!canEnabled || sdoNode == 0)
        return nullptr;
    SimUnit* unit = stand.FindUnitByNode(sdoNode);
    if (unit == nullptr || !unit->AnswersOnCan())
        return nullptr;
    // The unit whose dictionary the program reads is the one on the stand.
    stand.SetActiveUnit(unit);
    return unit;
}

void SimGateway::AnswerMessages(SimAnswer& answer)
{
    // Records handed out leave the queue and the rest wait for the next request: of 25 messages
    // the first answer carries 19, the second 6.
    const size_t count = std::min(queue.size(), kRecordsPerAnswer);
    answer.push_back(static_cast<uint8_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const SimCanMessage& message = queue.front();
        const size_t length = std::min<size_t>(message.data.size(), 8);
        // The identifier goes high byte first, 0x07E0 as 07 E0, in the same places where the 0x05
        // command expects it.
        const uint8_t record[5] = {0, static_cast<uint8_t>(message.id >> 8), static_cast<uint8_t>(message.id & 0xFF), 0,
                                   static_cast<uint8_t>(length)};
        answer.insert(answer.end(), record, record + 5);
        answer.insert(answer.end(), message.data.begin(), message.data.begin() + static_cast<long>(length));
        // Keeps each record at 13 bytes: three data bytes give 5 + 3 + 5.
        answer.insert(answer.end(), 8 - length, 0);
        queue.pop_front();
    }
}

void SimGateway::AnswerNodeId(uint32_t serial, SimAnswer& answer)
{
    SimUnit* unit = canEnabled ? stand.FindUnitBySerial(serial) : nullptr;
    // An unknown serial, a silent unit, one without LLS support and a disabled bus all end in the
    // same 'T', so the caller cannot tell them apart.
    if (unit == nullptr || !unit->AnswersOnCan() || !unit->SupportsLls()) {
        // The gateway gives up after its own timeout.
        ErrorAnswer(answer, 'T');
        return;
    }
    stand.SetActiveUnit(unit);
    answer = {unit->NodeId()};
}

// Returns false just for an unknown code. A known command that fails still returns true, with the
// error placed in the answer.
bool SimGateway::Command(uint8_t code, const uint8_t* params, uint16_t count, SimAnswer& answer)
{
    // A parameter beyond the received count reads as 0, so short commands act as if filled up with
    // zeros. Code that uses the params pointer directly has to check count itself.
    auto param = [params, count](uint16_t i) -> uint8_t { return i < count ? params[i] : 0; };
    // The serial comes low byte first: 78 56 34 12 gives 0x12345678.
    auto serialAt = [&param](uint16_t first) {
        return static_cast<uint32_t>(param(first)) | static_cast<uint32_t>(param(first + 1)) << 8
             | static_cast<uint32_t>(param(first + 2)) << 16 | static_cast<uint32_t>(param(first + 3)) << 24;
    };

    switch (code) {
    case 0x01: // supply voltage in steps of 0.02 V
        // 250 steps make 5.00 V.
        answer = {250};
        return true;
    case 0x02:
        // Parameter 0 is skipped; the seven bytes come from parameters 1 to 7.
        for (uint16_t i = 0; i < mob.size(); ++i)
            mob[i] = param(static_cast<uint16_t>(i + 1));
        return true;
    case 0x05: {
        // [0x01, byte 0, id high, id low, byte 3, length, data]
        if (!canEnabled) {
            ErrorAnswer(answer, 'N');
            return true;
        }
        const uint8_t length = param(5);
        // Must stand before the data is copied, because the copy reads from params without the
        // bounds check of param. Eight data bytes need a count of at least 14.
        if (length > 8 || count < 6 + length) {
            ErrorAnswer(answer, 'd');
            return true;
        }
        Transmit(SimCanMessage{static_cast<uint16_t>(param(2) << 8 | param(3)),
                               std::vector<uint8_t>(params + 6, params + 6 + length)});
        return true;
    }
    case 0x06:
    case 0x07:
        // Switching the bus off keeps the queue, so messages already received can still be fetched
        // with 0x0A.
        canEnabled = code == 0x06;
        return true;
    case 0x08:
        queue.clear();
        return true;
    case 0x0D:
    case 0x10: {
        // Page loads for the unit's boot loader (0x10 its RAM program, 0x0D its FLASH): the
        // gateway passes the page on and answers with the unit's status.
        const uint16_t header = code == 0x0D ? 4 : 2;
        SimUnit* unit = canEnabled ? stand.ActiveUnit() : nullptr;
        // The page goes on as a bare pointer without a length, so all 128 bytes must be there: 132
        // parameters for 0x0D, 130 for 0x10.
        if (count < header + 128 || unit == nullptr || !unit->AnswersOnCan()) {
            ErrorAnswer(answer, 'T');
            return true;
        }
        uint8_t status = 0;
        if (code == 0x0D) {
            const uint32_t target = static_cast<uint32_t>(param(0)) << 24 | static_cast<uint32_t>(param(1)) << 16
                                    | static_cast<uint32_t>(param(2)) << 8 | param(3);
            status = unit->Boot().FlashPage(target, params + header);
        } else {
            status = unit->Boot().RamPage(static_cast<uint16_t>(param(0) << 8 | param(1)), params + header);
        }
        // Taken: the echo and 0x0D; refused: the unit's status letter before the 0x0D.
        if (status != 0x0D)
            answer = {status};
        return true;
    }
    case 0x0A: {
        // What the unit on the stand sent on its own is in the queue by now.
        SimUnit* unit = stand.ActiveUnit();
        // Collected before the answer is built, so that fresh messages can go out with this same
        // request if there is room.
        if (canEnabled && unit != nullptr && unit->AnswersOnCan()) {
            std::vector<SimCanMessage> sent;
            unit->CanSends(SimCanBusGateway, sent);
            for (const SimCanMessage& message : sent)
                Receive(message);
        }
        AnswerMessages(answer);
        return true;
    }
    case 0x14:
        llsEnabled = param(0) != 0;
        return true;
    case 0x15:
        if (!llsEnabled) {
            ErrorAnswer(answer, 'T');
            return true;
        }
        AnswerNodeId(serialAt(0), answer);
        return true;
    case 0x16:
        // The same search as 0x15, but independent of llsEnabled.
        AnswerNodeId(serialAt(0), answer);
        return true;
    case 0x17:
        // Stored without a check; whether a unit answers at this node shows at the next 0x18 or
        // 0x19.
        sdoNode = param(0);
        return true;
    case 0x18: {
        SimUnit* unit = SdoUnit();
        if (unit == nullptr) {
            ErrorAnswer(answer, 'T');
            return true;
        }
        const QByteArray value = unit->ReadObject(static_cast<uint16_t>(param(0) << 8 | param(1)), param(2));
        if (value.isEmpty()) {
            // The unit aborts the transfer of an entry it does not have.
            ErrorAnswer(answer, 'A');
            return true;
        }
        // A longer value is cut to 244 bytes, and the count byte gives the cut length.
        const int length = std::min(value.size(), kMaxObjectData);
        answer.push_back(static_cast<uint8_t>(length));
        answer.insert(answer.end(), value.constData(), value.constData() + length);
        return true;
    }
    case 0x19: {
        SimUnit* unit = SdoUnit();
        if (unit == nullptr) {
            ErrorAnswer(answer, 'T');
            return true;
        }
        // Parameters are index high, index low, subindex, n and the data. A larger n is lowered to
        // 4, and announced bytes that did not arrive are written as 0.
        const uint8_t n = std::min<uint8_t>(param(3), 4);
        QByteArray value;
        for (uint16_t i = 0; i < n; ++i)
            value.append(static_cast<char>(param(static_cast<uint16_t>(4 + i))));
        if (!unit->WriteObject(static_cast<uint16_t>(param(0) << 8 | param(1)), param(2), value))
            ErrorAnswer(answer, 'A');
        return true;
    }
    case 0x1A: {
        // The gateway waits until a unit shows up on the bus; with none, the line stays silent.
        const auto& units = stand.Units();
        const bool anyone = std::any_of(units.begin(), units.end(),
                                        [](const std::unique_ptr<SimUnit>& unit) { return unit->AnswersOnCan(); });
        if (!canEnabled || !anyone)
            StaySilent();
        return true;
    }
    case 0x21:
        canEnabled = param(0) != 0;
        return true;
    case 0x22:
        terminatorOn = param(0) != 0;
        return true;
    default:
        return false;
    }
}

bool SimGateway::State(const std::string& name, std::vector<uint8_t>& value) const
{
    // Names starting with "boot:" go unshortened to the active unit's boot loader; without an
    // active unit they count as unknown.
    if (name == "can")
        value = {canEnabled};
    else if (name == "terminator")
        value = {terminatorOn};
    else if (name == "lls")
        value = {llsEnabled};
    else if (name == "sdoNode")
        value = {sdoNode};
    else if (name == "queue")
        value = {static_cast<uint8_t>(std::min<size_t>(queue.size(), 255))};
    else if (name == "mob")
        value.assign(mob.begin(), mob.end());
    else if (name.rfind("boot:", 0) == 0 && stand.ActiveUnit() != nullptr)
        return stand.ActiveUnit()->Boot().State(name, value);
    else
        return false;
    return true;
}

bool SimGateway::SetState(const std::string& name, const std::vector<uint8_t>& value)
{
    // The queue can be emptied from here but not filled: "queue" is accepted with an empty value
    // alone, and "can" needs exactly one byte.
    if (name == "can" && value.size() == 1)
        canEnabled = value[0] != 0;
    else if (name == "queue" && value.empty())
        queue.clear();
    else
        return false;
    return true;
}
