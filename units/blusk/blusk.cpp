// The BLUSK unit package: its manual test window and automatic tester in the unit registry.
#include "framework/unitregistry.h"
#include "units/blusk/blusk_autotester.h"
#include "units/blusk/dialogblusk.h"

void RegisterBLUSK()
{
    RegisterUnitWindow("BLUSK", &CreateDialog<DialogBLUSK>);
    RegisterUnitTester("BLUSK", &CreateAutotester<BLUSK_autotester>);
}
