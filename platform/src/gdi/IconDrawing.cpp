// Drawing icons: the decoded image of an icon put through its mask, or blended by its alpha channel.
#include <windows.h>
#include <winuser.h>
#include <wingdi.h>
#include <winerror.h>

#include <tvp/testing/icon.h>

#include <cstdint>
#include <vector>

namespace {

// The size DI_DEFAULTSIZE and DrawIcon draw at: the system's icon size at 96 dots per inch.
constexpr int kDefaultIconSide = 32;
// Icons are scaled to at most this many pixels a side, like the icons CreateIconFromResourceEx makes.
constexpr int kMaxDrawnSide = 4096;

// An image whose alpha bytes are neither all opaque nor all clear carries an alpha channel; the others
// are drawn through their mask.
bool hasAlpha(const tvp::IconImage& icon) {
    bool opaque = false, clear = false, partial = false;
    for (uint32_t p : icon.pixels) {
        const uint32_t a = p >> 24;
        opaque |= a == 0xFF;
        clear |= a == 0;
        partial |= a != 0 && a != 0xFF;
    }
    return partial || (opaque && clear);
}

// A memory context with a bitmap selected, released at the end of the scope.
class Scratch {
public:
    explicit Scratch(HBITMAP bitmap) : m_bitmap(bitmap) {
        if (bitmap) {
            dc = CreateCompatibleDC(nullptr);
            m_old = dc ? SelectObject(dc, bitmap) : nullptr;
        }
    }
    ~Scratch() {
        if (dc) {
            SelectObject(dc, m_old);
            DeleteDC(dc);
        }
        if (m_bitmap) {
            DeleteObject(m_bitmap);
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    HDC dc{nullptr};

private:
    HBITMAP m_bitmap;
    HGDIOBJ m_old{nullptr};
};

} // namespace

extern "C" {

BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                       HBRUSH hbrFlickerFreeDraw, UINT diFlags) {
    (void)istepIfAniCur; // this platform's cursors and icons have one frame
    const tvp::IconImage* icon = tvp::iconImage(hIcon);
    if (!icon || GetObjectType(hdc) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (cxWidth < 0 || cyWidth < 0 || cxWidth > kMaxDrawnSide || cyWidth > kMaxDrawnSide ||
        !(diFlags & DI_NORMAL)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int width = cxWidth ? cxWidth : diFlags & DI_DEFAULTSIZE ? kDefaultIconSide : icon->width;
    const int height = cyWidth ? cyWidth : diFlags & DI_DEFAULTSIZE ? kDefaultIconSide : icon->height;
    if (width <= 0 || height <= 0) {
        return TRUE;
    }
    if (hbrFlickerFreeDraw) {
        RECT area{xLeft, yTop, xLeft + width, yTop + height};
        FillRect(hdc, &area, hbrFlickerFreeDraw);
    }
    // The image scaled to the drawn size by taking the nearest pixel: colours (top row first) and the
    // mask as a monochrome bitmap's rows, padded to 16 bits, 1 where the screen shows through.
    const bool alpha = hasAlpha(*icon);
    const size_t maskStride = (size_t(width) + 15) / 16 * 2;
    std::vector<uint32_t> colours(size_t(width) * size_t(height));
    std::vector<uint8_t> mask(maskStride * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        const int sy = int(int64_t(y) * icon->height / height);
        for (int x = 0; x < width; ++x) {
            const int sx = int(int64_t(x) * icon->width / width);
            const size_t from = size_t(sy) * size_t(icon->width) + size_t(sx);
            uint32_t p = icon->pixels[from];
            if (alpha) {
                // AlphaBlend takes colours premultiplied by their alpha.
                const uint32_t a = p >> 24;
                p = a << 24 | (((p >> 16) & 0xFF) * a / 255) << 16 | (((p >> 8) & 0xFF) * a / 255) << 8 |
                    (p & 0xFF) * a / 255;
            }
            colours[size_t(y) * size_t(width) + size_t(x)] = p;
            if (icon->mask[from]) {
                mask[size_t(y) * maskStride + size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
            }
        }
    }
    const COLORREF oldText = SetTextColor(hdc, RGB(0, 0, 0));
    const COLORREF oldBk = SetBkColor(hdc, RGB(255, 255, 255));
    BOOL ok = TRUE;
    if ((diFlags & DI_NORMAL) == DI_NORMAL && alpha) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        Scratch image(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!image.dc || !bits) {
            ok = FALSE;
        } else {
            std::copy(colours.begin(), colours.end(), static_cast<uint32_t*>(bits));
            BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            ok = AlphaBlend(hdc, xLeft, yTop, width, height, image.dc, 0, 0, width, height, blend);
        }
    } else {
        // Colours go in as 32-bit rows (blue, green, red, unused), which need no padding.
        for (uint32_t& p : colours) {
            p &= 0xFFFFFF;
        }
        Scratch image(CreateBitmap(width, height, 1, 32, colours.data()));
        Scratch maskImage(CreateBitmap(width, height, 1, 1, mask.data()));
        if (!image.dc || !maskImage.dc) {
            ok = FALSE;
        } else if ((diFlags & DI_NORMAL) == DI_NORMAL) {
            ok = BitBlt(hdc, xLeft, yTop, width, height, maskImage.dc, 0, 0, SRCAND) &&
                 BitBlt(hdc, xLeft, yTop, width, height, image.dc, 0, 0, SRCINVERT);
        } else if (diFlags & DI_MASK) {
            ok = BitBlt(hdc, xLeft, yTop, width, height, maskImage.dc, 0, 0, SRCCOPY);
        } else {
            ok = BitBlt(hdc, xLeft, yTop, width, height, image.dc, 0, 0, SRCCOPY);
        }
    }
    SetTextColor(hdc, oldText);
    SetBkColor(hdc, oldBk);
    return ok;
}

BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
    return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_COMPAT | DI_DEFAULTSIZE);
}

} // extern "C"
