#include "standsim/simmodule.h"

#include "standsim/simstand.h"
#include "standsim/units/simunit.h"

SimModule::SimModule(SimStand& stand, uint8_t address)
    : stand(stand)
    , address(address)
{
}

SimModule::~SimModule() = default;

void SimModule::SetIdentity(const QByteArray& newName, const SimAnswer& newVersion)
{
    // The name goes out as the scenario gives it, of any length and with any byte (a zero among them):
    // real modules answer names of other lengths than the seven bytes the program reads.
    name = newName;
    version = newVersion;
}

bool SimModule::Answer(uint8_t code, const uint8_t* params, uint16_t count, SimAnswer& answer)
{
    reply = Reply::Normal;
    if (code == 'N') {
        answer.assign(name.begin(), name.end());
        return true;
    }
    if (code == 'V') {
        answer = version;
        return true;
    }
    const bool taken = Command(code, params, count, answer);
    // The unit under test sees every change of the stand as it happens.
    if (SimUnit* unit = stand.ActiveUnit())
        unit->OnStandCommand();
    return taken;
}

void SimModule::ErrorAnswer(SimAnswer& answer, char letter)
{
    answer = {static_cast<uint8_t>(letter)};
    reply = Reply::Unterminated;
}

bool SimModule::State(const std::string&, std::vector<uint8_t>&) const
{
    return false;
}

bool SimModule::SetState(const std::string&, const std::vector<uint8_t>&)
{
    return false;
}
