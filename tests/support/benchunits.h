#pragma once
// The units of the simulated stand's built-in bench for the rows of the unit registry: the tables
// that run every window or every tester on the stand take their units from here, so that a row the
// bench has no unit of is seen rather than silently dropped.

#include "framework/autotester.h"
#include "framework/unitregistry.h"
#include "standsim/defaultscenario.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace benchunits {

struct BenchUnit {
    // The name the unit gives itself (what the main window hands to the registry).
    QString name;
    uint serial = 0;
    uint nodeId = 0;
    // The scenario that puts this unit on the bench; empty for the built-in bench.
    QByteArray scenario;

    QString SerialText() const { return QString::number(serial); }
    QString NodeIdText() const { return QString::number(nodeId); }
    // The model number at the end of the name (12 of "BMERK12"); 0 without one.
    uint Model() const;
};

// The model digits at the end of a unit name ("12" of "BMERK12", "" of "BVINTA").
inline QString ModelDigits(const QString& name)
{
    int from = name.size();
    while (from > 0 && name.at(from - 1).isDigit())
        --from;
    return name.mid(from);
}

inline uint BenchUnit::Model() const
{
    return ModelDigits(name).toUInt();
}

// The units of the built-in bench, in its order.
inline QJsonArray BuiltInUnits()
{
    return QJsonDocument::fromJson(kDefaultScenario).object().value(QStringLiteral("units")).toArray();
}

// A bench unit as it is; with a scenario of its own when it is not one of the built-in bench.
inline BenchUnit FromJson(const QJsonObject& unit, bool ownBench = false)
{
    BenchUnit bench{unit.value(QStringLiteral("deviceName")).toString(),
                    uint(unit.value(QStringLiteral("serial")).toInt()),
                    uint(unit.value(QStringLiteral("nodeId")).toInt()), QByteArray()};
    if (ownBench)
        bench.scenario = QJsonDocument(QJsonObject{{QStringLiteral("units"), QJsonArray{unit}}}).toJson();
    return bench;
}

// A bench unit's entry in its scenario (the built-in bench's, or its own bench's); empty when the
// scenario has none of that name.
inline QJsonObject UnitJson(const BenchUnit& unit)
{
    const QJsonArray bench = unit.scenario.isEmpty()
                               ? BuiltInUnits()
                               : QJsonDocument::fromJson(unit.scenario).object().value(QStringLiteral("units")).toArray();
    for (const QJsonValue& value : bench) {
        if (value.toObject().value(QStringLiteral("deviceName")).toString() == unit.name)
            return value.toObject();
    }
    return {};
}

// The same unit under another name, alone on a bench of its own.
inline BenchUnit Renamed(QJsonObject unit, const QString& name)
{
    unit.insert(QStringLiteral("deviceName"), name);
    return FromJson(unit, true);
}

inline const DialogEntry* RowOf(const DialogEntry*, const QString& name)
{
    return FindDialogEntry(name);
}
inline const AutotesterEntry* RowOf(const AutotesterEntry*, const QString& name)
{
    return FindAutotesterEntry(name);
}

template <class Entry>
bool HasCreator(const Entry& row)
{
    return row.create != nullptr || row.createWithText != nullptr;
}

// The rows of a registry table that create a window or a tester, in the registry's order.
template <class Entry>
QList<const Entry*> RowsWithCreator(const Entry* table, int count)
{
    QList<const Entry*> rows;
    for (int i = 0; i < count; ++i) {
        if (HasCreator(table[i]))
            rows << &table[i];
    }
    return rows;
}
inline QList<const DialogEntry*> WindowRows()
{
    int count = 0;
    const DialogEntry* table = DialogTable(&count);
    return RowsWithCreator(table, count);
}
inline QList<const AutotesterEntry*> TesterRows()
{
    int count = 0;
    const AutotesterEntry* table = AutotesterTable(&count);
    return RowsWithCreator(table, count);
}

// The unit that reaches a registry row: the first built-in unit whose name the registry maps to the
// row. A row no built-in unit reaches (a model of its own such as BLUSK7, or a type served by another
// family's window or tester such as BZELMA) takes the first unit of the same creator or family,
// renamed to the row's type ("BZELMA" + the model digits, or the whole "BLUSK7") and put on a bench
// of its own. Nothing when there is no such unit.
template <class Entry>
std::optional<BenchUnit> UnitFor(const Entry* row)
{
    const QJsonArray units = BuiltInUnits();
    for (const QJsonValue& value : units) {
        if (RowOf(row, value.toObject().value(QStringLiteral("deviceName")).toString()) == row)
            return FromJson(value.toObject());
    }
    const QString prefix = QString::fromLatin1(row->prefix);
    const QString family = prefix.left(prefix.size() - ModelDigits(prefix).size());
    for (const QJsonValue& value : units) {
        const QJsonObject unit = value.toObject();
        const QString name = unit.value(QStringLiteral("deviceName")).toString();
        const Entry* other = RowOf(row, name);
        const bool sameCreator =
            other != nullptr && other->create == row->create && other->createWithText == row->createWithText;
        if (sameCreator || name.startsWith(family))
            return Renamed(unit, family == prefix ? prefix + ModelDigits(name) : prefix);
    }
    return std::nullopt;
}

// A unit for a tester row and the tests it offers that no unit before it in the list does.
struct ModelUnit {
    BenchUnit unit;
    QStringList ownTests;
};

// The units that together reach every test a tester row offers across its models: the row's own
// unit (UnitFor) first, then, for each model from 0 to lastModel whose tester offers a test no unit
// before it does, the same unit renamed to that model (on a bench of its own). A name the registry
// would give another row is never used. Empty when the row has no unit.
inline QList<ModelUnit> UnitsPerModel(const AutotesterEntry* row, uint lastModel = 99)
{
    QList<ModelUnit> units;
    const std::optional<BenchUnit> first = UnitFor(row);
    if (!first)
        return units;
    QSet<QString> covered;
    const auto addIfOwnTests = [&units, &covered](const BenchUnit& unit) {
        const std::unique_ptr<GenericAutotester> tester(
            CreateUnitAutotester(unit.name, unit.SerialText(), unit.NodeIdText()));
        if (tester == nullptr)
            return;
        ModelUnit model{unit, {}};
        for (const QString& test : tester->GetTestNames()) {
            if (!covered.contains(test))
                model.ownTests << test;
        }
        if (model.ownTests.isEmpty())
            return;
        for (const QString& test : model.ownTests)
            covered.insert(test);
        units << model;
    };
    addIfOwnTests(*first);

    // The unit as the scenario gives it, to be renamed to the other models.
    const QJsonObject source = UnitJson(*first);
    const QString family = first->name.left(first->name.size() - ModelDigits(first->name).size());
    for (uint model = 0; model <= lastModel; ++model) {
        const QString name = family + QString::number(model);
        if (name != first->name && FindAutotesterEntry(name) == row)
            addIfOwnTests(Renamed(source, name));
    }
    return units;
}

} // namespace benchunits
