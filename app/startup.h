#pragma once
// The steps that prepare the application object before the main window is shown.

#include <QString>
#include <QTranslator>

class QWidget;

namespace platform {
class TerminateSignals;
}

#include <memory>
#include <vector>

namespace startup {

// The program's version, shown in the About box and given to the application object.
inline constexpr char kProgramVersion[] = "2.4.5";

// Registers the built-in bundles: images, translations, catalogues, in this order.
void RegisterResources();
// Adds "." and "platforms" to the plug-in search paths; runs before the application object exists.
void ExtendLibraryPaths();
// Lets signal and slot signatures name the fixed-width integer types.
void RegisterIntegerTypeNames();
// Loads and installs the catalogues that match the system locale. The caller keeps them alive
// for as long as any window may need them; destroying one uninstalls it.
std::vector<std::unique_ptr<QTranslator>> InstallTranslators();
// Organisation name, application name (translated, so translators must be installed first), version.
void NameApplication();
// Puts the unit packages' windows and testers into the unit registry, before the first lookup.
void RegisterUnitPackages();
// One look for every window: the fusion style with its own palette and a bold 10-point font.
void ApplyLook();
// The supply record is kept on disk beside the program's settings from now on (supplyrecord::KeepOnDisk),
// so that the next start says what this run's end left on; what the last run's end left on is taken
// into the record, which the main window, made after this, says.
void KeepSupplyRecord();
// While the returned object lives, the system's requests to end the program (SIGTERM, SIGINT, SIGHUP:
// a logout, kill, Ctrl+C in its terminal) close the window as the desktop's close does, whose close
// rule ends what it launched, switches the unit off and ends the connection's log; the program then
// ends as after that close (EndTheLog).
// Every close question up, and each to come, is answered with its safe choice (cancel the run or job,
// switch off, close: platform::closequestions), and the log's one end line names the first request (the
// signal, or a close that came before it).
std::unique_ptr<platform::TerminateSignals> CloseOnTerminateSignals(QWidget& window);
// The name a log gives a request to end the program ("SIGTERM").
QString SignalName(int signal);
// Shows the main window and from then on has the system's requests to end the program close it
// (CloseOnTerminateSignals, for as long as the returned object lives); the lines an earlier run left
// in files of their own go into the logs, late (the window names them while they cannot).
std::unique_ptr<platform::TerminateSignals> ShowMainWindow(QWidget& window);
// The program's end, once its windows are gone and every exchange log has ended: the run's one end line
// (ORV_log_saver::EndRun), after the switch-off and the supply's line; lines still held behind another
// program's lock or a refusing disk are written once it lets go, within the end's one bound from its
// request, or else stay in files of their own that the warning names, in the program's language.
void EndTheLog();

} // namespace startup
