#pragma once
// The stand faults under which a stop or a close must still end within half of its bound: the supply
// refusing every command, the same with M4 answering late, the gateway silent; and M1 silent, which
// the main window's release bears as well.

#include "standsim/standsim_api.h"
#include "stand/standframe.h"

namespace stopfaults {

// How late M4 answers, in stand milliseconds.
constexpr int kM4LateMs = 100;

enum class Fault { SupplyRefuses, SupplyRefusesM4Late, GatewaySilent, M1Silent };

// Every fault with the name its table rows carry.
struct NamedFault {
    const char* name;
    Fault fault;
};
constexpr NamedFault kFaults[] = {
    {"supply refuses", Fault::SupplyRefuses},
    {"supply refuses, M4 late", Fault::SupplyRefusesM4Late},
    {"gateway silent", Fault::GatewaySilent},
};
// The main window's release: the stop's three and M1 silent.
constexpr NamedFault kReleaseFaults[] = {
    {"supply refuses", Fault::SupplyRefuses},
    {"supply refuses, M4 late", Fault::SupplyRefusesM4Late},
    {"gateway silent", Fault::GatewaySilent},
    {"M1 silent", Fault::M1Silent},
};

// Injects the fault into the simulated stand for every exchange from now on.
inline void InjectFault(Fault fault)
{
    switch (fault) {
    case Fault::SupplyRefuses:
        StandSim_InjectFault(standframe::AddressPowerSupply, -1, StandSimFaultStatus, 1, -1);
        break;
    case Fault::SupplyRefusesM4Late:
        StandSim_InjectFault(standframe::AddressPowerSupply, -1, StandSimFaultStatus, 1, -1);
        StandSim_InjectFault(standframe::AddressM4, -1, StandSimFaultDelay, kM4LateMs, -1);
        break;
    case Fault::GatewaySilent:
        StandSim_InjectFault(standframe::AddressGateway, -1, StandSimFaultSilence, 0, -1);
        break;
    case Fault::M1Silent:
        StandSim_InjectFault(standframe::AddressM1, -1, StandSimFaultSilence, 0, -1);
        break;
    }
}

} // namespace stopfaults
