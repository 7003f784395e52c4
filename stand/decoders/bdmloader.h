#pragma once
// Decoders of the BDM loader's frames (stand address 2, network B) for the exchange log.

#include "stand/decoders/generic.h"

// The BDM loader's command table: its log names and the statement of every answer.
const ORV_vocabulary& ORV_BDMLoadVocabulary();

// The words of the BDM loader's numbered refusal of a sector erase (0x05) or a page load (0x06), whose
// answer [code, number] names what failed: the source text, translated in the response decoder's
// context (ORV_BDMLoad_response_parser); null for another command or a number that neither names.
// The one table of those words, for the log and for whoever says a refusal to the technician.
const char* ORV_BDMLoadRefusalText(uint8_t code, uint8_t number);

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
