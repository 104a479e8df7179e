// What a static control shows, and the looks that draw it.
#pragma once

#include "Look.h"

namespace tvp::controls {

struct StaticView {
    DWORD style{0};
    bool enabled{true};
    std::u16string_view text;
    HFONT font{nullptr};
    HBITMAP bitmap{nullptr};
    HICON icon{nullptr};
    HBRUSH background{nullptr};
};

class StaticLook {
public:
    virtual ~StaticLook() = default;
    virtual void paint(HDC dc, const RECT& client, const StaticView& view) const = 0;
};

const StaticLook& staticLook(LookKind kind);

} // namespace tvp::controls
