// The BWOLK unit package: its manual test window and automatic tester in the unit registry.
#include "framework/unitregistry.h"
#include "units/bwolk/bwolk_autotester.h"
#include "units/bwolk/dialogbwolk.h"

void RegisterBWOLK()
{
    RegisterUnitWindow("BWOLK", &CreateDialog<DialogBWOLK>);
    RegisterUnitTester("BWOLK", &CreateAutotester<BWOLK_autotester>);
}
