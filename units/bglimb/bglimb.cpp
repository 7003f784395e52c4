// The BGLIMB unit package: its manual test window in the unit registry.
#include "framework/unitregistry.h"
#include "units/bglimb/dialogbglimb.h"

void RegisterBGLIMB()
{
    RegisterUnitWindow("GLIMB", &CreateDialog<DialogBGLIMB>);
}
