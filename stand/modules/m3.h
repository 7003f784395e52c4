#pragma once
// Commands of the M3 module, the unit's supply micro-controller: channel voltages, grounding, PWM and the 24 contacts.

#include "stand/modules/module.h"

#include <cstdint>

class T_M3_Module : public T_ORV_Module
{
public:
    // Frame types of the SPI command, named as the module's debug output names them.
    enum SyncType : uint8_t { SYNC_CONTACT = 0, SYNC_POWER_LOAD = 1, SYNC_TEST = 2 };
    static constexpr int kContacts = 24;
    static constexpr uint8_t kMaskBytes = 6;
    static constexpr uint8_t kMaxSyncData = 6;

    T_M3_Module();
    ~T_M3_Module() override;

    void RequestChannelVoltage(uint8_t channel, uint8_t disconnect);
    void EnableFan(uint8_t on);
    void SetGrounding(uint8_t on);
    void ResetDevices();
    // Sends one SPI frame; more than 6 data bytes are refused.
    void Sync(uint8_t type, uint8_t length, uint8_t* data);
    void RequestPwm();
    void RequestAverageVoltage(uint8_t channel, uint8_t count, uint8_t disconnect);

    // Sets the bit of contact 1-24 for state 1 or 0 in the mask; it never clears the other state's bit.
    void SetContact(int contact, int state);
    void ClearContacts();
    void SendContacts();
    const uint8_t* ContactMask() const { return contactMask; }

    // Converts a contact frame in place for the module's other wiring (wiring flag 0 only).
    void ApplyWiring(int length, uint8_t* data) const;

protected:
    // 1: frames go out as built. 0 selects the other wiring, which converts channels and contact frames;
    // no command changes it.
    uint8_t wiringFlag = 1;

private:
    void PrintSync(uint8_t type, uint8_t length, const uint8_t* data) const;

    uint8_t contactMask[kMaskBytes] = {};
};
