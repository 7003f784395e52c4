/*
 * Drives the simulated stand for tests and turns what it recorded into values they can compare.
 * The trace helpers build on Trace(), which copies the recorded frames out one by one; the others
 * filter them, strip the four header bytes or turn them into text. The supply helpers read the
 * supply's present state instead, through SupplyChannels(), so they tell what it holds now and not
 * what was sent. Each call reads the stand afresh, so two calls in a row may differ while a worker
 * is still sending.
 */
#include "tests/support/standsim.h"

#include "stand/supplyrecord.h"

#include "stand/modules/powersupply.h"
#include "platform/windowthread.h"
#include "stand/orv_library.h"

#include <QStringList>

#include <algorithm>

namespace testsupport {

void ResetStand()
{
    // The units' clocks read the program's stand clock, so that a late thread moves both alike.
    StandSim_SetClock(&StandClock::NowMs);
    StandSim_Reset();
    // A stand just reset feeds nothing: what an earlier case left in the record is not this case's.
    supplyrecord::ResetForTest();
}

// Closes the process-wide library before opening it, since an earlier case may have left it open.
bool OpenStand()
{
    ResetStand();
    windowthread::AllowWait allow("the test's own stand, opened as the technician sets it up");
    ORV_Library& library = ORV_Library::Instance();
    library.CloseLibrary();
    library.OpenLibrary(QString::fromLatin1(kStandLibrary));
    // Cleared after the opening, so that a test's trace starts empty and frames sent while opening
    // are not taken for its own.
    StandSim_ClearTrace();
    return library.IsOpened();
}

void CloseStand()
{
    windowthread::AllowWait allow("the test's own stand, closed after its last window");
    ORV_Library::Instance().CloseLibrary();
}

QList<QByteArray> Trace()
{
    QList<QByteArray> frames;
    const int count = StandSim_TraceCount();
    for (int i = 0; i < count; ++i) {
        uint8_t buffer[512];
        // The result is checked apart from the buffer: a negative length skips the frame, and one
        // above 512 is cut to what the buffer holds.
        const int length = StandSim_TraceFrame(i, buffer, sizeof buffer, nullptr);
        if (length >= 0)
            frames.append(QByteArray(reinterpret_cast<const char*>(buffer), std::min(length, 512)));
    }
    return frames;
}

QList<QByteArray> TraceTo(int address)
{
    QList<QByteArray> frames;
    for (const QByteArray& frame : Trace()) {
        // The cast matters where char is signed: an address byte of 0x80 or more would otherwise
        // compare as negative and never match.
        if (!frame.isEmpty() && static_cast<uint8_t>(frame[0]) == address)
            frames.append(frame);
    }
    return frames;
}

QList<QByteArray> PayloadsTo(int address)
{
    QList<QByteArray> payloads;
    for (const QByteArray& frame : TraceTo(address))
        payloads << frame.mid(4);
    return payloads;
}

namespace {

// Needs a non-empty frame, as it reads the first byte; both callers skip empty ones. The address
// is written in decimal, the payload in lowercase hex.
QString Line(const QByteArray& frame)
{
    return QString::number(uint8_t(frame[0])) + QLatin1Char(':') + QString::fromLatin1(frame.mid(4).toHex());
}

} // namespace

QStringList TraceLines()
{
    QStringList lines;
    for (const QByteArray& frame : Trace()) {
        if (!frame.isEmpty())
            lines << Line(frame);
    }
    return lines;
}

// The lines keep the order of the trace, whatever the order of the addresses given.
QStringList Sent(std::initializer_list<int> addresses)
{
    QStringList lines;
    for (const QByteArray& frame : Trace()) {
        if (frame.isEmpty())
            continue;
        const int address = uint8_t(frame[0]);
        if (std::find(addresses.begin(), addresses.end(), address) != addresses.end())
            lines << Line(frame);
    }
    return lines;
}

bool TraceHas(const QString& prefix)
{
    return IndexOf(TraceLines(), prefix) >= 0;
}

// A negative start counts as 0, and one past the end finds nothing. To check an order, pass the
// previous result plus one.
int IndexOf(const QStringList& lines, const QString& prefix, int from)
{
    for (int i = std::max(from, 0); i < lines.size(); ++i) {
        if (lines[i].startsWith(prefix))
            return i;
    }
    return -1;
}

QStringList SupplyVoltageCommands()
{
    QStringList commands;
    for (const QByteArray& payload : PayloadsTo(3)) {
        if (payload.startsWith('\x22'))
            commands << QString::fromLatin1(payload.toHex());
    }
    return commands;
}

QList<ChannelSetting> SupplyVoltageSettings()
{
    QList<ChannelSetting> settings;
    for (const QByteArray& payload : PayloadsTo(3)) {
        if (!payload.startsWith('\x22') || payload.size() < 2)
            continue;
        const int count = static_cast<uint8_t>(payload[1]);
        // A value is taken only if all three of its bytes are there, whatever count the payload
        // claims. With 22 02 00 12 c0 01 00, channel 0 gives 0x12c0 = 4800; channel 1 would need 8
        // bytes of the 7, so it is dropped.
        for (int i = 0; i < count && 2 + 3 * (i + 1) <= payload.size(); ++i) {
            const int at = 2 + 3 * i;
            settings.append({static_cast<uint8_t>(payload[at]),
                             static_cast<uint8_t>(payload[at + 1]) * 256 + static_cast<uint8_t>(payload[at + 2])});
        }
    }
    return settings;
}

QList<SupplyChannel> SupplyChannels()
{
    uint8_t voltages[6] = {};
    uint8_t enabled[3] = {};
    StandSim_ModuleState(3, "voltages", voltages, sizeof voltages);
    StandSim_ModuleState(3, "enabled", enabled, sizeof enabled);
    QList<SupplyChannel> channels;
    // Two bytes per channel, high byte first, in hundredths of a volt: 09 60 is 2400, so 24.0 V.
    for (int i = 0; i < 3; ++i)
        channels.append(SupplyChannel{(voltages[2 * i] * 256 + voltages[2 * i + 1]) / 100.0, enabled[i] != 0});
    return channels;
}

bool SupplyHasNoVolts()
{
    for (const SupplyChannel& channel : SupplyChannels()) {
        if (channel.volts != 0.0)
            return false;
    }
    return true;
}

// Looser than SupplyIsOff(): a channel set to 24 V but switched off passes here and fails there,
// as does one switched on at 0 V.
bool SupplyFeedsNothing()
{
    for (const SupplyChannel& channel : SupplyChannels()) {
        if (channel.volts != 0.0 && channel.on)
            return false;
    }
    return true;
}

bool SupplyIsOff()
{
    for (const SupplyChannel& channel : SupplyChannels()) {
        if (channel.volts != 0.0 || channel.on)
            return false;
    }
    return true;
}

QString SupplyState()
{
    QStringList parts;
    const QList<SupplyChannel> channels = SupplyChannels();
    for (int i = 0; i < channels.size(); ++i) {
        parts << QStringLiteral("%1: %2 V %3")
                     .arg(i)
                     .arg(channels.at(i).volts, 0, 'f', 2)
                     .arg(channels.at(i).on ? QStringLiteral("on") : QStringLiteral("off"));
    }
    return parts.join(QStringLiteral("; "));
}

// The default number format drops trailing zeros, so 16.00 V reads "16" and 24.50 V reads "24.5".
QString ChannelVolts()
{
    QStringList volts;
    for (const SupplyChannel& channel : SupplyChannels())
        volts << QString::number(channel.volts);
    return volts.join(QLatin1Char(' '));
}

// Two lowercase digits per byte, separated by spaces and without a 0x prefix, such as "22 0a".
QString Hex(const QByteArray& bytes)
{
    QStringList parts;
    for (char byte : bytes)
        parts << QStringLiteral("%1").arg(static_cast<uint8_t>(byte), 2, 16, QLatin1Char('0'));
    return parts.join(QLatin1Char(' '));
}

// Only the low eight bits of each number are kept: 256 becomes 00 and -1 becomes ff.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(static_cast<char>(value & 0xFF));
    return bytes;
}

QStringList Hex(const QList<QByteArray>& list)
{
    QStringList texts;
    for (const QByteArray& bytes : list)
        texts << Hex(bytes);
    return texts;
}

QByteArray ModuleState(int address, const char* name)
{
    uint8_t buffer[256];
    const int length = StandSim_ModuleState(address, name, buffer, sizeof buffer);
    return length < 0 ? QByteArray("unknown") : QByteArray(reinterpret_cast<const char*>(buffer), std::min(length, 256));
}

// The current limit and the voltage are set before the channel is switched on, so it comes on with
// both in place.
void PowerUnits()
{
    windowthread::AllowWait allow("the test's own exchange, made as the technician sets the stand up");
    T_M2_PowerSupply powerSupply;
    powerSupply.SetChannelValues(T_M2_PowerSupply::CurrentLimit, 1, 0, 200, 0, 0, 0, 0);
    powerSupply.SetChannelValues(T_M2_PowerSupply::Voltage, 1, 0, 2400, 0, 0, 0, 0);
    powerSupply.SwitchChannels(1, 1);
}

QByteArray FrameBuffer(int address, int mode, const QByteArray& payload, int claimedLength)
{
    // Zero is a claim of its own; only a negative claimedLength means the payload's real size. A
    // 3-byte payload makes 7 bytes with its header, and 248 of filler follow.
    const int length = claimedLength < 0 ? payload.size() : claimedLength;
    QByteArray buffer = Bytes({address, mode, length >> 8, length & 0xFF}) + payload;
    buffer.append(QByteArray(255 - buffer.size(), char(0xEE)));
    return buffer;
}

// The pointer belongs to the byte string and holds only while that lives unchanged. An empty
// string that is not null still gives a non-null pointer.
const uint8_t* Data(const QByteArray& bytes)
{
    return bytes.isNull() ? nullptr : reinterpret_cast<const uint8_t*>(bytes.constData());
}

} // namespace testsupport
