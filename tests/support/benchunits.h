#pragma once
// The units of the simulated stand's built-in bench that open the manual windows of the unit
// registry: the first bench unit of each window, so that a table with a row per unit covers every
// window once.

#include "framework/unitregistry.h"
#include "standsim/defaultscenario.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <QString>

namespace testsupport {

inline bool HasWindow(const DialogEntry& entry)
{
    return entry.create != nullptr || entry.createWithText != nullptr;
}

// Each a scenario unit object: "deviceName", "serial", "nodeId" ...
inline QList<QJsonObject> BenchUnits()
{
    QList<QJsonObject> units;
    QList<const DialogEntry*> covered;
    const QJsonArray bench = QJsonDocument::fromJson(kDefaultScenario).object().value(QStringLiteral("units")).toArray();
    for (const QJsonValue& value : bench) {
        const QJsonObject unit = value.toObject();
        const DialogEntry* entry = FindDialogEntry(unit.value(QStringLiteral("deviceName")).toString());
        if (entry == nullptr || !HasWindow(*entry) || covered.contains(entry))
            continue;
        covered << entry;
        units << unit;
    }
    return units;
}

// The model number a unit name ends with (0 when it has none): "BGLIMA3" is model 3.
inline uint ModelNumber(const QString& unit)
{
    const int digit = unit.indexOf(QRegularExpression(QStringLiteral("\\d")));
    return digit < 0 ? 0 : unit.mid(digit).toUInt();
}

} // namespace testsupport
