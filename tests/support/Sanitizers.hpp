// Whether this test program is built under a sanitizer. Sanitizers reserve
// terabytes of address space, so tests that set an address-space limit
// cannot run under them.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZARVO_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ZARVO_UNDER_SANITIZER 1
#endif
#endif
