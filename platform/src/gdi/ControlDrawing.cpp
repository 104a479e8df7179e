// The drawing helpers of the standard controls' classic look: edges, frame controls (buttons, check
// boxes, radio buttons, scroll arrows), focus rectangles and images drawn in a state (DrawStateW).
#include "GdiObjects.h"
#include "Raster.h"

#include <tvp/testing/icon.h>

#include <winerror.h>

#include <algorithm>
#include <functional>
#include <optional>

using namespace tvp::gdi;

namespace {

// Stops the recorder for the length of a helper, so that it logs the helper's call and not the parts
// it is drawn with.
class QuietRecorder {
public:
    // Saves the context's recording list and detaches it, so calls made while this object lives
    // (DrawTextW, DrawIconEx, the callback) find no list and log nothing. The destructor puts the
    // list back on every return path, including the early FALSE returns of DrawStateW.
    explicit QuietRecorder(DeviceContext* dc) : m_dc(dc), m_saved(dc->recording) { dc->recording = nullptr; }
    ~QuietRecorder() { m_dc->recording = m_saved; }
    QuietRecorder(const QuietRecorder&) = delete;
    QuietRecorder& operator=(const QuietRecorder&) = delete;

private:
    DeviceContext* m_dc;
    // The list attached at construction, put back as it was even when it was null.
    std::vector<tvp::DrawingCall>* m_saved;
};

// Paints in logical coordinates on one context.
class Painter {
public:
    // The Target is opened for writing. Its dx and dy are computed once here from the viewport,
    // window and surface origins, so origin changes made on the context later are not seen by this
    // Painter.
    explicit Painter(DeviceContext* dc) : m_target(dc, true) {}
    // Looks up a system colour and converts it to the target's pixel form, passing whether the
    // target is monochrome.
    uint32_t colour(int sysIndex) const { return toPixel(sysColor(sysIndex), m_target.mono()); }
    uint32_t pixelOf(COLORREF c) const { return toPixel(c, m_target.mono()); }
    void fill(const RECT& r, uint32_t pixel, int rop2 = R2_COPYPEN) {
        // Empty or inverted rectangles draw nothing, so callers may pass a rectangle that an edge
        // has shrunk to zero.
        if (r.left >= r.right || r.top >= r.bottom) {
            return;
        }
        // The logical-to-device offset is added in long long and clamped, so coordinates near the
        // int limits cannot wrap. Target::fillRect then limits the fill to the clip bands.
        m_target.fillRect(RECT{clampCoordinate((long long)r.left + m_target.dx), clampCoordinate((long long)r.top + m_target.dy),
                               clampCoordinate((long long)r.right + m_target.dx),
                               clampCoordinate((long long)r.bottom + m_target.dy)},
                          pixel, rop2);
    }
    void point(int x, int y, uint32_t pixel, int rop2 = R2_COPYPEN) { fill(RECT{x, y, x + 1, y + 1}, pixel, rop2); }
    // Every other pixel of the rectangle, starting at its top-left corner.
    void dither(const RECT& r, uint32_t pixel) {
        for (int y = r.top; y < r.bottom; ++y) {
            // Odd rows start one pixel further right, which gives a checkerboard. For example, r =
            // {0,0,4,2} paints (0,0), (2,0), (1,1) and (3,1).
            for (int x = r.left + ((y - r.top) & 1); x < r.right; x += 2) {
                point(x, y, pixel);
            }
        }
    }
    void region(const Region& shape, uint32_t pixel) {
        // Moves a copy, so the caller's region stays in logical coordinates and can be painted
        // again.
        Region moved = shape;
        moved.offset(m_target.dx, m_target.dy);
        m_target.fillRegion(moved, pixel, R2_COPYPEN);
    }
    Target& target() { return m_target; }

private:
    Target m_target;
};

// System colour indices, turned into pixels only when the border is drawn.
struct BorderColours {
    int topLeft;
    int bottomRight;
};

// Draws one border one pixel wide on the chosen sides and shrinks the rectangle past it. The
// top-left sides are drawn first, so the bottom-right colour holds the top-right and bottom-left corners.
void drawBorder(Painter& p, RECT& r, UINT sides, uint32_t topLeft, uint32_t bottomRight) {
    // An empty rectangle gets no border, and r is left unchanged.
    if (r.left >= r.right || r.top >= r.bottom) {
        return;
    }
    if (sides & BF_TOP) {
        p.fill(RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    }
    if (sides & BF_LEFT) {
        p.fill(RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    }
    if (sides & BF_BOTTOM) {
        p.fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    }
    if (sides & BF_RIGHT) {
        p.fill(RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    }
    if (sides & BF_LEFT) {
        ++r.left;
    }
    if (sides & BF_TOP) {
        ++r.top;
    }
    if (sides & BF_RIGHT) {
        --r.right;
    }
    if (sides & BF_BOTTOM) {
        --r.bottom;
    }
    // A side that is one pixel thin and is drawn on both sides would end inverted; the clamp
    // leaves it empty instead. For example, {0,0,1,5} with BF_RECT becomes {1,1,1,4}.
    r.right = std::max(r.left, r.right);
    r.bottom = std::max(r.top, r.bottom);
}

// Draws the outer layer and then the inner layer, each as a one-pixel border that shrinks r, and
// then fills the middle if asked. r ends as the interior, which DrawEdge returns on BF_ADJUST.
// When both the raised and the sunken bit of a layer are set, raised wins.
void drawEdge(Painter& p, RECT& r, UINT edge, UINT flags) {
    UINT sides = flags & BF_RECT;
    bool soft = (flags & BF_SOFT) != 0;
    std::optional<BorderColours> outer, inner;
    // BF_SOFT swaps the top-left colours between the outer and inner layers; the bottom-right
    // colours stay as they are.
    if (edge & BDR_RAISEDOUTER) {
        outer = BorderColours{soft ? COLOR_3DHILIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW};
    } else if (edge & BDR_SUNKENOUTER) {
        outer = BorderColours{soft ? COLOR_3DDKSHADOW : COLOR_3DSHADOW, COLOR_3DHILIGHT};
    }
    if (edge & BDR_RAISEDINNER) {
        inner = BorderColours{soft ? COLOR_3DLIGHT : COLOR_3DHILIGHT, COLOR_3DSHADOW};
    } else if (edge & BDR_SUNKENINNER) {
        inner = BorderColours{soft ? COLOR_3DSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT};
    }
    // Flat and monochrome edges are one frame colour outside and the middle's colour inside.
    int middle = (flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE;
    // Only layers that the edge bits asked for are recoloured. An edge with only an inner layer
    // therefore gets no frame line, just a border in the middle colour.
    if (flags & (BF_FLAT | BF_MONO)) {
        int frame = (flags & BF_MONO) ? COLOR_WINDOWFRAME : COLOR_3DSHADOW;
        if (outer) {
            outer = BorderColours{frame, frame};
        }
        if (inner) {
            inner = BorderColours{middle, middle};
        }
    }
    if (outer) {
        drawBorder(p, r, sides, p.colour(outer->topLeft), p.colour(outer->bottomRight));
    }
    if (inner) {
        drawBorder(p, r, sides, p.colour(inner->topLeft), p.colour(inner->bottomRight));
    }
    // The fill covers what is left inside both borders: the window colour under BF_MONO, the face
    // colour otherwise.
    if (flags & BF_MIDDLE) {
        p.fill(r, p.colour(middle));
    }
}

// The square of side min(width, height) centred in a rectangle.
RECT centredSquare(const RECT& r) {
    int w = r.right - r.left, h = r.bottom - r.top, s = std::max(0, std::min(w, h));
    // Odd leftovers round down. For example, {0,0,20,13} gives s = 13, x = 3, y = 0, so
    // {3,0,16,13}. A negative width or height gives a zero square.
    int x = r.left + (w - s) / 2, y = r.top + (h - s) / 2;
    return RECT{x, y, x + s, y + s};
}

// Shrinks each side by d. When d is more than half the size, the result collapses to an empty
// rectangle at the moved top-left corner; for example, inset({0,0,3,3}, 2) is {2,2,2,2}.
RECT inset(RECT r, int d) {
    r.left += d;
    r.top += d;
    r.right -= d;
    r.bottom -= d;
    r.right = std::max(r.left, r.right);
    r.bottom = std::max(r.top, r.bottom);
    return r;
}

// The classic tick: 7 x 7 pixels.
constexpr const char* kTick[7] = {
    "......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#....",
};

// Draws a sunken two-pixel edge, then fills the interior unless DFCS_TRANSPARENT is set, then
// draws the tick in the interior. DrawFrameControl passes the square from centredSquare.
void drawCheckBox(Painter& p, const RECT& box, UINT state) {
    RECT r = box;
    UINT edgeFlags = BF_RECT | ((state & DFCS_FLAT) ? BF_FLAT : 0) | ((state & DFCS_MONO) ? BF_MONO : 0);
    drawEdge(p, r, EDGE_SUNKEN, edgeFlags);
    // The third state needs both bits. It shows a checkered face and a tick in the shadow colour.
    bool third = (state & DFCS_BUTTON3STATE) && (state & DFCS_CHECKED);
    if (!(state & DFCS_TRANSPARENT)) {
        if (third) {
            p.fill(r, p.colour(COLOR_3DFACE));
            p.dither(r, p.colour(COLOR_3DHILIGHT));
        } else {
            // Pushed or inactive boxes take the face colour instead of the window colour.
            p.fill(r, p.colour((state & (DFCS_PUSHED | DFCS_INACTIVE)) ? COLOR_3DFACE : COLOR_WINDOW));
        }
    }
    if (!(state & DFCS_CHECKED)) {
        return;
    }
    uint32_t ink = p.colour((state & DFCS_INACTIVE) || third ? COLOR_3DSHADOW : COLOR_WINDOWTEXT);
    // Centres the 7x7 pattern in the interior. In an interior narrower than 7 the start lies
    // before r.left; for example, width 5 gives (5 - 7) / 2 = -1.
    int x0 = r.left + (r.right - r.left - 7) / 2, y0 = r.top + (r.bottom - r.top - 7) / 2;
    RECT limit = r;
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            // Only pattern pixels that fall inside the interior are drawn, so a small box cuts the
            // tick instead of letting it overrun the edge.
            if (kTick[y][x] == '#' && x0 + x >= limit.left && x0 + x < limit.right && y0 + y >= limit.top &&
                y0 + y < limit.bottom) {
                p.point(x0 + x, y0 + y, ink);
            }
        }
    }
}

// Only the width is read, because DrawFrameControl passes a square. Three ellipses, inset by 0, 1
// and 2 pixels, give two one-pixel rings by difference. The rings are drawn first, then the
// inside, then the dot.
void drawRadio(Painter& p, const RECT& box, UINT state) {
    int s = box.right - box.left;
    if (s <= 0) {
        return;
    }
    auto ellipse = [&](int d) { return ellipseRegion(inset(box, d), box.top, box.bottom); };
    // Pixels above the diagonal from bottom-left to top-right take the top-left colour.
    auto half = [&](const Region& ring, bool topLeft) {
        std::vector<Span> spans;
        for (const auto& band : ring.bands()) {
            for (int y = band.top; y < band.bottom; ++y) {
                for (const auto& [a, b] : band.xs) {
                    for (int x = a; x < b; ++x) {
                        // Compares against the anti-diagonal through the box centre using doubled
                        // coordinates, so everything stays in integers. For example, with s = 12
                        // and the box at 0, pixel (2,3) gives (5 - 12) + (7 - 12) = -12, which is
                        // top-left. A pixel whose sum is exactly 0 goes to the bottom-right.
                        bool tl = (2 * x + 1 - 2 * box.left - s) + (2 * y + 1 - 2 * box.top - s) < 0;
                        if (tl == topLeft) {
                            spans.push_back(Span{y, x, x + 1});
                        }
                    }
                }
            }
        }
        return Region::fromSpans(std::move(spans));
    };
    Region outer = ellipse(0), middle = ellipse(1), inner = ellipse(2);
    Region ring1 = Region::combine(outer, middle, Region::Op::Diff);
    Region ring2 = Region::combine(middle, inner, Region::Op::Diff);
    // The mask variant ignores every other state bit: a white box with the whole outer ellipse in
    // black.
    if (state & DFCS_BUTTONRADIOMASK) {
        p.fill(box, p.pixelOf(RGB(255, 255, 255)));
        p.region(outer, p.pixelOf(RGB(0, 0, 0)));
        return;
    }
    if (state & (DFCS_FLAT | DFCS_MONO)) {
        int frame = (state & DFCS_MONO) ? COLOR_WINDOWFRAME : COLOR_3DSHADOW;
        p.region(ring1, p.colour(frame));
        p.region(ring2, p.colour(COLOR_WINDOW));
    } else {
        // Outer ring: shadow above the diagonal and highlight below. Inner ring: dark shadow above
        // and light below. Together they give the sunken look.
        p.region(half(ring1, true), p.colour(COLOR_3DSHADOW));
        p.region(half(ring1, false), p.colour(COLOR_3DHILIGHT));
        p.region(half(ring2, true), p.colour(COLOR_3DDKSHADOW));
        p.region(half(ring2, false), p.colour(COLOR_3DLIGHT));
    }
    if (!(state & DFCS_TRANSPARENT)) {
        p.region(inner, p.colour((state & (DFCS_PUSHED | DFCS_INACTIVE)) ? COLOR_3DFACE : COLOR_WINDOW));
    }
    if (state & DFCS_CHECKED) {
        // The dot is inset by a third of the side, but by at least 3. For example, s = 13 gives d
        // = 4, which leaves a 5x5 ellipse.
        int d = std::max(3, s / 3);
        p.region(ellipse(d), p.colour((state & DFCS_INACTIVE) ? COLOR_3DSHADOW : COLOR_WINDOWTEXT));
    }
}

// A filled triangle pointing in one direction, centred in the rectangle: rows of 1, 3, 5 ... pixels.
void drawArrow(Painter& p, const RECT& r, int direction, uint32_t pixel) {
    int side = std::min(r.right - r.left, r.bottom - r.top);
    // Row count grows with the smaller side. For example, side 16 gives 4 rows, 1, 3, 5 and 7
    // pixels wide. along then runs from -2 to 1, which centres the triangle on the middle point.
    int rows = std::max(1, (side + 2) / 4);
    int cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
    for (int i = 0; i < rows; ++i) {
        int half = i; // row i of the triangle, counted from its tip, spans 2i + 1 pixels
        int along = i - rows / 2;
        switch (direction) {
        case DFCS_SCROLLUP:
            // For up, the tip is the highest row and the rows widen going down.
            p.fill(RECT{cx - half, cy + along, cx + half + 1, cy + along + 1}, pixel);
            break;
        case DFCS_SCROLLDOWN:
        case DFCS_SCROLLCOMBOBOX:
            // Down and combo-box arrows mirror the up arrow's rows through the centre.
            p.fill(RECT{cx - half, cy - along, cx + half + 1, cy - along + 1}, pixel);
            break;
        case DFCS_SCROLLLEFT:
            p.fill(RECT{cx + along, cy - half, cx + along + 1, cy + half + 1}, pixel);
            break;
        case DFCS_SCROLLRIGHT:
            p.fill(RECT{cx - along, cy - half, cx - along + 1, cy + half + 1}, pixel);
            break;
        // Any other direction value draws nothing.
        default:
            break;
        }
    }
}

bool drawPushButton(Painter& p, RECT& r, UINT state) {
    // Raised buttons get the soft edge and sunken ones do not. A checked button is drawn down like
    // a pushed one.
    UINT flags = BF_RECT | ((state & DFCS_FLAT) ? BF_FLAT : 0) | ((state & DFCS_MONO) ? BF_MONO : 0);
    bool down = (state & (DFCS_PUSHED | DFCS_CHECKED)) != 0;
    RECT inside = r;
    drawEdge(p, inside, down ? EDGE_SUNKEN : EDGE_RAISED, flags | (down ? 0 : BF_SOFT));
    if (!(state & DFCS_TRANSPARENT)) {
        p.fill(inside, p.colour((state & DFCS_MONO) ? COLOR_WINDOW : COLOR_3DFACE));
        if ((state & DFCS_CHECKED) && !(state & DFCS_PUSHED)) {
            p.dither(inside, p.colour(COLOR_3DHILIGHT));
        }
    }
    // r becomes the interior even when DFCS_TRANSPARENT left it unfilled. The function returns
    // true in every case.
    r = inside;
    return true;
}

// Renders an image into a white bitmap of cx x cy with the target's font and black text, and answers
// its pixels (0x00RRGGBB, rows top first).
std::vector<uint32_t> renderImage(HDC target, int cx, int cy, const std::function<void(HDC)>& draw) {
    std::vector<uint32_t> out;
    // The screen context is needed only to create objects compatible with the screen, so it is
    // released right after.
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, cx, cy);
    ReleaseDC(nullptr, screen);
    // If either creation fails, whichever object was made is freed and the empty result is
    // returned. DrawStateW treats an empty result as failure.
    if (!mem || !bitmap) {
        DeleteDC(mem);
        DeleteObject(bitmap);
        return out;
    }
    HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
    // Borrows the target's font, so text drawn or measured in the memory context matches the
    // target.
    HGDIOBJ oldFont = SelectObject(mem, GetCurrentObject(target, OBJ_FONT));
    RECT all{0, 0, cx, cy};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(mem, RGB(0, 0, 0));
    SetBkColor(mem, RGB(255, 255, 255));
    // A transparent background keeps the white fill behind the drawn text, so only inked pixels
    // differ from white.
    SetBkMode(mem, TRANSPARENT);
    draw(mem);
    // The pixels are read from the bitmap object directly. If the lookup fails, the result stays
    // empty.
    if (Bitmap* b = lookupBitmap(bitmap)) {
        BitmapAccess access(b, false);
        out.reserve(size_t(cx) * size_t(cy));
        for (int y = 0; y < cy; ++y) {
            const uint32_t* row = access.pixels.row(y);
            out.insert(out.end(), row, row + cx);
        }
    }
    // The original selections are put back before DeleteDC, so the memory context no longer holds
    // the new bitmap or the target's font when it is released.
    SelectObject(mem, oldFont);
    SelectObject(mem, oldBitmap);
    DeleteDC(mem);
    DeleteObject(bitmap);
    return out;
}

// Paints the pixels an image marks at (x, y): those the test keeps, in the colour it gives.
void paintImage(Painter& p, int x, int y, int cx, int cy, const std::vector<uint32_t>& pixels,
                const std::function<std::optional<uint32_t>(uint32_t, int, int)>& colourOf) {
    Target& t = p.target();
    // Writes straight into the target's rows instead of going through fillRect, so each pixel can
    // take its own colour. Clipping is therefore done here, row by row. The function returns if
    // the target has no pixels or the image is too short.
    if (!t.access.pixels.base || pixels.size() < size_t(cx) * size_t(cy)) {
        return;
    }
    for (int row = 0; row < cy; ++row) {
        // The device row is computed in long long and skipped when it lies outside the bitmap or
        // has no clip band.
        long long sy = (long long)y + row + t.dy;
        if (sy < 0 || sy >= t.access.pixels.height) {
            continue;
        }
        const Region::Band* band = t.clip.bandAt(int(sy));
        if (!band) {
            continue;
        }
        uint32_t* out = t.access.pixels.row(int(sy));
        for (const auto& [a, b] : band->xs) {
            // Intersects each clip span with the image's horizontal extent in device x.
            long long from = std::max<long long>(a, (long long)x + t.dx);
            long long to = std::min<long long>(b, (long long)x + t.dx + cx);
            for (long long sx = from; sx < to; ++sx) {
                int col = int(sx - x - t.dx);
                // A test that gives nullopt leaves the target pixel unchanged. This is how the
                // inked-only modes keep the image's white background transparent.
                if (auto c = colourOf(pixels[size_t(row) * size_t(cx) + size_t(col)], col, row)) {
                    out[sx] = *c;
                }
            }
        }
    }
}

} // namespace

extern "C" {

BOOL WINAPI DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags) {
    DeviceContext* dc = lookupDc(hdc);
    if (!dc || !qrc) {
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Logged before the diagonal check, so refused calls are recorded too.
    record(dc, "DrawEdge", {qrc->left, qrc->top, qrc->right, qrc->bottom, edge, grfFlags});
    if (grfFlags & BF_DIAGONAL) {
        // Diagonal edges are not drawn by this platform.
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    Painter p(dc);
    // Works on a copy, so the caller's rectangle changes only under BF_ADJUST.
    RECT r = *qrc;
    drawEdge(p, r, edge, grfFlags);
    if (grfFlags & BF_ADJUST) {
        *qrc = r;
    }
    return TRUE;
}

BOOL WINAPI DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState) {
    DeviceContext* dc = lookupDc(hdc);
    if (!dc || !lprc) {
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    record(dc, "DrawFrameControl", {lprc->left, lprc->top, lprc->right, lprc->bottom, uType, uState});
    Painter p(dc);
    RECT r = *lprc;
    if (uType == DFC_BUTTON) {
        // The low byte holds the part; the rest of uState holds the state flags.
        UINT kind = uState & 0xFF;
        // The push bit is tested first, so it wins over any radio bits.
        if (kind & DFCS_BUTTONPUSH) {
            drawPushButton(p, r, uState);
        } else if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
            r = centredSquare(r);
            drawRadio(p, r, uState);
            // With DFCS_ADJUSTRECT the caller gets the square inset by the two-pixel sunken edge.
            r = inset(r, 2);
        } else {
            r = centredSquare(r);
            drawCheckBox(p, r, uState);
            r = inset(r, 2);
        }
    } else if (uType == DFC_SCROLL) {
        UINT kind = uState & 0xFF;
        // The numeric value is refused together with kinds above DFCS_SCROLLCOMBOBOX.
        if (kind > DFCS_SCROLLCOMBOBOX || kind == 4) {
            // Size grips are not drawn by this platform.
            SetLastError(ERROR_NOT_SUPPORTED);
            return FALSE;
        }
        bool pushed = (uState & DFCS_PUSHED) != 0;
        RECT inside = r;
        if (pushed) {
            // A pressed scroll button is flat: one shadow-coloured frame.
            drawEdge(p, inside, EDGE_SUNKEN, BF_RECT | BF_FLAT);
        } else {
            drawEdge(p, inside, EDGE_RAISED,
                     BF_RECT | BF_SOFT | ((uState & DFCS_FLAT) ? BF_FLAT : 0) | ((uState & DFCS_MONO) ? BF_MONO : 0));
        }
        // The face fill ignores DFCS_TRANSPARENT, unlike the button parts.
        p.fill(inside, p.colour(COLOR_3DFACE));
        // The arrow is centred in the whole rectangle, not the interior. Pressing moves it one
        // pixel right and down.
        RECT arrow = r;
        if (pushed) {
            OffsetRect(&arrow, 1, 1);
        }
        if (uState & DFCS_INACTIVE) {
            // An inactive arrow is drawn twice: a highlight copy one pixel right and down, then
            // the shadow copy in place. This gives an etched look.
            RECT shifted = arrow;
            OffsetRect(&shifted, 1, 1);
            drawArrow(p, shifted, int(kind), p.colour(COLOR_3DHILIGHT));
            drawArrow(p, arrow, int(kind), p.colour(COLOR_3DSHADOW));
        } else {
            drawArrow(p, arrow, int(kind), p.colour(COLOR_BTNTEXT));
        }
        r = inside;
    } else {
        // Captions and menus are drawn by the window system.
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (uState & DFCS_ADJUSTRECT) {
        *lprc = r;
    }
    return TRUE;
}

BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc) {
    DeviceContext* dc = lookupDc(hDC);
    if (!dc || !lprc) {
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    record(dc, "DrawFocusRect", {lprc->left, lprc->top, lprc->right, lprc->bottom});
    RECT r = *lprc;
    // An empty rectangle succeeds without drawing.
    if (r.left >= r.right || r.top >= r.bottom) {
        return TRUE;
    }
    Painter p(dc);
    // Every pixel of the border is visited once, so that a second call puts back what the first changed.
    auto flip = [&](int x, int y) {
        // Inverts only the border pixels whose offset from the top-left corner has an even sum.
        // This gives the dotted line.
        if (((x - r.left) + (y - r.top)) % 2 == 0) {
            p.point(x, y, 0, R2_NOT);
        }
    };
    for (int x = r.left; x < r.right; ++x) {
        flip(x, r.top);
        // In a one-row rectangle the top row is not inverted a second time as the bottom row.
        if (r.bottom - 1 > r.top) {
            flip(x, r.bottom - 1);
        }
    }
    // The side loops skip the top and bottom rows, which the first loop already covered.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        flip(r.left, y);
        if (r.right - 1 > r.left) {
            flip(r.right - 1, y);
        }
    }
    return TRUE;
}

BOOL WINAPI DrawStateW(HDC hdc, HBRUSH hbrFore, DRAWSTATEPROC qfnCallBack, LPARAM lData, WPARAM wData, int x, int y,
                       int cx, int cy, UINT uFlags) {
    DeviceContext* dc = lookupDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The low four bits choose the content type.
    UINT type = uFlags & 0x000F;
    std::u16string text;
    if ((type == DST_TEXT || type == DST_PREFIXTEXT) && lData) {
        auto* s = reinterpret_cast<LPCWSTR>(lData);
        // A non-zero wData gives the length; zero means the string runs to its terminating null.
        text.assign(s, wData ? size_t(wData) : std::char_traits<char16_t>::length(s));
    }
    // Logged with the sizes as passed, before any defaults. The quiet recorder then hides the
    // nested drawing calls.
    record(dc, "DrawStateW", {x, y, cx, cy, uFlags}, text);
    QuietRecorder quiet(dc);

    Bitmap* bitmap = nullptr;
    if (type == DST_BITMAP) {
        bitmap = lookupBitmap(reinterpret_cast<HBITMAP>(lData));
        if (!bitmap && !qfnCallBack) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // A zero width or height takes both sizes from the bitmap.
        if (bitmap && (cx == 0 || cy == 0)) {
            cx = bitmap->width;
            cy = bitmap->height;
        }
    } else if (type == DST_TEXT || type == DST_PREFIXTEXT) {
        if (!lData && !qfnCallBack) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (cx == 0 || cy == 0) {
            SIZE size{0, 0};
            // The text is measured with the context's current font, and only the missing size is
            // filled in.
            GetTextExtentPoint32W(hdc, text.data(), int(text.size()), &size);
            cx = cx ? cx : size.cx;
            cy = cy ? cy : size.cy;
        }
    } else if (type == DST_ICON) {
        const tvp::IconImage* icon = tvp::iconImage(reinterpret_cast<HICON>(lData));
        if (!icon && !qfnCallBack) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (icon && (cx == 0 || cy == 0)) {
            cx = icon->width;
            cy = icon->height;
        }
    } else if (type == DST_COMPLEX) {
        if (!qfnCallBack) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // After the defaults, a zero size succeeds without drawing, while a negative or too-large size
    // fails. For example, cx = 0 and cy = 5 returns TRUE, but cx = -1 returns FALSE.
    if (cx <= 0 || cy <= 0 || tooLarge(cx, cy)) {
        return cx >= 0 && cy >= 0 && !tooLarge(cx, cy);
    }

    // Prefix characters are shown literally unless the type is DST_PREFIXTEXT.
    UINT textFormat = DT_NOCLIP | DT_SINGLELINE | (type == DST_PREFIXTEXT ? 0 : DT_NOPREFIX) |
                      ((uFlags & DSS_HIDEPREFIX) ? DT_HIDEPREFIX : 0) | ((uFlags & DSS_PREFIXONLY) ? DT_PREFIXONLY : 0) |
                      ((uFlags & DSS_RIGHT) ? DT_RIGHT : 0);
    // Plain means no disabled, mono or union effect is asked for.
    bool plain = (uFlags & (DSS_DISABLED | DSS_MONO | DSS_UNION)) == 0;

    if (plain && (qfnCallBack || type == DST_TEXT || type == DST_PREFIXTEXT)) {
        // Drawn straight onto the context, so that what is not drawn stays as it was.
        if (qfnCallBack) {
            POINT old;
            // The callback draws at 0,0. Moving the viewport origin by (x,y) puts that point at
            // (x,y). The origin is restored before the callback's result is returned.
            OffsetViewportOrgEx(hdc, x, y, &old);
            BOOL ok = qfnCallBack(hdc, lData, wData, cx, cy);
            SetViewportOrgEx(hdc, old.x, old.y, nullptr);
            return ok;
        }
        RECT r{x, y, x + cx, y + cy};
        DrawTextW(hdc, text.data(), int(text.size()), &r, textFormat);
        return TRUE;
    }
    // Plain icons are drawn with DrawIconEx, which keeps their own transparency.
    if (plain && type == DST_ICON) {
        return DrawIconEx(hdc, x, y, reinterpret_cast<HICON>(lData), cx, cy, 0, nullptr, DI_NORMAL);
    }

    std::vector<uint32_t> image;
    BOOL callbackResult = TRUE;
    if (qfnCallBack) {
        // The callback's result is kept and returned after the effect is painted.
        image = renderImage(hdc, cx, cy, [&](HDC mem) { callbackResult = qfnCallBack(mem, lData, wData, cx, cy); });
    } else if (bitmap) {
        // The bitmap's pixels are read where they are, so that it may stay selected in its own context.
        // A monochrome bitmap shows its black pixels in the text colour and its white ones in the
        // background colour, as a copy into a colour context does.
        image.assign(size_t(cx) * size_t(cy), 0xFFFFFF);
        BitmapAccess access(bitmap, false);
        uint32_t ink = toPixel(dc->state.text, false), paper = toPixel(dc->state.bk, false);
        // Only the overlap of the bitmap and cx by cy is copied; the rest stays white. For
        // example, a 16-pixel-wide bitmap with cx = 20 leaves 4 white columns, which the effects
        // treat as not inked.
        for (int row = 0; row < std::min(cy, bitmap->height); ++row) {
            const uint32_t* in = access.pixels.row(row);
            for (int col = 0; col < std::min(cx, bitmap->width); ++col) {
                uint32_t v = in[col] & 0xFFFFFF;
                // The monochrome colour mapping applies only in plain mode. Under the effects, the
                // bitmap's own black and white decide what is inked.
                if (plain && bitmap->mono()) {
                    v = v ? paper : ink;
                }
                image[size_t(row) * size_t(cx) + size_t(col)] = v;
            }
        }
    } else if (type == DST_ICON) {
        // The icon over white: its transparent parts and its white pixels alike are background.
        image = renderImage(hdc, cx, cy, [&](HDC mem) {
            DrawIconEx(mem, 0, 0, reinterpret_cast<HICON>(lData), cx, cy, 0, nullptr, DI_NORMAL);
        });
    } else {
        image = renderImage(hdc, cx, cy, [&](HDC mem) {
            RECT r{0, 0, cx, cy};
            DrawTextW(mem, text.data(), int(text.size()), &r, textFormat);
        });
    }
    // An empty image means renderImage could not make or read its bitmap.
    if (image.empty()) {
        return FALSE;
    }

    Painter p(dc);
    bool mono = p.target().mono();
    // Converts a 0x00RRGGBB image pixel back to a colour and then to the target's pixel form.
    auto same = [mono](uint32_t v) { return std::optional<uint32_t>(toPixel(toColorRef(v), mono)); };
    // Any pixel other than pure white counts as drawn.
    auto inked = [](uint32_t v) { return (v & 0xFFFFFF) != 0xFFFFFF; };
    if (plain) {
        // Plain images are copied pixel for pixel, white included, so a plain bitmap is opaque.
        paintImage(p, x, y, cx, cy, image, [&](uint32_t v, int, int) { return same(v); });
        return callbackResult;
    }
    // The brush colour defaults to window text. A given hbrFore replaces it through brushPixel.
    uint32_t brush = p.colour(COLOR_WINDOWTEXT);
    if (hbrFore) {
        brushPixel(dc, hbrFore, mono, brush);
    }
    if (uFlags & DSS_DISABLED) {
        // Embossed: the image's dark pixels in the highlight colour one pixel right and down, then in the
        // shadow colour in place.
        uint32_t light = p.colour(COLOR_3DHILIGHT), shadow = p.colour(COLOR_3DSHADOW);
        paintImage(p, x + 1, y + 1, cx, cy, image,
                   [&](uint32_t v, int, int) { return inked(v) ? std::optional<uint32_t>(light) : std::nullopt; });
        paintImage(p, x, y, cx, cy, image,
                   [&](uint32_t v, int, int) { return inked(v) ? std::optional<uint32_t>(shadow) : std::nullopt; });
    } else if (uFlags & DSS_MONO) {
        paintImage(p, x, y, cx, cy, image,
                   [&](uint32_t v, int, int) { return inked(v) ? std::optional<uint32_t>(brush) : std::nullopt; });
    } else {
        // DSS_UNION: the image, with every other one of its pixels in the brush colour.
        paintImage(p, x, y, cx, cy, image, [&](uint32_t v, int col, int row) {
            // Inked pixels where col + row is even take the brush colour. Every other pixel, white
            // included, keeps its own colour.
            return (col + row) % 2 == 0 && inked(v) ? std::optional<uint32_t>(brush) : same(v);
        });
    }
    return callbackResult;
}

} // extern "C"
