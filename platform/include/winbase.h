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
// The clock is virtual: it starts at the same time in every run and moves only when Sleep is called,
// when an idle message loop jumps to its next timer, or when a test advances it. Sleep returns at once.
WINBASEAPI DWORD WINAPI GetTickCount(void);
WINBASEAPI ULONGLONG WINAPI GetTickCount64(void);
WINBASEAPI void WINAPI Sleep(DWORD dwMilliseconds);
#define INFINITE 0xFFFFFFFF
// Text for a debugger. There is none: the platform keeps the most recent lines for tests to read
// (tvp/testing/debug.h). The narrow form is read in the system code page.
WINBASEAPI void WINAPI OutputDebugStringW(LPCWSTR lpOutputString);
WINBASEAPI void WINAPI OutputDebugStringA(LPCSTR lpOutputString);
}
