// The BGLIMA unit package: its manual test window in the unit registry.
#include "framework/unitregistry.h"
#include "units/bglima/dialogbglima.h"

void RegisterBGLIMA()
{
    RegisterUnitWindow("GLIMA", &CreateDialog<DialogBGLIMA>);
}
