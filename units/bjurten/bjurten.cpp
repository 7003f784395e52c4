// The BJURTEN unit package: its manual test window and automatic tester in the unit registry.
#include "framework/unitregistry.h"
#include "units/bjurten/bjurten_autotester.h"
#include "units/bjurten/dialogbjurten.h"

void RegisterBJURTEN()
{
    RegisterUnitWindow("BJURTEN", &CreateDialog<DialogBJURTEN>);
    RegisterUnitTester("BJURTEN", &CreateAutotester<BJURTEN_autotester>);
}
