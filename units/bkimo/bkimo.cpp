// The BKIMO unit package: its manual test window in the unit registry. The tester row of BKIMO keeps
// no creator: the unit type has no automatic test in the program.
#include "framework/unitregistry.h"
#include "units/bkimo/dialogbkimo.h"

void RegisterBKIMO()
{
    RegisterUnitWindow("BKIMO", &CreateDialog<DialogBKIMO>);
}
