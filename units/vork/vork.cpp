// The VORK unit package: its manual test window in the unit registry.
#include "framework/unitregistry.h"
#include "units/vork/dialogvork.h"

void RegisterVORK()
{
    RegisterUnitWindow("BVORK", &CreateDialog<DialogVORK>);
}
