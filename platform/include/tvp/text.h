// UTF-16 text helpers: the string and number functions the engine would take from the C runtime's
// wide-character family, over char16_t. Numbers follow the Windows sizes: "long" results are 32-bit.
#pragma once

#include <tvp/export.h>

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

namespace tvp {

TVP_EXPORT size_t u16len(const char16_t* s);
TVP_EXPORT int u16cmp(const char16_t* a, const char16_t* b);
TVP_EXPORT int u16ncmp(const char16_t* a, const char16_t* b, size_t n);
// Compares ignoring case (simple Unicode case folding of each code unit).
TVP_EXPORT int u16icmp(const char16_t* a, const char16_t* b);
TVP_EXPORT int u16nicmp(const char16_t* a, const char16_t* b, size_t n);
TVP_EXPORT bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b);
TVP_EXPORT const char16_t* u16chr(const char16_t* s, char16_t c);
TVP_EXPORT const char16_t* u16rchr(const char16_t* s, char16_t c);
TVP_EXPORT const char16_t* u16str(const char16_t* haystack, const char16_t* needle);

TVP_EXPORT char16_t toLower(char16_t c);
TVP_EXPORT char16_t toUpper(char16_t c);
TVP_EXPORT std::u16string toLower(std::u16string_view s);
TVP_EXPORT std::u16string toUpper(std::u16string_view s);
TVP_EXPORT bool isSpace(char16_t c);
TVP_EXPORT bool isDigit(char16_t c);

// Like wcstol/wcstoul/_wcstoi64 with 32-bit long: leading blanks, an optional sign, base 0 takes
// 0x and 0 prefixes; out-of-range values clamp (errno-free). end receives the first unused position
// (the start when nothing was converted).
TVP_EXPORT int32_t u16tol(const char16_t* s, const char16_t** end, int base);
TVP_EXPORT uint32_t u16toul(const char16_t* s, const char16_t** end, int base);
TVP_EXPORT int64_t u16toi64(const char16_t* s, const char16_t** end, int base);
TVP_EXPORT uint64_t u16toui64(const char16_t* s, const char16_t** end, int base);
// Decimal number with the decimal mark of the current numeric locale (see numericLocale).
TVP_EXPORT double u16tod(const char16_t* s, const char16_t** end);
// _wtoi: base-10 conversion, 0 when nothing converts.
TVP_EXPORT int32_t u16toi(const char16_t* s);

// printf-style formatting into UTF-16, with the conventions of the wide printf family of the Windows C
// runtime: %s, %ls and %ws take a UTF-16 argument (const char16_t*), %hs and %S narrow text in the
// system code page; %c, %lc and %wc take a UTF-16 code unit, %hc and %C a narrow character. Integer
// (including %I64d, %I32d, %Id), real and width/precision/flag forms are those of the C library; real
// numbers use the decimal mark of the current numeric locale. %n is never honoured: it is copied as text.
TVP_EXPORT std::u16string format(const char16_t* fmt, ...);
TVP_EXPORT std::u16string vformat(const char16_t* fmt, va_list args);
// swprintf into a fixed buffer of `count` code units: the length written, or -1 when it does not fit
// (the buffer then holds the truncated, terminated text).
TVP_EXPORT int formatTo(char16_t* buffer, size_t count, const char16_t* fmt, ...);

TVP_EXPORT std::u16string fromAscii(std::string_view s);
TVP_EXPORT std::u16string toU16(int64_t value);

// UTF-8 <-> UTF-16, exact: unpaired surrogates and bad bytes become U+FFFD.
TVP_EXPORT std::string toUtf8(std::u16string_view s);
TVP_EXPORT std::u16string fromUtf8(std::string_view s);

// The C runtime's LC_NUMERIC emulation for the engine's own number texts. "German" selects the decimal
// mark ","; "C" and "" select ".". Passing null only asks. Returns the name in force before the call
// (or null for a name that is not known, leaving the setting unchanged).
TVP_EXPORT const char* numericLocale(const char* name);
TVP_EXPORT char16_t decimalMark();

} // namespace tvp
