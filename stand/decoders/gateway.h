#pragma once
// Decoders of the CAN gateway's frames (stand address 1, network A) for the exchange log.

#include "stand/decoders/generic.h"

// The CAN gateway's command table: its log names and the statement of every answer.
const ORV_vocabulary& ORV_GatewayVocabulary();

class ORV_gateway_request_parser : public ORV_generic_request_parser
{
    Q_OBJECT

public:
    ORV_gateway_request_parser(const uint8_t* frame, uint16_t length, QObject* parent);
};

class ORV_gateway_response_parser : public ORV_generic_response_parser
{
    Q_OBJECT

public:
    ORV_gateway_response_parser(const uint8_t* frame, uint16_t length, QObject* parent);

    QString GetErrorText() const override;
    QString GetResponseText() const override;

private:
    // Answer bytes first to the last as hex, joined by ", ".
    QString HexFrom(uint16_t first) const;
};
