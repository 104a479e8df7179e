#include "resources/TavBitmap.h"

#include <algorithm>

namespace tavui {

namespace {

// The header's height is negative for a top-down image; the image is as tall either way.
int32_t headerHeight(const BitmapData& data) {
    const int64_t h = data.header.biHeight;
    return int32_t(std::min<int64_t>(h < 0 ? -h : h, INT32_MAX));
}

} // namespace

TavBitmap::TavBitmap(DeviceBitmap& bitmap)
    : TavImage(bitmap.data().header.biWidth, headerHeight(bitmap.data())), m_bitmap(bitmap) {}

void TavBitmap::drawDisabled(HDC dc, const RECT& rect, int32_t) {
    m_bitmap.draw(dc, rect, true);
}

void TavBitmap::draw(HDC dc, const RECT& rect, int32_t) {
    m_bitmap.draw(dc, rect, false);
}

} // namespace tavui
