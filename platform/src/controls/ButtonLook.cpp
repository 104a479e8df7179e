// The classic look of buttons: raised push buttons with a black frame when they are the default,
// check boxes and radio buttons from DrawFrameControl, etched group frames.
#include "ButtonLook.h"

#include <algorithm>

namespace tvp::controls {

namespace {

// The check box or radio glyph is 13 pixels square, with a 4-pixel gap between it and the label.
constexpr int kBoxSize = 13;
constexpr int kBoxGap = 4;

UINT horizontal(DWORD style, UINT fallback) {
    // BS_CENTER is BS_LEFT | BS_RIGHT, so the mask yields one of the three. With neither bit set,
    // the caller's default stands: centred for push buttons, left for boxes.
    switch (style & BS_CENTER) {
    case BS_LEFT:
        return DT_LEFT;
    case BS_RIGHT:
        return DT_RIGHT;
    case BS_CENTER:
        return DT_CENTER;
    default:
        return fallback;
    }
}

UINT vertical(DWORD style) {
    // BS_VCENTER is likewise BS_TOP | BS_BOTTOM; with neither bit set, or both, the label is
    // centred.
    switch (style & BS_VCENTER) {
    case BS_TOP:
        return DT_TOP;
    case BS_BOTTOM:
        return DT_BOTTOM;
    default:
        return DT_VCENTER;
    }
}

// The text (or image) of a button inside r, in the alignment of its styles.
void drawLabel(HDC dc, RECT r, const ButtonView& v, UINT defaultAlign) {
    UINT format = horizontal(v.style, defaultAlign);
    // An image replaces the text. Its size comes from the bitmap, or from the system icon size for
    // an icon. A 32x32 icon centred in a 100x40 rectangle lands at left+34, top+4.
    if (v.bitmap || v.icon) {
        int w = 0, h = 0;
        if (v.bitmap) {
            BITMAP bm{};
            GetObjectW(v.bitmap, sizeof bm, &bm);
            w = bm.bmWidth;
            h = bm.bmHeight;
        } else {
            w = GetSystemMetrics(SM_CXICON);
            h = GetSystemMetrics(SM_CYICON);
        }
        int x = format == DT_LEFT ? r.left : format == DT_RIGHT ? r.right - w : (r.left + r.right - w) / 2;
        UINT va = vertical(v.style);
        int y = va == DT_TOP ? r.top : va == DT_BOTTOM ? r.bottom - h : (r.top + r.bottom - h) / 2;
        UINT type = v.bitmap ? DST_BITMAP : DST_ICON;
        LPARAM data = v.bitmap ? reinterpret_cast<LPARAM>(v.bitmap) : reinterpret_cast<LPARAM>(v.icon);
        DrawStateW(dc, nullptr, nullptr, data, 0, x, y, w, h, type | (v.enabled ? DSS_NORMAL : DSS_DISABLED));
        return;
    }
    FontScope font(dc, v.font);
    if (v.multiline) {
        // Word-wrapped text is centred vertically as a block.
        RECT need = measureText(dc, v.text, r, format | DT_WORDBREAK);
        int h = need.bottom - need.top;
        UINT va = vertical(v.style);
        if (va == DT_VCENTER) {
            // For example, a 60-pixel-tall rectangle and a 32-pixel text block move the top down
            // by 14.
            r.top += (r.bottom - r.top - h) / 2;
        } else if (va == DT_BOTTOM) {
            r.top = r.bottom - h;
        }
        drawText(dc, v.text, r, format | DT_WORDBREAK, v.enabled);
    } else {
        drawText(dc, v.text, r, format | vertical(v.style) | DT_SINGLELINE, v.enabled);
    }
}

class ClassicButtonLook : public ButtonLook {
public:
    void paint(HDC dc, const RECT& client, const ButtonView& v) const override {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        // A push-like check box or radio button is drawn as a push button, whose down look shows
        // its check.
        if (v.kind == ButtonView::Kind::Push || v.pushLike) {
            paintPush(dc, client, v);
        } else if (v.kind == ButtonView::Kind::GroupBox) {
            paintGroup(dc, client, v);
        } else {
            paintBox(dc, client, v);
        }
    }

private:
    static void paintPush(HDC dc, RECT r, const ButtonView& v) {
        bool down = v.pushed || (v.pushLike && v.check != BST_UNCHECKED);
        // A one-pixel window-frame border marks the default button, or a focused push button; the
        // face is then drawn one pixel inside it.
        if (v.isDefault || (v.focused && v.kind == ButtonView::Kind::Push)) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
            InflateRect(&r, -1, -1);
        }
        RECT face = r;
        DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (down ? DFCS_PUSHED : 0) | (v.flat ? DFCS_FLAT : 0));
        RECT label = r;
        // The label sits 4 pixels in from the sides and 2 from the top and bottom, and shifts by
        // one pixel down and right while the button is down.
        InflateRect(&label, -4, -2);
        if (down) {
            OffsetRect(&label, 1, 1);
        }
        drawLabel(dc, label, v, DT_CENTER);
        if (v.focused) {
            RECT f = r;
            InflateRect(&f, -3, -3);
            drawFocus(dc, f);
        }
    }

    static void paintBox(HDC dc, RECT r, const ButtonView& v) {
        FillRect(dc, &r, v.background);
        // The glyph is centred vertically: for a 20-pixel-tall rectangle, top = (0 + 20 - 13) / 2
        // = 3.
        int top = (r.top + r.bottom - kBoxSize) / 2;
        RECT box{v.leftText ? r.right - kBoxSize : r.left, top, 0, top + kBoxSize};
        box.right = box.left + kBoxSize;
        UINT state = v.kind == ButtonView::Kind::Radio ? DFCS_BUTTONRADIO
                     : v.check == BST_INDETERMINATE   ? DFCS_BUTTON3STATE
                                                      : DFCS_BUTTONCHECK;
        if (v.check != BST_UNCHECKED) {
            state |= DFCS_CHECKED;
        }
        if (v.pushed) {
            state |= DFCS_PUSHED;
        }
        if (!v.enabled) {
            state |= DFCS_INACTIVE;
        }
        if (v.flat) {
            state |= DFCS_FLAT;
        }
        DrawFrameControl(dc, &box, DFC_BUTTON, state);
        RECT label = r;
        if (v.leftText) {
            label.right -= kBoxSize + kBoxGap;
        } else {
            label.left += kBoxSize + kBoxGap;
        }
        drawLabel(dc, label, v, DT_LEFT);
        // The focus rectangle surrounds only the text's measured extent plus a pixel, kept inside
        // the label area.
        if (v.focused && !v.text.empty()) {
            FontScope font(dc, v.font);
            RECT need = measureText(dc, v.text, label, DT_SINGLELINE | DT_LEFT);
            int h = need.bottom - need.top;
            RECT f{label.left - 1, (label.top + label.bottom - h) / 2 - 1, 0, 0};
            f.right = std::min<LONG>(label.right, f.left + (need.right - need.left) + 2);
            f.bottom = std::min<LONG>(label.bottom, f.top + h + 2);
            drawFocus(dc, f);
        }
    }

    static void paintGroup(HDC dc, RECT r, const ButtonView& v) {
        FontScope font(dc, v.font);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        RECT frame = r;
        // The etched frame starts half a text line down, so the caption line runs through it.
        frame.top += tm.tmHeight / 2;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        if (v.text.empty()) {
            return;
        }
        RECT label{r.left + 8, r.top, r.right - 8, r.top + tm.tmHeight};
        RECT need = measureText(dc, v.text, label, DT_SINGLELINE | DT_LEFT);
        label.right = std::min(label.right, need.right + 2);
        // The caption's background is blanked 2 pixels wider on the left, so the frame line stops
        // short of the text.
        label.left -= 2;
        FillRect(dc, &label, v.background);
        label.left += 2;
        drawText(dc, v.text, label, DT_SINGLELINE | DT_LEFT | DT_TOP, v.enabled);
    }
};

} // namespace

// Every LookKind gets the classic look.
const ButtonLook& buttonLook(LookKind) {
    static const ClassicButtonLook classic;
    return classic;
}

} // namespace tvp::controls
