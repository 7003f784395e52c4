// The RONK unit package: its manual test window in the unit registry.
#include "framework/unitregistry.h"
#include "units/ronk/dialogronk.h"

void RegisterRONK()
{
    RegisterUnitWindow("RONK", &CreateDialog<DialogRONK>);
}
