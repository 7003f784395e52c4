#pragma once
// What every end that switches a unit off (a manual window's close, the automatic test's end, the
// self test, the loaders, the main window's exit) tells the technician, and writes to the program's
// event log, when the switch-off did not go through: one text, so that each end says the same.

#include <QString>

#include <cstdint>
#include <functional>

class OperationORV;
class ORV_log_saver;

namespace switchoffnotice {

// The language of a text: the program's, or Russian whatever the program's language (the loaders'
// windows and logs are Russian in either language).
enum class Language { Program, Russian };

// "The unit may still be powered: switch the supply off at the stand."
QString SwitchOffAdvice(Language language = Language::Program);

// "The unit's supply could not be switched off. <problem> The unit may still be powered: switch the
// supply off at the stand." The problem (a stand error's description) may be empty.
QString SwitchOffFailedText(const QString& problem, Language language = Language::Program);

// Writes the text to the event log of the connection whose switch-off failed (null: none), taking
// the log for the line when that connection had given it up and no other holds it, and as a warning
// of the program. A log taken for the line is ended as EndLogPainted ends one; sayWaiting (may be
// null) is its word for the wait.
void LogSwitchOffFailure(OperationORV* operation, const QString& text,
                         const std::function<void()>& sayWaiting = nullptr);
// A line of the event log (a switch-off's failure, an end's) where no connection is left, and as a
// warning of the program: the log is taken for the line alone (when no other connection holds it),
// without stand operations, whose making waits for the supply.
void LogLineAlone(const QString& text, const std::function<void()>& sayWaiting = nullptr);

// What a window says about the exchange log ends that a painted wait (windowthread::RunPainted) waits
// for: Look, called meanwhile, tells sayWaiting(true) when waiting() starts to hold (a log waits for
// another program's lock) and sayWaiting(false) when it stops; End, once the wait is over, ends a
// word still standing and tells sayHeld (may be null) the lines that the process's log ends left held
// behind that lock at their bound (ORV_log_saver::LockWaitMs) meanwhile and that still wait for it,
// so that the window goes on saying what happened.
class LogWaitWords
{
public:
    LogWaitWords(std::function<bool()> waiting, std::function<void(bool)> sayWaiting,
                 std::function<void(const QString&)> sayHeld);
    void Look();
    void End();

private:
    std::function<bool()> waiting;
    std::function<void(bool)> sayWaiting;
    std::function<void(const QString&)> sayHeld;
    int64_t leftHeldBefore;
    bool noting = false;
};

// Runs end(), which ends a connection whose exchange log is log: its last lines may wait for another
// program that holds the logs' lock, up to the log's bound (ORV_log_saver::LockWaitMs). It runs
// away from the window thread (windowthread::RunPainted), so that the windows stay painted, and
// sayWaiting (may be null) is called there once when the log waits for that lock, sayHeld (may be
// null) with the text of the lines left held when the bound was reached. Whether sayWaiting was called.
bool EndLogPainted(const ORV_log_saver& log, const std::function<void()>& end,
                   const std::function<void()>& sayWaiting,
                   const std::function<void(const QString&)>& sayHeld = nullptr);

} // namespace switchoffnotice
