#pragma once
// Decoders of the power supply's frames (stand address 3, network B) for the exchange log.

#include "stand/decoders/generic.h"

// The power supply's command table: its log names and the statement of every answer.
const ORV_vocabulary& ORV_PowerSupplyVocabulary();

class ORV_PowerSupply_request_parser : public ORV_generic_request_parser
{
    Q_OBJECT

public:
    ORV_PowerSupply_request_parser(const uint8_t* frame, uint16_t length, QObject* parent);

    QString GetOperandText() const override;

private:
    // "channels: <count>; " — the count the request claims, whatever follows it.
    QString ChannelHead() const;
    QString ChannelList() const;
    // Three-byte records (channel, whole, steps) of a value kind of the supply's commands; unit null
    // shows the whole part alone.
    QString ChannelRecords(const char* unit, int kind) const;
};

class ORV_PowerSupply_response_parser : public ORV_generic_response_parser
{
    Q_OBJECT

public:
    ORV_PowerSupply_response_parser(const uint8_t* frame, uint16_t length, QObject* parent);

    bool IsSuccess() const override;
    QString GetErrorText() const override;
    QString GetResponseText() const override;

private:
    // prefix, the value of bytes 1 and 2, unit; the generic answer text when the answer does not
    // reach them.
    QString ReadingText(const char* prefix, const char* unit) const;
    QString ReadingList(const char* prefix, const char* unit) const;
};
