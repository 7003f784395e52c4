// The BPALOR unit package: its manual test window and automatic tester in the unit registry.
#include "framework/unitregistry.h"
#include "units/bpalor/bpalor_autotester.h"
#include "units/bpalor/dialogbpalor.h"

void RegisterBPALOR()
{
    RegisterUnitWindow("BPALOR", &CreateDialog<DialogBPALOR>);
    RegisterUnitTester("BPALOR", &CreateAutotester<BPALOR_autotester>);
}
