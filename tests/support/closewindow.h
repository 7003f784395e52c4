#pragma once
// A window's close as its title bar makes it, awaited: its end (a switch-off, a question, a job's
// stop) runs once the close event is over (platform::CloseRule), not inside close().

#include "platform/closerule.h"

#include <QTest>
#include <QWidget>

namespace testsupport {

// Closes the window and handles events until its end is over; true when the window went, false when
// it stays (its question answered No) or its end did not end within timeoutMs.
inline bool CloseAndAwaitEnd(QWidget* window, int timeoutMs = 60000)
{
    window->close();
    const auto* rule = window->findChild<platform::CloseRule*>(QString(), Qt::FindDirectChildrenOnly);
    if (rule != nullptr)
        static_cast<void>(QTest::qWaitFor([rule] { return !rule->Ending(); }, timeoutMs));
    return !window->isVisible();
}

} // namespace testsupport
