#include "units/unitpackages.h"

// One line per unit package: its registration function, defined in units/<type>/<type>.cpp and
// named in kPackages below.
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
void RegisterBLORT();
void RegisterBMOVR();
void RegisterBNIRT();
void RegisterBPALOR();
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

namespace {

void (*const kPackages[])() = {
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
    &RegisterBLORT,
    &RegisterBMOVR,
    &RegisterBNIRT,
    &RegisterBPALOR,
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
};

} // namespace

void RegisterUnitPackages()
{
    for (void (*registerPackage)() : kPackages)
        registerPackage();
}
