#pragma once
// One entry of the exchange log: a text, or an exchange (request and answer, or request and library
// status) with the decoders that make its texts.

#include <QObject>
#include <QString>

#include <cstdint>

class ORV_generic_request_parser;
class ORV_generic_response_parser;

class ORV_log_event : public QObject
{
    Q_OBJECT

public:
    // Why the frames could not be read as one exchange.
    enum ParseErrorKind : uint8_t {
        AnswerAddressNotPc = 1, // answer byte 0 is not 0
        ModeMismatch = 2,       // the answer's mode differs from the request's
        UnknownAddress = 3,     // mode 2 with an address above 6
        UnknownMode = 4,        // a mode other than 1 and 2
        MissingFrame = 5,       // no frame was given, or too little of the answer to judge it
    };

    // A text event.
    explicit ORV_log_event(const QString& message, QObject* parent = nullptr);
    // The library failed with errorCode on this request (which may be null).
    ORV_log_event(const uint8_t* request, uint8_t errorCode, QObject* parent = nullptr);
    // An exchange; answerLength is how many answer bytes were received, header included, so that
    // nothing past them is read whatever the answer's header claims.
    ORV_log_event(const uint8_t* request, const uint8_t* answer, uint16_t answerLength, QObject* parent = nullptr);
    ~ORV_log_event() override;

    bool IsSuccess() const;
    bool CommandsMatch() const;
    QString GetDeviceText() const;
    QString GetCommandName() const;
    QString GetOperandText() const;
    QString GetResponseText() const;
    QString GetErrorText() const;

    bool IsMessage() const { return isMessage; }
    const QString& GetText() const { return text; }
    bool IsLinkError() const { return isLinkError; }
    int GetLinkStatus() const { return linkStatus; }
    int GetAddress() const { return address; }
    int GetMode() const { return mode; }
    bool HasParseError() const { return parseError; }
    uint8_t GetParseErrorKind() const { return parseErrorKind; }
    const ORV_generic_request_parser* GetRequestParser() const { return requestParser; }
    const ORV_generic_response_parser* GetResponseParser() const { return responseParser; }

    // The stand's name for a device address ("PowerSupply"), not translated; empty above 6.
    static QString DeviceName(int address);
    // The log text of a library status code, translated.
    static QString StatusText(int status);

private:
    void TakeRequest(const uint8_t* request);
    void CreateRequestParser(const uint8_t* frame);
    void CreateResponseParser(const uint8_t* frame, uint16_t payloadLength);
    void SetParseError(ParseErrorKind kind);

    QString text;
    bool isMessage = false;
    bool isLinkError = false;
    int address = 255;
    int mode = 255;
    uint8_t parseErrorKind = 0;
    ORV_generic_request_parser* requestParser = nullptr;
    ORV_generic_response_parser* responseParser = nullptr;
    bool parseError = false;
    int linkStatus = 0;
};
