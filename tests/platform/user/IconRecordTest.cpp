// The platform's CreateIconFromResourceEx, which makes the icons of the repository, checks the record it
// is given before it reads it.
#include "tests/fixtures/RepositoryBytes.h"

#include <windows.h>
#include <winuser.h>

#include <tvp/testing/icon.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace repo;
using namespace std::string_literals;

constexpr DWORD kVersion = 0x00030000;

// Hands over a copy of exactly the record's bytes, so that a read past the record is a read past the
// allocation (which the sanitizer build reports).
HICON make(const std::string& record, BOOL icon = TRUE, int cx = 0, int cy = 0, DWORD version = kVersion) {
    std::vector<BYTE> bytes(record.begin(), record.end());
    return CreateIconFromResourceEx(bytes.data(), DWORD(bytes.size()), icon, version, cx, cy,
                                    LR_DEFAULTCOLOR);
}

// A 1-bit icon of 8 x 2 pixels: palette black and red, colour rows 0xF0 (top) and 0x0F (bottom), mask
// rows that let the last pixel of each row show through.
std::string monochromeIcon(uint32_t clrUsed = 0) {
    return infoHeader(8, 4, 1, clrUsed) + "\0\0\0\0"s + "\0\0\xFF\0"s + "\x0F\0\0\0"s + "\xF0\0\0\0"s +
           "\x01\0\0\0"s + "\x01\0\0\0"s;
}

TEST(IconRecord, DecodesPalettedImagesAndCursors) {
    HICON icon = make(monochromeIcon());
    ASSERT_NE(icon, nullptr);
    const tvp::IconImage* image = tvp::iconImage(icon);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 8);
    EXPECT_EQ(image->height, 2);
    EXPECT_TRUE(image->isIcon);
    EXPECT_EQ(image->pixels[0], 0xFFFF0000u); // top row starts red
    EXPECT_EQ(image->pixels[4], 0xFF000000u);
    EXPECT_EQ(image->pixels[8], 0xFF000000u); // bottom row starts black
    EXPECT_EQ(image->pixels[15], 0xFFFF0000u);
    EXPECT_EQ(image->mask[7], 1);
    EXPECT_EQ(image->mask[6], 0);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_EQ(tvp::iconImage(icon), nullptr);

    HICON cursor = make(u16(3) + u16(1) + monochromeIcon(), FALSE);
    ASSERT_NE(cursor, nullptr);
    EXPECT_FALSE(tvp::iconImage(cursor)->isIcon);
    EXPECT_EQ(tvp::iconImage(cursor)->hotSpot.x, 3);
    EXPECT_EQ(tvp::iconImage(cursor)->hotSpot.y, 1);
    DestroyIcon(cursor);
}

TEST(IconRecord, ScalesToADesiredSize) {
    HICON icon = make(monochromeIcon(), TRUE, 16, 4);
    ASSERT_NE(icon, nullptr);
    const tvp::IconImage* image = tvp::iconImage(icon);
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 4);
    EXPECT_EQ(image->pixels[0], 0xFFFF0000u);
    EXPECT_EQ(image->pixels[3 * 16 + 15], 0xFFFF0000u);
    DestroyIcon(icon);
}

TEST(IconRecord, RefusesShortOrInconsistentRecords) {
    const std::string good = monochromeIcon();
    const std::pair<const char*, std::string> bad[] = {
        {"empty", ""},
        {"header cut short", good.substr(0, 39)},
        {"mask cut short", good.substr(0, good.size() - 1)},
        {"zero width", infoHeader(0, 4, 1) + good.substr(40)},
        {"negative width", infoHeader(-8, 4, 1) + good.substr(40)},
        {"odd doubled height", infoHeader(8, 3, 1) + good.substr(40)},
        {"top-down height", infoHeader(8, -4, 1) + good.substr(40)},
        {"unknown depth", infoHeader(8, 4, 3) + good.substr(40)},
        {"more colours than the depth allows", monochromeIcon(3)},
        {"huge width", infoHeader(0x7FFFFFFF, 4, 32) + good.substr(40)},
        {"header size beyond the record", "\xFF\xFF\0\0"s + good.substr(4)},
        {"header size below 40", "\x0C\0\0\0"s + good.substr(4)},
    };
    for (const auto& [what, record] : bad) {
        SCOPED_TRACE(what);
        SetLastError(0);
        EXPECT_EQ(make(record), nullptr);
        EXPECT_NE(GetLastError(), 0u);
    }
    EXPECT_EQ(make(good, TRUE, 0, 0, 0x00010000), nullptr);
    EXPECT_EQ(make(good, TRUE, -1, 0), nullptr);
    EXPECT_EQ(make(good, TRUE, 100000, 100000), nullptr);
    EXPECT_EQ(make("\0\0"s, FALSE), nullptr);
    EXPECT_EQ(CreateIconFromResourceEx(nullptr, 100, TRUE, kVersion, 0, 0, 0), nullptr);
}

} // namespace
