// The BRUSK unit package: its manual test window (given the full unit name) and automatic tester in the
// unit registry.
#include "framework/unitregistry.h"
#include "units/brusk/brusk_autotester.h"
#include "units/brusk/dialogbrusk.h"

void RegisterBRUSK()
{
    RegisterUnitWindowWithText("BRUSK", &CreateDialogWithText<DialogBRUSK>);
    RegisterUnitTester("BRUSK", &CreateAutotester<BRUSK_autotester>);
}
