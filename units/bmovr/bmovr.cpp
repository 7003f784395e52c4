// The BMOVR unit package: its manual test window in the unit registry.
#include "framework/unitregistry.h"
#include "units/bmovr/dialogbmovr.h"

void RegisterBMOVR()
{
    RegisterUnitWindow("BMOVR", &CreateDialog<DialogBMOVR>);
}
