// The BDREVK unit package: its manual test window and automatic tester in the unit registry.
#include "framework/unitregistry.h"
#include "units/bdrevk/bdrevk_autotester.h"
#include "units/bdrevk/dialogbdrevk.h"

void RegisterBDREVK()
{
    RegisterUnitWindow("BDREVK", &CreateDialog<DialogBDREVK>);
    RegisterUnitTester("BDREVK", &CreateAutotester<BDREVK_autotester>);
}
