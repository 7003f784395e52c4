#pragma once
// Base of the stand module command classes: one framed exchange per command, answers checked, errors thrown.

#include "stand/answers/answerstatement.h"
#include "stand/orv_exception.h"
#include "stand/orvmessage.h"

#include <QObject>

#include <cstdint>
#include <initializer_list>

class StandFaultRecord;

class T_ORV_Module : public QObject
{
    Q_OBJECT

public:
    T_ORV_Module(char channel, uint8_t address, QObject* parent = nullptr);
    ~T_ORV_Module() override;

    // Sends the payload (command code first) as one stand frame and checks the answer;
    // throws ORV_Exception when the library fails or the answer is not this command's whole answer:
    // its echo (standframe::EchoesRequest) and exactly the data that the command's statement gives,
    // closed by 0x0D unless the command's answer is raw data (orvanswer::CarriedData, by the module's
    // table of stand/answers).
    void SendCommand(const uint8_t* payload, uint16_t length);
    void SendCommand(std::initializer_list<uint8_t> payload);

    void RequestProgramName();
    void RequestFirmwareVersion();

    // The answer payload of the last exchange (byte 0 repeats the command code).
    const uint8_t* GetAnswer() const { return answerData; }
    // How many answer payload bytes were actually received (the terminator included).
    uint16_t GetAnswerLength() const { return message.GetAnswerDataLength(); }
    // The data of the last whole answer: the bytes between its echo and its closing 0x0D, as many as
    // the command's statement gives (a failed exchange leaves none). Readers index only below
    // AnswerDataLength, so they never read a byte that was not sent.
    const uint8_t* AnswerData() const { return answerData + 1; }
    uint16_t AnswerDataLength() const { return dataLength; }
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
    // Raises the stand error of an answer that came but is not this command's whole answer.
    [[noreturn]] void RaiseIncompleteAnswer();
    // How the last answer carries the data of the request payload's command (orvanswer::CarriedData).
    orvanswer::Carried CarriedData(const uint8_t* payload, uint16_t length) const;

    NetworkMessage message;
    StandFaultRecord* faultRecord = nullptr;
    char channel;
    uint8_t address;
    bool answerComplete = false;
    uint16_t dataLength = 0;
    const uint8_t* answerData;
    // The first bytes of the last answer that was not whole, which its stand error shows.
    uint8_t failedAnswer[ORV_Exception::kKeptBytes] = {};
};
