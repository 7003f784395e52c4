// The BHESP unit package: its manual test window in the unit registry.
#include "framework/unitregistry.h"
#include "units/bhesp/dialogbhesp.h"

void RegisterBHESP()
{
    RegisterUnitWindow("BHESP", &CreateDialog<DialogBHESP>);
}
