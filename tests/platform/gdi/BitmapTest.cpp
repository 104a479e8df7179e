// Bitmaps: monochrome bits, device-independent rows of every depth, DIB sections, and the transfers
// between colour and monochrome.
#include "Canvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace gditest;

namespace {

// A BITMAPINFO with room for a full colour table.
struct Info {
    // header must stay first and colours directly after it: get() reinterprets the whole object as
    // a BITMAPINFO, so the table a test fills in is read as bmiColors.
    BITMAPINFOHEADER header{};
    RGBQUAD colours[256]{};
    // biSizeImage and biClrUsed stay 0 unless a test sets them; a negative height describes
    // top-down rows, which the orientation loops below rely on.
    Info(int width, int height, int bitCount) {
        header.biSize = sizeof header;
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = WORD(bitCount);
        header.biCompression = BI_RGB;
    }
    BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

TEST(GdiBitmaps, MonochromeBitsArePaddedTo16BitsMostSignificantFirst) {
    // Three pixels a row: one byte of bits and one of padding, which must be ignored.
    const BYTE bits[] = {0xA0, 0xFF, 0x40, 0x00};
    // Row by row: 0xA0 has its top three bits 1, 0, 1, read left to right as white, black, white,
    // giving '.#.'; 0x40 has 0, 1, 0, giving '#.#'. The 0xFF and 0x00 after them are each row's
    // padding byte.
    HBITMAP mono = CreateBitmap(3, 2, 1, 1, bits);
    ASSERT_NE(mono, nullptr);
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, mono);
    // Read through the memory context the bitmap is selected into, its 1 bits must come out white.
    EXPECT_EQ(tvp::pixelPicture(src, RECT{0, 0, 3, 2}, legend()), ".#.\n#.#\n") << "1 is white";
    {
        Canvas canvas(3, 2);
        // With the canvas's untouched text and background colours, the colour copy matches the
        // monochrome picture exactly.
        BitBlt(canvas.dc, 0, 0, 3, 2, src, 0, 0, SRCCOPY);
        EXPECT_EQ(canvas.picture(), ".#.\n#.#\n") << "default colours: white background, black text";
        // Into colour, white takes the target's background colour and black its text colour.
        SetBkColor(canvas.dc, kBlue);
        SetTextColor(canvas.dc, kRed);
        BitBlt(canvas.dc, 0, 0, 3, 2, src, 0, 0, SRCCOPY);
        EXPECT_EQ(canvas.picture(), "brb\nrbr\n");
    }
    BYTE out[4]{};
    // GetBitmapBits returns 2 bytes per row for 2 rows, 4 in all; only the top three bits of each
    // row's first byte hold pixels, so only those are compared.
    EXPECT_EQ(GetBitmapBits(mono, sizeof out, out), 4);
    EXPECT_EQ(out[0] & 0xE0, 0xA0);
    EXPECT_EQ(out[2] & 0xE0, 0x40);
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(mono);
}

// Colour to monochrome: pixels equal to the source context's background colour become white and
// all others black. With red as background, red at x 0 and 2 gives '.', while green at x 1 and the
// untouched white at x 3 give '#'.
TEST(GdiBitmaps, ColourToMonochromeTakesTheSourceBackgroundAsWhite) {
    Canvas canvas(4, 1);
    SetPixel(canvas.dc, 0, 0, kRed);
    SetPixel(canvas.dc, 1, 0, kGreen);
    SetPixel(canvas.dc, 2, 0, kRed);
    SetBkColor(canvas.dc, kRed);
    HDC mem = CreateCompatibleDC(nullptr);
    // No initial bits are given; the blit below overwrites every pixel.
    HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(mem, mono);
    BitBlt(mem, 0, 0, 4, 1, canvas.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(tvp::pixelPicture(mem, RECT{0, 0, 4, 1}, legend()), ".#.#\n");
    // Colours drawn into a monochrome bitmap become the nearer of black and white.
    SetPixel(mem, 1, 0, RGB(200, 200, 200));
    SetPixel(mem, 3, 0, RGB(90, 40, 200));
    EXPECT_EQ(tvp::pixelPicture(mem, RECT{0, 0, 4, 1}, legend()), "...#\n");
    // The context's own bitmap is put back before the monochrome one is deleted.
    SelectObject(mem, old);
    DeleteObject(mono);
    DeleteDC(mem);
}

// Colours every depth can hold exactly: the first four of the standard colour table.
const COLORREF kExact[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 255)};

TEST(GdiBitmaps, DibRowsRoundTripAtEveryDepthAndOrientation) {
    HDC screen = GetDC(nullptr);
    // Every depth is tried in both row orders; 16 and 32 bits use BI_RGB with no masks.
    for (int bitCount : {1, 4, 8, 16, 24, 32}) {
        for (int orientation : {1, -1}) {
            const int w = 7, h = 3;
            // A screen-compatible bitmap holds colour; it is painted, turned into DIB rows and
            // back into a second bitmap, and the two are compared pixel by pixel.
            HBITMAP source = CreateCompatibleBitmap(screen, w, h);
            HDC dc = CreateCompatibleDC(screen);
            HGDIOBJ old = SelectObject(dc, source);
            // A 1-bit DIB's table holds only two entries, so only black and white are used there;
            // (x + 2y) mod colours varies along both axes, so swapped rows or columns would show.
            int colours = bitCount == 1 ? 2 : 4;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    SetPixel(dc, x, y, kExact[(x + 2 * y) % colours]);
                }
            }
            // The source is deselected first, as GetDIBits reads a bitmap that must not be
            // selected into a context.
            SelectObject(dc, old);
            Info info(w, h * orientation, bitCount);
            // With null bits GetDIBits only completes the header, including biSizeImage, which the
            // next lines check.
            ASSERT_NE(GetDIBits(screen, source, 0, h, nullptr, info.get(), DIB_RGB_COLORS), 0);
            // Rows are padded to 32 bits: for w = 7 at 24 bits, (168 + 31) / 32 = 6 DWORDs, 24
            // bytes; at 1 bit, (7 + 31) / 32 = 1, 4 bytes.
            size_t stride = ((size_t(w) * bitCount + 31) / 32) * 4;
            EXPECT_EQ(info.header.biSizeImage, stride * h) << bitCount;
            // Filled with 0xCD rather than zero, so pixel bytes GetDIBits left unwritten would not
            // pass as black.
            std::vector<BYTE> bits(stride * h, 0xCD);
            EXPECT_EQ(GetDIBits(screen, source, 0, h, bits.data(), info.get(), DIB_RGB_COLORS), h) << bitCount;
            HBITMAP copy = CreateCompatibleBitmap(screen, w, h);
            // SetDIBits reads the same header and colour table GetDIBits filled in, so the rows
            // decode as they were encoded.
            EXPECT_EQ(SetDIBits(screen, copy, 0, h, bits.data(), info.get(), DIB_RGB_COLORS), h) << bitCount;
            EXPECT_EQ(tvp::bitmapPixels(copy), tvp::bitmapPixels(source)) << bitCount << " bits, " << orientation;
            DeleteObject(copy);
            DeleteObject(source);
            DeleteDC(dc);
        }
    }
    ReleaseDC(nullptr, screen);
}

TEST(GdiBitmaps, BottomUpRowsStartWithTheBottomRow) {
    HDC screen = GetDC(nullptr);
    Info info(2, 2, 24);
    // Bottom row first: blue, red; then the top row: white, black. Rows are padded to 8 bytes.
    const BYTE bits[] = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
    // The positive height makes these rows bottom-up, while bitmapPixels lists the result top row
    // first.
    HBITMAP b = CreateDIBitmap(screen, &info.header, CBM_INIT, bits, info.get(), DIB_RGB_COLORS);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(tvp::bitmapPixels(b), (std::vector<COLORREF>{kWhite, kBlack, kBlue, kRed}));
    // Read back as top-down rows from scan line 1: only the bottom row, which is the second scan.
    Info topDown(2, -2, 24);
    BYTE out[8]{};
    // The return value is the number of scan lines copied; out has room for one 8-byte row, of
    // which the 6 pixel bytes are compared.
    EXPECT_EQ(GetDIBits(screen, b, 1, 1, out, topDown.get(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(std::vector<BYTE>(out, out + 6), (std::vector<BYTE>{0xFF, 0, 0, 0, 0, 0xFF}));
    DeleteObject(b);
    ReleaseDC(nullptr, screen);
}

TEST(GdiBitmaps, ColourTablesMapIndexes) {
    HDC screen = GetDC(nullptr);
    // 4 pixels at 4 bits are 16 bits, padded to the 4-byte row given below.
    Info info(4, 1, 4);
    // Only three table entries are used, so index 3 falls outside the table; each RGBQUAD is blue,
    // green, red, reserved.
    info.header.biClrUsed = 3;
    info.colours[0] = RGBQUAD{0, 0, 0xFF, 0};  // red
    info.colours[1] = RGBQUAD{0, 0xFF, 0, 0};  // green
    info.colours[2] = RGBQUAD{0xFF, 0, 0, 0};  // blue
    // The high nibble is the left pixel: 0x01 is indexes 0 then 1, and 0x23 is 2 then 3.
    const BYTE bits[] = {0x01, 0x23, 0, 0}; // indexes 0, 1, 2 and 3 (beyond the table: black)
    HBITMAP b = CreateDIBitmap(screen, &info.header, CBM_INIT, bits, info.get(), DIB_RGB_COLORS);
    EXPECT_EQ(tvp::bitmapPixels(b), (std::vector<COLORREF>{kRed, kGreen, kBlue, kBlack}));
    DeleteObject(b);
    // A bitmap made for a fresh memory context is monochrome, as that context's bitmap is.
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP monoB = CreateDIBitmap(mem, &info.header, CBM_INIT, bits, info.get(), DIB_RGB_COLORS);
    BITMAP bm{};
    // bmBitsPixel reports the depth the bitmap was created with.
    GetObjectW(monoB, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteObject(monoB);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

TEST(GdiBitmaps, SixteenBitRowsWithAndWithoutMasks) {
    HDC screen = GetDC(nullptr);
    {
        // With BI_RGB a 16-bit pixel is 5-5-5: 0x7C00 sets the five red bits 14 to 10, 0x03E0 the
        // five green bits 9 to 5. Two pixels fill the 4-byte row exactly.
        Info info(2, 1, 16); // 5-5-5
        const WORD px[] = {0x7C00, 0x03E0};
        HBITMAP b = CreateDIBitmap(screen, &info.header, CBM_INIT, px, info.get(), DIB_RGB_COLORS);
        EXPECT_EQ(tvp::bitmapPixels(b), (std::vector<COLORREF>{kRed, kGreen}));
        DeleteObject(b);
    }
    {
        // With BI_BITFIELDS the three DWORD masks follow the header where a colour table would
        // start, so this local struct takes their place.
        struct {
            BITMAPINFOHEADER header;
            DWORD masks[3];
        } info{};
        // Only the header is taken from a temporary Info.
        info.header = Info(2, 1, 16).header;
        info.header.biCompression = BI_BITFIELDS;
        // 5-6-5 masks: 0x07E0 is all six green bits and 0x001F all five blue bits, so the pixels
        // below are pure green and blue.
        info.masks[0] = 0xF800;
        info.masks[1] = 0x07E0;
        info.masks[2] = 0x001F;
        const WORD px[] = {0x07E0, 0x001F};
        HBITMAP b = CreateDIBitmap(screen, &info.header, CBM_INIT, px, reinterpret_cast<BITMAPINFO*>(&info),
                                   DIB_RGB_COLORS);
        EXPECT_EQ(tvp::bitmapPixels(b), (std::vector<COLORREF>{kGreen, kBlue}));
        DeleteObject(b);
    }
    ReleaseDC(nullptr, screen);
}

TEST(GdiBitmaps, DibSectionsShareTheirBitsWithDrawing) {
    for (int orientation : {1, -1}) {
        Info info(3, 2, 32);
        info.header.biHeight = 2 * orientation;
        void* raw = nullptr;
        // raw receives the section's pixel memory; drawing into a context holding the section
        // writes into that same memory.
        HBITMAP section = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &raw, nullptr, 0);
        ASSERT_NE(section, nullptr);
        ASSERT_NE(raw, nullptr);
        auto* bits = static_cast<uint32_t*>(raw);
        // A little-endian 32-bit pixel reads as 0x00RRGGBB, so this is red.
        bits[0] = 0x00FF0000; // the first row in memory: the top for top-down, the bottom for bottom-up
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, section);
        // Bottom-up, memory row 0 is y 1 of the 2 rows; top-down it is y 0.
        int firstRowY = orientation < 0 ? 0 : 1;
        EXPECT_EQ(GetPixel(dc, 0, firstRowY), kRed) << orientation;
        RECT r{1, firstRowY, 3, firstRowY + 1};
        HBRUSH blue = CreateSolidBrush(kBlue);
        FillRect(dc, &r, blue);
        // bits[1] and bits[2] are x 1 and 2 of the first memory row; the top byte is masked off
        // and not compared.
        EXPECT_EQ(bits[1] & 0xFFFFFF, 0x0000FFu) << orientation;
        EXPECT_EQ(bits[2] & 0xFFFFFF, 0x0000FFu) << orientation;
        DIBSECTION ds{};
        EXPECT_EQ(GetObjectW(section, sizeof ds, &ds), int(sizeof ds));
        EXPECT_EQ(ds.dsBm.bmBits, raw);
        // The section keeps the signed height it was made with.
        EXPECT_EQ(ds.dsBmih.biHeight, 2 * orientation);
        // 3 pixels of 4 bytes; 32-bit rows need no padding.
        EXPECT_EQ(ds.dsBm.bmWidthBytes, 12);
        SelectObject(dc, old);
        DeleteObject(blue);
        DeleteDC(dc);
        DeleteObject(section);
    }
}

TEST(GdiBitmaps, PaletteDibSectionsAreDrawnThroughTheirColourTable) {
    // 8 bits per pixel, one top-down row of 4 indexes; only two table entries are used.
    Info info(4, -1, 8);
    info.header.biClrUsed = 2;
    info.colours[0] = RGBQUAD{0xFF, 0, 0, 0}; // blue
    info.colours[1] = RGBQUAD{0, 0, 0xFF, 0}; // red
    void* raw = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &raw, nullptr, 0);
    ASSERT_NE(section, nullptr);
    auto* bits = static_cast<BYTE*>(raw);
    // Index 1 is red; the other three bytes are expected to hold index 0, blue, as the 'rbbb'
    // picture shows.
    bits[0] = 1;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    EXPECT_EQ(tvp::pixelPicture(dc, RECT{0, 0, 4, 1}, legend()), "rbbb\n");
    // kRed equals table entry 1 exactly.
    SetPixel(dc, 3, 0, kRed);
    EXPECT_EQ(bits[3], 1) << "drawing writes the index of the colour";
    EXPECT_EQ(bits[0], 1);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(section);
}

TEST(GdiBitmaps, BadSizesAndFormatsAreRefused) {
    HDC screen = GetDC(nullptr);
    // Huge and negative sizes both give null rather than a bitmap.
    EXPECT_EQ(CreateCompatibleBitmap(screen, 100000, 100000), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(screen, -1, 5), nullptr);
    // 7 bits per pixel is not a depth CreateBitmap accepts.
    EXPECT_EQ(CreateBitmap(4, 4, 1, 7, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(200000, 200000, 1, 1, nullptr), nullptr);
    // Zero sizes give the shared one-pixel monochrome bitmap.
    HBITMAP tiny = CreateCompatibleBitmap(screen, 0, 5);
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(tiny, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    const struct {
        int width, height, bitCount;
        DWORD compression;
    } bad[] = {
        {0, 4, 24, BI_RGB}, {4, 0, 24, BI_RGB}, {-4, 4, 24, BI_RGB},    {4, 4, 7, BI_RGB},
        {4, 4, 8, BI_RLE8}, {4, 4, 24, BI_JPEG}, {100000, 100000, 32, BI_RGB}, {4, 4, 24, BI_BITFIELDS},
    };
    // Cases: zero width, zero height, negative width, an odd depth, RLE and JPEG compression, an
    // oversized area, and BI_BITFIELDS whose mask slots, the first colour entries, are left zero.
    for (const auto& c : bad) {
        Info info(c.width, c.height, c.bitCount);
        info.header.biCompression = c.compression;
        // bits starts non-null, so the check below shows the failed call writes null into it.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(screen, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr)
            << c.width << "x" << c.height << "x" << c.bitCount;
        EXPECT_EQ(bits, nullptr);
    }
    Info palette(4, 4, 8);
    // DIB_PAL_COLORS is refused here although 8 bits could take a table; nothing is read back, so
    // no bits pointer is passed.
    EXPECT_EQ(CreateDIBSection(screen, palette.get(), DIB_PAL_COLORS, nullptr, nullptr, 0), nullptr);
    ReleaseDC(nullptr, screen);
}

} // namespace
