// The TIVEN unit package: its manual test window and automatic tester in the unit registry.
#include "framework/unitregistry.h"
#include "units/tiven/dialogtiven.h"
#include "units/tiven/tiven_autotester.h"

void RegisterTIVEN()
{
    RegisterUnitWindow("TIVEN", &CreateDialog<DialogTIVEN>);
    RegisterUnitTester("TIVEN", &CreateAutotester<TIVEN_autotester>);
}
