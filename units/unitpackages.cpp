/*
 * Start-up registration of the unit packages runs from a fixed table of function pointers, walked
 * once from top to bottom per call. A package takes part only if it is both declared and listed
 * here; a declaration without a table entry still builds, but this code never calls it.
 */
#include "units/unitpackages.h"

// One line per unit package: its registration function, defined in units/<type>/<type>.cpp and
// named in kPackages below.
void RegisterBDREVK();
void RegisterBFELK();
void RegisterBFOSK();
void RegisterBGARN();
void RegisterBGLIMA();
void RegisterBGLIMB();
void RegisterBGLIMC();
void RegisterBGLIMD();
void RegisterBHESP();
void RegisterBHUMRA();
void RegisterBKIMO();
void RegisterBKIMOW();
void RegisterBJURT();
void RegisterBJURTEN();
void RegisterBKORD();
void RegisterBLORT();
void RegisterBMOVR();
void RegisterBNIRT();
void RegisterBLUSK();
void RegisterBMERK();
void RegisterBNESTO();
void RegisterBPALOR();
void RegisterBPERVA();
void RegisterBRUSK();
void RegisterBSOMAR();
void RegisterBTARP();
void RegisterBVINTA();
void RegisterBWERN();
void RegisterBWOLK();
void RegisterRONK();
void RegisterTIVEN();
void RegisterVORK();
void RegisterVORKA();
void RegisterBZEFT();
void RegisterSELTA();

namespace {

// The function name need not match the registry key: RegisterVORK files its window under "BVORK".
// An entry listed twice would be called twice.
void (*const kPackages[])() = {
    &RegisterBDREVK,
    &RegisterBFELK,
    &RegisterBFOSK,
    &RegisterBGARN,
    &RegisterBGLIMA,
    &RegisterBGLIMB,
    &RegisterBGLIMC,
    &RegisterBGLIMD,
    &RegisterBHESP,
    &RegisterBHUMRA,
    &RegisterBKIMO,
    &RegisterBKIMOW,
    &RegisterBJURT,
    &RegisterBJURTEN,
    &RegisterBKORD,
    &RegisterBLORT,
    &RegisterBMOVR,
    &RegisterBNIRT,
    &RegisterBLUSK,
    &RegisterBMERK,
    &RegisterBNESTO,
    &RegisterBPALOR,
    &RegisterBPERVA,
    &RegisterBRUSK,
    &RegisterBSOMAR,
    &RegisterBTARP,
    &RegisterBVINTA,
    &RegisterBWERN,
    &RegisterBWOLK,
    &RegisterRONK,
    &RegisterTIVEN,
    &RegisterVORK,
    &RegisterVORKA,
    &RegisterBZEFT,
    &RegisterSELTA,
};

} // namespace

void RegisterUnitPackages()
{
    // The loop takes its length from the array, so a new entry needs no count changed. The
    // functions return nothing, so no result is checked between packages.
    for (void (*registerPackage)() : kPackages)
        registerPackage();
}
