#include "framework/valuesfields.h"

int TakeValueFields(const QString& values, int maxFields, const std::function<bool(int, const QString&)>& take)
{
    int start = 0;
    for (int field = 0; field < maxFields; ++field) {
        const int blank = values.indexOf(QLatin1Char(' '), start);
        if (blank < 0)
            break;
        const QString text = values.mid(start, blank - start);
        start = blank + 1;
        if (!take(field, text))
            break;
    }
    return start;
}
