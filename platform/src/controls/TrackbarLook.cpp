// The classic look of track bars: a sunken channel on the window colour, a raised thumb, and short
// tick marks in the button text colour beside the thumb.
#include "TrackbarLook.h"

namespace tvp::controls {

namespace {

// Ticks are kTickLength pixels long and sit kTickGap pixels off the thumb. For a horizontal bar
// with thumb.bottom 20, the after-tick runs from y 22 to 25. LineTo leaves out its end point, so
// pixels 22, 23 and 24 are drawn.
constexpr int kTickLength = 3;
constexpr int kTickGap = 2;

// Each call makes its own pen. The previous object is selected back before the pen is deleted, so
// the DC never holds a deleted pen.
void line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

class ClassicTrackbarLook : public TrackbarLook {
public:
    void paintBackground(HDC dc, const TrackbarView& v, HBRUSH brush) const override {
        FillRect(dc, &v.client, brush);
    }

    void paintTicks(HDC dc, const TrackbarView& v) const override {
        COLORREF colour = GetSysColor(v.enabled ? COLOR_BTNTEXT : COLOR_3DSHADOW);
        // Only a tick equal to the one just before it in the list is skipped, so only adjacent
        // repeats are dropped.
        int last = -1;
        for (int at : v.ticks) {
            // Ticks closer than a pixel would only darken the same column again.
            if (at == last) {
                continue;
            }
            last = at;
            if (v.vertical) {
                if (v.ticksBefore) {
                    // On a vertical bar the ticks are horizontal strokes. With thumb.left 10, x is
                    // 8 and the stroke covers x 5 to 7.
                    int x = v.thumb.left - kTickGap;
                    line(dc, x - kTickLength, at, x, at, colour);
                }
                if (v.ticksAfter) {
                    int x = v.thumb.right + kTickGap;
                    line(dc, x, at, x + kTickLength, at, colour);
                }
            } else {
                if (v.ticksBefore) {
                    int y = v.thumb.top - kTickGap;
                    line(dc, at, y - kTickLength, at, y, colour);
                }
                if (v.ticksAfter) {
                    int y = v.thumb.bottom + kTickGap;
                    line(dc, at, y, at, y + kTickLength, colour);
                }
            }
        }
    }

    void paintChannel(HDC dc, const TrackbarView& v) const override {
        RECT r = v.channel;
        drawFrame3D(dc, r, EDGE_SUNKEN);
        FillRect(dc, &r, GetSysColorBrush(v.enabled ? COLOR_WINDOW : COLOR_3DFACE));
        // An empty or reversed selection (to not above from) paints no highlight.
        if (v.hasSelection && v.selectionTo > v.selectionFrom) {
            RECT s = r;
            if (v.vertical) {
                s.top = v.selectionFrom;
                s.bottom = v.selectionTo;
            } else {
                s.left = v.selectionFrom;
                s.right = v.selectionTo;
            }
            // The selection is clipped to the channel. If they do not overlap, IntersectRect
            // leaves s empty and FillRect paints nothing.
            IntersectRect(&s, &s, &r);
            FillRect(dc, &s, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
    }

    void paintThumb(HDC dc, const TrackbarView& v) const override {
        if (!v.hasThumb) {
            return;
        }
        RECT r = v.thumb;
        // BF_ADJUST shrinks r to the inside of the raised edge, so the fill below leaves the
        // border intact.
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        if (v.enabled) {
            FillRect(dc, &r, GetSysColorBrush(v.pressed ? COLOR_3DLIGHT : COLOR_3DFACE));
            return;
        }
        // A disabled thumb is dithered between the face and the highlight.
        COLORREF face = GetSysColor(COLOR_3DFACE), light = GetSysColor(COLOR_3DHILIGHT);
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                // (x + y) % 2 gives a checkerboard: pixel (3, 4) is light, (3, 3) is face.
                SetPixel(dc, x, y, (x + y) % 2 ? light : face);
            }
        }
    }

    void paintFocus(HDC dc, const TrackbarView& v) const override {
        if (v.focused) {
            drawFocus(dc, v.client);
        }
    }
};

} // namespace

// The kind is ignored, so every caller gets the single classic look. It is built once, on the
// first call.
const TrackbarLook& trackbarLook(LookKind) {
    static const ClassicTrackbarLook classic;
    return classic;
}

} // namespace tvp::controls
