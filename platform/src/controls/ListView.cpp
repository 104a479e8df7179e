// The "SysListView32" class in report view: rows of texts under columns, with a header child of class
// "SysHeader32" showing the column titles. Rows have a state (selected, focused, a check-box image),
// item data and an image. Users select with clicks and keys; every change of a row's state is asked
// of the parent first (LVN_ITEMCHANGING, TRUE refuses) and told after (LVN_ITEMCHANGED), clicks are
// told with NM_CLICK and NM_DBLCLK, and rows coming and going with LVN_INSERTITEM and LVN_DELETEITEM.
//
// A parent may do anything while it handles a notification, including deleting rows or destroying
// the list view; every notification is therefore followed by a check that the control still lives
// and that its rows are the ones it was working on (a generation count that changes with every
// insertion and deletion).
#include "Control.h"
#include "ListViewLook.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tvp::controls {

namespace {

// Implements the report view of the list-view class: rows of per-sub-item texts under columns that
// mirror their titles and widths into a header child. Rows and columns live in two vectors, and
// handle() sends each message to a helper. Every row state change goes through changeState, then
// changeOne, then apply, which asks the parent with LVN_ITEMCHANGING and tells it with
// LVN_ITEMCHANGED. After any notification the code checks alive() and compares m_generation, which
// moves on every insertion and deletion, before touching rows again. Geometry comes from the
// cached row height, m_top and m_scrollX; painting asks the parent through NM_CUSTOMDRAW and hands
// each row to the look.
constexpr int kMaxColumnWidth = 1 << 20;
// Upper bound on the column count and on any sub-item index: storeText, applyColumn and
// insertColumn refuse or ignore anything at or beyond it.
constexpr int kMaxSubItems = 4096;
// The state-image bits of a row's state; with check boxes, image 1 is read as unchecked and image
// 2 as checked by toggleCheck and paintOn.
constexpr UINT kCheckMask = LVIS_STATEIMAGEMASK;

// One row. texts and callback are indexed by sub-item number, not by column position, and
// storeText grows both together so they keep the same size.
struct Row {
    std::vector<std::u16string> texts; // by sub-item
    std::vector<bool> callback;        // the sub-item's text comes from LVN_GETDISPINFOW
    // LVIS_* bits together with the state-image index in the kCheckMask bits.
    UINT state{0};
    LPARAM lParam{0};
    // -1 until LVIF_IMAGE sets an index into the small image list.
    int image{-1};
    // Kept at zero or above: insertItem and setItem clamp negative values with std::max.
    int indent{0};
};

// One column. subItem names which of a row's texts this column shows; insertColumn defaults it to
// the column's position at insertion.
struct Column {
    std::u16string text;
    int width{0};
    int format{LVCFMT_LEFT};
    int subItem{0};
};

// Lowers only ASCII A to Z; every other code unit compares by its value, so accented letters stay
// case-sensitive.
int fold(char16_t c) {
    return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c;
}

// Compares two texts without regard to the case of ASCII letters, for the sorting styles.
int compareTexts(std::u16string_view a, std::u16string_view b) {
    // Compares over the common length first; for example "abc" against "ABd" folds to 'c' minus
    // 'd' and answers -1.
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int d = fold(a[i]) - fold(b[i]);
        if (d) {
            return d;
        }
    }
    // Equal up to the shorter length: the shorter text sorts first, so "ab" comes before "abc".
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Copies at most capacity - 1 units and always terminates; for "hello" with capacity 4 it writes
// "hel" and answers 3. A null buffer or a capacity of zero or less writes nothing and answers 0.
size_t copyText(std::u16string_view text, LPWSTR out, int capacity) {
    if (!out || capacity <= 0) {
        return 0;
    }
    size_t n = std::min(text.size(), size_t(capacity - 1));
    std::copy_n(text.data(), n, out);
    out[n] = 0;
    return n;
}

// The list-view window behind the class registered at the end; the Control base supplies the
// handle, style, font, painting entry point and alive().
class ListView : public Control {
public:
    using Control::Control;

    // Message dispatch. Most state-changing messages redraw through the helpers. Answers follow
    // the LVM conventions: -1 or FALSE for bad indexes.
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
        case WM_CREATE:
            // The header exists from creation on, so every column operation can push into it.
            createHeader();
            return 0;
        case WM_DESTROY:
            // The parent hears of every row going, so that it can let go of the rows' item data.
            m_destroying = true;
            deleteAll();
            return byDefault(msg, wp, lp);
        case WM_SIZE:
            // The header width and the scroll-bar pages depend on the client size.
            layout();
            return byDefault(msg, wp, lp);
        case WM_STYLECHANGED:
            // LVS_NOCOLUMNHEADER and LVS_NOSCROLL are read by layout and updateScrollBars, so a
            // style change re-runs both.
            layout();
            redraw();
            return 0;
        case WM_ENABLE:
            redraw();
            return byDefault(msg, wp, lp);
        case WM_SETFOCUS:
            redraw();
            notifySimple(NM_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            redraw();
            notifySimple(NM_KILLFOCUS);
            return 0;
        case WM_GETDLGCODE:
            // Arrow keys and characters come to the control in a dialog, instead of being used for
            // dialog navigation.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_NOTIFY:
            // Only notifications from the header are handled; fromHeader drops the rest.
            return fromHeader(reinterpret_cast<NMHDR*>(lp));
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
            // Down and double-click both go through press, which decides whether a click is
            // pending for the button-up.
            press(msg, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, wp);
            return 0;
        case WM_LBUTTONUP:
            // NM_CLICK goes out on button-up only when press got as far as setting the flag; a
            // double-click clears it, so no extra click follows the double-click.
            if (m_clickPending) {
                m_clickPending = false;
                activate(NM_CLICK, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            }
            return 0;
        case WM_RBUTTONUP:
            if (m_rightPending) {
                m_rightPending = false;
                activate(NM_RCLICK, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            }
            return 0;
        case WM_KEYDOWN:
            key(UINT(wp));
            return 0;
        case WM_VSCROLL:
            scrollRows(LOWORD(wp), HIWORD(wp));
            return 0;
        case WM_HSCROLL:
            scrollColumns(LOWORD(wp), HIWORD(wp));
            return 0;
        case WM_MOUSEWHEEL:
            // Each full WHEEL_DELTA notch moves three rows, and a forward turn (positive delta)
            // moves toward the top. The integer division drops fractions: a delta of 60 moves
            // nothing, and 240 moves 6 rows up.
            scrollTo(m_top - 3 * (SHORT(HIWORD(wp)) / WHEEL_DELTA));
            return 0;

        case LVM_GETITEMCOUNT:
            return LRESULT(m_rows.size());
        case LVM_INSERTITEMW:
            return insertItem(reinterpret_cast<const LVITEMW*>(lp));
        case LVM_DELETEITEM:
            return deleteItem(int(wp));
        case LVM_DELETEALLITEMS:
            deleteAll();
            return TRUE;
        case LVM_SETITEMTEXTW: {
            auto* item = reinterpret_cast<const LVITEMW*>(lp);
            // wp names the row; the sub-item and the text come from the LVITEMW.
            return item ? setText(int(wp), item->iSubItem, item->pszText) : FALSE;
        }
        case LVM_GETITEMTEXTW: {
            auto* item = reinterpret_cast<LVITEMW*>(lp);
            if (!item) {
                return 0;
            }
            // A bad row or sub-item still leaves an empty, terminated string in the caller's
            // buffer.
            if (!validRow(int(wp)) || item->iSubItem < 0) {
                copyText(u"", item->pszText, item->cchTextMax);
                return 0;
            }
            // Answers the number of characters copied, not counting the terminator.
            return LRESULT(copyText(textOf(int(wp), item->iSubItem), item->pszText, item->cchTextMax));
        }
        case LVM_SETITEMW:
            return setItem(reinterpret_cast<const LVITEMW*>(lp));
        case LVM_GETITEMW:
            return getItem(reinterpret_cast<LVITEMW*>(lp));
        case LVM_SETITEMSTATE: {
            auto* item = reinterpret_cast<const LVITEMW*>(lp);
            // A wp of -1 means every row; any other value must name an existing row.
            if (!item || (int(wp) != -1 && !validRow(int(wp)))) {
                return FALSE;
            }
            return changeState(int(wp), item->state, item->stateMask);
        }
        case LVM_GETITEMSTATE:
            // lp is the mask of state bits the caller wants back.
            return validRow(int(wp)) ? LRESULT(m_rows[wp].state & UINT(lp)) : 0;
        case LVM_GETNEXTITEM:
            return nextItem(int(wp), UINT(lp));
        case LVM_GETSELECTEDCOUNT:
            return LRESULT(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.state & LVIS_SELECTED; }));
        case LVM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lp);
            if (!r || !validRow(int(wp))) {
                // On the way in, r->left carries the LVIR_* code; the whole rectangle is then
                // overwritten with the answer.
                return FALSE;
            }
            *r = itemRect(int(wp), r->left);
            return TRUE;
        }
        case LVM_HITTEST: {
            auto* info = reinterpret_cast<LVHITTESTINFO*>(lp);
            return info ? hitTest(*info) : -1;
        }
        case LVM_ENSUREVISIBLE:
            return ensureVisible(int(wp), lp != 0);
        case LVM_SCROLL: {
            // The vertical amount arrives in pixels and becomes whole rows, rounded away from
            // zero: with rows 16 high, dy 20 gives 2 rows and dy -20 gives -2. The horizontal
            // amount stays in pixels.
            int dy = int(lp), dx = int(wp);
            int rh = rowHeight();
            scrollTo(m_top + (dy >= 0 ? (dy + rh - 1) / rh : -((-dy + rh - 1) / rh)));
            scrollX(m_scrollX + dx);
            return TRUE;
        }
        case LVM_GETTOPINDEX:
            return m_top;
        case LVM_GETCOUNTPERPAGE:
            return perPage();
        case LVM_INSERTCOLUMNW:
            return insertColumn(int(wp), reinterpret_cast<const LVCOLUMNW*>(lp));
        case LVM_GETCOLUMNW:
            return getColumn(int(wp), reinterpret_cast<LVCOLUMNW*>(lp));
        case LVM_SETCOLUMNW:
            return setColumn(int(wp), reinterpret_cast<const LVCOLUMNW*>(lp));
        case LVM_DELETECOLUMN:
            return deleteColumn(int(wp));
        case LVM_GETCOLUMNWIDTH:
            return validColumn(int(wp)) ? m_columns[wp].width : 0;
        case LVM_SETCOLUMNWIDTH:
            return setColumnWidth(int(wp), SHORT(LOWORD(lp)));
        case LVM_GETHEADER:
            return reinterpret_cast<LRESULT>(m_header);
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            DWORD old = m_exStyle;
            // wp is the mask of bits to change, and zero means all bits; so wp 0 with lp
            // LVS_EX_CHECKBOXES sets that bit and clears every other one.
            DWORD mask = wp ? DWORD(wp) : 0xFFFFFFFF;
            m_exStyle = (m_exStyle & ~mask) | (DWORD(lp) & mask);
            if ((m_exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES)) {
                // Rows start unchecked (state image 1) when check boxes appear.
                for (Row& r : m_rows) {
                    // Rows that already carry a state image keep it; only rows without one become
                    // unchecked.
                    if (!(r.state & kCheckMask)) {
                        r.state |= INDEXTOSTATEIMAGEMASK(1);
                    }
                }
            }
            layout();
            redraw();
            // Answers the extended style as it was before the change.
            return old;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            return m_exStyle;
        case LVM_SETIMAGELIST: {
            // wp indexes m_images, which has room for LVSIL_NORMAL, LVSIL_SMALL and LVSIL_STATE
            // only.
            if (wp > LVSIL_STATE) {
                return 0;
            }
            HIMAGELIST old = m_images[wp];
            m_images[wp] = reinterpret_cast<HIMAGELIST>(lp);
            // Clearing the cache makes rowHeight measure again with the new small image size at
            // its next call.
            m_rowHeight = 0; // rows are as high as the small images
            layout();
            redraw();
            // Answers the previous list of that kind.
            return reinterpret_cast<LRESULT>(old);
        }
        case LVM_GETIMAGELIST:
            return wp <= LVSIL_STATE ? reinterpret_cast<LRESULT>(m_images[wp]) : 0;
        default:
            return byDefault(msg, wp, lp);
        }
    }

private:
    bool validRow(int i) const { return i >= 0 && size_t(i) < m_rows.size(); }
    bool validColumn(int i) const { return i >= 0 && size_t(i) < m_columns.size(); }
    bool singleSelection() const { return (style() & LVS_SINGLESEL) != 0; }

    // ---- The header child.

    void createHeader() {
        // The header is created in every case but left hidden under LVS_NOCOLUMNHEADER; layout
        // shows or hides it later as the style changes.
        DWORD hs = WS_CHILD | HDS_HORZ | HDS_BUTTONS;
        if (!(style() & LVS_NOCOLUMNHEADER)) {
            hs |= WS_VISIBLE;
        }
        m_header = CreateWindowExW(0, WC_HEADERW, u"", hs, 0, 0, 0, 0, m_hwnd, nullptr, nullptr, nullptr);
        layout();
    }

    // Answers null once the stored handle no longer names a window, so the callers skip the
    // header.
    HWND header() const { return m_header && IsWindow(m_header) ? m_header : nullptr; }

    void fontChanged() override {
        if (HWND h = header()) {
            // The header uses the list's font, and the cached row height is dropped because it
            // depends on the font.
            SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        }
        m_rowHeight = 0;
        layout();
    }

    // Zero when the header is missing or hidden; otherwise the header's real window height as
    // placed by layout. The rows start below it.
    int headerHeight() const {
        HWND h = header();
        if (!h || (style() & LVS_NOCOLUMNHEADER)) {
            return 0;
        }
        RECT r;
        GetWindowRect(h, &r);
        return r.bottom - r.top;
    }

    // The header's place (HDM_LAYOUT over the client area, shifted by the horizontal scroll) and the
    // scroll bars' ranges.
    void layout() {
        RECT c;
        GetClientRect(m_hwnd, &c);
        if (HWND h = header()) {
            bool hidden = (style() & LVS_NOCOLUMNHEADER) != 0;
            RECT area = c;
            WINDOWPOS pos{};
            HDLAYOUT hl{&area, &pos};
            // HDM_LAYOUT fills pos with the header's place and height inside the client area.
            SendMessageW(h, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&hl));
            // The header moves left by the horizontal scroll and is at least as wide as all the
            // columns. For example, with a 300-pixel client, a scroll of 50 and 500 pixels of
            // columns, it is placed at x -50 and made 500 wide, so the dividers beyond the client
            // edge stay with their columns.
            int width = std::max<int>(pos.cx + m_scrollX, totalWidth());
            SetWindowPos(h, nullptr, pos.x - m_scrollX, pos.y, width, hidden ? 0 : pos.cy,
                         SWP_NOZORDER | SWP_NOACTIVATE | (hidden ? SWP_HIDEWINDOW : SWP_SHOWWINDOW));
        }
        // Scroll-bar ranges follow every layout, since both depend on the client size and the
        // column widths.
        updateScrollBars();
    }

    LRESULT fromHeader(NMHDR* nm) {
        // The list view's own changes to its header are not the user's: the parent does not hear them.
        if (!nm || nm->hwndFrom != header() || m_pushing) {
            return 0;
        }
        // The parent hears what the header says, and may refuse a resize.
        HWND parent = GetParent(m_hwnd);
        // The header's NMHDR goes on to the parent unchanged, keeping the header's id, and the
        // parent's answer is passed back to the header; that is how a parent refuses a resize.
        LRESULT answer = parent ? SendMessageW(parent, WM_NOTIFY, nm->idFrom, reinterpret_cast<LPARAM>(nm)) : 0;
        // The parent may have destroyed the list view while it handled the notification.
        if (!alive()) {
            return answer;
        }
        auto* hn = reinterpret_cast<NMHEADERW*>(nm);
        switch (nm->code) {
        case HDN_ITEMCHANGEDW:
            if (validColumn(hn->iItem) && hn->pitem && (hn->pitem->mask & HDI_WIDTH)) {
                // The width from the user's drag is stored clamped, so totalWidth and the paint
                // edges match the header.
                m_columns[size_t(hn->iItem)].width = std::clamp(hn->pitem->cxy, 0, kMaxColumnWidth);
                layout();
                redraw();
            }
            return answer;
        case HDN_ITEMCLICKW: {
            // A header click becomes LVN_COLUMNCLICK, with iSubItem holding the header's item
            // index, which is the column's position. The header itself gets 0.
            NMLISTVIEW lv{};
            lv.iItem = -1;
            lv.iSubItem = hn->iItem;
            notifyParent(lv.hdr, LVN_COLUMNCLICK);
            return 0;
        }
        case HDN_DIVIDERDBLCLICKW:
            if (validColumn(hn->iItem)) {
                // A double-click on a divider autosizes the column to its texts.
                setColumnWidth(hn->iItem, LVSCW_AUTOSIZE);
            }
            return answer;
        default:
            return answer;
        }
    }

    // Copies the column's whole width, text and format into header item index. The index must name
    // an existing column, since nothing here checks it.
    void pushColumn(int index, UINT message) {
        HWND h = header();
        if (!h) {
            return;
        }
        const Column& col = m_columns[size_t(index)];
        HDITEMW item{};
        item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
        item.cxy = col.width;
        item.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(col.text.c_str()));
        // Only the LVCFMT justification bits carry over to the header item.
        item.fmt = HDF_STRING | (col.format & LVCFMT_JUSTIFYMASK);
        // Marks the header's own notifications during the send as the control's doing, so
        // fromHeader keeps them from the parent.
        m_pushing = true;
        SendMessageW(h, message, WPARAM(index), reinterpret_cast<LPARAM>(&item));
        m_pushing = false;
    }

    // ---- Columns.

    int totalWidth() const {
        // Summed in 64 bits and capped at kMaxColumnWidth: 4096 columns each up to 2^20 pixels
        // would overflow an int.
        long long w = 0;
        for (const Column& c : m_columns) {
            w += c.width;
        }
        return int(std::min<long long>(w, kMaxColumnWidth));
    }

    // Copies only the fields named in the mask. A callback or null title leaves the old text, and
    // an out-of-range sub-item leaves the old one.
    static void applyColumn(Column& col, const LVCOLUMNW& c) {
        if (c.mask & LVCF_FMT) {
            col.format = c.fmt;
        }
        if (c.mask & LVCF_WIDTH) {
            col.width = std::clamp(c.cx, 0, kMaxColumnWidth);
        }
        if ((c.mask & LVCF_TEXT) && c.pszText && c.pszText != LPSTR_TEXTCALLBACKW) {
            col.text = c.pszText;
        }
        if ((c.mask & LVCF_SUBITEM) && c.iSubItem >= 0 && c.iSubItem < kMaxSubItems) {
            col.subItem = c.iSubItem;
        }
    }

    LRESULT insertColumn(int index, const LVCOLUMNW* c) {
        // Refuses a negative index and refuses once kMaxSubItems columns exist; an index past the
        // end appends.
        if (!c || index < 0 || m_columns.size() >= size_t(kMaxSubItems)) {
            return -1;
        }
        size_t at = std::min(size_t(index), m_columns.size());
        Column col;
        // Set before applyColumn, so an LVCF_SUBITEM in the request still overrides this default.
        col.subItem = int(at);
        applyColumn(col, *c);
        // The first column is always left-aligned, as its label shares the row's start with the icon.
        if (at == 0) {
            col.format &= ~LVCFMT_JUSTIFYMASK;
        }
        // The columns after the new one keep their subItem values, so existing rows' texts stay
        // with the same columns.
        m_columns.insert(m_columns.begin() + ptrdiff_t(at), col);
        pushColumn(int(at), HDM_INSERTITEMW);
        layout();
        redraw();
        // Answers the position the column actually took.
        return LRESULT(at);
    }

    LRESULT getColumn(int index, LVCOLUMNW* c) const {
        if (!c || !validColumn(index)) {
            return FALSE;
        }
        const Column& col = m_columns[size_t(index)];
        if (c->mask & LVCF_FMT) {
            c->fmt = col.format;
        }
        if (c->mask & LVCF_WIDTH) {
            c->cx = col.width;
        }
        if (c->mask & LVCF_TEXT) {
            copyText(col.text, c->pszText, c->cchTextMax);
        }
        if (c->mask & LVCF_SUBITEM) {
            c->iSubItem = col.subItem;
        }
        if (c->mask & LVCF_ORDER) {
            // Columns are not reordered, so the display order is reported as the position.
            c->iOrder = index;
        }
        return TRUE;
    }

    LRESULT setColumn(int index, const LVCOLUMNW* c) {
        if (!c || !validColumn(index)) {
            return FALSE;
        }
        // The header is refreshed with all of the column's fields, whatever the mask.
        applyColumn(m_columns[size_t(index)], *c);
        pushColumn(index, HDM_SETITEMW);
        layout();
        redraw();
        return TRUE;
    }

    LRESULT deleteColumn(int index) {
        if (!validColumn(index)) {
            return FALSE;
        }
        // Rows keep their texts for the removed sub-item; only the column goes.
        m_columns.erase(m_columns.begin() + index);
        if (HWND h = header()) {
            SendMessageW(h, HDM_DELETEITEM, WPARAM(index), 0);
        }
        layout();
        redraw();
        return TRUE;
    }

    int textWidth(HDC dc, std::u16string_view text) const {
        SIZE s{};
        // The length passed to the API is capped to what fits in an int.
        GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text.data()), int(std::min<size_t>(text.size(), 0x7FFFFFFF)), &s);
        return s.cx;
    }

    // The room before the first column's label: check box and image.
    int leadWidth() const {
        // Width before the first column's label: the look's check-box width when check boxes are
        // on, then the small image width plus a 2-pixel gap.
        int w = 0;
        if (m_exStyle & LVS_EX_CHECKBOXES) {
            w += listViewLook(currentLook()).checkBoxWidth();
        }
        int cx = 0, cy = 0;
        if (m_images[LVSIL_SMALL] && ImageList_GetIconSize(m_images[LVSIL_SMALL], &cx, &cy)) {
            w += cx + 2;
        }
        return w;
    }

    // LVSCW_AUTOSIZE fits the widest text of the column; LVSCW_AUTOSIZE_USEHEADER fits the title too,
    // and on the last column fills what remains of the control's width.
    LRESULT setColumnWidth(int index, int width) {
        if (!validColumn(index)) {
            return FALSE;
        }
        // Autosizing measures storedText, so texts kept by the parent through LPSTR_TEXTCALLBACKW
        // count as empty here and no notification goes out.
        if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
            const ListViewLook& look = listViewLook(currentLook());
            HDC dc = GetDC(m_hwnd);
            int widest = 0;
            {
                FontScope f(dc, m_font);
                int sub = m_columns[size_t(index)].subItem;
                for (size_t r = 0; r < m_rows.size(); ++r) {
                    widest = std::max(widest, textWidth(dc, storedText(m_rows[r], sub)));
                }
                // The first column also makes room for the check box and image in front of its
                // label.
                widest += look.cellPadding() + (index == 0 ? leadWidth() : 0);
                if (width == LVSCW_AUTOSIZE_USEHEADER) {
                    widest = std::max(widest, textWidth(dc, m_columns[size_t(index)].text) + look.cellPadding() + 4);
                    // On the last column the width also reaches the client's right edge. For
                    // example, with a 400-pixel client and 250 pixels of other columns, it is at
                    // least 150 wide.
                    if (size_t(index) + 1 == m_columns.size()) {
                        RECT c;
                        GetClientRect(m_hwnd, &c);
                        int before = totalWidth() - m_columns[size_t(index)].width;
                        widest = std::max<int>(widest, c.right - before);
                    }
                }
            }
            ReleaseDC(m_hwnd, dc);
            width = widest;
        }
        // Explicit and measured widths are both clamped, then pushed to the header and laid out
        // again.
        m_columns[size_t(index)].width = std::clamp(width, 0, kMaxColumnWidth);
        pushColumn(index, HDM_SETITEMW);
        layout();
        redraw();
        return TRUE;
    }

    // ---- Rows.

    static std::u16string_view storedText(const Row& r, int sub) {
        // A sub-item the row never stored reads as an empty view.
        return sub >= 0 && size_t(sub) < r.texts.size() ? std::u16string_view(r.texts[size_t(sub)]) : std::u16string_view();
    }

    // A sub-item's text; a text kept by the parent (LPSTR_TEXTCALLBACKW) is asked for.
    std::u16string textOf(int row, int sub) {
        const Row& r = m_rows[size_t(row)];
        if (sub < 0 || size_t(sub) >= r.callback.size() || !r.callback[size_t(sub)]) {
            return std::u16string(storedText(r, sub));
        }
        WCHAR buffer[260] = {};
        NMLVDISPINFOW info{};
        info.item.mask = LVIF_TEXT;
        info.item.iItem = row;
        info.item.iSubItem = sub;
        info.item.pszText = buffer;
        info.item.cchTextMax = 260;
        info.item.lParam = r.lParam;
        notifyParent(info.hdr, LVN_GETDISPINFOW);
        // The parent may point pszText at text of its own instead of filling the buffer.
        if (!info.item.pszText || info.item.pszText == LPSTR_TEXTCALLBACKW) {
            return std::u16string();
        }
        // Text the parent wrote into the 260-unit buffer is cut at its last slot, in case it was
        // not terminated. Text the parent points to elsewhere is read up to its own terminator.
        if (info.item.pszText == buffer) {
            buffer[259] = 0;
        }
        return std::u16string(reinterpret_cast<const char16_t*>(info.item.pszText));
    }

    // Grows both vectors to sub + 1 entries when needed. The callback marker is kept as a flag
    // with an empty text; a null pointer stores an empty text.
    bool storeText(Row& r, int sub, LPCWSTR text) {
        if (sub < 0 || sub >= kMaxSubItems) {
            return false;
        }
        if (r.texts.size() <= size_t(sub)) {
            r.texts.resize(size_t(sub) + 1);
            r.callback.resize(size_t(sub) + 1);
        }
        r.callback[size_t(sub)] = text == LPSTR_TEXTCALLBACKW;
        r.texts[size_t(sub)] = text && text != LPSTR_TEXTCALLBACKW ? std::u16string(text) : std::u16string();
        return true;
    }

    LRESULT setText(int row, int sub, LPCWSTR text) {
        // Sub-items exist for the columns there are; the first is the row's own label.
        if (!validRow(row) || sub < 0 || (sub > 0 && !std::any_of(m_columns.begin(), m_columns.end(),
                                                                 [&](const Column& c) { return c.subItem == sub; }))) {
            return FALSE;
        }
        if (!storeText(m_rows[size_t(row)], sub, text)) {
            return FALSE;
        }
        redrawRow(row);
        return TRUE;
    }

    // Where a new row goes: its index, or with a sorting style the place its text sorts to.
    size_t insertionPoint(int index, std::u16string_view text) const {
        DWORD s = style();
        if (s & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
            bool down = (s & LVS_SORTDESCENDING) != 0;
            // upper_bound places a new text after rows that compare equal, so equal labels keep
            // their insertion order; for descending order the comparison is reversed. With rows
            // "b" then "a" under LVS_SORTDESCENDING, a new "b" goes to index 1. This relies on the
            // rows already being in sorted order.
            auto it = std::upper_bound(m_rows.begin(), m_rows.end(), text, [&](std::u16string_view t, const Row& r) {
                int c = compareTexts(t, storedText(r, 0));
                return down ? c > 0 : c < 0;
            });
            return size_t(it - m_rows.begin());
        }
        // Without a sorting style, an index past the end appends.
        return std::min(size_t(index), m_rows.size());
    }

    LRESULT insertItem(const LVITEMW* item) {
        // Only sub-item 0 can be inserted, and a negative index is refused outright rather than
        // treated as the end.
        if (!item || item->iItem < 0 || item->iSubItem != 0) {
            return -1;
        }
        Row r;
        if (item->mask & LVIF_TEXT) {
            storeText(r, 0, item->pszText);
        }
        if (item->mask & LVIF_IMAGE) {
            r.image = item->iImage;
        }
        if (item->mask & LVIF_PARAM) {
            r.lParam = item->lParam;
        }
        if (item->mask & LVIF_INDENT) {
            r.indent = std::max(item->iIndent, 0);
        }
        if (m_exStyle & LVS_EX_CHECKBOXES) {
            // With check boxes on, new rows start unchecked unless LVIF_STATE below sets
            // state-image bits of its own.
            r.state = INDEXTOSTATEIMAGEMASK(1);
        }
        UINT wanted = 0, wantedMask = 0;
        if (item->mask & LVIF_STATE) {
            // Selection and focus go through the usual change, so that LVS_SINGLESEL and the
            // notifications hold; the other state bits are taken as they are.
            wantedMask = item->stateMask & (LVIS_SELECTED | LVIS_FOCUSED);
            wanted = item->state & wantedMask;
            UINT plain = item->stateMask & ~(LVIS_SELECTED | LVIS_FOCUSED);
            r.state = (r.state & ~plain) | (item->state & plain);
        }
        // The sort position uses the label text, so a callback label sorts as empty.
        size_t at = insertionPoint(item->iItem, storedText(r, 0));
        m_rows.insert(m_rows.begin() + ptrdiff_t(at), std::move(r));
        ++m_generation;
        // The anchor follows its row: an anchor at 3 with an insertion at 2 becomes 4; an anchor
        // at the insertion point moves too, because its row shifted down.
        if (m_mark >= int(at)) {
            ++m_mark;
        }
        updateScrollBars();
        redraw();
        NMLISTVIEW nm{};
        nm.iItem = int(at);
        nm.lParam = m_rows[at].lParam;
        // Selection and focus are applied only if the parent did not insert or delete rows while
        // hearing of the insertion; otherwise at may name another row.
        unsigned generation = m_generation;
        notifyParent(nm.hdr, LVN_INSERTITEM);
        if (!alive()) {
            // -1 when the parent destroyed the control during LVN_INSERTITEM.
            return -1;
        }
        if (wantedMask && generation == m_generation) {
            changeState(int(at), wanted, wantedMask);
        }
        return LRESULT(at);
    }

    LRESULT setItem(const LVITEMW* item) {
        if (!item || !validRow(item->iItem) || item->iSubItem < 0) {
            return FALSE;
        }
        int row = item->iItem;
        if (item->mask & LVIF_TEXT) {
            // Text goes first, through setText, which also checks that the sub-item is shown by
            // some column; a refusal stops the whole update.
            if (!setText(row, item->iSubItem, item->pszText)) {
                return FALSE;
            }
        }
        // Image, item data, indent and state belong to the row itself, so they apply only when
        // sub-item 0 is addressed.
        if (item->iSubItem == 0) {
            Row& r = m_rows[size_t(row)];
            if (item->mask & LVIF_IMAGE) {
                r.image = item->iImage;
            }
            if (item->mask & LVIF_PARAM) {
                r.lParam = item->lParam;
            }
            if (item->mask & LVIF_INDENT) {
                r.indent = std::max(item->iIndent, 0);
            }
            if (item->mask & LVIF_STATE) {
                // The state path answers changeState's result; apply has already redrawn the row.
                return changeState(row, item->state, item->stateMask);
            }
        }
        redrawRow(row);
        return TRUE;
    }

    LRESULT getItem(LVITEMW* item) {
        if (!item || !validRow(item->iItem) || item->iSubItem < 0) {
            return FALSE;
        }
        int row = item->iItem;
        if (item->mask & LVIF_TEXT) {
            // The text is fetched first because a callback text notifies the parent; the row is
            // checked again before any field is read.
            copyText(textOf(row, item->iSubItem), item->pszText, item->cchTextMax);
            if (!alive() || !validRow(row)) {
                return FALSE;
            }
        }
        // Taken only after the text step, since the notification may have reallocated m_rows.
        const Row& r = m_rows[size_t(row)];
        if (item->mask & LVIF_IMAGE) {
            item->iImage = r.image;
        }
        if (item->mask & LVIF_PARAM) {
            item->lParam = r.lParam;
        }
        if (item->mask & LVIF_STATE) {
            item->state = r.state & item->stateMask;
        }
        if (item->mask & LVIF_INDENT) {
            item->iIndent = r.indent;
        }
        return TRUE;
    }

    LRESULT deleteItem(int row) {
        if (!validRow(row)) {
            return FALSE;
        }
        NMLISTVIEW nm{};
        // The parent hears of the row while it still exists, so it can read the item data and let
        // go of it.
        nm.iItem = row;
        nm.lParam = m_rows[size_t(row)].lParam;
        unsigned generation = m_generation;
        notifyParent(nm.hdr, LVN_DELETEITEM);
        if (!alive()) {
            return FALSE;
        }
        if (generation != m_generation) {
            // The parent changed the rows while it heard of this one: the index may name another row now.
            return FALSE;
        }
        m_rows.erase(m_rows.begin() + row);
        ++m_generation;
        // The anchor shifts down with the rows below the deleted one, and is dropped if it was the
        // deleted row.
        if (m_mark > row) {
            --m_mark;
        } else if (m_mark == row) {
            m_mark = -1;
        }
        // Keeps the last page full after rows go, so the view does not scroll past the end.
        m_top = std::clamp(m_top, 0, maxTop());
        updateScrollBars();
        redraw();
        return TRUE;
    }

    // LVN_DELETEALLITEMS first; unless the parent answers TRUE, LVN_DELETEITEM for each row. The rows go
    // whatever the parent does meanwhile.
    void deleteAll() {
        if (m_rows.empty()) {
            return;
        }
        NMLISTVIEW all{};
        all.iItem = -1;
        // A TRUE answer to LVN_DELETEALLITEMS skips the per-row notifications.
        LRESULT quiet = notifyParent(all.hdr, LVN_DELETEALLITEMS);
        if (!quiet) {
            for (size_t i = 0; i < m_rows.size(); ++i) {
                NMLISTVIEW nm{};
                nm.iItem = int(i);
                nm.lParam = m_rows[i].lParam;
                unsigned generation = m_generation;
                notifyParent(nm.hdr, LVN_DELETEITEM);
                // During destruction alive() may already answer false; m_destroying lets the loop
                // carry on so that every row is still reported.
                if (!alive() && !m_destroying) {
                    return;
                }
                if (generation != m_generation) {
                    // If the parent changed the rows, the remaining indexes no longer match, so
                    // the telling stops; the clearing below still happens.
                    break;
                }
            }
        }
        m_rows.clear();
        ++m_generation;
        m_mark = -1;
        m_top = 0;
        // No scroll bars or repaint while the window is being destroyed.
        if (!m_destroying && alive()) {
            updateScrollBars();
            redraw();
        }
    }

    // ---- States.

    // Changes the state bits of mask on one row, or on every row for -1, asking and telling the parent
    // about each row that changes. Answers FALSE when the rows changed underneath.
    LRESULT changeState(int row, UINT state, UINT mask) {
        if (row == -1) {
            // With -1, rows are changed in order, and the first refusal of the rows (a changed
            // generation or a destroyed control) stops the walk. For example, clearing
            // LVIS_SELECTED on five rows notifies only about the rows that had it.
            unsigned generation = m_generation;
            for (size_t i = 0; i < m_rows.size(); ++i) {
                if (!changeOne(int(i), state, mask) || generation != m_generation) {
                    return FALSE;
                }
            }
            return TRUE;
        }
        return changeOne(row, state, mask) ? TRUE : FALSE;
    }

    // Answers false when the control or its rows did not survive the notifications.
    bool changeOne(int row, UINT state, UINT mask) {
        unsigned generation = m_generation;
        // Selecting in a single-selection list, or focusing, takes the state from every other row.
        if ((mask & state & LVIS_SELECTED) && singleSelection()) {
            for (size_t i = 0; i < m_rows.size(); ++i) {
                if (int(i) != row && (m_rows[i].state & LVIS_SELECTED)) {
                    if (!apply(int(i), 0, LVIS_SELECTED) || generation != m_generation) {
                        return false;
                    }
                }
            }
        }
        if (mask & state & LVIS_FOCUSED) {
            for (size_t i = 0; i < m_rows.size(); ++i) {
                if (int(i) != row && (m_rows[i].state & LVIS_FOCUSED)) {
                    if (!apply(int(i), 0, LVIS_FOCUSED) || generation != m_generation) {
                        return false;
                    }
                }
            }
        }
        // The target row comes last and counts as success only if the rows are still the same
        // afterwards.
        return apply(row, state, mask) && generation == m_generation;
    }

    bool apply(int row, UINT state, UINT mask) {
        Row& r = m_rows[size_t(row)];
        UINT old = r.state;
        // For example, old 0x3 with mask LVIS_SELECTED and state 0 gives 0x1; an unchanged result
        // sends no notification at all.
        UINT next = (old & ~mask) | (state & mask);
        if (next == old) {
            return true;
        }
        NMLISTVIEW nm{};
        nm.iItem = row;
        nm.uNewState = next;
        nm.uOldState = old;
        nm.uChanged = LVIF_STATE;
        nm.lParam = r.lParam;
        unsigned generation = m_generation;
        LRESULT refused = notifyParent(nm.hdr, LVN_ITEMCHANGING);
        if (!alive() || generation != m_generation) {
            return false;
        }
        // A refusal is not a failure: the control and its rows are intact, so callers carry on.
        if (refused) {
            return true;
        }
        // The parent may have changed the state itself while it was asked.
        Row& now = m_rows[size_t(row)];
        old = now.state;
        now.state = (old & ~mask) | (state & mask);
        redrawRow(row);
        NMLISTVIEW done = nm;
        done.uOldState = old;
        done.uNewState = now.state;
        notifyParent(done.hdr, LVN_ITEMCHANGED);
        return alive() && generation == m_generation;
    }

    // The first row with LVIS_FOCUSED, or -1; changeOne keeps at most one focused row when focus
    // goes through it.
    int focusedRow() const {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].state & LVIS_FOCUSED) {
                return int(i);
            }
        }
        return -1;
    }

    LRESULT nextItem(int start, UINT flags) const {
        int count = int(m_rows.size());
        // Only the state flags filter rows; with none of them, every row matches and the next or
        // previous row is answered.
        UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
        auto matches = [&](int i) {
            UINT s = m_rows[size_t(i)].state;
            return ((want & LVNI_FOCUSED) == 0 || (s & LVIS_FOCUSED)) && ((want & LVNI_SELECTED) == 0 || (s & LVIS_SELECTED)) &&
                   ((want & LVNI_CUT) == 0 || (s & LVIS_CUT)) && ((want & LVNI_DROPHILITED) == 0 || (s & LVIS_DROPHILITED));
        };
        // In report view, above and left mean earlier rows; below and right later ones.
        bool backwards = (flags & (LVNI_ABOVE | LVNI_TOLEFT)) != 0;
        // A start of -1 is allowed and means before the first row; searching backwards from -1
        // finds nothing.
        if (start < -1 || start >= count) {
            return -1;
        }
        if (backwards) {
            for (int i = start - 1; i >= 0; --i) {
                if (matches(i)) {
                    return i;
                }
            }
            return -1;
        }
        // From -1 the search includes the first row; from a row it starts after it.
        for (int i = start + 1; i < count; ++i) {
            if (matches(i)) {
                return i;
            }
        }
        return -1;
    }

    // ---- Geometry.

    int rowHeight() const {
        // m_rowHeight caches the look's answer; zero means measure again, as after a font or
        // image-list change.
        if (m_rowHeight) {
            return m_rowHeight;
        }
        int imageHeight = 0, cx = 0;
        if (m_images[LVSIL_SMALL]) {
            ImageList_GetIconSize(m_images[LVSIL_SMALL], &cx, &imageHeight);
        }
        HDC dc = GetDC(m_hwnd);
        {
            FontScope f(dc, m_font);
            // At least 1, so the divisions in perPage, hitTest, paintOn and LVM_SCROLL never
            // divide by zero.
            m_rowHeight = std::max(listViewLook(currentLook()).rowHeight(dc, imageHeight), 1);
        }
        ReleaseDC(m_hwnd, dc);
        return m_rowHeight;
    }

    RECT clientRect() const {
        RECT c;
        GetClientRect(m_hwnd, &c);
        return c;
    }

    int perPage() const {
        RECT c = clientRect();
        // Only whole rows count: a 200-pixel client with a 20-pixel header and 16-pixel rows holds
        // 11.
        return std::max<int>((c.bottom - headerHeight()) / rowHeight(), 0);
    }

    // The highest top row that still fills the last page: 50 rows at 11 per page give 39. A page
    // of zero is treated as 1.
    int maxTop() const { return std::max<int>(int(m_rows.size()) - std::max(perPage(), 1), 0); }

    // Rows above m_top get negative tops; rows below the page get tops past the client bottom.
    int rowTop(int row) const { return headerHeight() + (row - m_top) * rowHeight(); }

    // The column edges in client coordinates, from the left of the first.
    std::vector<int> columnEdges() const {
        // n columns give n + 1 edges, starting at the scrolled left of the first column.
        std::vector<int> edges{-m_scrollX};
        for (const Column& c : m_columns) {
            edges.push_back(edges.back() + c.width);
        }
        return edges;
    }

    // code is an LVIR_* value. The icon sits at the right end of the lead room, and the label
    // starts after it within the first column.
    RECT itemRect(int row, int code) const {
        int top = rowTop(row), bottom = top + rowHeight();
        int left = -m_scrollX;
        int first = m_columns.empty() ? 0 : m_columns[0].width;
        int lead = leadWidth();
        int iconWidth = 0, cy = 0;
        if (m_images[LVSIL_SMALL]) {
            ImageList_GetIconSize(m_images[LVSIL_SMALL], &iconWidth, &cy);
        }
        // For example, with a 16-pixel check box and 16-pixel images, lead is 34, the icon spans
        // 16 to 32 past the column's left, and the label starts at 34.
        int iconLeft = left + lead - (iconWidth ? iconWidth + 2 : 0);
        switch (code) {
        case LVIR_ICON:
            return RECT{iconLeft, top, iconLeft + iconWidth, bottom};
        case LVIR_LABEL:
            // The label never ends left of its start, even when the first column is narrower than
            // the lead.
            return RECT{left + lead, top, std::max(left + first, left + lead), bottom};
        case LVIR_SELECTBOUNDS:
            if (m_exStyle & LVS_EX_FULLROWSELECT) {
                return RECT{left + lead, top, left + totalWidth(), bottom};
            }
            // Without full-row selection the highlight spans the icon and label of the first
            // column only.
            return RECT{iconLeft, top, std::max(left + first, left + lead), bottom};
        default:
            // LVIR_BOUNDS and any other code give the whole row across all columns.
            return RECT{left, top, left + totalWidth(), bottom};
        }
    }

    LRESULT hitTest(LVHITTESTINFO& info) const {
        RECT c = clientRect();
        POINT p = info.pt;
        info.flags = 0;
        info.iItem = -1;
        info.iSubItem = 0;
        int hh = headerHeight();
        // Points in the header band count as NOWHERE; points above, below or beside the client
        // area get the direction flags and no row.
        if (p.y < hh) {
            info.flags = p.y < 0 ? LVHT_ABOVE : LVHT_NOWHERE;
        } else if (p.y >= c.bottom) {
            info.flags = LVHT_BELOW;
        }
        if (p.x < 0) {
            info.flags |= LVHT_TOLEFT;
        } else if (p.x >= c.right) {
            info.flags |= LVHT_TORIGHT;
        }
        if (info.flags) {
            return -1;
        }
        // Computed in 64 bits, then checked against the row count; points below the last row
        // answer NOWHERE.
        long long row = m_top + (long long)(p.y - hh) / rowHeight();
        if (row >= (long long)m_rows.size()) {
            info.flags = LVHT_NOWHERE;
            return -1;
        }
        std::vector<int> edges = columnEdges();
        // A point past the last column keeps sub-item 0.
        for (size_t i = 0; i + 1 < edges.size(); ++i) {
            if (p.x >= edges[i] && p.x < edges[i + 1]) {
                info.iSubItem = m_columns[i].subItem;
            }
        }
        RECT label = itemRect(int(row), LVIR_LABEL), icon = itemRect(int(row), LVIR_ICON);
        RECT check = checkRect(int(row));
        // The check box wins over the icon, the icon over the label, and with full-row selection
        // anywhere else in the row counts as the label.
        if ((m_exStyle & LVS_EX_CHECKBOXES) && PtInRect(&check, p)) {
            info.flags = LVHT_ONITEMSTATEICON;
        } else if (icon.right > icon.left && PtInRect(&icon, p)) {
            info.flags = LVHT_ONITEMICON;
        } else if (PtInRect(&label, p)) {
            info.flags = LVHT_ONITEMLABEL;
        } else if (m_exStyle & LVS_EX_FULLROWSELECT) {
            RECT all = itemRect(int(row), LVIR_BOUNDS);
            info.flags = PtInRect(&all, p) ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
        } else {
            info.flags = LVHT_NOWHERE;
        }
        if (info.flags == LVHT_NOWHERE) {
            return -1;
        }
        info.iItem = int(row);
        return info.iItem;
    }

    RECT checkRect(int row) const {
        int top = rowTop(row), h = rowHeight();
        // The box is 4 pixels smaller than the look's check-box width, 2 pixels in from the
        // scrolled left, and centred in the row.
        int box = listViewLook(currentLook()).checkBoxWidth() - 4;
        int left = -m_scrollX + 2;
        int y = top + (h - box) / 2;
        return RECT{left, y, left + box, y + box};
    }

    // ---- Scrolling.

    void updateScrollBars() {
        if (style() & LVS_NOSCROLL) {
            return;
        }
        RECT c = clientRect();
        // The vertical range is in rows with a page of whole rows; the horizontal range is in
        // pixels with a page of the client width.
        SCROLLINFO v{sizeof v, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max<int>(int(m_rows.size()) - 1, 0), UINT(perPage()), m_top, 0};
        SetScrollInfo(m_hwnd, SB_VERT, &v, FALSE);
        SCROLLINFO h{sizeof h, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(totalWidth() - 1, 0), UINT(std::max<LONG>(c.right, 0)), m_scrollX, 0};
        SetScrollInfo(m_hwnd, SB_HORZ, &h, FALSE);
        // The bars show only while there is something to scroll to.
        DWORD s = style();
        DWORD want = s & ~(WS_VSCROLL | WS_HSCROLL);
        // The vertical bar shows only when rows exceed a non-empty page, and the horizontal one
        // only when the columns are wider than a non-empty client.
        if (int(m_rows.size()) > perPage() && perPage() > 0) {
            want |= WS_VSCROLL;
        }
        if (totalWidth() > c.right && c.right > 0) {
            want |= WS_HSCROLL;
        }
        // Changing the frame can resize the client and lead back here through WM_SIZE;
        // m_inScrollUpdate keeps that nested call from changing the style again.
        if (want != s && !m_inScrollUpdate) {
            m_inScrollUpdate = true;
            SetWindowLongW(m_hwnd, GWL_STYLE, LONG(want));
            SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            m_inScrollUpdate = false;
            if (alive()) {
                // The client area changed with the bars, so the header and ranges are laid out
                // again.
                layout();
            }
        }
    }

    void scrollTo(int top) {
        // Clamped to 0 through maxTop; an unchanged top skips the repaint.
        top = std::clamp(top, 0, maxTop());
        if (top == m_top) {
            return;
        }
        m_top = top;
        updateScrollBars();
        redraw();
    }

    void scrollX(int x) {
        RECT c = clientRect();
        // The widest scroll shows the right edge of the last column at the client's right.
        x = std::clamp(x, 0, std::max<int>(totalWidth() - c.right, 0));
        if (x == m_scrollX) {
            return;
        }
        m_scrollX = x;
        layout();
        redraw();
    }

    void scrollRows(WORD code, WORD pos) {
        int page = std::max(perPage(), 1);
        switch (code) {
        case SB_LINEUP:
            scrollTo(m_top - 1);
            break;
        case SB_LINEDOWN:
            scrollTo(m_top + 1);
            break;
        case SB_PAGEUP:
            scrollTo(m_top - page);
            break;
        case SB_PAGEDOWN:
            scrollTo(m_top + page);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The thumb position arrives as a row index and is clamped in scrollTo.
            scrollTo(pos);
            break;
        case SB_TOP:
            scrollTo(0);
            break;
        case SB_BOTTOM:
            scrollTo(maxTop());
            break;
        default:
            break;
        }
    }

    void scrollColumns(WORD code, WORD pos) {
        RECT c = clientRect();
        switch (code) {
        case SB_LINELEFT:
            // Lines move 8 pixels and pages move one client width.
            scrollX(m_scrollX - 8);
            break;
        case SB_LINERIGHT:
            scrollX(m_scrollX + 8);
            break;
        case SB_PAGELEFT:
            scrollX(m_scrollX - c.right);
            break;
        case SB_PAGERIGHT:
            scrollX(m_scrollX + c.right);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            scrollX(pos);
            break;
        default:
            break;
        }
    }

    LRESULT ensureVisible(int row, bool partialOk) {
        if (!validRow(row)) {
            return FALSE;
        }
        int page = std::max(perPage(), 1);
        if (row < m_top) {
            scrollTo(row);
        } else if (row >= m_top + page) {
            // With partialOk, the row just below the last full row is accepted without scrolling
            // when its top is inside the client.
            if (partialOk && row == m_top + page) {
                RECT c = clientRect();
                if (rowTop(row) < c.bottom) {
                    return TRUE;
                }
            }
            // The row becomes the bottom one: with a page of 11, row 25 makes row 15 the top.
            scrollTo(row - page + 1);
        }
        return TRUE;
    }

    // ---- Input.

    bool notifySimple(UINT code) {
        // Answers whether the control survived the parent's handling.
        NMHDR nm{};
        notifyParent(nm, code);
        return alive();
    }

    UINT keyFlags() const {
        return (GetKeyState(VK_MENU) < 0 ? LVKF_ALT : 0) | (GetKeyState(VK_CONTROL) < 0 ? LVKF_CONTROL : 0) |
               (GetKeyState(VK_SHIFT) < 0 ? LVKF_SHIFT : 0);
    }

    // NM_CLICK, NM_DBLCLK or NM_RCLICK with the row and sub-item under the point.
    void activate(UINT code, POINT p) {
        // A point off the rows still notifies, with iItem -1.
        LVHITTESTINFO info{p, 0, -1, 0, 0};
        hitTest(info);
        NMITEMACTIVATE nm{};
        nm.iItem = info.iItem;
        nm.iSubItem = info.iSubItem;
        nm.ptAction = p;
        nm.uKeyFlags = keyFlags();
        if (validRow(info.iItem)) {
            nm.lParam = m_rows[size_t(info.iItem)].lParam;
            nm.uNewState = nm.uOldState = m_rows[size_t(info.iItem)].state;
        }
        notifyParent(nm.hdr, code);
        // LVN_ITEMACTIVATE follows a double-click only when it lands on a row and the control
        // survived NM_DBLCLK.
        if (code == NM_DBLCLK && alive() && validRow(info.iItem)) {
            NMITEMACTIVATE act = nm;
            notifyParent(act.hdr, LVN_ITEMACTIVATE);
        }
    }

    void toggleCheck(int row) {
        UINT s = m_rows[size_t(row)].state & kCheckMask;
        // Any state image other than 2, including none, becomes checked (2); checked becomes
        // unchecked (1).
        UINT next = s == INDEXTOSTATEIMAGEMASK(2) ? INDEXTOSTATEIMAGEMASK(1) : INDEXTOSTATEIMAGEMASK(2);
        changeState(row, next, kCheckMask);
    }

    // Selects as a click or a key does: only the row; with Ctrl the row's selection toggles (and with a
    // key only the focus moves); with Shift the run from the anchor.
    void selectByUser(int row, bool ctrl, bool shift, bool fromKey) {
        if (!validRow(row)) {
            return;
        }
        unsigned generation = m_generation;
        // Re-checked after each notification: the control lives, the rows are unchanged, and the
        // target row still exists.
        auto still = [&] { return alive() && generation == m_generation && validRow(row); };
        bool single = singleSelection();
        // Shift without a valid anchor, or in a single-selection list, falls through to the other
        // cases.
        if (shift && !single && validRow(m_mark)) {
            int lo = std::min(m_mark, row), hi = std::max(m_mark, row);
            for (int i = 0; i < int(m_rows.size()); ++i) {
                bool in = i >= lo && i <= hi;
                // Rows in the anchor-to-row range are selected and the rest cleared; with Ctrl the
                // rows outside the range are left as they are. The anchor itself does not move.
                if ((!ctrl || in) && !apply(i, in ? LVIS_SELECTED : 0, LVIS_SELECTED)) {
                    return;
                }
                if (!still()) {
                    return;
                }
            }
            changeOne(row, LVIS_FOCUSED, LVIS_FOCUSED);
        } else if (ctrl && !single) {
            if (fromKey) {
                // Ctrl with an arrow key moves only the focus and leaves the selection and the
                // anchor alone.
                changeOne(row, LVIS_FOCUSED, LVIS_FOCUSED);
            } else {
                UINT s = m_rows[size_t(row)].state & LVIS_SELECTED;
                // A Ctrl click flips the row's selection, focuses it and makes it the anchor.
                changeOne(row, LVIS_FOCUSED | (s ^ LVIS_SELECTED), LVIS_FOCUSED | LVIS_SELECTED);
                m_mark = row;
            }
        } else {
            // A plain click or key clears every other selected row first, then selects and focuses
            // the target.
            for (int i = 0; i < int(m_rows.size()); ++i) {
                if (i != row && (m_rows[size_t(i)].state & LVIS_SELECTED)) {
                    if (!apply(i, 0, LVIS_SELECTED) || !still()) {
                        return;
                    }
                }
            }
            changeOne(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_mark = row;
        }
        if (still()) {
            ensureVisible(row, false);
        }
    }

    void press(UINT msg, POINT p, WPARAM keys) {
        if (!enabled()) {
            return;
        }
        // Taking the focus sends messages that may reach the parent, so the control is checked
        // afterwards.
        if (GetFocus() != m_hwnd) {
            SetFocus(m_hwnd);
            if (!alive()) {
                return;
            }
        }
        LVHITTESTINFO info{p, 0, -1, 0, 0};
        int row = int(hitTest(info));
        bool ctrl = (keys & MK_CONTROL) != 0, shift = (keys & MK_SHIFT) != 0;
        // The second press of a double-click toggles a check box again but leaves the selection
        // alone, then sends NM_DBLCLK and LVN_ITEMACTIVATE.
        if (msg == WM_LBUTTONDBLCLK) {
            m_clickPending = false;
            if (row >= 0 && (info.flags & LVHT_ONITEMSTATEICON)) {
                toggleCheck(row);
                if (!alive()) {
                    return;
                }
            }
            activate(NM_DBLCLK, p);
            return;
        }
        // A left press on the check box toggles it without changing the selection.
        if (row >= 0 && (info.flags & LVHT_ONITEMSTATEICON) && msg == WM_LBUTTONDOWN) {
            toggleCheck(row);
            if (!alive()) {
                return;
            }
        } else if (row >= 0) {
            // A right click on a selected row keeps the selection, so that a menu can act on all of it.
            if (!(msg == WM_RBUTTONDOWN && (m_rows[size_t(row)].state & LVIS_SELECTED))) {
                selectByUser(row, ctrl, shift, false);
            } else {
                changeOne(row, LVIS_FOCUSED, LVIS_FOCUSED);
            }
        } else if (!ctrl && !shift) {
            // A click beside the rows clears the selection.
            changeState(-1, 0, LVIS_SELECTED);
        }
        if (!alive()) {
            return;
        }
        // The button-up handlers send NM_CLICK or NM_RCLICK only when these flags are set.
        if (msg == WM_RBUTTONDOWN) {
            m_rightPending = true;
        } else {
            m_clickPending = true;
        }
    }

    void key(UINT vk) {
        NMLVKEYDOWN kd{};
        kd.wVKey = WORD(vk);
        // The parent hears every key first, even on an empty or disabled list.
        notifyParent(kd.hdr, LVN_KEYDOWN);
        if (!alive() || !enabled() || m_rows.empty()) {
            return;
        }
        bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
        int count = int(m_rows.size());
        int focus = focusedRow();
        int page = std::max(perPage(), 1);
        int target;
        switch (vk) {
        case VK_UP:
            // Without a focused row, Up and Down start at the first row.
            target = focus < 0 ? 0 : focus - 1;
            break;
        case VK_DOWN:
            target = focus < 0 ? 0 : focus + 1;
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = count - 1;
            break;
        case VK_PRIOR:
            // First to the top of the page, then a page further.
            target = focus > m_top ? m_top : focus - (page - 1);
            break;
        case VK_NEXT: {
            int bottom = m_top + page - 1;
            // With top 10 and a page of 11, the bottom row is 20: focus 15 goes to 20, and focus
            // 20 goes to 30.
            target = focus < bottom ? bottom : focus + (page - 1);
            break;
        }
        case VK_SPACE:
            if (focus < 0) {
                return;
            }
            // With check boxes on, Space toggles the focused row's box instead of selecting it.
            if (m_exStyle & LVS_EX_CHECKBOXES) {
                toggleCheck(focus);
            } else if (ctrl && !singleSelection()) {
                changeState(focus, (m_rows[size_t(focus)].state & LVIS_SELECTED) ^ LVIS_SELECTED, LVIS_SELECTED);
            } else {
                selectByUser(focus, false, shift, true);
            }
            return;
        case VK_RETURN:
            // NM_RETURN goes first; LVN_ITEMACTIVATE follows only if the control survived and a
            // row has the focus.
            if (notifySimple(NM_RETURN) && validRow(focus)) {
                NMITEMACTIVATE act{};
                act.iItem = focus;
                act.uKeyFlags = keyFlags();
                notifyParent(act.hdr, LVN_ITEMACTIVATE);
            }
            return;
        default:
            return;
        }
        // Targets past either end stop at the first or last row, so Up on row 0 stays on 0.
        target = std::clamp(target, 0, count - 1);
        selectByUser(target, ctrl, shift, true);
    }

    // ---- Painting.

    void redrawRow(int row) {
        // Nothing is invalidated while the window is being destroyed.
        if (m_destroying) {
            return;
        }
        RECT r = itemRect(row, LVIR_BOUNDS);
        RECT c = clientRect();
        // The whole client width is invalidated, so the space right of the last column is
        // repainted as well.
        r.left = 0;
        r.right = c.right;
        InvalidateRect(m_hwnd, &r, TRUE);
    }

    // One NM_CUSTOMDRAW stage; answers the parent's flags, with the colours it chose in *colours.
    LRESULT customDraw(HDC dc, DWORD stage, const RECT& r, DWORD_PTR item, UINT state, LPARAM lParam, int sub,
                       ListViewRow* colours) {
        NMLVCUSTOMDRAW cd{};
        cd.nmcd.dwDrawStage = stage;
        cd.nmcd.hdc = dc;
        cd.nmcd.rc = r;
        cd.nmcd.dwItemSpec = item;
        cd.nmcd.uItemState = state;
        cd.nmcd.lItemlParam = lParam;
        // CLR_DEFAULT tells the look to use its own colours unless the parent sets others.
        cd.clrText = CLR_DEFAULT;
        cd.clrTextBk = CLR_DEFAULT;
        cd.iSubItem = sub;
        LRESULT answer = notifyParent(cd.nmcd.hdr, NM_CUSTOMDRAW);
        if (colours) {
            colours->text = cd.clrText;
            colours->background = cd.clrTextBk;
        }
        return answer;
    }

    void paintOn(HDC dc) override {
        const ListViewLook& look = listViewLook(currentLook());
        RECT c = clientRect();
        int hh = headerHeight();
        RECT area{c.left, hh, c.right, c.bottom};
        bool active = focused();
        bool showAlways = (style() & LVS_SHOWSELALWAYS) != 0;
        bool isEnabled = enabled();
        unsigned generation = m_generation;
        // A CDRF_SKIPDEFAULT answer to the prepaint stage leaves all drawing to the parent.
        LRESULT whole = customDraw(dc, CDDS_PREPAINT, c, 0, 0, 0, 0, nullptr);
        if (!alive() || generation != m_generation) {
            return;
        }
        if (whole & CDRF_SKIPDEFAULT) {
            return;
        }
        FontScope f(dc, m_font);
        look.paintBackground(dc, area, isEnabled);
        std::vector<int> edges = columnEdges();
        int rh = rowHeight();
        // Counts the partly visible last row too, rounding up: a 180-pixel area with 16-pixel rows
        // shows up to 12 rows from m_top.
        int last = std::min<int>(int(m_rows.size()), m_top + (c.bottom - hh + rh - 1) / rh);
        std::vector<int> rowEdges;
        int cx = 0, cy = 0;
        HIMAGELIST small = m_images[LVSIL_SMALL];
        if (small) {
            ImageList_GetIconSize(small, &cx, &cy);
        }
        for (int i = m_top; i < last; ++i) {
            ListViewRow row;
            row.bounds = itemRect(i, LVIR_BOUNDS);
            row.enabled = isEnabled;
            UINT state = m_rows[size_t(i)].state;
            LPARAM lParam = m_rows[size_t(i)].lParam;
            UINT itemState = ((state & LVIS_SELECTED) ? CDIS_SELECTED : 0) | ((state & LVIS_FOCUSED) ? CDIS_FOCUS : 0) |
                             (isEnabled ? 0 : CDIS_DISABLED);
            LRESULT itemAnswer = CDRF_DODEFAULT;
            if (whole & CDRF_NOTIFYITEMDRAW) {
                itemAnswer = customDraw(dc, CDDS_ITEMPREPAINT, row.bounds, DWORD_PTR(i), itemState, lParam, 0, &row);
                if (!alive() || generation != m_generation) {
                    return;
                }
                if (itemAnswer & CDRF_SKIPDEFAULT) {
                    // A row the parent drew itself still adds its bottom edge for the grid lines.
                    rowEdges.push_back(row.bounds.bottom);
                    continue;
                }
            }
            if (state & LVIS_SELECTED) {
                // Selected rows draw active when focused, inactive under LVS_SHOWSELALWAYS, and
                // otherwise as unselected.
                row.selection = active ? ListViewRow::Selection::Active
                                : showAlways ? ListViewRow::Selection::Inactive
                                             : ListViewRow::Selection::None;
            }
            row.highlight = itemRect(i, LVIR_SELECTBOUNDS);
            if (!(m_exStyle & LVS_EX_FULLROWSELECT) && !m_columns.empty()) {
                // Only the label's text is highlighted when the row is not selected whole.
                RECT label = itemRect(i, LVIR_LABEL);
                int w = 0;
                // The label text is fetched for its width, which can notify the parent, so the
                // rows are checked again.
                std::u16string text = textOf(i, m_columns[0].subItem);
                if (!alive() || generation != m_generation) {
                    return;
                }
                SIZE s{};
                GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text.data()), int(text.size()), &s);
                w = s.cx + look.cellPadding();
                // The highlight covers the text plus padding but never goes past the label.
                row.highlight.right = std::min<LONG>(label.right, label.left + w);
            }
            row.focusRect = active && (state & LVIS_FOCUSED);
            if (m_exStyle & LVS_EX_CHECKBOXES) {
                row.check = (state & kCheckMask) == INDEXTOSTATEIMAGEMASK(2) ? 2 : 1;
                row.checkBox = checkRect(i);
            }
            if (small) {
                row.images = small;
                row.image = m_rows[size_t(i)].image;
                RECT icon = itemRect(i, LVIR_ICON);
                row.icon = RECT{icon.left, icon.top + (rh - cy) / 2, icon.right, icon.top + (rh - cy) / 2 + cy};
            }
            // All of the row's texts are fetched before any cell is built, so a notification that
            // changes the rows aborts the paint before the row is drawn.
            std::vector<std::u16string> texts;
            texts.reserve(m_columns.size());
            for (size_t col = 0; col < m_columns.size(); ++col) {
                texts.push_back(textOf(i, m_columns[col].subItem));
                if (!alive() || generation != m_generation) {
                    return;
                }
            }
            for (size_t col = 0; col < m_columns.size(); ++col) {
                ListViewRow::Cell cell;
                cell.rect = RECT{edges[col], row.bounds.top, edges[col + 1], row.bounds.bottom};
                if (col == 0) {
                    // The first cell's text starts after the check box and image.
                    cell.rect.left += leadWidth();
                }
                cell.text = texts[col];
                cell.format = m_columns[col].format;
                row.cells.push_back(cell);
            }
            look.paintRow(dc, row);
            rowEdges.push_back(row.bounds.bottom);
            if (itemAnswer & CDRF_NOTIFYPOSTPAINT) {
                customDraw(dc, CDDS_ITEMPOSTPAINT, row.bounds, DWORD_PTR(i), itemState, lParam, 0, nullptr);
                if (!alive() || generation != m_generation) {
                    return;
                }
            }
        }
        if (m_exStyle & LVS_EX_GRIDLINES) {
            // Grid lines run down the whole client area, rows or not.
            for (int y = hh + rh * (last - m_top + 1); y <= c.bottom; y += rh) {
                rowEdges.push_back(y);
            }
            // The scrolled left edge of the first column is not a grid line; only the right edge
            // of each column is.
            std::vector<int> columns(edges.begin() + 1, edges.end());
            look.paintGrid(dc, columns, rowEdges, area);
        }
        if (whole & CDRF_NOTIFYPOSTPAINT) {
            customDraw(dc, CDDS_POSTPAINT, c, 0, 0, 0, 0, nullptr);
        }
    }

    // The header child, created in WM_CREATE; header() checks it before use.
    HWND m_header{nullptr};
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    DWORD m_exStyle{0};
    // Indexed by LVSIL_NORMAL, LVSIL_SMALL and LVSIL_STATE; only the small list is drawn or
    // measured.
    HIMAGELIST m_images[3]{};
    // Mutable so that the const geometry helpers can fill the cache.
    mutable int m_rowHeight{0};
    int m_top{0};     // the first row shown
    int m_scrollX{0}; // pixels scrolled to the right
    int m_mark{-1};   // the anchor of Shift selections
    // Moves on every insertion and deletion; code that notifies the parent compares it before and
    // after.
    unsigned m_generation{0};
    bool m_clickPending{false};
    bool m_rightPending{false};
    bool m_destroying{false};
    // Set only while pushColumn sends to the header.
    bool m_pushing{false};
    // Guards updateScrollBars against re-entry while it changes the window style.
    bool m_inScrollUpdate{false};
};

} // namespace

// CS_DBLCLKS makes double-clicks arrive as WM_LBUTTONDBLCLK for press. The redraw styles repaint
// the whole control on resizing. The class record is built once, on first use.
const ControlClass& listViewClass() {
    static const ControlClass c{WC_LISTVIEWW, &controlProc<ListView>, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr};
    return c;
}

} // namespace tvp::controls
