// What a track bar shows, and the looks that draw it. The parts are drawn one by one so that the
// control can ask its parent about each (custom drawing) between them.
#pragma once

#include "Look.h"

#include <vector>

namespace tvp::controls {

struct TrackbarView {
    bool vertical{false};
    bool enabled{true};
    bool focused{false};
    bool pressed{false};     // the thumb is being dragged
    bool ticksBefore{false}; // above a horizontal bar, left of a vertical one
    bool ticksAfter{true};
    bool hasThumb{true};
    RECT client{};
    RECT channel{};
    RECT thumb{};
    std::vector<int> ticks; // along the bar, in client coordinates, first and last included
    bool hasSelection{false};
    int selectionFrom{0}, selectionTo{0}; // along the bar
};

class TrackbarLook {
public:
    virtual ~TrackbarLook() = default;
    virtual void paintBackground(HDC dc, const TrackbarView& view, HBRUSH brush) const = 0;
    virtual void paintTicks(HDC dc, const TrackbarView& view) const = 0;
    virtual void paintChannel(HDC dc, const TrackbarView& view) const = 0;
    virtual void paintThumb(HDC dc, const TrackbarView& view) const = 0;
    virtual void paintFocus(HDC dc, const TrackbarView& view) const = 0;
};

const TrackbarLook& trackbarLook(LookKind kind);

} // namespace tvp::controls
