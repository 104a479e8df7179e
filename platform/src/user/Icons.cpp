// Icons and cursors made from images in the layout of an icon resource.
#include <windows.h>
#include <winuser.h>
#include <wingdi.h>

#include <tvp/assert.h>
#include <tvp/testing/icon.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// Icons of more than this many pixels a side are refused: real icons stop at 256, and the limit keeps
// a hostile record from asking for a huge image through a scaled size.
constexpr int kMaxIconSide = 4096;
constexpr DWORD kOldestFormat = 0x00020000;
constexpr DWORD kNewestFormat = 0x00030000;
// Handles are small numbers above this base, so that a stray pointer is never taken for an icon.
constexpr uintptr_t kHandleBase = 0x1C000;

struct IconTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::unique_ptr<tvp::IconImage>> icons;
    uintptr_t next{0};
};

IconTable& table() {
    static IconTable* instance = new IconTable; // lives to the end of the process
    return *instance;
}

uint32_t readU32(const BYTE* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t readU16(const BYTE* p) {
    return uint16_t(p[0] | p[1] << 8);
}

HICON fail(DWORD error) {
    SetLastError(error);
    return nullptr;
}

// Decodes the colour bits of one pixel; colours indexes the colour table (entries already checked to
// be inside the record).
uint32_t pixelAt(const BYTE* row, int x, int bitCount, const BYTE* colours, uint32_t colourCount) {
    auto fromTable = [&](uint32_t index) -> uint32_t {
        if (index >= colourCount) {
            return 0xFF000000;
        }
        const BYTE* q = colours + size_t(index) * 4;
        return 0xFF000000 | uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
    };
    switch (bitCount) {
    case 1:
        return fromTable((row[x / 8] >> (7 - x % 8)) & 1);
    case 4:
        return fromTable((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
    case 8:
        return fromTable(row[x]);
    case 16: {
        // 5-5-5, the layout of uncompressed 16-bit images.
        uint16_t v = readU16(row + size_t(x) * 2);
        uint32_t r = (v >> 10) & 0x1F, g = (v >> 5) & 0x1F, b = v & 0x1F;
        return 0xFF000000 | (r * 255 / 31) << 16 | (g * 255 / 31) << 8 | (b * 255 / 31);
    }
    case 24: {
        const BYTE* q = row + size_t(x) * 3;
        return 0xFF000000 | uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
    }
    default: {
        TV_ASSERT(bitCount == 32, "the record's bit count was checked before any pixel is decoded");
        const BYTE* q = row + size_t(x) * 4;
        return uint32_t(q[3]) << 24 | uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
    }
    }
}

} // namespace

namespace tvp {

const IconImage* iconImage(HICON icon) {
    IconTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.icons.find(reinterpret_cast<uintptr_t>(icon));
    return it == t.icons.end() ? nullptr : it->second.get();
}

size_t liveIconCount() {
    IconTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.icons.size();
}

} // namespace tvp

extern "C" HICON WINAPI CreateIconFromResourceEx(PBYTE presbits, DWORD dwResSize, BOOL fIcon, DWORD dwVer,
                                                 int cxDesired, int cyDesired, UINT Flags) {
    if (!presbits || dwVer < kOldestFormat || dwVer > kNewestFormat || cxDesired < 0 || cyDesired < 0 ||
        cxDesired > kMaxIconSide || cyDesired > kMaxIconSide) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    const BYTE* p = presbits;
    uint64_t size = dwResSize;
    POINT hotSpot{0, 0};
    if (!fIcon) {
        if (size < 4) {
            return fail(ERROR_INVALID_DATA);
        }
        hotSpot.x = readU16(p);
        hotSpot.y = readU16(p + 2);
        p += 4;
        size -= 4;
    }
    if (size < sizeof(BITMAPINFOHEADER)) {
        return fail(ERROR_INVALID_DATA);
    }
    const uint32_t headerSize = readU32(p);
    const int32_t width = int32_t(readU32(p + 4));
    const int32_t doubledHeight = int32_t(readU32(p + 8));
    const uint16_t planes = readU16(p + 12);
    const uint16_t bitCount = readU16(p + 14);
    const uint32_t compression = readU32(p + 16);
    const uint32_t colourUsed = readU32(p + 32);
    // The header may be one of the longer versions; its own size says where the colour table starts.
    if (headerSize < sizeof(BITMAPINFOHEADER) || headerSize > size) {
        return fail(ERROR_INVALID_DATA);
    }
    // Icon records hold bottom-up images whose height counts the colour image and the mask.
    if (width <= 0 || width > kMaxIconSide || doubledHeight <= 0 || doubledHeight % 2 != 0 ||
        doubledHeight / 2 > kMaxIconSide || planes != 1 || compression != BI_RGB) {
        return fail(ERROR_INVALID_DATA);
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32) {
        return fail(ERROR_INVALID_DATA);
    }
    const int height = doubledHeight / 2;
    uint64_t colourCount = colourUsed;
    if (bitCount <= 8) {
        const uint64_t full = uint64_t(1) << bitCount;
        if (colourCount == 0) {
            colourCount = full;
        } else if (colourCount > full) {
            return fail(ERROR_INVALID_DATA);
        }
    }
    const uint64_t colourStride = (uint64_t(width) * bitCount + 31) / 32 * 4;
    const uint64_t maskStride = (uint64_t(width) + 31) / 32 * 4;
    const uint64_t needed =
        headerSize + colourCount * 4 + colourStride * uint64_t(height) + maskStride * uint64_t(height);
    if (needed > size) {
        return fail(ERROR_INVALID_DATA);
    }
    const BYTE* colours = p + headerSize;
    const BYTE* colourBits = colours + colourCount * 4;
    const BYTE* maskBits = colourBits + colourStride * uint64_t(height);

    const int outWidth = cxDesired ? cxDesired : width;
    const int outHeight = cyDesired ? cyDesired : height;
    auto image = std::make_unique<tvp::IconImage>();
    image->width = outWidth;
    image->height = outHeight;
    image->isIcon = fIcon != FALSE;
    image->hotSpot = hotSpot;
    image->pixels.resize(size_t(outWidth) * size_t(outHeight));
    image->mask.resize(size_t(outWidth) * size_t(outHeight));
    // A different desired size scales the image by picking the nearest source pixel.
    for (int y = 0; y < outHeight; ++y) {
        const int sy = int(int64_t(y) * height / outHeight);
        const size_t sourceRow = size_t(height - 1 - sy); // rows are stored bottom-up
        const BYTE* colourRow = colourBits + sourceRow * colourStride;
        const BYTE* maskRow = maskBits + sourceRow * maskStride;
        for (int x = 0; x < outWidth; ++x) {
            const int sx = int(int64_t(x) * width / outWidth);
            const size_t at = size_t(y) * size_t(outWidth) + size_t(x);
            image->pixels[at] = pixelAt(colourRow, sx, bitCount, colours, uint32_t(colourCount));
            image->mask[at] = (maskRow[sx / 8] >> (7 - sx % 8)) & 1;
        }
    }
    (void)Flags; // every image is kept in colour; the size and sharing flags change nothing here

    IconTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    const uintptr_t handle = kHandleBase + 4 * ++t.next;
    t.icons.emplace(handle, std::move(image));
    return reinterpret_cast<HICON>(handle);
}

extern "C" BOOL WINAPI DestroyIcon(HICON hIcon) {
    IconTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    if (t.icons.erase(reinterpret_cast<uintptr_t>(hIcon)) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
