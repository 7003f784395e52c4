// The BWERN unit package: its manual test window (given the full unit name) and automatic tester in the
// unit registry.
#include "framework/unitregistry.h"
#include "units/bwern/bwern_autotester.h"
#include "units/bwern/dialogbwern.h"

void RegisterBWERN()
{
    RegisterUnitWindowWithText("BWERN", &CreateDialogWithText<DialogBWERN>);
    RegisterUnitTester("BWERN", &CreateAutotester<BWERN_autotester>);
}
