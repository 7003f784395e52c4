#pragma once
// Reading the three-part fields of the unit values texts ("12:30:45", "3/7/24", "3.7.24").

#include <QChar>
#include <QString>

// Splits a field at the separator into three unsigned decimal numbers (0 for a part that is not one):
// the first is set only when the field holds a separator, the second and third (the rest of the field)
// only when it holds a second one; numbers whose parts are missing keep their values.
void SplitThree(const QString& field, QChar separator, uint* first, uint* second, uint* third);
