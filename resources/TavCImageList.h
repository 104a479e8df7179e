// The image list behind one repository image-list name, made on first draw and shared by every image
// of that name.
#pragma once

#include "resources/ResourceSet.h"

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <cstdint>

namespace tavui {

class TavCImageList {
public:
    // A view of the repository's record, which must outlive it.
    explicit TavCImageList(const ImageListData& data) : m_data(data) {}
    ~TavCImageList();
    TavCImageList(const TavCImageList&) = delete;
    TavCImageList& operator=(const TavCImageList&) = delete;

    // Makes image the overlay number n (1 to 4); it takes effect only when set before the first draw.
    void setOverlay(int32_t image, int32_t n);
    // Draws entry `image` at (x, y), with overlay number `overlay` on top when it is above 0.
    void draw(HDC dc, int32_t image, int x, int y, int32_t overlay);
    // Draws the entry's bright pixels embossed at the rectangle's top-left corner, clipped to it.
    void drawDisabled(HDC dc, int32_t image, const RECT& rect, int32_t overlay);

    // The size of one entry, as the record gives it.
    int32_t imageWidth() const;
    int32_t imageHeight() const;
    // The Windows image list, or null before the first draw or when the record makes none.
    HIMAGELIST handle() const { return m_list; }
    COLORREF transparentColor() const { return m_transparent; }

private:
    void make();

    const ImageListData& m_data;
    HIMAGELIST m_list{nullptr};
    bool m_made{false};
    COLORREF m_transparent{RGB(0, 255, 0)};
    std::array<int32_t, 4> m_overlays{-1, -1, -1, -1};
};

} // namespace tavui
