// A set of pixels kept as horizontal bands of sorted, disjoint spans: the representation behind region
// handles, clip regions and every shape the drawing layer rasterises.
#pragma once

#include <windef.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace tvp::gdi {

// One row's run of pixels, x0 included and x1 excluded.
struct Span {
    int y;
    int x0;
    int x1;
};

class Region {
public:
    struct Band {
        int top;
        int bottom;
        std::vector<std::pair<int, int>> xs; // sorted, disjoint, not touching
        bool operator==(const Band&) const = default;
    };
    enum class Op { And, Or, Xor, Diff };

    Region() = default;
    explicit Region(const RECT& r);
    // The union of the spans, which may overlap and come in any order.
    static Region fromSpans(std::vector<Span> spans);
    static Region combine(const Region& a, const Region& b, Op op);

    bool empty() const { return m_bands.empty(); }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int complexity() const;
    RECT box() const;
    bool contains(int x, int y) const;
    bool intersects(const RECT& r) const;
    void offset(int dx, int dy);
    // Moves the region by at most (dx, dy), so that it stays within -limit .. limit.
    void offsetWithin(int dx, int dy, int limit);
    const std::vector<Band>& bands() const { return m_bands; }
    // The band holding row y, or null.
    const Band* bandAt(int y) const;
    bool operator==(const Region&) const = default;

private:
    void append(int top, int bottom, std::vector<std::pair<int, int>>&& xs);
    std::vector<Band> m_bands;
};

} // namespace tvp::gdi
