// The device bitmap behind one repository bitmap name, made on first use and shared by every image
// of that name, and the drawing steps that bitmaps and image lists share.
#pragma once

#include "resources/ResourceSet.h"

#include <windef.h>
#include <wingdi.h>

namespace tavui {

class DeviceBitmap {
public:
    // A view of the repository's record, which must outlive it.
    explicit DeviceBitmap(const BitmapData& data) : m_data(data) {}
    ~DeviceBitmap();
    DeviceBitmap(const DeviceBitmap&) = delete;
    DeviceBitmap& operator=(const DeviceBitmap&) = delete;

    // Makes the bitmap when it is not made yet. A record that does not describe a whole image makes
    // none, and draws nothing.
    void realize(HDC dc);
    // Draws the bitmap with green transparent at the rectangle's top-left corner, limited to the
    // rectangle's size: over the target's background colour, or disabled (embossed).
    void draw(HDC dc, const RECT& rect, bool disabled);

    HBITMAP handle() const { return m_bitmap; }
    COLORREF transparentColor() const { return m_transparent; }
    const BitmapData& data() const { return m_data; }

    // A colour device bitmap made from a repository record, or null when the record does not describe
    // a whole image (or one above the drawing layer's pixel budget).
    static HBITMAP create(const BitmapData& data);
    // Draws the bright pixels of a composed colour bitmap as a monochrome mask with DrawState's
    // disabled look at (x, y), limited to cx by cy.
    static void drawBrightMaskDisabled(HDC dc, HBITMAP composed, int x, int y, int cx, int cy);

private:
    const BitmapData& m_data;
    COLORREF m_transparent{RGB(0, 255, 0)};
    HBITMAP m_bitmap{nullptr};
    bool m_realized{false};
};

} // namespace tavui
