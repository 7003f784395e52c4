#pragma once
// How the numbers of a text are judged before anything reads them: a whole decimal number as a text
// writes it, and the fields that read as a number beyond the 32 bits a field carries. It knows no
// stand and no handler, so that the text's first judge (the stand operations) and the handlers that
// take single numbers judge by one rule.

#include <QString>
#include <QStringRef>

#include <initializer_list>
#include <optional>

// A whole decimal number as a text writes it: digits after an optional sign, nothing else (no blanks).
// Read wide: a number beyond 64 bits saturates, so that it lies outside every field it is judged on.
// Nothing when the text is empty or no such number.
std::optional<qint64> WholeNumber(const QStringRef& text);

// A decimal number as a text writes it in the system's number format or the C format ("2,5", "2.5",
// "1e20"); "inf" and "nan" read as such. Nothing when neither format reads it.
std::optional<double> DecimalNumber(const QString& text);

// The words of a number refused for its range: "USS count 65537 outside 0 to 65535, not sent".
QString OutsideRangeText(const char* what, const QString& value, qint64 low, qint64 high);

// The words of a field refused for being no number: "USS count x is no number, not sent".
QString NoNumberText(const char* what, const QString& field);

// Why a field that must be a whole number from low to high is refused: no such number
// (NoNumberText) or outside the range (OutsideRangeText); empty when it is one, or missing (empty).
QString WholeFieldRefusal(const char* what, const QString& field, qint64 low, qint64 high);

// Why the blank-separated fields of a command's text, named in order, are refused: a number beyond the
// 32 bits a field carries (NumberRefusal), or a field that is no whole number ("x", "-1", "48.5")
// (WholeFieldRefusal); either would read as 0 and be acted on. Empty when each is a whole number or
// missing.
QString FieldsRefusal(const QString& text, std::initializer_list<const char*> names);

// Why a field of a text is refused: it reads as a number above the 32 bits a field carries
// ("4294967296", "1e20", "inf"), which would otherwise read as 0 and be sent as 0; empty when it does not
// (a field that reads as no number at all stays 0). Worded as OutsideRangeText.
QString NumberRefusal(const char* what, const QString& field);

// The first such field among the blank-separated fields of a text (and the parts of a clock's
// "12:00:00" or "15/12/26"); empty when there is none.
QString TextNumbersRefusal(const QString& text);
