// The BKIMOW unit package: its manual test window in the unit registry (the unit type has no
// automatic test).
#include "framework/unitregistry.h"
#include "units/bkimow/dialogbkimow.h"

void RegisterBKIMOW()
{
    RegisterUnitWindow("BKIMOW", &CreateDialog<DialogBKIMOW>);
}
