#pragma once
// Decoders of module M4's frames (the relay and load module, stand address 6, network B) for the
// exchange log.

#include "stand/decoders/generic.h"

// The module M4's command table: its log names and the statement of every answer.
const ORV_vocabulary& ORV_ReleSupplyVocabulary();

class ORV_ReleSupply_request_parser : public ORV_generic_request_parser
{
    Q_OBJECT

public:
    ORV_ReleSupply_request_parser(const uint8_t* frame, uint16_t length, QObject* parent);
};

class ORV_ReleSupply_response_parser : public ORV_generic_response_parser
{
    Q_OBJECT

public:
    ORV_ReleSupply_response_parser(const uint8_t* frame, uint16_t length, QObject* parent);

    QString GetResponseText() const override;
};
