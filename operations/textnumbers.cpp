/*
 * Reads numbers out of texts and words a refusal for those that do not fit; a refusal function
 * returns an empty string when it has no objection. FieldsRefusal puts each named field through
 * the size check and then the strict whole-number check, while TextNumbersRefusal checks size
 * alone. Both stop at the first refusal.
 */
#include "operations/textnumbers.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

std::optional<qint64> WholeNumber(const QStringRef& text)
{
    int at = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+')))
        at = 1;
    if (at == text.size())
        return std::nullopt;
    constexpr qint64 kMost = std::numeric_limits<qint64>::max();
    qint64 magnitude = 0;
    for (; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // With digit 7 the bound is 922337203685477580, so that magnitude still takes the 7 and
        // lands exactly on kMost; with digit 8 the bound is one lower and it saturates. The
        // magnitude never passes kMost, so negating it below cannot overflow.
        const int digit = c.unicode() - '0';
        // Saturated, not wrapped: a longer number stays beyond every field.
        magnitude = magnitude > (kMost - digit) / 10 ? kMost : magnitude * 10 + digit;
    }
    return negative ? -magnitude : magnitude;
}

std::optional<double> DecimalNumber(const QString& text)
{
    bool ok = false;
    const double system = QLocale::system().toDouble(text, &ok);
    if (ok)
        return system;
    const double plain = QLocale::c().toDouble(text, &ok);
    return ok ? std::optional<double>(plain) : std::nullopt;
}

QString OutsideRangeText(const char* what, const QString& value, qint64 low, qint64 high)
{
    return QStringLiteral("%1 %2 outside %3 to %4, not sent").arg(QLatin1String(what), value).arg(low).arg(high);
}

QString NoNumberText(const char* what, const QString& field)
{
    // The two-string arg fills both places in one pass, so a field that itself holds "%1" is shown
    // as typed.
    return QStringLiteral("%1 %2 is no number, not sent").arg(QLatin1String(what), field);
}

QString WholeFieldRefusal(const char* what, const QString& field, qint64 low, qint64 high)
{
    if (field.isEmpty())
        return QString();
    const std::optional<qint64> value = WholeNumber(QStringRef(&field));
    if (!value)
        return NoNumberText(what, field);
    if (*value < low || *value > high)
        return OutsideRangeText(what, field, low, high);
    return QString();
}

QString NumberRefusal(const char* what, const QString& field)
{
    constexpr double kMost = 4294967295.0;
    const QString trimmed = field.trimmed();
    const std::optional<double> number = DecimalNumber(trimmed);
    // NaN needs its own test: it compares false with kMost and would otherwise fall through to the
    // refusal, as "inf" must.
    if (!number || std::isnan(*number) || *number <= kMost)
        return QString();
    return OutsideRangeText(what, trimmed, 0, qint64(kMost));
}

QString TextNumbersRefusal(const QString& text)
{
    static const QRegularExpression kSeparators(QStringLiteral("[ :/]"));
    for (const QString& field : text.split(kSeparators, Qt::SkipEmptyParts)) {
        const QString refusal = NumberRefusal("Field", field);
        if (!refusal.isEmpty())
            return refusal;
    }
    return QString();
}

QString FieldsRefusal(const QString& text, std::initializer_list<const char*> names)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    int at = 0;
    for (const char* name : names) {
        const QString field = parts.value(at++).trimmed();
        QString refused = NumberRefusal(name, field);
        // Second, so that "1e20" is worded as out of range; "48.5" passes the size check and is
        // caught here.
        if (refused.isEmpty())
            refused = WholeFieldRefusal(name, field, 0, 4294967295LL);
        if (!refused.isEmpty())
            return refused;
    }
    return QString();
}
