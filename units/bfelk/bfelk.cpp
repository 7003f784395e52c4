// The BFELK unit package: its manual test window (it has no automatic tester) in the unit registry.
#include "framework/unitregistry.h"
#include "units/bfelk/dialogbfelk.h"

void RegisterBFELK()
{
    RegisterUnitWindow("BFELK", &CreateDialog<DialogBFELK>);
}
