// Image lists as a program written against the standard common-control functions uses them: a strip
// cut into images with a colour-key mask, transparent and masked draws, overlays, removal and refused
// handles, checked through the pixels of a DIB section.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kGreen = 0x00FF00, kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0;

// A 32-bit top-down DIB section in a memory context, filled with one colour.
struct Target {
    HDC dc{nullptr};
    HBITMAP bitmap{nullptr};
    HGDIOBJ old{nullptr};
    uint32_t* bits{nullptr};
    int width;
    Target(int w, int h, uint32_t fill) : width(w) {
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
        for (int i = 0; i < w * h; ++i) {
            bits[i] = fill;
        }
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
    }
    ~Target() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    uint32_t at(int x, int y) const { return bits[y * width + x] & 0xFFFFFF; }
};

// Two 2 x 2 images side by side: a red one with a green (key) top-right pixel, and a blue dot on green.
HBITMAP strip() {
    const uint32_t pixels[] = {kRed, kGreen, kGreen, kBlue, kRed, kRed, kGreen, kGreen};
    return CreateBitmap(4, 2, 1, 32, pixels);
}

TEST(ImageListProgram, MaskedImagesLetTheBackgroundThrough) {
    HIMAGELIST list = ImageList_Create(2, 2, ILC_MASK | ILC_COLOR24, 2, 1);
    ASSERT_NE(list, nullptr);
    HBITMAP bitmap = strip();
    EXPECT_EQ(ImageList_AddMasked(list, bitmap, RGB(0, 255, 0)), 0);
    DeleteObject(bitmap);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 2);
    EXPECT_EQ(cy, 2);

    Target t(3, 3, kWhite);
    ASSERT_TRUE(ImageList_Draw(list, 0, t.dc, 1, 1, ILD_TRANSPARENT));
    EXPECT_EQ(t.at(1, 1), kRed);
    EXPECT_EQ(t.at(2, 1), kWhite) << "the key colour is transparent";
    EXPECT_EQ(t.at(1, 2), kRed);
    EXPECT_EQ(t.at(0, 0), kWhite) << "nothing outside the image";

    // The mask: black where the image is, white where it is transparent.
    Target m(2, 2, kRed);
    ASSERT_TRUE(ImageList_Draw(list, 1, m.dc, 0, 0, ILD_MASK));
    EXPECT_EQ(m.at(1, 0), kBlack);
    EXPECT_EQ(m.at(0, 0), kWhite);

    // Image 1 as overlay 1 of image 0.
    ASSERT_TRUE(ImageList_SetOverlayImage(list, 1, 1));
    Target o(2, 2, kWhite);
    ASSERT_TRUE(ImageList_Draw(list, 0, o.dc, 0, 0, ILD_NORMAL | INDEXTOOVERLAYMASK(1)));
    EXPECT_EQ(o.at(1, 0), kBlue);
    EXPECT_EQ(o.at(0, 0), kRed);

    // A background colour fills what the mask lets through.
    EXPECT_EQ(ImageList_SetBkColor(list, RGB(0, 0, 255)), CLR_NONE);
    Target b(2, 2, kWhite);
    ASSERT_TRUE(ImageList_Draw(list, 0, b.dc, 0, 0, ILD_NORMAL));
    EXPECT_EQ(b.at(1, 0), kBlue);

    ASSERT_TRUE(ImageList_Remove(list, 0));
    EXPECT_EQ(ImageList_GetImageCount(list), 1);
    EXPECT_FALSE(ImageList_Draw(list, 1, b.dc, 0, 0, ILD_NORMAL)) << "only image 0 is left";
    ASSERT_TRUE(ImageList_Destroy(list));
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_FALSE(ImageList_Draw(list, 0, b.dc, 0, 0, ILD_NORMAL));
}

} // namespace
