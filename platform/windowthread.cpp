#include "platform/windowthread.h"

#include <QApplication>
#include <QByteArray>
#include <QThread>
#include <QtDebug>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include <cxxabi.h>
#include <execinfo.h>

namespace windowthread {

namespace {

thread_local int allowances = 0;
std::atomic<int> waits{0};

// The frames above the primitive, as "function+offset" where the program exports its names (the
// tests do), else as the module and address: enough to find the caller.
constexpr int kSkippedFrames = 2;
constexpr int kShownFrames = 10;

std::string Demangled(const char* symbol)
{
    // backtrace_symbols gives "module(mangled+0x1f) [0x...]".
    const char* open = std::strchr(symbol, '(');
    const char* plus = open != nullptr ? std::strchr(open, '+') : nullptr;
    if (open == nullptr || plus == nullptr || plus == open + 1)
        return symbol;
    const std::string mangled(open + 1, plus);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    if (status != 0 || name == nullptr)
        return symbol;
    const char* close = std::strchr(plus, ')');
    return std::string(name.get()) + std::string(plus, close != nullptr ? close : plus + std::strlen(plus));
}

struct Callers
{
    // The frames' addresses, which tell one place from another.
    std::string place;
    std::string text;
};

// Kept a frame of its own, so that the frames skipped are this one and WaitOnThisThread.
Q_NEVER_INLINE Callers CallersOfPrimitive()
{
    void* frames[kSkippedFrames + kShownFrames];
    const int count = ::backtrace(frames, kSkippedFrames + kShownFrames);
    Callers callers;
    if (count <= kSkippedFrames)
        return callers;
    std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, count), std::free);
    for (int i = kSkippedFrames; i < count; ++i) {
        callers.place += std::to_string(reinterpret_cast<std::uintptr_t>(frames[i])) + ' ';
        callers.text += "\n    ";
        callers.text += symbols != nullptr ? Demangled(symbols.get()[i]) : std::string("?");
    }
    return callers;
}

// Read at each fault, not once: a test of the check itself turns it off for a while.
bool Fatal()
{
    return qgetenv("ORV_WINDOW_THREAD_WAITS") == "fatal";
}

} // namespace

bool OnWindowThread()
{
    QCoreApplication* application = QCoreApplication::instance();
    return qobject_cast<QApplication*>(application) != nullptr && QThread::currentThread() == application->thread();
}

void WaitOnThisThread(const char* primitive)
{
    if (allowances > 0 || !OnWindowThread())
        return;
    ++waits;
    const Callers callers = CallersOfPrimitive();
    if (Fatal()) {
        // Said on the error output as well: a test may keep its messages to itself.
        std::fprintf(stderr, "The window thread waits in %s, called from:%s\n", primitive, callers.text.c_str());
        qFatal("The window thread waits in %s, called from:%s", primitive, callers.text.c_str());
    }
    // A wait that a window repeats (a poll, a timer) would fill the log: each place is told once.
    static std::mutex toldLock;
    static std::set<std::string> told;
    {
        std::lock_guard<std::mutex> lock(toldLock);
        if (!told.insert(callers.place).second)
            return;
    }
    qWarning("The window thread waits in %s, called from:%s", primitive, callers.text.c_str());
}

int WindowThreadWaits()
{
    return waits.load();
}

AllowWait::AllowWait(const char* why)
{
    static_cast<void>(why);
    ++allowances;
}

AllowWait::~AllowWait()
{
    --allowances;
}

} // namespace windowthread
