#pragma once
// A window's close as its title bar makes it, awaited: its end (a switch-off, a question, a job's
// stop) runs once the close event is over (platform::CloseRule), not inside close().

#include "platform/closerule.h"

#include <QTest>
#include <QWidget>

namespace testsupport {

// Handles events until the end that a close, a button or Escape began is over (at most timeoutMs);
// true when the window went, false when it stays (its question answered No).
inline bool AwaitEnd(QWidget* window, int timeoutMs = 60000)
{
    const auto* rule = window->findChild<platform::CloseRule*>(QString(), Qt::FindDirectChildrenOnly);
    if (rule != nullptr)
        static_cast<void>(QTest::qWaitFor([rule] { return !rule->Ending(); }, timeoutMs));
    return !window->isVisible();
}

// Closes the window as its title bar does and awaits its end (see AwaitEnd).
inline bool CloseAndAwaitEnd(QWidget* window, int timeoutMs = 60000)
{
    window->close();
    return AwaitEnd(window, timeoutMs);
}

} // namespace testsupport
