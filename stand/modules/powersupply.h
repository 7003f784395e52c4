#pragma once
// Commands of the M2 power supply micro-controller (three unit supply channels, BDM controller switch).

#include "stand/modules/module.h"

#include <functional>
#include <vector>

class T_M2_PowerSupply : public T_ORV_Module
{
public:
    enum Kind { Voltage = 0, CurrentLimit = 1, Power = 2 };

    // Command codes of the supply's several-channel commands and of its BDM supply switch, as this
    // module, the loaders' own frames and the exchange log read them.
    enum Code : uint8_t {
        BdmSupplySwitch = 0x0D,
        SwitchOn = 0x20,
        SwitchOff = 0x21,
        SetVoltages = 0x22,
        SetCurrentLimits = 0x23,
        SetPowerLimits = 0x24,
        ReadVoltages = 0x25,
        ReadCurrents = 0x26,
        ReadPowers = 0x27,
    };

    // A several-channel command is [code, count, entries]: an entry is a channel byte for a switch or
    // a reading, a setting's (channel, whole, steps) for the three settings.
    static constexpr int kFirstEntry = 2;
    static constexpr int EntryLength(uint8_t code) { return code >= SetVoltages && code <= SetPowerLimits ? 3 : 1; }
    static constexpr int EntryAt(uint8_t code, int index) { return kFirstEntry + index * EntryLength(code); }
    // The entries a payload of length bytes holds whole, whatever its count claims.
    static constexpr int EntriesHeld(uint8_t code, int length)
    {
        return length <= kFirstEntry ? 0 : (length - kFirstEntry) / EntryLength(code);
    }

    // The switch of the channels whose mask bits 0-2 are set, on or off: [code, n, channels ascending].
    static std::vector<uint8_t> SwitchPayload(bool on, int channelMask);

    // The parts of the record of a supply left on (stand/supplyrecord.h) that a command to the supply
    // lowers, whoever sends it: the channels it switches off (SwitchOff), those it leaves at 0 V
    // (SetVoltages; the supply sets the entries in order, so a channel's last entry decides), the BDM
    // supply it switches off (BdmSupplySwitch 0). Channels from 3 up are no parts. 0 for any other
    // command, and for a payload that does not hold the entries its count claims.
    static int LoweredParts(const uint8_t* payload, int length);

    T_M2_PowerSupply();
    ~T_M2_PowerSupply() override;

    // Enables (enable 1) or disables the channels whose mask bits 0-2 are set.
    void SwitchChannels(int enable, int channelMask);
    // Sets the voltage (kind 0) or current limit (kind 1) of count channels; values in hundredths,
    // taken whole so that nothing is cut before it is judged. A voltage outside VoltageInRange, and a
    // value below 0 or of 256.00 or more (beyond its frame field), is refused with a stand error and
    // nothing is sent: every path to the supply passes here, a handler's own call as much as the
    // switch's.
    void SetChannelValues(int kind, uint8_t count, uint8_t channel1, int64_t value1, uint8_t channel2,
                          int64_t value2, uint8_t channel3, int64_t value3);
    // Reads the voltage (kind 0), current (1) or power (2) of count channels.
    void ReadChannelValues(int kind, uint8_t count, uint8_t channel1, uint8_t channel2, uint8_t channel3);
    void RequestSupplyVoltage();

    // Steps per whole unit of a channel reading or setting: volts and amperes travel in hundredths,
    // watts in tenths.
    static constexpr int StepsPerUnit(int kind) { return kind == Power ? 10 : 100; }
    // A value's two bytes (whole units, then steps) in steps, as the program and the exchange log
    // both read them: the second byte adds its steps whatever its size.
    static constexpr int Steps(int kind, uint8_t whole, uint8_t steps) { return whole * StepsPerUnit(kind) + steps; }
    // Entry n of the last reading (ReadChannelValues), in steps of its kind. The module took the
    // answer only with two bytes for every entry the request listed; 0 after a failed reading.
    int Reading(int kind, int entry) const;
    void EnableBdmController(uint8_t on);

    // The highest voltage the program sets on one channel: the auxiliary supply's maximum. Higher
    // unit voltages (the series connection's 180 V) are spread over the three channels.
    static constexpr int kHighestChannelVolts = 150;
    // The most volts any path asks of the supply: the 180 V of the BGLIMA and BKORD-52 windows' limit,
    // which the series connection spreads over the three channels. Every voltage a window, a tester
    // or a text gives is checked against it before it is made hundredths, so that no value wraps in
    // 16 bits into a smaller voltage that the supply would take.
    static constexpr int kHighestVolts = 180;
    // The supply's one rule for a voltage, in the hundredths it travels in: the command refuses what
    // this refuses, and the texts ask it before anything of theirs changes, so that a text is refused
    // whole rather than cut short by the command's refusal.
    static constexpr bool VoltageInRange(int64_t hundredths)
    {
        return hundredths >= 0 && hundredths <= int64_t(kHighestVolts) * StepsPerUnit(Voltage);
    }
    // The same rule for whole volts (any number: none overflows on its way to hundredths).
    static constexpr bool VoltsInRange(int64_t volts)
    {
        constexpr int64_t steps = StepsPerUnit(Voltage);
        return volts >= INT64_MIN / steps && volts <= INT64_MAX / steps && VoltageInRange(volts * steps);
    }

    // Every command waits this long first: the supply needs it between commands.
    static constexpr uint32_t kCommandPauseMs = 500;

    // Channels (bit n = channel n) that this object may have left powered: asked for a voltage
    // other than 0, or switched on, and not set back since by a command the supply confirmed.
    // A failed command may still have been carried out, so a channel counts from the request on.
    int PoweredChannels() const { return poweredMask; }
    int EnabledChannels() const { return enabledMask; }
    // Channels that may feed the unit: neither their 0 V nor their switch-off has been confirmed to
    // this object since it last asked them up (what an earlier connection or program left is not known).
    int ChannelsMayFeed() const { return 7 & ~(switchedOffMask | zeroedMask); }

    // What one switch-off has done with the parts it lowers (channels at 0 V, channels off, the BDM
    // supply off; supplyrecord parts): those the supply confirmed, and those it was asked for and
    // refused. Once the stop is asked (stopAsked), a command that only lowers parts is left out, with its
    // pause, when the supply confirmed them all in this switch-off already; when it only asks again for
    // parts the supply refused, it is sent while mayRepeat(whether it lowers a channel) allows. A
    // command that lowers a part not tried yet is always sent, and without a stop every command is.
    // A command that raises a part takes that part off the record. The supply record (supplyrecord)
    // keeps a refused part's failure whether its repeat is sent or not.
    struct SwitchOffSteps
    {
        int zeroedDone = 0;
        int zeroedFailed = 0;
        int offDone = 0;
        int offFailed = 0;
        std::function<bool()> stopAsked;
        std::function<bool(bool channels)> mayRepeat;
    };
    void SetSwitchOffSteps(SwitchOffSteps* steps) { switchOffSteps = steps; }

private:
    // Whether the switch-off under way (SwitchOffSteps) leaves this command out.
    bool LeaveOut(const uint8_t* payload, int length) const;
    // Notes in the switch-off's record what a command raises (before it is sent) or its outcome for
    // the parts it lowers.
    void NoteRaised(int zeroedParts, int onParts);
    void NoteLowered(uint8_t code, int parts, bool confirmed);
    // The pause before a command. Work that a stop cuts ends before the pause, not after it: a pause
    // that no command follows would only delay the stop's own switch-off.
    static void CommandPause();
    // Sends a command this object built; one that lowers parts (LoweredParts) writes its outcome for
    // them to the record of a supply left on. Returns the parts it lowered.
    int SendSupplyCommand(const uint8_t* payload, uint16_t length);

    uint8_t commandCodes[6];
    int poweredMask = 0;
    int enabledMask = 0;
    // Channels whose switch-off this object saw confirmed, and has not asked on since.
    int switchedOffMask = 0;
    // Channels whose 0 V this object saw confirmed, and has not asked up since.
    int zeroedMask = 0;
    // The BDM supply asked on by this object and not confirmed off since.
    bool bdmMayBeOn = false;
    SwitchOffSteps* switchOffSteps = nullptr;
};
