// Menu mode: the menu bar and pop-up menus opened by keyboard (Alt, F10, mnemonics, arrows, Enter,
// Escape) and mouse, run as a modal loop over the thread's queue; TrackPopupMenu(Ex) runs the same loop.
#include "Dialog.h"
#include "MenuHooks.h"
#include "Menus.h"
#include "WindowSystem.h"

#include <winerror.h>
#include <wingdi.h>
#include <winuser.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

namespace tvp::user {

namespace {

// Class name under which registerPopupClass registers the window of every pop-up level; popupProc
// serves it.
constexpr const char16_t* kPopupClass = u"#32768";
// Layout in pixels: a pop-up command row is kItemHeight tall and a separator row kSeparatorHeight,
// so a pop-up with three commands and one separator has a client height of 3*18+8 = 62; each bar
// item gets kBarPadding on both sides of its text.
constexpr int kItemHeight = 18;
constexpr int kSeparatorHeight = 8;
constexpr int kBarPadding = 8;

// One level of the loop. selected is an index into the menu's items, -1 while nothing is selected.
struct OpenMenu {
    HMENU menu{nullptr};
    int selected{-1};
    HWND window{nullptr}; // the pop-up's window; null for the bar
};

// State of one run of menu mode. stack[0] is the base level: the owner's bar when fromBar, the
// tracked pop-up otherwise; each deeper entry is a sub-menu opened from the selected item of the
// level below. notify is false under TPM_NONOTIFY and then no WM_INITMENUPOPUP, WM_MENUSELECT or
// similar reach the owner. chosen stays 0 unless a command is picked.
struct MenuLoop {
    HWND owner{nullptr};
    bool fromBar{false};
    bool notify{true};
    std::vector<OpenMenu> stack;
    bool done{false};
    UINT chosen{0};
};

// The innermost running loop, or null. runLoop saves the previous value and restores it on exit,
// so a nested loop (TPM_RECURSE) hides the outer one only while it runs.
MenuLoop* g_loop = nullptr;
// The window whose Alt or F10 went down with no other key since: its release enters menu mode.
HWND g_armed = nullptr;

HFONT menuFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Drops the '&' before each mnemonic character, so "&File" gives "File" and "a&&b" gives "a&b"; a
// '&' in last position is kept because nothing follows it.
std::u16string withoutPrefix(const std::u16string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        out.push_back(text[i]);
    }
    return out;
}

// Measures with a screen context and the menu font, on the text as shown (without the mnemonic
// '&'), so that measuring and drawing agree on widths.
int textWidth(const std::u16string& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, menuFont());
    SIZE size{0, 0};
    std::u16string shown = withoutPrefix(text);
    GetTextExtentPoint32W(dc, shown.c_str(), int(shown.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

// The bar's rectangle on the screen, and the rectangles of its items.
RECT barOnScreen(HWND owner) {
    Window* w = find(owner);
    if (!w) {
        return RECT{};
    }
    // The bar lies inside the border, just under the caption, f.menu pixels tall, the same band
    // menuBarHeight describes.
    Frame f = frameOf(w);
    RECT wr = windowRectOnScreen(w);
    return RECT{wr.left + f.border, wr.top + f.border + f.caption, wr.right - f.border,
                wr.top + f.border + f.caption + f.menu};
}

// Every item gets a rectangle, a separator one of zero width, so an index into the result is also
// an index into bar->items; itemAt can never hit a zero-width rectangle.
std::vector<RECT> barItems(Menu* bar, const RECT& barRect) {
    std::vector<RECT> rects;
    int x = barRect.left;
    for (const MenuItem& item : bar->items) {
        int width = item.isSeparator() ? 0 : textWidth(item.text) + 2 * kBarPadding;
        rects.push_back(RECT{x, barRect.top, x + width, barRect.bottom});
        x += width;
    }
    return rects;
}

// The items of a pop-up in its window's client coordinates, and the window's client size.
std::vector<RECT> popupItems(Menu* menu, SIZE& size) {
    // Labels and accelerator texts (the part after a tab) are measured separately so that all keys
    // line up in one right-hand column.
    int labelWidth = 0;
    int keyWidth = 0;
    for (const MenuItem& item : menu->items) {
        size_t tab = item.text.find(u'\t');
        labelWidth = std::max(labelWidth, textWidth(item.text.substr(0, tab)));
        if (tab != std::u16string::npos) {
            keyWidth = std::max(keyWidth, textWidth(item.text.substr(tab + 1)));
        }
    }
    // A 20-pixel margin on each side (the left one holds the check mark), plus a 16-pixel gap
    // before the key column when any item has a key: labels up to 60 and keys up to 40 give
    // 20+60+16+40+20 = 156.
    int width = 20 + labelWidth + (keyWidth ? 16 + keyWidth : 0) + 20;
    std::vector<RECT> rects;
    int y = 0;
    for (const MenuItem& item : menu->items) {
        int h = item.isSeparator() ? kSeparatorHeight : kItemHeight;
        rects.push_back(RECT{0, y, width, y + h});
        y += h;
    }
    size = SIZE{width, y};
    return rects;
}

// Returns the first rectangle holding the point, -1 when none does; right and bottom edges are
// excluded.
int itemAt(const std::vector<RECT>& rects, POINT p) {
    for (size_t i = 0; i < rects.size(); ++i) {
        const RECT& r = rects[i];
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
            return int(i);
        }
    }
    return -1;
}

void drawItemText(HDC dc, const MenuItem& item, RECT r, bool selected, bool popup) {
    SetBkMode(dc, TRANSPARENT);
    // Disabled items are grey whether or not they are selected; otherwise selected items use the
    // highlight text colour.
    SetTextColor(dc, GetSysColor(!item.isEnabled() ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    size_t tab = item.text.find(u'\t');
    std::u16string label = item.text.substr(0, tab);
    // Pop-up labels start 20 pixels in from the left; bar labels are centred in their padded
    // rectangle.
    UINT format = DT_SINGLELINE | DT_VCENTER | (popup ? DT_LEFT : DT_CENTER);
    RECT labelRect = r;
    if (popup) {
        labelRect.left += 20;
    }
    DrawTextW(dc, label.c_str(), int(label.size()), &labelRect, format);
    // The key text is right-aligned 20 pixels before the right edge, inside the margin popupItems
    // reserves.
    if (popup && tab != std::u16string::npos) {
        std::u16string key = item.text.substr(tab + 1);
        RECT keyRect = r;
        keyRect.right -= 20;
        DrawTextW(dc, key.c_str(), int(key.size()), &keyRect, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
}

// Finds the level whose pop-up window this is, so a window can paint without holding its own
// state; null once the loop has ended or the level was closed.
OpenMenu* openOf(HWND popupWindow) {
    if (!g_loop) {
        return nullptr;
    }
    for (OpenMenu& m : g_loop->stack) {
        if (m.window == popupWindow) {
            return &m;
        }
    }
    return nullptr;
}

// Rebuilds the layout through popupItems on every paint, the same way onMouse and itemOnScreen do,
// so hit testing and drawing agree with no layout stored anywhere. When the level cannot be found
// only the background is filled.
void paintPopup(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    OpenMenu* open = openOf(hwnd);
    Menu* menu = open ? findMenu(open->menu) : nullptr;
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    if (menu) {
        SIZE size;
        std::vector<RECT> rects = popupItems(menu, size);
        HGDIOBJ old = SelectObject(dc, menuFont());
        for (size_t i = 0; i < rects.size(); ++i) {
            const MenuItem& item = menu->items[i];
            RECT r = rects[i];
            if (item.isSeparator()) {
                // A separator is two one-pixel lines, shadow then highlight one row below, near
                // the top of its 8-pixel row.
                RECT line{r.left + 2, r.top + 3, r.right - 2, r.top + 4};
                FillRect(dc, &line, GetSysColorBrush(COLOR_3DSHADOW));
                OffsetRect(&line, 0, 1);
                FillRect(dc, &line, GetSysColorBrush(COLOR_3DHILIGHT));
                continue;
            }
            bool selected = int(i) == open->selected;
            if (selected) {
                FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
            }
            if (item.state & MF_CHECKED) {
                // A check mark (or the dot of a radio item) in the left margin.
                HBRUSH mark = GetSysColorBrush(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
                // A radio item gets a 6 by 6 square; a plain check becomes a bar 8 pixels wide and
                // 2 high.
                RECT dot{r.left + 6, r.top + 6, r.left + 12, r.top + 12};
                if (!(item.type & MFT_RADIOCHECK)) {
                    dot = RECT{r.left + 5, r.top + 8, r.left + 13, r.top + 10};
                }
                FillRect(dc, &dot, mark);
            }
            if (item.submenu) {
                // A small vertical block near the right edge marks an item that opens a sub-menu.
                RECT arrow{r.right - 12, r.top + 6, r.right - 9, r.top + 12};
                FillRect(dc, &arrow, GetSysColorBrush(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
            }
            drawItemText(dc, item, r, selected, true);
        }
        SelectObject(dc, old);
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK popupProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT:
        paintPopup(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // Nonzero tells the caller the background is handled; paintPopup fills the whole client
        // area itself.
        return 1;
    case WM_MOUSEACTIVATE:
        // Clicking a pop-up does not activate it, so the owner stays the active window while the
        // menu is open.
        return MA_NOACTIVATE;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

void registerPopupClass() {
    // Registers the class once per process; the flag is set before the call, so a failed
    // registration is not tried again.
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = popupProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kPopupClass;
    RegisterClassExW(&wc);
}

// A pop-up level is repainted through its window; the bar level has no window and is repainted
// through the owner's bar.
void redraw(MenuLoop& loop, size_t level) {
    if (level >= loop.stack.size()) {
        return;
    }
    if (HWND w = loop.stack[level].window) {
        InvalidateRect(w, nullptr, TRUE);
    } else if (IsWindow(loop.owner)) {
        DrawMenuBar(loop.owner);
    }
}

// Tells the owner about a new selection with WM_MENUSELECT: the low word is the item's identifier,
// or its index when it opens a sub-menu; the high word holds the item's type, state and MF_POPUP,
// cut to 16 bits; lParam is the level's menu.
void notifySelect(MenuLoop& loop, size_t level) {
    if (!loop.notify || level >= loop.stack.size()) {
        return;
    }
    OpenMenu& open = loop.stack[level];
    Menu* menu = findMenu(open.menu);
    if (!menu || open.selected < 0 || size_t(open.selected) >= menu->items.size()) {
        return;
    }
    const MenuItem& item = menu->items[size_t(open.selected)];
    UINT flags = (item.type | item.state | (item.submenu ? MF_POPUP : 0)) & 0xFFFF;
    if (loop.fromBar && level == 0) {
        flags |= 0;
    }
    WPARAM which = item.submenu ? WPARAM(open.selected) : WPARAM(item.id & 0xFFFF);
    SendMessageW(loop.owner, WM_MENUSELECT, MAKEWPARAM(which, flags), reinterpret_cast<LPARAM>(open.menu));
}

// Selecting the index that is already selected does nothing: there is no redraw and no second
// WM_MENUSELECT.
void select(MenuLoop& loop, size_t level, int index) {
    if (level >= loop.stack.size() || loop.stack[level].selected == index) {
        return;
    }
    loop.stack[level].selected = index;
    redraw(loop, level);
    notifySelect(loop, level);
}

// Pops and destroys levels from the top until level is the top one, so closeAbove(loop, 0) keeps
// only the base. Each closed menu is announced with WM_UNINITMENUPOPUP after its window is gone.
void closeAbove(MenuLoop& loop, size_t level) {
    while (loop.stack.size() > level + 1) {
        OpenMenu top = loop.stack.back();
        loop.stack.pop_back();
        if (top.window && IsWindow(top.window)) {
            DestroyWindow(top.window);
        }
        if (loop.notify && IsWindow(loop.owner)) {
            SendMessageW(loop.owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(top.menu), 0);
        }
    }
}

// Walks circularly from from in steps of step and skips separators; from itself is checked last.
// With 4 items, from 3 and step 1 gives 0; from -1 and step 1 gives 0; from -1 and step -1 starts
// at n and gives 3. Answers -1 when every item is a separator or the menu is empty, in which case
// the loop body never runs.
int firstSelectable(Menu* menu, int from, int step) {
    int n = int(menu->items.size());
    if (from < 0 && step < 0) {
        from = n; // going up from nothing starts at the bottom
    }
    for (int k = 1; k <= n; ++k) {
        int i = ((from + step * k) % n + n) % n;
        if (!menu->items[size_t(i)].isSeparator()) {
            return i;
        }
    }
    return -1;
}

// Shows a pop-up at a screen point (its top-left corner) as the next level of the loop.
bool showPopup(MenuLoop& loop, HMENU menu, int index, POINT at, bool selectFirst) {
    // WM_INITMENUPOPUP goes out before the menu is looked up, so what the owner adds or changes
    // while handling it is what gets measured and shown.
    if (loop.notify) {
        SendMessageW(loop.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(index, FALSE));
    }
    Menu* m = findMenu(menu);
    if (!m || loop.done || !IsWindow(loop.owner)) {
        return false; // the owner took the menu away while it was being announced
    }
    registerPopupClass();
    SIZE size;
    popupItems(m, size);
    RECT r{0, 0, size.cx, size.cy};
    // Turns the client size from popupItems into a window size for the chosen styles, so the
    // client area fits the items exactly.
    AdjustWindowRectEx(&r, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupClass, u"", WS_POPUP | WS_BORDER, at.x, at.y,
                                  r.right - r.left, r.bottom - r.top, loop.owner, nullptr, nullptr, nullptr);
    // The level is pushed even when no window could be created.
    loop.stack.push_back(OpenMenu{menu, -1, window});
    if (window) {
        // SW_SHOWNOACTIVATE leaves activation with the owner, so the loop keeps reading the owner
        // thread's keys.
        ShowWindow(window, SW_SHOWNOACTIVATE);
    }
    if (selectFirst && !m->items.empty()) {
        select(loop, loop.stack.size() - 1, firstSelectable(m, -1, 1));
    }
    return true;
}

// The screen rectangle of an item: bar items are laid out directly in screen coordinates; pop-up
// items are laid out in client coordinates and mapped to the screen as two points. An unknown menu
// or an index out of range gives an empty rectangle.
RECT itemOnScreen(MenuLoop& loop, size_t level, int index) {
    OpenMenu& open = loop.stack[level];
    Menu* menu = findMenu(open.menu);
    if (!menu || index < 0) {
        return RECT{};
    }
    if (!open.window) {
        std::vector<RECT> rects = barItems(menu, barOnScreen(loop.owner));
        return size_t(index) < rects.size() ? rects[size_t(index)] : RECT{};
    }
    SIZE size;
    std::vector<RECT> rects = popupItems(menu, size);
    RECT r = size_t(index) < rects.size() ? rects[size_t(index)] : RECT{};
    MapWindowPoints(open.window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Opens the sub-menu of the selected item of a level: below a bar item, beside a pop-up item.
void openSelected(MenuLoop& loop, size_t level, bool selectFirst) {
    // Whatever was open above this level closes first, so at most one sub-menu per level is open.
    closeAbove(loop, level);
    OpenMenu& open = loop.stack[level];
    Menu* menu = findMenu(open.menu);
    if (!menu || open.selected < 0 || size_t(open.selected) >= menu->items.size()) {
        return;
    }
    const MenuItem& item = menu->items[size_t(open.selected)];
    if (!item.submenu || !item.isEnabled()) {
        return;
    }
    RECT r = itemOnScreen(loop, level, open.selected);
    // Example: a pop-up item whose screen rectangle is (100,40)-(256,58) opens its sub-menu at
    // (256,40); a bar item at (8,30)-(50,49) opens its pop-up at (8,49).
    POINT at = open.window ? POINT{r.right, r.top} : POINT{r.left, r.bottom};
    showPopup(loop, item.submenu, open.selected, at, selectFirst);
}

// Choosing the selected item: a sub-menu opens, an enabled command ends the loop with it.
void chooseSelected(MenuLoop& loop, size_t level) {
    OpenMenu& open = loop.stack[level];
    Menu* menu = findMenu(open.menu);
    if (!menu || open.selected < 0 || size_t(open.selected) >= menu->items.size()) {
        return;
    }
    const MenuItem& item = menu->items[size_t(open.selected)];
    // An item with a sub-menu is never chosen as a command; choosing it opens the sub-menu with
    // its first selectable item selected, even when the item is a disabled one, which openSelected
    // then refuses.
    if (item.submenu) {
        openSelected(loop, level, true);
        return;
    }
    if (item.isSeparator() || !item.isEnabled()) {
        return;
    }
    loop.chosen = item.id;
    loop.done = true;
}

// Only characters below 0x80 are folded to upper case; any other character must match exactly.
char16_t upper(char16_t c) {
    return c < 0x80 ? char16_t(std::towupper(c)) : c;
}

// Searches only the top level and takes the first item whose mnemonic matches; choosing it opens
// its sub-menu or ends the loop with its identifier.
void onChar(MenuLoop& loop, char16_t c) {
    size_t level = loop.stack.size() - 1;
    Menu* menu = findMenu(loop.stack[level].menu);
    if (!menu) {
        return;
    }
    for (size_t i = 0; i < menu->items.size(); ++i) {
        char16_t m = mnemonicOf(menu->items[i].text);
        if (m && upper(m) == upper(c) && !menu->items[i].isSeparator()) {
            select(loop, level, int(i));
            chooseSelected(loop, level);
            return;
        }
    }
}

// Moves the bar selection by one selectable item, wrapping at both ends, and reopens the pop-up of
// the new item if one was open before the move.
void moveOnBar(MenuLoop& loop, int step) {
    Menu* bar = findMenu(loop.stack[0].menu);
    if (!bar || bar->items.empty()) {
        return;
    }
    bool wasOpen = loop.stack.size() > 1;
    closeAbove(loop, 0);
    // Closing the pop-up sent WM_UNINITMENUPOPUP, so the bar is looked up again before it is used.
    if (!(bar = findMenu(loop.stack[0].menu)) || bar->items.empty()) {
        return; // the owner took the bar away while its pop-up closed
    }
    select(loop, 0, firstSelectable(bar, loop.stack[0].selected, step));
    if (wasOpen) {
        openSelected(loop, 0, true);
    }
}

// Keys always act on the top level of the stack. onBar is true only while the bar itself is the
// top level.
void onKey(MenuLoop& loop, WPARAM vk) {
    size_t level = loop.stack.size() - 1;
    bool onBar = loop.fromBar && level == 0;
    Menu* menu = findMenu(loop.stack[level].menu);
    if (!menu) {
        loop.done = true;
        return;
    }
    switch (vk) {
    case VK_MENU:
    case VK_F10:
        // Alt or F10 pressed again while menu mode runs leaves it with nothing chosen.
        loop.done = true;
        return;
    case VK_ESCAPE:
        // Escape ends the loop from the base level and, for a tracked pop-up, also from its first
        // sub-menu; anywhere else it closes only the top level, so from a bar pop-up it goes back
        // to the bar with the item still selected.
        if (level == 0 || (!loop.fromBar && level == 1)) {
            loop.done = true;
        } else {
            closeAbove(loop, level - 1);
        }
        return;
    case VK_LEFT:
    case VK_RIGHT:
        if (onBar) {
            moveOnBar(loop, vk == VK_RIGHT ? 1 : -1);
        } else if (vk == VK_RIGHT && loop.stack[level].selected >= 0 &&
                   menu->items[size_t(loop.stack[level].selected)].submenu) {
            openSelected(loop, level, true);
        } else if (vk == VK_LEFT && level > (loop.fromBar ? 1u : 0u)) {
            closeAbove(loop, level - 1);
        } else if (loop.fromBar) {
            moveOnBar(loop, vk == VK_RIGHT ? 1 : -1);
        }
        return;
    case VK_UP:
    case VK_DOWN:
        if (onBar) {
            // Up or Down on the bar opens the selected item's pop-up with its first item selected.
            openSelected(loop, 0, true);
        } else if (!menu->items.empty()) {
            select(loop, level, firstSelectable(menu, loop.stack[level].selected, vk == VK_DOWN ? 1 : -1));
        }
        return;
    case VK_RETURN:
        chooseSelected(loop, level);
        return;
    default:
        return;
    }
}

// A mouse message while the loop runs: on a pop-up it selects and chooses, on the bar it opens, and
// anywhere else a button press closes the menus.
void onMouse(MenuLoop& loop, const MSG& msg) {
    // A message on one of the pop-up windows is handled by the level that owns that window, with
    // the point in its client coordinates.
    for (size_t level = 0; level < loop.stack.size(); ++level) {
        OpenMenu& open = loop.stack[level];
        if (!open.window || open.window != msg.hwnd) {
            continue;
        }
        Menu* menu = findMenu(open.menu);
        if (!menu) {
            return;
        }
        SIZE size;
        int index = itemAt(popupItems(menu, size), POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)});
        if (index < 0) {
            return;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONDOWN) {
            // Moving over or pressing on a different item closes deeper levels, selects it and
            // opens its sub-menu without selecting anything in it; moving over the item already
            // selected does nothing.
            if (loop.stack[level].selected != index) {
                closeAbove(loop, level);
                select(loop, level, index);
                // The owner may have changed the menu while it was told; it is looked up again.
                Menu* now = level < loop.stack.size() ? findMenu(loop.stack[level].menu) : nullptr;
                if (now && size_t(index) < now->items.size() && now->items[size_t(index)].submenu) {
                    openSelected(loop, level, false);
                }
            }
        } else if (msg.message == WM_LBUTTONUP) {
            // Releasing the button over an item chooses it: a command ends the loop, an item with
            // a sub-menu opens it.
            select(loop, level, index);
            chooseSelected(loop, level);
        }
        return;
    }
    // A press on the owner's bar carries screen coordinates, which are tested against the bar's
    // screen layout.
    if (loop.fromBar && msg.hwnd == loop.owner && msg.message == WM_NCLBUTTONDOWN && msg.wParam == HTMENU) {
        Menu* bar = findMenu(loop.stack[0].menu);
        POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        int index = bar ? itemAt(barItems(bar, barOnScreen(loop.owner)), p) : -1;
        if (index < 0 || (index == loop.stack[0].selected && loop.stack.size() > 1)) {
            loop.done = true; // a second click on the open item closes the menu
            return;
        }
        // Pressing another bar item switches to it and opens its pop-up.
        closeAbove(loop, 0);
        select(loop, 0, index);
        chooseSelected(loop, 0);
        return;
    }
    // A button press anywhere else ends menu mode with nothing chosen; mouse messages that reach
    // this point are consumed and never dispatched.
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN ||
        msg.message == WM_NCRBUTTONDOWN || msg.message == WM_MBUTTONDOWN) {
        loop.done = true;
    }
}

// Client mouse messages and the non-client range from WM_NCMOUSEMOVE to WM_NCMBUTTONDBLCLK count
// as mouse messages.
bool isMouseMessage(UINT m) {
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

// Runs the loop until an item is chosen or the menus are closed; answers the chosen identifier.
UINT runLoop(MenuLoop& loop, bool trackPopup) {
    // The outer loop is saved before this one becomes g_loop and is restored before returning.
    MenuLoop* outer = g_loop;
    g_loop = &loop;
    ModalLoopScope scope;
    HWND owner = loop.owner;
    bool idle = false;
    while (!loop.done) {
        // Checked on every pass: if the owner or the base menu went away while messages were
        // handled, the loop ends with nothing chosen.
        if (!IsWindow(owner) || loop.stack.empty() || !findMenu(loop.stack[0].menu)) {
            loop.done = true;
            loop.chosen = 0;
            break;
        }
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            idle = false;
            switch (msg.message) {
            case WM_QUIT:
                // The quit request is posted again so the loop that called the menu also sees it,
                // and menu mode ends.
                PostQuitMessage(int(msg.wParam));
                loop.done = true;
                break;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                onKey(loop, msg.wParam);
                break;
            case WM_CHAR:
            case WM_SYSCHAR:
                onChar(loop, char16_t(msg.wParam));
                break;
            case WM_KEYUP:
            case WM_SYSKEYUP:
                // Key releases are dropped: the matching key press has already been handled.
                break;
            default:
                if (isMouseMessage(msg.message)) {
                    onMouse(loop, msg);
                } else {
                    // Messages that are neither keys nor mouse input are still dispatched so that
                    // windows keep painting and timers keep running during menu mode.
                    TranslateMessage(&msg);
                    DispatchMessageW(&msg);
                }
                break;
            }
            // Keys produce their characters for the mnemonics.
            if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && !loop.done) {
                // The character made here arrives on a later pass as WM_CHAR or WM_SYSCHAR, after
                // onKey has handled the key itself.
                TranslateMessage(&msg);
            }
            continue;
        }
        // The last argument is true only when notify is set and the queue has just become empty
        // after a message, so repeated empty passes do not repeat it. A false answer ends the loop
        // with nothing chosen, since no input will come.
        if (!modalIdle(MSGF_MENU, owner, owner, loop.notify && !idle)) {
            loop.done = true;
            loop.chosen = 0;
            break;
        }
        idle = true;
    }
    // The base level is not closed by closeAbove. For a tracked pop-up its window is destroyed and
    // it is announced below; the bar level has no window.
    closeAbove(loop, 0);
    if (trackPopup && !loop.stack.empty()) {
        if (loop.stack[0].window && IsWindow(loop.stack[0].window)) {
            DestroyWindow(loop.stack[0].window);
        }
        if (loop.notify && IsWindow(owner)) {
            SendMessageW(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(loop.stack[0].menu), 0);
        }
    }
    // Cleared before g_loop is restored, so a paint that runs while the messages below are sent
    // finds no level here.
    loop.stack.clear();
    g_loop = outer;
    if (IsWindow(owner)) {
        if (loop.notify) {
            // WM_MENUSELECT with flags 0xFFFF and a null menu tells the owner the menu has closed;
            // WM_EXITMENULOOP then carries TRUE for a tracked pop-up and FALSE for the bar.
            SendMessageW(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
            SendMessageW(owner, WM_EXITMENULOOP, trackPopup, 0);
        }
        if (loop.fromBar) {
            // Repaints the bar without the highlight of the item that was selected.
            DrawMenuBar(owner);
        }
    }
    return loop.chosen;
}

// Menu mode on a window's bar: with a character, the bar item of that mnemonic; with a point, the bar
// item under it; otherwise the first bar item is selected and nothing opens.
void runBarLoop(HWND owner, char16_t mnemonic, const POINT* point) {
    HMENU bar = menuBarOf(owner);
    Menu* m = findMenu(bar);
    // A second bar loop is not started for a window that already has one running.
    if (!m || m->items.empty() || (g_loop && g_loop->owner == owner)) {
        return;
    }
    MenuLoop loop;
    loop.owner = owner;
    loop.fromBar = true;
    SendMessageW(owner, WM_ENTERMENULOOP, FALSE, 0);
    SendMessageW(owner, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    // The owner may destroy itself or its bar while WM_INITMENU is handled; the loop then does not
    // start.
    if (!IsWindow(owner) || !findMenu(bar)) {
        return;
    }
    loop.stack.push_back(OpenMenu{bar, -1, nullptr});
    if (point) {
        int index = itemAt(barItems(m, barOnScreen(owner)), *point);
        // A point on no item (for example past the last item) leaves without running the loop.
        if (index < 0) {
            return;
        }
        select(loop, 0, index);
        // A bar item without a sub-menu is chosen at once: done is set, runLoop's loop body never
        // runs, and the identifier is returned and posted straight away.
        chooseSelected(loop, 0);
    } else if (mnemonic) {
        onChar(loop, mnemonic);
        if (loop.stack.size() == 1 && !loop.done && loop.stack[0].selected < 0) {
            loop.done = true; // no item has that mnemonic
        }
    } else {
        select(loop, 0, firstSelectable(m, -1, 1));
    }
    // The chosen identifier goes out as a posted WM_COMMAND with 0 in the high word, after menu
    // mode has ended.
    UINT chosen = runLoop(loop, false);
    if (chosen && IsWindow(owner)) {
        PostMessageW(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    }
}

} // namespace

void drawMenuBar(HWND window, HDC dc, const RECT& bar) {
    Menu* menu = findMenu(menuBarOf(window));
    FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
    if (!menu) {
        return;
    }
    // The highlight is shown only while a loop started from this window's bar is running.
    int selected = g_loop && g_loop->owner == window && g_loop->fromBar && !g_loop->stack.empty()
                       ? g_loop->stack[0].selected
                       : -1;
    HGDIOBJ old = SelectObject(dc, menuFont());
    int x = bar.left;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        if (item.isSeparator()) {
            continue;
        }
        int width = textWidth(item.text) + 2 * kBarPadding;
        // Widths are computed as in barItems; the last item is clipped to the bar's right edge.
        RECT r{x, bar.top, std::min<LONG>(x + width, bar.right), bar.bottom};
        if (int(i) == selected) {
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        drawItemText(dc, item, r, int(i) == selected, false);
        x += width;
    }
    SelectObject(dc, old);
}

bool defMenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    switch (message) {
    case WM_SYSKEYDOWN:
        // Alt or F10 alone, pressed and released, enters menu mode; any other key between cancels it.
        g_armed = (wParam == VK_MENU || wParam == VK_F10) && !(lParam & (LPARAM(1) << 30)) ? window : nullptr;
        // F10 presses are reported handled so nothing else in DefWindowProcW acts on them; Alt
        // presses go on.
        return wParam == VK_F10;
    case WM_SYSKEYUP:
        if ((wParam == VK_MENU || wParam == VK_F10) && g_armed == window) {
            g_armed = nullptr;
            if (menuBarOf(window)) {
                // Lone Alt or F10 sends SC_KEYMENU with 0 as the character, which selects the
                // first bar item without opening it.
                SendMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
                return true;
            }
        }
        g_armed = nullptr;
        return false;
    case WM_SYSCHAR:
        g_armed = nullptr;
        // The typed character is passed in lParam and becomes the mnemonic runBarLoop looks for; a
        // space is left to the rest of DefWindowProcW.
        if (menuBarOf(window) && wParam != u' ') {
            SendMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam));
            return true;
        }
        return false;
    case WM_SYSCOMMAND:
        // The low four bits of a system command's wParam are masked off before it is compared.
        if ((wParam & 0xFFF0) == SC_KEYMENU) {
            runBarLoop(window, char16_t(lParam), nullptr);
            return true;
        }
        if ((wParam & 0xFFF0) == SC_MOUSEMENU) {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            runBarLoop(window, 0, &p);
            return true;
        }
        return false;
    case WM_NCLBUTTONDOWN:
        if (wParam == HTMENU && menuBarOf(window)) {
            // A press on the bar is passed on as SC_MOUSEMENU with the same screen point, so it
            // can also be intercepted as WM_SYSCOMMAND.
            SendMessageW(window, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace tvp::user

using namespace tvp::user;

extern "C" BOOL WINAPI TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS lptpm) {
    Menu* menu = findMenuOrFail(hMenu);
    if (!menu) {
        return FALSE;
    }
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Only one menu loop runs at a time unless the caller passes TPM_RECURSE.
    if (g_loop && !(uFlags & TPM_RECURSE)) {
        SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
        return FALSE;
    }
    MenuLoop loop;
    loop.owner = hwnd;
    loop.notify = !(uFlags & TPM_NONOTIFY);
    if (loop.notify) {
        SendMessageW(hwnd, WM_ENTERMENULOOP, TRUE, 0);
        SendMessageW(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
    }
    SIZE size;
    // The menu is looked up again: the owner may have destroyed it while WM_INITMENU was handled.
    if (!(menu = findMenu(hMenu))) {
        return FALSE;
    }
    popupItems(menu, size);
    POINT at{x, y};
    // Example: x 100 and a pop-up 156 wide give a left edge of 22 with TPM_CENTERALIGN and -56
    // with TPM_RIGHTALIGN; centring wins when both flags are set, and likewise vertically.
    if (uFlags & TPM_CENTERALIGN) {
        at.x -= size.cx / 2;
    } else if (uFlags & TPM_RIGHTALIGN) {
        at.x -= size.cx;
    }
    if (uFlags & TPM_VCENTERALIGN) {
        at.y -= size.cy / 2;
    } else if (uFlags & TPM_BOTTOMALIGN) {
        at.y -= size.cy;
    }
    // The tracked pop-up opens at level 0 with no item selected.
    if (!showPopup(loop, hMenu, 0, at, false)) {
        return FALSE;
    }
    UINT chosen = runLoop(loop, true);
    // With TPM_RETURNCMD the identifier itself is the result (0 when nothing was chosen) and no
    // WM_COMMAND is posted.
    if (uFlags & TPM_RETURNCMD) {
        return BOOL(chosen);
    }
    // With TPM_NONOTIFY nothing is posted even when an item was chosen; the call then answers
    // TRUE.
    if (chosen && loop.notify && IsWindow(hwnd)) {
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    }
    return TRUE;
}

extern "C" BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd,
                                      const RECT* prcRect) {
    // Forwards to TrackPopupMenuEx; nReserved and prcRect are not passed on.
    return TrackPopupMenuEx(hMenu, uFlags, x, y, hWnd, nullptr);
}

// Ends only the innermost running loop, with nothing chosen; it stops on its next pass. FALSE when
// no menu loop runs.
extern "C" BOOL WINAPI EndMenu(void) {
    if (!g_loop) {
        return FALSE;
    }
    g_loop->done = true;
    g_loop->chosen = 0;
    return TRUE;
}
