// The BMERK unit package (also the BZELMA model): its manual test window and automatic tester in
// the unit registry.
#include "framework/unitregistry.h"
#include "units/bmerk/bmerk_autotester.h"
#include "units/bmerk/dialogbmerk.h"

void RegisterBMERK()
{
    for (const char* prefix : {"BMERK", "BZELMA"}) {
        RegisterUnitWindowWithText(prefix, &CreateDialogWithText<DialogBMERK>);
        RegisterUnitTester(prefix, &CreateAutotester<BMERK_autotester>);
    }
}
