/*
 * Turns what was read from a unit into its node id, name and version texts, and judges the reply
 * from them. Node id 0 outranks the rest: without a node, the name is not looked at.
 */
#include "operations/unitidentity.h"

#include <QLatin1Char>

namespace {
const QString kUnknown = QStringLiteral("--");
} // namespace

uint NodeIdOfText(const QString& text)
{
    bool number = false;
    // Taken wide, so that "298" is refused rather than cut to a byte's 42.
    const qint64 value = text.trimmed().toLongLong(&number, 10);
    return number && IsNodeId(value) ? static_cast<uint>(value) : 0;
}

bool TellsName(const QString& nameRead)
{
    return nameRead != kUnknown && !nameRead.trimmed().isEmpty();
}

bool UnitIdentity::Identified() const
{
    return Kind() == ReplyKind::Identified;
}

ReplyKind UnitIdentity::Kind() const
{
    if (!Found())
        return ReplyKind::NoUnit;
    return TellsName(name) ? ReplyKind::Identified : ReplyKind::NameUnread;
}

QString UnitIdentity::NodeText() const
{
    return nodeId != 0 ? QString::number(nodeId) : kUnknown;
}

QString UnitIdentity::DeviceInfo() const
{
    return name + QLatin1Char(' ') + version;
}

QString UnitIdentity::Reply() const
{
    if (nodeId == 0)
        return QStringLiteral("-- -- --");
    return NodeText() + QLatin1Char(' ') + DeviceInfo();
}

QString UnitObjectText(const uint8_t* bytes, int size)
{
    int from = 0;
    // The size is tested before the byte, so a buffer of padding alone ends as an empty text. Two
    // blanks, "AB", a blank, a NUL and "X" give from 2 and to 5, trimmed to "AB".
    while (from < size && (bytes[from] == 0 || bytes[from] == ' '))
        ++from;
    int to = from;
    while (to < size && bytes[to] != 0)
        ++to;
    return QString::fromLatin1(reinterpret_cast<const char*>(bytes + from), to - from).trimmed();
}
