#pragma once
// Decoders of module M1's frames (the ARM module, stand address 4, network B) for the exchange log.

#include "stand/decoders/generic.h"

// The module M1's command table: its log names and the statement of every answer.
const ORV_vocabulary& ORV_ARMSupplyVocabulary();

class ORV_ARMSupply_request_parser : public ORV_generic_request_parser
{
    Q_OBJECT

public:
    ORV_ARMSupply_request_parser(const uint8_t* frame, uint16_t length, QObject* parent);

    QString GetOperandText() const override;

private:
    QString ConnectionText() const;
    QString OutputPortText() const;
};

class ORV_ARMSupply_response_parser : public ORV_generic_response_parser
{
    Q_OBJECT

public:
    ORV_ARMSupply_response_parser(const uint8_t* frame, uint16_t length, QObject* parent);

    QString GetResponseText() const override;
};
