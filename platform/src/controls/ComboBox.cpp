// The "ComboBox" class: a selection field with a list of entries. The entries live in a list window
// of class "ComboLBox" that the combo box makes: a child below the field for a simple combo box, a
// pop-up window shown below the field while a drop-down combo box is open. The simple and drop-down
// styles have an "Edit" child as their field; a drop-down list shows the selected entry itself.
//
// While the list is open it holds the mouse capture, so that clicks on entries reach it first and a
// press anywhere else closes it; the keys the combo box hears are passed to the list the same way.
// The parent hears CBN_DROPDOWN before the list opens and, as it closes, CBN_SELCHANGE (when the
// user's choice differs from what the parent last heard), CBN_SELENDOK or CBN_SELENDCANCEL, and
// CBN_CLOSEUP.
#include "Control.h"
#include "ListBox.h"
#include "ListBoxLook.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace tvp::controls {

namespace {

// Entry heights are kept between 1 and 255 pixels. A WM_MEASUREITEM answer outside that range is
// ignored, and CB_SETITEMHEIGHT refuses it.
constexpr int kMaxItemHeight = 255;
// The field is as tall as an entry plus the sunken frame and a pixel of margin on each side.
constexpr int kFieldMargin = 6;

LRESULT CALLBACK editSubclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Taken from the first edit field subclassed, then used by every combo box's edit.
WNDPROC g_editProc = nullptr; // the "Edit" class procedure that the subclass passes messages on to

// The combo box makes its list in WM_CREATE and keeps it as m_list. A child list goes away with
// its parent; a pop-up list is destroyed in WM_DESTROY. m_reportedSel is the selection the parent
// last heard of, and closeUp compares against it to decide on CBN_SELCHANGE.
class ComboBox : public Control {
public:
    using Control::Control;

    // An owner-drawn field keeps the height its owner measured; any other takes the new font's
    // height. The window is then resized to fit the field.
    void fontChanged() override {
        if (m_edit) {
            SendMessageW(m_edit, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        }
        if (m_list) {
            SendMessageW(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        }
        if (!ownerDrawn()) {
            m_fieldItemHeight = fontHeight();
        }
        resizeToField();
    }

    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
        case WM_NCDESTROY:
            return byDefault(msg, wp, lp);
        case WM_CREATE:
            return onCreate(*reinterpret_cast<const CREATESTRUCTW*>(lp));
        case WM_DESTROY:
            // Only a pop-up list is destroyed here, since a child list goes with its parent.
            // m_list is cleared first, so code reached during that destruction finds no list.
            if (m_list && !(GetWindowLongW(m_list, GWL_STYLE) & WS_CHILD) && IsWindow(m_list)) {
                HWND list = m_list;
                m_list = nullptr;
                DestroyWindow(list);
            }
            return 0;
        case WM_WINDOWPOSCHANGING: {
            // A drop-down combo box is as tall as its field; the height it is given is the height of
            // the open list's rectangle.
            auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
            // Creating a drop-down at 150 pixels with a 22-pixel field stores 150 as the dropped
            // height and makes the window 22 tall. A height at or below the field height leaves
            // the stored dropped height as it was.
            if (pos && !(pos->flags & SWP_NOSIZE) && type() != CBS_SIMPLE) {
                if (pos->cy > m_fieldHeight) {
                    m_droppedHeight = pos->cy;
                }
                pos->cy = m_fieldHeight;
            }
            return 0;
        }
        case WM_SIZE:
            layout();
            redraw();
            return 0;
        case WM_ENABLE:
            if (m_edit) {
                EnableWindow(m_edit, wp != 0);
            }
            // Disabling an open combo box closes the list as a cancel.
            if (!wp && m_dropped) {
                closeUp(Close::Cancel);
            }
            redraw();
            return 0;
        case WM_GETDLGCODE:
            // While the list is open the combo box also asks for Enter, Escape and Tab, so the
            // dialog does not act on them.
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (m_dropped ? DLGC_WANTALLKEYS : 0);
        case WM_SETFOCUS:
            // The edit field takes the focus; its subclass then calls gotFocus.
            if (m_edit) {
                SetFocus(m_edit);
            } else {
                gotFocus();
            }
            return 0;
        case WM_KILLFOCUS:
            lostFocus(reinterpret_cast<HWND>(wp));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            onButtonDown(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (handleKey(msg, UINT(wp), lp, false)) {
                return 0;
            }
            return byDefault(msg, wp, lp);
        case WM_CHAR:
            // Without an edit field, printable characters go to the list to choose an entry;
            // control characters below space are dropped.
            if (!m_edit && m_list && wp >= u' ') {
                SendMessageW(m_list, WM_CHAR, wp, lp);
            }
            return 0;
        case WM_MOUSEWHEEL:
            // While closed, each wheel message moves the selection by one entry whatever its
            // delta; while open, the list scrolls.
            if (!m_dropped && m_list) {
                SendMessageW(m_list, WM_KEYDOWN, short(HIWORD(wp)) > 0 ? VK_UP : VK_DOWN, 0);
            } else if (m_list) {
                SendMessageW(m_list, msg, wp, lp);
            }
            return 0;
        case WM_COMMAND:
            onChildCommand(HIWORD(wp), reinterpret_cast<HWND>(lp), lp);
            return 0;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
            // The children's colours are the parent's choice, asked with the child's own handle.
            if (HWND parent = GetParent(m_hwnd)) {
                return SendMessageW(parent, msg, wp, lp);
            }
            return byDefault(msg, wp, lp);
        case WM_SETTEXT:
            return setText(reinterpret_cast<const char16_t*>(lp));
        case WM_GETTEXT:
            return getText(int(wp), reinterpret_cast<char16_t*>(lp));
        case WM_GETTEXTLENGTH:
            return LRESULT(fieldText().size());

        case CB_ADDSTRING:
            return listResult(SendMessageW(m_list, LB_ADDSTRING, wp, lp));
        case CB_INSERTSTRING:
            return listResult(SendMessageW(m_list, LB_INSERTSTRING, wp, lp));
        case CB_DELETESTRING: {
            // A deletion can shift or clear the selection. The reported selection is
            // resynchronised so that no later close reports a change the user did not make.
            LRESULT r = listResult(SendMessageW(m_list, LB_DELETESTRING, wp, lp));
            m_reportedSel = currentSel();
            redraw();
            return r;
        }
        case CB_RESETCONTENT:
            SendMessageW(m_list, LB_RESETCONTENT, 0, 0);
            m_reportedSel = -1;
            showSelection();
            return CB_OKAY;
        case CB_GETCOUNT:
            return listResult(SendMessageW(m_list, LB_GETCOUNT, 0, 0));
        case CB_GETCURSEL:
            return currentSel();
        case CB_SETCURSEL: {
            int i = int(wp);
            // With 3 entries, wp = 5 clears the selection and answers CB_ERR, while wp = 1 selects
            // and answers 1. m_reportedSel follows either way, so a selection set by the program
            // never leads to CBN_SELCHANGE.
            bool inRange = i >= 0 && i < count();
            // An index past the last entry, or -1, clears the selection and the field.
            SendMessageW(m_list, LB_SETCURSEL, inRange ? WPARAM(i) : WPARAM(-1), 0);
            m_reportedSel = currentSel();
            showSelection();
            return inRange ? i : CB_ERR;
        }
        case CB_SELECTSTRING: {
            // Uses the list's prefix search starting after entry wp; the found entry becomes the
            // selection and the reported one.
            int i = int(SendMessageW(m_list, LB_FINDSTRING, wp, lp));
            if (i < 0) {
                return CB_ERR;
            }
            SendMessageW(m_list, LB_SETCURSEL, WPARAM(i), 0);
            m_reportedSel = i;
            showSelection();
            return i;
        }
        case CB_GETLBTEXT:
            return listResult(SendMessageW(m_list, LB_GETTEXT, wp, lp));
        case CB_GETLBTEXTLEN:
            return listResult(SendMessageW(m_list, LB_GETTEXTLEN, wp, lp));
        case CB_GETITEMDATA:
            return listResult(SendMessageW(m_list, LB_GETITEMDATA, wp, lp));
        case CB_SETITEMDATA: {
            LRESULT r = listResult(SendMessageW(m_list, LB_SETITEMDATA, wp, lp));
            redraw();
            return r;
        }
        case CB_FINDSTRING:
            return listResult(SendMessageW(m_list, LB_FINDSTRING, wp, lp));
        case CB_FINDSTRINGEXACT:
            return listResult(SendMessageW(m_list, LB_FINDSTRINGEXACT, wp, lp));
        case CB_SETITEMHEIGHT:
            return setItemHeight(int(wp), int(lp));
        case CB_GETITEMHEIGHT:
            // Index -1 asks for the field's height, not an entry's.
            if (int(wp) == -1) {
                return m_fieldItemHeight;
            }
            return listResult(SendMessageW(m_list, LB_GETITEMHEIGHT, wp, 0));
        case CB_SETHORIZONTALEXTENT:
            SendMessageW(m_list, LB_SETHORIZONTALEXTENT, wp, 0);
            return 0;
        case CB_GETHORIZONTALEXTENT:
            return SendMessageW(m_list, LB_GETHORIZONTALEXTENT, 0, 0);
        case CB_SETTOPINDEX:
            return listResult(SendMessageW(m_list, LB_SETTOPINDEX, wp, 0));
        case CB_GETTOPINDEX:
            return SendMessageW(m_list, LB_GETTOPINDEX, 0, 0);
        case CB_SETLOCALE:
            return SendMessageW(m_list, LB_SETLOCALE, wp, 0);
        case CB_GETLOCALE:
            return SendMessageW(m_list, LB_GETLOCALE, 0, 0);
        case CB_INITSTORAGE:
            return SendMessageW(m_list, LB_INITSTORAGE, wp, lp);
        case CB_SHOWDROPDOWN:
            // A close asked for by the program is quiet: the parent hears neither CBN_SELENDOK nor
            // CBN_SELENDCANCEL, and any unchosen selection is restored.
            if (wp) {
                dropDown();
            } else {
                closeUp(Close::Quiet);
            }
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return m_dropped ? TRUE : FALSE;
        case CB_GETDROPPEDCONTROLRECT: {
            auto* r = reinterpret_cast<RECT*>(lp);
            if (!r) {
                return CB_ERR;
            }
            *r = droppedRect();
            return TRUE;
        }
        case CB_SETDROPPEDWIDTH:
            if (int(wp) < 0) {
                return CB_ERR;
            }
            // A width below the window's own width has no effect; droppedWidth answers the larger
            // of the two.
            m_droppedWidth = int(wp);
            return droppedWidth();
        case CB_GETDROPPEDWIDTH:
            return droppedWidth();
        case CB_SETEXTENDEDUI:
            m_extendedUI = wp != 0;
            return CB_OKAY;
        case CB_GETEXTENDEDUI:
            return m_extendedUI ? TRUE : FALSE;
        case CB_LIMITTEXT:
            if (m_edit) {
                SendMessageW(m_edit, EM_LIMITTEXT, wp, 0);
            }
            return TRUE;
        case CB_GETEDITSEL: {
            if (!m_edit) {
                return CB_ERR;
            }
            return SendMessageW(m_edit, EM_GETSEL, wp, lp);
        }
        case CB_SETEDITSEL:
            if (!m_edit) {
                return CB_ERR;
            }
            // The positions are sign-extended, so -1 reaches the edit as -1.
            SendMessageW(m_edit, EM_SETSEL, WPARAM(INT_PTR(short(LOWORD(lp)))), LPARAM(INT_PTR(short(HIWORD(lp)))));
            return TRUE;
        case CB_GETCOMBOBOXINFO:
            return info(reinterpret_cast<COMBOBOXINFO*>(lp));
        case CB_DIR:
            return CB_ERR;
        default:
            return byDefault(msg, wp, lp);
        }
    }

    // Keys the combo box or its edit field heard; answers whether the combo box used the key.
    bool handleKey(UINT msg, UINT vk, LPARAM lp, bool fromEdit) {
        if (!m_list) {
            return false;
        }
        // F4, Alt+Up and Alt+Down open or close a drop-down's list, closing it as a choice; a
        // simple combo box leaves these keys alone.
        bool toggle = (msg == WM_KEYDOWN && vk == VK_F4) || (msg == WM_SYSKEYDOWN && (vk == VK_DOWN || vk == VK_UP));
        if (toggle) {
            if (type() == CBS_SIMPLE) {
                return false;
            }
            if (m_dropped) {
                closeUp(Close::Ok);
            } else {
                dropDown();
            }
            return true;
        }
        if (msg != WM_KEYDOWN) {
            return false;
        }
        if (m_dropped) {
            switch (vk) {
            case VK_RETURN:
                closeUp(Close::Ok);
                return true;
            case VK_ESCAPE:
                closeUp(Close::Cancel);
                return true;
            case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT:
                SendMessageW(m_list, WM_KEYDOWN, vk, lp);
                return true;
            case VK_HOME: case VK_END: case VK_LEFT: case VK_RIGHT:
                // Home, End, Left and Right that come from the edit stay with the edit to move its
                // caret.
                if (fromEdit) {
                    return false;
                }
                SendMessageW(m_list, WM_KEYDOWN, vk, lp);
                return true;
            default:
                return false;
            }
        }
        // With the extended UI, Down opens a closed drop-down instead of moving the selection.
        if (m_extendedUI && vk == VK_DOWN && type() != CBS_SIMPLE) {
            dropDown();
            return true;
        }
        switch (vk) {
        case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT:
            SendMessageW(m_list, WM_KEYDOWN, vk, lp);
            return true;
        case VK_HOME: case VK_END: case VK_LEFT: case VK_RIGHT:
            if (fromEdit) {
                return false;
            }
            SendMessageW(m_list, WM_KEYDOWN, vk, lp);
            return true;
        default:
            return false;
        }
    }

    bool dropped() const { return m_dropped; }

    void gotFocus() {
        // Both the combo box and its edit report focus, so a second report is ignored. Gaining
        // focus selects all of the edit's text.
        if (m_hasFocus) {
            return;
        }
        m_hasFocus = true;
        if (m_edit) {
            SendMessageW(m_edit, EM_SETSEL, 0, -1);
        }
        redraw();
        notify(CBN_SETFOCUS);
    }

    void lostFocus(HWND next) {
        // Focus moving to the combo box itself, its edit or its list is no loss.
        if (next && (next == m_hwnd || next == m_edit || next == m_list)) {
            return;
        }
        if (!m_hasFocus) {
            return;
        }
        if (m_dropped) {
            closeUp(Close::Cancel);
            // Closing notifies the parent, which may destroy the combo box.
            if (!alive()) {
                return;
            }
        }
        m_hasFocus = false;
        if (m_edit) {
            SendMessageW(m_edit, EM_SETSEL, 0, 0);
        }
        redraw();
        notify(CBN_KILLFOCUS);
    }

protected:
    void paintOn(HDC dc) override {
        RECT client;
        GetClientRect(m_hwnd, &client);
        ComboView v;
        v.hasButton = type() != CBS_SIMPLE;
        v.hasEdit = m_edit != nullptr;
        v.ownerDrawn = ownerDrawn() && !m_edit;
        v.enabled = enabled();
        // The focus look is drawn only on a drop-down list's field, and only while its list is
        // closed.
        v.focused = m_hasFocus && !m_edit && !m_dropped;
        v.buttonPushed = m_dropped;
        v.frame = m_frame;
        v.field = m_field;
        v.button = m_button;
        std::u16string text = fieldText();
        v.text = text;
        v.font = m_font;
        // An enabled field asks for edit colours and a disabled one for static colours. The
        // parent's answer also sets the DC's text colour, which is read just below.
        v.background = controlBrush(m_hwnd, dc, v.enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
        if (!alive()) {
            return;
        }
        v.textColor = GetTextColor(dc);
        comboBoxLook(currentLook()).paint(dc, client, v);
        if (v.ownerDrawn) {
            drawOwnerField(dc, v.focused);
        }
    }

private:
    enum class Close { Ok, Cancel, Quiet };

    // The low two bits hold the type: CBS_SIMPLE, CBS_DROPDOWN or CBS_DROPDOWNLIST.
    DWORD type() const { return style() & 3; }
    bool ownerDrawn() const { return (style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
    // Owner-drawn lists keep text only with CBS_HASSTRINGS; other lists always do.
    bool hasStrings() const { return !ownerDrawn() || (style() & CBS_HASSTRINGS); }
    int count() const { return m_list ? int(SendMessageW(m_list, LB_GETCOUNT, 0, 0)) : 0; }
    int currentSel() const { return m_list ? int(SendMessageW(m_list, LB_GETCURSEL, 0, 0)) : CB_ERR; }
    static LRESULT listResult(LRESULT r) {
        return r == LB_ERR ? CB_ERR : r == LB_ERRSPACE ? CB_ERRSPACE : r;
    }

    std::u16string itemText(int i) const {
        if (!m_list || i < 0 || !hasStrings()) {
            return {};
        }
        LRESULT n = SendMessageW(m_list, LB_GETTEXTLEN, WPARAM(i), 0);
        if (n < 0) {
            return {};
        }
        // The buffer has room for the terminator that LB_GETTEXT writes, and is then cut back to
        // the text.
        std::u16string s(size_t(n) + 1, u'\0');
        SendMessageW(m_list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(s.data()));
        s.resize(size_t(n));
        return s;
    }

    // What the field shows: the edit's text, or the selected entry's.
    std::u16string fieldText() const {
        if (m_edit) {
            int n = GetWindowTextLengthW(m_edit);
            std::u16string s(size_t(std::max(n, 0)) + 1, u'\0');
            int got = GetWindowTextW(m_edit, s.data(), int(s.size()));
            s.resize(size_t(std::max(got, 0)));
            return s;
        }
        return itemText(currentSel());
    }

    int fontHeight() const {
        HDC dc = GetDC(m_hwnd);
        // Without a DC or metrics, 16 pixels is used; any result is kept within 1..255.
        int h = 16;
        if (dc) {
            FontScope f(dc, m_font);
            TEXTMETRICW tm{};
            if (GetTextMetricsW(dc, &tm)) {
                h = tm.tmHeight;
            }
            ReleaseDC(m_hwnd, dc);
        }
        return std::clamp(h, 1, kMaxItemHeight);
    }

    // The field's height is measured first, through WM_MEASUREITEM with itemID -1 for an
    // owner-drawn field. Then the list is made, then the edit. Any step that fails or destroys the
    // window answers -1, so the creation fails.
    LRESULT onCreate(const CREATESTRUCTW& cs) {
        m_fieldItemHeight = fontHeight();
        if (ownerDrawn()) {
            MEASUREITEMSTRUCT mis{};
            mis.CtlType = ODT_COMBOBOX;
            mis.CtlID = UINT(GetDlgCtrlID(m_hwnd));
            mis.itemID = UINT(-1);
            mis.itemHeight = UINT(m_fieldItemHeight);
            if (HWND parent = GetParent(m_hwnd)) {
                SendMessageW(parent, WM_MEASUREITEM, WPARAM(mis.CtlID), reinterpret_cast<LPARAM>(&mis));
            }
            if (!alive()) {
                return -1;
            }
            if (mis.itemHeight >= 1 && mis.itemHeight <= UINT(kMaxItemHeight)) {
                m_fieldItemHeight = int(mis.itemHeight);
            }
        }
        // For example, a 16-pixel entry gives a 22-pixel field.
        m_fieldHeight = m_fieldItemHeight + kFieldMargin;
        // The height asked for at creation is the height of the open list's rectangle.
        m_droppedHeight = cs.cy;
        DWORD s = DWORD(cs.style);
        DWORD listStyle = WS_VSCROLL | LBS_COMBOBOX | LBS_NOTIFY |
                          (s & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) |
                          ((s & CBS_HASSTRINGS) ? LBS_HASSTRINGS : 0) | ((s & CBS_SORT) ? LBS_SORT : 0) |
                          ((s & CBS_NOINTEGRALHEIGHT) ? LBS_NOINTEGRALHEIGHT : 0) |
                          ((s & CBS_DISABLENOSCROLL) ? LBS_DISABLENOSCROLL : 0);
        if (type() == CBS_SIMPLE) {
            listStyle |= WS_CHILD | WS_VISIBLE | WS_BORDER;
            // A simple combo box's list is a visible child just below the field, filling the rest
            // of the window.
            m_list = CreateWindowExW(0, kComboListClass, nullptr, listStyle, 0, m_fieldHeight, cs.cx,
                                     std::max(0, cs.cy - m_fieldHeight), m_hwnd,
                                     reinterpret_cast<HMENU>(INT_PTR(kComboListId)), cs.hInstance, m_hwnd);
        } else {
            // A drop-down's list is a hidden topmost tool-window pop-up, placed and shown only by
            // dropDown.
            listStyle |= WS_POPUP | WS_BORDER;
            m_list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kComboListClass, nullptr, listStyle, 0, 0,
                                     cs.cx, std::max(0, cs.cy - m_fieldHeight), m_hwnd, nullptr, cs.hInstance, m_hwnd);
        }
        if (!alive() || !m_list) {
            return -1;
        }
        if (type() != CBS_DROPDOWNLIST) {
            DWORD editStyle = WS_CHILD | WS_VISIBLE | ((s & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0) |
                              ((s & CBS_UPPERCASE) ? ES_UPPERCASE : 0) | ((s & CBS_LOWERCASE) ? ES_LOWERCASE : 0);
            m_edit = CreateWindowExW(0, WC_EDITW, u"", editStyle, 0, 0, 0, 0, m_hwnd,
                                     reinterpret_cast<HMENU>(INT_PTR(kComboEditId)), cs.hInstance, nullptr);
            if (!alive() || !m_edit) {
                return -1;
            }
            // The edit's keys and focus changes pass through editSubclass first.
            auto previous = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(m_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&editSubclass)));
            if (!g_editProc) {
                g_editProc = previous;
            }
        }
        // A drop-down is laid out at field height, since the resize that follows shrinks it to
        // that.
        layout(cs.cx, type() == CBS_SIMPLE ? cs.cy : m_fieldHeight);
        if (type() != CBS_SIMPLE) {
            resizeToField();
        }
        return 0;
    }

    void resizeToField() {
        if (type() == CBS_SIMPLE) {
            layout();
            return;
        }
        m_fieldHeight = m_fieldItemHeight + kFieldMargin;
        RECT r;
        GetWindowRect(m_hwnd, &r);
        // The SetWindowPos below passes through WM_WINDOWPOSCHANGING. The stored dropped height is
        // restored afterwards and kept at least as tall as the field.
        int saved = m_droppedHeight;
        SetWindowPos(m_hwnd, nullptr, 0, 0, r.right - r.left, m_fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_droppedHeight = std::max(saved, m_fieldHeight);
        layout();
    }

    void layout() {
        RECT c;
        GetClientRect(m_hwnd, &c);
        layout(c.right, c.bottom);
    }

    // Places the frame, field, button and the children for a client area of the given size.
    void layout(int width, int height) {
        // The field never exceeds the client height, so a very short window shows a clipped field.
        int fieldHeight = std::min(m_fieldHeight, std::max(height, 0));
        if (type() == CBS_SIMPLE) {
            fieldHeight = std::min(m_fieldHeight, height);
        }
        m_frame = RECT{0, 0, width, fieldHeight};
        RECT inner = m_frame;
        // The 2-pixel sunken frame lies inside the field's frame rectangle.
        InflateRect(&inner, -2, -2);
        inner.right = std::max(inner.right, inner.left);
        inner.bottom = std::max(inner.bottom, inner.top);
        if (type() == CBS_SIMPLE) {
            // A simple combo box has no button: a zero-width rectangle at the right edge.
            m_button = RECT{inner.right, inner.top, inner.right, inner.bottom};
        } else {
            // The button is as wide as a vertical scroll bar, but never wider than the space
            // inside the frame.
            int bw = std::min<int>(GetSystemMetrics(SM_CXVSCROLL), inner.right - inner.left);
            m_button = RECT{inner.right - bw, inner.top, inner.right, inner.bottom};
        }
        m_field = RECT{inner.left, inner.top, m_button.left, inner.bottom};
        if (m_edit) {
            // The edit sits one pixel inside the field on each side.
            SetWindowPos(m_edit, nullptr, m_field.left + 1, m_field.top + 1,
                         std::max<int>(0, m_field.right - m_field.left - 2), std::max<int>(0, m_field.bottom - m_field.top - 2),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (m_list && type() == CBS_SIMPLE) {
            SetWindowPos(m_list, nullptr, 0, fieldHeight, width, std::max(0, height - fieldHeight),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

    int droppedWidth() const {
        RECT r;
        GetWindowRect(m_hwnd, &r);
        // With a 120-pixel-wide window and CB_SETDROPPEDWIDTH 80, the answer is 120.
        return std::max<int>(m_droppedWidth, r.right - r.left);
    }

    RECT droppedRect() const {
        RECT r;
        GetWindowRect(m_hwnd, &r);
        if (type() == CBS_SIMPLE) {
            return r;
        }
        return RECT{r.left, r.top, r.left + droppedWidth(), r.top + std::max(m_droppedHeight, m_fieldHeight)};
    }

    LRESULT setItemHeight(int index, int height) {
        if (height <= 0 || height > kMaxItemHeight) {
            return CB_ERR;
        }
        if (index == -1) {
            m_fieldItemHeight = height;
            resizeToField();
            redraw();
            return CB_OKAY;
        }
        return listResult(SendMessageW(m_list, LB_SETITEMHEIGHT, WPARAM(index), MAKELPARAM(height, 0)));
    }

    LRESULT setText(const char16_t* text) {
        if (m_edit) {
            // m_settingText keeps the edit's EN_UPDATE and EN_CHANGE from reaching the parent as
            // user edits.
            m_settingText = true;
            SetWindowTextW(m_edit, text ? text : u"");
            m_settingText = false;
            return TRUE;
        }
        // A drop-down list shows only its entries: the text selects the entry that has it.
        int i = text ? int(SendMessageW(m_list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text))) : -1;
        if (i < 0) {
            return CB_ERR;
        }
        SendMessageW(m_list, LB_SETCURSEL, WPARAM(i), 0);
        m_reportedSel = i;
        redraw();
        return TRUE;
    }

    LRESULT getText(int size, char16_t* out) const {
        if (!out || size <= 0) {
            return 0;
        }
        std::u16string text = fieldText();
        // At most size - 1 characters are copied, then terminated. With size 4 and the text
        // "Hello", out gets "Hel" and the answer is 3.
        size_t n = std::min(text.size(), size_t(size - 1));
        std::copy(text.begin(), text.begin() + ptrdiff_t(n), out);
        out[n] = 0;
        return LRESULT(n);
    }

    LRESULT info(COMBOBOXINFO* ci) const {
        if (!ci || ci->cbSize != sizeof(COMBOBOXINFO)) {
            return FALSE;
        }
        ci->rcItem = m_field;
        ci->rcButton = m_button;
        ci->stateButton = type() == CBS_SIMPLE ? STATE_SYSTEM_INVISIBLE : (m_dropped ? STATE_SYSTEM_PRESSED : 0);
        ci->hwndCombo = m_hwnd;
        // Without an edit field, the combo box itself is the item window.
        ci->hwndItem = m_edit ? m_edit : m_hwnd;
        ci->hwndList = m_list;
        return TRUE;
    }

    // Shows the selected entry in the field: the edit's text, or a repaint of the field.
    void showSelection() {
        if (m_edit) {
            // Changing the text through SetWindowTextW is marked as the program's change, not the
            // user's.
            m_settingText = true;
            SetWindowTextW(m_edit, itemText(currentSel()).c_str());
            if (m_hasFocus && IsWindow(m_edit)) {
                SendMessageW(m_edit, EM_SETSEL, 0, -1);
            }
            m_settingText = false;
        }
        if (alive()) {
            redraw();
        }
    }

    void drawOwnerField(HDC dc, bool focused) {
        int sel = currentSel();
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = UINT(GetDlgCtrlID(m_hwnd));
        // With no selection, itemID is -1. ODS_COMBOBOXEDIT tells the owner that it is drawing the
        // field, not a list entry.
        dis.itemID = UINT(sel);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled() ? 0 : ODS_DISABLED);
        dis.hwndItem = m_hwnd;
        dis.hDC = dc;
        dis.rcItem = m_field;
        InflateRect(&dis.rcItem, -1, -1);
        dis.itemData = sel >= 0 ? ULONG_PTR(SendMessageW(m_list, LB_GETITEMDATA, WPARAM(sel), 0)) : 0;
        if (HWND parent = GetParent(m_hwnd)) {
            SendMessageW(parent, WM_DRAWITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
        }
    }

    // ---- Opening and closing the list ----
    void dropDown() {
        if (type() == CBS_SIMPLE || m_dropped || !m_list || !enabled()) {
            return;
        }
        // The parent hears CBN_DROPDOWN before anything is measured, so entries it adds there
        // count in the list's height.
        if (!notify(CBN_DROPDOWN) || !m_list) {
            return;
        }
        m_reportedSel = currentSel();
        RECT combo;
        GetWindowRect(m_hwnd, &combo);
        int n = count();
        int rowHeight = std::max(1, int(SendMessageW(m_list, LB_GETITEMHEIGHT, 0, 0)));
        int frame = 2; // the list's one-pixel border, top and bottom
        // For example, a dropped height of 150 and a field of 22 give a room of 128. With 16-pixel
        // rows, 2 + 7 × 16 = 114 fits and an eighth row would need 130, so the list is 114 tall.
        // An empty list is still 18 tall.
        int room = std::max(m_droppedHeight - m_fieldHeight, rowHeight + frame);
        int height = room;
        if (!(style() & CBS_NOINTEGRALHEIGHT)) {
            height = frame;
            for (int i = 0; i < n; ++i) {
                int h = std::max(1, int(SendMessageW(m_list, LB_GETITEMHEIGHT, WPARAM(i), 0)));
                if (height + h > room) {
                    break;
                }
                height += h;
            }
            height = std::max(height, rowHeight + frame);
        }
        int y = combo.bottom;
        // The list opens above the combo box when it would run past the bottom of the screen and
        // fits above.
        if (y + height > GetSystemMetrics(SM_CYSCREEN) && combo.top - height >= 0) {
            y = combo.top - height;
        }
        // The list is marked open before it is shown, so messages sent while showing it already
        // find it open.
        m_dropped = true;
        SetWindowPos(m_list, HWND_TOPMOST, combo.left, y, droppedWidth(), height,
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
        if (!alive() || !m_list) {
            return;
        }
        int sel = currentSel();
        if (sel >= 0) {
            SendMessageW(m_list, LB_SETCURSEL, WPARAM(sel), 0);
        } else {
            SendMessageW(m_list, LB_SETTOPINDEX, 0, 0);
        }
        // The list holds the capture so that clicks on entries reach it and presses elsewhere
        // close it.
        SetCapture(m_list);
        redraw();
    }

    void closeUp(Close how) {
        if (!m_dropped) {
            return;
        }
        // The list is marked closed first, so a close reached again while notifying returns at
        // once.
        m_dropped = false;
        if (m_list) {
            SetWindowPos(m_list, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            if (GetCapture() == m_list) {
                ReleaseCapture();
            }
        }
        if (!alive()) {
            return;
        }
        int sel = currentSel();
        bool changed = sel != m_reportedSel;
        // The selection reverts unless the close is a choice. For example, pointing at entry 4
        // after entry 2 was reported, then pressing Escape, restores entry 2 and sends no
        // CBN_SELCHANGE.
        if (changed && how != Close::Ok) {
            // What the mouse pointed at without a click is no choice: the selection returns.
            SendMessageW(m_list, LB_SETCURSEL, WPARAM(m_reportedSel), 0);
            changed = false;
        }
        if (changed) {
            m_reportedSel = sel;
            showSelection();
        }
        redraw();
        // Each notification may destroy the combo box, and a false answer stops the rest. The
        // order is CBN_SELCHANGE, CBN_SELENDOK or CBN_SELENDCANCEL, then CBN_CLOSEUP.
        if (changed && !notify(CBN_SELCHANGE)) {
            return;
        }
        if (how != Close::Quiet && !notify(how == Close::Ok ? CBN_SELENDOK : CBN_SELENDCANCEL)) {
            return;
        }
        notify(CBN_CLOSEUP);
    }

    void onButtonDown(POINT p) {
        // A press first moves the focus, and the window may be gone after that.
        SetFocus(m_edit ? m_edit : m_hwnd);
        if (!alive() || type() == CBS_SIMPLE) {
            return;
        }
        bool onButton = PtInRect(&m_button, p) != FALSE;
        // On a drop-down list, a press on the field opens or closes the list as the button does;
        // with an edit field, only the button does.
        bool onField = !m_edit && PtInRect(&m_field, p);
        if (onButton || onField) {
            if (m_dropped) {
                closeUp(Close::Cancel);
            } else {
                dropDown();
            }
        }
    }

    void onChildCommand(WORD code, HWND from, LPARAM lp) {
        if (from == m_edit && m_edit) {
            // Edits made by the program are marked with m_settingText, so the parent hears only of
            // the user's edits.
            if (code == EN_UPDATE && !m_settingText) {
                notify(CBN_EDITUPDATE);
            } else if (code == EN_CHANGE && !m_settingText) {
                editChanged();
            }
            return;
        }
        // A press outside the open list closes it as a cancel.
        if (code == kComboListOutside && m_dropped) {
            closeUp(Close::Cancel);
            return;
        }
        if (from != m_list || !m_list) {
            (void)lp;
            return;
        }
        switch (code) {
        case kComboListChose:
            closeUp(Close::Ok);
            break;
        case LBN_SELCHANGE: {
            // The user moved the list's selection with a key, or clicked an entry of a simple
            // combo box's list.
            int sel = currentSel();
            m_reportedSel = sel;
            showSelection();
            if (!alive()) {
                return;
            }
            // For a simple combo box, each change counts as an immediate choice, so CBN_SELENDOK
            // comes before CBN_SELCHANGE.
            if (type() == CBS_SIMPLE && !notify(CBN_SELENDOK)) {
                return;
            }
            notify(CBN_SELCHANGE);
            break;
        }
        case LBN_DBLCLK:
            if (type() == CBS_SIMPLE) {
                notify(CBN_DBLCLK);
            }
            break;
        default:
            break;
        }
    }

    // The user changed the edit's text: while the list is open its first entry that begins with the
    // text is marked; otherwise no entry is selected any more.
    void editChanged() {
        std::u16string text = fieldText();
        int match = -1;
        // For example, typing "ap" with "apple" at entry 3 of an open list selects entry 3. While
        // the list is closed, or when the text is empty, -1 clears the selection.
        if (m_dropped && !text.empty()) {
            match = int(SendMessageW(m_list, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str())));
        }
        SendMessageW(m_list, LB_SETCURSEL, WPARAM(match), 0);
        m_reportedSel = currentSel();
        notify(CBN_EDITCHANGE);
    }

    HWND m_list{nullptr};
    HWND m_edit{nullptr};
    RECT m_frame{}, m_field{}, m_button{};
    int m_fieldItemHeight{16};
    int m_fieldHeight{22};
    int m_droppedHeight{0};
    int m_droppedWidth{0};
    int m_reportedSel{-1};
    bool m_dropped{false};
    bool m_hasFocus{false};
    bool m_settingText{false};
    bool m_extendedUI{false};
};

ComboBox* comboOf(HWND combo, std::shared_ptr<Control>& keep) {
    // keep holds the control alive for as long as the caller's pointer is in use.
    keep = controlOf(combo);
    return dynamic_cast<ComboBox*>(keep.get());
}

// The combo box's edit field: the combo box hears its keys first and follows its focus.
LRESULT CALLBACK editSubclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Without a stored edit procedure, messages pass to DefWindowProcW.
    WNDPROC base = g_editProc ? g_editProc : reinterpret_cast<WNDPROC>(&DefWindowProcW);
    std::shared_ptr<Control> keep;
    ComboBox* combo = comboOf(GetParent(hwnd), keep);
    // An edit field that is not the child of a live combo box behaves as a plain edit.
    if (!combo || !combo->alive()) {
        return CallWindowProcW(base, hwnd, msg, wp, lp);
    }
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (combo->handleKey(msg, UINT(wp), lp, true)) {
            return 0;
        }
        break;
    case WM_CHAR:
        // Return and Escape close an open list; they type nothing.
        if (combo->dropped() && (wp == u'\r' || wp == 0x1B)) {
            return 0;
        }
        break;
    case WM_GETDLGCODE:
        return CallWindowProcW(base, hwnd, msg, wp, lp) | DLGC_WANTARROWS | (combo->dropped() ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS: {
        // The edit handles the focus change first, so the text selection made in gotFocus applies
        // to an edit that already has focus.
        LRESULT r = CallWindowProcW(base, hwnd, msg, wp, lp);
        if (combo->alive()) {
            combo->gotFocus();
        }
        return r;
    }
    case WM_KILLFOCUS: {
        LRESULT r = CallWindowProcW(base, hwnd, msg, wp, lp);
        if (combo->alive()) {
            combo->lostFocus(reinterpret_cast<HWND>(wp));
        }
        return r;
    }
    default:
        break;
    }
    return CallWindowProcW(base, hwnd, msg, wp, lp);
}

} // namespace

const ControlClass& comboBoxClass() {
    // CS_DBLCLKS turns a quick second press into WM_LBUTTONDBLCLK, which is handled as a press, so
    // the list toggles again.
    static const ControlClass c{WC_COMBOBOXW, &controlProc<ComboBox>, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr};
    return c;
}

} // namespace tvp::controls
