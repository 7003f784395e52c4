// The BGLIMD unit package: its manual test window in the unit registry.
#include "framework/unitregistry.h"
#include "units/bglimd/dialogbglimd.h"

void RegisterBGLIMD()
{
    RegisterUnitWindow("GLIMD", &CreateDialog<DialogBGLIMD>);
}
