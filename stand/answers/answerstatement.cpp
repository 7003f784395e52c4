#include "stand/answers/answerstatement.h"

#include "stand/standframe.h"

#include <algorithm>
#include <iterator>

// ---- the statement ----

int ORV_answer_data::WholeLength(const uint8_t* request, uint16_t requestLength, const uint8_t* data,
                                 uint16_t dataLength) const
{
    switch (form) {
    case EchoOnly:
        return 0;
    case Fixed:
    case AtLeast:
        return size;
    case Counted:
        // Without its count byte the answer is one byte short at least.
        return dataLength == 0 ? 1 : 1 + data[0] * size;
    case PerRequestEntry:
        if (request == nullptr)
            return size;
        return requestLength < 2 ? 0 : request[1] * size;
    case NotStated:
    case AnyLength:
        break;
    }
    return -1;
}

bool ORV_answer_data::IsWhole(const uint8_t* request, uint16_t requestLength, const uint8_t* data,
                              uint16_t dataLength) const
{
    const int whole = WholeLength(request, requestLength, data, dataLength);
    if (whole < 0)
        return true;
    if (form == PerRequestEntry && request == nullptr)
        return dataLength >= whole && dataLength % size == 0;
    if (form == AtLeast)
        return dataLength >= whole;
    return dataLength == whole;
}

const ORV_answer_data* ORV_answer_table::Find(uint8_t code) const
{
    for (uint8_t i = 0; i < count; ++i) {
        if (rows[i].code == code)
            return &rows[i].data;
    }
    return nullptr;
}

// ---- the modules' statements ----

namespace {

using D = ORV_answer_data;
using orvanswer::kCanRecordSize;
using orvanswer::kVersionSize;

// Every module answers its program name (of any length), version and signature the same way; its reset restarts it,
// and what comes back then is not stated. The version is the first two bytes of its answer: a module may
// send more after them, which the program does not read.
#define ORV_COMMON_ANSWERS                                                                                 \
    {'S', D::Unstated()}, {'N', D::Name()}, {'V', D::FirstBytes(kVersionSize)}, {'s', D::Unstated()}

constexpr ORV_answer_statement kGatewayRows[] = {
    ORV_COMMON_ANSWERS,
    {0x01, D::Bytes(1)},                   // supply voltage, 0.02 V steps
    {0x02, D::Echo()},                     // MOb setup
    {0x05, D::Echo()},                     // a message queued for the CAN bus
    {0x06, D::Echo()},                     // CAN controller on
    {0x07, D::Echo()},                     // CAN controller off
    {0x08, D::Echo()},                     // CAN controller reinitialised
    {0x09, D::Bytes(1)},                   // messages in the queue
    {0x0A, D::CountOf(kCanRecordSize)},    // the messages received
    {0x0B, D::Echo()},                     // terminator on
    {0x0C, D::Echo()},                     // terminator off
    {0x0D, D::Echo()},                     // unit FLASH page load
    {0x0F, D::Echo()},                     // CAN message sent
    {0x10, D::Echo()},                     // unit RAM page load
    {0x11, D::Bytes(2)},                   // CAN error counters
    {0x13, D::Echo()},                     // CAN rate
    {0x14, D::Echo()},                     // LLS on or off
    {0x15, D::Bytes(1)},                   // the unit's node id
    {0x16, D::Bytes(1)},                   // the unit's node id, LLS switched around the read
    {0x17, D::Echo()},                     // client SDO node
    {0x18, D::CountOf(1)},                 // an object's bytes, counted
    {0x19, D::Echo()},                     // object written
    {0x1A, D::Echo()},                     // the unit spoke on the bus
    {0x21, D::Echo()},                     // CAN controller on or off
    {0x22, D::Echo()},                     // terminator on or off
};

// The controller of the BDM loader: a read word is high byte first; a page is 128 bytes.
constexpr uint8_t kBdmPageSize = 128;
constexpr ORV_answer_statement kBdmLoaderRows[] = {
    ORV_COMMON_ANSWERS,
    {0x01, D::Bytes(1)},            // supply voltage
    {0x02, D::Echo()},              // unit reset
    {0x03, D::Bytes(2)},            // a word of the unit's memory
    {0x04, D::Echo()},              // a word written
    {0x05, D::Echo()},              // sector erased
    {0x06, D::Echo()},              // page written
    {0x07, D::RawBytes(kBdmPageSize)}, // a page of the unit's memory, raw
    {0x08, D::Echo()},              // FLASH number and bank
    {0x0A, D::Echo()},              // EEPROM data
    {0x0B, D::Bytes(1)},            // the unit's node id from its EEPROM
    {0x0C, D::Echo()},              // RAB bulb
    {0x0D, D::Echo()},              // OBM bulb
};

constexpr ORV_answer_statement kPowerSupplyRows[] = {
    ORV_COMMON_ANSWERS,
    {0x01, D::Bytes(1)},    // supply voltage
    {0x02, D::Echo()},      // channel switched
    {0x03, D::Echo()},      // every channel off
    {0x04, D::Unstated()},  // passed to the supply unit, which answers in its own way
    {0x05, D::Echo()},      // supply on
    {0x06, D::Echo()},      // supply off
    {0x07, D::Bytes(2)},    // voltage
    {0x08, D::Bytes(2)},    // current
    {0x09, D::Bytes(2)},    // power
    {0x0A, D::Echo()},      // voltage set
    {0x0B, D::Echo()},      // current limit set
    {0x0C, D::Echo()},      // power limit set
    {0x0D, D::Echo()},      // BDM controller on or off
    {0x10, D::Echo()},      // a channel on at 0 V
    {0x11, D::Echo()},      // a channel off
    {0x12, D::Echo()},      // a channel's voltage
    {0x13, D::Echo()},      // a channel's current limit
    {0x14, D::Echo()},      // a channel's power limit
    {0x15, D::Bytes(2)},    // a channel's voltage read
    {0x16, D::Bytes(2)},    // a channel's current read
    {0x17, D::Bytes(2)},    // a channel's power read
    {0x20, D::Echo()},      // channels on
    {0x21, D::Echo()},      // channels off
    {0x22, D::Echo()},      // channels' voltages
    {0x23, D::Echo()},      // channels' current limits
    {0x24, D::Echo()},      // channels' power limits
    {0x25, D::PerEntry(2)}, // channels' voltages read, two bytes per channel asked
    {0x26, D::PerEntry(2)}, // channels' currents read
    {0x27, D::PerEntry(2)}, // channels' powers read
};

constexpr ORV_answer_statement kM1Rows[] = {
    ORV_COMMON_ANSWERS,
    {0x01, D::Echo()},                  // power connection
    {0x02, D::Echo()},                  // SPI with SYNC
    {0x03, D::Echo()},                  // DPS
    {0x04, D::Echo()},                  // UART4 rate
    {0x05, D::CountOf(1)},              // UART4 bytes received, counted
    {0x06, D::Bytes(2)},                // an ADC channel
    {0x07, D::Echo()},                  // DAC
    {0x08, D::Echo()},                  // CAN mailbox
    {0x09, D::Echo()},                  // CAN controller on or off
    {0x0A, D::Echo()},                  // CAN message sent
    {0x0B, D::CountOf(kCanRecordSize)}, // CAN messages received
    {0x0C, D::Echo()},                  // output port
    {0x0D, D::Echo()},                  // channel calibration
    {0x0E, D::Echo()},                  // CAN rate and on
    {0x0F, D::Echo()},                  // sine wave
    {0x10, D::Echo()},                  // RS-485 slave mode
    {0x11, D::AnyBytes()},              // BGARN data: what M1 received, which the program does not read
    {0x12, D::Echo()},                  // resistance
    {0x13, D::Echo()},                  // external DAC
    {0x14, D::Echo()},                  // 48RC short
    {0x15, D::Echo()},                  // 5 V sine wave
    {0x16, D::Echo()},                  // the serial line's mode (no log name)
    {'0', D::Echo()},                   // LCD calibration reset
    {'1', D::Echo()},                   // LCD message
    {'2', D::Echo()},                   // output configuration to the LCD
    {'3', D::Echo()},                   // date and time
};

constexpr ORV_answer_statement kM3Rows[] = {
    ORV_COMMON_ANSWERS,
    {0x01, D::Bytes(1)}, // a channel's voltage
    {0x02, D::Echo()},   // fan
    {0x03, D::Echo()},   // grounding
    {0x04, D::Echo()},   // devices reset
    {0x05, D::Echo()},   // SPI
    {0x06, D::Bytes(3)}, // PWM period, width and level
    {0x07, D::Bytes(1)}, // a channel's average voltage
};

constexpr ORV_answer_statement kM4Rows[] = {
    ORV_COMMON_ANSWERS,
    {0x01, D::Bytes(1)}, // channel 0 voltage
    {0x02, D::Bytes(1)}, // channel 1 voltage
    {0x03, D::Echo()},   // fan on
    {0x04, D::Echo()},   // fan off
    {0x05, D::Echo()},   // SYNC_LOAD
    {0x06, D::Echo()},   // SYNC_PS
    {0x07, D::Echo()},   // SPI
    {0x08, D::Echo()},   // SPI with SYNC_LOAD
    {0x09, D::Echo()},   // SPI with SYNC_PS
    {0x10, D::Bytes(1)}, // an ADC channel
    {0x11, D::Echo()},   // fan on or off
    {0x12, D::Echo()},   // SYNC_LOAD or SYNC_PS
    {0x13, D::Echo()},   // SPI with SYNC_LOAD or SYNC_PS
};

#undef ORV_COMMON_ANSWERS

template <size_t N>
constexpr ORV_answer_table TableOf(const ORV_answer_statement (&rows)[N])
{
    static_assert(N < 256, "a module's codes fit a byte");
    return {rows, static_cast<uint8_t>(N)};
}

} // namespace

namespace orvanswer {

constexpr ORV_answer_table kGateway = TableOf(kGatewayRows);
constexpr ORV_answer_table kBdmLoader = TableOf(kBdmLoaderRows);
constexpr ORV_answer_table kPowerSupply = TableOf(kPowerSupplyRows);
constexpr ORV_answer_table kM1 = TableOf(kM1Rows);
constexpr ORV_answer_table kM3 = TableOf(kM3Rows);
constexpr ORV_answer_table kM4 = TableOf(kM4Rows);

const ORV_answer_table* TableFor(uint8_t address)
{
    switch (address) {
    case standframe::AddressGateway: return &kGateway;
    case standframe::AddressBdmLoader: return &kBdmLoader;
    case standframe::AddressPowerSupply: return &kPowerSupply;
    case standframe::AddressM1: return &kM1;
    case standframe::AddressM3: return &kM3;
    case standframe::AddressM4: return &kM4;
    default: return nullptr;
    }
}

const ORV_answer_data* StatementFor(uint8_t address, uint8_t code)
{
    const ORV_answer_table* table = TableFor(address);
    return table != nullptr ? table->Find(code) : nullptr;
}

Carried CarriedData(const ORV_answer_data* statement, const uint8_t* request, uint16_t requestLength,
                    const uint8_t* answer, uint16_t answerLength)
{
    Carried carried;
    if (answer == nullptr || answerLength == 0)
        return carried;
    carried.raw = statement != nullptr && statement->raw;
    carried.closed = !carried.raw && answerLength > 1 && answer[answerLength - 1] == standframe::kTerminator;
    carried.dataLength = static_cast<uint16_t>(answerLength - 1 - (carried.closed ? 1 : 0));
    carried.stated = statement == nullptr
                     || statement->IsWhole(request, request != nullptr ? requestLength : 0, answer + 1, carried.dataLength);
    return carried;
}

Carried CarriedData(uint8_t address, const uint8_t* request, uint16_t requestLength, const uint8_t* answer,
                    uint16_t answerLength)
{
    const ORV_answer_data* statement = request != nullptr && requestLength > 0 ? StatementFor(address, request[0]) : nullptr;
    return CarriedData(statement, request, requestLength, answer, answerLength);
}

int ProgramNameLength(const uint8_t* data, uint16_t dataLength)
{
    const uint16_t read = std::min<uint16_t>(dataLength, kProgramNameSize);
    return static_cast<int>(std::find(data, data + read, uint8_t(0)) - data);
}

bool MayComeUnclosed(const ORV_answer_data* statement, Reader reader)
{
    return reader == Reader::Loaders && statement != nullptr && statement->name;
}

bool IsLetterAnswer(const uint8_t* answer, uint16_t received, const uint8_t* request, Reader reader)
{
    constexpr uint16_t kLetterPayload = 2;
    return answer != nullptr && request != nullptr && received == standframe::kHeaderLength + kLetterPayload
           && !MayComeUnclosed(StatementFor(request[0], request[standframe::kEchoIndex]), reader)
           && answer[0] == standframe::AddressPc && answer[1] == request[1]
           && standframe::PayloadLength(answer) == kLetterPayload
           && answer[standframe::kEchoIndex] == request[standframe::kEchoIndex]
           && answer[standframe::kEchoIndex + 1] != standframe::kTerminator;
}

} // namespace orvanswer
