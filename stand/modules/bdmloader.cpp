/*
 * Gives the shared module base this loader's letter and address.
 */
#include "stand/modules/bdmloader.h"

#include "stand/standframe.h"

T_M2_BDMLoader::T_M2_BDMLoader()
    : T_ORV_Module('B', standframe::AddressBdmLoader)
{
}

T_M2_BDMLoader::~T_M2_BDMLoader() = default;
