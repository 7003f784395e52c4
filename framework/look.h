#pragma once
// The program's look: the Fusion style with its own palette and a bold 10 pt font, the same on
// every bench PC whatever its desktop theme. Windows are laid out for it.

#include <QSize>

namespace look {

// The bench PC's screen, which every window fits.
constexpr QSize kBenchScreen(1280, 800);

void ApplyBenchLook();

} // namespace look
