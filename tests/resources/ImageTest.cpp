// Images of the view: image specifications, the cache that shares device objects per name, and the
// normal and disabled looks of bitmaps and image-list entries.
#include "resources/ImageCache.h"
#include "resources/ImageSpecification.h"
#include "resources/ResourceWriter.h"
#include "resources/TavBitmap.h"
#include "resources/TavImageList.h"

#include "harness/TempDir.h"

#include <windows.h>
#include <winuser.h>
#include <wingdi.h>

#include <tvp/testing/gdi.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace tavui;

namespace {

const COLORREF kFace = GetSysColor(COLOR_3DFACE);

// g green, # black, . white, r red, b blue.
COLORREF colourOf(char ch) {
    switch (ch) {
    case 'g':
        return RGB(0, 255, 0);
    case '#':
        return RGB(0, 0, 0);
    case 'r':
        return RGB(255, 0, 0);
    case 'b':
        return RGB(0, 0, 255);
    default:
        return RGB(255, 255, 255);
    }
}

// A 24-bit bottom-up bitmap record from rows of colour characters, top row first.
BitmapData bitmapOf(const std::vector<std::string>& rows) {
    BitmapData b;
    const int width = int(rows[0].size()), height = int(rows.size());
    const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
    b.header.biSize = sizeof(BITMAPINFOHEADER);
    b.header.biWidth = width;
    b.header.biHeight = height;
    b.header.biPlanes = 1;
    b.header.biBitCount = 24;
    b.bits.assign(stride * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colourOf(rows[size_t(y)][size_t(x)]);
            uint8_t* p = b.bits.data() + size_t(height - 1 - y) * stride + size_t(x) * 3;
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    }
    return b;
}

ImageListData listOf(uint32_t width, uint32_t height, const std::vector<std::string>& rows) {
    ImageListData list;
    list.imageWidth = width;
    list.imageHeight = height;
    list.strip = bitmapOf(rows);
    return list;
}

// A colour memory context filled with one colour.
struct Canvas {
    Canvas(int w, int h, COLORREF fill) : width(w), height(h) {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(fill);
        RECT all{0, 0, w, h};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    std::string picture(const std::map<COLORREF, char>& legend) const {
        return tvp::pixelPicture(dc, RECT{0, 0, width, height}, legend);
    }
    int width;
    int height;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

const std::map<COLORREF, char>& legend() {
    static const std::map<COLORREF, char> l{{RGB(0, 255, 0), 'g'},      {RGB(0, 0, 0), '#'},
                                            {RGB(255, 255, 255), '.'},  {RGB(255, 0, 0), 'r'},
                                            {RGB(0, 0, 255), 'b'},      {kFace, '-'},
                                            {GetSysColor(COLOR_3DSHADOW), 's'}};
    return l;
}

TEST(ImageSpecifications, ParseAsTheFieldsSay) {
    using Overlays = std::array<int32_t, 4>;
    const struct {
        const char16_t* text;
        int32_t type;
        const char16_t* name;
        int32_t index;
        Overlays overlays;
    } valid[] = {
        {u"1,face", 1, u"face", 0, {-1, -1, -1, -1}},
        {u"4,arrows,2", 4, u"arrows", 2, {-1, -1, -1, -1}},
        {u"4,printer,0,3", 4, u"printer", 0, {3, -1, -1, -1}},
        {u"4,a,1,2,3,4,5", 4, u"a", 1, {2, 3, 4, 5}},
        {u"4,a,-1,-1,7", 4, u"a", -1, {-1, 7, -1, -1}},
        {u"4,a,-2147483648", 4, u"a", INT32_MIN, {-1, -1, -1, -1}},
        {u"2,icon", 2, u"icon", 0, {-1, -1, -1, -1}},
        {u"3,cursor", 3, u"cursor", 0, {-1, -1, -1, -1}},
        // A delimiter at the end ends the text.
        {u"1,face,", 1, u"face", 0, {-1, -1, -1, -1}},
    };
    auto narrow = [](const char16_t* t) { return std::string(t, t + std::char_traits<char16_t>::length(t)); };
    for (const auto& c : valid) {
        const auto spec = ImageSpecification::parse(c.text);
        ASSERT_TRUE(spec.has_value()) << narrow(c.text);
        EXPECT_EQ(spec->type, c.type) << narrow(c.text);
        EXPECT_EQ(spec->name, c.name) << narrow(c.text);
        EXPECT_EQ(spec->index, c.index) << narrow(c.text);
        EXPECT_EQ(spec->overlays, c.overlays) << narrow(c.text);
    }
    // Two delimiters in a row hold an empty field, which is no number.
    for (const char16_t* text : {u"4,a,1,2,3,4,5,6", u"0,face", u"5,face", u"-1,face", u"x,face", u" 1,face",
                                 u"1", u"", u",,,", u"4,a,x", u"4,a,1,2x", u"4,a,2147483648", u"4,a,-",
                                 u"1,,face", u"4,a,,2", u",1,face"}) {
        EXPECT_FALSE(ImageSpecification::parse(text).has_value()) << narrow(text);
    }
}

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResourceWriter w;
        // Dark pixels in the first two rows; the corners are transparent green.
        w.addBitmap(0x409, u"face", bitmapOf({"g##g", "#rb#", "...."}));
        w.addBitmap(0x409, u"allGreen", bitmapOf({"gg", "gg"}));
        // Three 3 x 2 images: blue, red, and a black dot; green is transparent.
        w.addImageList(0x409, u"arrows", listOf(3, 2, {"bbg" "rgr" "ggg", "bbb" "rgr" "g#g"}));
        w.addImageList(0x409, u"printer", listOf(3, 2, {"bbg" "rgr" "ggg" "ggg", "bbb" "rgr" "g#g" "#gg"}));
        BitmapData broken = bitmapOf({"rr", "rr"});
        broken.bits.resize(4); // shorter than the header says
        w.addBitmap(0x409, u"broken", broken);
        w.addImageList(0x409, u"zeroWidth", listOf(0, 2, {"rr", "rr"}));
        w.addImageList(0x409, u"huge", listOf(0x7FFFFFFF, 0x7FFFFFFF, {"rr", "rr"}));
        w.addBitmap(0, u"neutral", bitmapOf({"r"}));
        m_chain = std::make_unique<ResourceChain>(m_dir.write("images.rsrc", w.bytes()));
        m_chain->addLanguage(0x409);
        m_chain->addLanguage(0);
        m_cache = std::make_unique<ImageCache>(*m_chain);
    }

    std::unique_ptr<TavImage> resolve(std::u16string_view spec) {
        std::unique_ptr<TavImage> image;
        const bool ok = m_cache->resolve(spec, image);
        EXPECT_EQ(ok, image != nullptr);
        return image;
    }

    harness::TempDir m_dir;
    std::unique_ptr<ResourceChain> m_chain;
    std::unique_ptr<ImageCache> m_cache;
};

TEST_F(ImageCacheTest, OneListPerNameManyImages) {
    auto first = resolve(u"4,arrows,2");
    auto second = resolve(u"4,arrows,2");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(m_cache->imageListCount(), 1u);
    auto* a = dynamic_cast<TavImageList*>(first.get());
    auto* b = dynamic_cast<TavImageList*>(second.get());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(&a->list(), &b->list());
    EXPECT_EQ(first->imageIndex(), 2);
    EXPECT_EQ(first->width(), 3);
    EXPECT_EQ(first->height(), 2);
    EXPECT_EQ(first->asBitmap(), nullptr);
    EXPECT_EQ(first->transparentColor(), RGB(0, 255, 0));

    // The third image is the black dot; selectImage chooses another entry.
    Canvas c(3, 2, RGB(255, 255, 255));
    first->draw(c.dc, RECT{0, 0, 3, 2}, 0);
    EXPECT_EQ(c.picture(legend()), "...\n.#.\n");
    first->selectImage(0);
    EXPECT_EQ(first->imageIndex(), 0);
    first->draw(c.dc, RECT{0, 0, 3, 2}, 0);
    EXPECT_EQ(c.picture(legend()), "bb.\nbbb\n");
    // An entry past the end draws nothing.
    Canvas empty(3, 2, RGB(255, 255, 255));
    first->selectImage(7);
    first->draw(empty.dc, RECT{0, 0, 3, 2}, 0);
    first->drawDisabled(empty.dc, RECT{0, 0, 3, 2}, 0);
    EXPECT_EQ(empty.picture(legend()), "...\n...\n");
}

TEST_F(ImageCacheTest, OverlaysComeFromTheSpecificationThatMakesTheList) {
    auto image = resolve(u"4,printer,1,3");
    // A later specification names other overlays for the same list: they change nothing.
    auto later = resolve(u"4,printer,1,2");
    ASSERT_TRUE(image && later);
    Canvas c(3, 2, RGB(255, 255, 255));
    image->draw(c.dc, RECT{0, 0, 3, 2}, 1);
    EXPECT_EQ(c.picture(legend()), "r.r\n#.r\n") << "overlay 1 is image 3";
    Canvas plain(3, 2, RGB(255, 255, 255));
    later->draw(plain.dc, RECT{0, 0, 3, 2}, 0);
    EXPECT_EQ(plain.picture(legend()), "r.r\nr.r\n");
    // setOverlay after the first draw changes nothing either.
    later->setOverlay(2, 1);
    Canvas again(3, 2, RGB(255, 255, 255));
    later->draw(again.dc, RECT{0, 0, 3, 2}, 1);
    EXPECT_EQ(again.picture(legend()), "r.r\n#.r\n");
}

TEST_F(ImageCacheTest, BitmapsShareOneDeviceBitmapPerName) {
    auto first = resolve(u"1,face");
    auto second = resolve(u"4,face,3"); // no list of that name: tried as a bitmap
    ASSERT_TRUE(first && second);
    ASSERT_NE(first->asBitmap(), nullptr);
    ASSERT_NE(second->asBitmap(), nullptr);
    EXPECT_EQ(&first->asBitmap()->deviceBitmap(), &second->asBitmap()->deviceBitmap());
    EXPECT_EQ(m_cache->bitmapCount(), 1u);
    EXPECT_EQ(m_cache->imageListCount(), 0u);
    EXPECT_EQ(first->width(), 4);
    EXPECT_EQ(first->height(), 3);
    EXPECT_EQ(first->imageIndex(), 0);
    first->selectImage(2);
    EXPECT_EQ(first->imageIndex(), 0) << "a bitmap has no entries to choose";
    // The neutral language answers what the chosen one lacks.
    EXPECT_NE(resolve(u"1,neutral"), nullptr);
}

TEST_F(ImageCacheTest, WhatDoesNotResolveLeavesNoImage) {
    for (const char16_t* spec : {u"1,nothing", u"4,nothing,0", u"2,face", u"3,face", u"9,face", u"face", u""}) {
        // resolve empties what it is given.
        std::unique_ptr<TavImage> image = resolve(u"1,face");
        EXPECT_FALSE(m_cache->resolve(spec, image)) << std::string(spec, spec + std::char_traits<char16_t>::length(spec));
        EXPECT_EQ(image, nullptr);
    }
    EXPECT_EQ(m_cache->bitmapCount(), 1u) << "failed look-ups cache nothing";
}

TEST_F(ImageCacheTest, GreenShowsTheTargetsBackgroundColour) {
    auto image = resolve(u"1,allGreen");
    ASSERT_NE(image, nullptr);
    Canvas c(4, 3, RGB(255, 0, 0));
    SetBkColor(c.dc, RGB(0, 0, 255));
    image->draw(c.dc, RECT{1, 1, 3, 3}, 0);
    EXPECT_EQ(c.picture(legend()), "rrrr\nrbbr\nrbbr\n");

    auto face = resolve(u"1,face");
    Canvas d(5, 3, RGB(255, 0, 0));
    face->draw(d.dc, RECT{1, 0, 5, 3}, 0);
    EXPECT_EQ(d.picture(legend()), "r.##.\n"
                                   "r#rb#\n"
                                   "r....\n")
        << "the default background colour is white";
    // The rectangle limits the drawing.
    Canvas e(5, 3, RGB(255, 0, 0));
    face->draw(e.dc, RECT{0, 0, 2, 2}, 0);
    EXPECT_EQ(e.picture(legend()), ".#rrr\n#rrrr\nrrrrr\n");
}

TEST_F(ImageCacheTest, DisabledBitmapsShowTheirDarkPixelsEmbossed) {
    auto image = resolve(u"1,face");
    ASSERT_NE(image, nullptr);
    Canvas c(6, 4, kFace);
    image->drawDisabled(c.dc, RECT{1, 0, 5, 3}, 0);
    // Dark pixels (black, red and blue fall below the brightness threshold) in the shadow colour, and in
    // the highlight colour one pixel right and down where no dark pixel covers it; bright and green
    // pixels leave the face colour.
    EXPECT_EQ(c.picture(legend()), "--ss--\n"
                                   "-ssss-\n"
                                   "--....\n"
                                   "------\n");
}

TEST_F(ImageCacheTest, DisabledListEntriesAreClippedToTheRectangle) {
    auto image = resolve(u"4,arrows,0");
    ASSERT_NE(image, nullptr);
    Canvas c(5, 4, kFace);
    image->drawDisabled(c.dc, RECT{1, 1, 4, 3}, 0);
    // The blue image: dark everywhere but its green corner; the highlight falls outside the rectangle.
    EXPECT_EQ(c.picture(legend()), "-----\n"
                                   "-ss--\n"
                                   "-sss-\n"
                                   "-----\n");
}

TEST_F(ImageCacheTest, DamagedRecordsResolveButDrawNothing) {
    for (const char16_t* spec : {u"1,broken", u"4,zeroWidth,0", u"4,huge,0"}) {
        auto image = resolve(spec);
        ASSERT_NE(image, nullptr);
        Canvas c(3, 3, RGB(255, 0, 0));
        image->draw(c.dc, RECT{0, 0, 3, 3}, 1);
        image->drawDisabled(c.dc, RECT{0, 0, 3, 3}, 1);
        EXPECT_EQ(c.picture(legend()), "rrr\nrrr\nrrr\n");
    }
}

} // namespace
