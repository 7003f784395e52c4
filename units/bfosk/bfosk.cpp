// The BFOSK unit package: its manual test window in the unit registry.
#include "framework/unitregistry.h"
#include "units/bfosk/dialogbfosk.h"

void RegisterBFOSK()
{
    RegisterUnitWindow("BFOSK", &CreateDialog<DialogBFOSK>);
}
