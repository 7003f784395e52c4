// The BPERVA unit package: its manual test window in the unit registry.
#include "framework/unitregistry.h"
#include "units/bperva/dialogbperva.h"

void RegisterBPERVA()
{
    RegisterUnitWindow("BPERVA", &CreateDialog<DialogBPERVA>);
}
