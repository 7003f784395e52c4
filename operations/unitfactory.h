#pragma once
// The unit factory table: which unit model, turn-on step and handler set a unit name gets.

#include "operations/operationorv.h"

#include <QString>

class BlockTESMAR;

struct UnitFactoryRow {
    const char* prefix;
    // Makes the unit model (null: the row makes none); nodeId is already 0 where the row drops it.
    BlockTESMAR* (*make)(const QString& name, int nodeId);
    bool keepsNodeId;
    // The unit type's turn-on routine, null when the row has none (or its handler set is not in
    // this build yet); turnOnFirst runs it before the model is made.
    OperationORV::PlainHandler turnOn;
    bool turnOnFirst;
    OperationORV::SetParametersHandler setParameters;
    OperationORV::PlainHandler clearParameters;
    OperationORV::PlainHandler getTestValues;
    OperationORV::RequestHandler request;
    OperationORV::PlainHandler timer;
};

// The rows in the order they are tried; the first prefix the unit name starts with wins.
const UnitFactoryRow* UnitFactoryTable(int* count);
// The row for a unit name, or null.
const UnitFactoryRow* FindUnitFactoryRow(const QString& unitName);
