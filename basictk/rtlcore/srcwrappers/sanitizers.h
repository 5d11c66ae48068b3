#pragma once

// Whether this unit is built with the address or the thread sanitizer. gcc says so by macros; clang
// only answers __has_feature, so a check of the macros alone takes a clang sanitizer build for a plain
// one.
#if defined(__SANITIZE_ADDRESS__)
#define BTK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BTK_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef BTK_ADDRESS_SANITIZER
#define BTK_ADDRESS_SANITIZER 0
#endif

#if defined(__SANITIZE_THREAD__)
#define BTK_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define BTK_THREAD_SANITIZER 1
#endif
#endif
#ifndef BTK_THREAD_SANITIZER
#define BTK_THREAD_SANITIZER 0
#endif
