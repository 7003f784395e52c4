#pragma once
// The unit factory table: which unit model and handler set a unit name gets.

#include "operations/handlers/handlersets.h"

#include <QString>

class BlockTESMAR;

struct UnitFactoryRow {
    using MakeModel = BlockTESMAR* (*)(const QString& name, int nodeId);

    const char* prefix = "";
    // Makes the unit model (null: the row makes none); nodeId is already 0 where the row drops it.
    MakeModel make = nullptr;
    bool keepsNodeId = true;
    // The family's handler set (operations/handlers/<family>.cpp); null while it is not in this build.
    const UnitHandlerSet* handlers = nullptr;

    // Named columns, so that a row reads as what it gives its unit type:
    //   UnitFactoryRow::For("BXXX").Model(&Make<BlockBXXX>).Handlers(&BXXX_Handlers)
    static constexpr UnitFactoryRow For(const char* unitPrefix)
    {
        UnitFactoryRow row;
        row.prefix = unitPrefix;
        return row;
    }
    constexpr UnitFactoryRow Model(MakeModel makeModel) const
    {
        UnitFactoryRow row = *this;
        row.make = makeModel;
        return row;
    }
    // The model is made with node id 0, whatever node the unit answered with.
    constexpr UnitFactoryRow DropsNodeId() const
    {
        UnitFactoryRow row = *this;
        row.keepsNodeId = false;
        return row;
    }
    constexpr UnitFactoryRow Handlers(const UnitHandlerSet* set) const
    {
        UnitFactoryRow row = *this;
        row.handlers = set;
        return row;
    }
};

// The rows in the order they are tried; the first prefix the unit name starts with wins.
const UnitFactoryRow* UnitFactoryTable(int* count);
// The row for a unit name, or null.
const UnitFactoryRow* FindUnitFactoryRow(const QString& unitName);
