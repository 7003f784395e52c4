// The BGLIMD unit package: its manual test window and automatic tester in the unit registry.
#include "framework/unitregistry.h"
#include "units/bglimd/bglimd_autotester.h"
#include "units/bglimd/dialogbglimd.h"

void RegisterBGLIMD()
{
    RegisterUnitWindow("GLIMD", &CreateDialog<DialogBGLIMD>);
    RegisterUnitTester("GLIMD", &CreateAutotester<BGLIMD_autotester>);
}
