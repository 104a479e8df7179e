// Code pages. The system code page (CP_ACP) is UTF-8 unless a test switches it (tvp/codepage.h).
#pragma once

#include <windef.h>
#include <winnt.h>

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_UTF7 65000
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define WC_ERR_INVALID_CHARS 0x00000080

typedef DWORD LCTYPE;

#define LOCALE_ILANGUAGE 0x00000001
#define LOCALE_ICOUNTRY 0x00000005
#define LOCALE_IDEFAULTANSICODEPAGE 0x00001004
#define LOCALE_SDECIMAL 0x0000000E
#define LOCALE_STHOUSAND 0x0000000F
#define LOCALE_NOUSEROVERRIDE 0x80000000
#define LOCALE_RETURN_NUMBER 0x20000000

extern "C" {
WINBASEAPI UINT WINAPI GetACP(void);
WINBASEAPI UINT WINAPI GetOEMCP(void);
WINBASEAPI BOOL WINAPI IsValidCodePage(UINT codePage);
// As documented: a source length of -1 converts through the terminating zero and counts it; a
// destination size of 0 asks for the size needed; a destination too small fails with
// ERROR_INSUFFICIENT_BUFFER. Without the ERR_INVALID_CHARS flag, bytes that do not decode become
// U+FFFD and characters that do not encode become the default character ("?").
WINBASEAPI int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst,
                                          int dstChars);
WINBASEAPI int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dst,
                                          int dstBytes, LPCSTR defaultChar, LPBOOL usedDefaultChar);
WINBASEAPI LANGID WINAPI GetUserDefaultLangID(void);
WINBASEAPI LANGID WINAPI GetSystemDefaultLangID(void);
WINBASEAPI LCID WINAPI GetUserDefaultLCID(void);
WINBASEAPI LCID WINAPI GetThreadLocale(void);
// The user's locale (LOCALE_USER_DEFAULT or the user's own identifier) answers from the settings the
// host gives (tvp/testing/printers.h); any other locale answers as English (United States). The
// count is in characters with the terminating zero; a count of 0 asks for the size; a buffer too
// small fails with ERROR_INSUFFICIENT_BUFFER, an unknown LCTYPE with ERROR_INVALID_FLAGS.
WINBASEAPI int WINAPI GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int count);
}
