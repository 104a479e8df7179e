// The "Static" class: labels, images, rectangles, frames and etched lines. Without SS_NOTIFY a static
// is transparent to the mouse, so that clicks reach what lies beneath it; with it, clicks and double
// clicks reach the parent as STN_CLICKED and STN_DBLCLK.
#include "Control.h"
#include "StaticLook.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace tvp::controls {

namespace {

class Static : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
        case WM_NCDESTROY:
            return byDefault(msg, wp, lp);
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_NCHITTEST:
            // HTTRANSPARENT passes the mouse to the window beneath in the same thread, so a plain
            // label never gets the button messages below.
            if (!(style() & SS_NOTIFY)) {
                return HTTRANSPARENT;
            }
            return byDefault(msg, wp, lp);
        // Button messages are swallowed even without SS_NOTIFY.
        case WM_LBUTTONDOWN:
            if (style() & SS_NOTIFY) {
                notify(STN_CLICKED);
            }
            return 0;
        case WM_LBUTTONDBLCLK:
            if (style() & SS_NOTIFY) {
                notify(STN_DBLCLK);
            }
            return 0;
        case WM_ENABLE:
            redraw();
            if (style() & SS_NOTIFY) {
                // The notification follows wp, the new enabled state.
                notify(wp ? STN_ENABLE : STN_DISABLE);
            }
            return 0;
        case WM_SETTEXT: {
            // The default handling stores the text; the redraw shows it.
            LRESULT r = byDefault(msg, wp, lp);
            redraw();
            return r;
        }
        case STM_SETICON:
            return swapImage(IMAGE_ICON, reinterpret_cast<HANDLE>(wp));
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(m_icon);
        case STM_SETIMAGE:
            return swapImage(UINT(wp), reinterpret_cast<HANDLE>(lp));
        case STM_GETIMAGE:
            return wp == IMAGE_ICON     ? reinterpret_cast<LRESULT>(m_icon)
                   : wp == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(m_bitmap)
                                        : 0;
        default:
            return byDefault(msg, wp, lp);
        }
    }

private:
    LRESULT swapImage(UINT type, HANDLE image) {
        HANDLE old = nullptr;
        // Icons and cursors share one slot. The handle held before the swap is answered; an
        // unknown type changes nothing, skips the redraw and answers 0.
        if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
            old = m_icon;
            m_icon = static_cast<HICON>(image);
        } else if (type == IMAGE_BITMAP) {
            old = m_bitmap;
            m_bitmap = static_cast<HBITMAP>(image);
        } else {
            return 0;
        }
        redraw();
        return reinterpret_cast<LRESULT>(old);
    }

    void paintOn(HDC dc) override {
        RECT client;
        GetClientRect(m_hwnd, &client);
        DWORD s = style();
        // An owner-drawn static paints nothing itself: the parent draws the whole client area from
        // WM_DRAWITEM, and without a parent nothing is drawn.
        if ((s & SS_TYPEMASK) == SS_OWNERDRAW) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_STATIC;
            dis.CtlID = UINT(GetDlgCtrlID(m_hwnd));
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = enabled() ? 0 : ODS_DISABLED;
            dis.hwndItem = m_hwnd;
            dis.hDC = dc;
            dis.rcItem = client;
            if (HWND parent = GetParent(m_hwnd)) {
                SendMessageW(parent, WM_DRAWITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
            }
            return;
        }
        StaticView v;
        v.style = s;
        v.enabled = enabled();
        v.font = m_font;
        v.icon = m_icon;
        v.bitmap = m_bitmap;
        std::u16string text(size_t(std::max(0, GetWindowTextLengthW(m_hwnd))), u'\0');
        // The count given includes the terminator, which the string's storage has room for; the
        // string is then cut to the count copied, in case the text got shorter in between.
        int n = GetWindowTextW(m_hwnd, text.data(), int(text.size() + 1));
        text.resize(size_t(std::max(0, n)));
        // v.text views the local string, so the view is good only within this call.
        v.text = text;
        v.background = controlBrush(m_hwnd, dc, WM_CTLCOLORSTATIC);
        // The parent's WM_CTLCOLORSTATIC handler may destroy the static.
        if (!alive()) {
            return;
        }
        staticLook(currentLook()).paint(dc, client, v);
    }

    HICON m_icon{nullptr};
    HBITMAP m_bitmap{nullptr};
};

} // namespace

const ControlClass& staticClass() {
    // CS_DBLCLKS lets a double click arrive as WM_LBUTTONDBLCLK, so SS_NOTIFY statics can send
    // STN_DBLCLK.
    static const ControlClass c{WC_STATICW, &controlProc<Static>, CS_DBLCLKS, nullptr};
    return c;
}

} // namespace tvp::controls
