/*
 * Keeps a pointer to the box while closequestions::Ask runs, so that WorkEnded, called from within
 * the box's event loop, can close it.
 */
#include "platform/jobquestion.h"

#include "platform/closequestions.h"

#include <QAbstractButton>

namespace platform {

QAbstractButton* JobQuestion::Ask(QMessageBox& asked, int result, QAbstractButton* safe)
{
    box = &asked;
    endResult = result;
    QAbstractButton* const answer = closequestions::Ask(asked, safe);
    // Cleared so that a later WorkEnded leaves an answered box alone.
    box = nullptr;
    return answer;
}

QMessageBox::StandardButton JobQuestion::Ask(QMessageBox& asked, int result, QMessageBox::StandardButton safe)
{
    QAbstractButton* const answer = Ask(asked, result, asked.button(safe));
    return answer != nullptr ? asked.standardButton(answer) : QMessageBox::NoButton;
}

void JobQuestion::WorkEnded()
{
    if (box != nullptr)
        box->done(endResult);
}

} // namespace platform
