// The BNESTO unit package: its manual test window and automatic tester in the unit registry.
#include "framework/unitregistry.h"
#include "units/bnesto/bnesto_autotester.h"
#include "units/bnesto/dialogbnesto.h"

void RegisterBNESTO()
{
    RegisterUnitWindow("BNESTO", &CreateDialog<DialogBNESTO>);
    RegisterUnitTesterWithText("BNESTO", &CreateAutotesterWithText<BNESTO_autotester>);
}
