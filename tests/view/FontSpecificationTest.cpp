#include "view/FontSpecification.h"

#include <tvp/text.h>

#include <gtest/gtest.h>

#include <climits>

using namespace tavui;

namespace {

struct FontCase {
    const char16_t* text;
    const char16_t* face;
    int32_t size;
    uint32_t bits;
    uint32_t mask;
    std::optional<COLORREF> color;
};

std::string narrow(const char16_t* text) {
    return tvp::toUtf8(text);
}

TEST(FontSpecification, ParsesTheFieldsOfAFontText) {
    const FontCase cases[] = {
        {u"Tahoma,8", u"Tahoma", 8, 0, 15, std::nullopt},
        {u"Tahoma,8,B+I", u"Tahoma", 8, kFontBold | kFontItalic, 15, std::nullopt},
        // An empty face makes an empty specification: the size is dropped, the styles stay.
        {u",8,B", u"", 0, kFontBold, kFontBold, std::nullopt},
        // A run of commas is one separator, so "U" is read as the size (0, hence 10).
        {u"Tahoma,,U", u"Tahoma", 10, 0, 15, std::nullopt},
        {u"Arial,9,R,Color(255,0,0)", u"Arial", 9, 0, 15, RGB(255, 0, 0)},
        {u"Arial,9,,Color(0,128)", u"Arial", 9, 0, 15, std::nullopt},
        {u",0,B,Color(0,0,255)", u"", 0, kFontBold, kFontBold, RGB(0, 0, 255)},
        {u",,,Color(255,0,0)", u"", 0, 0, 0, RGB(255, 0, 0)},
        {u"Arial,9,Bold+Italic-Underline", u"Arial", 9, kFontBold | kFontItalic, 15, std::nullopt},
        {u",9,Bold+Italic-Underline", u"", 0, kFontBold | kFontItalic, 11, std::nullopt},
        {u",9,BI", u"", 0, kFontBold, kFontBold, std::nullopt},
        {u",9,B+R", u"", 0, 0, 15, std::nullopt},
        {u",9,B-R+s", u"", 0, kFontBold | kFontStrikeOut, kFontBold | kFontStrikeOut, std::nullopt},
        {u",9,x+u", u"", 0, kFontUnderline, kFontUnderline, std::nullopt},
        {u"  Verdana  , 12", u"Verdana", 12, 0, 15, std::nullopt},
        {u"Arial,0", u"Arial", 10, 0, 15, std::nullopt},
        {u"Arial,abc", u"Arial", 10, 0, 15, std::nullopt},
        {u"Arial,9,B,Color(256,-1,300)", u"Arial", 9, kFontBold, 15, RGB(0, 255, 44)},
        {u"Arial,9,B,Color( 1, 2, 3)", u"Arial", 9, kFontBold, 15, RGB(1, 2, 3)},
        {u"Arial,9,B,Color(1 ,2,3)", u"Arial", 9, kFontBold, 15, std::nullopt},
        {u"Arial,9,B,Colour(1,2,3)", u"Arial", 9, kFontBold, 15, std::nullopt},
        {u"Arial,9,B,Color", u"Arial", 9, kFontBold, 15, std::nullopt},
        {u"Arial,9,,", u"Arial", 9, 0, 15, std::nullopt},
    };
    for (const auto& c : cases) {
        auto spec = FontSpecification::parseFont(c.text);
        ASSERT_TRUE(spec.has_value()) << narrow(c.text);
        EXPECT_EQ(spec->face(), c.face) << narrow(c.text);
        EXPECT_EQ(spec->pointSize(), c.size) << narrow(c.text);
        EXPECT_EQ(spec->styleBits(), c.bits) << narrow(c.text);
        EXPECT_EQ(spec->styleMask(), c.mask) << narrow(c.text);
        EXPECT_EQ(spec->color(), c.color) << narrow(c.text);
    }
}

TEST(FontSpecification, TextsThatAreNotSpecifications) {
    for (const char16_t* text : {u"Arial", u"", u"Arial,", u",", u"Tahoma Bold"}) {
        EXPECT_FALSE(FontSpecification::parseFont(text).has_value()) << narrow(text);
    }
}

TEST(FontSpecification, FaceAndSizeSetAllStylesUnlessTheSizeIsZero) {
    EXPECT_EQ(FontSpecification(u"Arial", 10).styleMask(), 15u);
    EXPECT_EQ(FontSpecification(u"Arial", 0).styleMask(), 0u);
    FontSpecification empty;
    EXPECT_TRUE(empty.face().empty());
    EXPECT_EQ(empty.pointSize(), 0);
    EXPECT_EQ(empty.styleMask(), 0u);
    EXPECT_FALSE(empty.color());
    EXPECT_EQ(FontSpecification::defaultFont(), FontSpecification(u"Arial", 10));
}

TEST(FontSpecification, MergeAppliesOnlyWhatTheOverSpecificationGives) {
    FontSpecification boldTwelve(u"Tahoma", 12);
    boldTwelve.setStyle(kFontBold, 15);
    boldTwelve.setColor(RGB(1, 2, 3));

    // A face and size set all four styles, so the result is no longer bold, and its missing colour wins.
    FontSpecification base = boldTwelve;
    FontSpecification::merge(base, *FontSpecification::parseFont(u"Verdana,9"));
    EXPECT_EQ(base.face(), u"Verdana");
    EXPECT_EQ(base.pointSize(), 9);
    EXPECT_FALSE(base.hasStyle(kFontBold));
    EXPECT_FALSE(base.color());

    // A specification without a size only adjusts: here only the colour changes.
    base = boldTwelve;
    FontSpecification::merge(base, *FontSpecification::parseFont(u",,,Color(0,0,255)"));
    FontSpecification expected = boldTwelve;
    expected.setColor(RGB(0, 0, 255));
    EXPECT_EQ(base, expected);

    // ... or only the styles it names; the base keeps its colour.
    FontSpecification italic(u"Tahoma", 8);
    italic.setStyle(kFontItalic, 15);
    italic.setColor(RGB(9, 9, 9));
    FontSpecification::merge(italic, *FontSpecification::parseFont(u",8,B"));
    EXPECT_EQ(italic.face(), u"Tahoma");
    EXPECT_EQ(italic.pointSize(), 8);
    EXPECT_EQ(italic.styleBits(), kFontBold | kFontItalic);
    EXPECT_EQ(italic.color(), RGB(9, 9, 9));

    // Style bits outside the over-mask stay the base's, and the mask grows.
    FontSpecification partial;
    partial.setStyle(kFontUnderline, kFontUnderline);
    FontSpecification::merge(partial, *FontSpecification::parseFont(u",1,-U+S"));
    EXPECT_EQ(partial.styleBits(), kFontStrikeOut);
    EXPECT_EQ(partial.styleMask(), kFontUnderline | kFontStrikeOut);
}

TEST(FontSpecification, PlatformFontRecord) {
    auto spec = FontSpecification::parseFont(u"Arial,9,B+I+U+S");
    LOGFONTW font = spec->toPlatformFontRecord();
    EXPECT_EQ(font.lfHeight, 90);
    EXPECT_EQ(font.lfWidth, 0);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(font.lfUnderline, 1);
    EXPECT_EQ(font.lfStrikeOut, 1);
    EXPECT_EQ(font.lfCharSet, 0);
    EXPECT_EQ(std::u16string(font.lfFaceName), u"Arial");

    // Style bits outside the mask do not count.
    FontSpecification unmasked(u"Tahoma", 8);
    unmasked.setStyle(kFontBold | kFontItalic, 0);
    font = unmasked.toPlatformFontRecord();
    EXPECT_EQ(font.lfWeight, FW_DONTCARE);
    EXPECT_EQ(font.lfItalic, 0);

    // A face longer than the record keeps its first 31 characters and the terminator; a size too large
    // for tenths of a point saturates.
    auto huge = FontSpecification::parseFont(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij,99999999999");
    font = huge->toPlatformFontRecord();
    EXPECT_EQ(std::u16string(font.lfFaceName), u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
    EXPECT_EQ(font.lfHeight, INT32_MAX);
}

} // namespace
