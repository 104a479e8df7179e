// The classic look of list boxes and combo boxes: rows in the window colours, the selected rows in the
// highlight colours, the dotted focus frame; the combo box's field in a sunken frame beside the arrow
// button that DrawFrameControl draws.
#include "ListBoxLook.h"

#include <algorithm>

namespace tvp::controls {

namespace {

// A row shows at most this many characters: no row is wide enough for more, and a huge entry must
// not make every repaint walk all of it.
constexpr size_t kShownCharacters = 4096;

class ClassicListBoxLook : public ListBoxLook {
public:
    void paintItem(HDC dc, const ListItemView& v) const override {
        if (v.selected) {
            FillRect(dc, &v.rect, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        COLORREF text = !v.enabled ? GetSysColor(COLOR_GRAYTEXT)
                        : v.selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                     : v.textColor;
        COLORREF old = SetTextColor(dc, text);
        RECT r = v.rect;
        r.left += 2 - v.scrollX;
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (v.expandTabs ? DT_EXPANDTABS : 0);
        drawText(dc, v.text.substr(0, std::min(v.text.size(), kShownCharacters)), r, format, true);
        SetTextColor(dc, old);
        if (v.focused) {
            drawFocus(dc, v.rect);
        }
    }

    void paintEmptyFocus(HDC dc, const RECT& row) const override { drawFocus(dc, row); }
};

class ClassicComboBoxLook : public ComboBoxLook {
public:
    void paint(HDC dc, const RECT& client, const ComboView& v) const override {
        FillRect(dc, &client, v.background);
        RECT frame = v.frame;
        if (frame.right > frame.left && frame.bottom > frame.top) {
            drawFrame3D(dc, frame, EDGE_SUNKEN);
        }
        if (v.hasButton) {
            RECT b = v.button;
            DrawFrameControl(dc, &b, DFC_SCROLL,
                             DFCS_SCROLLCOMBOBOX | (v.buttonPushed ? DFCS_PUSHED | DFCS_FLAT : 0) |
                                 (v.enabled ? 0 : DFCS_INACTIVE));
        }
        if (v.hasEdit || v.ownerDrawn) {
            return;
        }
        RECT field = v.field;
        InflateRect(&field, -1, -1);
        if (v.focused) {
            FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        FontScope font(dc, v.font);
        COLORREF text = !v.enabled ? GetSysColor(COLOR_GRAYTEXT)
                        : v.focused ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                    : v.textColor;
        COLORREF old = SetTextColor(dc, text);
        RECT r = field;
        r.left += 2;
        drawText(dc, v.text.substr(0, std::min(v.text.size(), kShownCharacters)), r,
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, true);
        SetTextColor(dc, old);
        if (v.focused) {
            drawFocus(dc, field);
        }
    }
};

} // namespace

const ListBoxLook& listBoxLook(LookKind) {
    static const ClassicListBoxLook classic;
    return classic;
}

const ComboBoxLook& comboBoxLook(LookKind) {
    static const ClassicComboBoxLook classic;
    return classic;
}

} // namespace tvp::controls
