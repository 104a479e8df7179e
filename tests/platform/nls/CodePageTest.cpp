/*
 * Tests the conversion between narrow text and UTF-16 under named code pages and under the system
 * code page. The system page is UTF-8 by default. tvp::ScopedCodePage switches it for the length
 * of its scope, which changes the meaning of CP_ACP and of tvp::fromNarrow/toNarrow when they get
 * no page. MultiByteToWideChar and WideCharToMultiByte are checked for size queries, terminator
 * counting, default characters, and which flags and arguments each page accepts, with the exact
 * error codes.
 */
#include <tvp/codepage.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

const char* kPrivet1251 = "\xcf\xf0\xe8\xe2\xe5\xf2"; // "Привет" in code page 1251
// The UTF-16 form of the same text, so each conversion can be checked in both directions.
const char16_t* kPrivet = u"\u041f\u0440\u0438\u0432\u0435\u0442";

TEST(CodePage, SystemCodePageIsUtf8UntilSwitched) {
    EXPECT_EQ(GetACP(), UINT(CP_UTF8));
    // With no page given, the system page applies, and under UTF-8 a two-byte sequence becomes one
    // UTF-16 unit.
    EXPECT_EQ(tvp::fromNarrow("\xd0\x9f"), u"\u041f");
    {
        tvp::ScopedCodePage page(1251);
        EXPECT_EQ(GetACP(), 1251u);
        EXPECT_EQ(tvp::fromNarrow(kPrivet1251), kPrivet);
        EXPECT_EQ(tvp::toNarrow(kPrivet), kPrivet1251);
        // A page the platform does not know leaves the setting as it is.
        EXPECT_EQ(tvp::setSystemCodePage(12345), 1251u);
        EXPECT_EQ(GetACP(), 1251u);
    }
    // Leaving the scope puts UTF-8 back.
    EXPECT_EQ(GetACP(), UINT(CP_UTF8));
    EXPECT_TRUE(IsValidCodePage(1252));
    EXPECT_TRUE(IsValidCodePage(CP_UTF8));
    EXPECT_FALSE(IsValidCodePage(12345));
}

TEST(CodePage, NamedPagesConvertThroughIconv) {
    struct Case {
        UINT page;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {1252, "\x80\xe9", u"\u20ac\u00e9"}, {1251, kPrivet1251, kPrivet},
        {866, "\x8f\xe0", u"\u041f\u0440"},  {20866, "\xf0\xd2", u"\u041f\u0440"},
        {28591, "\xe9", u"\u00e9"},          {932, "\x82\xa0", u"\u3042"},
    };
    // Each page must round-trip its pair exactly, bytes to text and text back to bytes.
    for (const auto& c : cases) {
        EXPECT_EQ(tvp::fromNarrow(c.bytes, c.page), c.text) << c.page;
        EXPECT_EQ(tvp::toNarrow(c.text, c.page), c.bytes) << c.page;
    }
    // What a page cannot hold becomes "?" one way and U+FFFD the other.
    EXPECT_EQ(tvp::toNarrow(u"a\u0416\U0001F600b", 1252), "a??b");
    EXPECT_EQ(tvp::fromNarrow("a\x98z", 1251), u"a\uFFFDz");
}

TEST(CodePage, MultiByteToWideCharSizesAndErrors) {
    char16_t buffer[16];
    // -1 converts through the terminating zero and counts it; 0 as the size asks for the size.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, nullptr, 0), 3);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, buffer, 16), 3);
    EXPECT_EQ(std::u16string(buffer), u"ab");
    // An explicit count of 2 converts "ab" only and adds no terminator to the output or the count.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 2, buffer, 16), 2);
    // A four-byte UTF-8 sequence needs a surrogate pair, so the size is 2.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xf0\x9f\x98\x80", 4, nullptr, 0), 2);

    struct Failure {
        const char* what;
        UINT page;
        DWORD flags;
        const char* src;
        int srcBytes;
        char16_t* dst;
        int dstChars;
        DWORD error;
    } failures[] = {
        {"too small", CP_UTF8, 0, "abc", -1, buffer, 3, ERROR_INSUFFICIENT_BUFFER},
        {"empty source", CP_UTF8, 0, "abc", 0, buffer, 16, ERROR_INVALID_PARAMETER},
        {"null source", CP_UTF8, 0, nullptr, -1, buffer, 16, ERROR_INVALID_PARAMETER},
        {"bad length", CP_UTF8, 0, "abc", -2, buffer, 16, ERROR_INVALID_PARAMETER},
        {"null target", CP_UTF8, 0, "abc", -1, nullptr, 16, ERROR_INVALID_PARAMETER},
        {"unknown page", 12345, 0, "abc", -1, buffer, 16, ERROR_INVALID_PARAMETER},
        {"strict UTF-8", CP_UTF8, MB_ERR_INVALID_CHARS, "a\xff", 2, buffer, 16, ERROR_NO_UNICODE_TRANSLATION},
        {"UTF-8 flags", CP_UTF8, MB_PRECOMPOSED, "a", 1, buffer, 16, ERROR_INVALID_FLAGS},
        {"strict 1251", 1251, MB_ERR_INVALID_CHARS, "\x98", 1, buffer, 16, ERROR_NO_UNICODE_TRANSLATION},
    };
    for (const auto& f : failures) {
        // The error is cleared before each row so that a stale code cannot make the check pass.
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(f.page, f.flags, f.src, f.srcBytes, f.dst, f.dstChars), 0) << f.what;
        EXPECT_EQ(GetLastError(), f.error) << f.what;
    }

    // Without the strict flag a bad byte becomes U+FFFD; the system code page takes the usual flags.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xff", 2, buffer, 16), 2);
    EXPECT_EQ(buffer[1], u'\uFFFD');
    // The scoped page lasts to the end of the test, so CP_ACP means 1251 here, and MB_PRECOMPOSED
    // is accepted, unlike with CP_UTF8. Six bytes plus the terminator give 7.
    tvp::ScopedCodePage page(1251);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, kPrivet1251, -1, buffer, 16), 7);
    EXPECT_EQ(std::u16string(buffer), kPrivet);
}

TEST(CodePage, WideCharToMultiByteSizesDefaultsAndErrors) {
    char buffer[16];
    BOOL usedDefault = TRUE;
    // One UTF-16 unit becomes two UTF-8 bytes, plus the terminator: 3.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u0444", -1, nullptr, 0, nullptr, nullptr), 3);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u0444", -1, buffer, 16, nullptr, nullptr), 3);
    EXPECT_STREQ(buffer, "\xd1\x84");
    // A lone high surrogate without WC_ERR_INVALID_CHARS is converted to three bytes instead of
    // failing; with that flag it fails.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\xD800", 1, buffer, 16, nullptr, nullptr), 3);

    SetLastError(0);
    // "abc" with -1 needs 4 bytes, so a buffer of 3 is too small.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"abc", -1, buffer, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"abc", 0, buffer, 16, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // UTF-8 named explicitly takes neither a default character nor its report.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, buffer, 16, "?", nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, buffer, 16, nullptr, &usedDefault), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // WC_NO_BEST_FIT_CHARS is rejected for explicit UTF-8 but accepted for the system page set to
    // 1251.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_NO_BEST_FIT_CHARS, u"a", 1, buffer, 16, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xD800", 1, buffer, 16, nullptr, nullptr),
              0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    // WC_ERR_INVALID_CHARS is refused for a single-byte page like 1252.
    EXPECT_EQ(WideCharToMultiByte(1252, WC_ERR_INVALID_CHARS, u"a", 1, buffer, 16, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));

    // A single-byte page uses the default character, only its first byte, and says so.
    int n = WideCharToMultiByte(1252, 0, u"a\u0416b", 3, buffer, 16, nullptr, &usedDefault);
    EXPECT_EQ(std::string(buffer, size_t(n)), "a?b");
    EXPECT_TRUE(usedDefault);
    n = WideCharToMultiByte(1252, 0, u"a\u0416b", 3, buffer, 16, "#!", &usedDefault);
    EXPECT_EQ(std::string(buffer, size_t(n)), "a#b");
    // The flag is written FALSE when every character fits, not left at the TRUE from before.
    n = WideCharToMultiByte(1252, 0, u"\u00e9", 1, buffer, 16, nullptr, &usedDefault);
    EXPECT_EQ(std::string(buffer, size_t(n)), "\xe9");
    EXPECT_FALSE(usedDefault);

    // The system code page, switched to 1251, and left at UTF-8 where the default character is moot.
    {
        tvp::ScopedCodePage page(1251);
        // Six characters plus the terminator give 7 bytes, and all of them fit in 1251.
        n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, kPrivet, -1, buffer, 16, nullptr, &usedDefault);
        EXPECT_EQ(n, 7);
        EXPECT_STREQ(buffer, kPrivet1251);
        EXPECT_FALSE(usedDefault);
    }
    // Through CP_ACP at UTF-8, a default character and its report are accepted, unlike with
    // explicit CP_UTF8, and nothing needs the default.
    n = WideCharToMultiByte(CP_ACP, 0, u"\u0444", 1, buffer, 16, "?", &usedDefault);
    EXPECT_EQ(std::string(buffer, size_t(n)), "\xd1\x84");
    EXPECT_FALSE(usedDefault);
}

} // namespace
