// The BGLIMC unit package: its manual test window and automatic tester in the unit registry.
#include "framework/unitregistry.h"
#include "units/bglimc/bglimc_autotester.h"
#include "units/bglimc/dialogbglimc.h"

void RegisterBGLIMC()
{
    RegisterUnitWindow("GLIMC", &CreateDialog<DialogBGLIMC>);
    RegisterUnitTester("GLIMC", &CreateAutotester<BGLIMC_autotester>);
}
