// State readers and input conveniences for list boxes and combo boxes.
#include "GuiControls2.h"

#include "GuiControls1.h"
#include "GuiDriver.h"

#include <algorithm>

namespace harness {

namespace {

// Serves both list boxes and combo boxes: the count, text and data messages are passed in,
// selectionSource supplies the style bits and answers LB_GETSEL, and a single-selection list marks
// only the entry equal to single.
std::vector<ListEntry> entriesOf(HWND window, UINT getCount, UINT getTextLength, UINT getText, UINT getData,
                                 HWND selectionSource, bool multi, int single) {
    std::vector<ListEntry> entries;
    int n = int(SendMessageW(window, getCount, 0, 0));
    DWORD style = DWORD(GetWindowLongW(selectionSource, GWL_STYLE));
    // Text is read unless the list is owner-drawn without LBS_HASSTRINGS; then each entry's text
    // stays empty.
    bool strings = !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (style & LBS_HASSTRINGS);
    for (int i = 0; i < n; ++i) {
        ListEntry e;
        if (strings) {
            LRESULT length = SendMessageW(window, getTextLength, WPARAM(i), 0);
            // A negative length (LB_ERR) leaves the entry's text empty.
            if (length >= 0) {
                e.text.assign(size_t(length) + 1, u'\0');
                LRESULT got = SendMessageW(window, getText, WPARAM(i), reinterpret_cast<LPARAM>(e.text.data()));
                // The copied count is clamped to 0..length, so an error return or a larger count
                // cannot leave the string missized.
                e.text.resize(size_t(std::clamp<LRESULT>(got, 0, length)));
            }
        }
        e.data = ULONG_PTR(SendMessageW(window, getData, WPARAM(i), 0));
        // LB_GETSEL returns LB_ERR, which is -1, on failure, so only a positive answer counts as
        // selected.
        e.selected = multi ? SendMessageW(selectionSource, LB_GETSEL, WPARAM(i), 0) > 0 : i == single;
        entries.push_back(std::move(e));
    }
    return entries;
}

bool isMulti(HWND list) {
    return (GetWindowLongW(list, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

// Presses the modifier keys, runs the action and releases them.
template <class F>
void withModifiers(unsigned modifiers, F action) {
    // Shift goes down before Ctrl and comes up after it; pumping before the action lets the
    // control see the keys down before the click arrives.
    if (modifiers & Shift) {
        queueKey(VK_SHIFT, true);
    }
    if (modifiers & Ctrl) {
        queueKey(VK_CONTROL, true);
    }
    pumpUntilIdle();
    action();
    if (modifiers & Ctrl) {
        queueKey(VK_CONTROL, false);
    }
    if (modifiers & Shift) {
        queueKey(VK_SHIFT, false);
    }
    pumpUntilIdle();
}

// Scrolls the list with its scroll bar's arrows (or, without a bar, the arrow keys' effect through
// the scroll message) until the entry's row is inside the client area.
void bringIntoView(HWND list, int index) {
    RECT client;
    GetClientRect(list, &client);
    bool bar = (GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL) != 0;
    // The loop ends when the row's rectangle cannot be read, when the row is in view, when a
    // scroll step no longer moves the top index, or after the guard's count.
    for (int guard = 0; guard < 100000; ++guard) {
        RECT r{};
        if (SendMessageW(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r)) == LB_ERR) {
            return;
        }
        // A row counts as below only if its top is inside; client bottom 100 with a row at 90..110
        // scrolls, while a row from 0 to 120, taller than the area, is left as it is.
        bool above = r.top < 0, below = r.bottom > client.bottom && r.top > 0;
        if (!above && !below) {
            return;
        }
        int before = int(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
        if (bar) {
            // The arrows of the window's own bar sit right of the client area, top and bottom.
            RECT wr;
            GetWindowRect(list, &wr);
            POINT origin{0, 0};
            ClientToScreen(list, &origin);
            int width = GetSystemMetrics(SM_CXVSCROLL);
            // The arrows are as long as the bar is wide but at most half the client height; the
            // click point lies right of the client area, on the window's own bar.
            int arrow = std::min<int>(width, client.bottom / 2);
            POINT at{client.right + width / 2, above ? arrow / 2 : client.bottom - 1 - arrow / 2};
            click(list, at);
        } else {
            // Without a bar the list is scrolled one line by message instead of by input.
            SendMessageW(list, WM_VSCROLL, MAKEWPARAM(above ? SB_LINEUP : SB_LINEDOWN, 0), 0);
        }
        // An unchanged top index means the list could scroll no further, so looping again would
        // not help.
        if (int(SendMessageW(list, LB_GETTOPINDEX, 0, 0)) == before) {
            return;
        }
    }
}

POINT entryPoint(HWND list, int index) {
    RECT r{};
    SendMessageW(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
    // If LB_GETITEMRECT fails the zeroed rectangle gives the point (0, 0).
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace

ListState listState(HWND list) {
    ListState s;
    s.current = int(SendMessageW(list, LB_GETCURSEL, 0, 0));
    s.caret = int(SendMessageW(list, LB_GETCARETINDEX, 0, 0));
    s.top = int(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    s.entries = entriesOf(list, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT, LB_GETITEMDATA, list, isMulti(list), s.current);
    return s;
}

ComboState comboState(HWND combo) {
    ComboState s;
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (SendMessageW(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info))) {
        s.list = info.hwndList;
        // For a drop-down list without an edit field, hwndItem is the combo itself, so edit stays
        // null.
        s.edit = info.hwndItem != combo ? info.hwndItem : nullptr;
    }
    s.selection = int(SendMessageW(combo, CB_GETCURSEL, 0, 0));
    s.dropped = SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
    s.text = controlText(combo);
    // The style and selection are taken from the combo's list window when it is known; a combo's
    // entries are never treated as multiple-selection.
    s.entries = entriesOf(combo, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_GETITEMDATA, s.list ? s.list : combo,
                          false, s.selection);
    return s;
}

void clickListEntry(HWND list, int index, unsigned modifiers) {
    bringIntoView(list, index);
    POINT p = entryPoint(list, index);
    // The entry's point is found before any modifier goes down, then the click runs between press
    // and release.
    withModifiers(modifiers, [&] { click(list, p); });
}

void doubleClickListEntry(HWND list, int index) {
    bringIntoView(list, index);
    doubleClick(list, entryPoint(list, index));
}

void openCombo(HWND combo) {
    // An already open list is left alone, since another click on the button would close it.
    if (SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) {
        return;
    }
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    SendMessageW(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
    click(combo, POINT{(info.rcButton.left + info.rcButton.right) / 2, (info.rcButton.top + info.rcButton.bottom) / 2});
}

void chooseComboEntry(HWND combo, int index) {
    openCombo(combo);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // The combo's info is read again after the open.
    SendMessageW(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
    HWND list = info.hwndList;
    if (!list) {
        return;
    }
    bringIntoView(list, index);
    click(list, entryPoint(list, index));
}

void typeIntoCombo(HWND combo, std::u16string_view text) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    SendMessageW(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // With a separate edit field the text goes in at its end; otherwise the combo's middle is
    // clicked and the text typed there.
    if (info.hwndItem && info.hwndItem != combo) {
        typeInto(info.hwndItem, text);
    } else {
        clickControl(combo);
        typeText(text);
    }
}

} // namespace harness
