// The BHUMRA unit package: its manual test window and automatic tester in the unit registry.
#include "framework/unitregistry.h"
#include "units/bhumra/dialogbhumra.h"
#include "units/bhumra/bhumra_autotester.h"

void RegisterBHUMRA()
{
    RegisterUnitWindow("BHUMRA", &CreateDialog<DialogBHUMRA>);
    RegisterUnitTester("BHUMRA", &CreateAutotester<BHUMRA_autotester>);
}
