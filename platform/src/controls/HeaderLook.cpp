// The classic look of header controls: each item a raised button on the 3-D face with its text
// aligned as its format says, the item held down drawn sunk in.
#include "HeaderLook.h"

#include <commctrl.h>

namespace tvp::controls {

namespace {

// Draws header controls from a HeaderView and reports their sizes. paint fills the 3-D face, draws
// each item's edge inside its rectangle, sets the text kTextMargin pixels in from both sides, and
// draws a raised empty area past the last item. height and padding give sizes that match that
// drawing.
constexpr int kTextMargin = 6;

class ClassicHeaderLook : public HeaderLook {
public:
    void paint(HDC dc, const HeaderView& v) const override {
        FillRect(dc, &v.client, GetSysColorBrush(COLOR_3DFACE));
        for (const HeaderView::Item& item : v.items) {
            RECT r = item.rect;
            // A zero-width item, such as a hidden column, draws nothing.
            if (r.right <= r.left) {
                continue;
            }
            if (item.pressed) {
                DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_ADJUST);
            } else {
                DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_SOFT | BF_ADJUST);
            }
            r.left += kTextMargin;
            r.right -= kTextMargin;
            if (item.pressed) {
                // The text of a pressed item shifts one pixel right and down along with its sunk
                // edge.
                OffsetRect(&r, 1, 1);
            }
            UINT align = (item.format & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                         : (item.format & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                                          : DT_LEFT;
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            drawText(dc, item.text, r, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX, v.enabled);
        }
        if (v.end < v.client.right) {
            RECT rest{v.end, v.client.top, v.client.right, v.client.bottom};
            DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_SOFT);
        }
    }

    int height(HDC dc) const override {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        // The font's height plus six pixels: a 16-pixel font gives a 22-pixel header.
        return tm.tmHeight + 6;
    }

    // The text margin on both sides: 12 pixels.
    int padding() const override { return 2 * kTextMargin; }
};

} // namespace

const HeaderLook& headerLook(LookKind) {
    static const ClassicHeaderLook classic;
    return classic;
}

} // namespace tvp::controls
