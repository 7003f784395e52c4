#pragma once
// QThread::create for tests, on a thread whose end the thread sanitizer sees: what the function
// wrote may be read once wait() has returned true.

#include "platform/syncedthread.h"

#include <functional>
#include <memory>
#include <utility>

namespace testsupport {

class FunctionThread : public SyncedThread
{
public:
    explicit FunctionThread(std::function<void()> function)
        : function(std::move(function))
    {
    }

protected:
    void run() override { function(); }

private:
    std::function<void()> function;
};

inline std::unique_ptr<SyncedThread> CreateThread(std::function<void()> function)
{
    return std::make_unique<FunctionThread>(std::move(function));
}

} // namespace testsupport
