// What a header control shows, and the looks that draw it and size it.
#pragma once

#include "Look.h"

#include <vector>

namespace tvp::controls {

struct HeaderView {
    struct Item {
        RECT rect{};
        std::u16string_view text;
        int format{0}; // HDF_LEFT, HDF_RIGHT or HDF_CENTER in the low bits
        bool pressed{false};
    };
    RECT client{};
    bool enabled{true};
    bool buttons{true}; // HDS_BUTTONS: items look pressable
    std::vector<Item> items;
    int end{0}; // where the last item ends; the rest of the control is empty
};

class HeaderLook {
public:
    virtual ~HeaderLook() = default;
    virtual void paint(HDC dc, const HeaderView& view) const = 0;
    // The height of a header whose text uses the font selected into dc.
    virtual int height(HDC dc) const = 0;
    // The room an item needs beside its text's width.
    virtual int padding() const = 0;
};

const HeaderLook& headerLook(LookKind kind);

} // namespace tvp::controls
