// Assertions for invariants: conditions that hold unless the code itself is wrong, such as a value a
// reader checked on the way in being used further on. A broken one is a programming error and stops the
// program with the condition, the message, the file and the line. Input from a file, a script or a host
// is never asserted on: it is checked and refused with an error the caller handles.
//
// The check runs in builds without NDEBUG (Debug, and so the sanitizer preset); elsewhere the condition
// is compiled but not evaluated.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace tvp {

[[noreturn]] inline void assertionFailed(const char* condition, const char* message, const char* file,
                                         int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, message, condition);
    std::abort();
}

} // namespace tvp

#ifdef NDEBUG
#define TV_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#else
#define TV_ASSERT(condition, message)                                                                        \
    ((condition) ? static_cast<void>(0) : ::tvp::assertionFailed(#condition, message, __FILE__, __LINE__))
#endif
