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
    // The parts that the program's last run ended with (read from the disk at the start, KeepOnDisk)
    // and that no switch-off of this run has confirmed off yet.
    int earlierParts = 0;

    bool LeftOn() const { return parts != 0; }
};

// A command that was to switch these parts off (0 V, a channel switched off, the BDM supply off) failed
// for this problem: they may still feed the unit.
void SwitchOffFailed(int parts, const QString& problem);
// The same for a stand error: the record keeps the error itself, and each reader says it in its own
// language.
void SwitchOffFailed(int parts, const ORV_Exception& error);
// Another program drove the stand (a loader program ended before it had finished): these parts may
// feed the unit, for the problem given. Unlike a failed switch-off it is no refusal of the stand: the
// program's end tries their switch-off all the same.
void NotKnownOff(int parts, const QString& problem);
// The stand confirmed these parts off (0 V or switched off): they feed nothing any more.
void SwitchedOff(int parts);

State Current();
bool LeftOn();
// The channels (bits 0 to 2) the record holds.
int Channels();

// The program's end: asked (the technician's close taken, or the system's request), or withdrawn (the
// exit's question answered No). From the request on, the end tries each step of the switch-off once: a
// step the stand refused is not sent again on the way out, and a switch-off that failed since the
// request (RefusedInEnd) is the end's, which the ways out after it do not try again. What is left on
// stays in the record, for the next start to say.
void SetEndAsked(bool asked);
bool EndAsked();
// Whether a part failed to switch off since the program's end was asked.
bool RefusedInEnd();
// The end tries each step once more from here on (what it refused before is forgotten).
void RestartEndTries();
// The supply refused these parts' 0 V (zeroing) or switch-off (the channels', the BDM supply's): noted
// while the program's end is asked, so that no one sends the same again on the way out.
void RefusedInEnd(bool zeroing, int parts);
// The parts whose 0 V (zeroing) or switch-off the supply refused since the program's end was asked.
int RefusedInEnd(bool zeroing);

// The technician confirms that the stand's supply is off (switched off at the stand): nothing is
// left on any more.
void ConfirmedOff();

// From now on the record is kept on disk at path as well, so that the next start of the program says
// what this run's end left on; what the file holds now (the last run's end) is taken into the record
// first, as its earlierParts. The file exists exactly while something may be left on: it is made
// before anything else is known, written whole or not at all (a new file moved over the old), and
// removed once nothing is left on. One that cannot be read, or is empty (a full disk took only the
// name), reads as every part left on. Called once, at the program's start; "" stops keeping it.
void KeepOnDisk(const QString& path);
// The file's name, beside the program's settings.
inline constexpr char kFileName[] = "supply-left-on.txt";

// Forgets the record: only for a test that starts from a stand it has just reset.
void ResetForTest();

} // namespace supplyrecord
