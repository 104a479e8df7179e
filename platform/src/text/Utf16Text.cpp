// UTF-16 string and number functions.
#include <tvp/text.h>

#include <tvp/codepage.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <string>

namespace tvp {

namespace {

// Case mapping uses the C library's tables of the built-in UTF-8 locale, independent of whatever locale
// the process runs under. Surrogates map to themselves.
locale_t caseLocale() {
    // Built once on first use and shared by every later call; if the UTF-8 locale cannot be made,
    // the plain C locale's tables are used instead.
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        return l ? l : newlocale(LC_CTYPE_MASK, "C", locale_t(0));
    }();
    return loc;
}

// Covers both high (D800–DBFF) and low (DC00–DFFF) surrogate units.
bool isSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// The decimal mark that u16tod accepts and formatFloat writes; only numericLocale changes it, to
// ',' or '.'.
char16_t g_decimalMark = u'.';
// Name reported back by numericLocale; always one of the two literals "German" or "C".
const char* g_numericName = "C";

// Letters count from 10 in either case, so 'z' and 'Z' are 35.
int digitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'z') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'Z') {
        return c - u'A' + 10;
    }
    // Any other unit gives 99, which is not below any valid base (at most 36), so the digit loops
    // stop on it.
    return 99;
}

// Shared scanner of the integer conversions: magnitude saturates at UINT64_MAX.
struct ScannedInteger {
    // Set when a '-' sign was read; the callers apply it after range checks.
    bool negative{false};
    // Once set, magnitude stays at UINT64_MAX for the remaining digits.
    bool overflow{false};
    // True only if at least one digit was consumed; without one, end stays at the start of the
    // input.
    bool any{false};
    uint64_t magnitude{0};
    // One past the last digit, or the original s when nothing numeric was found, as strtol
    // reports.
    const char16_t* end{nullptr};
};

// Parses optional leading space, a sign, an optional 0x prefix and digits, like strtol, but
// without clamping to any result type. Each converter clamps the magnitude to its own range.
ScannedInteger scanInteger(const char16_t* s, int base) {
    ScannedInteger r;
    r.end = s;
    // Bases 0 and 2..36 are accepted; any other base returns an empty result with end at s.
    if (!s || base < 0 || base == 1 || base > 36) {
        return r;
    }
    const char16_t* p = s;
    // Leading space is whatever isSpace accepts, so no-break space, ideographic space and U+FEFF
    // are skipped too.
    while (isSpace(*p)) {
        ++p;
    }
    // At most one sign; "+-5" reads no digits.
    if (*p == u'+' || *p == u'-') {
        r.negative = *p == u'-';
        ++p;
    }
    // The prefix is skipped only when a hex digit follows it, so "0xg" in base 0 falls to the
    // octal branch and reads just the "0", leaving end at the 'x'.
    if ((base == 0 || base == 16) && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') &&
        digitValue(p[2]) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        // Base 0 picks octal for a leading zero and decimal otherwise: "017" reads 15 and "17"
        // reads 17. In octal, "08" reads 0 and stops at the '8'.
        base = p[0] == u'0' ? 8 : 10;
    }
    // Digits keep being consumed after overflow, so end still lands past the whole number.
    for (; digitValue(*p) < base; ++p) {
        r.any = true;
        uint64_t d = uint64_t(digitValue(*p));
        // Tests magnitude * base + d > UINT64_MAX without overflowing the test itself: the bound
        // (UINT64_MAX - d) / base is the largest magnitude that can take one more digit.
        if (r.magnitude > (UINT64_MAX - d) / uint64_t(base)) {
            r.overflow = true;
            r.magnitude = UINT64_MAX;
        } else if (!r.overflow) {
            r.magnitude = r.magnitude * uint64_t(base) + d;
        }
    }
    if (r.any) {
        r.end = p;
    }
    return r;
}

} // namespace

// A null pointer counts as length 0.
size_t u16len(const char16_t* s) {
    if (!s) {
        return 0;
    }
    size_t n = 0;
    while (s[n]) {
        ++n;
    }
    return n;
}

// Compares up to the first terminator with no count limit.
int u16cmp(const char16_t* a, const char16_t* b) {
    return u16ncmp(a, b, SIZE_MAX);
}

// Compares unsigned code unit values, not code points, so a surrogate (D800+) sorts below
// E000–FFFF. Null arguments compare as empty strings.
int u16ncmp(const char16_t* a, const char16_t* b, size_t n) {
    a = a ? a : u"";
    b = b ? b : u"";
    // Stops at the first difference, the common terminator or after n units. n == 0 answers 0.
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
        // a[i] equals b[i] here, so reaching a terminator on a means both strings ended together.
        if (!a[i]) {
            return 0;
        }
    }
    return 0;
}

int u16icmp(const char16_t* a, const char16_t* b) {
    return u16nicmp(a, b, SIZE_MAX);
}

// Same as u16ncmp but folds both units through toLower first, so the order reflects lower-case
// values. "ABC" against "abd" gives -1.
int u16nicmp(const char16_t* a, const char16_t* b, size_t n) {
    a = a ? a : u"";
    b = b ? b : u"";
    for (size_t i = 0; i < n; ++i) {
        char16_t ca = toLower(a[i]);
        char16_t cb = toLower(b[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
        if (!ca) {
            return 0;
        }
    }
    return 0;
}

// Views need not be terminated. Lengths must match because case mapping here is unit for unit and
// never changes the length.
bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (toLower(a[i]) != toLower(b[i])) {
            return false;
        }
    }
    return true;
}

// The terminator itself is matched before the end test, so searching for 0 returns a pointer to
// the terminator, as strchr does.
const char16_t* u16chr(const char16_t* s, char16_t c) {
    if (!s) {
        return nullptr;
    }
    for (;; ++s) {
        if (*s == c) {
            return s;
        }
        if (!*s) {
            return nullptr;
        }
    }
}

// Keeps the last match while walking to the end; searching for 0 returns the terminator.
const char16_t* u16rchr(const char16_t* s, char16_t c) {
    if (!s) {
        return nullptr;
    }
    const char16_t* found = nullptr;
    for (;; ++s) {
        if (*s == c) {
            found = s;
        }
        if (!*s) {
            return found;
        }
    }
}

// An empty needle matches at the start of the haystack, because find of an empty view answers 0.
const char16_t* u16str(const char16_t* haystack, const char16_t* needle) {
    if (!haystack || !needle) {
        return nullptr;
    }
    std::u16string_view h(haystack);
    size_t at = h.find(std::u16string_view(needle));
    return at == std::u16string_view::npos ? nullptr : haystack + at;
}

// ASCII is mapped directly without the C library; other units use the locale tables. A result
// outside the BMP cannot fit in one unit, so the input is returned unchanged.
char16_t toLower(char16_t c) {
    if (c < 0x80) {
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    }
    if (isSurrogate(c)) {
        return c;
    }
    // The wint_t cast assumes the C library's wide characters hold Unicode values, as in the UTF-8
    // locale chosen by caseLocale.
    wint_t r = towlower_l(wint_t(c), caseLocale());
    return r <= 0xFFFF ? char16_t(r) : c;
}

char16_t toUpper(char16_t c) {
    if (c < 0x80) {
        return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    }
    if (isSurrogate(c)) {
        return c;
    }
    wint_t r = towupper_l(wint_t(c), caseLocale());
    return r <= 0xFFFF ? char16_t(r) : c;
}

std::u16string toLower(std::u16string_view s) {
    std::u16string r(s);
    for (auto& c : r) {
        c = toLower(c);
    }
    return r;
}

std::u16string toUpper(std::u16string_view s) {
    std::u16string r(s);
    for (auto& c : r) {
        c = toUpper(c);
    }
    return r;
}

// ASCII tab, newline, vertical tab, form feed and carriage return (0x09–0x0D), space, plus
// no-break space, ideographic space and the byte order mark.
bool isSpace(char16_t c) {
    return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0x3000 || c == 0xFEFF;
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Clamps to the int32 range: "-2147483648" gives INT32_MIN exactly and "-2147483649" also gives
// INT32_MIN, while "2147483648" gives INT32_MAX.
int32_t u16tol(const char16_t* s, const char16_t** end, int base) {
    ScannedInteger r = scanInteger(s, base);
    if (end) {
        *end = r.end;
    }
    if (r.negative) {
        // INT32_MAX + 1 is computed in uint64_t, so it is the magnitude of INT32_MIN; negating
        // through int64_t avoids overflowing int32_t.
        return r.magnitude > uint64_t(INT32_MAX) + 1 ? INT32_MIN : int32_t(-int64_t(r.magnitude));
    }
    return r.magnitude > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(r.magnitude);
}

// Saturates on the magnitude before the sign is applied, so a large negative number such as
// "-5000000000" gives UINT32_MAX, not a wrapped value.
uint32_t u16toul(const char16_t* s, const char16_t** end, int base) {
    ScannedInteger r = scanInteger(s, base);
    if (end) {
        *end = r.end;
    }
    if (r.magnitude > UINT32_MAX) {
        return UINT32_MAX;
    }
    // As the C library does, a minus sign negates in the unsigned type.
    return r.negative ? uint32_t(0u - uint32_t(r.magnitude)) : uint32_t(r.magnitude);
}

// Same clamping scheme as u16tol at 64 bits: the negation happens in unsigned arithmetic, so a
// magnitude of 2^63 becomes INT64_MIN without signed overflow.
int64_t u16toi64(const char16_t* s, const char16_t** end, int base) {
    ScannedInteger r = scanInteger(s, base);
    if (end) {
        *end = r.end;
    }
    if (r.negative) {
        return r.magnitude > uint64_t(INT64_MAX) + 1 ? INT64_MIN : int64_t(0ull - r.magnitude);
    }
    return r.magnitude > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(r.magnitude);
}

// Here the overflow flag, not the magnitude, triggers saturation, since the magnitude alone cannot
// tell UINT64_MAX from overflow. "-1" gives UINT64_MAX by modular negation.
uint64_t u16toui64(const char16_t* s, const char16_t** end, int base) {
    ScannedInteger r = scanInteger(s, base);
    if (end) {
        *end = r.end;
    }
    if (r.overflow) {
        return UINT64_MAX;
    }
    return r.negative ? 0ull - r.magnitude : r.magnitude;
}

// On any failure, end points at s (not past the skipped space) and 0.0 is returned.
double u16tod(const char16_t* s, const char16_t** end) {
    if (end) {
        *end = s;
    }
    if (!s) {
        return 0.0;
    }
    // Copy the longest prefix that can belong to a number into ASCII with "." as the mark, then let
    // strtod (in the C locale) do the rounding.
    const char16_t* p = s;
    while (isSpace(*p)) {
        ++p;
    }
    std::string ascii;
    const char16_t* q = p;
    // Letters are copied as well, so exponents, "inf", "nan" and hex floats reach strtod. Copying
    // stops at 512 characters, so strtod never sees anything beyond them.
    for (; *q && ascii.size() < 512; ++q) {
        char16_t c = *q;
        // Only the current mark counts: with ',' as the mark, "1,5" reads 1.5 but "1.5" reads 1
        // with end at the '.'.
        if (c == g_decimalMark) {
            ascii += '.';
        } else if (c < 0x80 && (std::isalnum(int(c)) || c == u'+' || c == u'-')) {
            ascii += char(c);
        } else {
            break;
        }
    }
    // Nothing number-like followed the spaces.
    if (ascii.empty()) {
        return 0.0;
    }
    // A locale object of its own, so parsing ignores the process's LC_NUMERIC setting.
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    char* stop = nullptr;
    double v = strtod_l(ascii.c_str(), &stop, cLocale);
    // Every character copied maps to exactly one source unit, so the count strtod used equals the
    // number of units consumed after p.
    size_t used = size_t(stop - ascii.c_str());
    if (used > 0 && end) {
        *end = p + used;
    }
    return used > 0 ? v : 0.0;
}

int32_t u16toi(const char16_t* s) {
    return u16tol(s, nullptr, 10);
}

namespace {

// One conversion of a format: its printf form (flags, width, precision) and how its argument is read.
struct Conversion {
    // Which argument type is read: Short narrows after reading an int, LongLong reads a 64-bit
    // value, Size reads a pointer-sized one, and any other length reads an int.
    enum class Length { None, Short, Long, LongLong, Size };
    // Character and string width as the wide printf family of the Windows C runtime has it: "h"
    // makes %c and %s narrow, "l" and "w" make them wide, and without either %c and %s are wide
    // while %C and %S are narrow.
    enum class TextWidth { Default, Narrow, Wide };

    // The printf text built so far: the '%', flags, width and precision with any '*' already
    // replaced by its number. Length and conversion letters are added by the formatter.
    std::string spec{"%"};
    Length length{Length::None};
    TextWidth width{TextWidth::Default};
    // The conversion letter; 0 when the format ended before one.
    char16_t conv{0};
};

// Reads the conversion after the '%' at p: flags, width, precision (either may be '*', taken from
// args), length and conversion character. Answers where the conversion character is; conv is 0 when
// the format ends first.
const char16_t* parseConversion(const char16_t* p, va_list& args, Conversion& c) {
    // Flags are taken only from the ASCII set "-+ #0"; the *q test keeps strchr from matching the
    // terminator.
    const char16_t* q = p + 1;
    while (*q && *q < 0x80 && std::strchr("-+ #0", int(*q))) {
        c.spec += char(*q++);
    }
    // A '*' consumes the next int from args at once, so arguments are read in the order the format
    // names them.
    auto takeNumberOrStar = [&]() {
        if (*q == u'*') {
            c.spec += std::to_string(va_arg(args, int));
            ++q;
            return;
        }
        while (isDigit(*q)) {
            c.spec += char(*q++);
        }
    };
    takeNumberOrStar();
    if (*q == u'.') {
        c.spec += '.';
        ++q;
        takeNumberOrStar();
    }
    using Length = Conversion::Length;
    using TextWidth = Conversion::TextWidth;
    // Length prefixes may repeat: "ll" goes None→Long→LongLong, "I64" is LongLong, "I32" resets to
    // None, and "I" or "z" alone is Size. The last width letter seen wins.
    for (;;) {
        if (*q == u'h') {
            c.length = Length::Short;
            c.width = TextWidth::Narrow;
            ++q;
        } else if (*q == u'l') {
            c.length = c.length == Length::Long ? Length::LongLong : Length::Long;
            c.width = TextWidth::Wide;
            ++q;
        } else if (*q == u'w') {
            c.width = TextWidth::Wide;
            ++q;
        } else if (*q == u'I' && q[1] == u'6' && q[2] == u'4') {
            c.length = Length::LongLong;
            q += 3;
        } else if (*q == u'I' && q[1] == u'3' && q[2] == u'2') {
            c.length = Length::None;
            q += 3;
        } else if (*q == u'z' || *q == u'I') {
            c.length = Length::Size;
            ++q;
        } else {
            break;
        }
    }
    // Whatever unit follows is taken as the conversion, including the terminator (0) or an unknown
    // letter.
    c.conv = *q;
    return q;
}

// Widens each byte by its value without decoding; used for snprintf output, which is ASCII here.
void appendAscii(std::u16string& out, const char* text) {
    for (const char* c = text; *c; ++c) {
        out += char16_t(static_cast<unsigned char>(*c));
    }
}

// Whatever its declared length, the value is printed through "%lld"; a short length truncates to
// short first, so 70000 with "%hd" prints 4464.
void formatSigned(const Conversion& c, va_list& args, std::u16string& out) {
    using Length = Conversion::Length;
    long long v = c.length == Length::LongLong ? va_arg(args, long long)
                  : c.length == Length::Size   ? (long long)va_arg(args, intptr_t)
                                               : (long long)va_arg(args, int);
    if (c.length == Length::Short) {
        v = (short)v;
    }
    char buf[512];
    // The conversion letter is replaced by "lld", so %i prints as %d does.
    std::snprintf(buf, sizeof buf, (c.spec + "lld").c_str(), v);
    appendAscii(out, buf);
}

void formatUnsigned(const Conversion& c, va_list& args, std::u16string& out) {
    using Length = Conversion::Length;
    unsigned long long v = c.length == Length::LongLong ? va_arg(args, unsigned long long)
                           : c.length == Length::Size   ? (unsigned long long)va_arg(args, uintptr_t)
                                                        : (unsigned long long)va_arg(args, unsigned int);
    if (c.length == Length::Short) {
        v = (unsigned short)v;
    }
    char buf[512];
    // Keeps the conversion letter (u, x, X or o) and only adds "ll" to match the widened value.
    std::snprintf(buf, sizeof buf, (c.spec + "ll" + char(c.conv)).c_str(), v);
    appendAscii(out, buf);
}

// Floating point always in the C locale, then with the platform's decimal mark.
void formatFloat(const Conversion& c, va_list& args, std::u16string& out) {
    // Built once and kept for the life of the process; snprintf is run under it so that '.' is
    // always the mark it writes.
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    const double v = va_arg(args, double);
    char buf[512];
    // uselocale switches only the calling thread, and the previous locale is restored right after
    // the call.
    locale_t previous = uselocale(cLocale);
    std::snprintf(buf, sizeof buf, (c.spec + char(c.conv)).c_str(), v);
    uselocale(previous);
    // Each '.' becomes the configured mark: with German, 2.5 under "%.1f" appears as "2,5".
    for (char* ch = buf; *ch; ++ch) {
        out += *ch == '.' ? g_decimalMark : char16_t(static_cast<unsigned char>(*ch));
    }
}

void formatText(const Conversion& c, va_list& args, std::u16string& out) {
    using TextWidth = Conversion::TextWidth;
    // A width prefix overrides the letter. With no prefix, %c and %s are wide and %C and %S
    // narrow.
    const bool narrow =
        c.width == TextWidth::Narrow || (c.width == TextWidth::Default && (c.conv == u'C' || c.conv == u'S'));
    std::u16string text;
    if (c.conv == u'c' || c.conv == u'C') {
        int ch = va_arg(args, int);
        if (narrow) {
            // A narrow character is a single byte in the system code page, so a lead byte of a
            // multibyte pair does not decode to the intended character.
            char byte = char(ch);
            text = fromNarrow(std::string_view(&byte, 1));
        } else {
            text = char16_t(ch);
        }
    } else if (narrow) {
        // Narrow text is in the system code page.
        const char* s = va_arg(args, const char*);
        text = s ? fromNarrow(s) : u"(null)";
    } else {
        const char16_t* s = va_arg(args, const char16_t*);
        text = s ? s : u"(null)";
    }
    // Width and precision count code units; precision applies to strings only.
    const bool left = c.spec.find('-') != std::string::npos;
    size_t fieldWidth = 0;
    size_t precision = std::u16string::npos;
    const size_t dot = c.spec.find('.');
    // The field width is read back from the spec text: digits between the '%' and the '.', so
    // "%-12.3s" gives width 12 and precision 3.
    const std::string widthPart = c.spec.substr(1, dot == std::string::npos ? std::string::npos : dot - 1);
    for (char d : widthPart) {
        if (d >= '0' && d <= '9') {
            fieldWidth = fieldWidth * 10 + size_t(d - '0');
        }
    }
    // A negative precision (possible through '*') means no limit.
    if (dot != std::string::npos && (c.conv == u's' || c.conv == u'S')) {
        int given = std::atoi(c.spec.c_str() + dot + 1);
        precision = given < 0 ? std::u16string::npos : size_t(given);
    }
    // Truncation cuts code units, so it can split a surrogate pair.
    if (precision < text.size()) {
        text.resize(precision);
    }
    // Padding is always spaces; the '0' flag does not zero-fill text.
    if (!left && fieldWidth > text.size()) {
        out.append(fieldWidth - text.size(), u' ');
    }
    out += text;
    if (left && fieldWidth > text.size()) {
        out.append(fieldWidth - text.size(), u' ');
    }
}

// Appends one conversion's text; false for a conversion character this formatter does not know.
bool formatConversion(const Conversion& c, va_list& args, std::u16string& out) {
    // Every letter listed here consumes exactly one argument; an unknown letter consumes none.
    switch (c.conv) {
    case u'd':
    case u'i':
        formatSigned(c, args, out);
        return true;
    case u'u':
    case u'x':
    case u'X':
    case u'o':
        formatUnsigned(c, args, out);
        return true;
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
        formatFloat(c, args, out);
        return true;
    case u'c':
    case u'C':
    case u's':
    case u'S':
        formatText(c, args, out);
        return true;
    // Printed with a bare "%p", so flags, width and precision given for it are dropped.
    case u'p': {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%p", va_arg(args, void*));
        appendAscii(out, buf);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// Copies text and "%%" through, hands each other conversion to parseConversion and
// formatConversion, and stops at a '%' left without a conversion letter at the end. A null format
// gives an empty string.
std::u16string vformat(const char16_t* fmt, va_list arguments) {
    std::u16string out;
    if (!fmt) {
        return out;
    }
    // The steps take the arguments by reference, which needs a va_list object of our own.
    va_list args;
    va_copy(args, arguments);
    for (const char16_t* p = fmt; *p; ++p) {
        if (*p != u'%') {
            out += *p;
            continue;
        }
        // "%%" is checked before parsing, so it never reaches the conversion table.
        if (p[1] == u'%') {
            out += u'%';
            ++p;
            continue;
        }
        Conversion conversion;
        const char16_t* at = parseConversion(p, args, conversion);
        // The format ended inside a conversion; the partial conversion is dropped and nothing
        // after it is written.
        if (!conversion.conv) {
            break;
        }
        // The copy runs from the '%' through the unknown letter: "%q" is written out as "%q". Any
        // '*' in it has already consumed its argument.
        if (!formatConversion(conversion, args, out)) {
            // An unknown conversion is copied as it stands.
            out.append(p, size_t(at - p) + 1);
        }
        // The loop's ++p then steps past the conversion letter.
        p = at;
    }
    va_end(args);
    return out;
}

std::u16string format(const char16_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::u16string r = vformat(fmt, args);
    va_end(args);
    return r;
}

// Returns the number of units written without the terminator, or -1 when the buffer is missing or
// too small. A too small buffer still gets the first count - 1 units and a terminator.
int formatTo(char16_t* buffer, size_t count, const char16_t* fmt, ...) {
    if (!buffer || count == 0) {
        return -1;
    }
    va_list args;
    va_start(args, fmt);
    std::u16string r = vformat(fmt, args);
    va_end(args);
    // The terminator needs a unit too, so a result exactly count long is already too long.
    if (r.size() >= count) {
        r.copy(buffer, count - 1);
        buffer[count - 1] = 0;
        return -1;
    }
    r.copy(buffer, r.size());
    buffer[r.size()] = 0;
    return int(r.size());
}

// Widens bytes one for one, so bytes 0x80–0xFF become U+0080–U+00FF; no UTF-8 decoding takes
// place.
std::u16string fromAscii(std::string_view s) {
    std::u16string r;
    r.reserve(s.size());
    for (char c : s) {
        r += char16_t(static_cast<unsigned char>(c));
    }
    return r;
}

// Decimal text in ASCII, with a leading '-' for negatives and no grouping.
std::u16string toU16(int64_t value) {
    return fromAscii(std::to_string(value));
}

namespace {

// The code point at s[i], a lone surrogate read as U+FFFD; i moves past it.
uint32_t nextCodePoint(std::u16string_view s, size_t& i) {
    // The caller guarantees i < s.size(). A high surrogate followed by a low one gives one
    // supplementary code point and advances i by two.
    uint32_t c = s[i++];
    if (c < 0xD800 || c > 0xDFFF) {
        return c;
    }
    // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (c <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
        return 0x10000 + ((c - 0xD800) << 10) + (s[i++] - 0xDC00);
    }
    // A low surrogate first, or a high one at the end or before a non-low unit, consumes only
    // itself.
    return 0xFFFD;
}

// Byte counts of UTF-8 by code point range; U+FFFD from nextCodePoint needs 3.
size_t utf8Length(uint32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Writes 1 to 4 bytes and returns the position after them; the caller must have room for
// utf8Length(c) bytes.
char* putUtf8(uint32_t c, char* out) {
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

// The code point of the UTF-8 sequence at s[i]; a malformed, overlong or surrogate sequence reads as
// U+FFFD and consumes the bytes that belonged to it. i moves past what was read.
uint32_t nextUtf8(std::string_view s, size_t& i) {
    // The caller guarantees i < s.size(); at least this lead byte is always consumed, so decoding
    // always makes progress.
    const unsigned char b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) {
        return b;
    }
    uint32_t c;
    size_t need;
    uint32_t min;
    // The lead byte gives the number of continuation bytes and the smallest code point that length
    // may encode, which detects overlong forms.
    if ((b & 0xE0) == 0xC0) {
        c = b & 0x1F;
        need = 1;
        min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        c = b & 0x0F;
        need = 2;
        min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        c = b & 0x07;
        need = 3;
        min = 0x10000;
    } else {
        // A lone continuation byte (80–BF) or a lead byte F8–FF becomes U+FFFD and consumes one
        // byte.
        return 0xFFFD;
    }
    size_t k = 0;
    // Stops early at a byte that is not a continuation or at the end of the input, so a truncated
    // sequence never reaches past s.
    for (; k < need && i + k < s.size(); ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) {
            break;
        }
        c = (c << 6) | (t & 0x3F);
    }
    // Only the valid continuation bytes are consumed; the byte that broke the sequence starts the
    // next read.
    i += k;
    // Example: C0 80 decodes to 0, below the minimum 0x80, so it reads as U+FFFD with both bytes
    // consumed. F4 90 80 80 exceeds 0x10FFFF, and ED A0 80 is a surrogate.
    if (k < need || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return 0xFFFD;
    }
    return c;
}

} // namespace

// Both conversions size their result once and write into it, instead of appending unit by unit:
// they run on every name and value the XML layer and the tools hand over.
std::string toUtf8(std::u16string_view s) {
    // The first pass measures the exact byte count, decoding the same way the second pass will, so
    // the two passes agree and no reallocation follows.
    size_t bytes = 0;
    for (size_t i = 0; i < s.size();) {
        bytes += utf8Length(nextCodePoint(s, i));
    }
    // Lone surrogates come out as EF BF BD (U+FFFD); the result is always well-formed UTF-8.
    std::string out(bytes, '\0');
    char* o = out.data();
    for (size_t i = 0; i < s.size();) {
        const char16_t unit = s[i];
        // ASCII units are copied directly, skipping the decoder.
        if (unit < 0x80) {
            *o++ = char(unit);
            ++i;
            continue;
        }
        // putUtf8 advances o by exactly the count the first pass added for this code point.
        o = putUtf8(nextCodePoint(s, i), o);
    }
    return out;
}

// Each bad byte becomes at most one U+FFFD, so the result contains no surrogates except the pairs
// written for supplementary code points.
std::u16string fromUtf8(std::string_view s) {
    // Never more UTF-16 units than UTF-8 bytes.
    std::u16string out(s.size(), u'\0');
    char16_t* o = out.data();
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            *o++ = char16_t(b);
            ++i;
            continue;
        }
        uint32_t c = nextUtf8(s, i);
        // Example: U+1F600 becomes 0xF600 after the subtraction, written as D83D then DE00. A
        // 4-byte sequence gives two units, so the upper bound still holds.
        if (c >= 0x10000) {
            c -= 0x10000;
            *o++ = char16_t(0xD800 + (c >> 10));
            *o++ = char16_t(0xDC00 + (c & 0x3FF));
        } else {
            *o++ = char16_t(c);
        }
    }
    // Trims the unused tail of the upper-bound allocation.
    out.resize(size_t(o - out.data()));
    return out;
}

// Sets the decimal mark from a small fixed list of names and returns the previous name. A null
// name only queries.
const char* numericLocale(const char* name) {
    const char* previous = g_numericName;
    // No change for a null name; the current name is returned.
    if (!name) {
        return previous;
    }
    if (std::strcmp(name, "German") == 0 || std::strcmp(name, "de_DE") == 0 ||
        std::strcmp(name, "German_Germany.1252") == 0) {
        g_numericName = "German";
        g_decimalMark = u',';
    } else if (std::strcmp(name, "C") == 0 || name[0] == 0) {
        g_numericName = "C";
        g_decimalMark = u'.';
    } else {
        // An unknown name leaves the settings unchanged and answers nullptr, so callers can tell
        // failure from success.
        return nullptr;
    }
    return previous;
}

// The mark u16tod accepts and format writes for floating point, '.' or ','.
char16_t decimalMark() {
    return g_decimalMark;
}

} // namespace tvp
