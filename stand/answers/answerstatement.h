#pragma once
// What the answer to each command of each stand module carries: the one statement by which the module
// command classes, the loaders' own frames and the exchange log judge an answer. It lies below the
// module classes and the log's decoders, which both read it.

#include <cstdint>

// What the answer to one command carries between its echoed code and its closing 0x0D (or, for a
// command whose answer is raw data, after its echoed code to its last byte).
struct ORV_answer_data
{
    enum Form : uint8_t {
        NotStated,       // a command the program does not send: only its echo and closing byte are judged
        EchoOnly,        // nothing: [code, 0x0D]
        Fixed,           // size bytes
        Counted,         // a count byte n, then n items of size bytes each
        PerRequestEntry, // size bytes for each entry that the request's byte 1 counts
        AnyLength,       // any number of bytes (data a module received for the stand, a program name)
        AtLeast,         // size bytes that the program reads, and any more that a module sends after them
    };
    Form form;
    uint8_t size;
    // The answer is raw data that comes without a closing byte (the BDM loader's page read): every byte
    // after the echo is data, a last 0x0D among them.
    bool raw = false;
    // The answer is a module's program name, which a reader that only checks it for its presence (the
    // loaders) takes without its closing byte too.
    bool name = false;

    static constexpr ORV_answer_data Unstated() { return {NotStated, 0}; }
    static constexpr ORV_answer_data Echo() { return {EchoOnly, 0}; }
    static constexpr ORV_answer_data Bytes(uint8_t n) { return {Fixed, n}; }
    static constexpr ORV_answer_data CountOf(uint8_t itemSize) { return {Counted, itemSize}; }
    static constexpr ORV_answer_data PerEntry(uint8_t n) { return {PerRequestEntry, n}; }
    static constexpr ORV_answer_data AnyBytes() { return {AnyLength, 0}; }
    static constexpr ORV_answer_data FirstBytes(uint8_t n) { return {AtLeast, n}; }
    static constexpr ORV_answer_data Name() { return {AnyLength, 0, false, true}; }
    static constexpr ORV_answer_data RawBytes(uint8_t n) { return {Fixed, n, true}; }

    // Whether the statement gives the answer's data at all (every form but NotStated).
    constexpr bool IsStated() const { return form != NotStated; }

    // The number of data bytes (after the echo, without the closing 0x0D) that the answer to the
    // request must carry, read from the statement, the request's entry count (request[1]; requestLength
    // bytes) and a Counted answer's own count byte; -1 when any number is whole (NotStated, AnyLength).
    // Without a request (null), an answer per request entry must carry at least one entry. For AtLeast,
    // the bytes it must carry at least.
    int WholeLength(const uint8_t* request, uint16_t requestLength, const uint8_t* data, uint16_t dataLength) const;
    // Whether data (dataLength bytes between the echo and the closing 0x0D) is the whole data of the
    // answer to the request: exactly WholeLength bytes (at least them for AtLeast), or whole entries when
    // the request is not known.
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

// How an answer carries the data of its command, by the one reading every reader of answers takes (the
// module command classes, the loaders' own frames, the exchange log): its data bytes after the echo,
// and whether a closing 0x0D came after them.
struct Carried
{
    uint16_t dataLength = 0;
    // A last 0x0D after the echo that closes the answer; a raw answer never has one.
    bool closed = false;
    // The command's answer is raw data, whole without a closing byte.
    bool raw = false;
    // The data is exactly what the command's statement gives for the request (true for a command that
    // has none).
    bool stated = true;

    // Whole as the module classes and the exchange log take an answer: closed around its stated data,
    // or raw data of the stated length.
    bool Whole() const { return stated && (closed || raw); }
};

// The reading of an answer payload (echoed code first, answerLength bytes as they came) to the request
// payload (requestLength bytes, command code first; null when not known, as for an answer decoded on
// its own) by the statement of its command (null: none). Only an answer whose command's answer comes
// closed has a last 0x0D taken off as its closing byte (never the echo itself); a raw answer's bytes
// are all data, whatever its last byte.
Carried CarriedData(const ORV_answer_data* statement, const uint8_t* request, uint16_t requestLength,
                    const uint8_t* answer, uint16_t answerLength);
// The same by the statement of the module at address (a stand device address).
Carried CarriedData(uint8_t address, const uint8_t* request, uint16_t requestLength, const uint8_t* answer,
                    uint16_t answerLength);

// The version the program reads: the first two data bytes of a module's whole version answer (major, minor).
constexpr uint8_t kVersionSize = 2;
// Every record of a "CAN messages request" answer (the gateway's and M1's) takes this many bytes.
constexpr uint8_t kCanRecordSize = 13;
// The program reads a module's name from bytes 1 to 7 of its program name answer at most: up to its first
// zero byte or the end of the data, whichever comes first. The answer itself carries a name of any
// length (an empty one among them).
constexpr uint8_t kProgramNameSize = 7;
// The name that the program reads from the data of a whole program name answer (dataLength bytes).
int ProgramNameLength(const uint8_t* data, uint16_t dataLength);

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

// Who reads an answer, where the readers differ: the module command classes and the exchange log take
// every closed answer closed only; the loaders take a program name without its closing byte too.
enum class Reader : uint8_t { Modules, Loaders };
// Whether the reader takes the answer under the statement (null: none) without its closing byte though
// the statement gives it closed (a program name, to the loaders). A raw answer never has one.
bool MayComeUnclosed(const ORV_answer_data* statement, Reader reader);

// Whether an answer frame (received bytes, header included) to the request frame is, by its whole
// shape, a module's letter answer: sent to the PC in the request's mode, its header counting exactly
// the two payload bytes that came, [echoed command code, letter] and nothing more (no closing 0x0D).
// The gateway says so why a command for the unit failed; any other answer that is not whole is not one,
// whatever its bytes. Names first: where the reader takes the command's answer unclosed (MayComeUnclosed),
// [code, byte] is a one-letter name, never a letter answer.
bool IsLetterAnswer(const uint8_t* answer, uint16_t received, const uint8_t* request, Reader reader = Reader::Modules);

} // namespace orvanswer
