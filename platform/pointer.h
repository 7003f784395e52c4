#pragma once
// Moves the mouse pointer relative to where it is, as the idle guard needs it.

namespace platform {

// Moves the pointer by (dx, dy) screen units. Safe from any thread: the move itself is made in the
// application's thread, where the windowing system may be touched; without a GUI application it
// does nothing but count.
void MovePointerBy(int dx, int dy);

// Makes the moves still waiting for the application's thread at once; called from that thread
// when no event loop will run them any more (for example while the program shuts down).
void FlushPointerMoves();

// How many moves have been asked for since the program started (tests watch the idle guard with it).
int PointerMoveCount();

} // namespace platform
