#pragma once
// Test helpers around the simulated stand: reset, faults, and the trace of request frames.

#include "standsim/standsim_api.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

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

// "address:payload hex" of every request frame, oldest first, e.g. "3:2201013000".
QStringList TraceLines();
// The same lines of the frames sent to the given addresses only.
QStringList Sent(std::initializer_list<int> addresses);
// Whether a trace line starts with the given "address:hex" prefix.
bool TraceHas(const QString& prefix);
// The index of the first line from `from` on that starts with prefix; -1 when none does.
int IndexOf(const QStringList& lines, const QString& prefix, int from = 0);
// The payloads (hex) of the voltage commands the power supply received, oldest first.
QStringList SupplyVoltageCommands();

// "0x22 0x02 ..." style text of bytes, for readable failures.
QString Hex(const QByteArray& bytes);
// Bytes from a list of numbers.
QByteArray Bytes(std::initializer_list<int> values);

} // namespace testsupport
