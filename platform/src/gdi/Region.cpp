// Band arithmetic of regions.
#include "Region.h"

#include <wingdi.h>

#include <algorithm>

namespace tvp::gdi {

namespace {

using Spans = std::vector<std::pair<int, int>>;

// Sorts and merges overlapping or touching spans in place.
void normalise(Spans& xs) {
    // Sorting by start lets one pass merge; out is the write index of the kept prefix.
    std::sort(xs.begin(), xs.end());
    size_t out = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        // Empty or inverted spans are dropped.
        if (xs[i].first >= xs[i].second) {
            continue;
        }
        // Using <= merges touching spans as well: [0, 3) and [3, 5) become [0, 5), the
        // not-touching form Band::xs requires.
        if (out > 0 && xs[i].first <= xs[out - 1].second) {
            xs[out - 1].second = std::max(xs[out - 1].second, xs[i].second);
            continue;
        }
        xs[out++] = xs[i];
    }
    xs.resize(out);
}

// The membership rule of each operation, for an interval lying in a, b or both.
bool keep(bool inA, bool inB, Region::Op op) {
    switch (op) {
    case Region::Op::And:
        return inA && inB;
    case Region::Op::Or:
        return inA || inB;
    case Region::Op::Xor:
        return inA != inB;
    case Region::Op::Diff:
        return inA && !inB;
    }
    return false;
}

// Combines one row of each region into sorted, disjoint, non-touching spans. Example: a = [0, 4)
// and b = [2, 6) under Xor give boundaries 0, 2, 4, 6 and keep [0, 2) and [4, 6).
Spans combineRow(const Spans& a, const Spans& b, Region::Op op) {
    // Shortcuts: with b empty, And gives nothing and the other operations give a. With a empty, Or
    // and Xor give b, while And and Diff give nothing.
    if (b.empty()) {
        return op == Region::Op::And ? Spans{} : a;
    }
    if (a.empty()) {
        return op == Region::Op::Or || op == Region::Op::Xor ? b : Spans{};
    }
    Spans out;
    // Walk the boundaries of both rows in order; between two boundaries membership is constant.
    std::vector<int> xs;
    xs.reserve((a.size() + b.size()) * 2);
    for (const auto& s : a) {
        xs.push_back(s.first);
        xs.push_back(s.second);
    }
    for (const auto& s : b) {
        xs.push_back(s.first);
        xs.push_back(s.second);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
        int x0 = xs[k], x1 = xs[k + 1];
        // Boundaries rise, so each index only moves forward past spans ending at or before x0.
        while (ia < a.size() && a[ia].second <= x0) {
            ++ia;
        }
        while (ib < b.size() && b[ib].second <= x0) {
            ++ib;
        }
        // No boundary lies inside (x0, x1), so membership at x0 holds for the whole interval.
        bool inA = ia < a.size() && a[ia].first <= x0;
        bool inB = ib < b.size() && b[ib].first <= x0;
        if (!keep(inA, inB, op)) {
            continue;
        }
        // Adjoining kept intervals are joined, keeping the not-touching rule.
        if (!out.empty() && out.back().second == x0) {
            out.back().second = x1;
        } else {
            out.emplace_back(x0, x1);
        }
    }
    return out;
}

} // namespace

// Corners may come in either order; a rectangle with no area yields an empty region.
Region::Region(const RECT& r) {
    int left = std::min(r.left, r.right), right = std::max(r.left, r.right);
    int top = std::min(r.top, r.bottom), bottom = std::max(r.top, r.bottom);
    if (left < right && top < bottom) {
        m_bands.push_back(Band{top, bottom, {{left, right}}});
    }
}

// Empty rows are dropped. A band equal to the previous one and directly below it extends that
// band, so runs of identical rows become one band.
void Region::append(int top, int bottom, Spans&& xs) {
    if (xs.empty() || top >= bottom) {
        return;
    }
    if (!m_bands.empty() && m_bands.back().bottom == top && m_bands.back().xs == xs) {
        m_bands.back().bottom = bottom;
        return;
    }
    m_bands.push_back(Band{top, bottom, std::move(xs)});
}

// Each row's spans are merged by normalise, and append joins consecutive identical rows: ten equal
// spans on rows 0..9 end as one band.
Region Region::fromSpans(std::vector<Span> spans) {
    std::sort(spans.begin(), spans.end(),
              [](const Span& l, const Span& r) { return l.y != r.y ? l.y < r.y : l.x0 < r.x0; });
    Region out;
    size_t i = 0;
    while (i < spans.size()) {
        int y = spans[i].y;
        Spans row;
        for (; i < spans.size() && spans[i].y == y; ++i) {
            row.emplace_back(spans[i].x0, spans[i].x1);
        }
        normalise(row);
        out.append(y, y + 1, std::move(row));
    }
    return out;
}

// Sweeps y the way combineRow sweeps x. Between two consecutive band boundaries of either region
// both inputs are constant, so each slab is combined once and appended.
Region Region::combine(const Region& a, const Region& b, Op op) {
    std::vector<int> ys;
    ys.reserve((a.m_bands.size() + b.m_bands.size()) * 2);
    for (const auto& band : a.m_bands) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    for (const auto& band : b.m_bands) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // Stands for the spans of a slab that a region does not cover.
    static const Spans kNone;
    Region out;
    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        int y0 = ys[k], y1 = ys[k + 1];
        while (ia < a.m_bands.size() && a.m_bands[ia].bottom <= y0) {
            ++ia;
        }
        while (ib < b.m_bands.size() && b.m_bands[ib].bottom <= y0) {
            ++ib;
        }
        const Spans& sa = ia < a.m_bands.size() && a.m_bands[ia].top <= y0 ? a.m_bands[ia].xs : kNone;
        const Spans& sb = ib < b.m_bands.size() && b.m_bands[ib].top <= y0 ? b.m_bands[ib].xs : kNone;
        out.append(y0, y1, combineRow(sa, sb, op));
    }
    return out;
}

// Only a single band holding a single span is a rectangle.
int Region::complexity() const {
    if (m_bands.empty()) {
        return NULLREGION;
    }
    return m_bands.size() == 1 && m_bands[0].xs.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Bands are sorted top to bottom and spans left to right, so the first and last bands give top and
// bottom and each band's end spans give the sides. An empty region gives the zero rectangle.
RECT Region::box() const {
    if (m_bands.empty()) {
        return RECT{0, 0, 0, 0};
    }
    RECT r{m_bands.front().xs.front().first, m_bands.front().top, m_bands.front().xs.back().second,
           m_bands.back().bottom};
    for (const auto& band : m_bands) {
        r.left = std::min<LONG>(r.left, band.xs.front().first);
        r.right = std::max<LONG>(r.right, band.xs.back().second);
    }
    return r;
}

// upper_bound finds the first band whose bottom exceeds y. With bands [0, 5) and [8, 10), y = 6
// finds the second band, whose top 8 rules it out.
const Region::Band* Region::bandAt(int y) const {
    auto it = std::upper_bound(m_bands.begin(), m_bands.end(), y,
                               [](int value, const Band& band) { return value < band.bottom; });
    if (it == m_bands.end() || it->top > y) {
        return nullptr;
    }
    return &*it;
}

bool Region::contains(int x, int y) const {
    const Band* band = bandAt(y);
    if (!band) {
        return false;
    }
    // Spans are sorted, so the scan stops at the first span starting beyond x.
    for (const auto& s : band->xs) {
        if (x < s.first) {
            return false;
        }
        if (x < s.second) {
            return true;
        }
    }
    return false;
}

// Builds the intersection with the rectangle, whose corners Region's constructor orders, and tests
// it for emptiness.
bool Region::intersects(const RECT& r) const {
    return !combine(*this, Region(r), Op::And).empty();
}

void Region::offset(int dx, int dy) {
    for (auto& band : m_bands) {
        band.top += dy;
        band.bottom += dy;
        for (auto& s : band.xs) {
            s.first += dx;
            s.second += dx;
        }
    }
}

// Each shift is clamped in 64 bits so the box ends within [-limit, limit]. With limit 100, left
// -90 and dx -20, the shift becomes -10.
void Region::offsetWithin(int dx, int dy, int limit) {
    if (m_bands.empty()) {
        return;
    }
    RECT b = box();
    auto clampShift = [limit](long long shift, long long low, long long high) {
        shift = std::max(shift, -limit - low);
        shift = std::min(shift, limit - high);
        return int(shift);
    };
    offset(clampShift(dx, b.left, b.right), clampShift(dy, b.top, b.bottom));
}

} // namespace tvp::gdi
