#pragma once
// A unit's identification as its connection read it over CAN: its node id, the device name and the
// software version. Read once where the unit answers; the run, its CAN exchange test and the main
// window all take these fields, never a cut of the reply's text of their own.

#include <QString>

#include <cstdint>

// The one rule of a CAN node id: 1 to 127. Every place that takes a node id from outside (a field, a
// setting, a command text, a reply) asks this before the number is narrowed or sent.
constexpr bool IsNodeId(qint64 value)
{
    return value >= 1 && value <= 127;
}
// A node id as the fields and texts write it (decimal, blanks around it allowed): the node id, or 0
// when the text holds none ("", "--", "0", "298", "x").
uint NodeIdOfText(const QString& text);

// What a connection's reply says of the unit with the searched serial number.
enum class ReplyKind {
    // No node answered (or a node id given without a search did not answer its name).
    NoUnit,
    // A node answered the search, but it did not tell its type: its name could not be read, or it
    // read empty (blanks, NULs or dashes alone).
    NameUnread,
    // A node answered and told its name.
    Identified,
};

// The one rule of a name read from a unit: whether it tells what the unit is. "--" (the name could
// not be read) does not, nor does an empty one (a name object of blanks reads empty): a run, its CAN
// exchange test and the main window judge no type by it.
bool TellsName(const QString& nameRead);

struct UnitIdentity {
    // 0: no node answered (or none was searched).
    uint nodeId = 0;
    // "--" when the name or the version could not be read; the name may be empty (a unit that gave
    // none, which TellsName counts as unread) and, as the version, may hold blanks inside.
    QString name = QStringLiteral("--");
    QString version = QStringLiteral("--");

    // A node answered the search (or the node id given was read): the reply is not "-- -- --".
    bool Found() const { return nodeId != 0; }
    // Found, and the name read tells what it is (TellsName).
    bool Identified() const;
    // The judgement of the reply that the main window and the run both make.
    ReplyKind Kind() const;
    // The node id as the fields and the reply write it: decimal, or "--".
    QString NodeText() const;
    // "<name> <version>": the device information as the exchange log and the loaders show it.
    QString DeviceInfo() const;
    // "<node> <name> <version>", or "-- -- --" when no node answered: the connection's reply as the
    // logs write it.
    QString Reply() const;
};

// A text object of the unit's dictionary (the device name, the software version) as every reader
// takes it: the bytes up to the first NUL after any leading padding, with the blanks around them
// trimmed. CANopen strings come padded with blanks or NULs to their object's size.
QString UnitObjectText(const uint8_t* bytes, int size);
