// What a tab control shows, and the looks that draw it.
#pragma once

#include "Look.h"

#include <vector>

namespace tvp::controls {

struct TabView {
    struct Item {
        std::u16string_view text;
        RECT rect{};          // the tab as it lies in the row, in client coordinates
        bool selected{false}; // drawn raised above the row, joined to the display area
        bool highlighted{false};
    };
    std::vector<Item> items;
    int rowBottom{0};   // the display area's frame starts here
    int focusIndex{-1}; // the tab that shows the focus rectangle when the control has the focus
    bool focused{false};
    bool enabled{true};
    bool buttons{false}; // TCS_BUTTONS: tabs drawn as push buttons, no display area frame
    HFONT font{nullptr};
};

class TabLook {
public:
    virtual ~TabLook() = default;
    virtual void paint(HDC dc, const RECT& client, const TabView& view) const = 0;
    // How far a selected tab stands out of the row: to each side and above.
    virtual SIZE selectedGrowth() const = 0;
    // The width of the display area's frame.
    virtual int frameWidth() const = 0;
};

const TabLook& tabLook(LookKind kind);

} // namespace tvp::controls
