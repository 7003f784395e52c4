#pragma once
// Puts the windows and testers of the unit packages into the unit registry; the program calls it
// once at start-up, before the first lookup. A package registers itself in its own
// units/<type>/<type>.cpp with RegisterUnitWindow and RegisterUnitTester (framework/unitregistry.h).

void RegisterUnitPackages();
