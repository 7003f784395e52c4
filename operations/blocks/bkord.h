#pragma once
// The model of a BKORD unit: what the stand collected on the unit's serial lines and CAN2, and the
// image of the display unit that the unit drives.

#include "operations/blocktesmar.h"

#include <QString>

#include <cstdint>

class QTextCodec;

class BlockBKORD : public BlockTESMAR
{
public:
    // The display: eight lines of 20 characters.
    static constexpr int kDisplaySize = 160;

    BlockBKORD(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    // Models 1, 11 and 12 carry the display link and the serial lines that the stand serves.
    bool Linked() const;

    QString GetHexText() const { return hexText; }
    QString GetSerialText() const { return serialText; }
    QString GetCanText() const { return canText; }
    QString GetDisplayText() const { return displayText; }
    void ClearHexText() { hexText.clear(); }
    void ClearSerialText() { serialText.clear(); }
    void ClearCanText() { canText.clear(); }
    void AppendHexText(const QString& text) { hexText += text; }
    void AppendSerialText(const QString& text) { serialText += text; }
    void AppendCanText(const QString& text) { canText += text; }
    void ClearDisplay();
    // A display message: bytes[0] the start position, then up to seven characters in the display's
    // code page; a zero byte leaves its position as it is. n is the message length.
    void WriteDisplay(const uint8_t* bytes, int n);

private:
    // The display's code page, used only here: the program's own locale codec stays as it is.
    QTextCodec* codec;
    QString hexText;
    QString serialText;
    QString canText;
    QString displayText;
};
