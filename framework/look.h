#pragma once
// The program's look: the Fusion style with its own palette and a bold 10 pt font, the same on
// every bench PC whatever its desktop theme. Windows are laid out for it.

namespace look {

void ApplyBenchLook();

} // namespace look
