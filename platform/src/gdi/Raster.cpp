// Rasterisers of the shapes.
#include "Raster.h"

#include <wingdi.h>

#include <algorithm>
#include <cmath>

namespace tvp::gdi {

// Appends to out without clearing it, one span per row in both the rectangle and [rowsFrom,
// rowsTo). A rectangle with zero width or height appends nothing. Every test uses integers, so
// rows stay exact however large the rectangle.
void ellipseSpans(const RECT& r, int rowsFrom, int rowsTo, std::vector<Span>& out) {
    long long l = std::min(r.left, r.right), rr = std::max(r.left, r.right);
    long long t = std::min(r.top, r.bottom), b = std::max(r.top, r.bottom);
    // The full width and height serve as the semi-axes A and B in doubled coordinates.
    long long a = rr - l, bh = b - t;
    if (a <= 0 || bh <= 0) {
        return;
    }
    // In doubled coordinates about the centre, pixel (x, y) has centre X = 2x + 1 - (l + r),
    // Y = 2y + 1 - (t + b), and lies inside when X^2 B^2 + Y^2 A^2 <= A^2 B^2.
    __int128 aa = __int128(a) * a, bb = __int128(bh) * bh;
    int from = int(std::max<long long>(t, rowsFrom)), to = int(std::min<long long>(b, rowsTo));
    for (int y = from; y < to; ++y) {
        long long yy = 2LL * y + 1 - (t + b);
        // Rearranged, the test reads X^2 B^2 <= A^2 (B^2 - Y^2), so rest bounds X for the whole
        // row.
        __int128 rest = aa * (bb - __int128(yy) * yy);
        if (rest < 0) {
            continue;
        }
        // The largest X >= 0 with X^2 B^2 <= rest.
        long long xm = (long long)std::sqrt((long double)rest / (long double)bb);
        // The floating square root can be off by one for large values; these two loops move xm to
        // the exact integer.
        while (xm > 0 && __int128(xm) * xm * bb > rest) {
            --xm;
        }
        while (__int128(xm + 1) * (xm + 1) * bb <= rest) {
            ++xm;
        }
        // x from ceil((l + r - 1 - xm) / 2) to floor((l + r - 1 + xm) / 2).
        long long lo = l + rr - 1 - xm, hi = l + rr - 1 + xm;
        // Integer division truncates towards zero, so a negative lo needs its own branch: lo = -3
        // gives -(3 / 2) = -1, the ceiling of -1.5.
        long long x0 = lo >= 0 ? (lo + 1) / 2 : -((-lo) / 2);
        // Likewise a negative hi is floored: hi = -3 gives -((3 + 1) / 2) = -2.
        long long x1 = hi >= 0 ? hi / 2 : -((-hi + 1) / 2);
        // With l + r even, every X is odd, so xm = 0 admits no pixel and x0 exceeds x1.
        if (x0 <= x1) {
            out.push_back(Span{y, int(x0), int(x1 + 1)});
        }
    }
}

Region ellipseRegion(const RECT& r, int rowsFrom, int rowsTo) {
    std::vector<Span> spans;
    ellipseSpans(r, rowsFrom, rowsTo, spans);
    return Region::fromSpans(std::move(spans));
}

namespace {

// A non-horizontal polygon edge stored top end first. Its direction is +1 when the contour ran
// down the screen and -1 when it ran up, which is its share of the winding count.
struct Edge {
    double x0, y0, x1, y1; // y0 < y1
    int direction;
};

} // namespace

// A scanline fill. Each row is sampled along its centre line y + 0.5, and the edges crossing it
// are intersected and sorted by x. The gaps between successive crossings that the fill rule calls
// inside become spans appended to out.
void polygonSpans(const std::vector<std::vector<POINT>>& contours, int fillMode, int rowsFrom, int rowsTo,
                  std::vector<Span>& out) {
    std::vector<Edge> edges;
    double top = 1e300, bottom = -1e300;
    for (const auto& c : contours) {
        for (size_t i = 0; i < c.size(); ++i) {
            // The modulo wraps the last point back to the first, closing every contour.
            POINT p = c[i], q = c[(i + 1) % c.size()];
            // Vertices have integer y, so a horizontal edge never meets a centre line. Skipping it
            // also keeps the interpolation below from dividing by zero.
            if (p.y == q.y) {
                continue;
            }
            Edge e = p.y < q.y ? Edge{double(p.x), double(p.y), double(q.x), double(q.y), 1}
                               : Edge{double(q.x), double(q.y), double(p.x), double(p.y), -1};
            top = std::min(top, e.y0);
            bottom = std::max(bottom, e.y1);
            edges.push_back(e);
        }
    }
    if (edges.empty()) {
        return;
    }
    // Sorted by top, edges can enter the active list through one forward index.
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.y0 < r.y0; });
    // Only rows near the extreme vertices can have crossings, so the requested range is narrowed
    // to them.
    int from = std::max<int>(rowsFrom, int(std::floor(top)) - 1);
    int to = std::min<int>(rowsTo, int(std::ceil(bottom)) + 1);
    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> crossings;
    size_t next = 0;
    for (int y = from; y < to; ++y) {
        double yc = y + 0.5;
        while (next < edges.size() && edges[next].y0 <= yc) {
            active.push_back(&edges[next++]);
        }
        // An edge whose bottom lies above this centre line cannot cross any later row.
        active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->y1 <= yc; }),
                     active.end());
        crossings.clear();
        for (const Edge* e : active) {
            if (e->y0 > yc) {
                continue;
            }
            double x = e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
            crossings.emplace_back(x, e->direction);
        }
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        // Under WINDING the count adds each crossing's direction; under ALTERNATE it counts
        // crossings and only its parity matters. Two overlapping squares drawn the same way give
        // directions +1, +1, -1, -1: winding counts 1, 2, 1 keep the middle gap, while alternate
        // counts 1, 2, 3 drop it.
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += fillMode == WINDING ? crossings[i].second : 1;
            bool inside = fillMode == WINDING ? winding != 0 : (winding & 1) != 0;
            if (!inside) {
                continue;
            }
            // Pixels whose centre x + 0.5 lies in [xa, xb).
            double x0 = std::ceil(crossings[i].first - 0.5), x1 = std::ceil(crossings[i + 1].first - 0.5);
            if (x0 < x1) {
                out.push_back(Span{y, int(x0), int(x1)});
            }
        }
    }
}

// Pixels are appended per step, with overlaps between steps left for the caller to merge. A
// zero-length line appends nothing, and bounds limit only the steps along the major axis.
void lineSpans(POINT a, POINT b, int width, const RECT& bounds, std::vector<Span>& out) {
    long long dx = (long long)b.x - a.x, dy = (long long)b.y - a.y;
    long long n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0) {
        return;
    }
    // Width 1 gives offsets 0..0, width 3 gives -1..1 and width 4 gives -2..1.
    int lo = penLow(width), hi = lo + width - 1;
    bool xMajor = std::llabs(dx) >= std::llabs(dy);
    // Only the steps whose pixels can reach the bounds along the major axis.
    long long first = 0, last = n - 1;
    {
        // Step i covers major coordinates start + step * i + lo through + hi, which meet the
        // bounds only when start + step * i lies in [minC, maxC]; solving for i trims the loop.
        // Example: start 0, step 1, bounds 10..20 and width 1 give first 10 and last 19. When
        // first exceeds last, nothing is drawn.
        long long start = xMajor ? a.x : a.y, step = xMajor ? (dx > 0 ? 1 : -1) : (dy > 0 ? 1 : -1);
        long long minC = (xMajor ? bounds.left : bounds.top) - hi, maxC = (xMajor ? bounds.right : bounds.bottom) - 1 - lo;
        long long i0 = step > 0 ? minC - start : start - maxC;
        long long i1 = step > 0 ? maxC - start : start - minC;
        first = std::max(first, i0);
        last = std::min(last, i1);
    }
    // The minor coordinate at step i: start + i * d / n rounded to the nearest pixel, an exact half
    // towards the smaller coordinate, that is start + ceil((2 i d - n) / 2n).
    auto minorAt = [&](long long i, long long start, long long d) {
        // Example with n = 4 and d = 1: i = 2 gives num = 0 and q = 0, the half 0.5 rounded down;
        // i = 3 gives num = 2, den = 8 and q = 1.
        long long num = 2 * i * d - n, den = 2 * n;
        long long q = num >= 0 ? (num + den - 1) / den : -((-num) / den);
        return start + q;
    };
    for (long long i = first; i <= last; ++i) {
        long long x, y;
        if (xMajor) {
            x = a.x + (dx > 0 ? i : -i);
            y = minorAt(i, a.y, dy);
        } else {
            y = a.y + (dy > 0 ? i : -i);
            x = minorAt(i, a.x, dx);
        }
        for (int k = lo; k <= hi; ++k) {
            // One span per row of the pen square; x + hi + 1 turns its inclusive right pixel into
            // an exclusive end.
            out.push_back(Span{int(y + k), int(x + lo), int(x + hi + 1)});
        }
    }
}

} // namespace tvp::gdi
