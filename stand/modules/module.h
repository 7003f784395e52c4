#pragma once
// Base of the stand module command classes: one framed exchange per command, answers checked, errors thrown.

#include "stand/orvmessage.h"

#include <QObject>

#include <cstdint>
#include <initializer_list>

class ORV_Exception;
class StandFaultRecord;

class T_ORV_Module : public QObject
{
    Q_OBJECT

public:
    T_ORV_Module(char channel, uint8_t address, QObject* parent = nullptr);
    ~T_ORV_Module() override;

    // Sends the payload (command code first) as one stand frame and checks the answer;
    // throws ORV_Exception when the library fails or the answer is not this command's whole answer
    // (standframe::AnswersRequest).
    void SendCommand(const uint8_t* payload, uint16_t length);
    void SendCommand(std::initializer_list<uint8_t> payload);

    void RequestProgramName();
    void RequestFirmwareVersion();

    // The answer payload of the last exchange (byte 0 repeats the command code).
    const uint8_t* GetAnswer() const { return answerData; }
    // How many answer payload bytes were actually received (the terminator included).
    uint16_t GetAnswerLength() const { return message.GetAnswerDataLength(); }
    // Answer payload byte i, or 0 when the answer did not reach that far.
    uint8_t AnswerByte(uint16_t index) const;
    bool IsAnswerComplete() const { return answerComplete; }

    // Every stand module error this module raises from now on is recorded there first (null: none),
    // before any caller can catch it.
    void RecordFaultsIn(StandFaultRecord* record) { faultRecord = record; }

    char GetChannel() const { return channel; }
    uint8_t GetAddress() const { return address; }

signals:
    void orv_all_data(const uint8_t* data_request, const uint8_t* data_answer, uint16_t answer_length);
    void orv_errorresponse_data(const uint8_t* data_request, uint8_t errcode);

protected:
    // Puts a command that will not be sent into the request buffer and throws the stand error
    // for it, so that the error shows the refused command like any failed one.
    [[noreturn]] void Refuse(const uint8_t* payload, uint16_t length);
    // Sends [code, 1, one CAN record]: the record's five header bytes (its byte 4 the data length,
    // at most 8) and its data. A longer data length is refused.
    void SendCanRecordCommand(uint8_t code, const uint8_t* record);

private:
    [[noreturn]] void Raise(const ORV_Exception& error);

    NetworkMessage message;
    StandFaultRecord* faultRecord = nullptr;
    char channel;
    uint8_t address;
    bool answerComplete = false;
    const uint8_t* answerData;
};
