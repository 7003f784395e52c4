#pragma once
// The one wait the window thread may take for something another thread or program does: a painted
// one, which keeps handling the windows' events (all but the technician's input) meanwhile, so that they
// stay painted and may say what they wait for. It refuses that input itself, and keeps it for a moment
// (handed on when the wait ends within a second of it), rather than leave it to the platform: the X
// display's counts the window manager's close and every key as user input, which it would hold back
// until the wait is over. Where it cannot (an application on its way out), its blocked
// rest is told to the window thread's check (platform/windowthread.h).

#include <QDeadlineTimer>
#include <QtGlobal>
#include <QString>

#include <functional>

class QObject;

namespace windowthread {

// How long the technician's input made during a painted wait is kept for: input is handed on only when
// the wait ends within this of it, on the monotonic clock (a real second, not the stand clock's).
constexpr qint64 kKeptInputMs = 1000;
// How long a painted wait runs before it shows that the windows take no input: greyed, the pointer busy.
constexpr qint64 kShownAfterMs = 1000;

// The clock of the painted waits' moments (when a wait shows itself, how old kept input is), in
// milliseconds: the monotonic clock, unless a test has set its own, which puts a wait at the moment its
// row names however loaded the machine is; null sets the monotonic clock back. On the window thread,
// with no painted wait running.
void SetWaitClock(std::function<qint64()> clock);

// When a painted wait shows itself: once it has lasted kShownAfterMs, or at once (a wait known to be
// long: an external program the technician works in).
enum class Shown { AfterASecond, FromTheStart };

// Waits until done() holds or the deadline has passed: on the window thread it handles every event
// meanwhile but the technician's input (clicks, typing, a shortcut), which it refuses, looking at done()
// and calling meanwhile (when given: a window saying what it waits for) every few milliseconds; done
// only looks, it never blocks. A close of the window system (the title bar's, the window manager's, the
// desktop's) and Escape to a dialog pass, so that a close during any painted wait reaches the window's
// close rule at once; the window's close rule decides what it does then (platform/closerule.h: a
// wait of the window holds it, an end under way ignores it). A window opened after the wait began (a
// box with a loop of its own, a window) does not wait for it and takes its input. The refused input is
// kept only for a moment: a click, key or shortcut that landed on something enabled is handed on, in
// its order, once the wait is over, when the wait ended within kKeptInputMs of it (a short wait loses no
// click, and no work of the window begins inside another); older input is dropped, never handed on, a
// release with its press. What was asked of a window that a close reached meanwhile goes with it. A
// wait that lasts longer than kShownAfterMs (or any, FromTheStart) shows it: the windows that were up
// when it began are greyed, each on its own, and the pointer is busy until it ends, when every window
// and control is as it was (a field's focus and selection too); the input kept for a window it greys is
// dropped then, since the technician saw the window refuse it. Their closes and Escape to a dialog pass
// all the same. While a box's loop runs inside the wait, no window is greyed: what the box's modality
// leaves free is live.
// Periodic work (a reading on a timer) never waits here: it would hold the window's input; it runs on a
// worker and comes back as events. Off the window thread it waits blocked and meanwhile is not
// called. Where the window thread can run no event loop (an application on its way out, whose loops
// have been told to end) the rest is waited blocked, and told to the check (WaitOnThisThread). Whether
// done() held.
bool WaitPainted(const std::function<bool()>& done, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever),
                 const std::function<void()>& meanwhile = nullptr, Shown shown = Shown::AfterASecond);

// Whether the window thread is inside work that holds it now: a painted wait (its loop, or one of a box
// inside it, runs), or the one pass of its waiting events that such work takes (HandleWaitingEvents).
bool InAPaintedWait();

// Runs work (a switch-off, a read of the stand, whatever waits for the stand, its log or another
// program) in a thread of its own and waits for its end painted (WaitPainted): every step it takes is
// tried, however long it takes. work must let no exception escape. Returns what work returned.
QString RunPainted(const std::function<QString()>& work, const std::function<void()>& meanwhile = nullptr);

// How long past its bound a stop waits (painted, its window saying so) for a thread that has still not
// ended before it ends it by force: the last resort for a thread stuck inside the stand library, far
// beyond anything a stand that refuses or answers late takes. One value for every such stop (a
// tester's, a manual window's close, the main window's release of its stand thread); tests of the
// last resort shorten it.
constexpr unsigned long kLastResortMs = 60000;
unsigned long LastResortMs();
void SetLastResortMs(unsigned long ms);

// On the window thread, once: handles the events waiting now (a window's repaint, a word it shows, a
// queued signal of a worker) with the technician's input refused and kept as in a painted wait, a close
// and a dialog's Escape passing. Before work that holds the window thread, so that what the window says of it
// shows; after a worker's end, so that what it sent is taken. Nothing off the window thread.
void HandleWaitingEvents();

// What the technician's input is delivered to: a widget, a window, or a shortcut's owner (an action or a
// shortcut object). A filter of the window thread's events asks it before it reads an event: an event
// posted to one of the thread's other objects (a relay's wake-up) was made by a worker, and only Qt's
// queue, unseen by the thread checks, orders its making before the read.
bool TakesInput(QObject* receiver);

// When an input event was made, in milliseconds of the monotonic clock (std::chrono::steady_clock),
// from its own time (eventTime, an X server's) where that is that clock's, else takenMs (when it was
// taken).
qint64 InputMadeMs(ulong eventTime, qint64 takenMs);

} // namespace windowthread
