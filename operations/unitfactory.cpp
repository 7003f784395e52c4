#include "operations/unitfactory.h"

#include "operations/blocks/bdrevk.h"
#include "operations/blocks/bfelk.h"
#include "operations/blocks/bfosk.h"
#include "operations/blocks/bgarn.h"
#include "operations/blocks/bglima.h"
#include "operations/blocks/bglimb.h"
#include "operations/blocks/bglimc.h"
#include "operations/blocks/bglimd.h"
#include "operations/blocks/bhesp.h"
#include "operations/blocks/bhumra.h"
#include "operations/blocks/bjurt.h"
#include "operations/blocks/bjurten.h"
#include "operations/blocks/bkimo.h"
#include "operations/blocks/bkimow.h"
#include "operations/blocks/bkord.h"
#include "operations/blocks/blort.h"
#include "operations/blocks/blusk.h"
#include "operations/blocks/bmerk.h"
#include "operations/blocks/bmovr.h"
#include "operations/blocks/bnesto.h"
#include "operations/blocks/bnirt.h"
#include "operations/blocks/bpalor.h"
#include "operations/blocks/bperva.h"
#include "operations/blocks/brusk.h"
#include "operations/blocks/bsomar.h"
#include "operations/blocks/btarp.h"
#include "operations/blocks/bvinta.h"
#include "operations/blocks/bwern.h"
#include "operations/blocks/bwolk.h"
#include "operations/blocks/bzeft.h"
#include "operations/blocks/ronk.h"
#include "operations/blocks/selta.h"
#include "operations/blocks/tiven.h"
#include "operations/blocks/vork.h"
#include "operations/blocks/vorka.h"

namespace {

template <class Model>
BlockTESMAR* Make(const QString& name, int nodeId)
{
    return new Model(name, nodeId, 0);
}

// RONK models are made from the sensor type written after the type code.
BlockTESMAR* MakeRonk(const QString& name, int)
{
    return new BlockRONK(name.mid(5).toUInt(nullptr, 10));
}

using O = OperationORV;

// Columns: prefix, model, keeps node id, turn-on routine, turn-on first, then the handler slots
// set, clear, values, request, timer. A family whose handler set is not in this build yet makes
// its model and binds nothing.
const UnitFactoryRow kRows[] = {
    {"BSELTA", &Make<BlockSELTA>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BLUSK", &Make<BlockBLUSK>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BJURTEN", &Make<BlockBJURTEN>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BMOVR", &Make<BlockBMOVR>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BPERVA", &Make<BlockBPERVA>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BDREVK", &Make<BlockBDREVK>, false, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BPALOR", &Make<BlockBPALOR>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BLORT", &Make<BlockBLORT>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BHESP", &Make<BlockBHESP>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BGLIMA", &Make<BlockBGLIMA>, false, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BGLIMD", &Make<BlockBGLIMD>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BGLIMB", &Make<BlockBGLIMB>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BGLIMC", &Make<BlockBGLIMC>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BGARN", &O::BGARN_MakeUnit, true, &O::TurnOnStandard70, false, &O::BGARN_SetParameters,
     &O::BGARN_ClearParameters, &O::BGARN_GetTestValues, &O::BGARN_Request, nullptr},
    {"BZEFT", &Make<BlockBZEFT>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BMERK", &Make<BlockBMERK>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BZELMA", &Make<BlockBMERK>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BNESTO", &Make<BlockBNESTO>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BHUMRA", &Make<BlockBHUMRA>, true, &O::BHUMRA_TurnOn, false, &O::BHUMRA_SetParameters,
     &O::BHUMRA_ClearParameters, &O::BHUMRA_GetTestValues, nullptr, nullptr},
    {"BFELK", &Make<BlockBFELK>, true, &O::BPERVA_ConnectLines, false, &O::BFELK_SetParameters,
     &O::BFELK_ClearParameters, &O::BFELK_GetTestValues, nullptr, nullptr},
    {"BFOSK", &Make<BlockBFOSK>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BSOMAR", &Make<BlockBSOMAR>, true, &O::BHUMRA_ConnectLines, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BWOLK", &Make<BlockBWOLK>, true, &O::TurnOnStandard70, true, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BTARP", &Make<BlockTARP>, false, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BVINTA", &Make<BlockBVINTA>, false, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BKIMO2", &Make<BlockBKIMO>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BKIMOW", &Make<BlockBKIMOW>, false, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BJURT", &Make<BlockBJURT>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BRONK", &MakeRonk, false, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BWERN", &Make<BlockBWERN>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BNIRT", &Make<BlockBNIRT>, false, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BKORD", &Make<BlockBKORD>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BVORKA", &Make<BlockVORKA>, false, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BVORK", &Make<BlockVORK>, false, &O::VORK_ConnectLines, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BTIVEN", &Make<BlockTIVEN>, true, &O::BHUMRA_ConnectLines, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BRUSK", &Make<BlockBRUSK>, true, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"TROVA", nullptr, false, &O::TROVA_ConnectLines, false, nullptr, nullptr, nullptr, nullptr, nullptr},
};

} // namespace

const UnitFactoryRow* UnitFactoryTable(int* count)
{
    *count = int(sizeof kRows / sizeof kRows[0]);
    return kRows;
}

const UnitFactoryRow* FindUnitFactoryRow(const QString& unitName)
{
    for (const UnitFactoryRow& row : kRows) {
        if (unitName.startsWith(QLatin1String(row.prefix)))
            return &row;
    }
    return nullptr;
}
