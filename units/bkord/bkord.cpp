// The BKORD unit package: its manual test window and automatic tester in the unit registry.
#include "framework/unitregistry.h"
#include "units/bkord/bkord_autotester.h"
#include "units/bkord/dialogbkord.h"

void RegisterBKORD()
{
    RegisterUnitWindow("BKORD", &CreateDialog<DialogBKORD>);
    RegisterUnitTester("BKORD", &CreateAutotester<BKORD_autotester>);
}
