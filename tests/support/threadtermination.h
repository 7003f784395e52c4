#pragma once
// Whether a test may terminate a thread in this build.

namespace testsupport {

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
