// What an up-down control shows, and the looks that draw it.
#pragma once

#include "Look.h"

namespace tvp::controls {

struct UpDownView {
    enum Arrow { None, Increase, Decrease };
    bool horizontal{false};
    bool enabled{true};
    bool focused{false};
    Arrow pressed{None};
    RECT increase{}; // the up arrow, or the right one of a horizontal control
    RECT decrease{};
};

class UpDownLook {
public:
    virtual ~UpDownLook() = default;
    virtual void paint(HDC dc, const UpDownView& view) const = 0;
};

const UpDownLook& upDownLook(LookKind kind);

} // namespace tvp::controls
