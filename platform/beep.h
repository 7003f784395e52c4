#pragma once
// The short warning sound before a question to the technician.

namespace platform {

// Sounds the desktop's bell; counted, because a test machine has no speaker to listen to.
void Beep();
int BeepCount();

} // namespace platform
