// The BZEFT unit package: its manual test window and automatic tester in the unit registry.
#include "framework/unitregistry.h"
#include "units/bzeft/bzeft_autotester.h"
#include "units/bzeft/dialogbzeft.h"

void RegisterBZEFT()
{
    RegisterUnitWindow("BZEFT", &CreateDialog<DialogBZEFT>);
    RegisterUnitTester("BZEFT", &CreateAutotester<BZEFT_autotester>);
}
