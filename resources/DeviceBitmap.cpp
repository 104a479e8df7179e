#include "resources/DeviceBitmap.h"

#include <windows.h>
#include <winuser.h>

#include <cstring>
#include <vector>

namespace tavui {

namespace {

// A memory context with a bitmap selected for the length of a scope.
class Selected {
public:
    explicit Selected(HBITMAP bitmap) : dc(CreateCompatibleDC(nullptr)) { m_old = SelectObject(dc, bitmap); }
    ~Selected() {
        SelectObject(dc, m_old);
        DeleteDC(dc);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;
    bool ok() const { return dc && m_old; }
    HDC dc;

private:
    HGDIOBJ m_old{nullptr};
};

// The device objects are made compatible with the screen rather than with the context that draws
// first: a memory context that still holds its first, monochrome bitmap would make them monochrome.
HBITMAP screenBitmap(int width, int height) {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

bool sizeOf(HBITMAP bitmap, int& width, int& height) {
    BITMAP bm{};
    if (!GetObjectW(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) {
        return false;
    }
    width = bm.bmWidth;
    height = bm.bmHeight;
    return true;
}

// A pixel counts as bright when 5 red + 9 green + 2 blue reaches 2432 (of at most 4080).
bool bright(uint32_t pixel) {
    const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return 5 * r + 9 * g + 2 * b >= 2432;
}

} // namespace

DeviceBitmap::~DeviceBitmap() {
    if (m_bitmap) {
        DeleteObject(m_bitmap);
    }
}

HBITMAP DeviceBitmap::create(const BitmapData& data) {
    if (!data.isDrawable()) {
        return nullptr;
    }
    // The header goes first, then the colour table; the header's own size field is not trusted to say
    // where the table starts.
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + data.colorTable.size() + sizeof(RGBQUAD));
    BITMAPINFOHEADER header = data.header;
    header.biSize = sizeof(BITMAPINFOHEADER);
    std::memcpy(info.data(), &header, sizeof header);
    if (!data.colorTable.empty()) {
        std::memcpy(info.data() + sizeof header, data.colorTable.data(), data.colorTable.size());
    }
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBitmap(screen, &header, CBM_INIT, data.bits.data(),
                                    reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

void DeviceBitmap::realize(HDC dc) {
    (void)dc; // see screenBitmap: the screen is the context the objects are made for
    if (m_realized) {
        return;
    }
    m_realized = true;
    m_bitmap = create(m_data);
}

void DeviceBitmap::draw(HDC dc, const RECT& rect, bool disabled) {
    realize(dc);
    int width = 0, height = 0;
    if (!m_bitmap || !sizeOf(m_bitmap, width, height)) {
        return;
    }
    HBITMAP composed = screenBitmap(width, height);
    if (!composed) {
        return;
    }
    bool ok = false;
    {
        Selected target(composed);
        Selected source(m_bitmap);
        if (target.ok() && source.ok()) {
            HBRUSH fill = CreateSolidBrush(disabled ? RGB(255, 255, 255) : GetBkColor(dc));
            RECT all{0, 0, width, height};
            FillRect(target.dc, &all, fill);
            DeleteObject(fill);
            ok = TransparentBlt(target.dc, 0, 0, width, height, source.dc, 0, 0, width, height, m_transparent);
        }
    }
    const int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    if (ok && !disabled) {
        DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(composed), 0, rect.left, rect.top, cx, cy,
                   DST_BITMAP);
    } else if (ok) {
        drawBrightMaskDisabled(dc, composed, rect.left, rect.top, cx, cy);
    }
    DeleteObject(composed);
}

void DeviceBitmap::drawBrightMaskDisabled(HDC dc, HBITMAP composed, int x, int y, int cx, int cy) {
    int width = 0, height = 0;
    if (!sizeOf(composed, width, height)) {
        return;
    }
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC reader = CreateCompatibleDC(nullptr);
    const int rows = GetDIBits(reader, composed, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteDC(reader);
    if (rows != height) {
        return;
    }
    // Monochrome rows are padded to 16 bits, most significant bit first; a set bit is white.
    const size_t stride = (size_t(width) + 15) / 16 * 2;
    std::vector<uint8_t> bits(stride * size_t(height), 0);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            if (bright(pixels[size_t(row) * size_t(width) + size_t(col)])) {
                bits[size_t(row) * stride + size_t(col) / 8] |= uint8_t(0x80 >> (col % 8));
            }
        }
    }
    HBITMAP mask = CreateBitmap(width, height, 1, 1, bits.data());
    if (!mask) {
        return;
    }
    DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(mask), 0, x, y, cx, cy, DSS_DISABLED | DST_BITMAP);
    DeleteObject(mask);
}

} // namespace tavui
