#pragma once
// The questions and notices that a window's close puts, in one place: a request of the system to end
// the program (a terminate signal) answers each, already up or still to come, with its safe choice,
// and every other modal window that waits for a person as well.

#include <QMessageBox>

class QAbstractButton;

namespace platform {

// A logout or a shutdown gives the program a few seconds before it kills it with the unit as it is:
// nobody is there to answer. Every box that a close puts (whether to cancel a run or a job, whether
// to close with the unit still powered, what a stop left) is put here with the answer that ends the
// work safely (cancel, switch off, close), which Answer gives it without a person once the program
// is being ended that way. Window thread only.
namespace closequestions {

// Puts the box up (exec) and returns the button that answered it; once the program is being ended
// by the system (EndingForTheSystem), the safe button answers it at once, unshown, or the moment the
// request comes while it is up. safe is one of the box's buttons.
QAbstractButton* Ask(QMessageBox& box, QAbstractButton* safe);
// The same, the answer as the box's standard button.
QMessageBox::StandardButton Ask(QMessageBox& box, QMessageBox::StandardButton safe);

// From now on the program is being ended for the system: every modal window up that waits for a
// person is answered with its safe choice, found through Qt's modal stack (the innermost first): a
// box put through Ask with its safe button, a notice (one button) acknowledged, another box with its
// No or Cancel, any other dialog (a file dialog, an input dialog) rejected; a window under a close
// rule (CloseRule) is left to its own end, which its owner's close reaches. Every modal window that
// opens later is answered the same way as soon as its loop runs, a box put through Ask at once,
// unshown. Returns how many were up.
int AnswerForTheSystem();
// A close of closing, a window under a close rule that a modal window blocks (Qt drops such a close):
// the modal windows up that wait for a person and decide nothing of the work (a file dialog, an input
// dialog, a notice that no close put), the closing window's own or of no window, are answered as the
// system's request answers them, the innermost first, so that the close comes at once. The walk ends
// at a close's question (put by Ask), a box with a choice, a window under a close rule, any other
// dialog (a check's own box), and a window that another ruled window owns (that window's end takes
// it): the person, or that end, answers those, and the close waits for them. Returns how many were
// answered. Window thread only.
int AnswerForAClose(const QWidget* closing);
// Whether the system asked the program to end (see AnswerForTheSystem).
bool EndingForTheSystem();

// For the tests: forgets the request, as a program that was never asked to end.
void ResetForTests();

} // namespace closequestions
} // namespace platform
