// The BVINTA unit package: its manual test window in the unit registry.
#include "framework/unitregistry.h"
#include "units/bvinta/dialogbvinta.h"

void RegisterBVINTA()
{
    RegisterUnitWindow("BVINTA", &CreateDialog<DialogBVINTA>);
}
