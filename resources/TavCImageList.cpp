/*
 * Builds the Windows image list for one repository image-list record on its first draw and draws
 * its entries normally or in the disabled look. make turns the strip into a device bitmap, adds it
 * masked by the transparent colour and applies the overlays set before then. Later calls to
 * setOverlay reach only m_overlays.
 */
#include "resources/TavCImageList.h"

#include "resources/DeviceBitmap.h"

#include <winuser.h>

#include <algorithm>

namespace tavui {

namespace {

constexpr UINT kListFlags = ILC_MASK | ILC_COLOR24;

// Record sizes beyond the 32-bit signed range are passed on as the largest size, which the image list
// refuses like any other size beyond the drawing layer's budget.
int32_t asSize(uint32_t value) {
    return int32_t(std::min<uint32_t>(value, INT32_MAX));
}

UINT overlayStyle(int32_t overlay) {
    // The overlay number goes into bits 8 to 11 of the draw flags: overlay 2 becomes 0x200. Larger
    // numbers lose their high bits to the mask.
    return overlay <= 0 ? ILD_NORMAL : (UINT(overlay) << 8) & ILD_OVERLAYMASK;
}

} // namespace

TavCImageList::~TavCImageList() {
    if (m_list) {
        ImageList_Destroy(m_list);
    }
}

int32_t TavCImageList::imageWidth() const {
    return asSize(m_data.imageWidth);
}

int32_t TavCImageList::imageHeight() const {
    return asSize(m_data.imageHeight);
}

void TavCImageList::setOverlay(int32_t image, int32_t n) {
    if (n >= 1 && n <= 4) {
        m_overlays[size_t(n - 1)] = image;
    }
}

void TavCImageList::make() {
    // This is set before the build, so a record that makes no list is not tried again on later
    // draws.
    m_made = true;
    HBITMAP strip = DeviceBitmap::create(m_data.strip);
    if (!strip) {
        return;
    }
    const int32_t width = imageWidth(), height = imageHeight();
    // The initial capacity is the number of whole images in the strip: 96 / 16 gives 6. The list
    // grows by 1 after that.
    const int32_t initial = width > 0 ? m_data.strip.header.biWidth / width : 0;
    m_list = ImageList_Create(width, height, kListFlags, initial, 1);
    if (m_list) {
        ImageList_AddMasked(m_list, strip, m_transparent);
        for (int32_t n = 1; n <= 4; ++n) {
            if (m_overlays[size_t(n - 1)] >= 0) {
                ImageList_SetOverlayImage(m_list, m_overlays[size_t(n - 1)], n);
            }
        }
    }
    DeleteObject(strip);
}

void TavCImageList::draw(HDC dc, int32_t image, int x, int y, int32_t overlay) {
    if (!m_made) {
        make();
    }
    if (m_list) {
        ImageList_Draw(m_list, image, dc, x, y, overlayStyle(overlay));
    }
}

void TavCImageList::drawDisabled(HDC dc, int32_t image, const RECT& rect, int32_t overlay) {
    if (!m_made) {
        make();
    }
    if (!m_list || image < 0 || image >= ImageList_GetImageCount(m_list)) {
        return;
    }
    const int32_t width = imageWidth(), height = imageHeight();
    HDC screen = GetDC(nullptr);
    HBITMAP composed = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    if (!composed) {
        return;
    }
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, composed);
    // The white background makes transparent pixels count as bright, so they leave the target's
    // background in the disabled look.
    PatBlt(memory, 0, 0, width, height, WHITENESS);
    ImageList_Draw(m_list, image, memory, 0, 0, overlayStyle(overlay));
    SelectObject(memory, old);
    DeleteDC(memory);

    // Saving and restoring the DC keeps the extra clip from outlasting this call.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    DeviceBitmap::drawBrightMaskDisabled(dc, composed, rect.left, rect.top, width, height);
    RestoreDC(dc, saved);
    DeleteObject(composed);
}

} // namespace tavui
