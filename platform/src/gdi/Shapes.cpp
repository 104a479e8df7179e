// Lines, rectangles, ellipses, arcs, polygons and paths, drawn with the context's pen and brush.
#include "GdiObjects.h"
#include "Raster.h"

#include <winerror.h>

#include <algorithm>
#include <cmath>

using namespace tvp::gdi;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The defaults describe no pen, so a missing pen or PS_NULL draws no outline.
struct PenInfo {
    bool visible{false};
    uint32_t pixel{0};
    int width{1};
    bool insideFrame{false};
};

// With the pen's dcPen flag set, the colour comes from the context's DC pen colour instead of the
// pen's own.
PenInfo penOf(DeviceContext* dc, bool mono) {
    PenInfo info;
    Pen* p = lookupAs<Pen>(dc->state.pen, OBJ_PEN);
    if (!p || p->style == PS_NULL) {
        return info;
    }
    info.visible = true;
    info.pixel = toPixel(p->dcPen ? dc->state.dcPen : p->color, mono);
    info.width = p->width;
    info.insideFrame = p->style == PS_INSIDEFRAME;
    return info;
}

RECT normalised(int l, int t, int r, int b) {
    return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

RECT offsetRect(RECT r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The rows worth rasterising: those of the clip.
std::pair<int, int> clipRows(const Target& t) {
    // An empty clip's box is the zero rectangle, so the row range is empty and rasterisers produce
    // nothing.
    RECT box = t.clip.box();
    return {box.top, box.bottom};
}

// All segments go into one region before a single fill, so a pixel shared by two segments is
// painted once; under an operation such as R2_NOT, painting it twice would undo it. Segments move
// by the target origin, and the clip's box bounds the steps along each line.
void paintLines(Target& t, const std::vector<std::pair<POINT, POINT>>& segments, const PenInfo& pen) {
    if (!pen.visible || t.clip.empty()) {
        return;
    }
    RECT bounds = t.clip.box();
    std::vector<Span> spans;
    for (const auto& [a, b] : segments) {
        lineSpans(POINT{a.x + t.dx, a.y + t.dy}, POINT{b.x + t.dx, b.y + t.dy}, pen.width, bounds, spans);
    }
    t.fillRegion(Region::fromSpans(std::move(spans)), pen.pixel, t.dc->state.rop2);
}

// Fewer than two points give no segments. The closing segment needs three or more points, since
// with two it would repeat the first segment backwards.
std::vector<std::pair<POINT, POINT>> segmentsOf(const POINT* pts, size_t count, bool closed) {
    std::vector<std::pair<POINT, POINT>> out;
    for (size_t i = 0; i + 1 < count; ++i) {
        out.emplace_back(pts[i], pts[i + 1]);
    }
    if (closed && count > 2) {
        out.emplace_back(pts[count - 1], pts[0]);
    }
    return out;
}

// The outline and interior of a closed figure drawn with a pen: the outline is the figure less the
// figure shrunk by the pen's width. A pen wider than one pixel is centred on the figure's edge, unless
// it is an inside-frame pen, which keeps to the bounding rectangle.
template <typename MakeShape>
void paintClosedFigure(Target& t, RECT r, MakeShape shape) {
    DeviceContext* dc = t.dc;
    PenInfo pen = penOf(dc, t.mono());
    uint32_t brush = 0;
    bool filled = brushPixel(dc, dc->state.brush, t.mono(), brush);
    r = offsetRect(r, t.dx, t.dy);
    if (!pen.visible) {
        if (filled) {
            // Without a pen the fill covers the rectangle less its last column and row.
            t.fillRegion(shape(RECT{r.left, r.top, r.right - 1, r.bottom - 1}), brush, dc->state.rop2);
        }
        return;
    }
    int w = pen.width;
    // For width 3, lo = -1 and hi = 1: the outer rectangle grows one pixel on each side and the
    // inner one starts two pixels in. Width 1 gives lo = hi = 0, a one-pixel outline just inside
    // r.
    int lo = pen.insideFrame ? 0 : penLow(w), hi = lo + w - 1;
    RECT outerRect{r.left + lo, r.top + lo, r.right + hi, r.bottom + hi};
    RECT innerRect{r.left + hi + 1, r.top + hi + 1, r.right + lo - 1, r.bottom + lo - 1};
    // An inside-frame pen keeps to r and takes w pixels inward from each side.
    if (pen.insideFrame) {
        outerRect = r;
        innerRect = RECT{r.left + w, r.top + w, r.right - w, r.bottom - w};
    }
    Region outer = shape(outerRect);
    // A pen as wide as the figure leaves no interior, and the whole shape becomes outline.
    Region inner = innerRect.left < innerRect.right && innerRect.top < innerRect.bottom ? shape(innerRect) : Region();
    if (filled) {
        // The interior and the outline ring are disjoint, so no pixel gets both the brush and the
        // pen.
        t.fillRegion(inner, brush, dc->state.rop2);
    }
    t.fillRegion(Region::combine(outer, inner, Region::Op::Diff), pen.pixel, dc->state.rop2);
}

// Later LineTo and PolylineTo points join the last figure unless it is closed; then a new figure
// starts at the current position.
Figure& openFigure(DeviceContext* dc) {
    if (dc->path.empty() || dc->path.back().closed) {
        dc->path.push_back(Figure{{dc->state.current}, false});
    }
    return dc->path.back();
}

// Yields steps + 1 points from angle from through from + sweep, turning counter-clockwise on
// screen because y is negated. With from 0, the first point is (cx + rx, cy).
std::vector<POINT> ellipsePoints(RECT r, int steps, double from, double sweep) {
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
    std::vector<POINT> pts;
    for (int i = 0; i <= steps; ++i) {
        double a = from + sweep * i / steps;
        pts.push_back(POINT{LONG(std::lround(cx + rx * std::cos(a))), LONG(std::lround(cy - ry * std::sin(a)))});
    }
    return pts;
}

// y is negated because screen y grows downwards: a point straight above the centre has angle pi /
// 2.
double angleOf(double x, double y, double cx, double cy) {
    return std::atan2(-(y - cy), x - cx);
}

// The counter-clockwise turn from a to b, in [0, 2 pi): a = pi / 2 and b = 0 give 3 pi / 2.
double sweepFrom(double a, double b) {
    double d = std::fmod(b - a, 2 * kPi);
    return d < 0 ? d + 2 * kPi : d;
}

// Runs f on the context of hdc, or fails with ERROR_INVALID_HANDLE.
template <typename F>
BOOL drawOn(HDC hdc, F f) {
    DeviceContext* dc = lookupDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return f(dc);
}

// Fills all figures together as one polygon set under the context's fill mode, limited to the
// clip's rows. It strokes each figure, adding the closing segment to closed ones. Either way the
// path is then discarded and both flags cleared, so a second stroke or fill call returns FALSE.
void fillPathFigures(DeviceContext* dc, bool fill, bool stroke) {
    Target t(dc, true);
    if (fill) {
        uint32_t brush = 0;
        if (brushPixel(dc, dc->state.brush, t.mono(), brush)) {
            std::vector<std::vector<POINT>> contours;
            for (const Figure& f : dc->path) {
                std::vector<POINT> c;
                for (POINT p : f.points) {
                    c.push_back(POINT{p.x + t.dx, p.y + t.dy});
                }
                contours.push_back(std::move(c));
            }
            auto [from, to] = clipRows(t);
            std::vector<Span> spans;
            polygonSpans(contours, dc->state.polyFill, from, to, spans);
            t.fillRegion(Region::fromSpans(std::move(spans)), brush, dc->state.rop2);
        }
    }
    if (stroke) {
        std::vector<std::pair<POINT, POINT>> segments;
        for (const Figure& f : dc->path) {
            auto s = segmentsOf(f.points.data(), f.points.size(), f.closed);
            segments.insert(segments.end(), s.begin(), s.end());
        }
        paintLines(t, segments, penOf(dc, t.mono()));
    }
    dc->path.clear();
    dc->inPath = false;
    dc->pathDone = false;
}

} // namespace

extern "C" {

// The previous position is returned before the clamped new one is stored. Inside a path, each move
// starts a new open figure holding that point.
BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return drawOn(hdc, [&](DeviceContext* dc) {
        if (lppt) {
            *lppt = dc->state.current;
        }
        dc->state.current = POINT{clampCoordinate(x), clampCoordinate(y)};
        if (dc->inPath) {
            dc->path.push_back(Figure{{dc->state.current}, false});
        }
        return TRUE;
    });
}

// Lines exclude their end point, so chained LineTo calls do not paint the joining pixel twice.
BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    return drawOn(hdc, [&](DeviceContext* dc) {
        record(dc, "LineTo", {dc->state.current.x, dc->state.current.y, x, y});
        POINT to{clampCoordinate(x), clampCoordinate(y)};
        if (dc->inPath) {
            openFigure(dc).points.push_back(to);
        } else {
            Target t(dc, true);
            paintLines(t, {{dc->state.current, to}}, penOf(dc, t.mono()));
        }
        // Both branches leave the current position at the clamped end point.
        dc->state.current = to;
        return TRUE;
    });
}

// Neither reads nor moves the current position; inside a path the points form their own open
// figure.
BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) {
    return drawOn(hdc, [&](DeviceContext* dc) {
        if (!apt || cpt < 2 || cpt > TVP_MAX_POLYGON_POINTS) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        record(dc, "Polyline", {cpt, apt[0].x, apt[0].y, apt[cpt - 1].x, apt[cpt - 1].y});
        if (dc->inPath) {
            dc->path.push_back(Figure{std::vector<POINT>(apt, apt + cpt), false});
            return TRUE;
        }
        Target t(dc, true);
        paintLines(t, segmentsOf(apt, size_t(cpt), false), penOf(dc, t.mono()));
        return TRUE;
    });
}

// Starts at the current position and leaves it at the last point. Inside a path the points join
// the open figure, which openFigure seeds with the current position.
BOOL WINAPI PolylineTo(HDC hdc, const POINT* apt, DWORD cpt) {
    return drawOn(hdc, [&](DeviceContext* dc) {
        if (!apt || cpt == 0 || cpt > DWORD(TVP_MAX_POLYGON_POINTS)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        std::vector<POINT> pts{dc->state.current};
        pts.insert(pts.end(), apt, apt + cpt);
        if (dc->inPath) {
            Figure& f = openFigure(dc);
            f.points.insert(f.points.end(), apt, apt + cpt);
        } else {
            Target t(dc, true);
            paintLines(t, segmentsOf(pts.data(), pts.size(), false), penOf(dc, t.mono()));
        }
        dc->state.current = apt[cpt - 1];
        return TRUE;
    });
}

// Fills first, then strokes the closed outline over it. Inside a path the points form a closed
// figure.
BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) {
    return drawOn(hdc, [&](DeviceContext* dc) {
        if (!apt || cpt < 2 || cpt > TVP_MAX_POLYGON_POINTS) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        record(dc, "Polygon", {cpt, apt[0].x, apt[0].y});
        if (dc->inPath) {
            dc->path.push_back(Figure{std::vector<POINT>(apt, apt + cpt), true});
            return TRUE;
        }
        Target t(dc, true);
        uint32_t brush = 0;
        if (brushPixel(dc, dc->state.brush, t.mono(), brush)) {
            std::vector<POINT> c;
            for (int i = 0; i < cpt; ++i) {
                // Points are moved to the target in 64 bits and clamped before filling.
                c.push_back(POINT{clampCoordinate((long long)apt[i].x + t.dx), clampCoordinate((long long)apt[i].y + t.dy)});
            }
            auto [from, to] = clipRows(t);
            std::vector<Span> spans;
            polygonSpans({c}, dc->state.polyFill, from, to, spans);
            t.fillRegion(Region::fromSpans(std::move(spans)), brush, dc->state.rop2);
        }
        // The outline uses the unmoved points because paintLines applies the target origin itself.
        paintLines(t, segmentsOf(apt, size_t(cpt), true), penOf(dc, t.mono()));
        return TRUE;
    });
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    return drawOn(hdc, [&](DeviceContext* dc) {
        record(dc, "Rectangle", {left, top, right, bottom});
        RECT r = normalised(clampCoordinate(left), clampCoordinate(top), clampCoordinate(right), clampCoordinate(bottom));
        if (dc->inPath) {
            // The corners are the last pixels inside, right - 1 and bottom - 1, in drawing order.
            dc->path.push_back(
                Figure{{{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}},
                       true});
            return TRUE;
        }
        Target t(dc, true);
        paintClosedFigure(t, r, [](const RECT& s) { return Region(s); });
        return TRUE;
    });
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    return drawOn(hdc, [&](DeviceContext* dc) {
        record(dc, "Ellipse", {left, top, right, bottom});
        RECT r = normalised(clampCoordinate(left), clampCoordinate(top), clampCoordinate(right), clampCoordinate(bottom));
        if (dc->inPath) {
            // The ellipse is approximated by 64 segments. The last point repeats the first and is
            // dropped, since a closed figure already returns to it.
            auto pts = ellipsePoints(RECT{r.left, r.top, r.right - 1, r.bottom - 1}, 64, 0, 2 * kPi);
            pts.pop_back();
            dc->path.push_back(Figure{std::move(pts), true});
            return TRUE;
        }
        Target t(dc, true);
        // Named copies rather than structured bindings: older compilers cannot capture the latter.
        const std::pair<int, int> rows = clipRows(t);
        // Rows outside the clip are not rasterised, however large the ellipse.
        paintClosedFigure(t, r, [rows](const RECT& s) { return ellipseRegion(s, rows.first, rows.second); });
        return TRUE;
    });
}

BOOL WINAPI Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return drawOn(hdc, [&](DeviceContext* dc) {
        record(dc, "Arc", {x1, y1, x2, y2, x3, y3, x4, y4});
        RECT r = normalised(clampCoordinate(x1), clampCoordinate(y1), clampCoordinate(x2), clampCoordinate(y2));
        double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
        // The radials run from the centre of the bounding rectangle through the two given points.
        double start = angleOf(x3, y3, cx, cy), end = angleOf(x4, y4, cx, cy);
        if (dc->state.arcDirection == AD_CLOCKWISE) {
            // A clockwise arc from start to end covers the same pixels as the counter-clockwise
            // arc from end to start, so swapping lets one test serve both directions.
            std::swap(start, end);
        }
        double sweep = sweepFrom(start, end);
        if (sweep == 0) {
            sweep = 2 * kPi; // the start and end radials coincide: the whole ellipse
        }
        if (dc->inPath) {
            auto pts = ellipsePoints(RECT{r.left, r.top, r.right - 1, r.bottom - 1}, 64, start, sweep);
            if (dc->state.arcDirection == AD_CLOCKWISE) {
                // The path keeps the clockwise order of the points.
                std::reverse(pts.begin(), pts.end());
            }
            dc->path.push_back(Figure{std::move(pts), false});
            return TRUE;
        }
        Target t(dc, true);
        PenInfo pen = penOf(dc, t.mono());
        // An arc has no interior, so without a pen nothing is painted.
        if (!pen.visible) {
            return TRUE;
        }
        auto [from, to] = clipRows(t);
        int lo = penLow(pen.width), hi = lo + pen.width - 1;
        RECT s = offsetRect(r, t.dx, t.dy);
        Region outer = ellipseRegion(RECT{s.left + lo, s.top + lo, s.right + hi, s.bottom + hi}, from, to);
        Region inner =
            ellipseRegion(RECT{s.left + hi + 1, s.top + hi + 1, s.right + lo - 1, s.bottom + lo - 1}, from, to);
        // The ring is the outline of the full ellipse for this pen width, with the same offsets
        // paintClosedFigure uses for a centred pen.
        Region ring = Region::combine(outer, inner, Region::Op::Diff);
        double scx = cx + t.dx, scy = cy + t.dy;
        std::vector<Span> spans;
        for (const auto& band : ring.bands()) {
            for (int y = band.top; y < band.bottom; ++y) {
                for (const auto& [x0, x1] : band.xs) {
                    for (int x = x0; x < x1; ++x) {
                        // A ring pixel is kept when the angle of its centre lies within the sweep;
                        // for example, start 0 and end pi / 2 keep the upper-right quarter.
                        if (sweepFrom(start, angleOf(x + 0.5, y + 0.5, scx, scy)) <= sweep) {
                            spans.push_back(Span{y, x, x + 1});
                        }
                    }
                }
            }
        }
        t.fillRegion(Region::fromSpans(std::move(spans)), pen.pixel, dc->state.rop2);
        return TRUE;
    });
}

// Any earlier path is discarded.
BOOL WINAPI BeginPath(HDC hdc) {
    return drawOn(hdc, [](DeviceContext* dc) {
        dc->path.clear();
        dc->inPath = true;
        dc->pathDone = false;
        return TRUE;
    });
}

// Only an open path can end. pathDone then lets StrokePath, FillPath, StrokeAndFillPath or
// PathToRegion use it.
BOOL WINAPI EndPath(HDC hdc) {
    return drawOn(hdc, [](DeviceContext* dc) {
        if (!dc->inPath) {
            return FALSE;
        }
        dc->inPath = false;
        dc->pathDone = true;
        return TRUE;
    });
}

BOOL WINAPI AbortPath(HDC hdc) {
    return drawOn(hdc, [](DeviceContext* dc) {
        dc->path.clear();
        dc->inPath = false;
        dc->pathDone = false;
        return TRUE;
    });
}

// Marks the last figure closed, so the next line point starts a new figure through openFigure.
BOOL WINAPI CloseFigure(HDC hdc) {
    return drawOn(hdc, [](DeviceContext* dc) {
        if (!dc->inPath || dc->path.empty()) {
            return FALSE;
        }
        dc->path.back().closed = true;
        return TRUE;
    });
}

// Draws only a path finished by EndPath, and consumes it.
BOOL WINAPI StrokePath(HDC hdc) {
    return drawOn(hdc, [](DeviceContext* dc) {
        if (!dc->pathDone) {
            return FALSE;
        }
        record(dc, "StrokePath", {});
        fillPathFigures(dc, false, true);
        return TRUE;
    });
}

BOOL WINAPI FillPath(HDC hdc) {
    return drawOn(hdc, [](DeviceContext* dc) {
        if (!dc->pathDone) {
            return FALSE;
        }
        record(dc, "FillPath", {});
        fillPathFigures(dc, true, false);
        return TRUE;
    });
}

BOOL WINAPI StrokeAndFillPath(HDC hdc) {
    return drawOn(hdc, [](DeviceContext* dc) {
        if (!dc->pathDone) {
            return FALSE;
        }
        record(dc, "StrokeAndFillPath", {});
        fillPathFigures(dc, true, true);
        return TRUE;
    });
}

// Rasterises the finished path in its own coordinates, without the target origin or clip, over the
// rows between its extreme points. The path is consumed even when it is too tall and null is
// returned.
HRGN WINAPI PathToRegion(HDC hdc) {
    DeviceContext* dc = lookupDc(hdc);
    if (!dc || !dc->pathDone) {
        return nullptr;
    }
    std::vector<std::vector<POINT>> contours;
    // Starts inverted so the first point sets every side.
    RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const Figure& f : dc->path) {
        contours.push_back(f.points);
        for (POINT p : f.points) {
            box = RECT{std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
                       std::max(box.bottom, p.y)};
        }
    }
    dc->path.clear();
    dc->pathDone = false;
    if (contours.empty() || (long long)box.bottom - box.top > TVP_MAX_REGION_ROWS) {
        return nullptr;
    }
    std::vector<Span> spans;
    polygonSpans(contours, dc->state.polyFill, box.top, box.bottom + 1, spans);
    auto r = std::make_unique<RegionObject>();
    r->region = Region::fromSpans(std::move(spans));
    return static_cast<HRGN>(addObject(std::move(r)));
}

// Always paints with R2_COPYPEN, whatever the context's raster operation. It returns 0 for a
// missing context or rectangle, or a brush that yields no pixel.
int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    DeviceContext* dc = lookupDc(hDC);
    if (!dc || !lprc) {
        return 0;
    }
    record(dc, "FillRect", {lprc->left, lprc->top, lprc->right, lprc->bottom});
    Target t(dc, true);
    uint32_t pixel;
    if (!brushPixel(dc, hbr, t.mono(), pixel)) {
        return 0;
    }
    // A rectangle given right to left or bottom to top covers nothing.
    if (lprc->right <= lprc->left || lprc->bottom <= lprc->top) {
        return 1;
    }
    t.fillRect(offsetRect(RECT{clampCoordinate(lprc->left), clampCoordinate(lprc->top), clampCoordinate(lprc->right),
                               clampCoordinate(lprc->bottom)},
                          t.dx, t.dy),
               pixel, R2_COPYPEN);
    return 1;
}

// Paints a one-pixel frame: the rectangle less the rectangle inset by one pixel on each side.
int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    DeviceContext* dc = lookupDc(hDC);
    if (!dc || !lprc) {
        return 0;
    }
    record(dc, "FrameRect", {lprc->left, lprc->top, lprc->right, lprc->bottom});
    Target t(dc, true);
    uint32_t pixel;
    if (!brushPixel(dc, hbr, t.mono(), pixel)) {
        return 0;
    }
    RECT r{clampCoordinate(lprc->left), clampCoordinate(lprc->top), clampCoordinate(lprc->right),
           clampCoordinate(lprc->bottom)};
    if (r.right <= r.left || r.bottom <= r.top) {
        return 1;
    }
    r = offsetRect(r, t.dx, t.dy);
    Region frame = Region::combine(Region(r), Region(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}),
                                   Region::Op::Diff);
    t.fillRegion(frame, pixel, R2_COPYPEN);
    return 1;
}

// R2_NOT ignores the pixel value, so 0 is passed and no brush is involved. An empty rectangle
// draws nothing but still returns TRUE.
BOOL WINAPI InvertRect(HDC hDC, const RECT* lprc) {
    DeviceContext* dc = lookupDc(hDC);
    if (!dc || !lprc) {
        return FALSE;
    }
    record(dc, "InvertRect", {lprc->left, lprc->top, lprc->right, lprc->bottom});
    Target t(dc, true);
    if (lprc->right > lprc->left && lprc->bottom > lprc->top) {
        t.fillRect(offsetRect(*lprc, t.dx, t.dy), 0, R2_NOT);
    }
    return TRUE;
}

} // extern "C"
