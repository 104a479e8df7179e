// The classic look of tab controls: a raised frame around the display area, tabs with highlighted
// left and top edges and a shadowed right edge, the selected one standing out of the row and open to
// the display area beneath it, the focus rectangle inside the focused tab.
#include "TabLook.h"

namespace tvp::controls {

namespace {

void line(HDC dc, int x0, int y0, int x1, int y1, HPEN pen) {
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
}

class ClassicTabLook : public TabLook {
public:
    SIZE selectedGrowth() const override { return SIZE{2, 2}; }
    int frameWidth() const override { return 2; }

    void paint(HDC dc, const RECT& client, const TabView& v) const override {
        FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
        HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DHILIGHT));
        HPEN face = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT));
        HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
        HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
        if (!v.buttons) {
            RECT body{client.left, v.rowBottom, client.right, client.bottom};
            if (body.bottom > body.top) {
                DrawEdge(dc, &body, EDGE_RAISED, BF_RECT);
            }
        }
        // The selected tab is drawn last, so that it covers its neighbours' edges.
        int selected = -1;
        for (size_t i = 0; i < v.items.size(); ++i) {
            if (v.items[i].selected) {
                selected = int(i);
                continue;
            }
            paintTab(dc, v, v.items[i], false, light, face, shadow, dark);
        }
        if (selected >= 0) {
            paintTab(dc, v, v.items[size_t(selected)], true, light, face, shadow, dark);
        }
        if (v.focused && v.focusIndex >= 0 && size_t(v.focusIndex) < v.items.size()) {
            RECT f = v.items[size_t(v.focusIndex)].rect;
            if (v.items[size_t(v.focusIndex)].selected) {
                SIZE g = selectedGrowth();
                f.top -= g.cy;
            }
            InflateRect(&f, -3, -3);
            drawFocus(dc, f);
        }
        DeleteObject(light);
        DeleteObject(face);
        DeleteObject(shadow);
        DeleteObject(dark);
    }

private:
    void paintTab(HDC dc, const TabView& v, const TabView::Item& item, bool selected, HPEN light, HPEN face,
                  HPEN shadow, HPEN dark) const {
        RECT r = item.rect;
        if (v.buttons) {
            RECT b = r;
            FillRect(dc, &b, GetSysColorBrush(COLOR_3DFACE));
            DrawEdge(dc, &b, selected ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
            paintText(dc, v, item, b);
            return;
        }
        if (selected) {
            SIZE g = selectedGrowth();
            r.left -= g.cx;
            r.right += g.cx;
            r.top -= g.cy;
            // Open to the display area: the frame's top edge is covered beneath the tab.
            r.bottom += frameWidth();
        }
        RECT fill{r.left + 1, r.top + 1, r.right - 1, r.bottom};
        FillRect(dc, &fill, GetSysColorBrush(item.highlighted ? COLOR_3DLIGHT : COLOR_3DFACE));
        int bottom = selected ? r.bottom - 1 : r.bottom;
        // Left edge and top with the rounded corners of the classic tabs.
        line(dc, r.left, bottom, r.left, r.top + 2, light);
        line(dc, r.left, r.top + 2, r.left + 2, r.top, light);
        line(dc, r.left + 2, r.top, r.right - 2, r.top, light);
        line(dc, r.left + 1, bottom, r.left + 1, r.top + 2, face);
        // Right edge in shadow.
        line(dc, r.right - 2, r.top + 1, r.right - 2, bottom, shadow);
        line(dc, r.right - 2, r.top + 1, r.right - 1, r.top + 2, dark);
        line(dc, r.right - 1, r.top + 2, r.right - 1, bottom, dark);
        RECT text = item.rect;
        if (selected) {
            OffsetRect(&text, 0, -selectedGrowth().cy / 2);
        }
        paintText(dc, v, item, text);
    }

    static void paintText(HDC dc, const TabView& v, const TabView::Item& item, RECT r) {
        FontScope font(dc, v.font);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        drawText(dc, item.text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, v.enabled);
    }
};

} // namespace

const TabLook& tabLook(LookKind) {
    static const ClassicTabLook classic;
    return classic;
}

} // namespace tvp::controls
