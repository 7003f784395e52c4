#pragma once
// Decoders of the BDM loader's frames (stand address 2, network B) for the exchange log.

#include "stand/decoders/generic.h"

// The BDM loader's command table: its log names and the statement of every answer.
const ORV_vocabulary& ORV_BDMLoadVocabulary();

class ORV_BDMLoad_request_parser : public ORV_generic_request_parser
{
    Q_OBJECT

public:
    ORV_BDMLoad_request_parser(const uint8_t* frame, uint16_t length, QObject* parent);
};

class ORV_BDMLoad_response_parser : public ORV_generic_response_parser
{
    Q_OBJECT

public:
    ORV_BDMLoad_response_parser(const uint8_t* frame, uint16_t length, QObject* parent);

    QString GetErrorText() const override;
    QString GetResponseText() const override;
};
