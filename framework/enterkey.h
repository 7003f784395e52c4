#pragma once
// Enter in a window's fields: it ends the entry there and presses none of the window's buttons.

class QDialog;

// A dialog gives every Enter that a field leaves unused to its default push button, and in a form
// built with the designer every push button is one in turn (auto-default): Enter in the voltage box
// would go on to press "Uнорм" and put another voltage on the unit. After this call such a key ends
// at the window instead. A field still takes Enter first (a spin box applies its value, a line edit
// finishes its text), and a push button that has the focus still answers Enter itself. Called by each
// window base once, at construction; the window owns what it installs.
void KeepEnterInFields(QDialog* window);
