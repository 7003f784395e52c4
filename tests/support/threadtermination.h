#pragma once
// Whether a test may terminate a thread in this build.

#include <QString>
#include <QtGlobal>

#include <atomic>

namespace testsupport {

// Counts the threads that a stop ended by force (their "... termination forced." warning) from Install
// on, for a whole program; every message goes on to the handler before it, but debug lines where
// debugLines is false.
class ForcedStops
{
public:
    static void Install(bool debugLines = true)
    {
        passDebugLines = debugLines;
        previous = qInstallMessageHandler(&Take);
    }
    static int Count() { return counted.load(); }

private:
    static void Take(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (text.contains(QLatin1String("termination forced")))
            ++counted;
        if ((type != QtDebugMsg || passDebugLines) && previous != nullptr)
            previous(type, context, text);
    }
    static inline std::atomic<int> counted{0};
    static inline QtMessageHandler previous = nullptr;
    static inline bool passDebugLines = true;
};


// Why this build cannot terminate a thread in a test; null when it can. Callers skip with it:
// the plain build covers those paths.
inline const char* ThreadTerminationUnsupported()
{
#if defined(__SANITIZE_ADDRESS__)
    // Terminating a thread unwinds its stack behind AddressSanitizer's back, which then reports its
    // own bookkeeping as an overflow.
    return "thread termination is not supported under AddressSanitizer";
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    return "thread termination is not supported under AddressSanitizer";
#endif
#if __has_feature(thread_sanitizer)
    // A thread cancelled inside one of Qt's calls ends with that call's sanitizer ignores still on,
    // and ThreadSanitizer ends the whole run on it.
    return "thread termination is not supported under ThreadSanitizer";
#endif
#endif
    return nullptr;
}

} // namespace testsupport
