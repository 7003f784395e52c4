#pragma once
// Simulated M1 module (ARM Cortex): supply connection, relay lines, UART with its peer, RS-485 slave,
// 1-Wire emulation, pulse output, ADC/DAC and CAN2, as the unit under test sees them.

#include "standsim/simmodule.h"
#include "standsim/units/simunit.h"

#include <QByteArray>

#include <array>
#include <deque>

class SimM1 : public SimModule
{
public:
    explicit SimM1(SimStand& stand);

    void Reset() override;
    bool State(const std::string& name, std::vector<uint8_t>& value) const override;
    bool SetState(const std::string& name, const std::vector<uint8_t>& value) override;

    static constexpr int kAdcChannels = 16;
    static constexpr int kOutputPorts = 20;

    // What the module has set up, for the unit families that follow it.
    struct Settings {
        uint8_t connection = 0;
        std::array<uint8_t, 8> lines{}; // stand line mask, frame bytes 1-8
        uint8_t relayBit = 0;           // SPI code 10 byte
        uint16_t relayWord = 0;         // SPI code 14 word
        int16_t pulseFrequency = 0;     // signed, as sent
        uint16_t pulseCount = 0;        // 0: no end
        uint32_t uartRate = 0;
        std::array<uint8_t, 4> uartMode{}; // a high, a low, x, y
        uint8_t dac = 0;
        uint16_t externalDac = 0;
        uint8_t resistance = 0;
        bool short48 = false;
        uint16_t sineAmplitude = 0;
        uint8_t sineFrequency = 0;
        uint8_t sine5VMode = 0;
        uint16_t sine5VValue = 0;
        bool rs485Slave = false;
        QByteArray rs485Request;
        QByteArray rs485Answer;
        bool oneWire = false; // 1-Wire sensor emulation
        uint8_t oneWireParameter = 0;
        bool canEnabled = false;
        uint16_t canRate = 0;
        std::array<uint8_t, 7> canMailbox{};
        std::array<uint8_t, kOutputPorts> ports{};
        QByteArray lcdText;
    };
    const Settings& Current() const { return settings; }

    // The scriptable peer on the serial line: a transmission that begins with request is answered with
    // reply (an empty request answers every transmission). A powered unit that takes the bytes itself
    // answers first.
    void ScriptUartPeer(const QByteArray& request, const QByteArray& reply);
    // Bytes the peer or unit sends on its own, collected until the next UART exchange fetches them.
    void UartReceive(const QByteArray& bytes);

    // The unit, as RS-485 master, sends request: the answer of the emulated slave, or false when it
    // stays quiet (slave mode off or another request).
    bool Rs485Poll(const QByteArray& request, QByteArray* answer) const;

    // CAN2: messages from the unit wait here for a "CAN messages request".
    void CanReceive(const SimCanMessage& message);
    // Pulses delivered to the unit since the last reset (bursts with a count only).
    uint32_t PulsesDelivered() const { return pulsesDelivered; }

protected:
    bool Command(uint8_t code, const uint8_t* params, uint16_t count, SimAnswer& answer) override;

private:
    bool ApplySpi(const uint8_t* params, uint16_t count);
    void UartExchange(const uint8_t* params, uint16_t count, SimAnswer& answer);
    SimUnit* PoweredUnit() const;
    // Makes the unit that the present lines, bit and rate connect the one the stand works with
    // (units on the stand's own lines only; the one already chosen stays while it is connected).
    void SelectWiredUnit();

    struct UartRule {
        QByteArray request;
        QByteArray reply;
    };

    Settings settings;
    std::array<double, kAdcChannels> adcVolts{};
    std::vector<UartRule> uartRules;
    QByteArray uartReceived;
    QByteArray uartSent;
    std::deque<SimCanMessage> canQueue;
    uint32_t pulsesDelivered = 0;
    std::array<uint8_t, 7> dateTime{};
};
