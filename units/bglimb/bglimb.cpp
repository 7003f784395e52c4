// The BGLIMB unit package: its manual test window and automatic tester in the unit registry.
#include "framework/unitregistry.h"
#include "units/bglimb/bglimb_autotester.h"
#include "units/bglimb/dialogbglimb.h"

void RegisterBGLIMB()
{
    RegisterUnitWindow("GLIMB", &CreateDialog<DialogBGLIMB>);
    RegisterUnitTester("GLIMB", &CreateAutotester<BGLIMB_autotester>);
}
