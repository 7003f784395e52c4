/*
 * Derives facts from unit names and checks typed text by plain character rules, holding no
 * changing state. One ASCII digit test underlies the number parsing, the serial and node checks
 * and the trimming of a name to its type. The line-edit validator defers to the same serial check
 * as other callers, so typing and later comparison agree.
 */
#include "app/unitnames.h"

#include "operations/unitidentity.h"

#include <QStringList>

namespace unitnames {

namespace {
bool IsDecimalDigit(QChar c)
{
    // QChar::isDigit would also accept other scripts' digits.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

uint DeviceNumber(const QString& unitName)
{
    if (unitName.startsWith(QLatin1String("RONKT")))
        return 1;
    if (unitName.startsWith(QLatin1String("RONKU")))
        return 2;
    if (unitName.startsWith(QLatin1String("LLS")))
        return 3;
    if (unitName.startsWith(QLatin1String("PRESSURE")))
        return 4;
    // Otherwise the first run of digits counts: "BKORD51" gives 51. No digits, or a number too big
    // for uint, gives 0.
    int first = 0;
    while (first < unitName.size() && !IsDecimalDigit(unitName.at(first)))
        ++first;
    int end = first;
    while (end < unitName.size() && IsDecimalDigit(unitName.at(end)))
        ++end;
    bool ok = false;
    const uint number = unitName.mid(first, end - first).toUInt(&ok, 10);
    return ok ? number : 0;
}

bool NeedsNodeId(const QString& unitName)
{
    // "BVORK" also covers "BVORKA".
    static const QStringList withoutNode = {
        QStringLiteral("RONKU"),   QStringLiteral("RONKT"),  QStringLiteral("BMERK"),
        QStringLiteral("BTARP"),   QStringLiteral("BVINTA"), QStringLiteral("BVORK"),
        QStringLiteral("BKIMOW"),  QStringLiteral("BKORD51"), QStringLiteral("BKORD52"),
        QStringLiteral("GLIMA"),
    };
    for (const QString& prefix : withoutNode) {
        if (unitName.startsWith(prefix))
            return false;
    }
    return true;
}

bool IsSerialNumber(const QString& text)
{
    if (text.isEmpty() || text.size() > 10)
        return false;
    for (const QChar c : text) {
        if (!IsDecimalDigit(c))
            return false;
    }
    // Ten digits at most cannot overflow the 64-bit conversion.
    return text.toULongLong() <= kMaxSerialNumber;
}

bool SameSerialNumber(const QString& first, const QString& second)
{
    // Compared as numbers, so "0071" equals "71"; invalid text matches nothing, not even itself.
    return IsSerialNumber(first) && IsSerialNumber(second) && first.toULongLong() == second.toULongLong();
}

bool IsNodeIdField(const QString& text)
{
    if (text.isEmpty() || text == QLatin1String("--") || text == QLatin1String("0"))
        return true;
    for (const QChar c : text) {
        if (!IsDecimalDigit(c))
            return false;
    }
    // A leading zero is refused, so "012" fails although "0" alone passed above.
    return text.at(0) != QLatin1Char('0') && text.size() <= 3 && NodeIdOfText(text) != 0;
}

bool IsFileSafeName(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // Letters of any script pass; dots, spaces and path separators do not.
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

QString UnitType(const QString& deviceName)
{
    int end = deviceName.size();
    // Stops at one character, so "BGARN22" gives "BGARN" but "22" gives "2".
    while (end > 1 && IsDecimalDigit(deviceName.at(end - 1)))
        --end;
    return deviceName.left(end);
}

} // namespace unitnames

SerialNumberValidator::SerialNumberValidator(QObject* parent)
    : QValidator(parent)
{
}

QValidator::State SerialNumberValidator::validate(QString& input, int& /*pos*/) const
{
    // Intermediate lets the field be emptied while editing.
    if (input.isEmpty())
        return Intermediate;
    return unitnames::IsSerialNumber(input) ? Acceptable : Invalid;
}
