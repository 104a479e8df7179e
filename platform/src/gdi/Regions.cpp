// Region handles, painting regions, and the rectangle helpers of USER.
#include "GdiObjects.h"
#include "Raster.h"

#include <winerror.h>

#include <algorithm>

using namespace tvp::gdi;

namespace {

// Wraps the region in a RegionObject and registers it, returning its handle.
HRGN newRegion(Region r) {
    auto o = std::make_unique<RegionObject>();
    o->region = std::move(r);
    return static_cast<HRGN>(addObject(std::move(o)));
}

// Null for an unknown handle or for one that is not a region.
Region* regionOf(HRGN h) {
    auto* o = lookupAs<RegionObject>(h, OBJ_REGION);
    return o ? &o->region : nullptr;
}

RECT clampedRect(int l, int t, int r, int b) {
    return RECT{clampCoordinate(l), clampCoordinate(t), clampCoordinate(r), clampCoordinate(b)};
}

// Shared by FillRgn, PaintRgn and InvertRgn; a null brush skips the brush lookup, for raster
// operations that ignore the pixel. The call is recorded before drawing. A brush that yields no
// pixel ends with TRUE and nothing drawn.
BOOL paintRegion(HDC hdc, HRGN hrgn, HBRUSH brush, int rop2, const char* name) {
    DeviceContext* dc = lookupDc(hdc);
    Region* r = regionOf(hrgn);
    if (!dc || !r) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    record(dc, name, {});
    Target t(dc, true);
    uint32_t pixel = 0;
    if (brush && !brushPixel(dc, brush, t.mono(), pixel)) {
        return TRUE;
    }
    // A copy is moved to the target, so the handle's region keeps its own coordinates.
    Region shape = *r;
    shape.offset(t.dx, t.dy);
    t.fillRegion(shape, pixel, rop2);
    return TRUE;
}

} // namespace

extern "C" {

// Region's constructor orders the corners, so reversed coordinates give the same region.
HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2) {
    return newRegion(Region(clampedRect(x1, y1, x2, y2)));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect) {
    if (!lprect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

HRGN WINAPI CreateEllipticRgn(int x1, int y1, int x2, int y2) {
    RECT r = clampedRect(x1, y1, x2, y2);
    // The ellipse is rasterised row by row over its full height, so the height is checked before
    // any work.
    if (std::abs((long long)r.bottom - r.top) > TVP_MAX_REGION_ROWS) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return newRegion(ellipseRegion(r, INT32_MIN, INT32_MAX));
}

HRGN WINAPI CreateEllipticRgnIndirect(const RECT* lprect) {
    if (!lprect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateEllipticRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

// Rejects a null array, a non-positive count or an unknown fill mode, then clamps the points. It
// limits the height before rasterising the single contour.
HRGN WINAPI CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode) {
    if (!pptl || cPoint <= 0 || (iMode != ALTERNATE && iMode != WINDING)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (cPoint > TVP_MAX_POLYGON_POINTS) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::vector<POINT> pts;
    int top = INT32_MAX, bottom = INT32_MIN;
    for (int i = 0; i < cPoint; ++i) {
        POINT p{clampCoordinate(pptl[i].x), clampCoordinate(pptl[i].y)};
        top = std::min<int>(top, p.y);
        bottom = std::max<int>(bottom, p.y);
        pts.push_back(p);
    }
    if ((long long)bottom - top > TVP_MAX_REGION_ROWS) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::vector<Span> spans;
    // The rows run from the top vertex through the bottom one; no clip narrows them.
    polygonSpans({pts}, iMode, top, bottom + 1, spans);
    return newRegion(Region::fromSpans(std::move(spans)));
}

// For RGN_COPY the second source is never looked up, so it may be null. Each result is built
// before the assignment, so dst may be one of the sources.
int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
    Region* dst = regionOf(hrgnDst);
    Region* a = regionOf(hrgnSrc1);
    Region* b = iMode == RGN_COPY ? a : regionOf(hrgnSrc2);
    if (!dst || !a || !b) {
        return ERROR;
    }
    switch (iMode) {
    case RGN_COPY:
        *dst = *a;
        break;
    case RGN_AND:
        *dst = Region::combine(*a, *b, Region::Op::And);
        break;
    case RGN_OR:
        *dst = Region::combine(*a, *b, Region::Op::Or);
        break;
    case RGN_XOR:
        *dst = Region::combine(*a, *b, Region::Op::Xor);
        break;
    case RGN_DIFF:
        *dst = Region::combine(*a, *b, Region::Op::Diff);
        break;
    default:
        return ERROR;
    }
    return dst->complexity();
}

int WINAPI OffsetRgn(HRGN hrgn, int x, int y) {
    Region* r = regionOf(hrgn);
    if (!r) {
        return ERROR;
    }
    // A move that would carry the region past kMaxCoordinate is shortened rather than refused.
    r->offsetWithin(x, y, kMaxCoordinate);
    return r->complexity();
}

// The handle's old region is replaced wholesale, with reversed corners ordered.
BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
    Region* r = regionOf(hrgn);
    if (!r) {
        return FALSE;
    }
    *r = Region(clampedRect(left, top, right, bottom));
    return TRUE;
}

// An empty region yields the zero rectangle with NULLREGION.
int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc) {
    Region* r = regionOf(hrgn);
    if (!r || !lprc) {
        return ERROR;
    }
    *lprc = r->box();
    return r->complexity();
}

BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y) {
    Region* r = regionOf(hrgn);
    // Spans exclude their right end and bands their bottom, so points on those edges are outside.
    return r && r->contains(x, y);
}

BOOL WINAPI RectInRegion(HRGN hrgn, const RECT* lprect) {
    Region* r = regionOf(hrgn);
    return r && lprect && r->intersects(*lprect);
}

BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2) {
    Region* a = regionOf(hrgn1);
    Region* b = regionOf(hrgn2);
    if (!a || !b) {
        return ERROR;
    }
    // Band lists are compared. Every constructor path builds rows in order through append, which
    // merges identical adjacent rows, so equal pixel sets compare equal.
    return *a == *b;
}

BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
    // paintRegion reads a null brush as no brush, so FillRgn rejects it first.
    if (!hbr) {
        return FALSE;
    }
    return paintRegion(hdc, hrgn, hbr, R2_COPYPEN, "FillRgn");
}

BOOL WINAPI PaintRgn(HDC hdc, HRGN hrgn) {
    DeviceContext* dc = lookupDc(hdc);
    if (!dc) {
        return FALSE;
    }
    // Uses the context's current brush and raster operation.
    return paintRegion(hdc, hrgn, dc->state.brush, dc->state.rop2, "PaintRgn");
}

BOOL WINAPI InvertRgn(HDC hdc, HRGN hrgn) {
    // R2_NOT ignores the pixel, so no brush is passed.
    return paintRegion(hdc, hrgn, nullptr, R2_NOT, "InvertRgn");
}

// Paints, with the brush and R2_COPYPEN, only the region's pixels lying within w columns or h rows
// of its outside.
BOOL WINAPI FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h) {
    DeviceContext* dc = lookupDc(hdc);
    Region* r = regionOf(hrgn);
    if (!dc || !r || !hbr || w < 0 || h < 0) {
        return FALSE;
    }
    record(dc, "FrameRgn", {w, h});
    // The caps keep the shifted copies within the coordinate range.
    w = std::min(w, kMaxCoordinate);
    h = std::min(h, kMaxCoordinate);
    // The frame is the region less its interior: the pixels whose neighbours w across and h down or
    // up all lie in the region.
    Region interior = *r;
    // A copy shifted by +w holds a pixel when the pixel w to its left is in the region, so the
    // four intersections leave the pixels whose four neighbours at those distances are inside. A
    // 10 by 10 square with w = h = 1 keeps an 8 by 8 interior and frames a one-pixel border.
    for (auto [dx, dy] : {std::pair{w, 0}, std::pair{-w, 0}, std::pair{0, h}, std::pair{0, -h}}) {
        Region moved = *r;
        moved.offset(dx, dy);
        interior = Region::combine(interior, moved, Region::Op::And);
    }
    Region frame = Region::combine(*r, interior, Region::Op::Diff);
    Target t(dc, true);
    uint32_t pixel = 0;
    if (!brushPixel(dc, hbr, t.mono(), pixel)) {
        return TRUE;
    }
    frame.offset(t.dx, t.dy);
    t.fillRegion(frame, pixel, R2_COPYPEN);
    return TRUE;
}

// Stores the coordinates as given, without ordering or clamping.
BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
    if (!lprc) {
        return FALSE;
    }
    *lprc = RECT{xLeft, yTop, xRight, yBottom};
    return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT lprc) {
    return SetRect(lprc, 0, 0, 0, 0);
}

BOOL WINAPI IsRectEmpty(const RECT* lprc) {
    // A null pointer counts as empty, as does a rectangle with no area.
    return !lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy) {
    if (!lprc) {
        return FALSE;
    }
    lprc->left += dx;
    lprc->right += dx;
    lprc->top += dy;
    lprc->bottom += dy;
    return TRUE;
}

BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy) {
    if (!lprc) {
        return FALSE;
    }
    // Negative amounts shrink the rectangle.
    lprc->left -= dx;
    lprc->right += dx;
    lprc->top -= dy;
    lprc->bottom += dy;
    return TRUE;
}

// Example: {0, 0, 10, 10} and {5, 5, 20, 20} give {5, 5, 10, 10}. Any empty input or result zeroes
// the destination and returns FALSE.
BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* a, const RECT* b) {
    if (!lprcDst || !a || !b) {
        return FALSE;
    }
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(a) || IsRectEmpty(b) || IsRectEmpty(&r)) {
        *lprcDst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *lprcDst = r;
    return TRUE;
}

BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* a, const RECT* b) {
    if (!lprcDst || !a || !b) {
        return FALSE;
    }
    // Empty rectangles are ignored; when both are empty the destination is zeroed and FALSE
    // returned.
    if (IsRectEmpty(a)) {
        *lprcDst = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
        return !IsRectEmpty(b);
    }
    if (IsRectEmpty(b)) {
        *lprcDst = *a;
        return TRUE;
    }
    *lprcDst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL WINAPI PtInRect(const RECT* lprc, POINT pt) {
    // The right and bottom edges are outside, as in regions.
    return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

} // extern "C"
