// TextOutW and ExtTextOutW: where the text lands for each alignment, colours and background modes,
// clipping, underline and strike-out, turned text, the current position, paths and the recorder.
#include "Canvas.h"

#include <gtest/gtest.h>

#include <climits>

using namespace gditest;

namespace {

// The box of the pixels of one colour, or an empty rectangle.
RECT inkBox(const Canvas& c, int width, int height, COLORREF colour = kBlack) {
    std::vector<COLORREF> pixels = tvp::bitmapPixels(c.bitmap);
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (pixels[size_t(y) * size_t(width) + size_t(x)] == colour) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
        }
    }
    return box.left == INT_MAX ? RECT{0, 0, 0, 0} : box;
}

int count(const Canvas& c, COLORREF colour) {
    int n = 0;
    for (COLORREF p : tvp::bitmapPixels(c.bitmap)) {
        n += p == colour;
    }
    return n;
}

HFONT shellFont(int height = -11, int escapement = 0, BOOL underline = FALSE, BOOL strike = FALSE) {
    return CreateFontW(height, 0, escapement, escapement, FW_NORMAL, FALSE, underline, strike, DEFAULT_CHARSET,
                       OUT_TT_ONLY_PRECIS, 0, 0, 0, u"MS Shell Dlg");
}

bool inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

// The reference point is the top-left of the text's cell unless the alignment says otherwise; the ink
// always lies inside the cell that the extent describes.
TEST(TextDrawing, AlignmentPlacesTheCellAroundTheReferencePoint) {
    struct Case {
        UINT align;
        int cellLeftFromX; // in widths: 0, -1 or -1/2 (as -2)
        int cellTopFromY;  // 0 top, -ascent baseline, -height bottom (as 1, 2, 3)
    };
    const Case cases[] = {
        {TA_LEFT | TA_TOP, 0, 1},      {TA_RIGHT | TA_TOP, -1, 1},   {TA_CENTER | TA_TOP, -2, 1},
        {TA_LEFT | TA_BASELINE, 0, 2}, {TA_LEFT | TA_BOTTOM, 0, 3}, {TA_CENTER | TA_BASELINE, -2, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.align);
        Canvas c(120, 60);
        Selected font(c.dc, shellFont());
        SetTextAlign(c.dc, k.align);
        SetBkMode(c.dc, TRANSPARENT);
        SIZE size{};
        TEXTMETRICW tm{};
        GetTextExtentPoint32W(c.dc, u"Hgly", 4, &size);
        GetTextMetricsW(c.dc, &tm);
        ASSERT_TRUE(TextOutW(c.dc, 60, 30, u"Hgly", 4));
        int left = k.cellLeftFromX == 0 ? 60 : k.cellLeftFromX == -1 ? 60 - size.cx : 60 - size.cx / 2;
        int top = k.cellTopFromY == 1 ? 30 : k.cellTopFromY == 2 ? 30 - tm.tmAscent : 30 - tm.tmHeight;
        RECT cell{left, top, left + size.cx, top + size.cy};
        RECT ink = inkBox(c, 120, 60);
        EXPECT_TRUE(inside(ink, cell)) << ink.left << "," << ink.top << " " << ink.right << "," << ink.bottom;
        // "H" reaches the cap height and "g" the descent: the ink spans most of the cell.
        EXPECT_GE(ink.bottom - ink.top, tm.tmHeight - tm.tmInternalLeading - 1);
        EXPECT_GE(ink.right - ink.left, size.cx - 3);
    }
}

TEST(TextDrawing, ColoursAndBackgroundModes) {
    Canvas c(80, 30);
    Selected font(c.dc, shellFont());
    SetTextColor(c.dc, kRed);
    SetBkColor(c.dc, kBlue);
    SIZE size{};
    GetTextExtentPoint32W(c.dc, u"Ab", 2, &size);

    SetBkMode(c.dc, OPAQUE);
    ASSERT_TRUE(TextOutW(c.dc, 5, 5, u"Ab", 2));
    RECT cell{5, 5, 5 + size.cx, 5 + size.cy};
    // The whole cell is painted: red ink on blue, nothing outside.
    EXPECT_EQ(count(c, kRed) + count(c, kBlue), size.cx * size.cy);
    RECT blue = inkBox(c, 80, 30, kBlue);
    EXPECT_TRUE(EqualRect(&blue, &cell));
    EXPECT_GT(count(c, kRed), 10);

    c.clear(kWhite);
    SetBkMode(c.dc, TRANSPARENT);
    ASSERT_TRUE(TextOutW(c.dc, 5, 5, u"Ab", 2));
    EXPECT_EQ(count(c, kBlue), 0);
    EXPECT_EQ(count(c, kRed) + count(c, kWhite), 80 * 30);
}

// The glyphs are monochrome and hinted the same everywhere: this picture is part of the contract.
TEST(TextDrawing, GlyphsArePixelExact) {
    Canvas c(24, 13);
    Selected font(c.dc, shellFont());
    SetBkMode(c.dc, TRANSPARENT);
    ASSERT_TRUE(TextOutW(c.dc, 0, 0, u"Hg&", 3));
    EXPECT_EQ(c.picture(), "........................\n"
                           "........................\n"
                           ".#...#.........###......\n"
                           ".#...#.........#.#......\n"
                           ".#...#..####...#.#......\n"
                           ".#####..#..#...##.......\n"
                           ".#...#.#...#..##..#.....\n"
                           ".#...#.#...#.#..#.#.....\n"
                           ".#...#..#..#.##..#......\n"
                           ".#...#..####..###.##....\n"
                           "...........#............\n"
                           "........####............\n"
                           "........................\n");
}

TEST(TextDrawing, ExtTextOutOpaqueClippedAndAdvances) {
    Canvas c(100, 30);
    Selected font(c.dc, shellFont());
    SetBkMode(c.dc, TRANSPARENT);
    SetBkColor(c.dc, kGreen);
    RECT r{10, 5, 30, 20};
    ASSERT_TRUE(ExtTextOutW(c.dc, 10, 5, ETO_OPAQUE | ETO_CLIPPED, &r, u"WWWWWWWW", 8, nullptr));
    RECT ink = inkBox(c, 100, 30);
    EXPECT_TRUE(inside(ink, r));
    EXPECT_EQ(count(c, kGreen) + count(c, kBlack), 20 * 15); // the rectangle is filled, ink only inside it

    // Given advances place each character; the text is as wide as their sum.
    c.clear(kWhite);
    const INT dx[3] = {20, 20, 20};
    ASSERT_TRUE(ExtTextOutW(c.dc, 0, 5, 0, nullptr, u"iii", 3, dx));
    ink = inkBox(c, 100, 30);
    EXPECT_GE(ink.right - ink.left, 40);
    EXPECT_LE(ink.right, 60);

    // Opaque without text fills the rectangle alone.
    c.clear(kWhite);
    ASSERT_TRUE(ExtTextOutW(c.dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
    EXPECT_EQ(count(c, kGreen), 20 * 15);
}

TEST(TextDrawing, ClipRegionAndViewportOrigin) {
    Canvas c(100, 40);
    Selected font(c.dc, shellFont());
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, kBlue);
    IntersectClipRect(c.dc, 0, 0, 20, 40);
    ASSERT_TRUE(TextOutW(c.dc, 5, 5, u"MMMMMMMM", 8));
    RECT blue = inkBox(c, 100, 40, kBlue);
    EXPECT_EQ(blue.right, 20);
    SelectClipRgn(c.dc, nullptr);

    c.clear(kWhite);
    SetViewportOrgEx(c.dc, 30, 10, nullptr);
    ASSERT_TRUE(TextOutW(c.dc, 0, 0, u"M", 1));
    blue = inkBox(c, 100, 40, kBlue);
    EXPECT_EQ(blue.left, 30);
    EXPECT_EQ(blue.top, 10);
}

TEST(TextDrawing, UnderlineAndStrikeOutSpanTheText) {
    Canvas c(80, 20);
    Selected font(c.dc, shellFont(-11, 0, TRUE, TRUE));
    SetBkMode(c.dc, TRANSPARENT);
    SIZE size{};
    GetTextExtentPoint32W(c.dc, u"a a", 3, &size);
    ASSERT_TRUE(TextOutW(c.dc, 2, 2, u"a a", 3));
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc, &tm);
    EXPECT_TRUE(tm.tmUnderlined && tm.tmStruckOut);
    // Between the two letters (the space) only the two lines are drawn, each one row.
    int spaceX = 2 + size.cx / 2;
    int rows = 0;
    for (int y = 0; y < 20; ++y) {
        if (GetPixel(c.dc, spaceX, y) == kBlack) {
            ++rows;
            EXPECT_TRUE(y > 2 + tm.tmAscent || y < 2 + tm.tmAscent) << y; // never on the baseline row itself
        }
    }
    EXPECT_EQ(rows, 2);
    RECT ink = inkBox(c, 80, 20);
    EXPECT_EQ(ink.left, 2);
    EXPECT_EQ(ink.right, 2 + size.cx);
}

TEST(TextDrawing, TurnedTextRunsUpward) {
    Canvas c(60, 100);
    Selected font(c.dc, shellFont(-11, 900));
    SetBkMode(c.dc, TRANSPARENT);
    SIZE size{};
    GetTextExtentPoint32W(c.dc, u"HHHHHH", 6, &size); // measured along the text, unturned
    ASSERT_TRUE(TextOutW(c.dc, 20, 80, u"HHHHHH", 6));
    RECT ink = inkBox(c, 60, 100);
    // The text starts at the reference point and runs up; its top lies towards the left.
    EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
    EXPECT_LE(ink.bottom, 80);
    EXPECT_GE(ink.top, 80 - size.cx);
    EXPECT_GE(ink.left, 20);
    EXPECT_LE(ink.right, 20 + size.cy);

    // Any angle draws inside the rotated cell without trouble.
    for (int angle : {450, 1800, 2700, 3150, -900, 36000}) {
        Canvas d(120, 120);
        Selected turned(d.dc, shellFont(-11, angle));
        SetBkMode(d.dc, OPAQUE);
        SetBkColor(d.dc, kBlue);
        ASSERT_TRUE(TextOutW(d.dc, 60, 60, u"Turned", 6));
        EXPECT_GT(count(d, kBlack), 20) << angle;
        EXPECT_GT(count(d, kBlue), 100) << angle;
    }
}

TEST(TextDrawing, UpdateCurrentPositionMovesAlongTheText) {
    Canvas c(120, 20);
    Selected font(c.dc, shellFont());
    SetTextAlign(c.dc, TA_UPDATECP);
    MoveToEx(c.dc, 3, 2, nullptr);
    SIZE a{}, b{};
    GetTextExtentPoint32W(c.dc, u"abc", 3, &a);
    GetTextExtentPoint32W(c.dc, u"abcdef", 6, &b);
    ASSERT_TRUE(TextOutW(c.dc, 99, 99, u"abc", 3)); // x and y are not used
    POINT p{};
    GetCurrentPositionEx(c.dc, &p);
    EXPECT_EQ(p.x, 3 + a.cx);
    EXPECT_EQ(p.y, 2);
    ASSERT_TRUE(TextOutW(c.dc, 0, 0, u"def", 3));
    GetCurrentPositionEx(c.dc, &p);
    EXPECT_EQ(p.x, 3 + b.cx);

    // Drawn in two pieces or in one, the picture is the same.
    Canvas whole(120, 20);
    Selected font2(whole.dc, shellFont());
    TextOutW(whole.dc, 3, 2, u"abcdef", 6);
    EXPECT_EQ(c.picture(), whole.picture());
}

TEST(TextDrawing, InsideAPathTheOutlinesAreStrokedLater) {
    Canvas c(100, 40);
    Selected font(c.dc, shellFont(-24));
    SetBkMode(c.dc, TRANSPARENT);
    ASSERT_TRUE(BeginPath(c.dc));
    ASSERT_TRUE(TextOutW(c.dc, 4, 4, u"OX", 2));
    ASSERT_TRUE(EndPath(c.dc));
    EXPECT_EQ(count(c, kBlack), 0); // nothing drawn yet
    Selected pen(c.dc, CreatePen(PS_SOLID, 1, kRed));
    ASSERT_TRUE(StrokePath(c.dc));
    RECT ink = inkBox(c, 100, 40, kRed);
    EXPECT_GT(count(c, kRed), 40);
    // The outlines lie where the text would be.
    Canvas plain(100, 40);
    Selected font2(plain.dc, shellFont(-24));
    TextOutW(plain.dc, 4, 4, u"OX", 2);
    RECT glyphs = inkBox(plain, 100, 40);
    EXPECT_NEAR(ink.left, glyphs.left, 2);
    EXPECT_NEAR(ink.right, glyphs.right, 2);
    EXPECT_NEAR(ink.top, glyphs.top, 2);
    EXPECT_NEAR(ink.bottom, glyphs.bottom, 2);
}

TEST(TextDrawing, SurrogatesAndMissingGlyphsDrawTheBox) {
    Canvas c(60, 20);
    Selected font(c.dc, shellFont());
    const char16_t lone[] = {u'a', 0xDC00, u'b', 0xD800};
    ASSERT_TRUE(TextOutW(c.dc, 2, 2, lone, 4));
    Canvas box(60, 20);
    Selected font2(box.dc, shellFont());
    ASSERT_TRUE(TextOutW(box.dc, 2, 2, u"a\uE000b\uE000", 4));
    EXPECT_EQ(c.picture(), box.picture());
}

TEST(TextDrawing, MonochromeTargetsTakeTheNearestOfBlackAndWhite) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateBitmap(40, 16, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(dc, mono);
    PatBlt(dc, 0, 0, 40, 16, WHITENESS);
    HFONT font = shellFont();
    SelectObject(dc, font);
    SetTextColor(dc, RGB(40, 40, 40));
    ASSERT_TRUE(TextOutW(dc, 1, 1, u"Hi", 2));
    int black = 0;
    for (COLORREF p : tvp::bitmapPixels(mono)) {
        EXPECT_TRUE(p == kBlack || p == kWhite);
        black += p == kBlack;
    }
    EXPECT_GT(black, 10);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(mono);
    DeleteObject(font);
}

TEST(TextDrawing, TheRecorderLogsTextCallsWithTheirArguments) {
    Canvas c(40, 20);
    tvp::DrawingRecorder recorder(c.dc);
    TextOutW(c.dc, 3, 4, u"Hi", 2);
    RECT r{1, 2, 30, 15};
    ExtTextOutW(c.dc, 5, 6, ETO_CLIPPED, &r, u"Yo", 2, nullptr);
    ASSERT_EQ(recorder.calls().size(), 2u);
    EXPECT_EQ(recorder.calls()[0], (tvp::DrawingCall{"TextOutW", {3, 4, 0}, u"Hi"}));
    EXPECT_EQ(recorder.calls()[1], (tvp::DrawingCall{"ExtTextOutW", {5, 6, ETO_CLIPPED, 1, 2, 30, 15}, u"Yo"}));
}
