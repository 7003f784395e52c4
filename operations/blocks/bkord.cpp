/*
 * Keeps a 160-character image of the unit's display beside the collected line texts. WriteDisplay
 * decodes incoming characters one at a time and overwrites them in place, so the image keeps its
 * length until ClearDisplay refills it with spaces.
 */
#include "operations/blocks/bkord.h"

#include <QTextCodec>

BlockBKORD::BlockBKORD(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
    , codec(QTextCodec::codecForName("cp866"))
    , displayText(kDisplaySize, QLatin1Char(' '))
{
}

QString BlockBKORD::GetTypeName() const
{
    return QStringLiteral("BKORD");
}

uint BlockBKORD::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BKORD"));
}

bool BlockBKORD::Linked() const
{
    const uint model = GetModelNumber();
    return model == 1 || model == 11 || model == 12;
}

void BlockBKORD::ClearDisplay()
{
    displayText = QString(kDisplaySize, QLatin1Char(' '));
}

void BlockBKORD::WriteDisplay(const uint8_t* bytes, int n)
{
    // A message needs a start position inside the display and at least one character.
    if (bytes == nullptr || n < 2 || bytes[0] >= kDisplaySize)
        return;
    for (int i = 0; i + 1 < n; ++i) {
        const int position = bytes[0] + i;
        // Text past the end is dropped, not wrapped: a start of 158 leaves room for two
        // characters.
        if (position >= kDisplaySize)
            break;
        const char c = static_cast<char>(bytes[i + 1]);
        if (c == 0)
            continue;
        // Without the codec the byte is taken as Latin-1.
        const QString decoded = codec != nullptr ? codec->toUnicode(&c, 1) : QString(QLatin1Char(c));
        if (!decoded.isEmpty())
            displayText[position] = decoded.at(0);
    }
}
