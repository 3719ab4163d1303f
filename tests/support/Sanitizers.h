// Which checker a test program runs under, whichever compiler built it (GCC names it by a macro,
// clang by a feature): the slow cases take a coarser sample there.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define VEKO_TEST_THREAD_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VEKO_TEST_THREAD_CHECKED 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__)
#define VEKO_TEST_ADDRESS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEKO_TEST_ADDRESS_CHECKED 1
#endif
#endif
