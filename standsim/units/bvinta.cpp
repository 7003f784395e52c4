/*
 * Builds the 19 key messages and hands them, with the scenario's line rate, to the shared keyboard
 * simulation.
 */
#include "standsim/units/bvinta.h"

#include "standsim/scenariocheck.h"

#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBVINTA>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("bvinta", &Create), true);

// The two digits each key sends, key 0 first.
const char kDigits[19][3] = {"13", "11", "12", "10", "14", "17", "18", "01", "02", "03",
                             "04", "05", "06", "07", "08", "09", "15", "16", "00"};

std::vector<QByteArray> Presses()
{
    std::vector<QByteArray> presses;
    // Key 0 becomes ">BVINTA13000": the prefix, its two digits and a fixed "000", twelve
    // characters in all.
    for (const char* digits : kDigits)
        presses.push_back(QByteArray(">BVINTA") + digits + "000");
    return presses;
}

} // namespace

SimBVINTA::SimBVINTA(SimStand& stand, const QJsonObject& description)
    : SimKeyboard(stand, description, 35, 2, ScenarioInteger<uint32_t>(description, "rate", 0, 10000000, 4800),
                  Presses())
{
}
