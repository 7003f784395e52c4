// The BLORT unit package: its manual test window and automatic tester in the unit registry.
#include "framework/unitregistry.h"
#include "units/blort/blort_autotester.h"
#include "units/blort/dialogblort.h"

void RegisterBLORT()
{
    RegisterUnitWindow("BLORT", &CreateDialog<DialogBLORT>);
    RegisterUnitTester("BLORT", &CreateAutotester<BLORT_autotester>);
}
