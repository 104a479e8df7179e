// Image lists and icon drawing: masks from colour keys and bitmaps, the draw styles, overlays,
// replacing and removing images, and refused handles.
#include "Canvas.h"

#include <commctrl.h>
#include <winuser.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gditest;

namespace {

// Searches the legend for the character and returns its colour. An unknown character records a
// non-fatal test failure and yields 0, which is black as a COLORREF, so the test goes on and the
// mismatch shows in later expectations.
COLORREF colourOf(char ch) {
    for (const auto& [colour, c] : legend()) {
        if (c == ch) {
            return colour;
        }
    }
    ADD_FAILURE() << "no legend colour for '" << ch << "'";
    return 0;
}

// A colour bitmap from rows of legend characters.
HBITMAP bitmapOf(const std::vector<std::string>& rows) {
    // The width comes from the first row, so every row must be non-empty and of the same length.
    const int width = int(rows[0].size()), height = int(rows.size());
    std::vector<uint32_t> bits;
    for (const std::string& row : rows) {
        for (char ch : row) {
            const COLORREF c = colourOf(ch);
            // A COLORREF keeps red in its low byte, but a 32-bit bitmap pixel is 0x00RRGGBB. For
            // red, RGB(255, 0, 0) = 0x0000FF becomes 0xFF0000.
            bits.push_back(uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c));
        }
    }
    // At 32 bits a pixel, each row is already a multiple of two bytes, so the packed vector needs
    // no padding. The caller owns the bitmap and deletes it.
    return CreateBitmap(width, height, 1, 32, bits.data());
}

// Three 3 x 2 images: a blue one with a green (transparent) corner, a red one with a green middle
// column, and a black dot on green.
const std::vector<std::string> kStrip = {
    "bbg" "rgr" "ggg",
    "bbb" "rgr" "g#g",
};

// Owns one list of 3 x 2 images built from kStrip, whose 9-pixel width is cut into images 0, 1 and
// 2 with green as the key colour. Copying is deleted so the handle is destroyed exactly once.
struct List {
    // Passing ILC_COLOR24 alone gives a list with no mask, which the opaque-drawing test uses.
    explicit List(UINT flags = ILC_MASK | ILC_COLOR24) : handle(ImageList_Create(3, 2, flags, 3, 1)) {
        HBITMAP strip = bitmapOf(kStrip);
        EXPECT_EQ(ImageList_AddMasked(handle, strip, kGreen), 0);
        // The strip can be deleted at once because the list keeps its own copy of the pixels, as
        // AddTakesTheMaskFromAMonochromeBitmap checks.
        DeleteObject(strip);
    }
    ~List() { ImageList_Destroy(handle); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    HIMAGELIST handle;
};

// Draws with a style onto a white 5 x 4 canvas at (1, 1).
std::string drawn(HIMAGELIST list, int index, UINT style, COLORREF background = kWhite) {
    // The one-pixel border around the 3 x 2 image drawn at (1, 1) shows whether drawing spills
    // outside it.
    Canvas c(5, 4, background);
    EXPECT_TRUE(ImageList_Draw(list, index, c.dc, 1, 1, style));
    return c.picture();
}

// A 32-bit icon record: colours with their alpha, then the AND mask. Rows are given top first.
std::vector<BYTE> iconRecord(const std::vector<std::string>& colourRows, const std::vector<std::string>& maskRows,
                             BYTE alpha) {
    const int width = int(colourRows[0].size()), height = int(colourRows.size());
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    // An icon record stacks the colour image over the AND mask, so the header height is twice the
    // image height.
    h.biHeight = height * 2;
    h.biPlanes = 1;
    h.biBitCount = 32;
    std::vector<BYTE> out(reinterpret_cast<BYTE*>(&h), reinterpret_cast<BYTE*>(&h) + sizeof h);
    // DIB rows are stored bottom-up, so the last given row is written first.
    for (int y = height - 1; y >= 0; --y) {
        for (char ch : colourRows[size_t(y)]) {
            const COLORREF c = colourOf(ch);
            // Each pixel is stored as blue, green, red and alpha bytes, in that order.
            out.insert(out.end(), {GetBValue(c), GetGValue(c), GetRValue(c), alpha});
        }
    }
    // Mask rows hold one bit a pixel, padded to 32 bits. A width of 6 gives (6 + 31) / 32 * 4 = 4
    // bytes.
    const size_t maskStride = (size_t(width) + 31) / 32 * 4;
    for (int y = height - 1; y >= 0; --y) {
        std::vector<BYTE> row(maskStride, 0);
        for (int x = 0; x < width; ++x) {
            if (maskRows[size_t(y)][size_t(x)] == '1') {
                // The leftmost pixel is the high bit, so x = 5 sets 0x80 >> 5 = 0x04 in byte 0. A
                // set bit lets the screen through.
                row[size_t(x) / 8] |= BYTE(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

HICON makeIcon(const std::vector<std::string>& colourRows, const std::vector<std::string>& maskRows,
               BYTE alpha = 0) {
    std::vector<BYTE> record = iconRecord(colourRows, maskRows, alpha);
    // 0x00030000 is the format version the call expects for icon records. A zero width and height
    // keep the record's own size. The result is null on failure, and the caller releases it with
    // DestroyIcon.
    return CreateIconFromResourceEx(record.data(), DWORD(record.size()), TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR);
}

TEST(ImageLists, AddMaskedCutsAStripAndMasksTheKeyColour) {
    List list;
    EXPECT_EQ(ImageList_GetImageCount(list.handle), 3);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list.handle, &cx, &cy));
    EXPECT_EQ(cx, 3);
    EXPECT_EQ(cy, 2);

    // The background shows where the key colour was, whatever it is.
    EXPECT_EQ(drawn(list.handle, 0, ILD_NORMAL, kRed), "rrrrr\n"
                                                       "rbbrr\n"
                                                       "rbbbr\n"
                                                       "rrrrr\n");
    // Image 1's green middle column is cut out by the mask, so ILD_TRANSPARENT leaves only the two
    // red columns on the white canvas.
    EXPECT_EQ(drawn(list.handle, 1, ILD_TRANSPARENT), ".....\n"
                                                      ".r.r.\n"
                                                      ".r.r.\n"
                                                      ".....\n");
    // The mask alone is black where the image is; the image alone is black where the key was.
    EXPECT_EQ(drawn(list.handle, 2, ILD_MASK, kRed), "rrrrr\n"
                                                     "r...r\n"
                                                     "r.#.r\n"
                                                     "rrrrr\n");
    // AddMasked blackened the key pixels in the list's colour bitmap, so image 0's green corner
    // comes out as '#' when drawn without its mask.
    EXPECT_EQ(drawn(list.handle, 0, ILD_IMAGE, kRed), "rrrrr\n"
                                                      "rbb#r\n"
                                                      "rbbbr\n"
                                                      "rrrrr\n");
}

TEST(ImageLists, BackgroundColourFillsTheMaskUnlessTransparentIsAsked) {
    List list;
    EXPECT_EQ(ImageList_GetBkColor(list.handle), CLR_NONE);
    // A new list has no background colour, and SetBkColor returns the colour it replaces.
    EXPECT_EQ(ImageList_SetBkColor(list.handle, kBlue), CLR_NONE);
    EXPECT_EQ(ImageList_GetBkColor(list.handle), kBlue);
    // With a blue background, ILD_NORMAL fills image 1's masked middle column with blue instead of
    // letting the canvas show.
    EXPECT_EQ(drawn(list.handle, 1, ILD_NORMAL), ".....\n"
                                                 ".rbr.\n"
                                                 ".rbr.\n"
                                                 ".....\n");
    EXPECT_EQ(drawn(list.handle, 1, ILD_TRANSPARENT), ".....\n"
                                                      ".r.r.\n"
                                                      ".r.r.\n"
                                                      ".....\n");
    // DrawEx names its own background: CLR_NONE draws through the mask, a colour fills it.
    Canvas c(5, 4);
    // A zero dx and dy draw the whole image. A CLR_NONE background lets the canvas show through
    // the mask, so the red columns land at x 0 and 2.
    ASSERT_TRUE(ImageList_DrawEx(list.handle, 1, c.dc, 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL));
    // Drawn at (2, 2) with dx 2 and dy 1, only the top row's first two pixels land. That puts red
    // at (2, 2) and the masked pixel, filled with the black background, at (3, 2).
    ASSERT_TRUE(ImageList_DrawEx(list.handle, 1, c.dc, 2, 2, 2, 1, kBlack, CLR_NONE, ILD_NORMAL));
    EXPECT_EQ(c.picture(), "r.r..\n"
                           "r.r..\n"
                           "..r#.\n"
                           ".....\n")
        << "dx and dy limit the drawing to the image's first columns and rows";
}

TEST(ImageLists, ListsWithoutMaskDrawOpaque) {
    // Without ILC_MASK, the green key stays in the image and nothing is masked.
    List list(ILC_COLOR24);
    EXPECT_EQ(drawn(list.handle, 2, ILD_TRANSPARENT), ".....\n"
                                                      ".ggg.\n"
                                                      ".g#g.\n"
                                                      ".....\n");
    // The whole image is opaque, so its mask is black over all of it.
    EXPECT_EQ(drawn(list.handle, 2, ILD_MASK), ".....\n"
                                               ".###.\n"
                                               ".###.\n"
                                               ".....\n");
}

TEST(ImageLists, AddTakesTheMaskFromAMonochromeBitmap) {
    // The images are 2 x 2 and the bitmap is 4 pixels wide, so each Add appends two images.
    HIMAGELIST list = ImageList_Create(2, 2, ILC_MASK | ILC_COLOR32, 1, 1);
    HBITMAP colours = bitmapOf({"rbbr", "rrbb"});
    // 1 bits are transparent; rows padded to 16 bits.
    const BYTE maskBits[] = {0x90, 0, 0x30, 0};
    HBITMAP mask = CreateBitmap(4, 2, 1, 1, maskBits);
    EXPECT_EQ(ImageList_Add(list, colours, mask), 0);
    // Two images are already there, so the opaque pair starts at index 2.
    EXPECT_EQ(ImageList_Add(list, colours, nullptr), 2) << "a masked list without a mask bitmap adds opaque images";
    EXPECT_EQ(ImageList_GetImageCount(list), 4);
    // Mask byte 0x90 marks pixels 0 and 3 of the top row, and 0x30 marks pixels 2 and 3 of the
    // bottom row. So image 0 keeps its top "rb" as ".b" and its bottom "rr" whole, and image 1
    // keeps only its top-left blue.
    EXPECT_EQ(drawn(list, 0, ILD_NORMAL), ".....\n"
                                          "..b..\n"
                                          ".rr..\n"
                                          ".....\n");
    EXPECT_EQ(drawn(list, 1, ILD_NORMAL), ".....\n"
                                          ".b...\n"
                                          ".....\n"
                                          ".....\n");
    EXPECT_EQ(drawn(list, 3, ILD_NORMAL), ".....\n"
                                          ".br..\n"
                                          ".bb..\n"
                                          ".....\n");
    // The caller's bitmap is copied, not changed.
    Canvas probe(4, 2);
    // The bitmap is selected only to read a pixel, and it is deselected before DeleteObject, which
    // refuses a selected bitmap.
    HGDIOBJ old = SelectObject(probe.dc, colours);
    EXPECT_EQ(GetPixel(probe.dc, 0, 0), kRed);
    SelectObject(probe.dc, old);
    DeleteObject(colours);
    DeleteObject(mask);
    // A bitmap narrower than one image adds nothing.
    HBITMAP narrow = bitmapOf({"r"});
    // A 1-pixel width is less than one 2-pixel image, so the call returns -1 and the count stays
    // 4.
    EXPECT_EQ(ImageList_Add(list, narrow, nullptr), -1);
    EXPECT_EQ(ImageList_GetImageCount(list), 4);
    DeleteObject(narrow);
    ImageList_Destroy(list);
}

TEST(ImageLists, OverlaysAreDrawnOverTheImageThroughTheirOwnMask) {
    List list;
    // Overlay number 1 now draws image 2, the black dot on green.
    ASSERT_TRUE(ImageList_SetOverlayImage(list.handle, 2, 1));
    EXPECT_FALSE(ImageList_SetOverlayImage(list.handle, 2, 16)) << "overlay numbers run from 1 to 15";
    EXPECT_FALSE(ImageList_SetOverlayImage(list.handle, 3, 2)) << "no image 3";
    // Image 1's masked middle column lets the overlay's dot through at its bottom pixel, while the
    // overlay's own green is masked away.
    EXPECT_EQ(drawn(list.handle, 1, ILD_NORMAL | INDEXTOOVERLAYMASK(1)), ".....\n"
                                                                         ".r.r.\n"
                                                                         ".r#r.\n"
                                                                         ".....\n");
    // An overlay number without an image draws the image alone.
    EXPECT_EQ(drawn(list.handle, 1, ILD_NORMAL | INDEXTOOVERLAYMASK(2)), ".....\n"
                                                                         ".r.r.\n"
                                                                         ".r.r.\n"
                                                                         ".....\n");
    // Removing the overlay's image leaves the overlay number empty.
    ASSERT_TRUE(ImageList_Remove(list.handle, 2));
    EXPECT_EQ(drawn(list.handle, 1, ILD_NORMAL | INDEXTOOVERLAYMASK(1)), ".....\n"
                                                                         ".r.r.\n"
                                                                         ".r.r.\n"
                                                                         ".....\n");
}

TEST(ImageLists, BlendingMixesInTheHighlightOrTheGivenColour) {
    List list;
    // A 3 x 2 white canvas, so each draw at (0, 0) covers all six pixels.
    Canvas c(3, 2);
    ASSERT_TRUE(ImageList_DrawEx(list.handle, 1, c.dc, 0, 0, 0, 0, CLR_NONE, kBlue, ILD_BLEND50));
    // Half red and half blue, each channel 255 * 128 >> 8 = 127.
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(127, 0, 127));
    EXPECT_EQ(GetPixel(c.dc, 1, 0), kWhite) << "transparent pixels stay transparent";
    ASSERT_TRUE(ImageList_DrawEx(list.handle, 1, c.dc, 0, 0, 0, 0, CLR_NONE, kBlue, ILD_BLEND25));
    // ILD_BLEND25 keeps three quarters of the image: 255 * 192 >> 8 = 191 red and 255 * 64 >> 8 =
    // 63 blue. The earlier draw does not enter, because (0, 0) is opaque.
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(191, 0, 63));
    ASSERT_TRUE(ImageList_Draw(list.handle, 1, c.dc, 0, 0, ILD_BLEND50));
    const COLORREF h = GetSysColor(COLOR_HIGHLIGHT);
    // Without a blend colour, Draw mixes in the system highlight colour. Pixel (2, 1) is one of
    // image 1's red pixels, so each channel is the 128/256 mix of red and the highlight.
    EXPECT_EQ(GetPixel(c.dc, 2, 1), RGB((255 * 128 + GetRValue(h) * 128) >> 8, GetGValue(h) * 128 >> 8,
                                        GetBValue(h) * 128 >> 8));
    ASSERT_TRUE(ImageList_DrawEx(list.handle, 1, c.dc, 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_BLEND50));
    EXPECT_EQ(GetPixel(c.dc, 0, 0), kRed) << "CLR_NONE blends nothing";
}

TEST(ImageLists, RemoveReplaceAndIndexesOutOfRange) {
    List list;
    // Removes image 0, so the count drops from 3 to 2.
    ASSERT_TRUE(ImageList_Remove(list.handle, 0));
    EXPECT_EQ(ImageList_GetImageCount(list.handle), 2);
    EXPECT_EQ(drawn(list.handle, 0, ILD_NORMAL), ".....\n"
                                                 ".r.r.\n"
                                                 ".r.r.\n"
                                                 ".....\n")
        << "later images move down one place";
    // Only indexes 0 and 1 are left.
    EXPECT_FALSE(ImageList_Remove(list.handle, 2));
    EXPECT_FALSE(ImageList_Remove(list.handle, -2));

    // An index past the end draws nothing and fails.
    Canvas c(5, 4);
    EXPECT_FALSE(ImageList_Draw(list.handle, 2, c.dc, 0, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Draw(list.handle, -1, c.dc, 0, 0, ILD_NORMAL));
    // Neither failing call drew anything.
    EXPECT_EQ(c.picture(), ".....\n.....\n.....\n.....\n");

    // An icon appends with -1 and replaces with an index, scaled to the list's size.
    HICON icon = makeIcon({"bbbbbb", "bbbbbb", "bbbbbb", "bbbbbb"}, {"000011", "000011", "000000", "000000"});
    ASSERT_NE(icon, nullptr);
    // -1 appends at index 2 and 0 replaces in place. Index 3 then equals the count, so it is past
    // the end and refused.
    EXPECT_EQ(ImageList_ReplaceIcon(list.handle, -1, icon), 2);
    EXPECT_EQ(ImageList_ReplaceIcon(list.handle, 0, icon), 0);
    EXPECT_EQ(ImageList_ReplaceIcon(list.handle, 3, icon), -1);
    EXPECT_EQ(ImageList_GetImageCount(list.handle), 3);
    EXPECT_EQ(drawn(list.handle, 0, ILD_NORMAL), ".....\n"
                                                 ".bb..\n"
                                                 ".bbb.\n"
                                                 ".....\n");
    DestroyIcon(icon);
    EXPECT_EQ(ImageList_ReplaceIcon(list.handle, -1, icon), -1) << "a destroyed icon is refused";

    ASSERT_TRUE(ImageList_RemoveAll(list.handle));
    EXPECT_EQ(ImageList_GetImageCount(list.handle), 0);
}

TEST(ImageLists, ImageInfoShowsTheListsOwnBitmaps) {
    List list;
    IMAGEINFO info{};
    ASSERT_TRUE(ImageList_GetImageInfo(list.handle, 2, &info));
    // The list keeps its images side by side in one bitmap, 9 pixels wide here, so image 2 spans x
    // 6 to 9.
    EXPECT_EQ(info.rcImage.left, 6);
    EXPECT_EQ(info.rcImage.right, 9);
    EXPECT_EQ(info.rcImage.bottom, 2);
    BITMAP bm{};
    ASSERT_TRUE(GetObjectW(info.hbmImage, sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 9);
    ASSERT_TRUE(GetObjectW(info.hbmMask, sizeof bm, &bm));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    const std::vector<COLORREF> mask = tvp::bitmapPixels(info.hbmMask);
    EXPECT_EQ(mask[2], kWhite) << "the green corner of image 0 is transparent";
    EXPECT_EQ(mask[0], kBlack);
    // Only images 0 to 2 exist.
    EXPECT_FALSE(ImageList_GetImageInfo(list.handle, 3, &info));
}

TEST(ImageLists, HandlesThatAreNotLiveListsAreRefused) {
    HIMAGELIST list = ImageList_Create(3, 2, ILC_MASK, 1, 1);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ImageList_Destroy(list));
    HBITMAP strip = bitmapOf(kStrip);
    Canvas c(3, 2);
    int cx = 0, cy = 0;
    IMAGEINFO info{};
    // Three kinds of bad handle: one already destroyed, null, and the address of a local struct
    // that was never a list.
    for (HIMAGELIST bad : {list, HIMAGELIST(nullptr), reinterpret_cast<HIMAGELIST>(&info)}) {
        EXPECT_FALSE(ImageList_Destroy(bad));
        EXPECT_EQ(ImageList_AddMasked(bad, strip, kGreen), -1);
        EXPECT_EQ(ImageList_Add(bad, strip, nullptr), -1);
        EXPECT_EQ(ImageList_GetImageCount(bad), 0);
        EXPECT_FALSE(ImageList_GetIconSize(bad, &cx, &cy));
        EXPECT_FALSE(ImageList_Draw(bad, 0, c.dc, 0, 0, ILD_NORMAL));
        EXPECT_FALSE(ImageList_SetOverlayImage(bad, 0, 1));
        EXPECT_FALSE(ImageList_Remove(bad, -1));
        EXPECT_FALSE(ImageList_GetImageInfo(bad, 0, &info));
        // A failing SetBkColor returns CLR_NONE, the same value a list with no previous colour
        // gives.
        EXPECT_EQ(ImageList_SetBkColor(bad, kRed), CLR_NONE);
    }
    HIMAGELIST later = ImageList_Create(3, 2, ILC_MASK, 1, 1);
    EXPECT_NE(later, list) << "a destroyed list's handle is not given to a later one";
    ImageList_Destroy(later);
    DeleteObject(strip);
    // A zero width or a negative height gives no list.
    EXPECT_EQ(ImageList_Create(0, 2, ILC_MASK, 1, 1), nullptr);
    EXPECT_EQ(ImageList_Create(3, -1, ILC_MASK, 1, 1), nullptr);
    // 65536 x 65536 is 2^32 pixels, more than a 32-bit int can count.
    EXPECT_EQ(ImageList_Create(1 << 16, 1 << 16, ILC_MASK, 1, 1), nullptr) << "above the pixel budget";
}

TEST(IconDrawing, MaskThenImageAndTheSingleParts) {
    // A black-and-blue icon whose top-right corner shows the screen and whose bottom-right pixel inverts it.
    HICON icon = makeIcon({"b#.", "bb#"}, {"001", "001"});
    ASSERT_NE(icon, nullptr);
    Canvas c(5, 4, kRed);
    // A zero width and height draw the icon at its own 3 x 2 size. DI_NORMAL applies the AND mask,
    // then XORs the colour image.
    ASSERT_TRUE(DrawIconEx(c.dc, 1, 1, icon, 0, 0, 0, nullptr, DI_NORMAL));
    // Red XOR white is cyan, shown as '?'; red through a black pixel under the mask stays red.
    EXPECT_EQ(c.picture(), "rrrrr\n"
                           "rb#?r\n"
                           "rbbrr\n"
                           "rrrrr\n");
    c.clear(kRed);
    // DI_MASK draws the AND mask alone: black where a mask bit is 0 and white where it is 1.
    ASSERT_TRUE(DrawIconEx(c.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_MASK));
    // DI_IMAGE copies the colour bits with no mask, so the white top-right pixel shows as '.' and
    // the black one as '#'.
    ASSERT_TRUE(DrawIconEx(c.dc, 2, 2, icon, 0, 0, 0, nullptr, DI_IMAGE));
    EXPECT_EQ(c.picture(), "##.rr\n"
                           "##.rr\n"
                           "rrb#.\n"
                           "rrbb#\n");
    // Scaled to twice its size, over a brush.
    Canvas big(6, 4, kRed);
    HBRUSH white = CreateSolidBrush(kWhite);
    // With a brush, the whole 6 x 4 area is filled white first, so the red canvas never shows, and
    // each icon pixel covers a 2 x 2 block.
    ASSERT_TRUE(DrawIconEx(big.dc, 0, 0, icon, 6, 4, 0, white, DI_NORMAL));
    DeleteObject(white);
    // White XOR white is black; white XOR black stays white.
    EXPECT_EQ(big.picture(), "bb####\n"
                             "bb####\n"
                             "bbbb..\n"
                             "bbbb..\n");
    // Flags of 0 ask for neither part, so the call fails.
    EXPECT_FALSE(DrawIconEx(c.dc, 0, 0, icon, 0, 0, 0, nullptr, 0)) << "neither mask nor image";
    DestroyIcon(icon);
    EXPECT_FALSE(DrawIconEx(c.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL)) << "a destroyed icon";
    EXPECT_FALSE(DrawIcon(c.dc, 0, 0, icon));
}

TEST(IconDrawing, AlphaChannelsBlendAndDrawIconUsesTheDefaultSize) {
    std::vector<BYTE> record = iconRecord({"bb", "bb"}, {"00", "00"}, 0x80);
    // Make the top-left pixel fully clear and the bottom-right fully opaque.
    const size_t firstPixel = sizeof(BITMAPINFOHEADER);
    // Pixels are 4 bytes with alpha last, so + 3 selects the alpha byte of stored pixel 2, the
    // first pixel of the second stored row.
    record[firstPixel + 4 * 2 + 3] = 0x00;  // bottom-up: the top row is the second stored row
    record[firstPixel + 4 * 1 + 3] = 0xFF;  // the bottom row's right pixel
    HICON icon = CreateIconFromResourceEx(record.data(), DWORD(record.size()), TRUE, 0x00030000, 0, 0, 0);
    ASSERT_NE(icon, nullptr);
    Canvas c(40, 40, kWhite);
    // A zero size draws the icon at its own 2 x 2, and each pixel's alpha blends it over the white
    // canvas.
    ASSERT_TRUE(DrawIconEx(c.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(c.dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(c.dc, 1, 1), kBlue);
    // Blue at alpha 0x80 over white keeps blue at 255 and lowers red and green to about 255 * (255
    // - 128) / 255 = 127. The tolerance of 1 allows for rounding.
    const COLORREF half = GetPixel(c.dc, 1, 0);
    EXPECT_EQ(GetBValue(half), 255);
    EXPECT_NEAR(GetRValue(half), 127, 1);
    c.clear(kRed);
    // DrawIcon takes no size. The test expects 32 x 32 on the 40 x 40 canvas, so (31, 31) is
    // covered and (32, 32) is not.
    ASSERT_TRUE(DrawIcon(c.dc, 0, 0, icon));
    EXPECT_NE(GetPixel(c.dc, 31, 31), kRed) << "DrawIcon draws 32 by 32";
    EXPECT_EQ(GetPixel(c.dc, 32, 32), kRed);
    DestroyIcon(icon);
}

} // namespace
