#pragma once
// Decoders of module M3's frames (the BHUMRA supply module, stand address 5, network B) for the
// exchange log.

#include "stand/decoders/generic.h"

// The module M3's command table: its log names and the statement of every answer.
const ORV_vocabulary& ORV_BHUMRASupplyVocabulary();

class ORV_BHUMRASupply_request_parser : public ORV_generic_request_parser
{
    Q_OBJECT

public:
    ORV_BHUMRASupply_request_parser(const uint8_t* frame, uint16_t length, QObject* parent);

    QString GetOperandText() const override;

private:
    QString FanStateText() const;
    QString GroundingText() const;
};

class ORV_BHUMRASupply_response_parser : public ORV_generic_response_parser
{
    Q_OBJECT

public:
    ORV_BHUMRASupply_response_parser(const uint8_t* frame, uint16_t length, QObject* parent);

    QString GetResponseText() const override;
};
