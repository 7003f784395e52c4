#pragma once
// What the answer to each command of each stand module carries: the one statement by which the module
// command classes, the loaders' own frames and the exchange log judge an answer. It lies below the
// module classes and the log's decoders, which both read it.

#include <cstdint>

// What the answer to one command carries between its echoed code and its closing 0x0D.
struct ORV_answer_data
{
    enum Form : uint8_t {
        NotStated,       // a command the program does not send: only its echo and closing byte are judged
        EchoOnly,        // nothing: [code, 0x0D]
        Fixed,           // size bytes
        Counted,         // a count byte n, then n items of size bytes each
        PerRequestEntry, // size bytes for each entry that the request's byte 1 counts
        AnyLength,       // any number of bytes (data a module received for the stand)
    };
    Form form;
    uint8_t size;

    static constexpr ORV_answer_data Unstated() { return {NotStated, 0}; }
    static constexpr ORV_answer_data Echo() { return {EchoOnly, 0}; }
    static constexpr ORV_answer_data Bytes(uint8_t n) { return {Fixed, n}; }
    static constexpr ORV_answer_data CountOf(uint8_t itemSize) { return {Counted, itemSize}; }
    static constexpr ORV_answer_data PerEntry(uint8_t n) { return {PerRequestEntry, n}; }
    static constexpr ORV_answer_data AnyBytes() { return {AnyLength, 0}; }

    // Whether the statement gives the answer's data at all (every form but NotStated).
    constexpr bool IsStated() const { return form != NotStated; }

    // The number of data bytes (after the echo, without the closing 0x0D) that the answer to the
    // request must carry, read from the statement, the request's entry count (request[1]; requestLength
    // bytes) and a Counted answer's own count byte; -1 when any number is whole (NotStated, AnyLength).
    // Without a request (null), an answer per request entry must carry at least one entry.
    int WholeLength(const uint8_t* request, uint16_t requestLength, const uint8_t* data, uint16_t dataLength) const;
    // Whether data (dataLength bytes between the echo and the closing 0x0D) is the whole data of the
    // answer to the request: exactly WholeLength bytes, or whole entries when the request is not known.
    bool IsWhole(const uint8_t* request, uint16_t requestLength, const uint8_t* data, uint16_t dataLength) const;
};

// One command code of a module and the statement of its answer.
struct ORV_answer_statement
{
    uint8_t code;
    ORV_answer_data data;
};

// The statements of one module's answers (application mode); codes are distinct.
struct ORV_answer_table
{
    const ORV_answer_statement* rows;
    uint8_t count;

    // The statement of a code's answer; null for a code the module does not take.
    const ORV_answer_data* Find(uint8_t code) const;
};

namespace orvanswer {

// Every record of a "CAN messages request" answer (the gateway's and M1's) takes this many bytes.
constexpr uint8_t kCanRecordSize = 13;
// The program reads a module's name from bytes 1 to 7 of its program name answer.
constexpr uint8_t kProgramNameSize = 7;

// The modules' tables, one per stand address that has a module.
extern const ORV_answer_table kGateway;
extern const ORV_answer_table kBdmLoader;
extern const ORV_answer_table kPowerSupply;
extern const ORV_answer_table kM1;
extern const ORV_answer_table kM3;
extern const ORV_answer_table kM4;

// The table of the module at a stand address, or null for an address with none (0, above 6).
const ORV_answer_table* TableFor(uint8_t address);
// The statement of the answer of the module at address to a command code; null when there is none.
const ORV_answer_data* StatementFor(uint8_t address, uint8_t code);

// Whether an answer frame (received bytes, header included) to the request frame is, by its whole
// shape, a module's letter answer: sent to the PC in the request's mode, its header counting exactly
// the two payload bytes that came, [echoed command code, letter] and nothing more (no closing 0x0D).
// The gateway says so why a command for the unit failed; any other answer that is not whole is not one,
// whatever its bytes.
bool IsLetterAnswer(const uint8_t* answer, uint16_t received, const uint8_t* request);

} // namespace orvanswer

// Whether data (dataLength bytes between the echo and the closing 0x0D) is the whole data of the
// answer that the micro-controller at address gives to the request payload (length bytes, command code
// first), by its command's statement; true for a command that has none. Every sender of module
// commands asks it: the module command classes, and the loaders that frame module commands themselves.
bool ORV_AnswerCarriesStatedData(uint8_t address, const uint8_t* payload, uint16_t length, const uint8_t* data,
                                 uint16_t dataLength);
