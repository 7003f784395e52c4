// The TIVEN unit package: its manual test window and automatic tester in the unit registry.
#include "framework/unitregistry.h"
#include "units/tiven/dialogtiven.h"

void RegisterTIVEN()
{
    RegisterUnitWindow("TIVEN", &CreateDialog<DialogTIVEN>);
}
