#pragma once
// What the technician is told wherever an end that switches the unit off could not: that the unit
// may still be powered, and what to do about it.

#include <QString>

// problem: what failed, as a sentence of its own (left out when empty). inRussian: the text is
// Russian whatever the program's language, as the loaders' windows and logs are; otherwise it is in
// the program's language.
QString UnitLeftPoweredText(const QString& problem, bool inRussian);
