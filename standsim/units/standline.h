#pragma once
// Units on the stand's own lines rather than on CAN (keyboards, sensors, loudspeakers): plugged into
// the connector of one stand line, heard through M1's serial port at their own rate, and keyboards
// that send a key press each time the stand collects what came in.

#include "standsim/units/simunit.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace standline {

// The line mask bytes of M1's line codes that the units here use (frame bytes 1-8).
std::vector<uint8_t> LineMask(int lineCode);
// Whether M1's lines are exactly the mask of the line code.
bool OnlyLine(const SimStand& stand, int lineCode);
uint8_t RelayBit(const SimStand& stand);
uint32_t UartRate(const SimStand& stand);
// The model number at the end of the scenario's "deviceName" (0 without digits).
int ModelOf(const QJsonObject& description);

} // namespace standline

class SimLineUnit : public SimUnit
{
public:
    // bit: M1's relay bit (1-8) the connector also needs (0 or negative: none); rate: the serial rate the unit
    // talks at (0: it does not talk on the serial line).
    SimLineUnit(SimStand& stand, const QJsonObject& description, int lineCode, int bit, uint32_t rate);

    bool Wired() const override;
    // These units have no CAN interface.
    bool AnswersOnCan() const override;

protected:
    int lineCode;
    int bit;
    uint32_t rate;
};

// A keyboard that presses its keys one after another, one press per collection of its bytes.
// Scenario key "presses": the key numbers it presses in turn (default every key in order; [] none).
class SimKeyboard : public SimLineUnit
{
public:
    // presses: the bytes each key sends, by key number.
    SimKeyboard(SimStand& stand, const QJsonObject& description, int lineCode, int bit, uint32_t rate,
                std::vector<QByteArray> presses);

    QByteArray UartSends() override;

private:
    std::vector<QByteArray> presses;
    std::vector<int> order;
    size_t next = 0;
};
