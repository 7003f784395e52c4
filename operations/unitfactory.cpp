/*
 * Maps a unit name to the function that makes its model and to its handler set, through one
 * constant table searched from the top by prefix. A lookup creates nothing: the caller gets the
 * row and calls its maker, passing node id 0 where keepsNodeId is false, since the row only
 * records that. Order matters where one prefix begins another: BJURTEN stands before BJURT and
 * BVORKA before BVORK, and a new longer prefix must likewise go above its shorter one.
 */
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

// Gives every model class with a (name, node id, number) constructor the one signature the table's
// make column stores, so a row only names the class. The object comes from new and nothing here
// keeps or deletes it; that is left to whoever calls the maker.
template <class Model>
BlockTESMAR* Make(const QString& name, int nodeId)
{
    // The node id is passed on as given; dropping it is the caller's part, by the row's flag.
    return new Model(name, nodeId, 0);
}

// RONK models are made from the sensor type written after the type code.
BlockTESMAR* MakeRonk(const QString& name, int)
{
    // Skips the five letters of "BRONK", so "BRONK12" gives 12. The whole rest must read as a
    // decimal number: with nothing after the code, or with other letters in it, toUInt gives 0.
    return new BlockRONK(name.mid(5).toUInt(nullptr, 10));
}

using Row = UnitFactoryRow;

// A family whose handler set is not in this build yet makes its model and binds nothing.
const UnitFactoryRow kRows[] = {
    Row::For("BSELTA").Model(&Make<BlockSELTA>).Handlers(&SELTA_Handlers),
    Row::For("BLUSK").Model(&Make<BlockBLUSK>).Handlers(&BLUSK_Handlers),
    Row::For("BJURTEN").Model(&Make<BlockBJURTEN>).Handlers(&BJURTEN_Handlers),
    Row::For("BMOVR").Model(&Make<BlockBMOVR>).Handlers(&BMOVR_Handlers),
    Row::For("BPERVA").Model(&Make<BlockBPERVA>).Handlers(&BPERVA_Handlers),
    Row::For("BDREVK").Model(&Make<BlockBDREVK>).DropsNodeId().Handlers(&BDREVK_Handlers),
    Row::For("BPALOR").Model(&Make<BlockBPALOR>).Handlers(&BPALOR_Handlers),
    Row::For("BLORT").Model(&Make<BlockBLORT>).Handlers(&BLORT_Handlers),
    Row::For("BHESP").Model(&Make<BlockBHESP>).Handlers(&BHESP_Handlers),
    Row::For("BGLIMA").Model(&Make<BlockBGLIMA>).DropsNodeId().Handlers(&BGLIMA_Handlers),
    Row::For("BGLIMD").Model(&Make<BlockBGLIMD>).Handlers(&BGLIMD_Handlers),
    Row::For("BGLIMB").Model(&Make<BlockBGLIMB>).Handlers(&BGLIMB_Handlers),
    Row::For("BGLIMC").Model(&Make<BlockBGLIMC>).Handlers(&BGLIMC_Handlers),
    Row::For("BGARN").Model(&Make<BlockBGARN>).Handlers(&BGARN_Handlers),
    Row::For("BZEFT").Model(&Make<BlockBZEFT>).Handlers(&BZEFT_Handlers),
    Row::For("BMERK").Model(&Make<BlockBMERK>).Handlers(&BMERK_Handlers),
    Row::For("BZELMA").Model(&Make<BlockBMERK>).Handlers(&BMERK_Handlers),
    Row::For("BNESTO").Model(&Make<BlockBNESTO>).Handlers(&BNESTO_Handlers),
    Row::For("BHUMRA").Model(&Make<BlockBHUMRA>).Handlers(&BHUMRA_Handlers),
    Row::For("BFELK").Model(&Make<BlockBFELK>).Handlers(&BFELK_Handlers),
    Row::For("BFOSK").Model(&Make<BlockBFOSK>).Handlers(&BFOSK_Handlers),
    Row::For("BSOMAR").Model(&Make<BlockBSOMAR>).Handlers(&BSOMAR_Handlers),
    Row::For("BWOLK").Model(&Make<BlockBWOLK>).Handlers(&BWOLK_Handlers),
    Row::For("BTARP").Model(&Make<BlockTARP>).DropsNodeId().Handlers(&BTARP_Handlers),
    Row::For("BVINTA").Model(&Make<BlockBVINTA>).DropsNodeId().Handlers(&BVINTA_Handlers),
    Row::For("BKIMO2").Model(&Make<BlockBKIMO>).Handlers(&BKIMO_Handlers),
    Row::For("BKIMOW").Model(&Make<BlockBKIMOW>).DropsNodeId().Handlers(&BKIMOW_Handlers),
    Row::For("BJURT").Model(&Make<BlockBJURT>).Handlers(&BJURT_Handlers),
    Row::For("BRONK").Model(&MakeRonk).DropsNodeId().Handlers(&BRONK_Handlers),
    Row::For("BWERN").Model(&Make<BlockBWERN>).Handlers(&BWERN_Handlers),
    Row::For("BNIRT").Model(&Make<BlockBNIRT>).DropsNodeId().Handlers(&BNIRT_Handlers),
    Row::For("BKORD").Model(&Make<BlockBKORD>).Handlers(&BKORD_Handlers),
    Row::For("BVORKA").Model(&Make<BlockVORKA>).DropsNodeId().Handlers(&BVORKA_Handlers),
    Row::For("BVORK").Model(&Make<BlockVORK>).DropsNodeId().Handlers(&BVORK_Handlers),
    Row::For("BTIVEN").Model(&Make<BlockTIVEN>).Handlers(&BTIVEN_Handlers),
    Row::For("BRUSK").Model(&Make<BlockBRUSK>).Handlers(&BRUSK_Handlers),
    Row::For("TROVA").DropsNodeId().Handlers(&TROVA_Handlers),
};

} // namespace

// Writes the number of rows through count, which must not be null, and returns the first row. The
// rows are static, so the pointer stays valid while the program runs and must not be deleted.
const UnitFactoryRow* UnitFactoryTable(int* count)
{
    *count = int(sizeof kRows / sizeof kRows[0]);
    return kRows;
}

// Matches case and position exactly: a name in small letters or with a leading blank finds no row,
// nor does an empty one. Callers must handle a null result, and also a row whose make is null, as
// TROVA's is.
const UnitFactoryRow* FindUnitFactoryRow(const QString& unitName)
{
    for (const UnitFactoryRow& row : kRows) {
        // "BVORKA1" starts with both "BVORKA" and "BVORK"; the upper row returns first, so the
        // lower is not reached.
        if (unitName.startsWith(QLatin1String(row.prefix)))
            return &row;
    }
    return nullptr;
}
