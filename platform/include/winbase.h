// Kernel helpers: last error, arithmetic.
#pragma once

#include <windef.h>
#include <winerror.h>

extern "C" {
WINBASEAPI DWORD WINAPI GetLastError(void);
WINBASEAPI void WINAPI SetLastError(DWORD error);
// number * numerator / denominator with a 64-bit intermediate, rounded half away from zero;
// -1 when the denominator is 0 or the result does not fit 32 bits.
WINBASEAPI int WINAPI MulDiv(int number, int numerator, int denominator);
}
