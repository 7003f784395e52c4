#pragma once
// The stand error: a failed exchange or an incomplete answer of one stand module.

#include <QException>
#include <QString>

#include <cstdint>

class ORV_Exception : public QException
{
public:
    // Status the program uses when it refuses a command before sending it (a value that does not
    // fit its frame field); the same number the library uses for a parameter it cannot set.
    static constexpr int StatusRefused = 3;

    ORV_Exception(int status, uint8_t address, const uint8_t* data);

    const char* what() const noexcept override;
    void raise() const override;
    ORV_Exception* clone() const override;

    // The module name the stand error shows for an address ("Unknown" for any other).
    static QString ModuleName(int address);

    int status;
    int address;
    QString moduleName;
    // The request payload (failed exchange) or the answer payload (incomplete answer); valid until the
    // module's next exchange.
    const uint8_t* data;
};
