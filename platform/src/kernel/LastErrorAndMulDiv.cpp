// Last error and arithmetic helpers.
#include <windows.h>

#include <cstdint>
#include <cstdlib>

namespace {
// Each thread keeps its own last error, starting at ERROR_SUCCESS.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

extern "C" DWORD WINAPI GetLastError(void) {
    return t_lastError;
}

extern "C" void WINAPI SetLastError(DWORD error) {
    t_lastError = error;
}

// Computes number * numerator / denominator through a 64-bit product, so the intermediate never
// overflows; a zero denominator or a result outside int gives -1.
extern "C" int WINAPI MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) {
        return -1;
    }
    int64_t product = int64_t(number) * int64_t(numerator);
    bool negative = (product < 0) != (denominator < 0);
    uint64_t magnitude = product < 0 ? uint64_t(-product) : uint64_t(product);
    uint64_t divisor = denominator < 0 ? uint64_t(-int64_t(denominator)) : uint64_t(denominator);
    // Half away from zero: add half the divisor to the magnitude before dividing.
    uint64_t quotient = (magnitude + divisor / 2) / divisor;
    // A negative result may reach INT32_MAX + 1, which is INT32_MIN.
    if (quotient > uint64_t(INT32_MAX) + (negative ? 1 : 0)) {
        return -1;
    }
    return negative ? int(-int64_t(quotient)) : int(quotient);
}
