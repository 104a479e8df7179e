/*
 * Checks that u16tol, u16toul and u16toi parse like strtol, clamping overflow to 32-bit limits.
 */
#include <tvp/text.h>

#include <gtest/gtest.h>

TEST(Text, NumberConversionsClampToWindowsWidths) {
    const char16_t* end = nullptr;
    EXPECT_EQ(tvp::u16tol(u"  -42x", &end, 10), -42);
    EXPECT_EQ(*end, u'x');
    EXPECT_EQ(tvp::u16tol(u"99999999999", nullptr, 10), INT32_MAX);
    EXPECT_EQ(tvp::u16toul(u"0x1F", nullptr, 0), 0x1Fu);
    EXPECT_EQ(tvp::u16toi(u"x"), 0);
}
