// DrawTextW: measuring (DT_CALCRECT), word breaks, alignment, prefixes and their underlines, ellipses,
// tabs and clipping. Expected pictures are drawn with TextOutW, whose placement is tested apart.
#include "Canvas.h"

#include <gtest/gtest.h>

#include <climits>

using namespace gditest;

namespace {

constexpr int kW = 160;
constexpr int kH = 60;

HFONT shellFont() {
    return CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, 0, 0, 0, u"MS Shell Dlg");
}

// A canvas with the dialog font selected and a transparent background.
struct TextCanvas : Canvas {
    TextCanvas() : Canvas(kW, kH), font(dc, shellFont()) { SetBkMode(dc, TRANSPARENT); }
    Selected font;
    int width(const std::u16string& s) {
        SIZE size{};
        GetTextExtentPoint32W(dc, s.data(), int(s.size()), &size);
        return size.cx;
    }
    int lineHeight() {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        return tm.tmHeight;
    }
};

RECT inkBox(const Canvas& c) {
    std::vector<COLORREF> pixels = tvp::bitmapPixels(c.bitmap);
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (pixels[size_t(y) * kW + size_t(x)] == kBlack) {
                box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                           std::max<LONG>(box.bottom, y + 1)};
            }
        }
    }
    return box.left == INT_MAX ? RECT{0, 0, 0, 0} : box;
}

} // namespace

TEST(TextFormatting, CalcRectMeasuresWithoutDrawing) {
    TextCanvas c;
    int h = c.lineHeight();
    RECT r{10, 5, 150, 50};
    EXPECT_EQ(DrawTextW(c.dc, u"Hello world", -1, &r, DT_CALCRECT | DT_SINGLELINE), h);
    EXPECT_EQ(r.right - r.left, c.width(u"Hello world"));
    EXPECT_EQ(r.bottom - r.top, h);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(inkBox(c).right, 0); // nothing drawn

    // Centred or right-aligned, the rectangle still keeps its top-left corner.
    r = RECT{10, 5, 150, 50};
    DrawTextW(c.dc, u"Hello world", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 10 + c.width(u"Hello world"));
    EXPECT_EQ(r.bottom, 5 + h);

    // Lines given by line breaks, \r\n counting as one.
    r = RECT{0, 0, 150, 50};
    EXPECT_EQ(DrawTextW(c.dc, u"one\r\ntwo\nthree\rfour", -1, &r, DT_CALCRECT), 4 * h);
    EXPECT_EQ(r.right, c.width(u"three"));

    // An empty text has no width; as a single line it is one line high.
    r = RECT{0, 0, 150, 50};
    EXPECT_EQ(DrawTextW(c.dc, u"", -1, &r, DT_CALCRECT | DT_SINGLELINE), h);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.bottom, h);
}

TEST(TextFormatting, WordBreaksFallBetweenWords) {
    TextCanvas c;
    int h = c.lineHeight();
    int widest = std::max(c.width(u"alpha beta"), c.width(u"gamma delta"));
    int limit = widest + 2;
    ASSERT_LT(limit, c.width(u"alpha beta gamma"));
    RECT r{0, 0, limit, 200};
    EXPECT_EQ(DrawTextW(c.dc, u"alpha beta gamma delta", -1, &r, DT_CALCRECT | DT_WORDBREAK), 2 * h);
    EXPECT_EQ(r.right, widest);

    // Drawn, the lines are the words as they fall.
    RECT draw{2, 2, 2 + limit, kH};
    DrawTextW(c.dc, u"alpha beta gamma delta", -1, &draw, DT_WORDBREAK);
    TextCanvas expected;
    TextOutW(expected.dc, 2, 2, u"alpha beta", 10);
    TextOutW(expected.dc, 2, 2 + h, u"gamma delta", 11);
    EXPECT_EQ(c.picture(), expected.picture());

    // A word wider than the line breaks between characters, and nothing is lost.
    r = RECT{0, 0, c.width(u"abcd"), 200};
    EXPECT_EQ(DrawTextW(c.dc, u"abcdefghij", -1, &r, DT_CALCRECT | DT_WORDBREAK), 3 * h);
    // A rectangle narrower than any character still makes progress: one character a line.
    r = RECT{0, 0, 1, 500};
    EXPECT_EQ(DrawTextW(c.dc, u"abc", -1, &r, DT_CALCRECT | DT_WORDBREAK), 3 * h);
    // Single line mode never breaks.
    r = RECT{0, 0, 10, 200};
    EXPECT_EQ(DrawTextW(c.dc, u"alpha beta\ngamma", -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_SINGLELINE), h);
}

TEST(TextFormatting, AlignmentInTheRectangle) {
    struct Case {
        UINT format;
        int x;      // expected TextOutW position
        int yShift; // 0 top, 1 centre, 2 bottom
    };
    TextCanvas probe;
    int w = probe.width(u"Mid"), h = probe.lineHeight();
    RECT box{10, 5, 110, 45};
    const Case cases[] = {
        {DT_LEFT | DT_SINGLELINE, 10, 0},
        {DT_CENTER | DT_SINGLELINE, 10 + (100 - w) / 2, 0},
        {DT_RIGHT | DT_SINGLELINE, 110 - w, 0},
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 10 + (100 - w) / 2, 1},
        {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 110 - w, 2},
        // Vertical alignment applies only to single lines.
        {DT_LEFT | DT_VCENTER, 10, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.format);
        TextCanvas c;
        RECT r = box;
        int result = DrawTextW(c.dc, u"Mid", 3, &r, k.format);
        int y = k.yShift == 0 ? 5 : k.yShift == 1 ? 5 + (40 - h) / 2 : 45 - h;
        TextCanvas expected;
        TextOutW(expected.dc, k.x, y, u"Mid", 3);
        EXPECT_EQ(c.picture(), expected.picture());
        EXPECT_EQ(result, k.yShift == 0 ? h : y + h - 5);
    }
}

TEST(TextFormatting, PrefixesUnderlineTheNextCharacter) {
    TextCanvas c;
    int h = c.lineHeight();
    RECT r{2, 2, kW, kH};
    DrawTextW(c.dc, u"&File", -1, &r, DT_LEFT);
    TextCanvas plain;
    TextOutW(plain.dc, 2, 2, u"File", 4);
    // The same glyphs, plus one underline row under "F" alone.
    std::vector<COLORREF> a = tvp::bitmapPixels(c.bitmap), b = tvp::bitmapPixels(plain.bitmap);
    int fWidth = c.width(u"F");
    RECT extra{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            size_t i = size_t(y) * kW + size_t(x);
            if (a[i] != b[i]) {
                EXPECT_EQ(a[i], kBlack);
                extra = RECT{std::min<LONG>(extra.left, x), std::min<LONG>(extra.top, y),
                             std::max<LONG>(extra.right, x + 1), std::max<LONG>(extra.bottom, y + 1)};
            }
        }
    }
    EXPECT_EQ(extra.left, 2);
    EXPECT_EQ(extra.right, 2 + fWidth);
    EXPECT_EQ(extra.bottom - extra.top, 1);
    EXPECT_GT(extra.top, 2 + 8);      // below the baseline...
    EXPECT_LT(extra.top, 2 + h + 1);  // ...inside the line

    struct Case {
        const char16_t* text;
        UINT format;
        const char16_t* drawn; // what TextOutW draws for the same glyphs
        bool underline;
    };
    const Case cases[] = {
        {u"a&&b", 0, u"a&b", false},
        {u"a&b", DT_NOPREFIX, u"a&b", false},
        {u"a&b", DT_HIDEPREFIX, u"ab", false},
        {u"tail&", 0, u"tail", false},
        {u"&&&x", 0, u"&x", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.text, k.text + std::char_traits<char16_t>::length(k.text)));
        TextCanvas d;
        RECT rr{2, 2, kW, kH};
        DrawTextW(d.dc, k.text, -1, &rr, k.format);
        TextCanvas e;
        TextOutW(e.dc, 2, 2, k.drawn, int(std::char_traits<char16_t>::length(k.drawn)));
        EXPECT_EQ(d.picture() == e.picture(), !k.underline);
        RECT calc{0, 0, kW, kH};
        DrawTextW(d.dc, k.text, -1, &calc, k.format | DT_CALCRECT);
        EXPECT_EQ(calc.right, d.width(k.drawn));
    }

    // DT_PREFIXONLY draws the underline and no glyphs.
    TextCanvas only;
    RECT rr{2, 2, kW, kH};
    DrawTextW(only.dc, u"&File", -1, &rr, DT_PREFIXONLY);
    RECT ink = inkBox(only);
    EXPECT_EQ(ink.left, extra.left);
    EXPECT_EQ(ink.right, extra.right);
    EXPECT_EQ(ink.bottom - ink.top, 1);
}

TEST(TextFormatting, EllipsesShortenLinesThatDoNotFit) {
    TextCanvas c;
    int limit = c.width(u"Hello wo...");
    RECT r{2, 2, 2 + limit, kH};
    DrawTextW(c.dc, u"Hello world, and more", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    TextCanvas expected;
    TextOutW(expected.dc, 2, 2, u"Hello wo...", 11);
    EXPECT_EQ(c.picture(), expected.picture());

    // Measured, the rectangle takes the shortened text's width.
    RECT calc{0, 0, limit, kH};
    DrawTextW(c.dc, u"Hello world, and more", -1, &calc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_EQ(calc.right, limit);

    // A word ellipsis ends after a whole word.
    TextCanvas words;
    RECT wr{2, 2, 2 + limit, kH};
    DrawTextW(words.dc, u"Hello world, and more", -1, &wr, DT_SINGLELINE | DT_WORD_ELLIPSIS);
    TextCanvas wordsExpected;
    TextOutW(wordsExpected.dc, 2, 2, u"Hello...", 8);
    EXPECT_EQ(words.picture(), wordsExpected.picture());

    // A path ellipsis keeps the last part of the path.
    const std::u16string path = u"C:\\Drivers\\Printers\\Config\\settings.ini";
    TextCanvas pc;
    int pathLimit = pc.width(u"C:\\Dri...\\settings.ini");
    RECT pr{2, 2, 2 + pathLimit, kH};
    DrawTextW(pc.dc, path.data(), int(path.size()), &pr, DT_SINGLELINE | DT_PATH_ELLIPSIS);
    TextCanvas pathExpected;
    TextOutW(pathExpected.dc, 2, 2, u"C:\\Dri...\\settings.ini", 22);
    EXPECT_EQ(pc.picture(), pathExpected.picture());

    // Text that fits is left alone, and a rectangle too small for the dots draws them clipped.
    TextCanvas fits;
    RECT fr{2, 2, kW, kH};
    DrawTextW(fits.dc, u"Short", -1, &fr, DT_SINGLELINE | DT_END_ELLIPSIS);
    TextCanvas fitsExpected;
    TextOutW(fitsExpected.dc, 2, 2, u"Short", 5);
    EXPECT_EQ(fits.picture(), fitsExpected.picture());
    TextCanvas tiny;
    RECT tr{2, 2, 4, kH};
    EXPECT_GT(DrawTextW(tiny.dc, u"Short", -1, &tr, DT_SINGLELINE | DT_END_ELLIPSIS), 0);
    EXPECT_LE(inkBox(tiny).right, 4);
}

// Long texts (a path of 200,000 characters, a line of as many words) are shortened without measuring
// every candidate anew; a surrogate pair is never cut in half.
TEST(TextFormatting, LongTextsAndPairsAreShortenedWhole) {
    TextCanvas c;
    std::u16string path = u"C:\\" + std::u16string(200000, u'a') + u"\\end.ini";
    int limit = c.width(u"C:\\aa...\\end.ini");
    RECT r{2, 2, 2 + limit, kH};
    DrawTextW(c.dc, path.data(), int(path.size()), &r, DT_SINGLELINE | DT_PATH_ELLIPSIS);
    TextCanvas expected;
    TextOutW(expected.dc, 2, 2, u"C:\\aa...\\end.ini", 16);
    EXPECT_EQ(c.picture(), expected.picture());

    std::u16string words;
    for (int i = 0; i < 40000; ++i) {
        words += u"word ";
    }
    TextCanvas w;
    RECT wr{2, 2, 2 + w.width(u"word word..."), kH};
    DrawTextW(w.dc, words.data(), int(words.size()), &wr, DT_SINGLELINE | DT_WORD_ELLIPSIS);
    TextCanvas wordsExpected;
    TextOutW(wordsExpected.dc, 2, 2, u"word word...", 12);
    EXPECT_EQ(w.picture(), wordsExpected.picture());

    // "a", a pair outside the font (one box), "bbbbbb": the pair goes whole or stays whole.
    const char16_t pair[] = {u'a', 0xD83D, 0xDE00, u'b', u'b', u'b', u'b', u'b', u'b', 0};
    const char16_t kept[] = {u'a', 0xD83D, 0xDE00, u'.', u'.', u'.', 0};
    TextCanvas p;
    RECT pr{2, 2, 2 + p.width(kept), kH};
    DrawTextW(p.dc, pair, -1, &pr, DT_SINGLELINE | DT_END_ELLIPSIS);
    TextCanvas pairExpected;
    TextOutW(pairExpected.dc, 2, 2, kept, 6);
    EXPECT_EQ(p.picture(), pairExpected.picture());
    TextCanvas q;
    RECT qr{2, 2, 2 + q.width(kept) - 1, kH};
    DrawTextW(q.dc, pair, -1, &qr, DT_SINGLELINE | DT_END_ELLIPSIS);
    TextCanvas cut;
    TextOutW(cut.dc, 2, 2, u"a...", 4);
    EXPECT_EQ(q.picture(), cut.picture());
}

TEST(TextFormatting, TabsExpandToEightAverageCharacters) {
    TextCanvas c;
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc, &tm);
    RECT r{2, 2, kW, kH};
    DrawTextW(c.dc, u"a\tb", -1, &r, DT_EXPANDTABS | DT_SINGLELINE);
    TextCanvas expected;
    TextOutW(expected.dc, 2, 2, u"a", 1);
    TextOutW(expected.dc, 2 + 8 * tm.tmAveCharWidth, 2, u"b", 1);
    EXPECT_EQ(c.picture(), expected.picture());

    // DT_TABSTOP gives the tab width in characters in bits 8 to 15.
    RECT calc{0, 0, kW, kH};
    DrawTextW(c.dc, u"\tx", -1, &calc, DT_EXPANDTABS | DT_TABSTOP | (4 << 8) | DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.right, 4 * tm.tmAveCharWidth + c.width(u"x"));
}

TEST(TextFormatting, ClippedToTheRectangleUnlessNoClip) {
    TextCanvas c;
    RECT r{10, 10, 30, 30};
    DrawTextW(c.dc, u"WWWWWWWWWW", -1, &r, DT_SINGLELINE);
    RECT ink = inkBox(c);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 30);

    TextCanvas free;
    RECT fr{10, 10, 30, 30};
    DrawTextW(free.dc, u"WWWWWWWWWW", -1, &fr, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(inkBox(free).right, 60);
}

TEST(TextFormatting, OpaqueBackgroundAndColours) {
    TextCanvas c;
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, kBlue);
    SetTextColor(c.dc, kRed);
    RECT r{0, 0, kW, kH};
    DrawTextW(c.dc, u"ab", -1, &r, DT_SINGLELINE);
    int blue = 0, red = 0;
    for (COLORREF p : tvp::bitmapPixels(c.bitmap)) {
        blue += p == kBlue;
        red += p == kRed;
    }
    EXPECT_EQ(blue + red, c.width(u"ab") * c.lineHeight());
    EXPECT_GT(red, 5);
}

TEST(TextFormatting, BadArgumentsAndTheRecorder) {
    TextCanvas c;
    RECT r{0, 0, 50, 20};
    EXPECT_EQ(DrawTextW(nullptr, u"a", 1, &r, 0), 0);
    EXPECT_EQ(DrawTextW(c.dc, u"a", 1, nullptr, 0), 0);
    EXPECT_EQ(DrawTextW(c.dc, nullptr, 3, &r, 0), 0);
    // Surrogates standing alone and characters outside the font draw boxes, never fail.
    const char16_t odd[] = {0xDBFF, u'&', 0xDC00, u'\t', 0xFFFF, 0};
    EXPECT_GT(DrawTextW(c.dc, odd, -1, &r, DT_WORDBREAK | DT_EXPANDTABS | DT_END_ELLIPSIS), 0);

    tvp::DrawingRecorder recorder(c.dc);
    RECT rr{1, 2, 3, 4};
    DrawTextW(c.dc, u"Hi", 2, &rr, DT_CENTER | DT_NOCLIP);
    ASSERT_EQ(recorder.calls().size(), 1u);
    EXPECT_EQ(recorder.calls()[0], (tvp::DrawingCall{"DrawTextW", {1, 2, 3, 4, DT_CENTER | DT_NOCLIP}, u"Hi"}));
}
