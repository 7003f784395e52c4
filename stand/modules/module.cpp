#include "stand/modules/module.h"

#include "stand/answers/answerstatement.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"
#include "stand/standfault.h"
#include "stand/standframe.h"

#include <algorithm>
#include <vector>

T_ORV_Module::T_ORV_Module(char channel, uint8_t address, QObject* parent)
    : QObject(parent)
    , message(standframe::kMaxFrameLength, standframe::kMaxFrameLength)
    , channel(channel)
    , address(address)
    , answerData(message.GetAnswerData())
{
    const uint8_t mode = standframe::kModeApplication;
    message.SetMode(&mode);
    message.SetChannel(&this->channel);
    message.SetAddress(&this->address);
}

T_ORV_Module::~T_ORV_Module() = default;

void T_ORV_Module::SendCommand(std::initializer_list<uint8_t> payload)
{
    const std::vector<uint8_t> bytes(payload);
    SendCommand(bytes.data(), static_cast<uint16_t>(bytes.size()));
}

void T_ORV_Module::SendCommand(const uint8_t* payload, uint16_t length)
{
    // A turn-on that a stop has cut sends nothing more; the stop's switch-off follows. Never inside a
    // command: the module is not left half-way through one.
    StandClock::CutPoint();
    // A settle pause that a stop cut ends before the next command, whichever sends it.
    StandClock::AwaitSettled();
    message.SetPayload(payload, &length);
    message.Send();

    answerComplete = false;
    dataLength = 0;
    if (message.IsStatusOk()) {
        emit orv_all_data(message.GetRequest(), message.GetAnswer(), message.GetAnswerLength());
        answerData = message.GetAnswerData();
        // Only this command's own answer confirms anything (a switch-off among them): an answer that is
        // cut short, or that another command, mode or address sent, is a stand error like a bad status.
        // So is one without the data its command states (an echo alone where a reading was due, a
        // count byte claiming more than follows): no reader ever takes a missing byte for a value.
        // Whole and its data as the one reading of answers gives them (stand/answers): a closed answer's
        // data without its closing byte, a raw answer's (the BDM loader's page) to its last byte.
        if (standframe::EchoesRequest(message.GetAnswer(), message.GetAnswerLength(), message.GetRequest())) {
            const orvanswer::Carried carried = CarriedData(payload, length);
            if (carried.Whole()) {
                answerComplete = true;
                dataLength = carried.dataLength;
                return;
            }
        }
        RaiseIncompleteAnswer();
    }
    emit orv_errorresponse_data(message.GetRequest(), message.GetStatus());
    Raise(ORV_Exception(message.GetStatus(), address, message.GetRequestData()));
}

void T_ORV_Module::RaiseIncompleteAnswer()
{
    // The error names the answer by its first bytes, how many came and whether their shape is a
    // letter answer; the answer area itself is cleared, so that no reader that catches the error takes
    // a byte of an answer that was not whole (or of one before it) for data.
    std::copy(answerData, answerData + ORV_Exception::kKeptBytes, failedAnswer);
    const ORV_Exception error = ORV_Exception::IncompleteAnswer(
        address, failedAnswer, message.GetAnswerDataLength(),
        orvanswer::IsLetterAnswer(message.GetAnswer(), message.GetAnswerLength(), message.GetRequest()));
    std::fill(message.GetAnswer(), message.GetAnswer() + message.GetAnswerCapacity(), uint8_t(0));
    Raise(error);
}

void T_ORV_Module::Refuse(const uint8_t* payload, uint16_t length)
{
    message.SetPayload(payload, &length);
    Raise(ORV_Exception(ORV_Exception::StatusRefused, address, message.GetRequestData()));
}

void T_ORV_Module::Raise(const ORV_Exception& error)
{
    if (faultRecord != nullptr)
        faultRecord->Record(error);
    throw error;
}

void T_ORV_Module::SendCanRecordCommand(uint8_t code, const uint8_t* record)
{
    constexpr int kRecordHeader = 5;
    constexpr int kMaxData = 8;
    const uint8_t length = record[4];
    uint8_t payload[2 + kRecordHeader + kMaxData] = {code, 0x01};
    if (length > kMaxData) {
        std::copy(record, record + kRecordHeader, payload + 2);
        Refuse(payload, 2 + kRecordHeader);
    }
    std::copy(record, record + kRecordHeader + length, payload + 2);
    SendCommand(payload, static_cast<uint16_t>(2 + kRecordHeader + length));
}

orvanswer::Carried T_ORV_Module::CarriedData(const uint8_t* payload, uint16_t length) const
{
    return orvanswer::CarriedData(address, payload, length, message.GetAnswerData(), message.GetAnswerDataLength());
}

void T_ORV_Module::RequestProgramName()
{
    SendCommand({'N'});
}

void T_ORV_Module::RequestFirmwareVersion()
{
    SendCommand({'V'});
}
