// What a scroll bar shows, and the looks that draw it.
#pragma once

#include "Look.h"

namespace tvp::controls {

struct ScrollBarView {
    enum Part { None, LineUp, PageUp, Thumb, PageDown, LineDown };
    bool vertical{false};
    bool enabled{true};
    bool upEnabled{true};
    bool downEnabled{true};
    bool focused{false};
    Part pressed{None}; // the part held down under the cursor
    RECT up{}, down{}, thumb{}, track{};
    bool hasThumb{true};
};

class ScrollBarLook {
public:
    virtual ~ScrollBarLook() = default;
    virtual void paint(HDC dc, const ScrollBarView& view) const = 0;
};

const ScrollBarLook& scrollBarLook(LookKind kind);

} // namespace tvp::controls
