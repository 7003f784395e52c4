#pragma once
// The program's end, phase by phase, in the debug output with each phase's time from the request to
// end ("end: <phase> at <ms> ms"): where an end's seconds go, however it was asked for (a terminate
// signal, the main window's close). Lines come only while an end is under way; a close the technician
// then takes back (the exit question answered No) withdraws the request, and the next one counts afresh.

#include <QString>

namespace endclock {

// The request to end the program: the clock starts at the first, a later one is a phase of it.
void Requested(const QString& how);
// The end is not going on after all (the technician kept the program).
void Withdrawn();
// Whether an end is under way.
bool Running();
// The milliseconds since the request, or -1 without one.
qint64 ElapsedMs();
// A phase reached: its line, with the time from the request; nothing while no end is under way.
// Callable from any thread.
void Phase(const QString& phase);

} // namespace endclock
