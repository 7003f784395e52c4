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
        const int digit = c.unicode() - '0';
        // Saturated, not wrapped: a longer number stays beyond every field.
        magnitude = magnitude > (kMost - digit) / 10 ? kMost : magnitude * 10 + digit;
    }
    return negative ? -magnitude : magnitude;
}

QString OutsideRangeText(const char* what, const QString& value, qint64 low, qint64 high)
{
    return QStringLiteral("%1 %2 outside %3 to %4, not sent").arg(QLatin1String(what), value).arg(low).arg(high);
}

QString NumberRefusal(const char* what, const QString& field)
{
    constexpr double kMost = 4294967295.0;
    const QString trimmed = field.trimmed();
    bool ok = false;
    double number = QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        number = QLocale::system().toDouble(trimmed, &ok);
    if (!ok || std::isnan(number) || number <= kMost)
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
