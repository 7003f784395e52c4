// The BGARN unit package: its manual test window and automatic tester in the unit registry.
#include "framework/unitregistry.h"
#include "units/bgarn/dialogbgarn.h"
#include "units/bgarn/bgarn_autotester.h"

void RegisterBGARN()
{
    RegisterUnitWindow("BGARN", &CreateDialog<DialogBGARN>);
    RegisterUnitTester("BGARN", &CreateAutotester<BGARN_autotester>);
}
