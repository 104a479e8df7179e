/*
 * Checks how StyleSet::parseStyle splits a style text into a widget word and a window word, and
 * that widgetStyleBit knows each TV_ name and its bit.
 */
#include "view/StyleSet.h"

#include <gtest/gtest.h>

using namespace tavui;

namespace {

// Text to parse and the two words expected from it.
struct StyleCase {
    const char16_t* text;
    uint32_t widget;
    uint32_t window;
};

TEST(StyleSet, ParsesNamesNumbersAndBars) {
    const StyleCase cases[] = {
        {u"WS_CHILD,WS_VISIBLE,TV_STICKY", 128, 0x50000000},
        {u"50010000|80", 0x80, 0x50010000},
        {u"WS_CHILD|0x80", 0x80, 0x40000000},
        // The run " | " starts with a blank, so the bar is not seen and 0x80 is a window style.
        {u"WS_CHILD | 0x80", 0, 0x40000080},
        // After a bar every number is a widget style, but names still go to their own words.
        {u"|1,WS_GROUP,2,TV_REGULATED", 0x103, 0x20000},
        {u"ws_child,Ws_Visible", 0, 0},
        {u"TV_UNKNOWN,TV_sticky", 0, 0},
        {u"TV_BITMAPLEFT TV_BITMAPVCENTER", 36, 0},
        {u"LBS_STANDARD", 0, 0xA00003},
        {u"0X10,0x", 0, 0x10},
        {u"FFFFFFFFF", 0, 0xFFFFFFFF},
        {u"-1,+2,1 2", 0, 0x3},
        {u"", 0, 0},
        {u" , |", 0, 0},
    };
    for (const auto& c : cases) {
        StyleSet styles = StyleSet::parseStyle(c.text);
        // The label narrows each UTF-16 unit to a char, which is enough for these ASCII texts.
        EXPECT_EQ(styles.widgetStyle(), c.widget)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(styles.windowStyle(), c.window)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    }
}

TEST(StyleSet, KnowsEveryWidgetStyleName) {
    const std::pair<const char16_t*, uint32_t> names[] = {
        {u"TV_BITMAPBOTTOM", 1},  {u"TV_BITMAPCENTER", 2}, {u"TV_BITMAPLEFT", 4},
        {u"TV_BITMAPRIGHT", 8},   {u"TV_BITMAPTOP", 16},   {u"TV_BITMAPVCENTER", 32},
        {u"TV_DESELECTABLE", 64}, {u"TV_STICKY", 128},     {u"TV_REGULATED", 256},
    };
    // The ORed bits must equal what parseStyle gives for the whole comma list, so a name the table
    // knows but the parser drops shows here.
    uint32_t all = 0;
    for (const auto& [name, bit] : names) {
        EXPECT_EQ(StyleSet::widgetStyleBit(name), bit);
        all |= bit;
    }
    // The bare prefix is no name and gives no bit.
    EXPECT_EQ(StyleSet::widgetStyleBit(u"TV_"), 0u);
    EXPECT_EQ(
        StyleSet::parseStyle(u"TV_BITMAPBOTTOM,TV_BITMAPCENTER,TV_BITMAPLEFT,TV_BITMAPRIGHT,TV_BITMAPTOP,"
                             u"TV_BITMAPVCENTER,TV_DESELECTABLE,TV_STICKY,TV_REGULATED")
            .widgetStyle(),
        all);
}

} // namespace
