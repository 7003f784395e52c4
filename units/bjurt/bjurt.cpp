// The BJURT unit package: its manual test window and automatic tester in the unit registry.
#include "framework/unitregistry.h"
#include "units/bjurt/bjurt_autotester.h"
#include "units/bjurt/dialogbjurt.h"

void RegisterBJURT()
{
    RegisterUnitWindow("BJURT", &CreateDialog<DialogBJURT>);
    RegisterUnitTester("BJURT", &CreateAutotester<BJURT_autotester>);
}
