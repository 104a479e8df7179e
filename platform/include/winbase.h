// Kernel helpers: last error, arithmetic.
#pragma once

#include <windef.h>
#include <winerror.h>

extern "C" {
DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD error);
// number * numerator / denominator with a 64-bit intermediate, rounded half away from zero;
// -1 when the denominator is 0 or the result does not fit 32 bits.
int WINAPI MulDiv(int number, int numerator, int denominator);
}
