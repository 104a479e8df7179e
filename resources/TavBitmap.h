// An image that is a repository bitmap.
#pragma once

#include "resources/DeviceBitmap.h"
#include "resources/TavImage.h"

namespace tavui {

class TavBitmap : public TavImage {
public:
    // The device bitmap is the image cache's and must outlive the image.
    explicit TavBitmap(DeviceBitmap& bitmap);

    TavBitmap* asBitmap() override { return this; }
    void drawDisabled(HDC dc, const RECT& rect, int32_t overlay) override;
    void draw(HDC dc, const RECT& rect, int32_t overlay) override;
    int32_t imageIndex() override { return 0; }
    COLORREF transparentColor() override { return m_bitmap.transparentColor(); }
    void selectImage(int32_t) override {}
    void setOverlay(int32_t, int32_t) override {}

    DeviceBitmap& deviceBitmap() { return m_bitmap; }

private:
    DeviceBitmap& m_bitmap;
};

} // namespace tavui
