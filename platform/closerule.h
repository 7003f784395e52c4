#pragma once
// The one close rule of the program's top-level windows: a close event turns no event loop and asks
// nothing, the window's end runs after it, and a close meanwhile changes nothing.

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QCloseEvent;

namespace platform {

class DroppedCloseWatch;

// While a close event of a window is under way, Qt takes a close of the window system for that window
// as done without a close event, and the window goes from under whatever the close event still runs
// (a switch-off, a question, a wait for a job). So the window's close event is handed here (Take): it
// is ignored and the window's end (end) runs once the event is over; a close that comes while the end
// runs is ignored and changes nothing; when the end lets the window go, leave closes it, once, and
// that close passes. A wait of the window that turns an event loop holds a close (Hold) until it is
// over, and so does a modal window that blocks this one, whose close request Qt would drop.
class CloseRule : public QObject
{
    Q_OBJECT

public:
    // end: the window's end, out of any close event; false when the window stays (its answer stands).
    // leave: closes the window without coming back here (a dialog's QDialog::done, a main window's
    // close, whose event then passes).
    CloseRule(QWidget* window, std::function<bool()> end, std::function<void()> leave);
    ~CloseRule() override;
    CloseRule(const CloseRule&) = delete;
    CloseRule& operator=(const CloseRule&) = delete;

    // From the window's closeEvent: false when the window's own handler is to take the event (the
    // close that leave makes); true when taken.
    bool Take(QCloseEvent* event);
    // The end asked for outside a close event (a dialog's buttons, Escape): run now, unless it runs
    // already or a wait holds it.
    void Request();
    QWidget* Window() const { return window; }
    // Whether the end runs (a close now changes nothing).
    bool Ending() const { return ending; }
    // Whether a close waits for the window's waits or a modal window.
    bool Held() const { return held; }
    // Whether a wait of the window holds its close now (else only a modal window may).
    bool HeldByAWait() const { return holds > 0; }
    // Whether a modal window blocks the window now.
    bool Blocked() const;
    // Whether a held close has been let go and is on its way to the window (queued).
    bool CloseQueued() const { return closeQueued; }
    // A close of the window as its title bar's (another window's end closes it so): while a modal
    // window blocks it (whose close of the window system Qt would drop), taken as that close is, the
    // modal windows of it that decide nothing answered and the close made once it is free; else the
    // window's close().
    void Close();
    // Called each time a close is held, first telling whether it is the first one since the last held
    // close was made (the main window closes the windows it launched, and says once that the program
    // closes once the wait is over).
    void OnHeld(std::function<void(bool first)> notice) { heldNotice = std::move(notice); }

    // While one lives, a close of the window is held; the last one to go makes the held close.
    class Hold
    {
    public:
        explicit Hold(CloseRule& rule);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        CloseRule& rule;
    };

    // Watches the window thread's event loop from then on: a turn of it inside a window's close event
    // (a close handler that waits, asks or runs a job) is written to the error output, and ends the
    // program where ORV_CLOSE_LOOP_FATAL is set (the tests). The first rule calls it.
    static void WatchCloseHandlers();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunEnd();
    void HoldTheClose();
    void CarryOutHeldClose();
    void TakeDroppedClose();

    QWidget* const window;
    const std::function<bool()> end;
    const std::function<void()> leave;
    std::function<void(bool)> heldNotice;
    std::unique_ptr<DroppedCloseWatch> droppedCloses;
    int holds = 0;
    bool held = false;
    // A held close let go, queued to the window (CarryOutHeldClose).
    bool closeQueued = false;
    bool ending = false;
    bool leaving = false;
};

// Whether the end of window's work was asked: the system asked the program to end (a terminate
// signal), or a close of the window, or of a window it belongs to (its parent's, the main window's),
// is held for its waits or under way. The one question every wait of work that a window's end cuts
// short asks (a search, a stand's settle pause, a module's reads, a launch): once it is asked, that
// work stops where it stands, and only what switches the unit off goes on. Window thread only.
bool EndAsked(const QWidget* window);

// A dialog under the close rule: its close event, its buttons and Escape (done) all end it through End,
// out of the close event, and it ends with done()'s result, or closeResult for a close.
class RuledDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RuledDialog(QWidget* parent = nullptr, int closeResult = QDialog::Rejected);
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The window's end (see CloseRule): false when the window stays. Nothing to end by default.
    virtual bool End() { return true; }
    // What the window ends with from now on.
    void SetEndResult(int result) { endResult = result; }

    int endResult;
    // Its waits hold a close (CloseRule::Hold).
    CloseRule closeRule;
};

} // namespace platform
