// What libtavui.so exports. The library is built with hidden visibility, so that nothing of the engine
// or of the platform's internals enters the symbol namespace of a program that loads it. Marked with
// TVP_EXPORT are the host contract (getDevIC), the COM server functions, and the platform's interface:
// its Windows functions (through the area macros of the Windows-named headers, WINBASEAPI and the like)
// and its own helpers in tvp/, which the engine, the harness, the tests and the tools use.
#pragma once

#define TVP_EXPORT __attribute__((visibility("default")))
