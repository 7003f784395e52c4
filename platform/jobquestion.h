#pragma once
// A question that is about work still running (whether to cancel it): once the work has ended it is
// no question any more, and the work's end takes it away with the answer that leaves the window as
// it is, instead of leaving it up (with the unit's supply on) until somebody answers it.

#include <QMessageBox>
#include <QPointer>

class QAbstractButton;

namespace platform {

class JobQuestion
{
public:
    // Puts box up until it is answered or the work ends (WorkEnded), which closes it with endResult.
    // It is a close's question: a request of the system to end the program answers it with safe, one
    // of its buttons (see closequestions). The button that answered it; null when the work's end did.
    QAbstractButton* Ask(QMessageBox& box, int endResult, QAbstractButton* safe);
    // The same, the answer as the box's standard button (NoButton when the work's end took it away).
    QMessageBox::StandardButton Ask(QMessageBox& box, int endResult, QMessageBox::StandardButton safe);
    // The work has ended: a question up goes, answered with its end result.
    void WorkEnded();
    // Whether the question is up.
    bool Up() const { return !box.isNull(); }

private:
    QPointer<QMessageBox> box;
    int endResult = QMessageBox::No;
};

} // namespace platform
