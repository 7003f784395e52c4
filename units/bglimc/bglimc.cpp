// The BGLIMC unit package: its manual test window in the unit registry.
#include "framework/unitregistry.h"
#include "units/bglimc/dialogbglimc.h"

void RegisterBGLIMC()
{
    RegisterUnitWindow("GLIMC", &CreateDialog<DialogBGLIMC>);
}
