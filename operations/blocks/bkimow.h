#pragma once
// The model of a BKIMOW unit: its serial line rate, its banner and key names, and the builders of the
// messages of its display protocol (characters at an address, and the two one-value messages).

#include "operations/blocktesmar.h"

#include <QByteArray>

#include <cstdint>

class BlockBKIMOW : public BlockTESMAR
{
public:
    BlockBKIMOW(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    static constexpr int kKeys = 19;
    static constexpr int kBannerSize = 48;
    static constexpr int kCharsMessageSize = 17;
    static constexpr int kValueMessageSize = 9;
    // Where a key's name goes on the display.
    static constexpr uint8_t kKeyLabelAddress = 22;

    static char HexDigit(int value);
    // Windows-1251 letters into the display's code page 866.
    static uint8_t DisplayByte(uint8_t byte);

    // Each builder fills its buffer and returns it; the buffer holds until the next call of that builder.
    const uint8_t* BuildCharsMessage(uint8_t address, const uint8_t* data, bool convert);
    const uint8_t* BuildBannerMessage(int offset);
    // Key k (0 to 18) at address 22; null for a key the unit does not have.
    const uint8_t* BuildKeyLabelMessage(int key);
    const uint8_t* BuildSMessage(uint value);
    const uint8_t* BuildLMessage(uint value);
    int GetBaudRate() const { return baudRate; }

    QByteArray banner;
    QByteArray keyLabels;
    uint8_t sMessage[kValueMessageSize] = {};
    uint8_t lMessage[kValueMessageSize] = {};
    uint8_t charsMessage[kCharsMessageSize] = {};
    int baudRate = 4800;

private:
    static void BuildValueMessage(uint8_t* buffer, char kind, uint value);
};
