#pragma once
// A request and an answer buffer with one exchange through the stand library; NetworkMessage adds the frame header.

#include <QObject>

#include <cstdint>

class ORVMessage : public QObject
{
    Q_OBJECT

public:
    ORVMessage(uint16_t requestCapacity, uint16_t answerCapacity, QObject* parent = nullptr);
    ~ORVMessage() override;

    // One exchange: sends the request on the channel and receives the answer.
    void Send();
    bool IsStatusOk() const { return status == expectedStatus; }

    uint8_t GetStatus() const { return status; }
    char GetChannel() const { return channel; }
    uint16_t GetRequestLength() const { return requestLength; }
    uint16_t GetAnswerLength() const { return answerLength; }
    uint16_t GetRequestCapacity() const { return requestCapacity; }
    uint16_t GetAnswerCapacity() const { return answerCapacity; }
    uint8_t* GetRequest() const { return request; }
    uint8_t* GetAnswer() const { return answer; }

    void SetChannel(const char* value) { channel = *value; }
    void SetRequestLength(const uint16_t* value);
    void SetAnswerLength(const uint16_t* value);
    // Copies count bytes into the request buffer at offset; bytes that would pass its end are dropped.
    void CopyIntoRequest(const uint16_t* offset, const uint16_t* count, const uint8_t* source);

private:
    char channel = 'B';
    uint8_t* request;
    uint8_t* answer;
    uint16_t requestLength = 0;
    uint16_t answerLength = 0;
    uint8_t status = 0;
    uint8_t expectedStatus = 0;
    uint16_t requestCapacity;
    uint16_t answerCapacity;
};

class NetworkMessage : public ORVMessage
{
    Q_OBJECT

public:
    NetworkMessage(uint16_t requestCapacity, uint16_t answerCapacity, QObject* parent = nullptr);

    void WriteHeader();
    void SetAddress(const uint8_t* value);
    void SetMode(const uint8_t* value);
    // The request becomes [address, mode, L high, L low, payload...]; a payload longer than the
    // buffer allows is cut to fit (no module command comes near that).
    void SetPayload(const uint8_t* payload, const uint16_t* length);
    void SetDataLength(const uint16_t* value);
    void SetCommand(const uint8_t* value);
    // Copies the L - 1 parameter bytes that follow the command byte.
    void SetData(const uint8_t* value);

    uint8_t GetAddress() const { return address; }
    uint8_t GetMode() const { return mode; }
    uint16_t GetDataLength() const { return payloadLength; }
    uint8_t GetCommand() const { return command; }
    uint8_t* GetRequestData() const { return GetRequest() + headerLength; }
    uint8_t* GetAnswerData() const { return GetAnswer() + headerLength; }
    // Answer bytes after the header; 0 when the answer is shorter than a header.
    uint16_t GetAnswerDataLength() const;

private:
    uint16_t MaxPayload() const;

    uint8_t headerLength = 4;
    uint8_t command = 0;
    uint8_t address = 0;
    uint8_t mode = 2;
    uint16_t payloadLength = 0;
};
