#pragma once
// Commands of the M1 module (ARM Cortex): supply connection, SPI relay chains, UART, RS-485, ADC/DAC and CAN2.

#include "stand/modules/gateway.h"
#include "stand/modules/module.h"

#include <QDateTime>
#include <QObject>

#include <cstdint>
#include <initializer_list>
#include <utility>

// What one value field of an M1 command carries whole. The command refuses a value outside it with a
// stand error, and a text asks the same range before anything of it goes out: a value is never cut to
// its low bits into another one (a resistance of 470 into code 214, a 300 Hz sine into 44 Hz).
struct M1Field {
    int64_t low;
    int64_t high;

    constexpr bool Holds(int64_t value) const { return value >= low && value <= high; }
};
// A byte: the DAC code, the resistance code, the sine amplitude, the 5 V sine's step.
constexpr M1Field kM1Byte{0, 0xFF};
// A 16-bit word: the sine frequency in hertz, the external DAC code, the 5 V sine's amplitude.
constexpr M1Field kM1Word{0, 0xFFFF};
// A word of the pulse output either way: a frequency signed by the pulses' direction, or a count.
constexpr M1Field kM1DpsWord{INT16_MIN, 0xFFFF};
// A signed pulse frequency that goes out as it is or negated: both are signed words.
constexpr M1Field kM1DpsFrequency{-INT16_MAX, INT16_MAX};
// The serial port's rate in baud: 32 bits, and no port runs at 0 baud.
constexpr M1Field kM1UartRate{1, UINT32_MAX};

// One M1 SPI frame [n, n data bytes, SPI code]: a relay bit (code 10), a 16-bit word (14) or a stand line mask (13).
class T_M1_SPI : public QObject
{
    Q_OBJECT

public:
    enum Code : uint8_t { CodeBit = 10, CodeLines = 13, CodeWord = 14 };
    static constexpr int kLineCodes = 48;
    static constexpr uint8_t kMaskBytes = 8;

    T_M1_SPI(uint8_t spiCode, int value, QObject* parent = nullptr);
    ~T_M1_SPI() override;

    void BuildFrame(uint8_t spiCode, int value);
    // Copies the whole frame; returns its size.
    uint8_t CopyFrame(uint8_t* destination) const;
    uint8_t GetFrameSize() const { return frameSize; }
    // False for an SPI code other than 10, 13 and 14, for a relay bit number above 8 and for a word
    // beyond 16 bits: no frame then.
    bool IsValid() const { return frameSize > 0; }

    void SetBitValue(uint8_t value);
    void SetWordValue(uint16_t value);

    // ORs the stand lines of a line code into the 8 mask bytes; codes without lines add nothing.
    static void SetLineBits(uint8_t* mask, uint8_t lineCode);

private:
    void BuildLineMask(uint8_t line1, uint8_t line2, uint8_t line3);
    void Allocate(uint8_t dataBytes, uint8_t spiCode);

    uint8_t* frame = nullptr;
    uint8_t frameSize = 0;
};

class T_M1_Module : public T_ORV_Module
{
public:
    // Frame limits of the variable-length commands (a payload holds at most 251 bytes).
    static constexpr uint8_t kMaxUartData = 247;
    static constexpr uint16_t kMaxRs485Data = 247;
    static constexpr uint16_t kMaxLcdText = 249;

    T_M1_Module();
    ~T_M1_Module() override;

    void SetPowerConnection(uint8_t connection);
    // Whether the unit's power may be connected: this object asked for a connection (a failed command
    // may still have been carried out), or has not yet had connection 0 confirmed (what an earlier
    // connection or program left is not known). A switch-off settles only what may be on.
    bool PowerMayBeConnected() const { return powerMayBeConnected; }
    // SPI codes other than 10, 13 and 14, and relay bits above 8, are refused.
    void SendSPI(uint8_t spiCode, int value);
    // The value commands below take their values whole and refuse, before anything is sent, one that
    // lies outside its field (M1Field).
    void SetupDps(int64_t a, int64_t b);
    void SetUart4Rate(uint32_t rate, uint8_t x, uint8_t y);
    // Sends n bytes (x 1) and/or collects up to y received bytes; n above 247 is refused.
    void Uart4Exchange(uint8_t x, const uint8_t* data, uint8_t n, uint8_t y);
    void SetUart4Mode(uint16_t a, uint8_t x, uint8_t y);
    void RequestAdcValue(uint8_t channel);
    void SetDac(int64_t value);
    void SetupCanMailbox(const uint8_t* settings);
    void EnableCan(uint8_t on);
    // A record with more than 8 data bytes is refused.
    void SendCanMessage(const uint8_t* record);
    void RequestCanMessages();
    void SetOutputPort(uint8_t port, uint8_t state);
    void SetCanRate(uint16_t rate);
    // Frequency in hertz (a word), amplitude (a byte).
    void SetSinewave(int64_t a, int64_t b);
    // The two byte sequences together may hold at most 247 bytes.
    void SetRs485SlaveMode(uint8_t x, uint8_t firstCount, uint8_t secondCount, const uint8_t* first,
                           const uint8_t* second);
    void ReceiveBgarnData(uint8_t a, uint8_t b);
    void SetResistance(int64_t code);
    void SetExternalDac(int64_t value);
    void Set48RcShort(uint8_t on);
    void SetSinewave5V(int64_t x, int64_t a);
    void ResetLcdCal();
    // At most 249 characters.
    void ShowLcdMessage(const char* text);
    void ShowOutputConfig(uint8_t a);
    // Sets the module's clock to the PC's current date and time.
    void SetDateTime();
    void SetDateTime(const QDateTime& when);

    // Reading the last answer, which the module took only whole (none after a failed exchange).
    // UART exchange: [0x05, n, n bytes, 0x0D].
    uint8_t UartDataLength() const;
    const uint8_t* UartData() const { return AnswerData() + 1; }
    // CAN messages request: the same record layout as the gateway's.
    CanRecordList ReceivedMessages() const;
    // ADC channel value [0x06, whole volts, hundredths, 0x0D], as hundredths.
    uint16_t AdcHundredths() const;

private:
    // Sends the payload when every value lies in its field; else refuses it with a stand error.
    void SendWithin(std::initializer_list<uint8_t> payload, std::initializer_list<std::pair<int64_t, M1Field>> values);

    bool powerMayBeConnected = true;
};
