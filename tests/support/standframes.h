#pragma once
// Trace lines of the frames a handler sends, built from what they mean: M3's contact frame from the
// contacts and their states, a unit object write from its index, sub-index and value.

#include <QString>

#include <initializer_list>
#include <utility>

namespace testsupport {

// "5:050006..." with contact c (1-24) in state s (1 plus, 0 minus) for each pair.
inline QString ContactsFrame(std::initializer_list<std::pair<int, int>> contacts)
{
    unsigned char mask[6] = {};
    for (const auto& [contact, state] : contacts) {
        const int index = contact - 1;
        mask[5 - index / 4] |= static_cast<unsigned char>(1u << (2 * (index % 4) + (1 - state)));
    }
    QString line = QStringLiteral("5:050006");
    for (unsigned char byte : mask)
        line += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
    return line;
}

// "1:19..." writing bytes (1-4) of value, low byte first, to object index/sub.
inline QString ObjectWriteFrame(int index, int sub, int bytes, unsigned value)
{
    QString line = QStringLiteral("1:19%1%2%3").arg(index, 4, 16, QLatin1Char('0')).arg(sub, 2, 16, QLatin1Char('0'))
                       .arg(bytes, 2, 16, QLatin1Char('0'));
    for (int i = 0; i < 4; ++i)
        line += QStringLiteral("%1").arg(i < bytes ? (value >> (8 * i)) & 0xFF : 0u, 2, 16, QLatin1Char('0'));
    return line;
}

// "1:18..." reading object index/sub.
inline QString ObjectReadFrame(int index, int sub)
{
    return QStringLiteral("1:18%1%2").arg(index, 4, 16, QLatin1Char('0')).arg(sub, 2, 16, QLatin1Char('0'));
}

} // namespace testsupport
