#pragma once
// The model of a BGARN unit: up to three interface boards in the sockets X3, X4 and X5, and the
// socket the stand works on.

#include "operations/blocktesmar.h"

class BlockBGARN : public BlockTESMAR
{
public:
    // What the board in a socket does, as the stand drives and reads it.
    enum SocketKind {
        KindNone = 0,
        KindPulseSensor = 1,
        KindRs485 = 2,
        KindDarrot = 3,
        KindOneWire = 4,
        KindCurrentInput = 5,
        KindMillivoltInput = 6,
        KindVoltageInput = 7,
        KindSineInput = 8,
        KindResistanceInput = 9,
        KindFskAnswer = 10,
        KindRs232Answer = 11,
    };
    static constexpr int kSockets = 3;

    // The boards of a model: kind and stand line code per socket X3, X4, X5.
    struct SocketRow {
        int kind[kSockets];
        int line[kSockets];
    };
    // The row of a model number; models without a row carry no board the stand knows.
    static SocketRow SocketsOf(uint model);
    // 0 to 2 for the sockets X3 to X5 (compared case-sensitively), -1 for any other text.
    static int SocketNumberOf(const QString& socket);
    static QString SocketName(int number);
    // The software version with which model 9 keeps its pulse readings in other objects, its loop
    // current in 64ths: the version as the unit's text object reads (UnitObjectText).
    static bool IsOldFirmware(const QString& version);

    BlockBGARN(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    int SocketNumber() const { return SocketNumberOf(socket); }
    int SocketKind() const { return KindOf(socket); }
    int KindOf(const QString& socketText) const;
    // Placed in the byte that the line-closing SPI frame reads for this socket, so that only its line closes.
    int SocketLineCode() const;
    // The object code of measurement a (0 to 3) of the current socket; 0 where there is none.
    int ObjectIndex(int a) const;

    // The socket of the last parameter text, and the position of its first blank.
    QString socket;
    int blankPosition = -1;

private:
    SocketRow row;
};
