// A drawing program written against the standard GDI functions alone: memory contexts, bitmaps and
// their device-independent rows, blits, regions and clipping, checked through GetPixel and GetDIBits.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 32-bit top-down DIB section selected into a memory context.
struct Surface {
    HDC dc{nullptr};
    HBITMAP bitmap{nullptr};
    HGDIOBJ old{nullptr};
    uint32_t* bits{nullptr};
    int width;
    int height;
    // The negative height makes the DIB top-down, so row 0 is at the top and bits[y * width + x]
    // is pixel (x, y). At 32 bits per pixel the rows need no padding.
    Surface(int w, int h) : width(w), height(h) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* p = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<uint32_t*>(p);
        // Selecting the DIB section into a memory context makes GDI drawing land in bits.
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
        // Every pixel starts white, so untouched pixels read 0xFFFFFF.
        PatBlt(dc, 0, 0, w, h, WHITENESS);
    }
    // The original bitmap is selected back before the DIB section is deleted.
    ~Surface() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // Masks off the top byte. A 32-bit BI_RGB pixel reads as 0x00RRGGBB, the reverse of COLORREF:
    // RGB(0, 0, 255) is read back as 0x0000FF.
    uint32_t at(int x, int y) const { return bits[y * width + x] & 0xFFFFFF; }
};

TEST(DrawingProgram, FilledAndFramedRectanglesKeepToTheirEdges) {
    Surface s(8, 6);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    RECT r = {1, 1, 4, 3};
    FillRect(s.dc, &r, brush);
    EXPECT_EQ(s.at(1, 1), 0x0000FFu);
    EXPECT_EQ(s.at(3, 2), 0x0000FFu);
    EXPECT_EQ(s.at(4, 2), 0xFFFFFFu) << "the right edge is left out";
    EXPECT_EQ(s.at(3, 3), 0xFFFFFFu) << "the bottom edge is left out";
    // NULL_BRUSH leaves the inside unpainted, so Rectangle draws only the outline with the default
    // black pen. Right and bottom are exclusive, so the corner at (7, 5) is on the outline.
    HGDIOBJ oldBrush = SelectObject(s.dc, GetStockObject(NULL_BRUSH));
    Rectangle(s.dc, 4, 1, 8, 6);
    EXPECT_EQ(s.at(7, 5), 0u);
    EXPECT_EQ(s.at(5, 2), 0xFFFFFFu) << "a hollow brush leaves the inside";
    SelectObject(s.dc, oldBrush);
    DeleteObject(brush);
}

TEST(DrawingProgram, MonochromeMasksWithRasterOperations) {
    // The classic masked draw: AND with a mask whose 1 bits keep the background, then OR the image.
    Surface s(4, 1);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all = {0, 0, 4, 1};
    FillRect(s.dc, &all, red);
    // Monochrome rows are padded to 16 bits, and the high bit is the leftmost pixel. With the
    // default colours, 1 bits blit as white and 0 bits as black; SRCAND then keeps the background
    // where the bits are 1.
    const BYTE maskBits[] = {0x50, 0x00}; // 0101: pixels 1 and 3 keep the background
    HBITMAP mask = CreateBitmap(4, 1, 1, 1, maskBits);
    HDC maskDc = CreateCompatibleDC(s.dc);
    HGDIOBJ oldMask = SelectObject(maskDc, mask);
    BitBlt(s.dc, 0, 0, 4, 1, maskDc, 0, 0, SRCAND);
    EXPECT_EQ(s.at(0, 0), 0u);
    EXPECT_EQ(s.at(1, 0), 0xFF0000u);
    Surface image(4, 1);
    // Image pixels are 0 where the mask kept the background, so SRCPAINT leaves those pixels as
    // they were.
    image.bits[0] = 0x00FF00;
    image.bits[1] = 0;
    image.bits[2] = 0x0000FF;
    image.bits[3] = 0;
    BitBlt(s.dc, 0, 0, 4, 1, image.dc, 0, 0, SRCPAINT);
    EXPECT_EQ(s.at(0, 0), 0x00FF00u);
    EXPECT_EQ(s.at(1, 0), 0xFF0000u);
    EXPECT_EQ(s.at(2, 0), 0x0000FFu);
    SelectObject(maskDc, oldMask);
    DeleteDC(maskDc);
    DeleteObject(mask);
    DeleteObject(red);
}

TEST(DrawingProgram, DibRowsOfAnEightBitImage) {
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 3, 2);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    SetPixel(dc, 1, 0, RGB(0, 0, 0));
    SetPixel(dc, 2, 0, RGB(255, 255, 255));
    SetPixel(dc, 0, 1, RGB(0, 0, 255));
    SetPixel(dc, 1, 1, RGB(255, 0, 0));
    SetPixel(dc, 2, 1, RGB(0, 0, 255));
    // The bitmap is deselected before GetDIBits reads it.
    SelectObject(dc, old);
    // The header is followed by a 256-entry colour table, which GetDIBits fills for the 8-bit
    // format.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colours[256];
    } info = {};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = 3;
    info.h.biHeight = 2; // bottom-up
    info.h.biPlanes = 1;
    info.h.biBitCount = 8;
    // Two rows of 3 bytes, each padded to 4, need 8 bytes. Bottom-up order puts y = 1 in bytes 0
    // to 2 and y = 0 in bytes 4 to 6.
    BYTE rows[8] = {};
    ASSERT_EQ(GetDIBits(screen, bmp, 0, 2, rows, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
    auto colourOf = [&](BYTE index) {
        const RGBQUAD& q = info.colours[index];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    };
    // The bottom row comes first; each row is padded to four bytes.
    EXPECT_EQ(colourOf(rows[0]), RGB(0, 0, 255));
    EXPECT_EQ(colourOf(rows[1]), RGB(255, 0, 0));
    EXPECT_EQ(colourOf(rows[4]), RGB(255, 0, 0));
    EXPECT_EQ(colourOf(rows[5]), RGB(0, 0, 0));
    EXPECT_EQ(colourOf(rows[6]), RGB(255, 255, 255));
    DeleteDC(dc);
    DeleteObject(bmp);
    ReleaseDC(nullptr, screen);
}

TEST(DrawingProgram, MirroredAndKeyedCopies) {
    Surface src(3, 1);
    src.bits[0] = 0xFF0000;
    src.bits[1] = 0x00FF00;
    src.bits[2] = 0x0000FF;
    Surface dst(3, 1);
    // A negative destination width starting at x = 3 mirrors the row, so the last source pixel
    // lands first.
    StretchBlt(dst.dc, 3, 0, -3, 1, src.dc, 0, 0, 3, 1, SRCCOPY);
    EXPECT_EQ(dst.at(0, 0), 0x0000FFu);
    EXPECT_EQ(dst.at(2, 0), 0xFF0000u);
    PatBlt(dst.dc, 0, 0, 3, 1, BLACKNESS);
    // Source pixels equal to the key RGB(0, 255, 0), read back as 0x00FF00, are skipped, so the
    // black stays there.
    TransparentBlt(dst.dc, 0, 0, 3, 1, src.dc, 0, 0, 3, 1, RGB(0, 255, 0));
    EXPECT_EQ(dst.at(0, 0), 0xFF0000u);
    EXPECT_EQ(dst.at(1, 0), 0u) << "the key colour is left out";
    EXPECT_EQ(dst.at(2, 0), 0x0000FFu);
}

TEST(DrawingProgram, RegionsClipDrawing) {
    Surface s(6, 6);
    HRGN a = CreateRectRgn(0, 0, 4, 4);
    HRGN b = CreateEllipticRgn(2, 2, 6, 6);
    HRGN both = CreateRectRgn(0, 0, 0, 0);
    // Row 2 of the intersection holds one pixel, row 3 two: not a rectangle.
    EXPECT_EQ(CombineRgn(both, a, b, RGN_AND), COMPLEXREGION);
    SelectClipRgn(s.dc, both);
    PatBlt(s.dc, 0, 0, 6, 6, BLACKNESS);
    EXPECT_EQ(s.at(3, 3), 0u);
    EXPECT_EQ(s.at(1, 1), 0xFFFFFFu);
    EXPECT_EQ(s.at(4, 4), 0xFFFFFFu);
    RECT box;
    // The clip box is the bounding rectangle of the clip region. Its left is 2, where the ellipse
    // starts, and its bottom is 4, where the square ends.
    EXPECT_EQ(GetClipBox(s.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.bottom, 4);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(both);
}

TEST(DrawingProgram, HandlesAreCheckedAndNotReused) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_EQ(GetObjectType(brush), DWORD(OBJ_BRUSH));
    ASSERT_TRUE(DeleteObject(brush));
    // A deleted handle reports no object type, and GetObject on it returns 0.
    EXPECT_EQ(GetObjectType(brush), 0u);
    HBRUSH next = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_NE(next, brush);
    LOGBRUSH lb;
    EXPECT_EQ(GetObject(brush, sizeof lb, &lb), 0);
    DeleteObject(next);
}

} // namespace

namespace {

HFONT dialogFont() {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // The negative height asks for a character height, 8 points at the screen's vertical DPI; at
    // 96 DPI MulDiv gives 11. The cell height tmHeight of 13 adds internal leading.
    return CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                       FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH, u"MS Shell Dlg");
}

} // namespace

TEST(DrawingProgram, DialogBaseUnitsFromTheDialogFont) {
    Surface s(4, 4);
    HFONT font = dialogFont();
    HGDIOBJ old = SelectObject(s.dc, font);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(s.dc, &tm));
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(s.dc, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &size));
    // The average width of the alphabet, rounded, and the cell height: the dialog base units.
    int baseX = (size.cx / 26 + 1) / 2;
    EXPECT_EQ(tm.tmHeight, 13);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_EQ(size.cx, 322);
    EXPECT_EQ(size.cy, 13);
    EXPECT_EQ(baseX, 6);
    WCHAR face[LF_FACESIZE]{};
    ASSERT_GT(GetTextFaceW(s.dc, LF_FACESIZE, face), 0);
    EXPECT_EQ(std::u16string(face), u"MS Shell Dlg");
    SelectObject(s.dc, old);
    DeleteObject(font);
}

TEST(DrawingProgram, TextExtentsAddUpAndTextLandsInsideThem) {
    Surface s(120, 30);
    HFONT font = dialogFont();
    HGDIOBJ old = SelectObject(s.dc, font);
    INT widths[5]{};
    // The range 'a' to 'e' is inclusive, so the call fills five widths.
    ASSERT_TRUE(GetCharWidth32W(s.dc, 'a', 'e', widths));
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(s.dc, u"abcde", 5, &size));
    EXPECT_EQ(size.cx, widths[0] + widths[1] + widths[2] + widths[3] + widths[4]);

    // TRANSPARENT leaves the background untouched, so every red pixel belongs to a glyph and must
    // lie inside the measured extent placed at (10, 5).
    SetBkMode(s.dc, TRANSPARENT);
    SetTextColor(s.dc, RGB(255, 0, 0));
    ASSERT_TRUE(TextOutW(s.dc, 10, 5, u"abcde", 5));
    int red = 0;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            if (s.at(x, y) == 0xFF0000u) {
                ++red;
                EXPECT_TRUE(x >= 10 && x < 10 + size.cx && y >= 5 && y < 5 + size.cy) << x << "," << y;
            }
        }
    }
    EXPECT_GT(red, 20);

    // DrawTextW measures a wrapped paragraph in whole lines.
    RECT r{0, 0, size.cx + 2, 100};
    int height = DrawTextW(s.dc, u"abcde abcde abcde", -1, &r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(height, 3 * size.cy);
    EXPECT_EQ(r.bottom, 3 * size.cy);
    SelectObject(s.dc, old);
    DeleteObject(font);
}
