/*
 * Adapts one entry of a shared image list to the image interface: its size is the list's entry
 * size, and drawing passes the selected index on.
 */
#include "resources/TavImageList.h"

namespace tavui {

TavImageList::TavImageList(TavCImageList& list, int32_t index)
    : TavImage(list.imageWidth(), list.imageHeight()), m_list(list), m_index(index) {}

void TavImageList::drawDisabled(HDC dc, const RECT& rect, int32_t overlay) {
    m_list.drawDisabled(dc, m_index, rect, overlay);
}

void TavImageList::draw(HDC dc, const RECT& rect, int32_t overlay) {
    m_list.draw(dc, m_index, rect.left, rect.top, overlay);
}

} // namespace tavui
