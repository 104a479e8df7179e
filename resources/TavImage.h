// An image that a widget or an item holds and draws: a repository bitmap or one entry of a repository
// image list, in a normal or a disabled look.
#pragma once

#include <windef.h>
#include <wingdi.h>

#include <cstdint>

namespace tavui {

class TavBitmap;

// Green is the transparent colour of every repository image.
constexpr COLORREF kImageTransparentColor = RGB(0, 255, 0);

class TavImage {
public:
    TavImage(int32_t width, int32_t height) : m_width(width), m_height(height) {}

    int32_t height() const { return m_height; }
    int32_t width() const { return m_width; }

    // The bitmap this image is, or null.
    virtual TavBitmap* asBitmap() = 0;
    // Draws the image embossed in the system's shadow and highlight colours: its dark parts show, its
    // bright parts leave the background.
    virtual void drawDisabled(HDC dc, const RECT& rect, int32_t overlay) = 0;
    // Draws the image at the rectangle's top-left corner; overlay numbers 1 to 4 add an overlay image.
    virtual void draw(HDC dc, const RECT& rect, int32_t overlay) = 0;
    // The entry of the list that draws; 0 when the image is no list.
    virtual int32_t imageIndex() = 0;
    virtual COLORREF transparentColor() = 0;
    // Chooses the entry of the list that draws; no effect when the image is no list.
    virtual void selectImage(int32_t index) = 0;
    // Makes an image of the list overlay number 1 to 4; no effect when the image is no list, or once
    // the list has been drawn.
    virtual void setOverlay(int32_t image, int32_t overlay) = 0;
    virtual ~TavImage();

    TavImage(const TavImage&) = delete;
    TavImage& operator=(const TavImage&) = delete;

private:
    int32_t m_width;
    int32_t m_height;
};

} // namespace tavui
