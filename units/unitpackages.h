#pragma once
// Puts the windows and testers of the unit packages into the unit registry; the program calls it
// once at start-up, before the first lookup.

void RegisterUnitPackages();
