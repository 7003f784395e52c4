#pragma once
// Which stand errors are the stand's own failure rather than the unit's, and the record of them that a
// connection keeps for whoever judges the unit.

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class ORV_Exception;

namespace standfault {

// Whether a stand error is the failure of a stand module rather than the unit's: the supply, M1, M3 and
// M4 are never the unit; the gateway is the unit's messenger when it says that the unit did not answer
// or refused (never to its own program name or version), and so is the BDM loader when its whole
// letter answer says that nothing answered behind its plug ('T') or that the unit's FLASH failed a
// sector erase or a page load (its numbered refusals 2 and 3, IsNumberedRefusal). The one rule of every
// reader: the module classes, the loaders' own frames, the self test and the runs ask it.
bool IsStandModuleError(const ORV_Exception& error);

// Whether a stand error is the BDM loader's numbered refusal: its whole answer [code, number] to a
// sector erase (0x05) or a page load (0x06), no closing 0x0D, in which it says by the number what
// failed (the words bdmrefusals::Words gives, or a number that has none; never its 'T'). A whole
// answer, not a broken one: it is said in its words (ErrorLine), never as "no whole answer".
bool IsNumberedRefusal(const ORV_Exception& error);

// Whether a command code asks a module for what is its own (its program name, its version): no unit is
// asked, so no letter answer to it says what a unit did, whichever module gave it.
bool IsModulesOwnCommand(uint8_t code);

// Whether a stand error is the gateway's letter answer, recognised by its whole shape: exactly
// [command, letter] as the frame counts it, nothing more (ORV_Exception::letterAnswer). The one rule of
// every reader that judges the gateway's letter: an answer cut short or over-counted is none.
bool IsGatewayLetterAnswer(const ORV_Exception& error);

// "The stand failed, not the unit: its module Power supply (M2) (address 3) did not complete the
// exchange (status 1)." in the window's language.
QString StandFailedSentence(const ORV_Exception& error);

// A numbered refusal (IsNumberedRefusal) in the words for its number, in the window's language: the
// unit's FLASH failing for 2 and 3, the module's refusal naming what failed for 0 and 1 (the request's
// address, the BDM rate), an unknown number as such. Without the error's numbers.
// "The unit's FLASH failed: the module BDM loader (M2) (address 2) refused the command with error
// number 3: sector cleanup error."
QString RefusalSentence(const ORV_Exception& error);

// The one line of a stand error wherever it is said outside a run (a window's last error, the main
// window's answer, the self test, the loaders, the record of a supply left on): who failed in the one
// sentence, a stand module's failure as the stand's (StandFailedSentence), the unit's exchange through
// the gateway as the unit's, a numbered refusal in its words (RefusalSentence), then the error's numbers (ORV_Exception::Description), in the window's
// language.
// "The stand failed, not the unit: its module Power supply (M2) (address 3) did not complete the
// exchange (status 1). Error status 1; address 3 (Power supply (M2)); error code 34, 1."
QString ErrorLine(const ORV_Exception& error);

// What the module did, in the window's language, as that sentence says it: "did not complete the
// exchange (status 1)", "did not know the command", "gave no whole answer to the command", ...
QString WhatFailed(const ORV_Exception& error);

// The step of an automatic run a stand error came in: the connection or the preparation before the
// first test, a test, the switch-off at the run's end, or the switch-off that follows a stand error
// (tried again while a module fails).
enum class RunStep { BeforeTests, Test, SwitchOff, CleanUp };

// The one line a run gives of a stand error, in the window's language: the step and the module in
// words, what that leaves (the unit not judged, the test cut short, the unit's supply off or maybe
// not, as the record of the supply holds it), then the error's numbers (ORV_Exception::Description).
// test: the name of the test it cut (RunStep::Test).
// "The stand failed, not the unit: its module Power supply (M2) (address 3) did not complete the
// exchange (status 1). The test "Power consumption test." was cut short; the unit was not judged.
// Error status 1; address 3 (Power supply (M2)); error code 34, 1."
QString RunStandErrorLine(const ORV_Exception& error, RunStep step, const QString& test = QString());

} // namespace standfault

// The stand module errors of one connection, recorded where they are raised: a handler that catches an
// error cannot hide from the judge that the stand failed. Only the first since the last Restart is
// kept; the count says whether any came at all.
class StandFaultRecord
{
public:
    StandFaultRecord();
    ~StandFaultRecord();
    StandFaultRecord(const StandFaultRecord&) = delete;
    StandFaultRecord& operator=(const StandFaultRecord&) = delete;

    // Records the error when it is a stand module's.
    void Record(const ORV_Exception& error);
    // Forgets what was recorded: the judge's watch of the next part starts.
    void Restart();
    // The first stand module error since the last Restart, null when there was none.
    std::unique_ptr<ORV_Exception> First() const;
    // While on, the first error recorded ends the stand work of the thread it came on: its next wait
    // or stand command outside a switch-off throws that error again instead of running
    // (StandClock::EndWorkOnFault), until the record is restarted. Set before the work begins.
    void EndWorkOnFault(bool on) { endsWork = on; }

    // While one lives, the record's first fault ends the stand work of the thread that made it, as
    // EndWorkOnFault(true) does: a manual window's handler routine, whose waits and commands end on the
    // stand's failure as a test's do. At its end the record and the thread end work as they did
    // before: the fault stays recorded for whoever says it, and the thread's next work goes on.
    class EndingWork
    {
    public:
        explicit EndingWork(StandFaultRecord& record);
        ~EndingWork();
        EndingWork(const EndingWork&) = delete;
        EndingWork& operator=(const EndingWork&) = delete;

    private:
        StandFaultRecord& record;
        bool wasOn;
        std::function<void()> endBefore;
    };

private:
    struct Kept {
        std::mutex mutex;
        std::unique_ptr<ORV_Exception> first;
    };
    // Shared with the thread whose work the first error ended, which may outlive the record.
    std::shared_ptr<Kept> kept;
    // Set on the worker's thread, read by whichever thread records a fault.
    std::atomic<bool> endsWork{false};
};
