// State readers and input conveniences for track bars, up-down controls and list views.
#include "GuiControls3.h"

#include <tvp/testing/windows.h>

#include <algorithm>

namespace harness {

namespace {

// The track bar maps its range onto the channel less the half thumb at each end; this mirrors that
// geometry of the classic look.
constexpr int kChannelInset = 3;

// Ctrl, Shift and Alt are queued in the same order for both press and release.
void holdModifiers(unsigned modifiers, bool down) {
    if (modifiers & Ctrl) {
        queueKey(VK_CONTROL, down);
    }
    if (modifiers & Shift) {
        queueKey(VK_SHIFT, down);
    }
    if (modifiers & Alt) {
        queueKey(VK_MENU, down);
    }
}

POINT centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace

TrackbarState trackbarState(HWND trackbar) {
    TrackbarState s;
    s.min = LONG(SendMessageW(trackbar, TBM_GETRANGEMIN, 0, 0));
    s.max = LONG(SendMessageW(trackbar, TBM_GETRANGEMAX, 0, 0));
    s.pos = LONG(SendMessageW(trackbar, TBM_GETPOS, 0, 0));
    s.page = LONG(SendMessageW(trackbar, TBM_GETPAGESIZE, 0, 0));
    s.line = LONG(SendMessageW(trackbar, TBM_GETLINESIZE, 0, 0));
    s.selStart = LONG(SendMessageW(trackbar, TBM_GETSELSTART, 0, 0));
    s.selEnd = LONG(SendMessageW(trackbar, TBM_GETSELEND, 0, 0));
    s.ticks = int(SendMessageW(trackbar, TBM_GETNUMTICS, 0, 0));
    return s;
}

UpDownState upDownState(HWND upDown) {
    UpDownState s;
    // UDM_GETRANGE32 writes the low and high limits through the two pointers.
    SendMessageW(upDown, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&s.min), reinterpret_cast<LPARAM>(&s.max));
    BOOL error = FALSE;
    // The error flag is nonzero when the position could not be read.
    s.pos = int(SendMessageW(upDown, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)));
    s.posError = error != FALSE;
    s.buddy = reinterpret_cast<HWND>(SendMessageW(upDown, UDM_GETBUDDY, 0, 0));
    return s;
}

std::vector<ListViewColumn> listViewColumns(HWND listView) {
    std::vector<ListViewColumn> v;
    // Columns are asked for by index until LVM_GETCOLUMNW fails; a heading longer than 255 units
    // is cut.
    for (int i = 0;; ++i) {
        WCHAR text[256] = {};
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        c.pszText = text;
        c.cchTextMax = 256;
        if (!SendMessageW(listView, LVM_GETCOLUMNW, WPARAM(i), reinterpret_cast<LPARAM>(&c))) {
            break;
        }
        v.push_back(ListViewColumn{std::u16string(text), c.cx, c.fmt});
    }
    return v;
}

std::vector<ListViewRow> listViewRows(HWND listView) {
    std::vector<ListViewRow> v;
    // At least one column is read, so a list view without columns still yields each item's main
    // text.
    int columns = std::max<int>(int(listViewColumns(listView).size()), 1);
    int count = int(SendMessageW(listView, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        ListViewRow row;
        LVITEMW item{};
        item.mask = LVIF_STATE | LVIF_PARAM | LVIF_IMAGE;
        item.iItem = i;
        // An all-ones stateMask asks for every state bit.
        item.stateMask = ~0u;
        SendMessageW(listView, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        row.state = item.state;
        row.data = item.lParam;
        row.image = item.iImage;
        for (int c = 0; c < columns; ++c) {
            // Each subitem's text is cut at 1023 units.
            WCHAR text[1024] = {};
            LVITEMW t{};
            t.iSubItem = c;
            t.pszText = text;
            t.cchTextMax = 1024;
            SendMessageW(listView, LVM_GETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&t));
            row.texts.emplace_back(text);
        }
        v.push_back(std::move(row));
    }
    return v;
}

std::vector<int> listViewSelection(HWND listView) {
    std::vector<int> v;
    // Starting from -1 finds the first selected item; LVM_GETNEXTITEM returns -1 when no more
    // follow, which ends the loop.
    for (int i = int(SendMessageW(listView, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); i >= 0;
         i = int(SendMessageW(listView, LVM_GETNEXTITEM, WPARAM(i), LVNI_SELECTED))) {
        v.push_back(i);
    }
    return v;
}

void dragTrackbarThumb(HWND trackbar, LONG pos) {
    RECT thumb{}, channel{};
    SendMessageW(trackbar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    SendMessageW(trackbar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    TrackbarState s = trackbarState(trackbar);
    bool vertical = (GetWindowLongW(trackbar, GWL_STYLE) & TBS_VERT) != 0;
    // Worked example: channel 10..210 gives from 13 and to 206; with range 0..100 and pos 50, at =
    // 13 + 193*50/100 = 109.
    int from = (vertical ? channel.top : channel.left) + kChannelInset;
    int to = (vertical ? channel.bottom : channel.right) - kChannelInset - 1;
    long long span = (long long)s.max - s.min;
    // pos is clamped into the range; a range of one value puts the target at from.
    pos = std::clamp(pos, s.min, s.max);
    int at = span > 0 ? from + int((long long)(to - from) * (pos - s.min) / span) : from;
    POINT start = centre(thumb);
    // Only the coordinate along the channel changes; the drag starts at the thumb's centre.
    POINT end = vertical ? POINT{start.x, at} : POINT{at, start.y};
    drag(trackbar, start, end);
}

void clickTrackbarChannel(HWND trackbar, bool after) {
    RECT thumb{}, channel{};
    SendMessageW(trackbar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    SendMessageW(trackbar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    bool vertical = (GetWindowLongW(trackbar, GWL_STYLE) & TBS_VERT) != 0;
    POINT p = centre(thumb);
    if (vertical) {
        // The click lands halfway between the thumb's edge and that end of the channel, on the
        // page area beside the thumb.
        p.y = after ? (thumb.bottom + channel.bottom) / 2 : (channel.top + thumb.top) / 2;
    } else {
        p.x = after ? (thumb.right + channel.right) / 2 : (channel.left + thumb.left) / 2;
    }
    click(trackbar, p);
}

void pressUpDownArrow(HWND upDown, bool up, unsigned holdMs) {
    RECT c;
    GetClientRect(upDown, &c);
    bool horizontal = (GetWindowLongW(upDown, GWL_STYLE) & UDS_HORZ) != 0;
    // The up arrow is the right half of a horizontal control and the top half of a vertical one;
    // the press aims at a quarter of the way in.
    POINT p = horizontal ? POINT{up ? c.right * 3 / 4 : c.right / 4, c.bottom / 2}
                         : POINT{c.right / 2, up ? c.bottom / 4 : c.bottom * 3 / 4};
    // The point is turned into screen coordinates before the mouse move is queued.
    ClientToScreen(upDown, &p);
    queueMouseMove(p);
    queueButton(Button::Left, true);
    pumpUntilIdle();
    // The clock moves in small steps so that each repeat of the arrow's timer runs in its turn.
    for (unsigned held = 0; held < holdMs; held += 10) {
        tvp::advanceClock(std::min(10u, holdMs - held));
        pumpUntilIdle();
    }
    queueButton(Button::Left, false);
    pumpUntilIdle();
}

void clickListViewRow(HWND listView, int row, unsigned modifiers, int column) {
    SendMessageW(listView, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
    RECT r{};
    // LVM_GETITEMRECT reads the wanted part from r.left on entry: the label for the first column,
    // the whole row's bounds for others.
    r.left = column == 0 ? LVIR_LABEL : LVIR_BOUNDS;
    SendMessageW(listView, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r));
    if (column > 0) {
        HWND header = reinterpret_cast<HWND>(SendMessageW(listView, LVM_GETHEADER, 0, 0));
        RECT cell{};
        SendMessageW(header, HDM_GETITEMRECT, WPARAM(column), reinterpret_cast<LPARAM>(&cell));
        // The header's rectangles are its own; the list view scrolls it with the rows.
        POINT origin{0, 0};
        // The header's origin is mapped into the list view's coordinates and added to the cell's
        // left and right.
        MapWindowPoints(header, listView, &origin, 1);
        r.left = cell.left + origin.x;
        r.right = cell.right + origin.x;
    }
    // The modifiers are queued and pumped before the click, so the list view sees them down when
    // the button arrives.
    holdModifiers(modifiers, true);
    pumpUntilIdle();
    // The click lands 8 pixels into the cell, or at its middle when the cell is narrower than 16.
    click(listView, POINT{std::min<LONG>(r.left + 8, (r.left + r.right) / 2), (r.top + r.bottom) / 2});
    holdModifiers(modifiers, false);
    pumpUntilIdle();
}

void doubleClickListViewRow(HWND listView, int row) {
    SendMessageW(listView, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
    RECT r{};
    r.left = LVIR_LABEL;
    SendMessageW(listView, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r));
    doubleClick(listView, POINT{std::min<LONG>(r.left + 8, (r.left + r.right) / 2), (r.top + r.bottom) / 2});
}

void clickListViewCheckBox(HWND listView, int row) {
    SendMessageW(listView, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
    RECT r{};
    r.left = LVIR_BOUNDS;
    SendMessageW(listView, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r));
    // The click lands 8 pixels in from the row's left edge, at its vertical middle.
    click(listView, POINT{r.left + 8, (r.top + r.bottom) / 2});
}

void dragHeaderDivider(HWND listView, int column, int dx) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(listView, LVM_GETHEADER, 0, 0));
    RECT r{};
    SendMessageW(header, HDM_GETITEMRECT, WPARAM(column), reinterpret_cast<LPARAM>(&r));
    int y = (r.top + r.bottom) / 2;
    // The drag starts on the right edge of the column's header item and moves it by dx along the
    // same row.
    drag(header, POINT{r.right, y}, POINT{r.right + dx, y});
}

} // namespace harness
