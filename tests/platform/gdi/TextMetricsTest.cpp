// Fonts and their metrics: the face table, heights, the metrics and extents that dialog units and
// layouts are computed from (the same numbers on every machine), and text that is not well formed.
#include "Canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace gditest;

namespace {

// Exactly 52 letters, uppercase then lowercase; measure passes the literal count 52, so the string
// and that count must change together.
constexpr const char16_t* kAlphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Only face, height, weight and italic vary; width 0 leaves the average width to the mapper, and
// the sign of the height follows GDI (negative asks for the character height, positive for the
// whole cell).
HFONT makeFont(const char16_t* face, int height, int weight = FW_NORMAL, BOOL italic = FALSE) {
    return CreateFontW(height, 0, 0, 0, weight, italic, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, 0, 0, 0,
                       face);
}

// One font's metrics, the extent of kAlphabet and the face name the context reports, taken while
// the font was selected.
struct Measured {
    TEXTMETRICW tm{};
    SIZE alphabet{};
    std::u16string face;
};

// Selects the font, reads everything, then puts the previous font back so the caller can delete
// its font right after; the checks are non-fatal so a failure still restores the selection.
Measured measure(HDC dc, HFONT font) {
    Measured m;
    HGDIOBJ old = SelectObject(dc, font);
    EXPECT_TRUE(GetTextMetricsW(dc, &m.tm));
    EXPECT_TRUE(GetTextExtentPoint32W(dc, kAlphabet, 52, &m.alphabet));
    WCHAR name[LF_FACESIZE]{};
    EXPECT_GT(GetTextFaceW(dc, LF_FACESIZE, name), 0);
    m.face = name;
    SelectObject(dc, old);
    return m;
}

} // namespace

// The numbers layouts are computed from. They were measured once and must never drift: dialog units,
// page sizes and the paper-summary layout depend on them.
TEST(TextMetrics, DefaultFacesHaveFixedMetrics) {
    struct Case {
        const char16_t* face;
        int height;
        int weight;
        // alphabetWidth is the extent of kAlphabet; internal leading links the two Shell Dlg rows,
        // since a character height of 11 plus 2 of leading is the 13-pixel cell.
        LONG tmHeight, tmAscent, tmDescent, tmInternalLeading, tmAveCharWidth, alphabetWidth;
        const char16_t* reported;
    };
    const Case cases[] = {
        // "MS Shell Dlg" at 8 points (-MulDiv(8, 96, 72) = -11) and as a 13-pixel cell: the same font.
        {u"MS Shell Dlg", -11, FW_NORMAL, 13, 10, 3, 2, 6, 322, u"MS Shell Dlg"},
        {u"MS Shell Dlg", 13, FW_NORMAL, 13, 10, 3, 2, 6, 322, u"MS Shell Dlg"},
        {u"Arial", -13, FW_BOLD, 15, 12, 3, 2, 8, 414, u"Arial"},
        {u"Courier New", -13, FW_NORMAL, 15, 11, 4, 2, 8, 416, u"Courier New"},
        {u"Times New Roman", -16, FW_NORMAL, 19, 15, 4, 3, 9, 445, u"Times New Roman"},
        {u"Tahoma", -8, FW_NORMAL, 10, 8, 2, 2, 5, 232, u"Tahoma"},
        {u"Arial", -72, FW_BOLD, 82, 66, 16, 10, 44, 2294, u"Arial"},
    };
    // One small canvas serves every case because measure restores the selection each time.
    Canvas c(8, 8);
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.face, k.face + std::char_traits<char16_t>::length(k.face)) + " " +
                     std::to_string(k.height));
        HFONT font = makeFont(k.face, k.height, k.weight);
        Measured m = measure(c.dc, font);
        DeleteObject(font);
        EXPECT_EQ(m.tm.tmHeight, k.tmHeight);
        EXPECT_EQ(m.tm.tmAscent, k.tmAscent);
        EXPECT_EQ(m.tm.tmDescent, k.tmDescent);
        EXPECT_EQ(m.tm.tmInternalLeading, k.tmInternalLeading);
        EXPECT_EQ(m.tm.tmAveCharWidth, k.tmAveCharWidth);
        // Each row must add up, e.g. 10 + 3 = 13 or 66 + 16 = 82.
        EXPECT_EQ(m.tm.tmHeight, m.tm.tmAscent + m.tm.tmDescent);
        EXPECT_EQ(m.tm.tmWeight, k.weight);
        EXPECT_EQ(m.alphabet.cx, k.alphabetWidth);
        EXPECT_EQ(m.alphabet.cy, k.tmHeight);
        EXPECT_EQ(m.face, k.reported);
    }
}

TEST(TextMetrics, DefaultGuiFontIsShellDialogAtEightPoints) {
    Canvas c(8, 8);
    LOGFONTW lf{};
    // GetObjectW answers the number of bytes it wrote, so a whole LOGFONTW must come back for the
    // stock font.
    ASSERT_EQ(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf), int(sizeof lf));
    HFONT font = makeFont(u"MS Shell Dlg", -11);
    // A stock object is never deleted here, only the font this test made.
    Measured stock = measure(c.dc, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    Measured own = measure(c.dc, font);
    DeleteObject(font);
    EXPECT_EQ(stock.tm.tmHeight, own.tm.tmHeight);
    EXPECT_EQ(stock.alphabet.cx, own.alphabet.cx);
    EXPECT_EQ(stock.face, u"MS Shell Dlg");
}

TEST(TextMetrics, FacesMapThroughTheTableAndUnknownFacesFallBack) {
    Canvas c(8, 8);
    struct Case {
        const char16_t* asked;
        const char16_t* reported;
        BYTE family; // tmPitchAndFamily & 0xF0
        bool fixedPitch;
    };
    const Case cases[] = {
        {u"tahoma", u"Tahoma", FF_SWISS, false},
        {u"SEGOE UI", u"Segoe UI", FF_SWISS, false},
        {u"MS Shell Dlg 2", u"MS Shell Dlg 2", FF_SWISS, false},
        {u"Verdana", u"Verdana", FF_SWISS, false},
        {u"Times New Roman", u"Times New Roman", FF_ROMAN, false},
        {u"Consolas", u"Consolas", FF_MODERN, true},
        {u"Lucida Console", u"Lucida Console", FF_MODERN, true},
        {u"No Such Face", u"Arial", FF_SWISS, false},
        {u"", u"Arial", FF_SWISS, false},
    };
    // Every sans row is compared with this Arial extent at the same height.
    HFONT arial = makeFont(u"Arial", -12);
    Measured reference = measure(c.dc, arial);
    DeleteObject(arial);
    for (const Case& k : cases) {
        HFONT font = makeFont(k.asked, -12);
        Measured m = measure(c.dc, font);
        DeleteObject(font);
        EXPECT_EQ(m.face, k.reported);
        EXPECT_EQ(m.tm.tmPitchAndFamily & 0xF0, k.family);
        // TMPF_FIXED_PITCH set means a variable pitch.
        EXPECT_EQ((m.tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, k.fixedPitch);
        if (k.family == FF_SWISS) {
            EXPECT_EQ(m.alphabet.cx, reference.alphabet.cx); // every sans face is Liberation Sans
        }
    }
    // A monospaced face gives every letter the same advance.
    HFONT mono = makeFont(u"Courier New", -12);
    // Selected directly rather than through measure, so the system font is put back below before
    // DeleteObject.
    SelectObject(c.dc, mono);
    INT widths[26];
    // The range is inclusive, so 'a' to 'z' fills all 26 entries.
    ASSERT_TRUE(GetCharWidth32W(c.dc, 'a', 'z', widths));
    for (int w : widths) {
        EXPECT_EQ(w, widths[0]);
    }
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(mono);
}

TEST(TextMetrics, WeightAndItalicChooseTheirFaces) {
    Canvas c(8, 8);
    HFONT regular = makeFont(u"Arial", -13), bold = makeFont(u"Arial", -13, FW_BOLD),
          semibold = makeFont(u"Arial", -13, FW_SEMIBOLD), italic = makeFont(u"Arial", -13, FW_NORMAL, TRUE);
    Measured r = measure(c.dc, regular), b = measure(c.dc, bold), s = measure(c.dc, semibold), i = measure(c.dc, italic);
    EXPECT_GT(b.alphabet.cx, r.alphabet.cx);
    // A semibold request ends up with the same widths as bold.
    EXPECT_EQ(s.alphabet.cx, b.alphabet.cx);
    EXPECT_EQ(i.tm.tmItalic != 0, true);
    EXPECT_EQ(r.tm.tmItalic, 0);
    // Deleting here is fine because measure left none of these fonts selected.
    for (HFONT f : {regular, bold, semibold, italic}) {
        DeleteObject(f);
    }
}

TEST(TextMetrics, ExtentsAreSumsOfCharacterWidths) {
    Canvas c(8, 8);
    HFONT font = makeFont(u"MS Shell Dlg", -11);
    SelectObject(c.dc, font);
    // Uppercase in the first 26 slots and lowercase in the next 26, the same order as kAlphabet,
    // so the sum matches its extent.
    INT widths[52];
    ASSERT_TRUE(GetCharWidth32W(c.dc, 'A', 'Z', widths));
    ASSERT_TRUE(GetCharWidth32W(c.dc, 'a', 'z', widths + 26));
    int sum = 0;
    for (int w : widths) {
        EXPECT_GT(w, 0);
        sum += w;
    }
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc, kAlphabet, 52, &size));
    EXPECT_EQ(size.cx, sum);

    // The partial extents and how many characters fit.
    INT fit = -1, dx[5]{};
    // The limit is exactly the width of "AB", so two characters fit and "C" would overrun; dx
    // holds running totals, which makes its last entry the whole extent.
    ASSERT_TRUE(GetTextExtentExPointW(c.dc, u"ABCDE", 5, widths[0] + widths[1], &fit, dx, &size));
    EXPECT_EQ(fit, 2);
    EXPECT_EQ(dx[0], widths[0]);
    EXPECT_EQ(dx[4], size.cx);

    // An empty text has no width and the font's height.
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"", 0, &size));
    EXPECT_EQ(size.cx, 0);
    // 13 is the tmHeight this font has in the fixed-metrics table.
    EXPECT_EQ(size.cy, 13);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(TextMetrics, SurrogatesAndMissingCharactersMeasureAsOneGlyph) {
    Canvas c(8, 8);
    HFONT font = makeFont(u"Arial", -12);
    SelectObject(c.dc, font);
    SIZE box{}, lone{}, pair{}, reversed{};
    // U+E000 is a private-use character the font lacks: the missing-glyph box.
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"\uE000", 1, &box));
    EXPECT_GT(box.cx, 0);
    // A high surrogate with nothing after it, measured as one character.
    const char16_t loneHigh[] = {0xD800, 0};
    const char16_t pairText[] = {0xD83D, 0xDE00, 0};
    const char16_t lowThenHigh[] = {0xDC00, 0xD800, 0};
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc, loneHigh, 1, &lone));
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc, pairText, 2, &pair));
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc, lowThenHigh, 2, &reversed));
    EXPECT_EQ(lone.cx, box.cx);
    EXPECT_EQ(pair.cx, box.cx);         // one character outside the font: one box
    EXPECT_EQ(reversed.cx, 2 * box.cx); // two surrogates standing alone: two boxes
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(TextMetrics, HugeAndOddSizesAreBoundedNotRefused) {
    Canvas c(8, 8);
    // Zero, tiny, negative, the two int extremes and a very large height; each must still yield a
    // usable font.
    const LONG heights[] = {0, 1, -1, INT_MIN, INT_MAX, 100000};
    for (LONG h : heights) {
        SCOPED_TRACE(h);
        LOGFONTW lf{};
        lf.lfHeight = h;
        // lfWidth is also pushed to INT_MIN once and the escapement every time, while the zeroed
        // face name takes the fallback shown for an empty face above.
        lf.lfWidth = h == 1 ? INT_MIN : 0;
        lf.lfEscapement = INT_MIN;
        HFONT font = CreateFontIndirectW(&lf);
        ASSERT_NE(font, nullptr);
        SelectObject(c.dc, font);
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(c.dc, &tm));
        EXPECT_GT(tm.tmHeight, 0);
        // However large the request, the cell stays within 4096 pixels.
        EXPECT_LE(tm.tmHeight, 2048 * 2);
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32W(c.dc, u"Wg", 2, &size));
        // Drawing with the font must also succeed, not just measuring.
        EXPECT_TRUE(TextOutW(c.dc, 0, 0, u"Wg", 2));
        SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
    // A zero height is a 16-pixel cell.
    HFONT zero = makeFont(u"Arial", 0);
    SelectObject(c.dc, zero);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(c.dc, &tm));
    // A zero height asks for the default, which may come out at 15 or 16 pixels.
    EXPECT_LE(tm.tmHeight, 16);
    EXPECT_GE(tm.tmHeight, 15);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(zero);
}

TEST(TextMetrics, WidthScalesTheAverageCharacter) {
    Canvas c(8, 8);
    // Same height, lfWidth 5 against 20; the average character width should follow lfWidth within
    // one pixel.
    HFONT narrow = CreateFontW(-20, 5, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
    HFONT wide = CreateFontW(-20, 20, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
    Measured n = measure(c.dc, narrow), w = measure(c.dc, wide);
    EXPECT_EQ(n.tm.tmHeight, w.tm.tmHeight);
    EXPECT_NEAR(n.tm.tmAveCharWidth, 5, 1);
    EXPECT_NEAR(w.tm.tmAveCharWidth, 20, 1);
    // A fourfold width request must widen the alphabet more than threefold, leaving room for
    // rounding in each glyph.
    EXPECT_GT(w.alphabet.cx, 3 * n.alphabet.cx);
    DeleteObject(narrow);
    DeleteObject(wide);
}

TEST(TextMetrics, BadArgumentsFail) {
    Canvas c(8, 8);
    TEXTMETRICW tm{};
    SIZE size{};
    EXPECT_FALSE(GetTextMetricsW(nullptr, &tm));
    EXPECT_FALSE(GetTextMetricsW(c.dc, nullptr));
    // A count of -1 is refused here, although DrawTextW takes -1 as a length to be found.
    EXPECT_FALSE(GetTextExtentPoint32W(c.dc, u"abc", -1, &size));
    EXPECT_FALSE(GetTextExtentPoint32W(c.dc, nullptr, 3, &size));
    EXPECT_FALSE(GetTextExtentPoint32W(c.dc, u"abc", 3, nullptr));
    INT w[2];
    // A range whose first character comes after its last is refused.
    EXPECT_FALSE(GetCharWidth32W(c.dc, 'b', 'a', w));
    EXPECT_FALSE(GetCharWidth32W(c.dc, 'a', 'b', nullptr));
    EXPECT_FALSE(TextOutW(c.dc, 0, 0, nullptr, 3));
    // A made-up handle that no context stands behind.
    EXPECT_FALSE(TextOutW(reinterpret_cast<HDC>(0x1234), 0, 0, u"a", 1));
    // The face name (of the system font a new context starts with) is cut to the buffer and always ended.
    WCHAR small[4]{u'x', u'x', u'x', u'x'};
    // With a 4-character buffer the call answers 4 and the text is ended after three characters.
    EXPECT_EQ(GetTextFaceW(c.dc, 4, small), 4);
    EXPECT_EQ(std::u16string(small), u"Sys");
    // With no buffer the call answers the size a full copy needs, larger than the small buffer.
    EXPECT_EQ(GetTextFaceW(c.dc, 0, nullptr), 7);
}
