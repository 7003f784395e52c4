// The VORKA unit package: its manual test window in the unit registry.
#include "framework/unitregistry.h"
#include "units/vorka/dialogvorka.h"

void RegisterVORKA()
{
    RegisterUnitWindow("BVORKA", &CreateDialog<DialogVORKA>);
}
