// Block transfers: raster operations, stretching and mirroring, colour keys, alpha and gradients.
#include "Canvas.h"

#include <gtest/gtest.h>

using namespace gditest;

namespace {

// Paints a picture of legend characters into a canvas.
void paint(Canvas& c, const std::vector<std::string>& rows) {
    // Each pixel is compared with all five legend entries; a character not in the legend, such as
    // '?', leaves its pixel as it was.
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            for (const auto& [colour, ch] : legend()) {
                if (ch == rows[y][x]) {
                    SetPixel(c.dc, int(x), int(y), colour);
                }
            }
        }
    }
}

TEST(GdiBlits, TernaryRasterOperations) {
    // s, d and p are the source, destination and brush colours, each with different bits in each
    // channel.
    const COLORREF s = RGB(0xF0, 0x0F, 0x55), d = RGB(0xCC, 0x33, 0xAA), p = RGB(0x99, 0x66, 0x0F);
    // per applies f to each channel of source, destination and pattern; & 0xFF keeps the low byte,
    // as ~ on an int sets high bits. SRCAND red: 0xF0 & 0xCC = 0xC0; NOTSRCCOPY red: ~0xF0 & 0xFF
    // = 0x0F.
    auto per = [](COLORREF a, COLORREF b, COLORREF c, auto f) {
        return RGB(f(GetRValue(a), GetRValue(b), GetRValue(c)) & 0xFF, f(GetGValue(a), GetGValue(b), GetGValue(c)) & 0xFF,
                   f(GetBValue(a), GetBValue(b), GetBValue(c)) & 0xFF);
    };
    const struct {
        DWORD rop;
        const char* name;
        COLORREF expected;
    } cases[] = {
        {SRCCOPY, "SRCCOPY", s},
        {SRCAND, "SRCAND", per(s, d, p, [](int S, int D, int) { return S & D; })},
        {SRCPAINT, "SRCPAINT", per(s, d, p, [](int S, int D, int) { return S | D; })},
        {SRCINVERT, "SRCINVERT", per(s, d, p, [](int S, int D, int) { return S ^ D; })},
        {SRCERASE, "SRCERASE", per(s, d, p, [](int S, int D, int) { return S & ~D; })},
        {NOTSRCCOPY, "NOTSRCCOPY", per(s, d, p, [](int S, int, int) { return ~S; })},
        {NOTSRCERASE, "NOTSRCERASE", per(s, d, p, [](int S, int D, int) { return ~(S | D); })},
        {MERGECOPY, "MERGECOPY", per(s, d, p, [](int S, int, int P) { return P & S; })},
        {MERGEPAINT, "MERGEPAINT", per(s, d, p, [](int S, int D, int) { return ~S | D; })},
        {PATCOPY, "PATCOPY", p},
        {PATPAINT, "PATPAINT", per(s, d, p, [](int S, int D, int P) { return P | ~S | D; })},
        {PATINVERT, "PATINVERT", per(s, d, p, [](int, int D, int P) { return P ^ D; })},
        {DSTINVERT, "DSTINVERT", per(s, d, p, [](int, int D, int) { return ~D; })},
        {BLACKNESS, "BLACKNESS", kBlack},
        {WHITENESS, "WHITENESS", kWhite},
    };
    // One source pixel serves every case, while dst is rebuilt each time so every operation starts
    // from d.
    Canvas src(1, 1, s);
    for (const auto& c : cases) {
        Canvas dst(1, 1, d);
        // Selected restores the old brush and deletes this one at the end of each loop pass.
        HBRUSH brush = CreateSolidBrush(p);
        Selected sel(dst.dc, brush);
        EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, c.rop)) << c.name;
        EXPECT_EQ(GetPixel(dst.dc, 0, 0), c.expected) << c.name;
    }
}

TEST(GdiBlits, PatBltNeedsNoSourceAndRefusesOpsThatUseOne) {
    Canvas c(4, 2);
    HBRUSH red = CreateSolidBrush(kRed);
    Selected sel(c.dc, red);
    EXPECT_TRUE(PatBlt(c.dc, 1, 0, 2, 2, PATCOPY));
    // Over red at (2, 1) DSTINVERT gives cyan, outside the legend, hence '?'; over white at (3, 1)
    // it gives black.
    EXPECT_TRUE(PatBlt(c.dc, 2, 1, 2, 1, DSTINVERT));
    // PatBlt has no source for SRCCOPY, so it fails and changes no pixel, as the picture shows.
    EXPECT_FALSE(PatBlt(c.dc, 0, 0, 4, 2, SRCCOPY));
    EXPECT_EQ(c.picture(), ".rr.\n.r?#\n");
    EXPECT_FALSE(BitBlt(c.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY)) << "a source operation without a source";
}

TEST(GdiBlits, StretchBltMirrorsWhereExtentSignsDiffer) {
    const std::vector<std::string> source{"rgb", "b.#"};
    const struct {
        int x, y, w, h, sx, sy, sw, sh;
        int targetWidth;
        const char* picture;
    } cases[] = {
        {0, 0, 3, 2, 0, 0, 3, 2, 3, "rgb\nb.#\n"},
        {3, 0, -3, 2, 0, 0, 3, 2, 3, "bgr\n#.b\n"},     // mirrored left to right
        {0, 2, 3, -2, 0, 0, 3, 2, 3, "b.#\nrgb\n"},     // flipped top to bottom
        {3, 2, -3, -2, 0, 0, 3, 2, 3, "#.b\nbgr\n"},    // both
        {3, 0, -3, 2, 3, 0, -3, 2, 3, "rgb\nb.#\n"},    // both extents negative: no mirror
        {0, 0, 6, 2, 0, 0, 3, 2, 6, "rrggbb\nbb..##\n"}, // stretched twice as wide
        {0, 0, 2, 1, 0, 0, 3, 2, 3, "b#.\n...\n"},       // shrunk: the pixels under the target centres
    };
    // Source and target are rebuilt for each case; only the stretch case needs a 6-wide target.
    for (const auto& c : cases) {
        Canvas src(3, 2);
        paint(src, source);
        Canvas dst(c.targetWidth, 2);
        // Shrink case: target x reads source x (x + 0.5) * 3 / 2, so 0 gives 0.75, column 0, and 1
        // gives 2.25, column 2; target row 0 reads source row (0.5) * 2 / 1 = 1, hence 'b#'. The
        // rest lies outside the 2 x 1 target and stays white. With both widths negative, each
        // range covers x 0 to 2 reversed and the two reversals cancel.
        EXPECT_TRUE(StretchBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY));
        EXPECT_EQ(dst.picture(), c.picture) << c.x << "," << c.y << "," << c.w << "," << c.h;
    }
}

TEST(GdiBlits, TransparentBltLeavesOutExactlyTheKeyColour) {
    Canvas src(3, 2);
    paint(src, {"gbg", "#gr"});
    SetPixel(src.dc, 2, 0, RGB(0, 254, 0)); // nearly the key: copied
    // Red target, 6 wide; only the first 3 columns are written.
    Canvas dst(6, 2, kRed);
    EXPECT_TRUE(TransparentBlt(dst.dc, 0, 0, 3, 2, src.dc, 0, 0, 3, 2, kGreen));
    EXPECT_EQ(GetPixel(dst.dc, 2, 0), RGB(0, 254, 0));
    // The near-key pixel is reset to red only so the picture uses legend characters; every key
    // pixel left the target red.
    SetPixel(dst.dc, 2, 0, kRed);
    EXPECT_EQ(dst.picture(), "rbrrrr\n#rrrrr\n");
    // Stretched to twice the size.
    Canvas wide(6, 4, kWhite);
    // Twice the size: target (x, y) reads source (x / 2, y / 2), so (0, 0) reads the green key and
    // stays white, (3, 1) reads blue at (1, 0) and (1, 3) reads black at (0, 1).
    EXPECT_TRUE(TransparentBlt(wide.dc, 0, 0, 6, 4, src.dc, 0, 0, 3, 2, kGreen));
    EXPECT_EQ(GetPixel(wide.dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(wide.dc, 3, 1), kBlue);
    EXPECT_EQ(GetPixel(wide.dc, 1, 3), kBlack);
    EXPECT_FALSE(TransparentBlt(wide.dc, 3, 0, -3, 2, src.dc, 0, 0, 3, 2, kGreen)) << "no mirroring";
}

TEST(GdiBlits, AlphaBlendWithConstantAndPerPixelAlpha) {
    Canvas src(1, 1, kBlack);
    Canvas dst(1, 1, kWhite);
    // Fields are operation, flags, constant alpha, alpha format: 128 of 255 with no per-pixel
    // alpha. Black over white leaves 255 * (255 - 128) / 255 = 127 in each channel.
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    EXPECT_TRUE(AlphaBlend(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 1, 1, half));
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(127, 127, 127));

    // A premultiplied pixel of alpha 0x80 and red 0x40 over white.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    *static_cast<uint32_t*>(bits) = 0x80400000;
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, section);
    Canvas white(1, 1, kWhite);
    BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_TRUE(AlphaBlend(white.dc, 0, 0, 1, 1, mem, 0, 0, 1, 1, perPixel));
    EXPECT_EQ(GetPixel(white.dc, 0, 0), RGB(191, 127, 127));
    // A source rectangle outside the source fails.
    EXPECT_FALSE(AlphaBlend(white.dc, 0, 0, 1, 1, mem, 0, 0, 2, 1, perPixel));
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(section);
}

TEST(GdiBlits, GradientRectanglesAndTriangles) {
    Canvas c(4, 2);
    // Each vertex is x, y, then 16-bit red, green, blue and alpha: black at (0, 0), full red at
    // (4, 2).
    TRIVERTEX v[] = {{0, 0, 0, 0, 0, 0}, {4, 2, 0xFF00, 0, 0, 0}};
    GRADIENT_RECT r{0, 1};
    EXPECT_TRUE(GradientFill(c.dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    for (int x = 0; x < 4; ++x) {
        // Column x is x / 4 of the way, in 16 bits shifted down to 8: x = 2 gives 2 * 0xFF00 / 4 =
        // 0x7F80, so 0x7F; x = 0 is black.
        EXPECT_EQ(GetPixel(c.dc, x, 1), RGB(x * 0xFF00 / 4 >> 8, 0, 0)) << x;
    }
    EXPECT_TRUE(GradientFill(c.dc, v, 2, &r, 1, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(GetPixel(c.dc, 3, 0), kBlack);
    // Vertically row y is y / 2 of the way: row 0 black, row 1 0x7F80 >> 8 = 0x7F.
    EXPECT_EQ(GetPixel(c.dc, 3, 1), RGB(0x7F, 0, 0));
    // Vertex index 5 lies beyond the 2-vertex array, so the fill is refused.
    GRADIENT_RECT bad{0, 5};
    EXPECT_FALSE(GradientFill(c.dc, v, 2, &bad, 1, GRADIENT_FILL_RECT_H));

    // A triangle of one colour covers what a polygon without a pen covers.
    Canvas t(7, 7);
    // All three vertices are full red, so each covered pixel is exactly kRed.
    TRIVERTEX tv[] = {{0, 0, 0xFF00, 0, 0, 0}, {6, 0, 0xFF00, 0, 0, 0}, {0, 6, 0xFF00, 0, 0, 0}};
    GRADIENT_TRIANGLE tri{0, 1, 2};
    EXPECT_TRUE(GradientFill(t.dc, tv, 3, &tri, 1, GRADIENT_FILL_TRIANGLE));
    // Row y holds x 0 to 4 - y: a pixel whose centre lies on the edge x + y = 6, as (5.5, 0.5)
    // does, is left white.
    EXPECT_EQ(t.picture(), "rrrrr..\nrrrr...\nrrr....\nrr.....\nr......\n.......\n.......\n");
}

TEST(GdiBlits, OverlappingCopiesWithinOneBitmap) {
    Canvas c(5, 1);
    paint(c, {"rgb.."});
    // The source x 0 to 2 and target x 1 to 3 overlap; 'rrgb.' means each source pixel was read
    // before being overwritten, where a plain left-to-right copy would give 'rrrr.'.
    BitBlt(c.dc, 1, 0, 3, 1, c.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(c.picture(), "rrgb.\n");
}

TEST(GdiBlits, ExtremeExtentsAndPositionsAreClampedNotOverflowed) {
    Canvas src(2, 2, kBlue);
    Canvas dst(3, 2, kRed);
    // INT_MAX and INT_MIN; x + w and similar sums with these would overflow an int.
    const int big = 2147483647, small = -2147483647 - 1;
    const struct {
        int x, y, w, h, sx, sy, sw, sh;
    } cases[] = {
        {0, 0, small, small, 0, 0, 2, 2}, {big, big, small, small, small, small, big, big},
        {small, 0, big, 2, 0, 0, small, 2}, {0, 0, 3, 2, big, big, big, big},
    };
    for (const auto& c : cases) {
        // Each call must return TRUE; SRCINVERT runs the same extents through an operation that
        // also reads the target.
        EXPECT_TRUE(StretchBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY));
        EXPECT_TRUE(StretchBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, c.sw, c.sh, SRCINVERT));
    }
    // A stretch from far outside the source reads nothing.
    Canvas untouched(3, 2, kRed);
    // A source origin at INT_MAX lies outside the 2 x 2 source, so no target pixel changes.
    StretchBlt(untouched.dc, 0, 0, 3, 2, src.dc, big, big, big, big, SRCCOPY);
    EXPECT_EQ(untouched.picture(), "rrr\nrrr\n");
}

TEST(GdiBlits, SourcePixelsOutsideTheSourceLeaveTheTarget) {
    Canvas src(2, 2, kBlue);
    Canvas dst(4, 2, kRed);
    // Source x -1 lies outside the source: target column 0 keeps red, columns 1 and 2 take source
    // x 0 and 1, and column 3, source x 2, keeps red.
    BitBlt(dst.dc, 0, 0, 4, 2, src.dc, -1, 0, SRCCOPY);
    EXPECT_EQ(dst.picture(), "rbbr\nrbbr\n");
}

} // namespace
