// The guard that keeps native recursion inside the script engine from running off the thread's stack.
#pragma once

#include <cstddef>

namespace tvp::js {

// Duktape calls tvpJsNativeStackLow() (wired in through the build's copy of duk_config.h) on every call,
// in the compiler, the regular-expression engine and JSON; a non-zero answer makes it throw a RangeError.
// That one check bounds every kind of native recursion a script can cause: nested expressions, deep
// patterns, and calls that go script -> host object -> script handler -> host object ... on the C stack.
class NativeStackGuard {
public:
    // True when less than the reserve is left on the calling thread's stack.
    static bool low();
    // Bytes kept free below the deepest point a script may reach. Generous, because host code that
    // runs between two checks (a COM method of some other component) needs room of its own.
    static size_t reserve();
};

} // namespace tvp::js

extern int tvpJsNativeStackLow(void);
