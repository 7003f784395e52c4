// The BSOMAR unit package: its manual test window and automatic tester in the unit registry.
#include "framework/unitregistry.h"
#include "units/bsomar/bsomar_autotester.h"
#include "units/bsomar/dialogbsomar.h"

void RegisterBSOMAR()
{
    RegisterUnitWindow("BSOMAR", &CreateDialog<DialogBSOMAR>);
    RegisterUnitTester("BSOMAR", &CreateAutotester<BSOMAR_autotester>);
}
