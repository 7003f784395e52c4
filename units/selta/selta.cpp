// The SELTA unit package: its manual test window and automatic tester in the unit registry.
#include "framework/unitregistry.h"
#include "units/selta/dialogselta.h"
#include "units/selta/selta_autotester.h"

void RegisterSELTA()
{
    RegisterUnitWindow("SELTA", &CreateDialog<DialogSELTA>);
    RegisterUnitTester("SELTA", &CreateAutotester<SELTA_autotester>);
}
