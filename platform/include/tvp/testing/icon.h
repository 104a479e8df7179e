// The platform's icon objects, as tests and the drawing layer see them: each HICON made by
// CreateIconFromResourceEx holds its decoded image.
#pragma once

#include <tvp/export.h>

#include <windef.h>

#include <cstdint>
#include <vector>

namespace tvp {

struct IconImage {
    int width{0};
    int height{0};
    bool isIcon{true};
    POINT hotSpot{0, 0}; // cursors only
    // width * height colours, top row first, as 0xAARRGGBB. The alpha byte is the image's own for
    // 32-bit images and 0xFF for the others.
    std::vector<uint32_t> pixels;
    // width * height mask bits, top row first: 1 where the screen shows through (the AND mask).
    std::vector<uint8_t> mask;
};

// The image of a live icon, or null for a handle that is not one (or was destroyed).
TVP_EXPORT const IconImage* iconImage(HICON icon);
// How many icons exist: lets tests see that an object was made once, or released.
TVP_EXPORT size_t liveIconCount();

} // namespace tvp
