#pragma once
// A unit's identification as its connection read it over CAN: its node id, the device name and the
// software version. Read once where the unit answers; the run, its CAN exchange test and the main
// window all take these fields, never a cut of the reply's text of their own.

#include <QString>

#include <cstdint>

struct UnitIdentity {
    // 0: no node answered (or none was searched).
    uint nodeId = 0;
    // "--" when the name or the version could not be read; the name may be empty (a unit that gave
    // none) and, as the version, may hold blanks inside.
    QString name = QStringLiteral("--");
    QString version = QStringLiteral("--");

    // A node answered the search (or the node id given was read): the reply is not "-- -- --".
    bool Found() const { return nodeId != 0; }
    // Found, and its name was read (it may still be empty): the unit told what it is.
    bool Identified() const;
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
