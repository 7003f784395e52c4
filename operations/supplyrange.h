#pragma once
// The supply voltage each unit type takes: the one table every reader of a unit's range asks (the
// connection that identifies a unit, the stand thread that learns a window's unit type).

#include <QString>

struct UnitSupplyRange {
    // The unit type as units name themselves (the "B" of the families that put one in front may be
    // left out, as GLIMA1 for BGLIMA).
    const char* prefix;
    // The model number that follows the prefix; 0 for every model the rows before it left.
    int model;
    int lowestVolts;
    int highestVolts;

    bool Holds(qint64 volts) const { return volts >= lowestVolts && volts <= highestVolts; }
    // "6–12 V", or "24 V" for a unit that takes one voltage only.
    QString Text() const;
};

// The range of a unit name (a name a unit gave, or the name a window or tester tests); null for a
// unit type the stand does not supply or a name of no known type (nothing is judged then).
const UnitSupplyRange* FindSupplyRange(const QString& unitName);

// The sentence of a unit's supply switched off because its volts are outside its range; failure is
// why the switch-off itself failed, empty when it went through.
QString OutsideRangeText(const QString& unitName, const UnitSupplyRange& range, qint64 volts,
                         const QString& failure = QString());
