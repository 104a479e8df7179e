// The virtual clock and the kernel functions that read or move it.
#include "VirtualClock.h"

#include <windows.h>

namespace tvp::kernel {

namespace {
// The clock starts a while after a notional boot, so that no time a program reads is 0, which many
// programs take to mean "never".
uint64_t g_now = 100000;
} // namespace

uint64_t clockNow() {
    return g_now;
}

void clockAdvanceTo(uint64_t ms) {
    if (ms > g_now) {
        g_now = ms;
    }
}

void clockAdvance(uint64_t ms) {
    g_now = ms > UINT64_MAX - g_now ? UINT64_MAX : g_now + ms;
}

} // namespace tvp::kernel

extern "C" DWORD WINAPI GetTickCount(void) {
    return DWORD(tvp::kernel::clockNow());
}

extern "C" ULONGLONG WINAPI GetTickCount64(void) {
    return tvp::kernel::clockNow();
}

extern "C" void WINAPI Sleep(DWORD dwMilliseconds) {
    tvp::kernel::clockAdvance(dwMilliseconds);
}
