// The BTARP unit package: its manual test window in the unit registry.
#include "framework/unitregistry.h"
#include "units/btarp/dialogbtarp.h"

void RegisterBTARP()
{
    RegisterUnitWindow("BTARP", &CreateDialog<DialogBTARP>);
}
