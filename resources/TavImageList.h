// An image that is one entry of a repository image list.
#pragma once

#include "resources/TavCImageList.h"
#include "resources/TavImage.h"

namespace tavui {

class TavImageList : public TavImage {
public:
    // The list is the image cache's and must outlive the image.
    TavImageList(TavCImageList& list, int32_t index);

    TavBitmap* asBitmap() override { return nullptr; }
    void drawDisabled(HDC dc, const RECT& rect, int32_t overlay) override;
    void draw(HDC dc, const RECT& rect, int32_t overlay) override;
    int32_t imageIndex() override { return m_index; }
    COLORREF transparentColor() override { return m_list.transparentColor(); }
    void selectImage(int32_t index) override { m_index = index; }
    void setOverlay(int32_t image, int32_t overlay) override { m_list.setOverlay(image, overlay); }

    TavCImageList& list() { return m_list; }

private:
    TavCImageList& m_list;
    int32_t m_index;
};

} // namespace tavui
