// Device contexts: memory contexts, surface contexts (the screen), their attributes, saved states,
// coordinates and clipping, and the pixel access of one drawing call.
#include "GdiObjects.h"

#include <tvp/testing/gdi.h>

#include <winerror.h>

#include <algorithm>

namespace tvp::gdi {

namespace {

// The one fixed screen size and resolution reported by GetDeviceCaps and used for the screen
// bitmap.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kDotsPerInch = 96;

// Returns the cached device clip, rebuilding it when clipValid is false. Every change to the clip,
// the selected bitmap or the saved state clears that flag. A memory context is limited to its
// bitmap; a surface context is limited to its visible region within the surface bitmap.
const Region& surfaceClipOf(DeviceContext* dc) {
    if (dc->clipValid) {
        return dc->surfaceClip;
    }
    Region visible;
    POINT origin{0, 0};
    if (dc->memory) {
        Bitmap* b = lookupBitmap(dc->state.bitmap);
        // A missing bitmap gives an empty region, so nothing is drawn.
        visible = Region(RECT{0, 0, b ? b->width : 0, b ? b->height : 0});
    } else {
        Bitmap* b = lookupBitmap(dc->surface);
        visible = Region::combine(dc->visible, Region(RECT{0, 0, b ? b->width : 0, b ? b->height : 0}),
                                  Region::Op::And);
        origin = dc->origin;
    }
    if (dc->state.hasClip) {
        Region clip = dc->state.clip;
        // The selected clip is relative to the context. The surface origin moves it onto the
        // shared surface before it is intersected.
        clip.offset(origin.x, origin.y);
        visible = Region::combine(visible, clip, Region::Op::And);
    }
    dc->surfaceClip = std::move(visible);
    dc->clipValid = true;
    return dc->surfaceClip;
}

// The part of the surface the context may draw on, in device coordinates: where a clip region starts
// from when none is selected.
Region deviceArea(DeviceContext* dc) {
    if (dc->memory) {
        Bitmap* b = lookupBitmap(dc->state.bitmap);
        return Region(RECT{0, 0, b ? b->width : 0, b ? b->height : 0});
    }
    // visible is in surface coordinates. Subtracting the origin brings it into the same space as
    // the selected clip.
    Region r = dc->visible;
    r.offset(-dc->origin.x, -dc->origin.y);
    return r;
}

POINT logicalToDevice(const DcState& s) {
    // In MM_TEXT the mapping is a pure shift. For example, viewport (10,0) and window (4,4) give
    // (6,-4).
    return POINT{s.viewportOrg.x - s.windowOrg.x, s.viewportOrg.y - s.windowOrg.y};
}

// A null region is accepted only with RGN_COPY, and it removes the clip. Otherwise the region is
// combined with the current clip, or with the whole device area when no clip is set, so RGN_AND
// with no clip gives the region cut to the device. The return value is the complexity of the
// rebuilt surface clip.
int setClip(DeviceContext* dc, const Region* region, int mode) {
    if (!region) {
        if (mode != RGN_COPY) {
            return ERROR;
        }
        dc->state.hasClip = false;
        // The region is copied in, so the caller's region object can change or be deleted
        // afterwards.
        dc->state.clip = Region();
    } else {
        Region current = dc->state.hasClip ? dc->state.clip : deviceArea(dc);
        switch (mode) {
        case RGN_COPY:
            current = *region;
            break;
        case RGN_AND:
            current = Region::combine(current, *region, Region::Op::And);
            break;
        case RGN_OR:
            current = Region::combine(current, *region, Region::Op::Or);
            break;
        case RGN_XOR:
            current = Region::combine(current, *region, Region::Op::Xor);
            break;
        case RGN_DIFF:
            current = Region::combine(current, *region, Region::Op::Diff);
            break;
        default:
            return ERROR;
        }
        dc->state.hasClip = true;
        dc->state.clip = std::move(current);
    }
    dc->clipValid = false;
    return surfaceClipOf(dc).complexity();
}

RECT logicalRect(DeviceContext* dc, int left, int top, int right, int bottom) {
    POINT d = logicalToDevice(dc->state);
    return RECT{clampCoordinate((long long)left + d.x), clampCoordinate((long long)top + d.y),
                clampCoordinate((long long)right + d.x), clampCoordinate((long long)bottom + d.y)};
}

// A new context starts with the stock black pen, white brush and system font. The caller takes the
// raw pointer and passes it to addContext.
DeviceContext* newContext() {
    auto dc = std::make_unique<DeviceContext>();
    dc->state.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    dc->state.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    dc->state.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    return dc.release();
}

HDC addContext(DeviceContext* raw) {
    std::unique_ptr<Object> owned(raw);
    HDC h = static_cast<HDC>(addObject(std::move(owned)));
    if (h) {
        // Only once a handle exists is the selected bitmap tied to this context and are the
        // selections retained. DeleteDC's releaseState balances this.
        if (Bitmap* b = lookupBitmap(raw->state.bitmap)) {
            b->owner = h;
        }
        retainState(raw->state);
    }
    return h;
}

} // namespace

HBITMAP screenBitmap() {
    // Built once on the first call. The stock flag keeps it from ever being deleted.
    static HBITMAP screen = [] {
        auto b = std::make_unique<Bitmap>();
        b->width = kScreenWidth;
        b->height = kScreenHeight;
        b->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kScreenWidth, kScreenHeight);
        b->stock = true; // the screen is never deleted
        return static_cast<HBITMAP>(addObject(std::move(b)));
    }();
    return screen;
}

// A surface context draws on a shared bitmap at origin, limited to visible, which is given in
// surface coordinates.
HDC createSurfaceContext(HBITMAP surface, POINT origin, const Region& visible) {
    if (!lookupBitmap(surface)) {
        return nullptr;
    }
    DeviceContext* dc = newContext();
    dc->surface = surface;
    dc->origin = origin;
    dc->visible = visible;
    return addContext(dc);
}

// dx and dy map logical coordinates to surface pixels. For example, viewport (5,5), window (0,0)
// and origin (100,50) give 105 and 55; a memory context adds no origin.
Target::Target(DeviceContext* d, bool write)
    : dc(d), bitmap(lookupBitmap(d->memory ? d->state.bitmap : d->surface)), access(bitmap, write),
      clip(surfaceClipOf(d)), dx(d->state.viewportOrg.x - d->state.windowOrg.x + (d->memory ? 0 : d->origin.x)),
      dy(d->state.viewportOrg.y - d->state.windowOrg.y + (d->memory ? 0 : d->origin.y)) {}

namespace {

void paintRow(uint32_t* p, int n, uint32_t pixel, int rop2) {
    // A plain copy fills the row directly. Any other mix combines each existing pixel with the pen
    // pixel.
    if (rop2 == R2_COPYPEN) {
        std::fill(p, p + n, pixel);
        return;
    }
    for (int i = 0; i < n; ++i) {
        p[i] = applyRop2(rop2, pixel, p[i]);
    }
}

} // namespace

void Target::fillRect(RECT r, uint32_t pixel, int rop2) {
    // Inverted rectangles are put in order, not rejected.
    if (r.left > r.right) {
        std::swap(r.left, r.right);
    }
    if (r.top > r.bottom) {
        std::swap(r.top, r.bottom);
    }
    if (rop2 == R2_NOP || !access.pixels.base) {
        return;
    }
    for (const auto& band : clip.bands()) {
        if (band.bottom <= r.top) {
            continue;
        }
        // The bands are walked in order of their top edge, so the first band below the rectangle
        // ends the search.
        if (band.top >= r.bottom) {
            break;
        }
        int y0 = std::max<int>(band.top, r.top), y1 = std::min<int>(band.bottom, r.bottom);
        for (const auto& s : band.xs) {
            int x0 = std::max<int>(s.first, r.left), x1 = std::min<int>(s.second, r.right);
            if (x0 >= x1) {
                continue;
            }
            for (int y = y0; y < y1; ++y) {
                paintRow(access.pixels.row(y) + x0, x1 - x0, pixel, rop2);
            }
        }
    }
}

void Target::fillRegion(const Region& shape, uint32_t pixel, int rop2) {
    if (rop2 == R2_NOP || !access.pixels.base) {
        return;
    }
    // The shape is cut to the clip first, so only visible spans are painted.
    Region visible = Region::combine(shape, clip, Region::Op::And);
    for (const auto& band : visible.bands()) {
        for (int y = band.top; y < band.bottom; ++y) {
            uint32_t* row = access.pixels.row(y);
            for (const auto& s : band.xs) {
                paintRow(row + s.first, s.second - s.first, pixel, rop2);
            }
        }
    }
}

void record(DeviceContext* dc, const char* name, std::initializer_list<long long> args, const std::u16string& text) {
    // Nothing is logged unless a recording list is attached; QuietRecorder detaches it for nested
    // calls.
    if (dc->recording) {
        dc->recording->push_back(DrawingCall{name, std::vector<long long>(args), text});
    }
}

} // namespace tvp::gdi

using namespace tvp::gdi;

namespace {

template <typename F, typename R>
R withDc(HDC hdc, R failure, F f) {
    // An unknown handle sets ERROR_INVALID_HANDLE and returns the caller's failure value.
    DeviceContext* dc = lookupDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return failure;
    }
    return f(dc);
}

template <typename T>
T exchange(T& slot, T value) {
    // Returns the previous value, which the Set functions hand back.
    T old = slot;
    slot = value;
    return old;
}

} // namespace

extern "C" {

HDC WINAPI CreateCompatibleDC(HDC hdc) {
    // A null hdc is accepted. The new memory context starts with the default bitmap selected.
    if (hdc && !lookupDc(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    DeviceContext* dc = newContext();
    dc->memory = true;
    dc->state.bitmap = defaultBitmap();
    return addContext(dc);
}

BOOL WINAPI DeleteDC(HDC hdc) {
    DeviceContext* dc = lookupDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Every saved state was retained by SaveDC, so each one is released along with the current
    // state.
    releaseState(dc->state, hdc);
    for (const auto& s : dc->saved) {
        releaseState(s, hdc);
    }
    removeObject(hdc);
    return TRUE;
}

// GetDC and ReleaseDC come with the window system, which makes the contexts of windows and of the
// screen (platform/src/user/Painting.cpp).

int WINAPI SaveDC(HDC hdc) {
    return withDc(hdc, 0, [](DeviceContext* dc) {
        // The saved copy holds its own retains on the selected objects. The return value is the
        // new depth, 1 for the first save.
        retainState(dc->state);
        dc->saved.push_back(dc->state);
        return int(dc->saved.size());
    });
}

BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
    return withDc(hdc, FALSE, [&](DeviceContext* dc) -> BOOL {
        // A negative count is taken from the top. For example, with 3 saved states, -1 restores
        // level 3 and -3 restores level 1. Zero and out-of-range levels fail.
        long long level = nSavedDC < 0 ? (long long)dc->saved.size() + nSavedDC + 1 : nSavedDC;
        if (level < 1 || level > (long long)dc->saved.size()) {
            return FALSE;
        }
        // The current state and every level above the target are released before the target state
        // becomes current.
        releaseState(dc->state, hdc);
        while ((long long)dc->saved.size() > level) {
            releaseState(dc->saved.back(), hdc);
            dc->saved.pop_back();
        }
        // The restored state's selections were counted when it was saved; they now count as current.
        dc->state = std::move(dc->saved.back());
        dc->saved.pop_back();
        // The restored bitmap may have been selected elsewhere meanwhile, so this context claims
        // it again.
        if (Bitmap* b = lookupBitmap(dc->state.bitmap)) {
            b->owner = hdc;
        }
        dc->clipValid = false;
        return TRUE;
    });
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
    return withDc(hdc, 0, [&](DeviceContext*) {
        switch (index) {
        case HORZRES:
            return kScreenWidth;
        case VERTRES:
            return kScreenHeight;
        case HORZSIZE:
            // The millimetre width is derived from 96 dpi: 1024 * 254 / 960 = 270, and the height
            // is 203.
            return kScreenWidth * 254 / (kDotsPerInch * 10);
        case VERTSIZE:
            return kScreenHeight * 254 / (kDotsPerInch * 10);
        case BITSPIXEL:
            return 32;
        case PLANES:
            return 1;
        case NUMCOLORS:
            return -1;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return kDotsPerInch;
        default:
            return 0;
        }
    });
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    DeviceContext* dc = lookupDc(hdc);
    Object* o = lookup(h);
    if (!dc || !o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    DcState& s = dc->state;
    switch (o->type) {
    case OBJ_PEN: {
        // The new object is retained before the old one is released. Selecting the object that is
        // already current therefore keeps it alive.
        retain(h);
        HGDIOBJ old = exchange<HPEN>(s.pen, static_cast<HPEN>(h));
        release(old);
        return old;
    }
    case OBJ_BRUSH: {
        retain(h);
        HGDIOBJ old = exchange<HBRUSH>(s.brush, static_cast<HBRUSH>(h));
        release(old);
        return old;
    }
    case OBJ_FONT: {
        retain(h);
        HGDIOBJ old = exchange<HFONT>(s.font, static_cast<HFONT>(h));
        release(old);
        return old;
    }
    case OBJ_REGION: {
        // Regions are copied into the clip, not held. The clip's complexity is returned in place
        // of a handle.
        int result = setClip(dc, &static_cast<RegionObject*>(o)->region, RGN_COPY);
        return reinterpret_cast<HGDIOBJ>(intptr_t(result));
    }
    case OBJ_BITMAP: {
        auto* b = static_cast<Bitmap*>(o);
        // Only a memory context takes a bitmap, and a bitmap lives in one context at a time.
        if (!dc->memory || (!b->stock && b->owner && b->owner != hdc)) {
            return nullptr;
        }
        // Selecting the bitmap that is already selected returns it without retaining it again.
        if (s.bitmap == h) {
            return h;
        }
        HBITMAP old = s.bitmap;
        s.bitmap = static_cast<HBITMAP>(h);
        retain(h);
        b->owner = hdc;
        // A state holding only the old bitmap lets releaseState release that bitmap and nothing
        // else.
        DcState leaving;
        leaving.bitmap = old;
        leaving.pen = nullptr;
        leaving.brush = nullptr;
        leaving.font = nullptr;
        releaseState(leaving, hdc);
        dc->clipValid = false;
        return old;
    }
    default:
        return nullptr;
    }
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
    return withDc(hdc, HGDIOBJ(nullptr), [&](DeviceContext* dc) -> HGDIOBJ {
        switch (type) {
        case OBJ_PEN:
            return dc->state.pen;
        case OBJ_BRUSH:
            return dc->state.brush;
        case OBJ_FONT:
            return dc->state.font;
        case OBJ_BITMAP:
            // Surface contexts report the shared surface bitmap.
            return dc->memory ? dc->state.bitmap : dc->surface;
        default:
            return nullptr;
        }
    });
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
    return withDc(hdc, COLORREF(CLR_INVALID), [&](DeviceContext* dc) { return exchange(dc->state.text, color); });
}
COLORREF WINAPI GetTextColor(HDC hdc) {
    return withDc(hdc, COLORREF(CLR_INVALID), [](DeviceContext* dc) { return dc->state.text; });
}
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
    return withDc(hdc, COLORREF(CLR_INVALID), [&](DeviceContext* dc) { return exchange(dc->state.bk, color); });
}
COLORREF WINAPI GetBkColor(HDC hdc) {
    return withDc(hdc, COLORREF(CLR_INVALID), [](DeviceContext* dc) { return dc->state.bk; });
}
int WINAPI SetBkMode(HDC hdc, int mode) {
    return withDc(hdc, 0, [&](DeviceContext* dc) {
        // An unknown mode returns 0 and leaves the state unchanged; the other validated setters
        // follow the same rule.
        return mode == TRANSPARENT || mode == OPAQUE ? exchange(dc->state.bkMode, mode) : 0;
    });
}
int WINAPI GetBkMode(HDC hdc) {
    return withDc(hdc, 0, [](DeviceContext* dc) { return dc->state.bkMode; });
}
int WINAPI SetROP2(HDC hdc, int rop2) {
    return withDc(hdc, 0, [&](DeviceContext* dc) {
        return rop2 >= R2_BLACK && rop2 <= R2_WHITE ? exchange(dc->state.rop2, rop2) : 0;
    });
}
int WINAPI GetROP2(HDC hdc) {
    return withDc(hdc, 0, [](DeviceContext* dc) { return dc->state.rop2; });
}
int WINAPI SetPolyFillMode(HDC hdc, int mode) {
    return withDc(hdc, 0, [&](DeviceContext* dc) {
        return mode == ALTERNATE || mode == WINDING ? exchange(dc->state.polyFill, mode) : 0;
    });
}
int WINAPI GetPolyFillMode(HDC hdc) {
    return withDc(hdc, 0, [](DeviceContext* dc) { return dc->state.polyFill; });
}
int WINAPI SetStretchBltMode(HDC hdc, int mode) {
    return withDc(hdc, 0, [&](DeviceContext* dc) {
        return mode >= BLACKONWHITE && mode <= HALFTONE ? exchange(dc->state.stretchMode, mode) : 0;
    });
}
int WINAPI GetStretchBltMode(HDC hdc) {
    return withDc(hdc, 0, [](DeviceContext* dc) { return dc->state.stretchMode; });
}
UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
    return withDc(hdc, UINT(GDI_ERROR), [&](DeviceContext* dc) { return exchange(dc->state.textAlign, align); });
}
UINT WINAPI GetTextAlign(HDC hdc) {
    return withDc(hdc, UINT(GDI_ERROR), [](DeviceContext* dc) { return dc->state.textAlign; });
}
int WINAPI SetArcDirection(HDC hdc, int dir) {
    return withDc(hdc, 0, [&](DeviceContext* dc) {
        return dir == AD_CLOCKWISE || dir == AD_COUNTERCLOCKWISE ? exchange(dc->state.arcDirection, dir) : 0;
    });
}
int WINAPI GetArcDirection(HDC hdc) {
    return withDc(hdc, 0, [](DeviceContext* dc) { return dc->state.arcDirection; });
}
int WINAPI SetMapMode(HDC hdc, int mode) {
    // Only the text mapping mode exists: one logical unit is one pixel.
    return withDc(hdc, 0, [&](DeviceContext*) { return mode == MM_TEXT ? MM_TEXT : 0; });
}
int WINAPI GetMapMode(HDC hdc) {
    return withDc(hdc, 0, [](DeviceContext*) { return MM_TEXT; });
}
COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color) {
    return withDc(hdc, COLORREF(CLR_INVALID), [&](DeviceContext* dc) { return exchange(dc->state.dcBrush, color); });
}
COLORREF WINAPI GetDCBrushColor(HDC hdc) {
    return withDc(hdc, COLORREF(CLR_INVALID), [](DeviceContext* dc) { return dc->state.dcBrush; });
}
COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color) {
    return withDc(hdc, COLORREF(CLR_INVALID), [&](DeviceContext* dc) { return exchange(dc->state.dcPen, color); });
}
COLORREF WINAPI GetDCPenColor(HDC hdc) {
    return withDc(hdc, COLORREF(CLR_INVALID), [](DeviceContext* dc) { return dc->state.dcPen; });
}

BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return withDc(hdc, FALSE, [&](DeviceContext* dc) {
        if (lppt) {
            *lppt = dc->state.viewportOrg;
        }
        // The new origins are clamped, so later offsets stay within the coordinate range.
        dc->state.viewportOrg = POINT{clampCoordinate(x), clampCoordinate(y)};
        return TRUE;
    });
}
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint) {
    return withDc(hdc, FALSE, [&](DeviceContext* dc) {
        if (!lppoint) {
            return FALSE;
        }
        *lppoint = dc->state.viewportOrg;
        return TRUE;
    });
}
BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return withDc(hdc, FALSE, [&](DeviceContext* dc) {
        if (lppt) {
            *lppt = dc->state.viewportOrg;
        }
        dc->state.viewportOrg = POINT{clampCoordinate((long long)dc->state.viewportOrg.x + x),
                                      clampCoordinate((long long)dc->state.viewportOrg.y + y)};
        return TRUE;
    });
}
BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return withDc(hdc, FALSE, [&](DeviceContext* dc) {
        if (lppt) {
            *lppt = dc->state.windowOrg;
        }
        dc->state.windowOrg = POINT{clampCoordinate(x), clampCoordinate(y)};
        return TRUE;
    });
}
BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint) {
    return withDc(hdc, FALSE, [&](DeviceContext* dc) {
        if (!lppoint) {
            return FALSE;
        }
        *lppoint = dc->state.windowOrg;
        return TRUE;
    });
}
BOOL WINAPI LPtoDP(HDC hdc, LPPOINT lppt, int c) {
    return withDc(hdc, FALSE, [&](DeviceContext* dc) {
        POINT d = logicalToDevice(dc->state);
        // A null array is treated as nothing to convert, and the call still returns TRUE.
        for (int i = 0; lppt && i < c; ++i) {
            lppt[i].x += d.x;
            lppt[i].y += d.y;
        }
        return TRUE;
    });
}
BOOL WINAPI DPtoLP(HDC hdc, LPPOINT lppt, int c) {
    return withDc(hdc, FALSE, [&](DeviceContext* dc) {
        POINT d = logicalToDevice(dc->state);
        for (int i = 0; lppt && i < c; ++i) {
            lppt[i].x -= d.x;
            lppt[i].y -= d.y;
        }
        return TRUE;
    });
}
BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt) {
    return withDc(hdc, FALSE, [&](DeviceContext* dc) {
        if (!lppt) {
            return FALSE;
        }
        *lppt = dc->state.current;
        return TRUE;
    });
}

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) {
    return ExtSelectClipRgn(hdc, hrgn, RGN_COPY);
}

int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
    return withDc(hdc, int(ERROR), [&](DeviceContext* dc) {
        const Region* region = nullptr;
        if (hrgn) {
            // A handle that is not a region returns ERROR without changing the clip.
            auto* r = lookupAs<RegionObject>(hrgn, OBJ_REGION);
            if (!r) {
                return int(ERROR);
            }
            region = &r->region;
        }
        return setClip(dc, region, mode);
    });
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return withDc(hdc, int(ERROR), [&](DeviceContext* dc) {
        // The rectangle is moved into device coordinates before it is combined.
        Region r(logicalRect(dc, left, top, right, bottom));
        return setClip(dc, &r, RGN_AND);
    });
}

int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return withDc(hdc, int(ERROR), [&](DeviceContext* dc) {
        Region r(logicalRect(dc, left, top, right, bottom));
        return setClip(dc, &r, RGN_DIFF);
    });
}

int WINAPI OffsetClipRgn(HDC hdc, int x, int y) {
    return withDc(hdc, int(ERROR), [&](DeviceContext* dc) {
        // With no clip there is nothing to move, but the current complexity is still returned.
        if (dc->state.hasClip) {
            dc->state.clip.offsetWithin(x, y, kMaxCoordinate);
            dc->clipValid = false;
        }
        return surfaceClipOf(dc).complexity();
    });
}

int WINAPI GetClipBox(HDC hdc, LPRECT lprect) {
    return withDc(hdc, int(ERROR), [&](DeviceContext* dc) {
        if (!lprect) {
            return int(ERROR);
        }
        Target t(dc, false);
        *lprect = t.clip.box();
        // The box is in surface coordinates and is shifted back to logical ones. An empty box is
        // returned as it is.
        if (!t.clip.empty()) {
            OffsetRect(lprect, -t.dx, -t.dy);
        }
        return t.clip.complexity();
    });
}

int WINAPI GetClipRgn(HDC hdc, HRGN hrgn) {
    return withDc(hdc, -1, [&](DeviceContext* dc) {
        auto* r = lookupAs<RegionObject>(hrgn, OBJ_REGION);
        if (!r) {
            return -1;
        }
        // Returns 0 when no clip is set and 1 after copying it, in device coordinates, into the
        // given region.
        if (!dc->state.hasClip) {
            return 0;
        }
        r->region = dc->state.clip;
        return 1;
    });
}

BOOL WINAPI PtVisible(HDC hdc, int x, int y) {
    return withDc(hdc, BOOL(-1), [&](DeviceContext* dc) {
        Target t(dc, false);
        // The logical point is shifted to surface coordinates before it is tested.
        return BOOL(t.clip.contains(x + t.dx, y + t.dy));
    });
}

BOOL WINAPI RectVisible(HDC hdc, const RECT* lprect) {
    return withDc(hdc, FALSE, [&](DeviceContext* dc) {
        if (!lprect) {
            return FALSE;
        }
        Target t(dc, false);
        RECT r = *lprect;
        OffsetRect(&r, t.dx, t.dy);
        return BOOL(t.clip.intersects(r));
    });
}

} // extern "C"
