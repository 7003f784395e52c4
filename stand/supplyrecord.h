#pragma once
// The one record of what may still feed the unit after a switch-off that did not go through. The stand
// is one device, so the record is the process's: whichever connection, window, tester or loader
// switched, its supply commands write here, and every launch, Connect and the exit read here.

#include <QString>

#include <cstdint>
#include <memory>

class ORV_Exception;

namespace supplyrecord {

// What may be left on: the supply module's three channels (bit n = channel n) and the BDM loader's
// supply of the unit.
enum Part : int { Channel0 = 1, Channel1 = 2, Channel2 = 4, AllChannels = 7, BdmSupply = 8 };

struct State {
    // The parts a switch-off could not confirm off.
    int parts = 0;
    // Why the last switch-off that failed failed, as every reader says it: a stand error in the one
    // line of who failed with its numbers (standfault::ErrorLine), made when the record is read, so in
    // the reader's language; else the writer's own words. Empty when nothing is left on.
    QString problem;
    // The stand error itself when a stand error was the reason (its bytes kept), else null.
    std::shared_ptr<const ORV_Exception> error;
    // Counts every change, so that a reader can tell whether anything happened since it last looked.
    uint64_t changes = 0;

    bool LeftOn() const { return parts != 0; }
};

// A command that was to switch these parts off (0 V, a channel switched off, the BDM supply off) failed
// for this problem: they may still feed the unit.
void SwitchOffFailed(int parts, const QString& problem);
// The same for a stand error: the record keeps the error itself, and each reader says it in its own
// language.
void SwitchOffFailed(int parts, const ORV_Exception& error);
// The stand confirmed these parts off (0 V or switched off): they feed nothing any more.
void SwitchedOff(int parts);

State Current();
bool LeftOn();
// The channels (bits 0 to 2) the record holds.
int Channels();

// Forgets the record: only for a test that starts from a stand it has just reset.
void ResetForTest();

} // namespace supplyrecord
