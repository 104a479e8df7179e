// Painting: each top-level window's surface, the contexts over a window's part of it, update regions,
// WM_PAINT, WM_ERASEBKGND and WM_NCPAINT, and rendering a window into any context.
#include "WindowSystem.h"

#include "../gdi/GdiObjects.h"
#include "MenuHooks.h"

#include <winerror.h>
#include <wingdi.h>

#include <algorithm>
#include <cstring>

namespace tvp::user {

namespace {

// A context the window system made over a surface, and the window it belongs to.
struct OpenContext {
    // The context handle, which ReleaseDC and WindowFromDC look up.
    HDC dc;
    // The window the context was made for. WindowFromDC reports it if the window still exists.
    HWND hwnd;
    // The top-level window whose surface the context draws on. resizeSurface uses it to move
    // contexts to the new surface, and dropSurface uses it to delete them.
    HWND top;
};

// Holds each context made by makeContext until ReleaseDC or dropSurface removes it.
std::vector<OpenContext>& openContexts() {
    static std::vector<OpenContext> list;
    return list;
}

// Width and height are raised to at least 1, so a window of zero size still gets a valid image
// surface. The bitmap belongs to the GDI object table and is removed only through
// gdi::removeObject.
HBITMAP makeSurface(int width, int height) {
    auto b = std::make_unique<gdi::Bitmap>();
    b->width = std::max(width, 1);
    b->height = std::max(height, 1);
    b->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, b->width, b->height);
    // The window system alone deletes its surfaces; DeleteObject on one does nothing.
    b->stock = true;
    return static_cast<HBITMAP>(gdi::addObject(std::move(b)));
}

// Keeps the size and drops the position: {10,20,110,70} becomes {0,0,100,50}.
RECT sizeOf(const RECT& r) {
    return RECT{0, 0, r.right - r.left, r.bottom - r.top};
}

// Places a rectangle of the same size at o: at({5,5}, {10,20,110,70}) gives {5,5,105,55}.
RECT at(POINT o, const RECT& r) {
    return RECT{o.x, o.y, o.x + (r.right - r.left), o.y + (r.bottom - r.top)};
}

// The parent's child list starts at the top of the z-order, so the siblings before c are the ones
// above it. The result is the union of their window rectangles on the surface, skipping hidden
// ones. Without a parent the result is empty.
Region siblingsAbove(const Window* c) {
    Region out;
    Window* parent = find(c->parent);
    if (!parent) {
        return out;
    }
    for (HWND h : parent->children) {
        if (h == c->handle) {
            break;
        }
        Window* s = find(h);
        if (s && (s->style & WS_VISIBLE)) {
            out = Region::combine(out, Region(at(windowOriginOnSurface(s), s->rect)), Region::Op::Or);
        }
    }
    return out;
}

// True when any side of the client rectangle differs from the window rectangle, which means there
// is a frame to paint.
bool hasFrame(const Window* w) {
    return w->client.left != w->rect.left || w->client.top != w->rect.top || w->client.right != w->rect.right ||
           w->client.bottom != w->rect.bottom;
}

// Whether the window and its parents up to (not including) the top-level window are visible, and the
// top-level window too unless a rendering forces it.
bool paintable(const Window* w, bool forceHidden) {
    for (; w; w = parentOf(w)) {
        if (!(w->style & WS_VISIBLE) && !(forceHidden && isTopLevel(w))) {
            return false;
        }
    }
    return true;
}

// Creates the top-level surface on first use. The context's origin is the window's or the client's
// corner on that surface, so drawing at (0,0) lands there. Its clip is the visible region,
// narrowed by limit, which must be in surface coordinates. The context is recorded so that
// ReleaseDC, resizeSurface and dropSurface can find it.
HDC makeContext(Window* w, bool windowArea, bool clipChildren, bool clipSiblings, const Region* limit) {
    Window* top = rootOf(w);
    ensureSurface(top);
    Region visible = visibleRegion(w, !windowArea, clipChildren, clipSiblings);
    if (limit) {
        visible = Region::combine(visible, *limit, Region::Op::And);
    }
    POINT origin = windowArea ? windowOriginOnSurface(w) : clientOriginOnSurface(w);
    HDC dc = gdi::createSurfaceContext(top->surface, origin, visible);
    if (dc) {
        openContexts().push_back(OpenContext{dc, w->handle, top->handle});
    }
    return dc;
}

// Captions are written in the bold form of the default interface font; the font lives as long as the
// process.
HFONT captionFont() {
    // The lambda runs once, on the first call. It copies the default GUI font's description and
    // changes only its weight.
    static HFONT font = [] {
        LOGFONTW lf{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
        lf.lfWeight = FW_BOLD;
        return CreateFontIndirectW(&lf);
    }();
    return font;
}

void fill(HDC dc, int l, int t, int r, int b, int colour) {
    RECT rc{l, t, r, b};
    // A system colour index plus one is passed to FillRect as the brush, a convention FillRect
    // accepts.
    FillRect(dc, &rc, reinterpret_cast<HBRUSH>(INT_PTR(colour + 1)));
}

// One ring of a three-dimensional edge: light on the top and left, dark on the bottom and right.
void ring(HDC dc, const RECT& r, int light, int dark) {
    // The light top and left lines stop one pixel short, so the dark bottom and right lines own
    // the corners. For {0,0,10,10} the top row spans x 0..8 and the bottom row x 0..9.
    fill(dc, r.left, r.top, r.right - 1, r.top + 1, light);
    fill(dc, r.left, r.top, r.left + 1, r.bottom - 1, light);
    fill(dc, r.left, r.bottom - 1, r.right, r.bottom, dark);
    fill(dc, r.right - 1, r.top, r.right, r.bottom, dark);
}

} // namespace

// Sized to the window rectangle at the time of the call. An existing surface is left alone even if
// the window has since changed size.
void ensureSurface(Window* top) {
    if (!top->surface) {
        top->surface = makeSurface(top->rect.right - top->rect.left, top->rect.bottom - top->rect.top);
    }
}

// The overlapping top-left part is copied row by row, at 4 bytes per pixel for CAIRO_FORMAT_RGB24.
// Rows are copied one at a time because the two strides may differ. Going from 300x200 to 200x250
// copies 200x200. Cairo needs a flush before its raw data is read, and mark_dirty after the data
// is written.
void resizeSurface(Window* top) {
    HBITMAP old = top->surface;
    top->surface = makeSurface(top->rect.right - top->rect.left, top->rect.bottom - top->rect.top);
    gdi::Bitmap* from = gdi::lookupBitmap(old);
    gdi::Bitmap* to = gdi::lookupBitmap(top->surface);
    if (from && to && from->surface && to->surface) {
        // What was painted stays where it was; the rest waits for the repaint the resize asks for.
        cairo_surface_flush(from->surface);
        cairo_surface_flush(to->surface);
        int w = std::min(from->width, to->width), h = std::min(from->height, to->height);
        int fs = cairo_image_surface_get_stride(from->surface), ts = cairo_image_surface_get_stride(to->surface);
        unsigned char* fd = cairo_image_surface_get_data(from->surface);
        unsigned char* td = cairo_image_surface_get_data(to->surface);
        for (int y = 0; y < h; ++y) {
            std::memcpy(td + ptrdiff_t(y) * ts, fd + ptrdiff_t(y) * fs, size_t(w) * 4);
        }
        cairo_surface_mark_dirty(to->surface);
    }
    // Open contexts on this top-level window are moved to the new surface and have their clip
    // recomputed. The old surface is removed only after this, when no context points at it any
    // more.
    for (const auto& c : openContexts()) {
        if (c.top == top->handle) {
            if (gdi::DeviceContext* dc = gdi::lookupDc(c.dc)) {
                dc->surface = top->surface;
                dc->clipValid = false;
            }
        }
    }
    if (old) {
        gdi::removeObject(old);
    }
}

// Deletes every open context on this surface before removing the surface itself, so no context is
// left drawing onto a removed bitmap.
void dropSurface(Window* top) {
    auto& list = openContexts();
    for (auto it = list.begin(); it != list.end();) {
        if (it->top == top->handle) {
            DeleteDC(it->dc);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    if (top->surface) {
        gdi::removeObject(top->surface);
        top->surface = nullptr;
    }
}

// The result is in surface coordinates. It is empty if the window, or any ancestor below the
// top-level window, is hidden; the top-level window itself is not checked, so it can be rendered
// while hidden. The area is then cut by the siblings above it, narrowed to each ancestor's client
// area, clamped to the surface, and stripped of visible children when clipChildren is set.
Region visibleRegion(Window* w, bool clientArea, bool clipChildren, bool clipSiblings) {
    Window* top = rootOf(w);
    POINT o = clientArea ? clientOriginOnSurface(w) : windowOriginOnSurface(w);
    Region r(at(o, clientArea ? w->client : w->rect));
    for (Window* c = w; c != top; c = parentOf(c)) {
        if (!(c->style & WS_VISIBLE)) {
            return Region();
        }
    }
    if (clipSiblings && w != top) {
        r = Region::combine(r, siblingsAbove(w), Region::Op::Diff);
    }
    Window* c = w;
    for (Window* p = parentOf(c); p; c = p, p = parentOf(p)) {
        r = Region::combine(r, Region(at(clientOriginOnSurface(p), p->client)), Region::Op::And);
        // An ancestor with WS_CLIPSIBLINGS also loses the siblings above it. The window's own
        // siblings are left to the clipSiblings argument.
        if (c != w && p != nullptr && (c->style & WS_CLIPSIBLINGS)) {
            r = Region::combine(r, siblingsAbove(c), Region::Op::Diff);
        }
    }
    r = Region::combine(r, Region(sizeOf(top->rect)), Region::Op::And);
    if (clipChildren) {
        for (HWND h : w->children) {
            Window* k = find(h);
            if (k && (k->style & WS_VISIBLE)) {
                r = Region::combine(r, Region(at(windowOriginOnSurface(k), k->rect)), Region::Op::Diff);
            }
        }
    }
    return r;
}

void invalidate(Window* w, const Region* client, UINT flags) {
    if (!paintable(w, flags & kForceHidden)) {
        return;
    }
    // The region arrives in client coordinates and is cut to the client area, so anything outside
    // it changes nothing here.
    Region area(sizeOf(w->client));
    Region r = client ? Region::combine(*client, area, Region::Op::And) : area;
    if (flags & RDW_INVALIDATE) {
        w->update = Region::combine(w->update, r, Region::Op::Or);
        if ((flags & RDW_ERASE) && !r.empty()) {
            w->erase = true;
        }
        if ((flags & RDW_FRAME) && hasFrame(w)) {
            w->frameInvalid = true;
        }
        if (flags & RDW_INTERNALPAINT) {
            w->internalPaint = true;
        }
    }
    if (flags & RDW_VALIDATE) {
        w->update = Region::combine(w->update, r, Region::Op::Diff);
        // Validating drops the erase request only once nothing is left to update. A partly
        // validated window still erases what remains.
        if (w->update.empty()) {
            w->erase = false;
        }
        if (flags & RDW_NOFRAME) {
            w->frameInvalid = false;
        }
        if (flags & RDW_NOINTERNALPAINT) {
            w->internalPaint = false;
        }
    }
    if ((flags & RDW_NOERASE) && (flags & RDW_INVALIDATE)) {
        w->erase = false;
    }
    // Children are included if RDW_ALLCHILDREN is given. Otherwise they are included unless
    // RDW_NOCHILDREN is given or the window has WS_CLIPCHILDREN.
    bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    if (!children) {
        return;
    }
    // The region as a whole (client and frame) reaches each child it touches; a covered frame is
    // repainted with the client.
    Region whole = client ? *client : Region(sizeOf(w->client));
    for (HWND h : w->children) {
        Window* c = find(h);
        if (!c || !(c->style & WS_VISIBLE)) {
            continue;
        }
        Region part = Region::combine(whole, Region(c->rect), Region::Op::And);
        if (part.empty()) {
            continue;
        }
        // Child rectangles are in this window's client coordinates, so the overlap is moved by the
        // child's client corner into the child's client coordinates. For a child with rect
        // {10,10,110,60} and client {12,12,108,58}, the region {0,0,50,50} gives {10,10,50,50},
        // then {-2,-2,38,38}. The recursive call cuts it to {0,0,38,38}, and the added RDW_FRAME
        // marks the covered frame.
        part.offset(-c->client.left, -c->client.top);
        UINT childFlags = flags;
        if (flags & RDW_INVALIDATE) {
            childFlags |= RDW_FRAME;
        }
        invalidate(c, &part, childFlags);
    }
}

// The frame is drawn first, then the background, limited to the update region moved onto the
// surface. The update region itself is kept, so a WM_PAINT is still due afterwards. The window is
// looked up again after WM_NCPAINT, since that handler may destroy it.
void eraseNow(Window* w) {
    HWND hwnd = w->handle;
    if (w->frameInvalid) {
        w->frameInvalid = false;
        send(hwnd, WM_NCPAINT, 1, 0);
        if (!(w = find(hwnd))) {
            return;
        }
    }
    if (w->erase && !w->update.empty()) {
        w->erase = false;
        Region limit = w->update;
        POINT o = clientOriginOnSurface(w);
        limit.offset(o.x, o.y);
        HDC dc = makeContext(w, false, w->style & WS_CLIPCHILDREN, w->style & WS_CLIPSIBLINGS, &limit);
        send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(hwnd, dc);
    }
}

bool needsPaint(const Window* w) {
    return !w->update.empty() || w->internalPaint || w->frameInvalid;
}

namespace {

// Searches depth first, each window before its children. A hidden or message-only window hides its
// whole subtree. Once the filter window is reached, inFilter stays true below it, so the filter
// window and its descendants can match.
HWND searchPaint(HWND hwnd, HWND filter, bool inFilter) {
    Window* w = find(hwnd);
    if (!w || !(w->style & WS_VISIBLE) || w->messageOnly) {
        return nullptr;
    }
    inFilter = inFilter || hwnd == filter;
    if (inFilter && needsPaint(w)) {
        return hwnd;
    }
    for (HWND c : w->children) {
        if (HWND found = searchPaint(c, filter, inFilter)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

// Takes the top-level windows in z-order and returns the first match. The window keeps being
// returned until its update region and paint flags are cleared.
HWND findPaintWindow(HWND filter) {
    for (HWND top : desktop()->children) {
        if (HWND found = searchPaint(top, filter, filter == nullptr)) {
            return found;
        }
    }
    return nullptr;
}

// WM_PAINT is sent, not posted, so painting is done when this returns. The child list is copied
// before the recursion because painting may change it. Hidden children are skipped along with
// their subtrees.
void paintNow(Window* w, bool children) {
    HWND hwnd = w->handle;
    if (needsPaint(w)) {
        send(hwnd, WM_PAINT, 0, 0);
        if (Window* again = find(hwnd); again && again->frameInvalid) {
            // A WM_PAINT that did not call BeginPaint leaves the frame; it is drawn here so that a
            // rendering never shows a frame that was never painted.
            eraseNow(again);
        }
    }
    if (!children || !(w = find(hwnd))) {
        return;
    }
    std::vector<HWND> list = w->children;
    for (HWND c : list) {
        if (Window* cw = find(c); cw && (cw->style & WS_VISIBLE)) {
            paintNow(cw, true);
        }
    }
}

// Coordinates are relative to the window's top-left, so dc must have its origin at the window's
// corner. A border of 1 is drawn as a single frame line. A wider border is filled with the face
// colour and given two raised rings.
void drawFrame(Window* w, HDC dc) {
    Frame f = frameOf(w);
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    int b = f.border;
    if (b == 1) {
        fill(dc, 0, 0, width, 1, COLOR_WINDOWFRAME);
        fill(dc, 0, 0, 1, height, COLOR_WINDOWFRAME);
        fill(dc, 0, height - 1, width, height, COLOR_WINDOWFRAME);
        fill(dc, width - 1, 0, width, height, COLOR_WINDOWFRAME);
    } else if (b > 1) {
        fill(dc, 0, 0, width, b, COLOR_3DFACE);
        fill(dc, 0, 0, b, height, COLOR_3DFACE);
        fill(dc, 0, height - b, width, height, COLOR_3DFACE);
        fill(dc, width - b, 0, width, height, COLOR_3DFACE);
        ring(dc, RECT{0, 0, width, height}, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        ring(dc, RECT{1, 1, width - 1, height - 1}, COLOR_3DHILIGHT, COLOR_3DSHADOW);
    }
    int y = b;
    if (f.caption) {
        bool active = w->ncActive;
        // The caption colour fills all but the last row of the caption, and the last row is a
        // one-pixel face-coloured separator.
        fill(dc, b, y, width - b, y + f.caption - 1, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        fill(dc, b, y + f.caption - 1, width - b, y + f.caption, COLOR_3DFACE);
        if (w->style & WS_SYSMENU) {
            // The close box: a face-coloured square at the right end of the caption.
            fill(dc, width - b - f.caption + 2, y + 2, width - b - 2, y + f.caption - 3, COLOR_3DFACE);
        }
        if (!w->text.empty()) {
            int saved = SaveDC(dc);
            SelectObject(dc, captionFont());
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
            // The text starts 3 pixels inside the border and stops 2 pixels short of the close
            // box, or short of the border when there is no close box. It is cut with an ellipsis
            // when too long.
            RECT text{b + 3, y, width - b - ((w->style & WS_SYSMENU) ? f.caption : 0) - 2, y + f.caption - 1};
            DrawTextW(dc, w->text.c_str(), int(w->text.size()), &text,
                      DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            RestoreDC(dc, saved);
        }
        y += f.caption;
    }
    if (f.menu) {
        RECT bar{b, y, width - b, y + f.menu};
        drawMenuBar(w->handle, dc, bar);
        y += f.menu;
    }
    // The area below the caption and the menu, inside the border, gets the client edge. Its rings
    // are sunken: dark on the top and left, light on the bottom and right.
    RECT inner{b, y, width - b, height - b};
    if (f.edge == 2) {
        ring(dc, inner, COLOR_3DSHADOW, COLOR_3DHILIGHT);
        ring(dc, RECT{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1}, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    } else if (f.edge == 1) {
        ring(dc, inner, COLOR_3DSHADOW, COLOR_3DHILIGHT);
    }
    // The client rectangle moved into window-relative coordinates. The scroll bars lie against its
    // right and bottom sides.
    RECT c{w->client.left - w->rect.left, w->client.top - w->rect.top, w->client.right - w->rect.left,
           w->client.bottom - w->rect.top};
    if (f.vscroll) {
        fill(dc, c.right, c.top, c.right + f.vscroll, c.bottom, COLOR_SCROLLBAR);
    }
    if (f.hscroll) {
        fill(dc, c.left, c.bottom, c.right, c.bottom + f.hscroll, COLOR_SCROLLBAR);
    }
    if (f.vscroll && f.hscroll) {
        fill(dc, c.right, c.bottom, c.right + f.vscroll, c.bottom + f.hscroll, COLOR_3DFACE);
    }
}

} // namespace tvp::user

using namespace tvp::user;

namespace {

Region regionOf(HRGN rgn) {
    // A handle that is not a region gives an empty region.
    auto* r = tvp::gdi::lookupAs<tvp::gdi::RegionObject>(rgn, OBJ_REGION);
    return r ? r->region : Region();
}

HDC screenContext() {
    HBITMAP screen = tvp::gdi::screenBitmap();
    tvp::gdi::Bitmap* b = tvp::gdi::lookupBitmap(screen);
    // This context covers the whole screen bitmap and is not recorded, so ReleaseDC deletes it
    // through its second path.
    return tvp::gdi::createSurfaceContext(screen, POINT{0, 0}, Region(RECT{0, 0, b->width, b->height}));
}

BOOL redraw(HWND hWnd, const Region* region, UINT flags) {
    Window* w = hWnd ? findOrFail(hWnd) : desktop();
    if (!w) {
        return FALSE;
    }
    // Every top-level window is redrawn whole: the given region is dropped, and RDW_ALLCHILDREN is
    // added so that descendants follow. The list is copied because painting may change it.
    if (w->isDesktop) {
        // The desktop stands for every top-level window.
        std::vector<HWND> tops = w->children;
        for (HWND h : tops) {
            if (Window* t = find(h)) {
                redraw(h, nullptr, flags | RDW_ALLCHILDREN);
                (void)t;
            }
        }
        return TRUE;
    }
    invalidate(w, region, flags);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        // The reference keeps the record alive while its procedures run. RDW_UPDATENOW paints,
        // which also erases and draws the frame. RDW_ERASENOW alone only erases and draws the
        // frame.
        WindowRef ref = findRef(hWnd);
        if (flags & RDW_UPDATENOW) {
            paintNow(ref.get(), (flags & RDW_ALLCHILDREN) || !(flags & RDW_NOCHILDREN));
        } else {
            eraseNow(ref.get());
        }
    }
    return TRUE;
}

} // namespace

extern "C" {

// A null handle or the desktop gets a context over the whole screen. The class styles
// WS_CLIPCHILDREN and WS_CLIPSIBLINGS add to the flags. DCX_CACHE has no effect here.
HDC WINAPI GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags) {
    if (!hWnd || hWnd == desktopHandle()) {
        return screenContext();
    }
    Window* w = findOrFail(hWnd);
    if (!w) {
        return nullptr;
    }
    bool windowArea = flags & DCX_WINDOW;
    bool clipChildren = (flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN);
    bool clipSiblings = (flags & DCX_CLIPSIBLINGS) || (w->style & WS_CLIPSIBLINGS);
    Region limit;
    const Region* limitPtr = nullptr;
    if (hrgnClip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        // The clip region is in screen coordinates; the surface starts at the top-level window.
        Region r = regionOf(hrgnClip);
        RECT top = windowRectOnScreen(rootOf(w));
        // For a top-level window at (100,50), the screen region {120,60,220,160} becomes
        // {20,10,120,110} on the surface.
        r.offset(-top.left, -top.top);
        if (flags & DCX_EXCLUDERGN) {
            // The exclusion is taken as everything inside the ±0x7FFF box minus the given region.
            Region all(RECT{-0x7FFF, -0x7FFF, 0x7FFF, 0x7FFF});
            r = Region::combine(all, r, Region::Op::Diff);
        }
        limit = std::move(r);
        limitPtr = &limit;
    }
    return makeContext(w, windowArea, clipChildren, clipSiblings, limitPtr);
}

HDC WINAPI GetDC(HWND hWnd) {
    return GetDCEx(hWnd, nullptr, DCX_CACHE);
}

HDC WINAPI GetWindowDC(HWND hWnd) {
    return GetDCEx(hWnd, nullptr, DCX_WINDOW | DCX_CACHE);
}

// A recorded context is removed from the list and deleted. Any other context is deleted unless it
// is a memory context; a memory context, or a handle with no context, answers 0. hWnd is not
// consulted.
int WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
    auto& list = openContexts();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->dc == hDC) {
            list.erase(it);
            return DeleteDC(hDC) ? 1 : 0;
        }
    }
    tvp::gdi::DeviceContext* dc = tvp::gdi::lookupDc(hDC);
    if (!dc || dc->memory) {
        return 0;
    }
    return DeleteDC(hDC) ? 1 : 0;
}

HWND WINAPI WindowFromDC(HDC hDC) {
    for (const auto& c : openContexts()) {
        if (c.dc == hDC) {
            // Returns null once the window has been destroyed, even while the context is still
            // open.
            return find(c.hwnd) ? c.hwnd : nullptr;
        }
    }
    return nullptr;
}

// Any invalid frame is drawn first. The reference lets the dead flag be read after the WM_NCPAINT
// handler ran.
HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    WindowRef w = findRef(hWnd);
    if (!w || w->dead || !lpPaint) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (w->frameInvalid) {
        w->frameInvalid = false;
        send(hWnd, WM_NCPAINT, 1, 0);
        if (w->dead) {
            return nullptr;
        }
    }
    // The update region and every paint flag are cleared before any painting, so findPaintWindow
    // stops reporting the window even if the procedure draws nothing. With an empty update region,
    // as for an internal paint, the context's clip is empty and rcPaint stays all zero.
    Region update = std::move(w->update);
    w->update = Region();
    w->internalPaint = false;
    bool erase = w->erase;
    w->erase = false;
    Region limit = update;
    POINT o = clientOriginOnSurface(w.get());
    limit.offset(o.x, o.y);
    HDC dc = makeContext(w.get(), false, w->style & WS_CLIPCHILDREN, w->style & WS_CLIPSIBLINGS, &limit);
    std::memset(lpPaint, 0, sizeof *lpPaint);
    lpPaint->hdc = dc;
    if (!update.empty()) {
        RECT box = update.box();
        RECT client = sizeOf(w->client);
        RECT& p = lpPaint->rcPaint;
        // rcPaint is the update region's bounding box cut to the client area. If the cut leaves
        // nothing, it stays at zero.
        p = RECT{std::max(box.left, client.left), std::max(box.top, client.top), std::min(box.right, client.right),
                 std::min(box.bottom, client.bottom)};
        if (p.left >= p.right || p.top >= p.bottom) {
            p = RECT{0, 0, 0, 0};
        }
    }
    if (erase && dc) {
        // fErase becomes TRUE when the handler answered 0, which means it did not erase, so the
        // painting code must. Nothing is sent unless an erase was requested.
        lpPaint->fErase = send(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    }
    return dc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
    if (!lpPaint) {
        return FALSE;
    }
    // The context is released and TRUE returned whatever the release reports. A null paint
    // structure gives FALSE.
    ReleaseDC(hWnd, lpPaint->hdc);
    return TRUE;
}

BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags) {
    Region region;
    const Region* r = nullptr;
    // A region takes precedence over the rectangle. With neither, the whole client area is used.
    if (hrgnUpdate) {
        region = regionOf(hrgnUpdate);
        r = &region;
    } else if (lprcUpdate) {
        region = Region(*lprcUpdate);
        r = &region;
    }
    return redraw(hWnd, r, flags);
}

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
    return RedrawWindow(hWnd, lpRect, nullptr, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0));
}

BOOL WINAPI InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
    return RedrawWindow(hWnd, nullptr, hRgn, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0));
}

BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect) {
    // RDW_NOCHILDREN keeps validation to this window alone.
    return RedrawWindow(hWnd, lpRect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL WINAPI ValidateRgn(HWND hWnd, HRGN hRgn) {
    return RedrawWindow(hWnd, nullptr, hRgn, RDW_VALIDATE | RDW_NOCHILDREN);
}

// The rectangle is the bounding box in client coordinates, or all zero when nothing is pending.
// bErase draws the frame and erases now, but the update region stays, and the answer is whether it
// was non-empty.
BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
    Window* w = findOrFail(hWnd);
    if (!w) {
        return FALSE;
    }
    RECT box{0, 0, 0, 0};
    if (!w->update.empty()) {
        box = w->update.box();
    }
    if (lpRect) {
        *lpRect = box;
    }
    bool any = !w->update.empty();
    if (any && bErase) {
        eraseNow(w);
    }
    return any;
}

// The update region is copied into the caller's existing region object. The returned complexity is
// taken before any erase, since the erase runs window code.
int WINAPI GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
    Window* w = findOrFail(hWnd);
    auto* target = tvp::gdi::lookupAs<tvp::gdi::RegionObject>(hRgn, OBJ_REGION);
    if (!w || !target) {
        return ERROR;
    }
    target->region = w->update;
    int kind = w->update.complexity();
    if (!w->update.empty() && bErase) {
        eraseNow(w);
    }
    return kind;
}

// Paints the window and its visible descendants now. A window with nothing pending gets no
// WM_PAINT.
BOOL WINAPI UpdateWindow(HWND hWnd) {
    WindowRef w = findRef(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    paintNow(w.get(), true);
    return TRUE;
}

BOOL WINAPI PrintWindow(HWND hwnd, HDC hdcBlt, UINT nFlags) {
    WindowRef w = findRef(hwnd);
    if (!w || w->isDesktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!tvp::gdi::lookupDc(hdcBlt)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The window and its children paint themselves anew onto the surface (a hidden top-level window
    // included), and the result is copied out.
    invalidate(w.get(), nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | kForceHidden);
    paintNow(w.get(), true);
    if (w->dead) {
        return FALSE;
    }
    Window* top = rootOf(w.get());
    ensureSurface(top);
    bool clientOnly = nFlags & PW_CLIENTONLY;
    POINT origin = clientOnly ? clientOriginOnSurface(w.get()) : windowOriginOnSurface(w.get());
    RECT size = sizeOf(clientOnly ? w->client : w->rect);
    tvp::gdi::Bitmap* b = tvp::gdi::lookupBitmap(top->surface);
    // The source context's origin is at the window's or the client's corner, so BitBlt reads from
    // (0,0) for the window's or the client's size. This context is not recorded and is deleted
    // right after the copy.
    HDC source = tvp::gdi::createSurfaceContext(top->surface, origin, Region(RECT{0, 0, b->width, b->height}));
    BOOL ok = BitBlt(hdcBlt, 0, 0, size.right, size.bottom, source, 0, 0, SRCCOPY);
    DeleteDC(source);
    return ok;
}

} // extern "C"
