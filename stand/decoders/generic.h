#pragma once
// Frame decoders: the readable texts of one stand frame for the exchange log, and what all decoders share.

#include "stand/answers/answerstatement.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

// One command of a micro-controller's vocabulary, with the plain rules its log texts follow.
// A rule marked Own is given by the decoder class itself (an override that switches on the command
// index); the bases fall back to the operand hex list, "not a success" and the generic answer text.
// The success rule serves only a command whose answer has no statement (its reset, its signature, a
// relayed answer): a stated answer is a success exactly when it is whole (ORV_answer_data).
struct ORV_command
{
    enum Operand : uint8_t { NoOperand, HexList, OwnOperand };
    enum Success : uint8_t { Always, CrRule, OwnSuccess };
    enum Answer : uint8_t { Text, HexDump, ProgramName, UnknownResponse, OwnAnswer };

    uint8_t code;
    const char* name; // shown translated in the request decoder's context
    Operand operand;
    Success success;
    Answer answer;
    const char* text; // the Text answer, translated in the response decoder's context
};

// A micro-controller's command table, shared by its request and response decoder; codes are distinct.
// Its answers are judged by the module's statements (stand/answers), which also hold the commands that
// the log names none for ("Unknown command"); an answer to one of those is never a success.
struct ORV_vocabulary
{
    const ORV_command* commands;
    uint8_t count;
    const ORV_answer_table* answers = nullptr; // null: the boot loader's, whose answers are not stated

    // The row of a named code; null for a code the log has no name for.
    const ORV_command* Find(uint8_t code) const;
};

// Text forms that every decoder shows the same way, whatever its translation context.
namespace orvtext {

// "0x" and two lower-case hex digits: 10 reads 0x0a.
QString HexByte(uint8_t byte);
// The hex byte forms of count bytes joined by ", ".
QString HexBytes(const uint8_t* bytes, uint16_t count);
// A value sent as its whole part and its hundredths: 12 and 5 read 12.05.
QString WholeHundredths(uint8_t whole, uint8_t hundredths);

} // namespace orvtext

class ORV_generic_request_parser : public QObject
{
    Q_OBJECT

public:
    // frame is a whole stand frame (header first); length is the payload length, bounded by the caller
    // to what the frame buffer holds. The payload is copied at once.
    ORV_generic_request_parser(const uint8_t* frame, uint16_t length, QObject* parent);
    ~ORV_generic_request_parser() override;

    virtual bool IsValid() const;
    virtual QString GetErrorText() const;
    virtual QString GetOperandText() const;
    virtual QString GetCommandName() const;

    static constexpr uint8_t kUnidentified = 0xFF;

    uint8_t GetCommandIndex() const { return commandIndex; }
    uint8_t GetCommandCount() const { return commandCount; }
    uint16_t GetLength() const { return length; }
    const uint8_t* GetPayload() const { return payload.data(); }

protected:
    // For decoders with a vocabulary: finds payload byte 0 in it.
    ORV_generic_request_parser(const uint8_t* frame, uint16_t length, QObject* parent,
                               const ORV_vocabulary& vocabulary);

    // The identified command's table row, or null.
    const ORV_command* Command() const;
    // Payload byte index, or 0 past the end; Has(n) says whether the payload holds n bytes.
    uint8_t Byte(uint16_t index) const { return index < length ? payload[index] : 0; }
    bool Has(uint16_t count) const { return length >= count; }
    // Translates in the context of the decoder's own class.
    QString OwnTr(const char* text) const;

    // The whole payload as hex, or "empty packet" (in the base's context) when it is empty.
    QString HexDumpText() const;
    // Bytes 1 to the last as hex, or "skipped operand" when only the command byte is there.
    QString OperandHexList() const;
    QString NoOperandText() const;

private:
    std::vector<uint8_t> payload;
    uint16_t length;
    uint8_t commandCount = 0;
    uint8_t commandIndex = kUnidentified;
    const ORV_command* commands = nullptr;
};

class ORV_generic_response_parser : public QObject
{
    Q_OBJECT

public:
    ORV_generic_response_parser(const uint8_t* frame, uint16_t length, QObject* parent);
    ~ORV_generic_response_parser() override;

    virtual bool IsSuccess() const;
    virtual QString GetErrorText() const;
    virtual QString GetResponseText() const;

    // The request payload (command code first) that this answer answers, which a statement that counts
    // the request's entries judges by; an answer decoded without it is judged by whole entries.
    void TakeRequest(const uint8_t* requestPayload, uint16_t requestLength);

    static constexpr uint8_t kUnidentified = 0xFF;

    uint8_t GetCommandIndex() const { return commandIndex; }
    uint8_t GetCommandCount() const { return commandCount; }
    uint16_t GetLength() const { return length; }
    const uint8_t* GetPayload() const { return payload.data(); }

protected:
    ORV_generic_response_parser(const uint8_t* frame, uint16_t length, QObject* parent,
                                const ORV_vocabulary& vocabulary);

    const ORV_command* Command() const;
    uint8_t Byte(uint16_t index) const { return index < length ? payload[index] : 0; }
    bool Has(uint16_t count) const { return length >= count; }
    QString OwnTr(const char* text) const;

    // The answer ends with 0x0D after its echo; an empty answer or an echo alone never does.
    bool EndsWithCr() const;
    // The micro-controller's reply to a command it does not know: the single byte '?'.
    bool IsLoneQuestionMark() const;
    // How the answer carries its command's data, by the one reading of answers (orvanswer::CarriedData).
    orvanswer::Carried DataReading() const;
    // The answer's data: the bytes after the echoed code, without a closing 0x0D (a raw answer's all).
    uint16_t AnswerDataLength() const;
    // The statement of the answer's command (by its echoed code); null when it has none.
    const ORV_answer_data* Statement() const;
    // Whether the answer holds the data its command's statement gives (the closing 0x0D is no data);
    // true for an unidentified command or a statement that states no length.
    bool HoldsStatedData() const;
    // Every payload byte as hex (an empty text for an empty payload).
    QString HexDumpText() const;
    // "empty packet", "command not identified" for a lone '?', else the hex dump.
    QString GenericAnswerText() const;
    QString UnknownResponseText() const;
    QString UnknownErrorText() const;
    // The Latin-1 text after the command byte, up to the end or the first zero byte.
    QString ProgramNameText() const;
    // prefix, byte index times factor with three decimals, " volt"; the generic answer text when the
    // answer does not reach that byte.
    QString ScaledVoltageText(const char* prefix, uint16_t index, double factor) const;
    // prefix, bytes index and index + 1 as a whole-and-hundredths value, then unit; the generic answer
    // text when the answer does not reach them. prefix and unit are translated in the own context.
    QString WholeHundredthsText(const char* prefix, uint16_t index, const char* unit) const;

private:
    std::vector<uint8_t> payload;
    uint16_t length;
    uint8_t commandCount = 0;
    uint8_t commandIndex = kUnidentified;
    const ORV_command* commands = nullptr;
    const ORV_answer_table* answers = nullptr;
    std::vector<uint8_t> request;
};

// How the log makes the two decoders of one micro-controller (or of the boot loader). A module's pair
// is made with Of<Request, Response>() and put in its address's row in stand/log/orv_decoder_map.cpp.
struct ORV_decoder_pair
{
    using RequestMaker = ORV_generic_request_parser* (*)(const uint8_t* frame, uint16_t length, QObject* parent);
    using ResponseMaker = ORV_generic_response_parser* (*)(const uint8_t* frame, uint16_t length, QObject* parent);

    RequestMaker makeRequest;
    ResponseMaker makeResponse;

    template <class Request, class Response>
    static constexpr ORV_decoder_pair Of()
    {
        return {&Make<Request, ORV_generic_request_parser>, &Make<Response, ORV_generic_response_parser>};
    }

private:
    template <class Decoder, class Base>
    static Base* Make(const uint8_t* frame, uint16_t length, QObject* parent)
    {
        return new Decoder(frame, length, parent);
    }
};

// Address 0, the stand's own ARM: no vocabulary, every frame read as raw bytes.
class ORV_ARM_ORV_request_parser : public ORV_generic_request_parser
{
    Q_OBJECT

public:
    ORV_ARM_ORV_request_parser(const uint8_t* frame, uint16_t length, QObject* parent);
};

class ORV_ARM_ORV_response_parser : public ORV_generic_response_parser
{
    Q_OBJECT

public:
    ORV_ARM_ORV_response_parser(const uint8_t* frame, uint16_t length, QObject* parent);
};

// Frames sent in boot-loader mode (mode 1), whatever the address.
extern const ORV_vocabulary ORV_BootLoader_vocabulary;

class ORV_BootLoader_request_parser : public ORV_generic_request_parser
{
    Q_OBJECT

public:
    ORV_BootLoader_request_parser(const uint8_t* frame, uint16_t length, QObject* parent);
};

class ORV_BootLoader_response_parser : public ORV_generic_response_parser
{
    Q_OBJECT

public:
    ORV_BootLoader_response_parser(const uint8_t* frame, uint16_t length, QObject* parent);

    bool IsSuccess() const override;
    QString GetErrorText() const override;
    QString GetResponseText() const override;
};
