// Code-page conversions. UTF-8 is converted here directly; every other code page goes through iconv.
#include <tvp/codepage.h>
#include <tvp/text.h>
#include <windows.h>

#include <iconv.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace tvp {

namespace {

UINT g_systemCodePage = CP_UTF8;

UINT resolve(UINT codePage) {
    if (codePage == CP_ACP || codePage == CP_THREAD_ACP || codePage == CP_OEMCP || codePage == CP_MACCP) {
        return g_systemCodePage;
    }
    return codePage;
}

struct KnownPage {
    UINT id;
    const char* name;
};

constexpr KnownPage kPages[] = {
    {437, "CP437"},         {850, "CP850"},        {852, "CP852"},        {866, "CP866"},
    {874, "CP874"},         {932, "CP932"},        {936, "CP936"},        {949, "CP949"},
    {950, "CP950"},         {1200, "UTF-16LE"},    {1201, "UTF-16BE"},    {1250, "CP1250"},
    {1251, "CP1251"},       {1252, "CP1252"},      {1253, "CP1253"},      {1254, "CP1254"},
    {1255, "CP1255"},       {1256, "CP1256"},      {1257, "CP1257"},      {1258, "CP1258"},
    {20127, "ASCII"},       {20866, "KOI8-R"},     {21866, "KOI8-U"},     {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},  {28593, "ISO-8859-3"}, {28594, "ISO-8859-4"}, {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"},  {28597, "ISO-8859-7"}, {28598, "ISO-8859-8"}, {28599, "ISO-8859-9"},
    {28605, "ISO-8859-15"}, {51932, "EUC-JP"},     {65001, "UTF-8"},
};

// Result of one conversion: the converted units and whether anything had to be replaced.
template <class Unit> struct Converted {
    std::basic_string<Unit> text;
    bool lossy{false};
    bool ok{true};
};

Converted<char16_t> decode(UINT codePage, std::string_view in) {
    Converted<char16_t> r;
    if (codePage == CP_UTF8) {
        r.text = fromUtf8(in);
        r.lossy = toUtf8(r.text) != in;
        return r;
    }
    const char* name = codePageName(codePage);
    iconv_t cd = name ? iconv_open("UTF-16LE", name) : iconv_t(-1);
    if (cd == iconv_t(-1)) {
        r.ok = false;
        return r;
    }
    std::vector<char> buffer(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buffer.data();
        size_t dstLeft = buffer.size();
        size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        size_t produced = buffer.size() - dstLeft;
        for (size_t i = 0; i + 1 < produced; i += 2) {
            r.text += char16_t(uint8_t(buffer[i]) | (uint8_t(buffer[i + 1]) << 8));
        }
        if (rc == size_t(-1) && (errno == EILSEQ || errno == EINVAL)) {
            r.text += char16_t(0xFFFD);
            r.lossy = true;
            ++src;
            --srcLeft;
        } else if (rc == size_t(-1) && errno != E2BIG) {
            break;
        }
    }
    iconv_close(cd);
    return r;
}

Converted<char> encode(UINT codePage, std::u16string_view in, const char* defaultChar) {
    Converted<char> r;
    if (codePage == CP_UTF8) {
        r.text = toUtf8(in);
        r.lossy = fromUtf8(r.text) != in;
        return r;
    }
    const char* name = codePageName(codePage);
    iconv_t cd = name ? iconv_open(name, "UTF-16LE") : iconv_t(-1);
    if (cd == iconv_t(-1)) {
        r.ok = false;
        return r;
    }
    std::string bytes;
    bytes.reserve(in.size() * 2);
    for (char16_t c : in) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    std::vector<char> buffer(in.size() * 4 + 16);
    char* src = bytes.data();
    size_t srcLeft = bytes.size();
    while (srcLeft > 0) {
        char* dst = buffer.data();
        size_t dstLeft = buffer.size();
        size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        r.text.append(buffer.data(), buffer.size() - dstLeft);
        if (rc == size_t(-1) && (errno == EILSEQ || errno == EINVAL)) {
            // The default character is one character, whatever follows it.
            r.text += defaultChar && *defaultChar ? *defaultChar : '?';
            r.lossy = true;
            // Skip one UTF-16 unit, or a whole surrogate pair.
            size_t skip = 2;
            if (srcLeft >= 4) {
                char16_t c = char16_t(uint8_t(src[0]) | (uint8_t(src[1]) << 8));
                if (c >= 0xD800 && c <= 0xDBFF) {
                    skip = 4;
                }
            }
            skip = std::min(skip, srcLeft);
            src += skip;
            srcLeft -= skip;
        } else if (rc == size_t(-1) && errno != E2BIG) {
            break;
        }
    }
    iconv_close(cd);
    return r;
}

} // namespace

UINT systemCodePage() {
    return g_systemCodePage;
}

UINT setSystemCodePage(UINT codePage) {
    UINT previous = g_systemCodePage;
    if (codePageName(codePage)) {
        g_systemCodePage = codePage;
    }
    return previous;
}

const char* codePageName(UINT codePage) {
    for (const auto& page : kPages) {
        if (page.id == codePage) {
            return page.name;
        }
    }
    return nullptr;
}

std::string toNarrow(std::u16string_view text, UINT codePage) {
    return encode(resolve(codePage), text, nullptr).text;
}

std::u16string fromNarrow(std::string_view text, UINT codePage) {
    return decode(resolve(codePage), text).text;
}

} // namespace tvp

extern "C" UINT WINAPI GetACP(void) {
    return tvp::systemCodePage();
}

extern "C" UINT WINAPI GetOEMCP(void) {
    return tvp::systemCodePage();
}

extern "C" BOOL WINAPI IsValidCodePage(UINT codePage) {
    return tvp::codePageName(codePage) != nullptr;
}

namespace {

// The argument checks the two conversions share: a source with a length, or -1 for a terminated one; a
// destination that is there whenever it has room; a code page the platform knows, where CP_ACP and the
// other system aliases stand for the system code page. Answers the code page to convert through, or 0
// with ERROR_INVALID_PARAMETER set.
UINT conversionPage(UINT codePage, const void* src, int srcLength, const void* dst, int dstLength) {
    if (!src || srcLength == 0 || srcLength < -1 || dstLength < 0 || (dstLength > 0 && !dst)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const UINT page =
        tvp::codePageName(codePage) ? codePage : (codePage <= CP_THREAD_ACP ? tvp::systemCodePage() : 0);
    if (!page) {
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    return page;
}

// The answer of a conversion: the length it needs when dstLength is 0, else the text copied to dst, or
// 0 with ERROR_INSUFFICIENT_BUFFER when it does not fit.
template <class Char> int deliver(const std::basic_string<Char>& text, Char* dst, int dstLength) {
    if (dstLength == 0) {
        return int(text.size());
    }
    if (text.size() > size_t(dstLength)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dst, text.data(), text.size() * sizeof(Char));
    return int(text.size());
}

} // namespace

extern "C" int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst,
                                          int dstChars) {
    const UINT page = conversionPage(codePage, src, srcBytes, dst, dstChars);
    if (!page) {
        return 0;
    }
    // UTF-8 named explicitly takes no flag but MB_ERR_INVALID_CHARS. The system code page is UTF-8 only on
    // this platform, and code written for a single-byte system code page may pass MB_PRECOMPOSED with it.
    if (codePage == CP_UTF8 && (flags & ~DWORD(MB_ERR_INVALID_CHARS)) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    size_t length = srcBytes == -1 ? std::strlen(src) + 1 : size_t(srcBytes);
    auto result = tvp::decode(page, std::string_view(src, length));
    if (!result.ok) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (result.lossy && (flags & MB_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return deliver(result.text, dst, dstChars);
}

extern "C" int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dst,
                                          int dstBytes, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
    if (usedDefaultChar) {
        *usedDefaultChar = FALSE;
    }
    const UINT page = conversionPage(codePage, src, srcChars, dst, dstBytes);
    if (!page) {
        return 0;
    }
    if (codePage == CP_UTF8) {
        // Named explicitly, UTF-8 takes no default character and no flag but WC_ERR_INVALID_CHARS.
        if (defaultChar || usedDefaultChar) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if ((flags & ~DWORD(WC_ERR_INVALID_CHARS)) != 0) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
    } else if (page != CP_UTF8 && (flags & WC_ERR_INVALID_CHARS)) {
        // The flag is only defined for UTF-8.
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    size_t length = srcChars == -1 ? tvp::u16len(src) + 1 : size_t(srcChars);
    // A system code page that is UTF-8 encodes every character; what it cannot take (an unpaired
    // surrogate) becomes U+FFFD, never the default character.
    auto result =
        tvp::encode(page, std::u16string_view(src, length), page == CP_UTF8 ? nullptr : defaultChar);
    if (!result.ok) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (result.lossy && (flags & WC_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    const int written = deliver(result.text, dst, dstBytes);
    // The default character counts as used only when the conversion is answered (a size or the text).
    if (written > 0 && result.lossy && usedDefaultChar && page != CP_UTF8) {
        *usedDefaultChar = TRUE;
    }
    return written;
}

namespace {
LANGID g_userDefaultLangId = 1033;
}

LANGID tvp::setUserDefaultLangID(LANGID id) {
    LANGID previous = g_userDefaultLangId;
    g_userDefaultLangId = id;
    return previous;
}

extern "C" LANGID WINAPI GetUserDefaultLangID(void) {
    return g_userDefaultLangId;
}

extern "C" LANGID WINAPI GetSystemDefaultLangID(void) {
    return 1033;
}

extern "C" LCID WINAPI GetUserDefaultLCID(void) {
    return g_userDefaultLangId;
}

extern "C" LCID WINAPI GetThreadLocale(void) {
    return 1033;
}
