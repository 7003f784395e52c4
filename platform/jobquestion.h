#pragma once
// A question that is about work still running (whether to cancel it): once the work has ended it is
// no question any more, and the work's end takes it away with the answer that leaves the window as
// it is, instead of leaving it up (with the unit's supply on) until somebody answers it.

#include <QMessageBox>
#include <QPointer>

namespace platform {

class JobQuestion
{
public:
    // Puts box up until it is answered or the work ends (WorkEnded), which closes it with endResult;
    // its result.
    int Ask(QMessageBox& box, int endResult);
    // The work has ended: a question up goes, answered with its end result.
    void WorkEnded();
    // Whether the question is up.
    bool Up() const { return !box.isNull(); }

private:
    QPointer<QMessageBox> box;
    int endResult = QMessageBox::No;
};

} // namespace platform
