#pragma once
// Whether this build runs under a sanitizer, which makes the program's own work two to three times
// slower: a test that bounds the window thread's own work allows for it, below the waits it catches.

namespace testsupport {

inline constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

} // namespace testsupport
