// The BNIRT unit package: its manual test window in the unit registry.
#include "framework/unitregistry.h"
#include "units/bnirt/dialogbnirt.h"

void RegisterBNIRT()
{
    RegisterUnitWindow("BNIRT", &CreateDialog<DialogBNIRT>);
}
