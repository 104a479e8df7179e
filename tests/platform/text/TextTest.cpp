/*
 * Checks the UTF-16 helpers against C runtime behaviour: length, compare and search on terminated
 * strings; integer parsing clamped to Windows widths; printf-style formatting as the wide runtime
 * does it; locale-dependent reals; and UTF-8 conversion. Most checks are plain calls with no
 * shared state. One test switches the numeric locale and sets it back. Another changes the narrow
 * code page for a single check through ScopedCodePage, which ends with its scope.
 */
#include <tvp/codepage.h>
#include <tvp/text.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(Text, LengthCompareAndSearch) {
    EXPECT_EQ(tvp::u16len(u""), 0u);
    EXPECT_EQ(tvp::u16len(u"abc"), 3u);
    // A null string counts as empty.
    EXPECT_EQ(tvp::u16len(nullptr), 0u);

    EXPECT_EQ(tvp::u16cmp(u"abc", u"abc"), 0);
    EXPECT_LT(tvp::u16cmp(u"ab", u"abc"), 0);
    EXPECT_GT(tvp::u16cmp(u"b", u"abc"), 0);
    EXPECT_NE(tvp::u16cmp(u"Abc", u"abc"), 0);
    // Code units compare unsigned: U+FF21 sorts after ASCII.
    EXPECT_GT(tvp::u16cmp(u"\uFF21", u"z"), 0);
    EXPECT_EQ(tvp::u16ncmp(u"abcX", u"abcY", 3), 0);

    // Ignoring case compares lower-cased units, so "_" sorts before letters.
    EXPECT_EQ(tvp::u16icmp(u"Document", u"DOCUMENT"), 0);
    EXPECT_EQ(tvp::u16icmp(u"\u00C4\u0416", u"\u00E4\u0436"), 0);
    // Lowering case first means '_' (0x5F) is compared with 'a' (0x61), so it comes first, even
    // though it sorts after 'A' (0x41) when case is kept.
    EXPECT_LT(tvp::u16icmp(u"_", u"A"), 0);
    EXPECT_LT(tvp::u16icmp(u"a", u"B"), 0);
    // Only the first three units are compared, and they match regardless of case.
    EXPECT_EQ(tvp::u16nicmp(u"TV_STICKY", u"tv_other", 3), 0);
    EXPECT_TRUE(tvp::equalsIgnoreCase(u"Color", u"COLOR"));
    EXPECT_FALSE(tvp::equalsIgnoreCase(u"Color", u"Colors"));
    // Case is mapped one unit to one unit: U+00DF stays as it is, while U+0444 becomes U+0424.
    EXPECT_EQ(tvp::toUpper(u"stra\u00DFe \u0444"), u"STRA\u00DFE \u0424");

    const char16_t* text = u"a,b,c";
    EXPECT_EQ(tvp::u16chr(text, u','), text + 1);
    EXPECT_EQ(tvp::u16rchr(text, u','), text + 3);
    EXPECT_EQ(tvp::u16chr(text, u'x'), nullptr);
    // Searching for the terminator finds it at the end, as strchr does.
    EXPECT_EQ(tvp::u16chr(text, u'\0'), text + 5);
    EXPECT_EQ(tvp::u16str(text, u"b,c"), text + 2);
    // An empty needle matches at the start.
    EXPECT_EQ(tvp::u16str(text, u""), text);
    EXPECT_EQ(tvp::u16str(text, u"c,"), nullptr);
}

TEST(Text, IntegerConversionsFollowTheCRuntimeWithWindowsWidths) {
    // used counts the units consumed, and when nothing parses, end stays at the start. Examples:
    // "0x" in base 16 parses only the "0", so used is 1. "017" in base 0 is octal, giving 15. An
    // overflow clamps to the limit but still consumes every digit. Base 1 is invalid and gives 0
    // with used 0.
    struct Case {
        const char16_t* text;
        int base;
        int32_t value;
        size_t used;
    } cases[] = {
        {u"  -42x", 10, -42, 5},
        {u"+17", 10, 17, 3},
        {u"0x1F", 0, 0x1F, 4},
        {u"0x1F", 16, 0x1F, 4},
        {u"1F", 16, 0x1F, 2},
        {u"017", 0, 15, 3},
        {u"0x", 16, 0, 1},
        {u"0xZ", 0, 0, 1},
        {u"", 10, 0, 0},
        {u"   ", 10, 0, 0},
        {u"-", 10, 0, 0},
        {u"abc", 10, 0, 0},
        {u"99999999999", 10, INT32_MAX, 11},
        {u"-99999999999", 10, INT32_MIN, 12},
        {u"2147483647", 10, INT32_MAX, 10},
        {u"-2147483648", 10, INT32_MIN, 11},
        {u"12", 1, 0, 0},
        {u"z", 36, 35, 1},
    };
    for (const auto& c : cases) {
        const char16_t* end = nullptr;
        EXPECT_EQ(tvp::u16tol(c.text, &end, c.base), c.value) << tvp::toUtf8(c.text) << " base " << c.base;
        EXPECT_EQ(size_t(end - c.text), c.used) << tvp::toUtf8(c.text) << " base " << c.base;
    }
    EXPECT_EQ(tvp::u16toul(u"4294967295", nullptr, 10), UINT32_MAX);
    EXPECT_EQ(tvp::u16toul(u"4294967296", nullptr, 10), UINT32_MAX);
    // As with strtoul, "-1" negates after parsing and wraps to UINT32_MAX.
    EXPECT_EQ(tvp::u16toul(u"-1", nullptr, 10), UINT32_MAX);
    EXPECT_EQ(tvp::u16toul(u"FFFFFFFF", nullptr, 16), 0xFFFFFFFFu);
    EXPECT_EQ(tvp::u16toi64(u"-9223372036854775808", nullptr, 10), INT64_MIN);
    EXPECT_EQ(tvp::u16toi64(u"9223372036854775808", nullptr, 10), INT64_MAX);
    EXPECT_EQ(tvp::u16toui64(u"18446744073709551615", nullptr, 10), UINT64_MAX);
    EXPECT_EQ(tvp::u16toui64(u"18446744073709551616", nullptr, 10), UINT64_MAX);
    EXPECT_EQ(tvp::u16toi(u" 42abc"), 42);
    EXPECT_EQ(tvp::u16toi(u"x"), 0);
    EXPECT_EQ(tvp::toU16(-1234567890123), u"-1234567890123");
}

TEST(Text, RealNumbersFollowTheNumericLocale) {
    const char16_t* end = nullptr;
    // end stops at the first unit that was not used.
    EXPECT_DOUBLE_EQ(tvp::u16tod(u" 1.5e2x", &end), 150.0);
    EXPECT_EQ(*end, u'x');
    EXPECT_EQ(tvp::u16tod(u"x", &end), 0.0);
    EXPECT_EQ(*end, u'x');
    EXPECT_EQ(tvp::format(u"%.2f|%g", 1.5, 0.25), u"1.50|0.25");

    // Setting a locale returns the name of the previous one. An unknown name returns nullptr and
    // changes nothing, and nullptr only queries. Under "German", "1.5" stops at the '.', giving
    // 1.0. Setting "C" at the end returns "German" and restores '.'.
    ASSERT_STREQ(tvp::numericLocale("German"), "C");
    EXPECT_EQ(tvp::decimalMark(), u',');
    EXPECT_DOUBLE_EQ(tvp::u16tod(u"1,5", nullptr), 1.5);
    EXPECT_DOUBLE_EQ(tvp::u16tod(u"1.5", &end), 1.0);
    EXPECT_EQ(*end, u'.');
    EXPECT_EQ(tvp::format(u"%.2f", 1.5), u"1,50");
    EXPECT_EQ(tvp::numericLocale("Klingon"), nullptr);
    EXPECT_STREQ(tvp::numericLocale(nullptr), "German");
    EXPECT_STREQ(tvp::numericLocale("C"), "German");
    EXPECT_EQ(tvp::decimalMark(), u'.');
}

// More rules from the table: %hd keeps the low 16 bits, so 65537 (0x10001) prints as 1. %S takes
// narrow text here. A null %s prints "(null)". Unknown %n and %q are copied as written, and a lone
// % at the end is dropped.
TEST(Text, FormatsAsTheWideRuntimeDoes) {
    struct Case {
        std::u16string got;
        std::u16string expected;
    } cases[] = {
        {tvp::format(u"%d|%5d|%-5d|%05d", -7, 42, 42, 42), u"-7|   42|42   |00042"},
        {tvp::format(u"%u|%x|%X|%#x|%o", 4294967295u, 255u, 255u, 255u, 8u), u"4294967295|ff|FF|0xff|10"},
        {tvp::format(u"%I64d|%lld|%hd", int64_t(-5000000000), -1ll, 65537), u"-5000000000|-1|1"},
        {tvp::format(u"%ld|%Iu", int32_t(-3), size_t(7)), u"-3|7"},
        {tvp::format(u"%s|%ls|%ws", u"\u0444", u"b", u"c"), u"\u0444|b|c"},
        {tvp::format(u"%hs|%S", "narrow", "also"), u"narrow|also"},
        {tvp::format(u"[%5s][%-5s][%.2s]", u"ab", u"ab", u"abcdef"), u"[   ab][ab   ][ab]"},
        {tvp::format(u"[%*s][%.*s]", 4, u"x", 1, u"yz"), u"[   x][y]"},
        {tvp::format(u"[%c][%3c][%C]", u'\u0416', u'z', 'q'), u"[\u0416][  z][q]"},
        {tvp::format(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
        {tvp::format(u"100%% %n %q"), u"100% %n %q"},
        {tvp::format(u"trailing %"), u"trailing "},
    };
    for (const auto& c : cases) {
        // Comparing as UTF-8 makes a failure print readable text.
        EXPECT_EQ(tvp::toUtf8(c.got), tvp::toUtf8(c.expected));
    }
    // Narrow arguments are text in the system code page.
    tvp::ScopedCodePage page(1251);
    EXPECT_EQ(tvp::format(u"%hs", "\xcf\xf0\xe8\xe2\xe5\xf2"), u"\u041f\u0440\u0438\u0432\u0435\u0442");
}

TEST(Text, FormatToReportsTruncation) {
    char16_t buffer[6];
    // Returns the units written, not counting the terminator. 123456 needs 7 units with the zero,
    // which is more than 6, so the call returns -1 and the buffer keeps the first five digits,
    // terminated. A size of 0 also returns -1.
    EXPECT_EQ(tvp::formatTo(buffer, 6, u"%d", 12345), 5);
    EXPECT_EQ(std::u16string(buffer), u"12345");
    EXPECT_EQ(tvp::formatTo(buffer, 6, u"%d", 123456), -1);
    EXPECT_EQ(std::u16string(buffer), u"12345");
    EXPECT_EQ(tvp::formatTo(buffer, 0, u"x"), -1);
}

TEST(Text, Utf8RoundTripsAndReplacesWhatIsBroken) {
    std::u16string text = u"A\u00e9\u20ac\U0001F600";
    EXPECT_EQ(tvp::toUtf8(text), "A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
    EXPECT_EQ(tvp::fromUtf8(tvp::toUtf8(text)), text);
    // An unpaired surrogate is replaced on output, at either end, and the unit next to it is kept.
    EXPECT_EQ(tvp::toUtf8(u"\xD800x"), "\xef\xbf\xbdx");
    EXPECT_EQ(tvp::toUtf8(u"x\xDC00"), "x\xef\xbf\xbd");
    struct Case {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"\xff", u"\uFFFD"},
        {"\xc3", u"\uFFFD"},
        {"\xc3x", u"\uFFFDx"},
        {"\xe2\x82", u"\uFFFD"},
        {"\xc0\xaf", u"\uFFFD"},         // overlong
        {"\xed\xa0\x80", u"\uFFFD"},     // an encoded surrogate
        {"\xf4\x90\x80\x80", u"\uFFFD"}, // beyond U+10FFFF
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    // Each broken sequence becomes a single U+FFFD. The embedded zero passes through, because
    // lengths are explicit.
    for (const auto& c : cases) {
        EXPECT_EQ(tvp::fromUtf8(c.bytes), c.text) << c.bytes.size() << " bytes";
    }
    EXPECT_EQ(tvp::fromAscii("ab"), u"ab");
}

} // namespace
