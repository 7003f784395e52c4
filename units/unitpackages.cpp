#include "units/unitpackages.h"

// One line per unit package: its registration function, defined in units/<type>/<type>.cpp and
// named in kPackages below.
void RegisterBFELK();
void RegisterBGARN();
void RegisterBGLIMA();
void RegisterBGLIMB();
void RegisterBGLIMC();
void RegisterBGLIMD();
void RegisterBHUMRA();
void RegisterBKIMO();
void RegisterBKIMOW();
void RegisterBLORT();
void RegisterBPALOR();
void RegisterBRUSK();
void RegisterBWERN();
void RegisterBWOLK();

namespace {

void (*const kPackages[])() = {
    &RegisterBFELK,
    &RegisterBGARN,
    &RegisterBGLIMA,
    &RegisterBGLIMB,
    &RegisterBGLIMC,
    &RegisterBGLIMD,
    &RegisterBHUMRA,
    &RegisterBKIMO,
    &RegisterBKIMOW,
    &RegisterBLORT,
    &RegisterBPALOR,
    &RegisterBRUSK,
    &RegisterBWERN,
    &RegisterBWOLK,
};

} // namespace

void RegisterUnitPackages()
{
    for (void (*registerPackage)() : kPackages)
        registerPackage();
}
