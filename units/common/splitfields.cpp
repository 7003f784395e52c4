/*
 * Each part is converted as soon as its end is found, so "3/7" still delivers 3 before the search
 * for a second separator fails and the function returns.
 */
#include "units/common/splitfields.h"

namespace {

uint Number(const QString& text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

void SplitThree(const QString& field, QChar separator, uint* first, uint* second, uint* third)
{
    const int one = field.indexOf(separator);
    if (one < 0)
        return;
    *first = Number(field.left(one));
    const int two = field.indexOf(separator, one + 1);
    if (two < 0)
        return;
    *second = Number(field.mid(one + 1, two - one - 1));
    *third = Number(field.mid(two + 1));
}
