// A program written against the standard names alone: a dialog from a template in memory holds one
// control of every standard class; the program clicks and types into them with SendInput through its
// own GetMessageW / IsDialogMessageW loop and checks the notifications, states and results the
// documentation promises. Exits 0 when all hold.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Counts failed checks. main returns 0 only when this is still zero at the end.
int g_failures = 0;

// Reports a failed expectation on stderr and carries on, so one run lists every broken promise
// instead of stopping at the first.
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++g_failures;
    }
}

// Control identifiers in template order. Each is one more than the last, from 101, so main's loop
// from kCheck to kRows visits every control once. A new control placed after kRows needs that loop
// bound moved.
enum : WORD {
    kCheck = 101,
    kLabel,
    kEdit,
    kList,
    kCombo,
    kScroll,
    kTrack,
    kBuddy,
    kSpin,
    kTabs,
    kRows,
};

// What reached the dialog, in order: the control's identifier and the notification or scroll code.
struct Event {
    UINT message;
    WORD id;
    // Notification or scroll code. It is an int because WM_NOTIFY codes are UINTs below zero when
    // cast, such as LVN_ITEMCHANGED; the same cast of the constant in saw and indexOf makes them
    // compare equal.
    int code;
};
// Cleared before each step in main, so saw and indexOf see only the events caused by that step.
std::vector<Event> g_events;

// Looks for any event with all three fields equal, wherever it falls in the list. Order matters
// only through indexOf.
bool saw(UINT message, WORD id, int code) {
    for (const Event& e : g_events) {
        if (e.message == message && e.id == id && e.code == code) {
            return true;
        }
    }
    return false;
}

// The position of the first matching event, or -1.
int indexOf(UINT message, WORD id, int code) {
    // Returns the earliest match, so comparing two results checks that the first occurrence of one
    // code comes before the first occurrence of another.
    for (size_t i = 0; i < g_events.size(); ++i) {
        if (g_events[i].message == message && g_events[i].id == id && g_events[i].code == code) {
            return int(i);
        }
    }
    return -1;
}

// Records notifications and acts on none of them. Returning TRUE from WM_INITDIALOG lets the
// dialog manager focus the first tab stop.
INT_PTR CALLBACK dialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        g_events.push_back({msg, LOWORD(wp), HIWORD(wp)});
        return TRUE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lp);
        g_events.push_back({msg, WORD(header->idFrom), int(header->code)});
        // FALSE leaves the control's result at zero, which lets TCN_SELCHANGING and UDN_DELTAPOS
        // go ahead with the change.
        return FALSE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        // Scroll messages carry the control's handle in lp rather than its identifier, so the id
        // comes from GetDlgCtrlID. The low word of wp is the code, such as SB_LINERIGHT or
        // TB_ENDTRACK.
        g_events.push_back({msg, WORD(GetDlgCtrlID(reinterpret_cast<HWND>(lp))), LOWORD(wp)});
        return TRUE;
    default:
        return FALSE;
    }
}

// Lays out a DLGTEMPLATE in memory: style, extended style, item count, position and size, empty
// menu and class, title, and then the font point size and face that DS_SETFONT calls for. After
// the header come the items; every string is UTF-16 with a zero terminator.
std::vector<uint32_t> dialogTemplate() {
    std::vector<BYTE> b;
    // Writes each WORD low byte first, the little-endian order the template is read in.
    auto word = [&b](WORD w) {
        b.push_back(BYTE(w & 0xFF));
        b.push_back(BYTE(w >> 8));
    };
    auto dword = [&word](DWORD d) {
        word(WORD(d & 0xFFFF));
        word(WORD(d >> 16));
    };
    auto text = [&word](const char16_t* s) {
        for (; *s; ++s) {
            word(*s);
        }
        word(0);
    };
    int count = 0;
    // Writes one DLGITEMTEMPLATE. It holds style, extended style, x, y, cx and cy in dialog units,
    // the id, the class and title strings, and a zero word for no creation data.
    auto item = [&](const char16_t* cls, const char16_t* title, WORD id, DWORD style, short x, short y, short cx,
                    short cy) {
        // Each item must start on a DWORD boundary, so zero bytes are added until the size is a
        // multiple of 4.
        while (b.size() % 4) {
            b.push_back(0);
        }
        // WS_CHILD and WS_VISIBLE are added here, so callers pass only the styles of the control's
        // class.
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        for (short v : {x, y, cx, cy}) {
            word(WORD(v));
        }
        word(id);
        text(cls);
        text(title);
        word(0);
        // Counted so the header's item count can be filled in after the last item.
        ++count;
    };
    dword(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE);
    dword(0);
    // Remembers where the item-count word sits. It is written as zero now and patched once all
    // items are counted.
    const size_t countAt = b.size();
    word(0);
    // Dialog position and size in dialog units.
    for (short v : {short(10), short(10), short(260), short(120)}) {
        word(WORD(v));
    }
    // Zero words for the menu and the window class: no menu, and the default dialog class.
    word(0);
    word(0);
    text(u"Controls");
    // Point size, followed by the face name; together they set the dialog's base units.
    word(8);
    text(u"MS Shell Dlg");
    item(u"Button", u"Check", kCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 7, 60, 10);
    item(u"Static", u"Label", kLabel, SS_NOTIFY, 70, 7, 40, 10);
    item(u"Edit", u"", kEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 22, 60, 12);
    item(u"ListBox", u"", kList, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 7, 40, 60, 40);
    item(u"ComboBox", u"", kCombo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 70, 22, 60, 60);
    item(u"ScrollBar", u"", kScroll, SBS_HORZ, 70, 40, 60, 10);
    item(u"msctls_trackbar32", u"", kTrack, TBS_AUTOTICKS | WS_TABSTOP, 70, 52, 60, 15);
    item(u"Edit", u"0", kBuddy, ES_NUMBER | WS_BORDER | WS_TABSTOP, 7, 85, 30, 12);
    // The zero position and size are placeholders. UDS_AUTOBUDDY takes the previous item, kBuddy,
    // as the buddy, so this item must directly follow it. UDS_ALIGNRIGHT then places the control
    // at the buddy's right edge.
    item(u"msctls_updown32", u"", kSpin, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 0, 0, 10, 12);
    item(u"SysTabControl32", u"", kTabs, WS_TABSTOP, 140, 7, 110, 40);
    item(u"SysListView32", u"", kRows, LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP, 140, 52, 110, 60);
    // Only the low byte of the count is patched; the high byte stays zero, which holds while there
    // are fewer than 256 items.
    b[countAt] = BYTE(count);
    // Copies the bytes into DWORD storage so the template starts DWORD-aligned. The tail is
    // zero-padded, for example 301 bytes become 76 DWORDs.
    std::vector<uint32_t> aligned((b.size() + 3) / 4, 0);
    std::memcpy(aligned.data(), b.data(), b.size());
    return aligned;
}

// Set once the dialog is made. pump passes it to IsDialogMessageW so Tab and the dialog keys get
// their dialog handling.
HWND g_dialog = nullptr;

void pump() {
    MSG msg;
    // Drains what is already queued without waiting. The guard stops after 10000 messages, so a
    // message that keeps reposting itself cannot hang the run.
    for (int guard = 0; guard < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
        if (!IsDialogMessageW(g_dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

// A left click at a point of a window's client area, as the mouse makes it.
void click(HWND window, POINT p) {
    // SendInput's absolute coordinates are in screen space.
    ClientToScreen(window, &p);
    INPUT in[3] = {};
    for (auto& i : in) {
        i.type = INPUT_MOUSE;
    }
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    // Absolute coordinates run from 0 to 65535 across the primary screen, and adding cx - 1 rounds
    // up. With cx 1920 and x 100, rounding gives 3414, which maps back to pixel 100; truncating
    // would give 3413, which maps back to 99.
    in[0].mi.dx = (p.x * 65536 + cx - 1) / cx;
    in[0].mi.dy = (p.y * 65536 + cy - 1) / cy;
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // The button events carry no move flag, so the press and release land at the point the first
    // input moved to.
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(3, in, sizeof(INPUT));
    // Lets the control and the dialog handle the injected click before the caller checks the
    // results.
    pump();
}

void clickCentre(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    click(window, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// Key down then key up. pump's TranslateMessage turns a letter key into WM_CHAR; without Shift or
// Caps Lock, 'A' arrives as 'a', which the edit check expects.
void tap(WORD vk) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
    pump();
}

std::u16string textOf(HWND window) {
    // Zero-filled so the result ends at the first character even if GetWindowTextW copies nothing.
    // It reads at most 63 characters.
    char16_t buffer[64] = {};
    GetWindowTextW(window, buffer, 64);
    return buffer;
}

} // namespace

int main() {
    // Asks for the classes of the track bar, up-down, tab and list view controls that the template
    // names.
    INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES | ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES};
    check(InitCommonControlsEx(&init) != FALSE, "the common controls are there");
    std::vector<uint32_t> t = dialogTemplate();
    // Modeless, so the call returns once the dialog is made and main drives it through pump.
    g_dialog = CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(t.data()), nullptr,
                                          dialogProc, 0);
    check(g_dialog != nullptr, "the dialog is made");
    if (!g_dialog) {
        return 1;
    }
    // Handles creation-time messages, such as focus and painting, before any input is sent.
    pump();
    auto item = [](WORD id) { return GetDlgItem(g_dialog, id); };
    // Relies on the identifiers being consecutive.
    for (WORD id = kCheck; id <= kRows; ++id) {
        check(item(id) != nullptr, "every control of the template is made");
    }

    // Button: a click checks an auto check box and tells the parent.
    g_events.clear();
    clickCentre(item(kCheck));
    check(saw(WM_COMMAND, kCheck, BN_CLICKED), "a click on a check box sends BN_CLICKED");
    check(SendMessageW(item(kCheck), BM_GETCHECK, 0, 0) == BST_CHECKED, "an auto check box checks itself");

    // Static: SS_NOTIFY makes it answer clicks.
    g_events.clear();
    clickCentre(item(kLabel));
    check(saw(WM_COMMAND, kLabel, STN_CLICKED), "a click on an SS_NOTIFY static sends STN_CLICKED");

    // Edit: typing after a click, EN_UPDATE before EN_CHANGE for each character.
    g_events.clear();
    // The click focuses the edit, so the tapped keys go to it.
    clickCentre(item(kEdit));
    tap('A');
    tap('B');
    check(textOf(item(kEdit)) == u"ab", "typed characters reach the edit");
    check(saw(WM_COMMAND, kEdit, EN_SETFOCUS), "a click focuses the edit, which says so");
    const int update = indexOf(WM_COMMAND, kEdit, EN_UPDATE);
    const int change = indexOf(WM_COMMAND, kEdit, EN_CHANGE);
    check(update >= 0 && change > update, "EN_UPDATE comes before EN_CHANGE");
    check(SendMessageW(item(kEdit), EM_CANUNDO, 0, 0) != 0, "typing can be undone");

    // List box: a click on an entry selects it; only what the user does is told.
    for (const char16_t* s : {u"one", u"two", u"three"}) {
        SendMessageW(item(kList), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    g_events.clear();
    // A programmatic selection. The check after it expects no LBN_SELCHANGE to have been recorded.
    SendMessageW(item(kList), LB_SETCURSEL, 0, 0);
    check(!saw(WM_COMMAND, kList, LBN_SELCHANGE), "LB_SETCURSEL is not told as a user's change");
    RECT row{};
    // Rectangle of entry 1, "two", in the list box's client coordinates. Its centre is what gets
    // clicked.
    SendMessageW(item(kList), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    click(item(kList), POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2});
    check(saw(WM_COMMAND, kList, LBN_SELCHANGE), "a click on an entry sends LBN_SELCHANGE");
    check(SendMessageW(item(kList), LB_GETCURSEL, 0, 0) == 1, "the clicked entry is selected");

    // Combo box: the click drops the list, a click on an entry chooses it and closes the list.
    for (const char16_t* s : {u"red", u"green", u"blue"}) {
        SendMessageW(item(kCombo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    g_events.clear();
    clickCentre(item(kCombo));
    check(saw(WM_COMMAND, kCombo, CBN_DROPDOWN), "a click on a drop-down list sends CBN_DROPDOWN");
    check(SendMessageW(item(kCombo), CB_GETDROPPEDSTATE, 0, 0) != 0, "the list is dropped");
    // The height of the entries in the dropped list, used to aim at a row.
    const int height = int(SendMessageW(item(kCombo), CB_GETITEMHEIGHT, 0, 0));
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // CB_GETCOMBOBOXINFO gives the handle of the dropped list window. If there is no handle, a
    // failure is recorded instead of clicking somewhere else.
    if (SendMessageW(item(kCombo), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)) && info.hwndList) {
        RECT list;
        GetClientRect(info.hwndList, &list);
        // The aim is two and a half rows down. With a height of 13, y = 26 + 6 = 32, inside the
        // third row, which spans 26 to 38; that row is entry 2, "blue", matching the later check.
        click(info.hwndList, POINT{(list.left + list.right) / 2, height * 2 + height / 2});
    } else {
        check(false, "the combo box names its list window");
    }
    check(SendMessageW(item(kCombo), CB_GETCURSEL, 0, 0) == 2, "the clicked entry is chosen");
    check(SendMessageW(item(kCombo), CB_GETDROPPEDSTATE, 0, 0) == 0, "choosing closes the list");
    const int selChange = indexOf(WM_COMMAND, kCombo, CBN_SELCHANGE);
    const int closeUp = indexOf(WM_COMMAND, kCombo, CBN_CLOSEUP);
    check(selChange >= 0 && closeUp >= 0, "the choice sends CBN_SELCHANGE and CBN_CLOSEUP");

    // Scroll bar: a click on the right arrow steps by a line and ends the scroll.
    SetScrollRange(item(kScroll), SB_CTL, 0, 10, FALSE);
    g_events.clear();
    RECT bar;
    GetClientRect(item(kScroll), &bar);
    // Three pixels in from the right edge, which falls on the right arrow button.
    click(item(kScroll), POINT{bar.right - 3, (bar.top + bar.bottom) / 2});
    const int line = indexOf(WM_HSCROLL, kScroll, SB_LINERIGHT);
    const int end = indexOf(WM_HSCROLL, kScroll, SB_ENDSCROLL);
    check(line >= 0 && end > line, "the right arrow sends SB_LINERIGHT, then SB_ENDSCROLL");

    // Track bar: keys move the thumb and tell the parent, TB_ENDTRACK last.
    SendMessageW(item(kTrack), TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    // Focus is set directly because the track bar is driven by keys, not clicks. Right is reported
    // as TB_LINEDOWN.
    SetFocus(item(kTrack));
    g_events.clear();
    tap(VK_RIGHT);
    check(SendMessageW(item(kTrack), TBM_GETPOS, 0, 0) == 1, "Right moves the thumb by a line");
    const int down = indexOf(WM_HSCROLL, kTrack, TB_LINEDOWN);
    const int endTrack = indexOf(WM_HSCROLL, kTrack, TB_ENDTRACK);
    check(down >= 0 && endTrack > down, "the track bar sends TB_LINEDOWN, then TB_ENDTRACK");

    // Up-down: the upper arrow asks UDN_DELTAPOS, steps, writes the buddy and ends the scroll.
    check(SendMessageW(item(kSpin), UDM_GETBUDDY, 0, 0) == reinterpret_cast<LRESULT>(item(kBuddy)),
          "UDS_AUTOBUDDY takes the previous sibling");
    // wParam is the lower bound and lParam the upper, so from position 0 one step up gives 1.
    SendMessageW(item(kSpin), UDM_SETRANGE32, 0, 10);
    SendMessageW(item(kSpin), UDM_SETPOS32, 0, 0);
    g_events.clear();
    RECT spin;
    GetClientRect(item(kSpin), &spin);
    // Two pixels below the top edge falls in the upper arrow of the vertical up-down.
    click(item(kSpin), POINT{(spin.left + spin.right) / 2, spin.top + 2});
    check(SendMessageW(item(kSpin), UDM_GETPOS32, 0, 0) == 1, "the upper arrow steps up");
    check(textOf(item(kBuddy)) == u"1", "UDS_SETBUDDYINT writes the position into the buddy");
    const int delta = indexOf(WM_NOTIFY, kSpin, UDN_DELTAPOS);
    const int thumb = indexOf(WM_VSCROLL, kSpin, SB_THUMBPOSITION);
    check(delta >= 0 && thumb > delta, "UDN_DELTAPOS comes before SB_THUMBPOSITION");

    // Tab control: a click on a tab asks TCN_SELCHANGING, then tells TCN_SELCHANGE.
    TCITEMW tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = const_cast<LPWSTR>(u"First");
    SendMessageW(item(kTabs), TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&tab));
    tab.pszText = const_cast<LPWSTR>(u"Second");
    SendMessageW(item(kTabs), TCM_INSERTITEMW, 1, reinterpret_cast<LPARAM>(&tab));
    g_events.clear();
    RECT second{};
    // Rectangle of tab 1 in the tab control's client coordinates.
    SendMessageW(item(kTabs), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    click(item(kTabs), POINT{(second.left + second.right) / 2, (second.top + second.bottom) / 2});
    const int changing = indexOf(WM_NOTIFY, kTabs, TCN_SELCHANGING);
    const int changed = indexOf(WM_NOTIFY, kTabs, TCN_SELCHANGE);
    check(changing >= 0 && changed > changing, "TCN_SELCHANGING comes before TCN_SELCHANGE");
    check(SendMessageW(item(kTabs), TCM_GETCURSEL, 0, 0) == 1, "the clicked tab is selected");

    // List view: a click on a row selects it and tells LVN_ITEMCHANGED and NM_CLICK.
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    // Width in pixels. A single column makes a click 10 pixels from the left land on the row's
    // label.
    column.cx = 100;
    column.pszText = const_cast<LPWSTR>(u"Name");
    SendMessageW(item(kRows), LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    const char16_t* rows[] = {u"alpha", u"beta", u"gamma"};
    for (int i = 0; i < 3; ++i) {
        LVITEMW lv{};
        lv.mask = LVIF_TEXT;
        lv.iItem = i;
        lv.pszText = const_cast<LPWSTR>(rows[i]);
        SendMessageW(item(kRows), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&lv));
    }
    check(SendMessageW(item(kRows), LVM_GETITEMCOUNT, 0, 0) == 3, "the rows are inserted");
    g_events.clear();
    RECT rowRect{};
    // LVM_GETITEMRECT reads which part to measure from rect.left on input; LVIR_BOUNDS asks for
    // the whole row.
    rowRect.left = LVIR_BOUNDS;
    SendMessageW(item(kRows), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rowRect));
    click(item(kRows), POINT{rowRect.left + 10, (rowRect.top + rowRect.bottom) / 2});
    check((SendMessageW(item(kRows), LVM_GETITEMSTATE, 1, LVIS_SELECTED) & LVIS_SELECTED) != 0,
          "the clicked row is selected");
    check(saw(WM_NOTIFY, kRows, LVN_ITEMCHANGED), "selecting a row sends LVN_ITEMCHANGED");
    check(saw(WM_NOTIFY, kRows, NM_CLICK), "a click on a row sends NM_CLICK");

    // A modeless dialog is removed with DestroyWindow.
    DestroyWindow(g_dialog);
    check(!IsWindow(g_dialog), "the dialog is gone");
    if (g_failures == 0) {
        std::puts("all checks held");
    }
    return g_failures == 0 ? 0 : 1;
}
