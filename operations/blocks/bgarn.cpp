/*
 * Maps a BGARN model and the currently chosen socket to the codes the stand needs. The constructor
 * looks up the model's row in kSocketRows once; KindOf and SocketLineCode then read that row by
 * socket number. ObjectIndex combines the board's kind, the socket, the model and the firmware
 * text into an object code. The public socket field selects what these work on, so it has to be
 * set before they are asked; a text that names no socket gives KindNone or 0.
 */
#include "operations/blocks/bgarn.h"

#include <QDebug>

namespace {

// By model number; the models not listed carry no board the stand knows.
const BlockBGARN::SocketRow kSocketRows[25] = {
    {{0, 0, 0}, {0, 0, 0}},     {{1, 1, 1}, {1, 2, 3}},     {{1, 1, 0}, {1, 2, 0}},     {{1, 1, 6}, {1, 2, 11}},
    {{10, 11, 1}, {25, 28, 3}}, {{10, 0, 1}, {25, 0, 3}},   {{2, 4, 1}, {4, 7, 3}},     {{2, 8, 0}, {4, 14, 0}},
    {{7, 7, 1}, {12, 13, 3}},   {{1, 1, 1}, {1, 2, 3}},     {{1, 1, 0}, {1, 2, 0}},     {{0, 0, 0}, {0, 0, 0}},
    {{5, 5, 0}, {8, 9, 0}},     {{1, 9, 9}, {1, 15, 16}},   {{2, 8, 1}, {4, 14, 3}},    {{4, 9, 9}, {6, 15, 16}},
    {{1, 1, 9}, {1, 2, 16}},    {{2, 2, 0}, {4, 5, 0}},     {{0, 0, 0}, {0, 0, 0}},     {{0, 0, 0}, {0, 0, 0}},
    {{0, 0, 0}, {0, 0, 0}},     {{11, 11, 11}, {27, 28, 29}}, {{3, 0, 0}, {37, 0, 0}}, {{4, 4, 4}, {6, 7, 0}},
    {{11, 0, 0}, {27, 0, 0}},
};

constexpr int Code(int index, int sub)
{
    // The sub-index fills the low byte: index 0x2500 with sub 3 gives 0x250003.
    return index * 256 + sub;
}

} // namespace

bool BlockBGARN::IsOldFirmware(const QString& version)
{
    return version == QLatin1String("03.07");
}

BlockBGARN::SocketRow BlockBGARN::SocketsOf(uint model)
{
    // model is unsigned, so one comparison covers the whole range; 25 and above get row 0, whose
    // kinds and lines are all zero.
    return model < sizeof kSocketRows / sizeof kSocketRows[0] ? kSocketRows[model] : kSocketRows[0];
}

int BlockBGARN::SocketNumberOf(const QString& socket)
{
    for (int number = 0; number < kSockets; ++number) {
        if (socket == SocketName(number))
            return number;
    }
    return -1;
}

QString BlockBGARN::SocketName(int number)
{
    return QStringLiteral("X") + QString::number(number + 3);
}

// The base is constructed before row, which GetModelNumber relies on when it calls NumberAfter.
BlockBGARN::BlockBGARN(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
    , row(SocketsOf(GetModelNumber()))
{
}

QString BlockBGARN::GetTypeName() const
{
    return QStringLiteral("BGARN");
}

uint BlockBGARN::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BGARN"));
}

int BlockBGARN::KindOf(const QString& socketText) const
{
    const int number = SocketNumberOf(socketText);
    return number < 0 ? KindNone : row.kind[number];
}

int BlockBGARN::SocketLineCode() const
{
    const int number = SocketNumber();
    return number < 0 ? 0 : row.line[number] << (8 * number);
}

int BlockBGARN::ObjectIndex(int a) const
{
    const uint model = GetModelNumber();
    // The version text counts for model 9 alone; another model with the same text keeps the usual
    // objects.
    const bool oldFirmware = model == 9 && IsOldFirmware(text);
    qDebug() << (oldFirmware ? "true" : "false") << model << text;
    const int number = SocketNumber();
    const int kind = SocketKind();
    if (a < 0 || a > 3 || number < 0)
        return 0;

    // X3 and X4 differ only in the sub-index, 1 or 2: measurement 1 on X4 is 0x2501 sub 2, or
    // 0x25C2 sub 2 with the old firmware.
    if (kind == KindPulseSensor && number < 2) {
        const int sub = number + 1;
        switch (a) {
        case 0: return oldFirmware ? Code(0x25C1, sub) : Code(0x2500, sub);
        case 1: return oldFirmware ? Code(0x25C2, sub) : Code(0x2501, sub);
        case 2: return oldFirmware ? Code(0x25C0, sub) : Code(0x6401, sub);
        default: return 0;
        }
    }
    // The place of X5's readings depends on the model. Those not named below use sub-index 3,
    // following X3 and X4. Models 6 and 8 are named for measurements 0 and 1 but not for 2, which
    // they read from 0x6401 sub 3.
    if (kind == KindPulseSensor) { // X5
        switch (a) {
        case 0:
            if (model == 4 || model == 5 || model == 6 || model == 8)
                return Code(0x2500, 1);
            if (model == 14)
                return Code(0x2503, 2);
            return oldFirmware ? Code(0x25C1, 3) : Code(0x2500, 3);
        case 1:
            if (model == 6 || model == 8)
                return Code(0x2500, 2);
            if (model == 14)
                return Code(0x2503, 3);
            if (model == 4 || model == 5)
                return Code(0x2501, 1);
            return oldFirmware ? Code(0x25C2, 3) : Code(0x2501, 3);
        case 2:
            if (model == 14)
                return Code(0x2503, 1);
            if (model == 4 || model == 5)
                return Code(0x6401, 1);
            return oldFirmware ? Code(0x25C0, 3) : Code(0x6401, 3);
        default: return 0;
        }
    }
    // The measurement selects the sub-index here: measurement 2 on X4 is 0x2501 sub 3 for model 17
    // and 0x2502 sub 3 for the others.
    if (kind == KindRs485 && number < 2) {
        // Model 17 keeps each socket's sensor data in an object of its own.
        return model == 17 ? Code(0x2500 + number, a + 1) : Code(0x2502, a + 1);
    }
    if (kind == KindOneWire && number < 2) {
        if (a == 0)
            return number == 0 && model == 15 ? Code(0x6401, 1) : Code(0x2501, 1);
        return a == 1 ? Code(0x2501, 4) : 0;
    }
    // The measurement number plays no part: 0 to 3 all give the same object, sub 1 for X3 and sub
    // 2 for X4.
    if ((kind == KindCurrentInput || kind == KindVoltageInput) && number < 2)
        return Code(0x6401, number + 1);
    if (kind == KindSineInput && number < 2)
        return a == 0 ? Code(0x2500, 1) : 0;
    // Counted from X4, so X4 is sub 1 and X5 is sub 2.
    if (kind == KindResistanceInput && number > 0)
        return a == 0 ? Code(0x2202, number) : 0;
    if (kind == KindMillivoltInput && number == 2)
        return Code(0x6401, 3);
    // Reached by kinds without a branch above, such as KindDarrot, and by kinds in a socket their
    // branch does not take, such as KindOneWire in X5.
    return 0;
}
