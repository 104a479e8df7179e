// The "Button" class: push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons.
// A press captures the mouse; the button shows pushed while the cursor is over it and clicks only when
// the button is released over it. The space bar presses it the same way.
#include "ButtonLook.h"
#include "Control.h"

#include <commctrl.h>

namespace tvp::controls {

namespace {

// The check state, pushed look, focus and any press in progress live in the fields at the end. The
// BS_ type and option bits are read from the window style each time they are needed, so a style
// change made with BM_SETSTYLE or SetWindowLongW applies on the next message or paint.
class Button : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
        case WM_NCDESTROY:
            return byDefault(msg, wp, lp);
        case WM_GETDLGCODE:
            return dialogCode();
        case WM_NCHITTEST:
            // A group box is a frame around other controls: clicks go through it.
            if (type() == BS_GROUPBOX) {
                return HTTRANSPARENT;
            }
            return byDefault(msg, wp, lp);
        case WM_SETTEXT:
        // Both change what is painted, the caption or the greyed look. The default handling runs
        // first, so the repaint afterwards sees the new text or enabled state.
        case WM_ENABLE: {
            LRESULT r = byDefault(msg, wp, lp);
            redraw();
            return r;
        }
        // Because the class has CS_DBLCLKS, a quick second press arrives here instead of as
        // WM_LBUTTONDOWN. Radio, owner-drawn and BS_NOTIFY buttons first tell the parent
        // BN_DBLCLK; if notify returns false nothing more is done. Otherwise the message falls
        // through and presses the button, so a double click on a push button gives two BN_CLICKED.
        case WM_LBUTTONDBLCLK:
            if (notifiesDoubleClicks()) {
                if (!notify(BN_DBLCLK)) {
                    return 0;
                }
            }
            [[fallthrough]];
        case WM_LBUTTONDOWN:
            if (type() == BS_GROUPBOX) {
                return 0;
            }
            // SetFocus sends focus messages that may reach code that destroys this window, so
            // alive() is checked before the capture is taken.
            SetFocus(m_hwnd);
            if (!alive()) {
                return 0;
            }
            // With the capture, the move and release messages keep coming here even when the
            // cursor leaves the button.
            SetCapture(m_hwnd);
            m_tracking = true;
            setPushed(true);
            return 0;
        // The pushed look follows the cursor only while this press holds the capture. Dragging off
        // the client rectangle releases the look, and dragging back pushes it again.
        case WM_MOUSEMOVE:
            if (m_tracking && GetCapture() == m_hwnd) {
                setPushed(inside(lp));
            }
            return 0;
        // The release point alone decides the click. For example, a press at (5,5) on a
        // 100-pixel-wide button, dragged to (200,5) and released there, gives over false and no
        // BN_CLICKED. Tracking is cleared before ReleaseCapture, so the WM_CAPTURECHANGED it sends
        // finds no press to end.
        case WM_LBUTTONUP: {
            if (!m_tracking) {
                return 0;
            }
            bool over = inside(lp);
            m_tracking = false;
            setPushed(false);
            if (GetCapture() == m_hwnd) {
                ReleaseCapture();
            }
            if (over && alive()) {
                click();
            }
            return 0;
        }
        // Losing the capture to anything else ends the press without a click.
        case WM_CAPTURECHANGED:
            if (m_tracking) {
                m_tracking = false;
                setPushed(false);
            }
            return 0;
        case WM_KEYDOWN:
            // The space bar pushes without capture. m_spaceDown ties the later key-up to this
            // press. Auto-repeated key-downs change nothing, because setPushed ignores an
            // unchanged state.
            if (wp == VK_SPACE && type() != BS_GROUPBOX) {
                m_spaceDown = true;
                setPushed(true);
                return 0;
            }
            return byDefault(msg, wp, lp);
        case WM_KEYUP:
            // The click happens only if the button is still pushed. A BM_SETSTATE(FALSE), or a
            // loss of focus between key-down and key-up, cancels it.
            if (wp == VK_SPACE && m_spaceDown) {
                m_spaceDown = false;
                bool wasPushed = m_pushed;
                setPushed(false);
                if (wasPushed) {
                    click();
                }
                return 0;
            }
            return byDefault(msg, wp, lp);
        case WM_SETFOCUS:
            m_focused = true;
            redraw();
            if (style() & BS_NOTIFY) {
                notify(BN_SETFOCUS);
            }
            return 0;
        case WM_KILLFOCUS:
            m_focused = false;
            m_spaceDown = false;
            // A space-bar press ends without a click. A mouse press still being tracked keeps its
            // look, since its capture decides when it ends.
            if (m_pushed && !m_tracking) {
                setPushed(false);
            }
            redraw();
            if (style() & BS_NOTIFY) {
                notify(BN_KILLFOCUS);
            }
            return 0;
        case BM_GETCHECK:
            return hasCheck() ? m_check : BST_UNCHECKED;
        case BM_SETCHECK:
            setCheck(UINT(wp));
            return 0;
        case BM_GETSTATE:
            // The check bits (0 to 2) are combined with BST_PUSHED and BST_FOCUS. A focused,
            // checked check box that is not pushed answers BST_CHECKED | BST_FOCUS.
            return (hasCheck() ? m_check : 0) | (m_pushed ? BST_PUSHED : 0) | (m_focused ? BST_FOCUS : 0);
        case BM_SETSTATE:
            setPushed(wp != 0);
            return 0;
        case BM_SETSTYLE: {
            DWORD s = style();
            // Only the low word, which holds the BS_ type and option bits, is replaced; the window
            // styles in the high word stay. A nonzero LOWORD(lp) asks for a repaint.
            SetWindowLongW(m_hwnd, GWL_STYLE, LONG((s & ~0xFFFFu) | (DWORD(wp) & 0xFFFFu)));
            if (LOWORD(lp)) {
                redraw();
            }
            return 0;
        }
        case BM_CLICK:
            // Clicks as a user's click would, auto state change included, but without the pushed
            // look.
            if (enabled() && type() != BS_GROUPBOX) {
                click();
            }
            return 0;
        case BM_SETIMAGE: {
            // Answers the previous handle of the kind named in wp, and an unknown kind changes
            // nothing. The stored handle is shown only when the style has BS_BITMAP or BS_ICON at
            // paint time.
            HANDLE old = wp == IMAGE_ICON ? HANDLE(m_icon) : HANDLE(m_bitmap);
            if (wp == IMAGE_ICON) {
                m_icon = reinterpret_cast<HICON>(lp);
            } else if (wp == IMAGE_BITMAP) {
                m_bitmap = reinterpret_cast<HBITMAP>(lp);
            } else {
                return 0;
            }
            redraw();
            return reinterpret_cast<LRESULT>(old);
        }
        case BM_GETIMAGE:
            return wp == IMAGE_ICON     ? reinterpret_cast<LRESULT>(m_icon)
                   : wp == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(m_bitmap)
                                        : 0;
        default:
            return byDefault(msg, wp, lp);
        }
    }

private:
    DWORD type() const { return style() & BS_TYPEMASK; }
    bool isRadio() const { return type() == BS_RADIOBUTTON || type() == BS_AUTORADIOBUTTON; }
    bool hasCheck() const {
        DWORD t = type();
        return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE || isRadio();
    }
    bool notifiesDoubleClicks() const {
        return isRadio() || type() == BS_OWNERDRAW || (style() & BS_NOTIFY);
    }

    // Tells the dialog manager how to treat the button. Push buttons take part as the default or a
    // non-default button for Enter, radio buttons for arrow-key moves within a group, and a group
    // box is treated like a static.
    UINT dialogCode() const {
        switch (type()) {
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_OWNERDRAW:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
        }
    }

    // lp comes from a mouse message in client coordinates. Under capture, GET_X_LPARAM and
    // GET_Y_LPARAM keep points to the left or above negative, so they count as outside.
    bool inside(LPARAM lp) const {
        RECT r;
        GetClientRect(m_hwnd, &r);
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        return PtInRect(&r, p) != FALSE;
    }

    // Repaints only on a real change, so repeated move or key messages cost nothing.
    void setPushed(bool pushed) {
        if (m_pushed != pushed) {
            m_pushed = pushed;
            redraw();
        }
    }

    // Values above BST_INDETERMINATE are stored as BST_CHECKED, and so is BST_INDETERMINATE on a
    // two-state button. For example, 2 on BS_AUTOCHECKBOX stores 1, and 7 on BS_3STATE stores 1.
    // Buttons without a check ignore the request.
    void setCheck(UINT state) {
        if (!hasCheck()) {
            return;
        }
        DWORD t = type();
        bool threeState = t == BS_3STATE || t == BS_AUTO3STATE;
        if (state > BST_INDETERMINATE) {
            state = BST_CHECKED;
        } else if (state == BST_INDETERMINATE && !threeState) {
            state = BST_CHECKED;
        }
        if (state != m_check) {
            m_check = state;
            redraw();
        }
    }

    // What a user's click does: an automatic button changes its own state first, then the parent
    // hears BN_CLICKED.
    void click() {
        switch (type()) {
        case BS_AUTOCHECKBOX:
            setCheck(m_check == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED);
            break;
        case BS_AUTO3STATE:
            // Cycles unchecked, checked, indeterminate, unchecked.
            setCheck(m_check == BST_UNCHECKED ? BST_CHECKED : m_check == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED);
            break;
        case BS_AUTORADIOBUTTON:
            checkInGroup();
            break;
        default:
            break;
        }
        notify(BN_CLICKED);
    }

    // Checks this radio button and unchecks the automatic radio buttons of its group: the siblings
    // from the WS_GROUP window at or before it up to the next WS_GROUP window.
    void checkInGroup() {
        HWND parent = GetParent(m_hwnd);
        HWND first = m_hwnd;
        // Steps back over previous siblings to the nearest one with WS_GROUP. If none has it, the
        // first sibling starts the group.
        while (!(GetWindowLongW(first, GWL_STYLE) & WS_GROUP)) {
            HWND prev = GetWindow(first, GW_HWNDPREV);
            if (!prev) {
                break;
            }
            first = prev;
        }
        // Walks forward to the next WS_GROUP sibling. Only siblings that are controls here and of
        // type BS_AUTORADIOBUTTON are unchecked, through BM_SETCHECK, so each repaints itself.
        for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
            if (h != first && (GetWindowLongW(h, GWL_STYLE) & WS_GROUP)) {
                break;
            }
            if (h == m_hwnd) {
                continue;
            }
            auto other = controlOf(h);
            if (other && (GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
                SendMessageW(h, BM_SETCHECK, BST_UNCHECKED, 0);
            }
        }
        (void)parent;
        setCheck(BST_CHECKED);
    }

    void paintOn(HDC dc) override {
        RECT client;
        GetClientRect(m_hwnd, &client);
        // An owner-drawn button paints nothing itself. The parent gets WM_DRAWITEM for the whole
        // client area with the pushed, focus and disabled states.
        if (type() == BS_OWNERDRAW) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_BUTTON;
            dis.CtlID = UINT(GetDlgCtrlID(m_hwnd));
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = (m_pushed ? ODS_SELECTED : 0) | (m_focused ? ODS_FOCUS : 0) | (enabled() ? 0 : ODS_DISABLED);
            dis.hwndItem = m_hwnd;
            dis.hDC = dc;
            dis.rcItem = client;
            if (HWND parent = GetParent(m_hwnd)) {
                SendMessageW(parent, WM_DRAWITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
            }
            return;
        }
        DWORD t = type();
        ButtonView v;
        DWORD s = style();
        v.kind = t == BS_GROUPBOX ? ButtonView::Kind::GroupBox
                 : isRadio()      ? ButtonView::Kind::Radio
                 : hasCheck()     ? ButtonView::Kind::CheckBox
                                  : ButtonView::Kind::Push;
        v.isDefault = t == BS_DEFPUSHBUTTON;
        // BS_PUSHLIKE counts only on buttons with a check, which are then drawn as push buttons
        // that stay down while checked.
        v.pushLike = (s & BS_PUSHLIKE) && hasCheck();
        v.flat = s & BS_FLAT;
        v.leftText = s & BS_LEFTTEXT;
        v.multiline = s & BS_MULTILINE;
        v.check = hasCheck() ? m_check : BST_UNCHECKED;
        v.pushed = m_pushed;
        v.focused = m_focused;
        v.enabled = enabled();
        v.style = s;
        v.font = m_font;
        v.bitmap = (s & BS_BITMAP) ? m_bitmap : nullptr;
        v.icon = (s & BS_ICON) ? m_icon : nullptr;
        WCHAR buffer[1024];
        // Text past 1023 characters is cut off. GetWindowTextW can send messages, so the window
        // may be gone afterwards.
        int n = GetWindowTextW(m_hwnd, buffer, 1024);
        if (!alive()) {
            return;
        }
        v.text = std::u16string_view(buffer, size_t(n > 0 ? n : 0));
        // Push buttons ask with WM_CTLCOLORBTN, the others paint over their parent's background and ask
        // as statics do.
        v.background = controlBrush(m_hwnd, dc, v.kind == ButtonView::Kind::Push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
        if (!alive()) {
            return;
        }
        buttonLook(currentLook()).paint(dc, client, v);
    }

    UINT m_check{BST_UNCHECKED};
    bool m_pushed{false};
    bool m_focused{false};
    // True from a mouse press until its release or the loss of the capture.
    bool m_tracking{false};
    bool m_spaceDown{false};
    HBITMAP m_bitmap{nullptr};
    HICON m_icon{nullptr};
};

} // namespace

const ControlClass& buttonClass() {
    // The class is registered with CS_DBLCLKS, which turns a quick second press into
    // WM_LBUTTONDBLCLK. The redraw styles repaint the whole button on a resize, since the label is
    // aligned to the client size.
    static const ControlClass c{WC_BUTTONW, &controlProc<Button>, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr};
    return c;
}

} // namespace tvp::controls
