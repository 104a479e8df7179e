// The "ListBox" class, and "ComboLBox", the same list inside a combo box. A list keeps its entries
// (text, item data, height for variable owner-draw), the selection (one entry, or a flag per entry for
// the multiple and extended styles), the focus entry (the caret), the anchor of extended selection,
// the first row shown, and scrolls with the window's own vertical scroll bar. Only what the user does
// reaches the parent as LBN_SELCHANGE; the selection messages change it silently.
#include "Control.h"
#include "ListBox.h"
#include "ListBoxLook.h"
#include "ScrollBarLook.h"

#include <commctrl.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

namespace tvp::controls {

namespace {

// Typed characters within this many milliseconds of each other make one prefix to search for.
constexpr LONG kTypeAheadPause = 1000;
// Item heights are kept within what a byte holds, as the messages document.
constexpr int kMaxItemHeight = 255;
// LB_INITSTORAGE reserves room for at most this many entries at once: the count comes from the
// caller and must not make the list ask for an arbitrary amount of memory.
constexpr WPARAM kMaxReserve = 1 << 20;

// Implements list boxes as one Control subclass. handle dispatches window and LB_ messages, and
// the entries live in a vector in display order. Every change of selection, caret or top row goes
// through select, setFlag, moveCaret or setTop, which repaint only what moved and keep the scroll
// bar in step. A list owned by a combo box (m_combo) sends notifications, colour and owner-draw
// messages elsewhere, and closes when clicked outside while dropped. Owner-drawn lists ask the
// parent for heights, drawing and order, so calls that act on the answers check alive() first.
// fold lowers ASCII letters directly, keeps surrogate halves and passes other characters to
// towlower.
char16_t fold(char16_t c) {
    if (c < 0x80) {
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
        return c;
    }
    return char16_t(std::towlower(wint_t(c)));
}

struct Entry {
    std::u16string text;
    ULONG_PTR data{0};
    int height{0};
    bool selected{false};
};

class ListBox : public Control {
public:
    using Control::Control;

    void fontChanged() override {
        // Owner-drawn row heights come from WM_MEASUREITEM, so a new font changes the row height
        // only for plain lists.
        if (!ownerDrawn()) {
            m_itemHeight = defaultHeight();
        }
        updateScroll();
    }

    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
        case WM_NCDESTROY:
            return byDefault(msg, wp, lp);
        case WM_CREATE:
            return onCreate(reinterpret_cast<const CREATESTRUCTW*>(lp));
        case WM_GETDLGCODE:
            // Asking for arrows and characters keeps the dialog from using them for navigation, so
            // they reach onKey and onChar.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_WINDOWPOSCHANGING: {
            // Without LBS_NOINTEGRALHEIGHT a list of rows of one height shows whole rows only.
            auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
            if (pos && !(pos->flags & SWP_NOSIZE) && integralHeight()) {
                // Example: with a frame of 10 and rows of 16, a requested height of 95 leaves a
                // client area of 85, which holds 5 rows; the window becomes 90.
                pos->cy = integralWindowHeight(pos->cy);
            }
            return byDefault(msg, wp, lp);
        }
        case WM_SIZE:
            // setTop(m_top) re-clamps the top row to the new maxTop: growing a 20-entry list from
            // 5 visible rows to 10 lowers maxTop from 15 to 10, so a top of 14 becomes 10.
            setTop(m_top);
            updateScroll();
            redraw();
            return 0;
        case WM_ENABLE:
            redraw();
            return 0;
        case WM_SETFOCUS:
            m_focused = true;
            drawFocusChange();
            if (!m_combo) {
                // A plain list sends LBN_SETFOCUS whether or not it has LBS_NOTIFY; a combo box's
                // list does not send it.
                notifyAlways(LBN_SETFOCUS);
            }
            return 0;
        case WM_KILLFOCUS:
            m_focused = false;
            // Losing the focus ends any mouse drag and releases the capture.
            endTracking();
            drawFocusChange();
            if (!m_combo && alive()) {
                notifyAlways(LBN_KILLFOCUS);
            }
            return 0;
        case WM_MOUSEACTIVATE:
            // The drop-down list of a combo box never takes the activation from the dialog.
            return droppedList() ? MA_NOACTIVATE : byDefault(msg, wp, lp);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            onButtonDown(msg, wp, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return 0;
        case WM_MOUSEMOVE:
            onMouseMove(wp, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return 0;
        case WM_LBUTTONUP:
            onButtonUp(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return 0;
        case WM_CAPTURECHANGED:
            m_tracking = false;
            // A dropped list that loses the mouse to another window closes, as a click outside does.
            if (droppedList() && IsWindowVisible(m_hwnd) && reinterpret_cast<HWND>(lp) != m_hwnd) {
                SendMessageW(m_combo, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_hwnd), kComboListOutside), 0);
            }
            return 0;
        case WM_MOUSEWHEEL: {
            // Each WHEEL_DELTA of rotation away from the user scrolls three rows up: a delta of
            // 240 gives -6 rows. A delta below WHEEL_DELTA scrolls nothing.
            int lines = -short(HIWORD(wp)) / WHEEL_DELTA * 3;
            setTop(m_top + lines);
            return 0;
        }
        case WM_VSCROLL:
            onVScroll(LOWORD(wp), short(HIWORD(wp)));
            return 0;
        case WM_HSCROLL:
            onHScroll(LOWORD(wp), short(HIWORD(wp)));
            return 0;
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
            // The control draws and hit-tests its own vertical bar; lp holds the press in screen
            // coordinates.
            if (wp == HTVSCROLL) {
                clickOwnBar(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
                return 0;
            }
            return byDefault(msg, wp, lp);
        case WM_NCPAINT: {
            // Clearing m_barPending lets the next updateScroll schedule another frame repaint. The
            // default frame is painted first and the bar over it.
            m_barPending = false;
            LRESULT r = byDefault(msg, wp, lp);
            if (HDC dc = GetDCEx(m_hwnd, nullptr, DCX_WINDOW | DCX_CACHE)) {
                paintOwnBar(dc);
                ReleaseDC(m_hwnd, dc);
            }
            return r;
        }
        case WM_PRINT: {
            LRESULT r = byDefault(msg, wp, lp);
            // The bar is part of the non-client area, so it is printed only when PRF_NONCLIENT is
            // asked for.
            if ((lp & PRF_NONCLIENT) && alive()) {
                paintOwnBar(reinterpret_cast<HDC>(wp));
            }
            return r;
        }
        case WM_KEYDOWN:
            onKey(UINT(wp));
            return 0;
        case WM_CHAR:
            onChar(char16_t(wp));
            return 0;

        case LB_ADDSTRING:
            return add(lp);
        case LB_INSERTSTRING:
            return insertAt(int(wp), lp);
        case LB_DELETESTRING:
            return remove(int(wp));
        case LB_RESETCONTENT:
            reset();
            return LB_OKAY;
        case LB_GETCOUNT:
            return count();
        case LB_GETTEXT:
            return getText(int(wp), lp);
        case LB_GETTEXTLEN:
            if (!valid(int(wp))) {
                return LB_ERR;
            }
            // Without strings, the length is the size of the item data that LB_GETTEXT copies.
            return hasStrings() ? LRESULT(m_items[size_t(wp)].text.size()) : LRESULT(sizeof(ULONG_PTR));
        case LB_GETITEMDATA:
            return valid(int(wp)) ? LRESULT(m_items[size_t(wp)].data) : LB_ERR;
        case LB_SETITEMDATA:
            if (!valid(int(wp))) {
                return LB_ERR;
            }
            m_items[size_t(wp)].data = ULONG_PTR(lp);
            return TRUE;
        case LB_SETCURSEL:
            return setCurSelMessage(int(wp));
        case LB_GETCURSEL:
            if (multi()) {
                // In multiple- and extended-selection lists, the focus entry stands in for the
                // current selection.
                return count() ? m_caret : LB_ERR;
            }
            return m_sel;
        case LB_SETSEL:
            return setSelMessage(wp != 0, int(lp));
        case LB_GETSEL:
            if (!valid(int(wp))) {
                return LB_ERR;
            }
            return isSelected(int(wp)) ? 1 : 0;
        case LB_GETSELCOUNT:
            return multi() ? selectedCount() : LB_ERR;
        case LB_GETSELITEMS:
            return selectedItems(int(wp), reinterpret_cast<int*>(lp));
        case LB_SELITEMRANGE:
            return selectRange(wp != 0, int(LOWORD(lp)), int(HIWORD(lp)));
        case LB_SELITEMRANGEEX: {
            int first = int(wp), last = int(lp);
            // first > last clears the range instead: wp 7, lp 3 deselects entries 3..7.
            return last >= first ? selectRange(true, first, last) : selectRange(false, last, first);
        }
        case LB_SETANCHORINDEX:
            if (!valid(int(wp))) {
                return LB_ERR;
            }
            m_anchor = int(wp);
            return LB_OKAY;
        case LB_GETANCHORINDEX:
            return m_anchor;
        case LB_SETCARETINDEX:
            if (!valid(int(wp))) {
                return LB_ERR;
            }
            moveCaret(int(wp));
            return LB_OKAY;
        case LB_GETCARETINDEX:
            // An empty list reports caret 0.
            return count() ? m_caret : 0;
        case LB_SELECTSTRING: {
            if (multi()) {
                return LB_ERR;
            }
            // Selects the match and makes it the focus entry, without scrolling it into view and
            // without LBN_SELCHANGE.
            int i = find(int(wp), lp, false);
            if (i != LB_ERR) {
                select(i, false);
            }
            return i;
        }
        case LB_FINDSTRING:
            return find(int(wp), lp, false);
        case LB_FINDSTRINGEXACT:
            return find(int(wp), lp, true);
        case LB_GETTOPINDEX:
            return m_top;
        case LB_SETTOPINDEX:
            // Top index 0 is accepted on an empty list.
            if (!valid(int(wp)) && !(wp == 0 && count() == 0)) {
                return LB_ERR;
            }
            setTop(int(wp));
            return LB_OKAY;
        case LB_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lp);
            if (!r || !valid(int(wp))) {
                return LB_ERR;
            }
            *r = itemRect(int(wp));
            return 1;
        }
        case LB_ITEMFROMPOINT:
            return itemFromPointMessage(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        case LB_SETITEMHEIGHT:
            // Only the low word of lp is the height.
            return setItemHeight(int(wp), int(LOWORD(lp)));
        case LB_GETITEMHEIGHT:
            if (variable()) {
                return valid(int(wp)) ? m_items[size_t(wp)].height : LB_ERR;
            }
            return m_itemHeight;
        case LB_SETHORIZONTALEXTENT:
            // A negative extent becomes 0, which turns off horizontal scrolling.
            m_extent = std::max(0, int(wp));
            updateHorizontal();
            return 0;
        case LB_GETHORIZONTALEXTENT:
            return m_extent;
        case LB_SETTABSTOPS:
            // Tab stops are not stored; the answer only says whether the style expands tabs.
            return (style() & LBS_USETABSTOPS) ? TRUE : FALSE;
        case LB_SETCOLUMNWIDTH:
            return LB_OKAY;
        case LB_INITSTORAGE:
            if (wp <= kMaxReserve) {
                // Larger requests reserve nothing, but the current capacity is still returned.
                m_items.reserve(m_items.size() + wp);
            }
            return LRESULT(m_items.capacity());
        case LB_SETCOUNT:
        case LB_DIR:
        case LB_ADDFILE:
            // Lists without data and lists of files are not kept by this platform.
            return LB_ERR;
        case LB_SETLOCALE: {
            LCID old = m_locale;
            m_locale = LCID(wp);
            return LRESULT(old);
        }
        case LB_GETLOCALE:
            return LRESULT(m_locale);
        case LB_GETLISTBOXINFO:
            // Answers the number of rows shown whole.
            return fullyVisible();
        default:
            return byDefault(msg, wp, lp);
        }
    }

protected:
    void paintOn(HDC dc) override {
        RECT client = clientRect();
        // The brush request may set the dc's colours, so textColor is read only afterwards.
        HBRUSH brush = askBrush(dc);
        FillRect(dc, &client, brush);
        COLORREF textColor = GetTextColor(dc);
        FontScope font(dc, m_font);
        const ListBoxLook& look = listBoxLook(currentLook());
        int y = 0;
        // Paints from the top row until the window is full or the entries run out.
        for (int i = m_top; i < count() && y < client.bottom; ++i) {
            int h = heightOf(i);
            RECT r{0, y, client.right, y + h};
            if (ownerDrawn()) {
                drawOwner(dc, i, ODA_DRAWENTIRE, r);
            } else {
                ListItemView v;
                v.text = m_items[size_t(i)].text;
                v.rect = r;
                v.selected = isSelected(i);
                v.focused = m_focused && i == m_caret && !droppedList();
                v.enabled = enabled();
                v.expandTabs = (style() & LBS_USETABSTOPS) != 0;
                v.scrollX = m_scrollX;
                v.textColor = textColor;
                look.paintItem(dc, v);
            }
            // Owner drawing may destroy the window mid-paint.
            if (!alive()) {
                return;
            }
            y += h;
        }
        // An empty focused list still shows the focus, at the first row's place.
        if (count() == 0 && m_focused) {
            RECT row{0, 0, client.right, m_itemHeight};
            if (ownerDrawn()) {
                drawOwner(dc, -1, ODA_FOCUS, row);
            } else {
                look.paintEmptyFocus(dc, row);
            }
        }
    }

private:
    // ---- Style and geometry ----
    bool ownerDrawn() const { return (style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
    bool variable() const { return (style() & LBS_OWNERDRAWVARIABLE) != 0; }
    // A plain list always keeps strings; an owner-drawn one keeps them only with LBS_HASSTRINGS,
    // and otherwise keeps item data.
    bool hasStrings() const { return !ownerDrawn() || (style() & LBS_HASSTRINGS); }
    bool multi() const { return (style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
    bool extended() const { return (style() & LBS_EXTENDEDSEL) != 0; }
    bool noSel() const { return (style() & LBS_NOSEL) != 0; }
    bool notifies() const { return m_combo || (style() & LBS_NOTIFY); }
    // The list of a drop-down combo box: a pop-up window rather than a child.
    bool droppedList() const { return m_combo && !(style() & WS_CHILD); }
    int count() const { return int(m_items.size()); }
    // A combo box sizes its list itself, to whole rows or not as its own style says.
    bool integralHeight() const { return !(style() & LBS_NOINTEGRALHEIGHT) && !variable() && !m_combo; }

    // The window height that leaves a whole number of rows in the client area, at least one.
    int integralWindowHeight(int height) const {
        RECT wr, cr;
        GetWindowRect(m_hwnd, &wr);
        GetClientRect(m_hwnd, &cr);
        // The frame is the window height minus the client height; heights too small for one row
        // are kept as asked.
        int frame = (wr.bottom - wr.top) - cr.bottom;
        int client = height - frame;
        int row = std::max(1, m_itemHeight);
        return client > row ? frame + client / row * row : height;
    }
    bool valid(int i) const { return i >= 0 && i < count(); }
    int heightOf(int i) const { return variable() && valid(i) ? m_items[size_t(i)].height : m_itemHeight; }

    RECT clientRect() const {
        RECT r;
        GetClientRect(m_hwnd, &r);
        return r;
    }

    int defaultHeight() const {
        HDC dc = GetDC(m_hwnd);
        // Falls back to 16 when no dc or metrics are available; the result is kept within 1..255.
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

    // The window that hears the list's notifications, and the one owner-draw questions go to.
    HWND target() const { return m_combo ? m_combo : GetParent(m_hwnd); }
    // A combo box's owner-draw messages go to the combo box's parent and name the combo box as the
    // control.
    HWND drawTarget() const { return m_combo ? GetParent(m_combo) : GetParent(m_hwnd); }
    HWND drawControl() const { return m_combo ? m_combo : m_hwnd; }

    bool notifyAlways(WORD code) {
        if (HWND t = target()) {
            SendMessageW(t, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_hwnd), code), reinterpret_cast<LPARAM>(m_hwnd));
        }
        // Answers whether the list survived the notification.
        return alive();
    }
    // Sends only with LBS_NOTIFY or in a combo box, but always answers whether the window is
    // alive.
    bool notifyUser(WORD code) { return notifies() ? notifyAlways(code) : alive(); }

    HBRUSH askBrush(HDC dc) {
        if (!m_combo) {
            return controlBrush(m_hwnd, dc, WM_CTLCOLORLISTBOX);
        }
        // The combo box hears its list's colour question and passes it to its own parent.
        SetTextColor(dc, GetSysColor(enabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(m_combo, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_hwnd)));
        return brush ? brush : GetSysColorBrush(COLOR_WINDOW);
    }

    // The number of rows shown whole from the top row on; at least one.
    int fullyVisible() const {
        int height = clientRect().bottom;
        if (!variable()) {
            // Example: a client area of 100 with rows of 16 shows 6 whole rows.
            return std::max(1, height / std::max(1, m_itemHeight));
        }
        int n = 0, y = 0;
        for (int i = m_top; i < count(); ++i) {
            y += heightOf(i);
            // A row cut off at the bottom is not counted.
            if (y > height) {
                break;
            }
            ++n;
        }
        return std::max(1, n);
    }

    // The highest top row that still fills the window, so that the last entry shows at the bottom.
    int maxTop() const {
        int height = clientRect().bottom;
        if (!variable()) {
            // Example: 20 entries with 6 rows visible give a highest top row of 14.
            return std::max(0, count() - std::max(1, height / std::max(1, m_itemHeight)));
        }
        int y = 0, i = count();
        // Walks back from the last entry, adding heights while they still fit in the window.
        while (i > 0 && y + heightOf(i - 1) <= height) {
            y += heightOf(--i);
        }
        // An empty list gives 0.
        return std::min(i, std::max(0, count() - 1));
    }

    RECT itemRect(int i) const {
        int y = 0;
        if (!variable()) {
            // Rows above the top row get a negative y.
            y = (i - m_top) * m_itemHeight;
        } else if (i >= m_top) {
            for (int k = m_top; k < i; ++k) {
                y += heightOf(k);
            }
        } else {
            for (int k = i; k < m_top; ++k) {
                y -= heightOf(k);
            }
        }
        return RECT{0, y, clientRect().right, y + heightOf(i)};
    }

    // The entry under a client point, or -1 below the last one.
    int itemAt(POINT p) const {
        if (p.y < 0) {
            return -1;
        }
        if (!variable()) {
            // Fixed heights map y straight to a row: y 40 with rows of 16 and top 3 gives entry 5.
            int i = m_top + p.y / std::max(1, m_itemHeight);
            return valid(i) ? i : -1;
        }
        int y = 0;
        for (int i = m_top; i < count(); ++i) {
            y += heightOf(i);
            if (p.y < y) {
                return i;
            }
        }
        return -1;
    }

    LRESULT itemFromPointMessage(POINT p) const {
        RECT c = clientRect();
        bool outside = !PtInRect(&c, p);
        if (count() == 0) {
            // An empty list answers index 0 with the outside flag set.
            return MAKELRESULT(0, 1);
        }
        // y is clamped into the client area. A point still past the last entry answers the last
        // entry, and one above answers the top row, both flagged outside.
        int i = itemAt(POINT{p.x, std::clamp<LONG>(p.y, 0, std::max<LONG>(c.bottom - 1, 0))});
        if (i < 0) {
            i = p.y < 0 ? m_top : count() - 1;
            outside = true;
        }
        return MAKELRESULT(WORD(i), outside ? 1 : 0);
    }

    // ---- Scrolling ----
    void setTop(int top) {
        // Also pulls a top row left too high by a removal back down to maxTop.
        top = std::clamp(top, 0, maxTop());
        if (top != m_top) {
            m_top = top;
            redraw();
        }
        // Runs even when the top is unchanged, because the entry count may have changed the range.
        updateScroll();
    }

    void ensureVisible(int i) {
        if (!valid(i)) {
            return;
        }
        if (i < m_top) {
            setTop(i);
            return;
        }
        int height = clientRect().bottom;
        RECT r = itemRect(i);
        if (r.bottom <= height) {
            return;
        }
        // Scroll down until the entry's bottom shows, keeping at least the entry itself.
        int top = m_top;
        int y = r.bottom;
        // Example: rows of 16, a client area of 100, top 0 and entry 7. Its bottom is 128;
        // dropping rows 0 and 1 brings it to 96, so the top becomes 2.
        while (top < i && y > height) {
            y -= heightOf(top);
            ++top;
        }
        setTop(top);
    }

    void updateScroll() {
        if (!m_hasBar) {
            return;
        }
        // The bar shows only while there is something to scroll to, unless LBS_DISABLENOSCROLL keeps
        // it (disabled) all the time.
        bool needed = maxTop() > 0 || m_top > 0 || (style() & LBS_DISABLENOSCROLL);
        // SetWindowPos with SWP_FRAMECHANGED resizes the client area, and the WM_SIZE it causes
        // calls updateScroll again; m_switchingBar stops that nested call from switching the bar
        // too.
        if (needed != ((style() & WS_VSCROLL) != 0) && !m_switchingBar) {
            m_switchingBar = true;
            DWORD s = needed ? style() | WS_VSCROLL : style() & ~DWORD(WS_VSCROLL);
            SetWindowLongW(m_hwnd, GWL_STYLE, LONG(s));
            SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            m_switchingBar = false;
            if (!alive()) {
                return;
            }
        }
        if (!(style() & WS_VSCROLL)) {
            return;
        }
        // The range covers every entry, the page is the rows shown whole, and the position is the
        // top row.
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, count() - 1),
                      UINT(fullyVisible()), m_top, 0};
        SetScrollInfo(m_hwnd, SB_VERT, &si, FALSE);
        // The bar is drawn with the frame at the next paint, so that filling a list draws it once.
        if (!m_barPending) {
            m_barPending = true;
            RECT none{0, 0, 0, 0};
            // An empty rectangle with RDW_FRAME invalidates the frame alone, not the client area.
            RedrawWindow(m_hwnd, &none, nullptr, RDW_INVALIDATE | RDW_FRAME);
        }
    }

    void updateHorizontal() {
        int width = clientRect().right;
        // The offset stays within the extent minus the visible width, and at 0 when the content
        // fits.
        m_scrollX = std::clamp(m_scrollX, 0, std::max(0, m_extent - width));
        if (style() & WS_HSCROLL) {
            SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, m_extent - 1), UINT(width), m_scrollX, 0};
            SetScrollInfo(m_hwnd, SB_HORZ, &si, FALSE);
        }
        redraw();
    }

    void onVScroll(WORD code, int thumb) {
        // A page is one row less than what shows, so one row stays in view.
        int page = std::max(1, fullyVisible() - 1);
        switch (code) {
        case SB_LINEUP: setTop(m_top - 1); break;
        case SB_LINEDOWN: setTop(m_top + 1); break;
        case SB_PAGEUP: setTop(m_top - page); break;
        case SB_PAGEDOWN: setTop(m_top + page); break;
        case SB_TOP: setTop(0); break;
        // setTop clamps count() down to maxTop.
        case SB_BOTTOM: setTop(count()); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: setTop(thumb); break;
        default: break;
        }
    }

    void onHScroll(WORD code, int thumb) {
        int width = clientRect().right;
        // A line step is half a row height.
        int step = std::max(1, m_itemHeight / 2);
        int x = m_scrollX;
        switch (code) {
        case SB_LINELEFT: x -= step; break;
        case SB_LINERIGHT: x += step; break;
        case SB_PAGELEFT: x -= width; break;
        case SB_PAGERIGHT: x += width; break;
        case SB_LEFT: x = 0; break;
        case SB_RIGHT: x = m_extent; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: x = thumb; break;
        // Other codes, such as SB_ENDSCROLL, leave the position alone.
        default: return;
        }
        m_scrollX = x;
        updateHorizontal();
    }

    // The window's own vertical bar, in window coordinates: arrows as tall as the bar is wide, and a
    // thumb over the track in proportion to the top row.
    struct OwnBar {
        RECT bar{}, up{}, down{}, track{}, thumb{};
        bool usable{false};
    };

    OwnBar ownBar() const {
        OwnBar b;
        RECT wr, cr;
        GetWindowRect(m_hwnd, &wr);
        GetClientRect(m_hwnd, &cr);
        POINT origin{0, 0};
        ClientToScreen(m_hwnd, &origin);
        // Places the client area's origin in window coordinates; the bar sits just right of the
        // client area.
        int left = origin.x - wr.left + cr.right, top = origin.y - wr.top;
        int width = GetSystemMetrics(SM_CXVSCROLL);
        b.bar = RECT{left, top, left + width, top + cr.bottom};
        // On a short list, each arrow takes at most half the client height.
        int arrow = std::min(width, cr.bottom / 2);
        b.up = RECT{left, top, left + width, top + arrow};
        b.down = RECT{left, top + cr.bottom - arrow, left + width, top + cr.bottom};
        b.track = RECT{left, b.up.bottom, left + width, b.down.top};
        int positions = maxTop();
        b.usable = positions > 0 && enabled();
        int trackLength = b.track.bottom - b.track.top;
        // Example: a 100-pixel track with 6 of 20 entries shown gives a 30-pixel thumb. At top 7
        // of maxTop 14, its offset is 70 * 7 / 14 = 35. The thumb is never shorter than 8 pixels
        // or longer than the track.
        int thumbLength = count() ? std::max(8, int((long long)trackLength * fullyVisible() / count())) : trackLength;
        thumbLength = std::min(thumbLength, trackLength);
        int offset = positions > 0 ? int((long long)(trackLength - thumbLength) * m_top / positions) : 0;
        b.thumb = RECT{left, b.track.top + offset, left + width, b.track.top + offset + thumbLength};
        return b;
    }

    void paintOwnBar(HDC dc) {
        if (!(style() & WS_VSCROLL) || !dc) {
            return;
        }
        OwnBar b = ownBar();
        ScrollBarView v;
        v.vertical = true;
        v.enabled = b.usable;
        v.up = b.up;
        v.down = b.down;
        v.track = b.track;
        v.thumb = b.thumb;
        v.hasThumb = b.usable;
        scrollBarLook(currentLook()).paint(dc, v);
    }

    // A press on the window's own bar: arrows scroll a row, the track a page, the thumb nothing.
    void clickOwnBar(POINT screen) {
        RECT wr;
        GetWindowRect(m_hwnd, &wr);
        // The press arrives in screen coordinates; ownBar uses window coordinates.
        POINT p{screen.x - wr.left, screen.y - wr.top};
        OwnBar b = ownBar();
        if (!b.usable) {
            return;
        }
        WORD code;
        if (PtInRect(&b.up, p)) {
            code = SB_LINEUP;
        } else if (PtInRect(&b.down, p)) {
            code = SB_LINEDOWN;
        } else if (p.y < b.thumb.top) {
            code = SB_PAGEUP;
        } else if (p.y >= b.thumb.bottom) {
            code = SB_PAGEDOWN;
        } else {
            // A press on the thumb does nothing; the thumb cannot be dragged.
            return;
        }
        // Scrolling goes through WM_VSCROLL, the same path as a real bar's, followed by
        // SB_ENDSCROLL.
        SendMessageW(m_hwnd, WM_VSCROLL, MAKEWPARAM(code, 0), 0);
        if (alive()) {
            SendMessageW(m_hwnd, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
        }
    }

    // ---- Drawing single entries as they change ----
    void drawOwner(HDC dc, int i, UINT action, const RECT& r) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = m_combo ? ODT_COMBOBOX : ODT_LISTBOX;
        dis.CtlID = UINT(GetDlgCtrlID(drawControl()));
        // -1 for the focus of an empty list.
        dis.itemID = UINT(i);
        dis.itemAction = action;
        if (valid(i)) {
            dis.itemState = (isSelected(i) ? ODS_SELECTED : 0) | (m_focused && i == m_caret ? ODS_FOCUS : 0) |
                            (enabled() ? 0 : ODS_DISABLED);
            dis.itemData = m_items[size_t(i)].data;
        } else {
            dis.itemState = m_focused ? ODS_FOCUS : 0;
        }
        dis.hwndItem = drawControl();
        dis.hDC = dc;
        dis.rcItem = r;
        if (HWND t = drawTarget()) {
            SendMessageW(t, WM_DRAWITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
        }
    }

    // Shows a change of one entry: an owner-drawn list hears ODA_SELECT or ODA_FOCUS for it at once,
    // a list the control draws repaints the entry's row.
    void drawChange(int i, UINT action) {
        if (!IsWindowVisible(m_hwnd)) {
            return;
        }
        // The focus of an empty list is the one change drawn without a valid entry.
        bool empty = count() == 0 && i == -1 && action == ODA_FOCUS;
        if (!valid(i) && !empty) {
            return;
        }
        RECT r = valid(i) ? itemRect(i) : RECT{0, 0, clientRect().right, m_itemHeight};
        RECT c = clientRect();
        RECT shown;
        if (!IntersectRect(&shown, &r, &c)) {
            return;
        }
        if (!ownerDrawn()) {
            // Plain lists only invalidate the row; paintOn draws it later.
            InvalidateRect(m_hwnd, &r, TRUE);
            return;
        }
        HDC dc = GetDC(m_hwnd);
        if (!dc) {
            return;
        }
        drawOwner(dc, i, action, r);
        // The parent may destroy the window while drawing, so the dc is released only if the
        // window still exists.
        if (IsWindow(m_hwnd)) {
            ReleaseDC(m_hwnd, dc);
        }
    }

    void drawFocusChange() {
        if (droppedList()) {
            return;
        }
        drawChange(count() ? m_caret : -1, ODA_FOCUS);
    }

    // ---- Entries ----
    // The text or, without strings, the item data of an entry to be added.
    Entry makeEntry(LPARAM lp) const {
        Entry e;
        if (hasStrings()) {
            // A null string adds an empty entry.
            if (auto* s = reinterpret_cast<const char16_t*>(lp)) {
                e.text = s;
            }
        } else {
            e.data = ULONG_PTR(lp);
        }
        return e;
    }

    // Where a sorted list puts an entry: after the entries that compare equal to it.
    int sortedPlace(const Entry& e) {
        if (hasStrings()) {
            // upper_bound places an entry after those equal to it: adding "b" to "a", "B", "c"
            // gives index 2.
            auto it = std::upper_bound(m_items.begin(), m_items.end(), e, [](const Entry& a, const Entry& b) {
                return compareListText(a.text, b.text) < 0;
            });
            return int(it - m_items.begin());
        }
        // Without strings the parent orders the entries through WM_COMPAREITEM.
        int lo = 0, hi = count();
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            COMPAREITEMSTRUCT cis{};
            cis.CtlType = m_combo ? ODT_COMBOBOX : ODT_LISTBOX;
            cis.CtlID = UINT(GetDlgCtrlID(drawControl()));
            cis.hwndItem = drawControl();
            cis.itemID1 = UINT(-1);
            cis.itemData1 = e.data;
            cis.itemID2 = UINT(mid);
            cis.itemData2 = m_items[size_t(mid)].data;
            cis.dwLocaleId = m_locale;
            LRESULT r = 0;
            if (HWND t = drawTarget()) {
                r = SendMessageW(t, WM_COMPAREITEM, WPARAM(cis.CtlID), reinterpret_cast<LPARAM>(&cis));
            }
            if (!alive()) {
                // The window was destroyed while comparing; add then answers LB_ERR.
                return -1;
            }
            if (int(r) < 0) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        return std::clamp(lo, 0, count());
    }

    LRESULT add(LPARAM lp) {
        Entry e = makeEntry(lp);
        int at = count();
        if (style() & LBS_SORT) {
            at = sortedPlace(e);
            if (at < 0) {
                return LB_ERR;
            }
        }
        return place(at, std::move(e));
    }

    LRESULT insertAt(int index, LPARAM lp) {
        // -1 appends.
        if (index < -1 || index > count()) {
            return LB_ERR;
        }
        return place(index == -1 ? count() : index, makeEntry(lp));
    }

    LRESULT place(int at, Entry e) {
        e.height = m_itemHeight;
        if (variable()) {
            MEASUREITEMSTRUCT mis{};
            mis.CtlType = m_combo ? ODT_COMBOBOX : ODT_LISTBOX;
            mis.CtlID = UINT(GetDlgCtrlID(drawControl()));
            mis.itemID = UINT(at);
            mis.itemHeight = UINT(m_itemHeight);
            // With strings, the item data passed to the parent points at the entry's own text.
            mis.itemData = hasStrings() ? reinterpret_cast<ULONG_PTR>(e.text.c_str()) : e.data;
            if (HWND t = drawTarget()) {
                SendMessageW(t, WM_MEASUREITEM, WPARAM(mis.CtlID), reinterpret_cast<LPARAM>(&mis));
            }
            if (!alive()) {
                return LB_ERR;
            }
            // A parent that answers nothing, or a height no row can have, leaves the default one.
            e.height = (mis.itemHeight >= 1 && mis.itemHeight <= UINT(kMaxItemHeight)) ? int(mis.itemHeight) : m_itemHeight;
            // The parent may have removed entries while measuring, so the place is clamped again.
            at = std::min(at, count());
        }
        m_items.insert(m_items.begin() + at, std::move(e));
        // Indices at or after the insertion point move down one. The caret of a formerly empty
        // list stays at 0, on the new entry.
        if (m_sel >= at) {
            ++m_sel;
        }
        if (count() > 1 && m_caret >= at) {
            ++m_caret;
        }
        if (m_anchor >= at) {
            ++m_anchor;
        }
        changed(at);
        return at;
    }

    // Repaints what an insertion or removal at index `at` moves.
    void changed(int at) {
        // Keeps the caret on an existing entry, or at 0 when the list is empty.
        m_caret = std::clamp(m_caret, 0, std::max(0, count() - 1));
        setTop(m_top);
        // A change at or above the top row moves everything shown, so everything repaints.
        if (at <= m_top) {
            redraw();
            return;
        }
        RECT c = clientRect();
        // After removing the last entry, at is past the end, so the row before it marks where the
        // damage starts.
        RECT r = itemRect(valid(at) ? at : at - 1);
        if (r.top >= c.bottom) {
            return; // below the window: only the bar shows the change
        }
        r.top = std::max<LONG>(r.top, 0);
        r.bottom = c.bottom;
        InvalidateRect(m_hwnd, &r, TRUE);
    }

    LRESULT remove(int i) {
        if (!valid(i)) {
            return LB_ERR;
        }
        m_items.erase(m_items.begin() + i);
        // Removing the selected entry leaves none selected. A caret on the removed entry keeps its
        // index, which now names the next entry; changed clamps it.
        if (m_sel == i) {
            m_sel = -1;
        } else if (m_sel > i) {
            --m_sel;
        }
        if (m_caret > i) {
            --m_caret;
        }
        if (m_anchor == i) {
            m_anchor = -1;
        } else if (m_anchor > i) {
            --m_anchor;
        }
        changed(i);
        // Answers how many entries remain.
        return count();
    }

    void reset() {
        m_items.clear();
        // shrink_to_fit also gives back the memory reserved by LB_INITSTORAGE.
        m_items.shrink_to_fit();
        m_sel = -1;
        m_caret = 0;
        m_anchor = -1;
        m_top = 0;
        updateScroll();
        redraw();
    }

    LRESULT getText(int i, LPARAM lp) const {
        if (!valid(i) || !lp) {
            return LB_ERR;
        }
        const Entry& e = m_items[size_t(i)];
        if (!hasStrings()) {
            *reinterpret_cast<ULONG_PTR*>(lp) = e.data;
            return sizeof(ULONG_PTR);
        }
        auto* out = reinterpret_cast<char16_t*>(lp);
        // The caller's buffer must hold the text and a terminator, a size LB_GETTEXTLEN gives.
        std::copy(e.text.begin(), e.text.end(), out);
        out[e.text.size()] = 0;
        return LRESULT(e.text.size());
    }

    // LB_FINDSTRING and LB_FINDSTRINGEXACT: from the entry after `start` to the end, then from the
    // first entry up to `start` itself; without regard to case. Without strings the item data is
    // compared.
    int find(int start, LPARAM lp, bool exact) const {
        int n = count();
        if (n == 0) {
            return LB_ERR;
        }
        // An out-of-range start searches the whole list from the first entry.
        if (start < -1 || start >= n) {
            start = -1;
        }
        std::u16string_view wanted;
        if (hasStrings()) {
            auto* s = reinterpret_cast<const char16_t*>(lp);
            if (!s) {
                return LB_ERR;
            }
            wanted = s;
        }
        for (int k = 1; k <= n; ++k) {
            // With 5 entries and start 3, the order is 4, 0, 1, 2, 3.
            int i = (start + k) % n;
            const Entry& e = m_items[size_t(i)];
            bool match = !hasStrings() ? e.data == ULONG_PTR(lp)
                         : exact       ? compareListText(e.text, wanted) == 0
                                       : listTextStartsWith(e.text, wanted);
            if (match) {
                return i;
            }
        }
        return LB_ERR;
    }

    LRESULT setItemHeight(int i, int height) {
        // Heights are accepted only within 1..255.
        if (height <= 0 || height > kMaxItemHeight) {
            return LB_ERR;
        }
        if (variable()) {
            if (!valid(i)) {
                return LB_ERR;
            }
            m_items[size_t(i)].height = height;
        } else {
            // A fixed-height list has one height for all rows, so the index is ignored.
            m_itemHeight = height;
        }
        setTop(m_top);
        updateScroll();
        redraw();
        return LB_OKAY;
    }

    // ---- Selection ----
    bool isSelected(int i) const {
        if (!valid(i)) {
            return false;
        }
        // Multiple-selection lists read the flag of each entry, single-selection lists compare
        // with m_sel.
        return multi() ? m_items[size_t(i)].selected : i == m_sel;
    }

    int selectedCount() const {
        return int(std::count_if(m_items.begin(), m_items.end(), [](const Entry& e) { return e.selected; }));
    }

    LRESULT selectedItems(int max, int* out) const {
        if (!multi()) {
            return LB_ERR;
        }
        if (!out || max <= 0) {
            return 0;
        }
        int n = 0;
        for (int i = 0; i < count() && n < max; ++i) {
            if (m_items[size_t(i)].selected) {
                // Indices are written in ascending order, at most max of them.
                out[n++] = i;
            }
        }
        return n;
    }

    LRESULT setCurSelMessage(int i) {
        if (multi()) {
            return LB_ERR;
        }
        // -1 clears the selection, yet answers LB_ERR.
        if (i == -1) {
            select(-1, false);
            return LB_ERR;
        }
        if (!valid(i)) {
            return LB_ERR;
        }
        select(i, false);
        ensureVisible(i);
        return i;
    }

    LRESULT setSelMessage(bool on, int i) {
        if (!multi()) {
            return LB_ERR;
        }
        if (i == -1) {
            // -1 sets or clears every entry.
            for (int k = 0; k < count(); ++k) {
                setFlag(k, on);
            }
            return LB_OKAY;
        }
        if (!valid(i)) {
            return LB_ERR;
        }
        setFlag(i, on);
        return LB_OKAY;
    }

    LRESULT selectRange(bool on, int first, int last) {
        if (!multi()) {
            return LB_ERR;
        }
        if (count() == 0) {
            return LB_OKAY;
        }
        // The range is clamped to existing entries; an inverted range sets nothing.
        first = std::max(first, 0);
        last = std::min(last, count() - 1);
        for (int k = first; k <= last; ++k) {
            setFlag(k, on);
        }
        return LB_OKAY;
    }

    // Answers whether the flag changed.
    bool setFlag(int i, bool on) {
        Entry& e = m_items[size_t(i)];
        if (e.selected == on) {
            return false;
        }
        e.selected = on;
        drawChange(i, ODA_SELECT);
        // A flag that changed still answers false when drawing destroyed the window.
        return alive();
    }

    // The single selection; answers whether it changed.
    bool select(int i, bool moveCaretToo = true) {
        // With LBS_NOSEL, every request clears the selection instead.
        if (noSel()) {
            i = -1;
        }
        if (i == m_sel) {
            if (moveCaretToo && valid(i)) {
                moveCaret(i);
            }
            return false;
        }
        int old = m_sel;
        m_sel = i;
        // The old selection repaints before the new one.
        drawChange(old, ODA_SELECT);
        if (!alive()) {
            // The selection did change, though the window is gone.
            return true;
        }
        if (valid(i)) {
            if (moveCaretToo) {
                moveCaret(i);
            } else {
                // The caret follows the selection without scrolling into view.
                int oldCaret = m_caret;
                m_caret = i;
                if (oldCaret != i && m_focused) {
                    drawChange(oldCaret, ODA_FOCUS);
                }
            }
            drawChange(i, ODA_SELECT);
        }
        return true;
    }

    void moveCaret(int i) {
        if (!valid(i)) {
            return;
        }
        int old = m_caret;
        m_caret = i;
        // The focus moves visibly only while the list has the focus.
        if (old != i && m_focused) {
            drawChange(old, ODA_FOCUS);
            if (alive()) {
                drawChange(i, ODA_FOCUS);
            }
        }
        if (alive()) {
            ensureVisible(i);
        }
    }

    // Extended selection from the anchor to i, clearing the rest; answers whether anything changed.
    bool selectSpan(int i, bool keepOthers) {
        // Without a valid anchor, the span is entry i alone.
        int anchor = valid(m_anchor) ? m_anchor : i;
        int lo = std::min(anchor, i), hi = std::max(anchor, i);
        bool any = false;
        for (int k = 0; k < count() && alive(); ++k) {
            bool on = (k >= lo && k <= hi) || (keepOthers && m_items[size_t(k)].selected);
            // setFlag is called first, so every entry is visited whatever any already holds.
            any = setFlag(k, on) || any;
        }
        return any;
    }

    // ---- Keyboard ----
    void onKey(UINT vk) {
        if (style() & LBS_WANTKEYBOARDINPUT) {
            LRESULT r = -1;
            if (HWND t = target()) {
                r = SendMessageW(t, WM_VKEYTOITEM, MAKEWPARAM(vk, m_caret), reinterpret_cast<LPARAM>(m_hwnd));
            }
            // From WM_VKEYTOITEM, -2 means the parent handled the key, an index in range means
            // move there, and -1 falls through to the default handling.
            if (!alive() || r == -2) {
                return;
            }
            if (r >= 0 && valid(int(r))) {
                userMoveTo(int(r), vk);
                return;
            }
        }
        if (count() == 0) {
            return;
        }
        int page = std::max(1, fullyVisible() - 1);
        // In a single-selection list with nothing selected, every movement key selects the first
        // entry.
        int from = (!multi() && m_sel < 0) ? -1 : m_caret;
        int to;
        switch (vk) {
        case VK_UP:
        case VK_LEFT: to = from < 0 ? 0 : from - 1; break;
        case VK_DOWN:
        case VK_RIGHT: to = from < 0 ? 0 : from + 1; break;
        case VK_PRIOR: to = from < 0 ? 0 : from - page; break;
        case VK_NEXT: to = from < 0 ? 0 : from + page; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = count() - 1; break;
        case VK_SPACE:
            if (multi()) {
                toggleAtCaret();
            }
            return;
        default: return;
        }
        // Example: PageDown from entry 18 in a 20-entry list with page 5 asks for 23, which
        // becomes 19.
        userMoveTo(std::clamp(to, 0, count() - 1), vk);
    }

    void userMoveTo(int to, UINT vk) {
        bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
        bool any = false;
        if (!multi()) {
            any = select(to);
        } else if (extended() && !ctrl) {
            // Without Shift the target also becomes the new anchor; Shift keeps the anchor and
            // spans from it.
            if (!shift || !valid(m_anchor)) {
                m_anchor = to;
            }
            any = selectSpan(to, false);
            if (alive()) {
                moveCaret(to);
            }
        } else {
            // In multiple-selection lists, and with Ctrl in extended ones, keys move only the
            // caret; Space then toggles.
            moveCaret(to);
        }
        (void)vk;
        if (any && alive()) {
            notifyUser(LBN_SELCHANGE);
        }
    }

    void toggleAtCaret() {
        if (!valid(m_caret)) {
            return;
        }
        bool on = !m_items[size_t(m_caret)].selected;
        // Toggling also moves the anchor to the caret.
        m_anchor = m_caret;
        if (setFlag(m_caret, on)) {
            notifyUser(LBN_SELCHANGE);
        }
    }

    void onChar(char16_t c) {
        // Without strings, only a parent asked through LBS_WANTKEYBOARDINPUT can pick an entry.
        if (!hasStrings()) {
            LRESULT r = -1;
            if (style() & LBS_WANTKEYBOARDINPUT) {
                if (HWND t = target()) {
                    r = SendMessageW(t, WM_CHARTOITEM, MAKEWPARAM(c, m_caret), reinterpret_cast<LPARAM>(m_hwnd));
                }
            }
            if (alive() && r >= 0 && valid(int(r))) {
                userMoveTo(int(r), 0);
            }
            return;
        }
        // Control characters and empty lists are ignored.
        if (c < u' ' || count() == 0) {
            return;
        }
        if (c == u' ' && multi()) {
            return; // space toggles, through WM_KEYDOWN
        }
        LONG now = GetMessageTime();
        // After more than kTypeAheadPause milliseconds, a new prefix starts.
        if (m_typed.empty() || now - m_typedAt > kTypeAheadPause) {
            m_typed.clear();
        }
        m_typedAt = now;
        m_typed.push_back(c);
        // The first character looks from the entry after the focus; further ones extend the prefix,
        // keeping the focus entry when it still matches.
        int start = m_typed.size() == 1 ? m_caret : m_caret - 1;
        // A single-selection list with nothing selected searches from its first entry.
        if (!multi() && m_sel < 0 && m_typed.size() == 1) {
            start = -1;
        }
        int i = find(start, reinterpret_cast<LPARAM>(m_typed.c_str()), false);
        if (i == LB_ERR && m_typed.size() > 1) {
            // "aa" cycles through the entries that begin with "a", as typing the same letter does.
            bool same = std::all_of(m_typed.begin(), m_typed.end(), [&](char16_t t) { return fold(t) == fold(c); });
            if (same) {
                std::u16string one(1, c);
                // The single character is searched from the entry after the focus, so each further
                // "a" steps to the next match.
                i = find(m_caret, reinterpret_cast<LPARAM>(one.c_str()), false);
            }
        }
        if (i != LB_ERR) {
            userMoveTo(i, 0);
        }
    }

    // ---- Mouse ----
    void onButtonDown(UINT msg, WPARAM keys, POINT p) {
        if (droppedList()) {
            RECT c = clientRect();
            if (!PtInRect(&c, p)) {
                // A press outside the dropped list closes it; on the window's own bar it scrolls.
                POINT screen = p;
                ClientToScreen(m_hwnd, &screen);
                RECT wr;
                GetWindowRect(m_hwnd, &wr);
                if (PtInRect(&wr, screen)) {
                    // A press inside the window but outside the client area reaches only the bar.
                    if (SendMessageW(m_hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTVSCROLL) {
                        clickOwnBar(screen);
                    }
                    return;
                }
                SendMessageW(m_combo, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_hwnd), kComboListOutside),
                             MAKELPARAM(screen.x, screen.y));
                return;
            }
            m_tracking = true;
            int i = itemAt(p);
            if (valid(i)) {
                // The press only highlights; the choice is reported on release.
                select(i);
            }
            return;
        }
        if (m_combo) {
            // The list of a simple combo box leaves the focus with the combo box's edit field.
            SetFocus(m_combo);
        } else {
            SetFocus(m_hwnd);
        }
        if (!alive()) {
            return;
        }
        int i = itemAt(p);
        if (valid(i)) {
            clickItem(i, keys);
        }
        if (!alive()) {
            return;
        }
        m_tracking = true;
        // The capture keeps moves outside the window reaching onMouseMove for drag selection.
        SetCapture(m_hwnd);
        if (msg == WM_LBUTTONDBLCLK && valid(i) && alive()) {
            notifyUser(LBN_DBLCLK);
        }
    }

    void clickItem(int i, WPARAM keys) {
        bool any = false;
        if (!multi()) {
            any = select(i);
        } else if (!extended()) {
            // In a multiple-selection list, a click toggles the entry and anchors there.
            m_anchor = i;
            moveCaret(i);
            any = alive() && setFlag(i, !m_items[size_t(i)].selected);
        } else if (keys & MK_SHIFT) {
            // Shift spans from the anchor; adding Ctrl keeps the entries already selected outside
            // the span.
            any = selectSpan(i, (keys & MK_CONTROL) != 0);
            if (alive()) {
                moveCaret(i);
            }
        } else if (keys & MK_CONTROL) {
            m_anchor = i;
            moveCaret(i);
            any = alive() && setFlag(i, !m_items[size_t(i)].selected);
        } else {
            // A plain click selects only this entry and anchors there.
            m_anchor = i;
            any = selectSpan(i, false);
            if (alive()) {
                moveCaret(i);
            }
        }
        if (any && alive()) {
            notifyUser(LBN_SELCHANGE);
        }
    }

    void onMouseMove(WPARAM keys, POINT p) {
        if (droppedList()) {
            // The dropped list follows the mouse without telling anyone: the choice is made by a click.
            RECT c = clientRect();
            if (PtInRect(&c, p) && GetCapture() == m_hwnd) {
                int i = itemAt(p);
                if (valid(i)) {
                    select(i);
                }
            }
            return;
        }
        if (!m_tracking || GetCapture() != m_hwnd || count() == 0) {
            return;
        }
        RECT c = clientRect();
        int i;
        if (p.y < 0) {
            // Dragging above or below the window selects the row just outside it; moveCaret then
            // scrolls that row into view.
            i = std::max(0, m_top - 1);
        } else if (p.y >= c.bottom) {
            i = std::min(count() - 1, m_top + fullyVisible());
        } else {
            i = itemAt(p);
            if (!valid(i)) {
                i = count() - 1;
            }
        }
        bool any = false;
        if (!multi()) {
            any = select(i);
        } else if (extended()) {
            any = selectSpan(i, (keys & MK_CONTROL) != 0);
            if (alive()) {
                moveCaret(i);
            }
        } else {
            // Dragging does not change a multiple-selection list.
            return;
        }
        if (any && alive()) {
            notifyUser(LBN_SELCHANGE);
        }
    }

    void onButtonUp(POINT p) {
        if (droppedList()) {
            RECT c = clientRect();
            // A release outside the client area chooses nothing.
            int i = PtInRect(&c, p) ? itemAt(p) : -1;
            m_tracking = false;
            if (valid(i)) {
                select(i);
                if (alive()) {
                    SendMessageW(m_combo, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_hwnd), kComboListChose),
                                 reinterpret_cast<LPARAM>(m_hwnd));
                }
            }
            return;
        }
        endTracking();
    }

    void endTracking() {
        if (m_tracking) {
            m_tracking = false;
            if (GetCapture() == m_hwnd) {
                ReleaseCapture();
            }
        }
    }

    LRESULT onCreate(const CREATESTRUCTW* cs) {
        if (cs && (cs->style & LBS_COMBOBOX)) {
            // A combo box passes its own window in lpCreateParams; anything that is not a window
            // is dropped.
            m_combo = reinterpret_cast<HWND>(cs->lpCreateParams);
            if (m_combo && !IsWindow(m_combo)) {
                m_combo = nullptr;
            }
        }
        m_hasBar = (style() & WS_VSCROLL) != 0;
        // A combo box's list uses the combo box's font.
        m_font = m_combo ? reinterpret_cast<HFONT>(SendMessageW(m_combo, WM_GETFONT, 0, 0)) : nullptr;
        m_itemHeight = defaultHeight();
        // A fixed owner-drawn list measures once, for item 0, and uses that height for every row.
        if (style() & LBS_OWNERDRAWFIXED) {
            MEASUREITEMSTRUCT mis{};
            mis.CtlType = m_combo ? ODT_COMBOBOX : ODT_LISTBOX;
            mis.CtlID = UINT(GetDlgCtrlID(drawControl()));
            mis.itemID = 0;
            mis.itemHeight = UINT(m_itemHeight);
            if (HWND t = drawTarget()) {
                SendMessageW(t, WM_MEASUREITEM, WPARAM(mis.CtlID), reinterpret_cast<LPARAM>(&mis));
            }
            if (!alive()) {
                // -1 fails the creation when the parent destroyed the window.
                return -1;
            }
            if (mis.itemHeight >= 1 && mis.itemHeight <= UINT(kMaxItemHeight)) {
                m_itemHeight = int(mis.itemHeight);
            }
        }
        // Setting the same size runs WM_WINDOWPOSCHANGING, which trims the height to whole rows.
        if (integralHeight()) {
            RECT wr;
            GetWindowRect(m_hwnd, &wr);
            SetWindowPos(m_hwnd, nullptr, 0, 0, wr.right - wr.left, wr.bottom - wr.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        updateScroll();
        return 0;
    }

    std::vector<Entry> m_items;
    // The selected entry of a single-selection list, or -1.
    int m_sel{-1};
    // The focus entry; 0 while the list is empty.
    int m_caret{0};
    // Where extended selection spans from; -1 when unset.
    int m_anchor{-1};
    // The first row shown, kept within 0..maxTop() by setTop.
    int m_top{0};
    // The row height for fixed lists and the default for variable ones.
    int m_itemHeight{16};
    // Content width set by LB_SETHORIZONTALEXTENT; m_scrollX is the horizontal offset within it.
    int m_extent{0};
    int m_scrollX{0};
    HWND m_combo{nullptr};
    // Passed to the parent in each WM_COMPAREITEM.
    LCID m_locale{0x0409};
    bool m_focused{false};
    bool m_tracking{false};
    bool m_barPending{false};   // the frame, with the bar, waits for its repaint
    bool m_hasBar{false};       // made with WS_VSCROLL: the bar comes and goes as needed
    // Set while updateScroll is changing the style, to stop the nested call.
    bool m_switchingBar{false};
    // The type-ahead prefix and the message time of its last character.
    std::u16string m_typed;
    LONG m_typedAt{0};
};

} // namespace

// Compares after folding each character. When one text is a prefix of the other, the shorter sorts
// first: "ab" comes before "abc", and "B" after "a".
int compareListText(std::u16string_view a, std::u16string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t x = fold(a[i]), y = fold(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Folds case on both sides: "Apple" starts with "ap".
bool listTextStartsWith(std::u16string_view text, std::u16string_view prefix) {
    if (prefix.size() > text.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (fold(text[i]) != fold(prefix[i])) {
            return false;
        }
    }
    return true;
}

const ControlClass& listBoxClass() {
    // CS_DBLCLKS turns a second click into WM_LBUTTONDBLCLK, which sends LBN_DBLCLK.
    static const ControlClass c{WC_LISTBOXW, &controlProc<ListBox>, CS_DBLCLKS, nullptr};
    return c;
}

const ControlClass& comboListClass() {
    // CS_SAVEBITS asks the system to save the screen under the dropped pop-up list.
    static const ControlClass c{kComboListClass, &controlProc<ListBox>, CS_DBLCLKS | CS_SAVEBITS, nullptr};
    return c;
}

} // namespace tvp::controls
