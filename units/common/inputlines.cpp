/*
 * Holds a constant table of input lines by model number and turns raw codes into display text. The
 * small helpers V, A, MV and None build the entries, so each row reads as the sequence of its
 * lines. InputLineTableForModel copies the matching row into a table of fixed size, and
 * LineReadingText works from a kind and a full scale alone, without looking at the rows.
 */
#include "units/common/inputlines.h"

#include <cstddef>
#include <initializer_list>

namespace {

// The list does not own its entries; the array behind it lives as long as the row it is written
// in, here the whole run. lineCount is written by hand and has to match the list.
struct Row {
    unsigned model;
    int lineCount;
    std::initializer_list<InputLine> lines;
};

constexpr InputLine V(unsigned nominal)
{
    return {LineVoltage, nominal, 1.0};
}
// The factor is passed separately because one full scale can go with different factors: 1500 is
// used with k1500 and with k1500Low.
constexpr InputLine A(unsigned nominal, double coefficient)
{
    return {LineCurrent, nominal, coefficient};
}
constexpr InputLine MV(unsigned nominal)
{
    return {LineShunt, nominal, 1.0};
}
constexpr InputLine None()
{
    return {};
}

// Current-sensor factors as the modifications' documentation gives them.
constexpr double k1500 = 0.10185185185185186;
// Twice k1500 at half the full scale, so both reach about 152.8 mV at full scale. Model 4 uses it
// too.
constexpr double k750Model1 = 0.20370370370370372;
constexpr double k3500 = 0.10476190476190475;
// At full scale this gives 750 x 0.10271, about 77.0 mV; k7500, k1000Model24 and k1500Low come to
// the same value with their own full scales.
constexpr double k750 = 0.1027077497665733;
constexpr double k4000 = 0.057291666666666664;
constexpr double k7500 = 0.010270774976657331;
constexpr double k1000Model24 = 0.07703081232492998;
constexpr double k1500Low = 0.05135387488328665;

// A model may appear once only, as the search stops at its first row, and a row may hold at most
// InputLineTable::kLines entries, because the copy does not check the index.
const Row kRows[] = {
    {1, 6, {V(4500), A(1500, k1500), A(1500, k1500), A(1500, k1500), A(1500, k1500), A(750, k750Model1)}},
    {2, 6, {V(4500), V(4500), A(3500, k3500), A(750, k750), A(750, k750), A(750, k750)}},
    {3, 4, {V(4500), A(750, k750), A(750, k750), A(750, k750)}},
    {4, 3, {V(4500), A(1500, k1500), A(750, k750Model1)}},
    {5, 2, {V(1000), A(4000, k4000)}},
    {6, 4, {V(2000), MV(150), MV(150), MV(150)}},
    {7, 3, {MV(150), MV(150), MV(150)}},
    {8, 3, {V(4500), V(4500), V(4500)}},
    {9, 6, {V(4500), MV(150), MV(75), MV(75), MV(75), MV(150)}},
    {10, 5, {V(4500), MV(150), MV(75), MV(75), MV(75)}},
    {11, 6, {V(4500), V(4500), V(4500), MV(150), MV(150), MV(150)}},
    {12, 2, {V(4500), MV(75)}},
    {13, 6, {V(4500), V(4500), V(4500), V(4500), MV(750), MV(750)}},
    {14, 6, {V(4500), MV(750), MV(750), MV(750), MV(750), MV(750)}},
    {15, 4, {V(4500), V(4500), V(4500), MV(750)}},
    {16, 5, {MV(750), MV(750), MV(750), MV(750), MV(750)}},
    {17, 6, {V(4500), MV(1500), MV(1500), MV(1500), MV(350), MV(1500)}},
    {20, 5, {V(2000), MV(150), MV(150), MV(150), MV(150)}},
    {21, 7, {V(2000), V(1000), V(1000), MV(75), MV(75), MV(75), MV(75)}},
    // Three lines counted, two defined: the third reads nothing.
    {23, 3, {V(2000), V(2000), None()}},
    {24, 8, {V(1000), A(7500, k7500), A(1000, k1000Model24), A(1000, k1000Model24), A(1000, k1000Model24),
             A(1000, k1000Model24), A(1000, k1000Model24), A(1000, k1000Model24)}},
    {28, 4, {V(4500), MV(225), MV(750), MV(750)}},
    {30, 5, {V(1000), A(1500, k1500Low), A(1500, k1500Low), A(1500, k1500Low), A(1500, k1500Low)}},
    {32, 4, {V(4500), MV(150), MV(75), MV(75)}},
    {33, 8, {V(1000), V(1000), A(1500, k1500Low), A(1500, k1500Low), A(1500, k1500Low), A(1500, k1500Low),
             A(1500, k1500Low), A(1500, k1500Low)}},
};

} // namespace

InputLineTable InputLineTableForModel(unsigned model)
{
    InputLineTable table;
    for (const Row& row : kRows) {
        if (row.model != model)
            continue;
        table.lineCount = row.lineCount;
        int i = 0;
        // Entries past the row's end keep their defaults: model 5 fills two and leaves six as
        // LineNone.
        for (const InputLine& line : row.lines)
            table.lines[static_cast<size_t>(i++)] = line;
        break;
    }
    return table;
}

QString LineReadingText(InputLineType type, unsigned fullScale, long raw)
{
    float perCode = 0.0f;
    QString unit;
    switch (type) {
    case LineVoltage:
        // Voltage codes use the full 16-bit range, so 65535 at a full scale of 4500 shows "4500.0
        // V".
        perCode = float(fullScale) / 65535.0f;
        unit = QStringLiteral(" V");
        break;
    case LineCurrent:
        // The divisor is the largest signed 16-bit value, so raw must already carry its sign:
        // -32767 at 1500 shows "-1500.0 A".
        perCode = float(fullScale) / 32767.0f;
        unit = QStringLiteral(" A");
        break;
    case LineShunt:
        perCode = float(fullScale) / 32767.0f;
        unit = QStringLiteral(" mV");
        break;
    case LineNone:
        break;
    }
    return QString::number(double(raw) * double(perCode), 'f', 1) + unit;
}
