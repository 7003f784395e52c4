#pragma once
// Test helpers around the simulated stand: reset, faults, and the trace of request frames.

#include "standsim/standsim_api.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace testsupport {

// The settings name of the simulated stand's library.
inline const char* kStandLibrary = "ORVLibrarySTM.dll";

// Resets the simulated stand (default scenario, no faults, empty trace).
void ResetStand();
// Opens the process-wide stand library on the simulated stand (after a reset); false when it failed.
bool OpenStand();

// The request frames the stand received since the last reset or ClearTrace, oldest first.
QList<QByteArray> Trace();
// Only the frames sent to one address.
QList<QByteArray> TraceTo(int address);
// The payloads (frame header stripped) of the frames sent to one address.
QList<QByteArray> PayloadsTo(int address);

// "0x22 0x02 ..." style text of bytes, for readable failures.
QString Hex(const QByteArray& bytes);
// Bytes from a list of numbers.
QByteArray Bytes(std::initializer_list<int> values);

} // namespace testsupport
