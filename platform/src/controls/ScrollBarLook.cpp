// The classic look of scroll bars: arrow buttons from DrawFrameControl, a light track and a raised
// thumb; the page area held down is drawn dark.
#include "ScrollBarLook.h"

namespace tvp::controls {

namespace {

class ClassicScrollBarLook : public ScrollBarLook {
public:
    void paint(HDC dc, const ScrollBarView& v) const override {
        RECT up = v.up, down = v.down;
        UINT upKind = v.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
        UINT downKind = v.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
        DrawFrameControl(dc, &up, DFC_SCROLL,
                         upKind | (v.pressed == ScrollBarView::LineUp ? DFCS_PUSHED | DFCS_FLAT : 0) |
                             (v.enabled && v.upEnabled ? 0 : DFCS_INACTIVE));
        DrawFrameControl(dc, &down, DFC_SCROLL,
                         downKind | (v.pressed == ScrollBarView::LineDown ? DFCS_PUSHED | DFCS_FLAT : 0) |
                             (v.enabled && v.downEnabled ? 0 : DFCS_INACTIVE));
        if (v.track.left >= v.track.right || v.track.top >= v.track.bottom) {
            return;
        }
        FillRect(dc, &v.track, GetSysColorBrush(COLOR_SCROLLBAR));
        if (!v.enabled || !v.hasThumb) {
            return;
        }
        // The page area held down, between the thumb and the track's end.
        if (v.pressed == ScrollBarView::PageUp || v.pressed == ScrollBarView::PageDown) {
            RECT page = v.track;
            bool before = v.pressed == ScrollBarView::PageUp;
            if (v.vertical) {
                (before ? page.bottom : page.top) = before ? v.thumb.top : v.thumb.bottom;
            } else {
                (before ? page.right : page.left) = before ? v.thumb.left : v.thumb.right;
            }
            FillRect(dc, &page, GetSysColorBrush(COLOR_3DDKSHADOW));
        }
        RECT thumb = v.thumb;
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
        if (v.focused) {
            RECT f = v.thumb;
            InflateRect(&f, -2, -2);
            drawFocus(dc, f);
        }
    }
};

} // namespace

const ScrollBarLook& scrollBarLook(LookKind) {
    static const ClassicScrollBarLook classic;
    return classic;
}

} // namespace tvp::controls
