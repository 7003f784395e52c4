#pragma once
// Test helpers around the simulated stand: reset, faults, and the trace of request frames.

#include "stand/standclock.h"
#include "standsim/standsim_api.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace testsupport {

// The settings name of the simulated stand's library.
inline const char* kStandLibrary = "ORVLibrarySTM.dll";

// The delay of a StandSimFaultDelay fault (stand milliseconds, scaled as every wait is) that makes an
// answer come wallMs of real time late.
inline int StandDelayLasting(int wallMs)
{
    return static_cast<int>(wallMs / StandClock::Scale());
}

// Resets the simulated stand (default scenario, no faults, empty trace).
void ResetStand();
// Opens the process-wide stand library on the simulated stand (after a reset); false when it failed.
bool OpenStand();
// Closes the process-wide stand library, as a test ends.
void CloseStand();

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
// Each channel value of those commands, oldest first: 0x22, the channel count, then per channel its
// number and the value in hundredths of a volt (high byte first).
struct ChannelSetting {
    int channel = 0;
    int hundredths = 0;
};
QList<ChannelSetting> SupplyVoltageSettings();
// The power supply's channels as the simulated stand holds them.
struct SupplyChannel {
    double volts = 0.0;
    bool on = false;
};
QList<SupplyChannel> SupplyChannels();
// Every channel of the power supply at 0 V and switched off.
bool SupplyIsOff();
// Every channel at 0 V or switched off: what the record of a supply left on counts as feeding nothing.
bool SupplyFeedsNothing();
// Every channel at 0 V, switched on or not: what a launched manual window finds at its open, whose
// own worker may already have switched a channel on at 0 V (its supply switch is off).
bool SupplyHasNoVolts();
// "0: 48.00 V on; 1: 0.00 V off; 2: 0.00 V off", for failure messages.
QString SupplyState();
// The volts of channels 0, 1 and 2, "16 16 16".
QString ChannelVolts();

// "0x22 0x02 ..." style text of bytes, for readable failures.
QString Hex(const QByteArray& bytes);
// The same text for each of a list of byte strings.
QStringList Hex(const QList<QByteArray>& list);
// Bytes from a list of numbers.
QByteArray Bytes(std::initializer_list<int> values);

// A module's state as the simulated stand reports it; "unknown" for a name it does not know.
QByteArray ModuleState(int address, const char* name);
// Supplies the units on the bench (24 V on channel 0, 2 A limit), so that they answer on CAN.
void PowerUnits();

// A frame in a 255-byte buffer, as the modules hold them: [address, mode, length high, length low]
// and the payload; the length claims claimedLength when given. The bytes past the frame are filler
// (0xEE) that nothing may read.
QByteArray FrameBuffer(int address, int mode, const QByteArray& payload, int claimedLength = -1);
// The bytes of a byte string for a C interface; null for a null byte string.
const uint8_t* Data(const QByteArray& bytes);

} // namespace testsupport
