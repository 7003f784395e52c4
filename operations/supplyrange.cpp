#include "operations/supplyrange.h"

#include <QCoreApplication>

namespace {

// The first row whose prefix the name begins with, and whose model (when the row names one) is the
// number after the prefix, decides: the models with ranges of their own come before their family.
constexpr UnitSupplyRange kRanges[] = {
    {"TIVEN", 0, 46, 51},   {"BSOMAR", 0, 46, 51},  {"BHUMRA", 0, 46, 51}, {"BGARN", 0, 46, 51},
    {"BFELK", 0, 46, 51},   {"BFOSK", 0, 46, 51},   {"GLIMB", 0, 46, 51},  {"GLIMC", 0, 46, 51},
    {"GLIMD", 0, 46, 51},   {"BHESP", 0, 46, 51},   {"BJURT", 0, 46, 51},  {"BKIMOW", 0, 24, 24},
    {"BKIMO", 0, 46, 51},   {"BLORT", 0, 46, 51},   {"BMOVR", 0, 46, 51},  {"BPALOR", 0, 46, 51},
    {"BPERVA", 0, 46, 51},  {"BWERN", 0, 46, 51},   {"BWOLK", 0, 46, 51},  {"BZEFT", 0, 46, 51},
    {"BLUSK", 0, 45, 55},   {"BNIRT", 0, 45, 55},   {"BRUSK", 0, 45, 55},  {"GLIMA", 0, 30, 180},
    {"BDREVK", 0, 35, 170}, {"BKORD", 51, 35, 170}, {"BKORD", 52, 40, 180}, {"BKORD", 0, 35, 100},
    // SELTA-1 takes 46-51 V only with its discrete inputs chosen, a part of its whole range.
    {"SELTA", 2, 20, 30},   {"SELTA", 0, 40, 150},  {"BNESTO", 0, 9, 36},  {"BMERK", 0, 6, 12},
    {"BZELMA", 0, 6, 12},   {"RONK", 0, 7, 11},     {"BTARP", 41, 5, 5},   {"BTARP", 71, 5, 5},
    {"BTARP", 0, 10, 20},   {"BVINTA", 0, 10, 10},  {"BVORKA", 0, 24, 24},
};

// The whole number that follows the prefix; 0 when none does.
int ModelAfter(const QString& name, int prefixLength)
{
    int model = 0;
    for (int i = prefixLength; i < name.size() && name.at(i).isDigit() && model < 100000; ++i)
        model = model * 10 + name.at(i).digitValue();
    return model;
}

const UnitSupplyRange* FindIn(const QString& name)
{
    for (const UnitSupplyRange& row : kRanges) {
        const QLatin1String prefix(row.prefix);
        if (!name.startsWith(prefix, Qt::CaseSensitive))
            continue;
        if (row.model == 0 || row.model == ModelAfter(name, prefix.size()))
            return &row;
    }
    return nullptr;
}

} // namespace

QString UnitSupplyRange::Text() const
{
    const QString volts = QCoreApplication::translate("OperationORV", "V");
    if (lowestVolts == highestVolts)
        return QString::number(lowestVolts) + QLatin1Char(' ') + volts;
    return QString::number(lowestVolts) + QChar(0x2013) + QString::number(highestVolts) + QLatin1Char(' ') + volts;
}

const UnitSupplyRange* FindSupplyRange(const QString& unitName)
{
    if (const UnitSupplyRange* row = FindIn(unitName))
        return row;
    // GLIMA1 and BGLIMA1, RONKT22 and BRONK are the same unit type: the families without a "B" of
    // their own get one in front on the stand side.
    if (unitName.startsWith(QLatin1Char('B')))
        return FindIn(unitName.mid(1));
    return nullptr;
}

QString OutsideRangeText(const QString& unitName, const UnitSupplyRange& range, qint64 volts, const QString& failure)
{
    if (failure.isEmpty())
        return QCoreApplication::translate("OperationORV",
                                           "%1 takes a supply of %2, not %3 V: its supply has been switched off.")
            .arg(unitName, range.Text(), QString::number(volts));
    return QCoreApplication::translate("OperationORV",
                                       "%1 takes a supply of %2, not %3 V: its supply could not be switched off (%4).")
        .arg(unitName, range.Text(), QString::number(volts), failure);
}
