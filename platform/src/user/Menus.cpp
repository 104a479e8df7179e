// Menus: the handle table, items by identifier or position, and the menu functions that change and
// read them.
#include "Menus.h"

#include "MenuHooks.h"

#include <winerror.h>
#include <winuser.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>

namespace tvp::user {

namespace {

// Menu handles are counted up from a base of their own and never given twice, so a destroyed menu's
// handle never finds a later menu.
constexpr uintptr_t kMenuHandleBase = 0x6D000000;
// Sub-menus nest no deeper than this; deeper nesting (or a menu that holds itself) is refused.
constexpr int kMaxMenuDepth = 64;

// The one shared store: menus owns every menu record keyed by its handle value, next counts the
// handles handed out, and bars maps each window to its menu bar. Menu::window is kept as the
// reverse of bars by setMenuBar and destroyMenu.
struct MenuTable {
    std::unordered_map<uintptr_t, std::unique_ptr<Menu>> menus;
    uintptr_t next{0};
    std::unordered_map<HWND, HMENU> bars;
};

MenuTable& table() {
    static MenuTable* instance = new MenuTable; // lives to the end of the process
    return *instance;
}

// The counter is bumped before use, so the first menu gets kMenuHandleBase plus 1, the second plus
// 2, and so on. The handle is read out before the record is moved into the table.
HMENU createMenu(bool popup) {
    MenuTable& t = table();
    auto menu = std::make_unique<Menu>();
    menu->popup = popup;
    menu->handle = reinterpret_cast<HMENU>(kMenuHandleBase + ++t.next);
    HMENU handle = menu->handle;
    t.menus.emplace(reinterpret_cast<uintptr_t>(handle), std::move(menu));
    return handle;
}

// Depth-first search by command identifier. An item with a sub-menu never matches itself; its
// sub-menu is searched at once, so an identifier nested under an earlier item wins over a later
// item of this menu. Separators are skipped, a sub-menu handle that names no live menu is passed
// over, and past kMaxMenuDepth the search answers false.
bool findByCommand(Menu* menu, UINT id, ItemPlace& place, int depth) {
    if (depth > kMaxMenuDepth) {
        return false;
    }
    for (size_t i = 0; i < menu->items.size(); ++i) {
        MenuItem& item = menu->items[i];
        if (item.submenu) {
            Menu* sub = findMenu(item.submenu);
            if (sub && findByCommand(sub, id, place, depth + 1)) {
                return true;
            }
            continue;
        }
        if (item.id == id && !item.isSeparator()) {
            place = ItemPlace{menu, i};
            return true;
        }
    }
    return false;
}

// Whether target can be reached from menu through sub-menus (menu itself included).
bool reaches(HMENU menu, HMENU target, int depth) {
    if (menu == target) {
        return true;
    }
    Menu* m = findMenu(menu);
    // Running past kMaxMenuDepth answers true, so a chain too deep to follow counts as reaching
    // the target and acceptableSubmenu refuses it. A dead handle on the way answers false.
    if (!m || depth > kMaxMenuDepth) {
        return depth > kMaxMenuDepth;
    }
    for (const MenuItem& item : m->items) {
        if (item.submenu && reaches(item.submenu, target, depth + 1)) {
            return true;
        }
    }
    return false;
}

// A sub-menu may hang under a menu when it is a live menu that does not already hold that menu.
bool acceptableSubmenu(HMENU parent, HMENU sub) {
    if (!findMenu(sub)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return false;
    }
    // The walk starts from the sub-menu: if parent is sub itself or sits anywhere under it,
    // hanging sub under parent would close a loop.
    if (reaches(sub, parent, 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

// The type and state bits kept from a MENUITEMINFOW; any other bits the caller passes are dropped.
constexpr UINT kTypeFlags = MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK |
                            MF_RIGHTJUSTIFY | MFT_RADIOCHECK | MFT_RIGHTORDER;
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;

// The item that AppendMenuW, InsertMenuW and ModifyMenuW describe with their flags.
bool itemFromFlags(HMENU menu, UINT flags, UINT_PTR idNew, LPCWSTR newItem, MenuItem& item) {
    item = MenuItem{};
    // The flags path keeps fewer type bits than kTypeFlags, so MFT_RADIOCHECK and MFT_RIGHTORDER
    // cannot be set through AppendMenuW, InsertMenuW or ModifyMenuW.
    item.type = flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
    // With MF_POPUP the identifier argument carries the sub-menu handle and id stays 0. The
    // sub-menu is checked against the menu the caller named.
    if (flags & MF_POPUP) {
        HMENU sub = reinterpret_cast<HMENU>(idNew);
        if (!acceptableSubmenu(menu, sub)) {
            return false;
        }
        item.submenu = sub;
    } else {
        item.id = UINT(idNew);
    }
    // newItem is read by kind: a bitmap handle for MF_BITMAP, the item data for MF_OWNERDRAW,
    // otherwise the text. A separator or a null pointer leaves the text empty.
    if (flags & MF_BITMAP) {
        item.bitmap = reinterpret_cast<HBITMAP>(const_cast<LPWSTR>(newItem));
    } else if (flags & MF_OWNERDRAW) {
        item.data = reinterpret_cast<ULONG_PTR>(newItem);
    } else if (!(flags & MF_SEPARATOR) && newItem) {
        item.text = newItem;
    }
    return true;
}

// Reports through ok and sets ERROR_MENU_ITEM_NOT_FOUND on failure. By position, an index past the
// end appends: position 99 in a three-item menu lands at index 3. By command, the item goes before
// the matching item inside whichever menu holds it, possibly a sub-menu. The identifier UINT(-1)
// appends to this menu.
void insertAt(Menu* menu, UINT position, bool byPosition, MenuItem item, bool& ok) {
    ok = false;
    size_t index = menu->items.size();
    if (byPosition) {
        index = std::min<size_t>(position, menu->items.size());
    } else if (position != UINT(-1)) {
        ItemPlace place;
        if (!findItem(menu, position, false, place)) {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
            return;
        }
        menu = place.menu;
        index = place.index;
    }
    menu->items.insert(menu->items.begin() + ptrdiff_t(index), std::move(item));
    ok = true;
}

bool infoSizeValid(UINT size) {
    // Accepts the full structure or the shorter size that ends before hbmpItem. With the shorter
    // size, hbmpItem is neither read nor written.
    return size == sizeof(MENUITEMINFOW) || size == offsetof(MENUITEMINFOW, hbmpItem);
}

// Applies the parts of a MENUITEMINFOW that its mask names to an item.
bool applyInfo(HMENU menu, const MENUITEMINFOW* info, MenuItem& item) {
    if (!info || !infoSizeValid(info->cbSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    UINT mask = info->fMask;
    // MIIM_TYPE sets type, text and bitmap together, so mixing it with the masks that set them one
    // at a time is refused.
    if ((mask & MIIM_TYPE) && (mask & (MIIM_FTYPE | MIIM_STRING | MIIM_BITMAP))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Every check runs before any field is written, so a refused call leaves item untouched. A
    // null hSubMenu skips the check and simply detaches the sub-menu.
    if ((mask & MIIM_SUBMENU) && info->hSubMenu && !acceptableSubmenu(menu, info->hSubMenu)) {
        return false;
    }
    if (mask & MIIM_TYPE) {
        item.type = info->fType & kTypeFlags;
        item.text.clear();
        item.bitmap = nullptr;
        // Under MIIM_TYPE, dwTypeData is the bitmap handle for MFT_BITMAP. It is ignored for
        // separators and owner-drawn items, and is the text otherwise.
        if (info->fType & MFT_BITMAP) {
            item.bitmap = reinterpret_cast<HBITMAP>(info->dwTypeData);
        } else if (!(info->fType & (MFT_SEPARATOR | MFT_OWNERDRAW)) && info->dwTypeData) {
            item.text = info->dwTypeData;
        }
    }
    if (mask & MIIM_FTYPE) {
        // MF_BITMAP is carried over from the current type, so a bitmap set through MIIM_TYPE
        // survives a later MIIM_FTYPE.
        item.type = (info->fType & kTypeFlags) | (item.type & MF_BITMAP);
    }
    if (mask & MIIM_STRING) {
        item.text = info->dwTypeData ? info->dwTypeData : u"";
    }
    if ((mask & MIIM_BITMAP) && info->cbSize == sizeof(MENUITEMINFOW)) {
        item.bitmap = info->hbmpItem;
    }
    if (mask & MIIM_STATE) {
        item.state = info->fState & kStateFlags;
    }
    if (mask & MIIM_ID) {
        item.id = info->wID;
    }
    if (mask & MIIM_SUBMENU) {
        item.submenu = info->hSubMenu;
    }
    if (mask & MIIM_CHECKMARKS) {
        item.checkedBitmap = info->hbmpChecked;
        item.uncheckedBitmap = info->hbmpUnchecked;
    }
    if (mask & MIIM_DATA) {
        item.data = info->dwItemData;
    }
    return true;
}

// Copies text into a caller's buffer of cch characters, cut to fit with its terminator; answers the
// characters copied.
UINT copyText(const std::u16string& text, LPWSTR buffer, UINT cch) {
    if (!buffer || cch == 0) {
        return 0;
    }
    // One slot is kept for the terminator. For "Hello" and cch 4, n is 3, the buffer gets "Hel"
    // and 3 is answered.
    UINT n = UINT(std::min<size_t>(text.size(), cch - 1));
    std::memcpy(buffer, text.data(), n * sizeof(char16_t));
    buffer[n] = 0;
    return n;
}

// Removes the menu and then, recursively, each sub-menu still in the table; an unknown handle is
// ignored. Below kMaxMenuDepth the recursion stops, leaving deeper sub-menus in the table.
void destroyMenu(HMENU handle, int depth) {
    MenuTable& t = table();
    auto found = t.menus.find(reinterpret_cast<uintptr_t>(handle));
    if (found == t.menus.end()) {
        return;
    }
    // The record leaves the table first, so that a sub-menu that appears twice is destroyed once.
    std::unique_ptr<Menu> menu = std::move(found->second);
    t.menus.erase(found);
    // If the menu was a window's bar, that bar entry goes too, but only while it still names this
    // menu.
    if (menu->window) {
        auto bar = t.bars.find(menu->window);
        if (bar != t.bars.end() && bar->second == handle) {
            t.bars.erase(bar);
        }
    }
    if (depth > kMaxMenuDepth) {
        return;
    }
    for (const MenuItem& item : menu->items) {
        if (item.submenu) {
            destroyMenu(item.submenu, depth + 1);
        }
    }
}

// Shared by DeleteMenu and RemoveMenu. An item found by command may sit in a sub-menu, and it is
// erased from that sub-menu.
bool removeItem(HMENU handle, UINT position, UINT flags, bool destroySubmenu) {
    Menu* menu = findMenuOrFail(handle);
    if (!menu) {
        return false;
    }
    ItemPlace place;
    if (!findItem(menu, position, (flags & MF_BYPOSITION) != 0, place)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return false;
    }
    // Read before the erase, which leaves the place's item reference dangling.
    HMENU sub = place.item().submenu;
    place.menu->items.erase(place.menu->items.begin() + ptrdiff_t(place.index));
    if (destroySubmenu && sub) {
        destroyMenu(sub, 0);
    }
    return true;
}

} // namespace

Menu* findMenu(HMENU menu) {
    MenuTable& t = table();
    auto found = t.menus.find(reinterpret_cast<uintptr_t>(menu));
    return found == t.menus.end() ? nullptr : found->second.get();
}

Menu* findMenuOrFail(HMENU menu) {
    Menu* m = findMenu(menu);
    if (!m) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
    }
    return m;
}

// By position, only the top-level items of menu count and place.menu is menu itself. By command,
// place.menu may be a sub-menu. Neither path sets the last error.
bool findItem(Menu* menu, UINT item, bool byPosition, ItemPlace& place) {
    if (byPosition) {
        if (item >= menu->items.size()) {
            return false;
        }
        place = ItemPlace{menu, item};
        return true;
    }
    return findByCommand(menu, item, place, 0);
}

// Answers the character after the first single '&'. "Save &As" gives 'A', "A&&B" gives 0, "&&&X"
// gives 'X', and a trailing '&' gives 0.
char16_t mnemonicOf(const std::u16string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') {
            continue;
        }
        if (text[i + 1] != u'&') {
            return text[i + 1];
        }
        ++i; // "&&" shows one ampersand
    }
    return 0;
}

HMENU menuBarOf(HWND window) {
    MenuTable& t = table();
    auto found = t.bars.find(window);
    return found == t.bars.end() ? nullptr : found->second;
}

// Detaches the window's old bar from its menu record first. Then the new menu is moved off any
// other window it was the bar of, so bars and Menu::window stay in step.
void setMenuBar(HWND window, HMENU menu) {
    MenuTable& t = table();
    if (HMENU old = menuBarOf(window)) {
        if (Menu* m = findMenu(old)) {
            m->window = nullptr;
        }
        t.bars.erase(window);
    }
    if (menu) {
        if (Menu* m = findMenu(menu)) {
            if (m->window && m->window != window) {
                t.bars.erase(m->window); // a menu is the bar of one window at a time
            }
            m->window = window;
        }
        // The bar is recorded even when menu names no live menu.
        t.bars[window] = menu;
    }
}

} // namespace tvp::user

using namespace tvp::user;

extern "C" HMENU WINAPI CreateMenu(void) {
    return createMenu(false);
}

extern "C" HMENU WINAPI CreatePopupMenu(void) {
    return createMenu(true);
}

extern "C" BOOL WINAPI IsMenu(HMENU hMenu) {
    return findMenu(hMenu) != nullptr;
}

// The check sets ERROR_INVALID_MENU_HANDLE for an unknown handle; destroyMenu alone would ignore
// it silently.
extern "C" BOOL WINAPI DestroyMenu(HMENU hMenu) {
    if (!findMenuOrFail(hMenu)) {
        return FALSE;
    }
    destroyMenu(hMenu, 0);
    return TRUE;
}

extern "C" BOOL WINAPI AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
    // The handle is checked first and short-circuits, so a dead handle keeps its error and no item
    // is built.
    Menu* menu = findMenuOrFail(hMenu);
    MenuItem item;
    if (!menu || !itemFromFlags(hMenu, uFlags, uIDNewItem, lpNewItem, item)) {
        return FALSE;
    }
    menu->items.push_back(std::move(item));
    return TRUE;
}

extern "C" BOOL WINAPI InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem,
                                   LPCWSTR lpNewItem) {
    Menu* menu = findMenuOrFail(hMenu);
    MenuItem item;
    if (!menu || !itemFromFlags(hMenu, uFlags, uIDNewItem, lpNewItem, item)) {
        return FALSE;
    }
    bool ok;
    insertAt(menu, uPosition, (uFlags & MF_BYPOSITION) != 0, std::move(item), ok);
    return ok;
}

extern "C" BOOL WINAPI ModifyMenuW(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
    Menu* menu = findMenuOrFail(hMnu);
    if (!menu) {
        return FALSE;
    }
    ItemPlace place;
    // The item is found before the new one is built. A missing item and a refused sub-menu
    // therefore fail with different errors, and neither changes the menu.
    if (!findItem(menu, uPosition, (uFlags & MF_BYPOSITION) != 0, place)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    MenuItem item;
    if (!itemFromFlags(hMnu, uFlags, uIDNewItem, lpNewItem, item)) {
        return FALSE;
    }
    // Read before the assignment overwrites it.
    HMENU oldSub = place.item().submenu;
    place.item() = std::move(item);
    // The sub-menu that the item no longer shows is destroyed, as the documentation of ModifyMenu says.
    if (oldSub && oldSub != place.item().submenu) {
        destroyMenu(oldSub, 0);
    }
    return TRUE;
}

extern "C" BOOL WINAPI InsertMenuItemW(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOW lpmi) {
    Menu* menu = findMenuOrFail(hmenu);
    if (!menu) {
        return FALSE;
    }
    MenuItem made;
    // The new item starts from MenuItem defaults (MFT_STRING, everything else empty) and takes
    // only the fields the mask names.
    if (!applyInfo(hmenu, lpmi, made)) {
        return FALSE;
    }
    bool ok;
    insertAt(menu, item, fByPosition != FALSE, std::move(made), ok);
    return ok;
}

extern "C" BOOL WINAPI SetMenuItemInfoW(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOW lpmii) {
    Menu* menu = findMenuOrFail(hmenu);
    if (!menu) {
        return FALSE;
    }
    ItemPlace place;
    if (!findItem(menu, item, fByPositon != FALSE, place)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    // The changes go to a copy that is stored only on success, so a refused call leaves the item
    // as it was. The loop check runs against the menu that holds the item, which may be a
    // sub-menu.
    MenuItem changed = place.item();
    if (!applyInfo(place.menu->handle, lpmii, changed)) {
        return FALSE;
    }
    place.item() = std::move(changed);
    return TRUE;
}

extern "C" BOOL WINAPI GetMenuItemInfoW(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOW lpmii) {
    Menu* menu = findMenuOrFail(hmenu);
    if (!menu) {
        return FALSE;
    }
    // The size is checked before the lookup, so a bad structure reports ERROR_INVALID_PARAMETER
    // even for a missing item.
    if (!lpmii || !infoSizeValid(lpmii->cbSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ItemPlace place;
    if (!findItem(menu, item, fByPosition != FALSE, place)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    const MenuItem& it = place.item();
    UINT mask = lpmii->fMask;
    if (mask & (MIIM_TYPE | MIIM_FTYPE)) {
        lpmii->fType = it.type;
    }
    if (mask & (MIIM_TYPE | MIIM_STRING)) {
        bool hasText = !(it.type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW));
        // Under MIIM_TYPE, a bitmap item hands back its bitmap handle in dwTypeData. Items without
        // text report cch 0. With no buffer or a zero cch, the full length is reported; otherwise
        // the text is copied and cch becomes the count copied, without the terminator.
        if (mask & MIIM_TYPE && (it.type & MFT_BITMAP)) {
            lpmii->dwTypeData = reinterpret_cast<LPWSTR>(it.bitmap);
        } else if (!hasText) {
            lpmii->cch = 0;
        } else if (!lpmii->dwTypeData || lpmii->cch == 0) {
            lpmii->cch = UINT(it.text.size()); // the length the caller must make room for
        } else {
            lpmii->cch = copyText(it.text, lpmii->dwTypeData, lpmii->cch);
        }
    }
    if ((mask & MIIM_BITMAP) && lpmii->cbSize == sizeof(MENUITEMINFOW)) {
        lpmii->hbmpItem = it.bitmap;
    }
    if (mask & MIIM_STATE) {
        lpmii->fState = it.state;
    }
    if (mask & MIIM_ID) {
        lpmii->wID = it.id;
    }
    if (mask & MIIM_SUBMENU) {
        lpmii->hSubMenu = it.submenu;
    }
    if (mask & MIIM_CHECKMARKS) {
        lpmii->hbmpChecked = it.checkedBitmap;
        lpmii->hbmpUnchecked = it.uncheckedBitmap;
    }
    if (mask & MIIM_DATA) {
        lpmii->dwItemData = it.data;
    }
    return TRUE;
}

extern "C" BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
    return removeItem(hMenu, uPosition, uFlags, true);
}

extern "C" BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
    return removeItem(hMenu, uPosition, uFlags, false);
}

// Answers the previous MF_GRAYED and MF_DISABLED bits, or -1 when the menu or item is missing. A
// grayed item enabled with MF_ENABLED answers MF_GRAYED and ends with neither bit set.
extern "C" BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
    Menu* menu = findMenuOrFail(hMenu);
    ItemPlace place;
    if (!menu || !findItem(menu, uIDEnableItem, (uEnable & MF_BYPOSITION) != 0, place)) {
        return -1;
    }
    UINT previous = place.item().state & (MF_GRAYED | MF_DISABLED);
    place.item().state = (place.item().state & ~UINT(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    return BOOL(previous);
}

extern "C" DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
    Menu* menu = findMenuOrFail(hMenu);
    ItemPlace place;
    if (!menu || !findItem(menu, uIDCheckItem, (uCheck & MF_BYPOSITION) != 0, place)) {
        return DWORD(-1);
    }
    // Answers MF_CHECKED or 0 for the old check state; only that one bit of uCheck is applied.
    DWORD previous = place.item().state & MF_CHECKED;
    place.item().state = (place.item().state & ~UINT(MF_CHECKED)) | (uCheck & MF_CHECKED);
    return previous;
}

extern "C" BOOL WINAPI CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags) {
    Menu* menu = findMenuOrFail(hmenu);
    if (!menu) {
        return FALSE;
    }
    bool byPosition = (flags & MF_BYPOSITION) != 0;
    ItemPlace a;
    ItemPlace b;
    ItemPlace c;
    // first, last and check must all resolve into the same menu with first <= check <= last.
    // Anything else fails with ERROR_MENU_ITEM_NOT_FOUND and changes nothing.
    if (!findItem(menu, first, byPosition, a) || !findItem(menu, last, byPosition, b) ||
        !findItem(menu, check, byPosition, c) || a.menu != b.menu || a.menu != c.menu || a.index > b.index ||
        c.index < a.index || c.index > b.index) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    for (size_t i = a.index; i <= b.index; ++i) {
        MenuItem& item = a.menu->items[i];
        // Only the chosen item gains MFT_RADIOCHECK; the others in the range only lose their
        // check.
        if (i == c.index) {
            item.state |= MF_CHECKED;
            item.type |= MFT_RADIOCHECK;
        } else {
            item.state &= ~UINT(MF_CHECKED);
        }
    }
    return TRUE;
}

extern "C" UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
    Menu* menu = findMenuOrFail(hMenu);
    ItemPlace place;
    if (!menu || !findItem(menu, uId, (uFlags & MF_BYPOSITION) != 0, place)) {
        return UINT(-1);
    }
    const MenuItem& item = place.item();
    // For a sub-menu item, the low byte holds the flags plus MF_POPUP and the next byte holds the
    // item count, capped at 255. A grayed sub-menu of 3 items answers 0x0311.
    UINT flags = (item.type & ~UINT(MFT_RADIOCHECK | MFT_RIGHTORDER)) | item.state;
    if (item.submenu) {
        Menu* sub = findMenu(item.submenu);
        UINT count = sub ? UINT(std::min<size_t>(sub->items.size(), 0xFF)) : 0;
        return (count << 8) | ((flags | MF_POPUP) & 0xFF);
    }
    return flags;
}

extern "C" UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos) {
    Menu* menu = findMenuOrFail(hMenu);
    // Answers -1 for a position out of range and for an item that opens a sub-menu.
    if (!menu || nPos < 0 || size_t(nPos) >= menu->items.size() || menu->items[size_t(nPos)].submenu) {
        return UINT(-1);
    }
    return menu->items[size_t(nPos)].id;
}

extern "C" int WINAPI GetMenuItemCount(HMENU hMenu) {
    Menu* menu = findMenuOrFail(hMenu);
    return menu ? int(menu->items.size()) : -1;
}

extern "C" HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos) {
    Menu* menu = findMenuOrFail(hMenu);
    if (!menu || nPos < 0 || size_t(nPos) >= menu->items.size()) {
        return nullptr;
    }
    // Null for an item that opens no sub-menu.
    return menu->items[size_t(nPos)].submenu;
}

extern "C" int WINAPI GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags) {
    Menu* menu = findMenuOrFail(hMenu);
    ItemPlace place;
    if (!menu || !findItem(menu, uIDItem, (flags & MF_BYPOSITION) != 0, place)) {
        return 0;
    }
    const std::u16string& text = place.item().text;
    // With no buffer, the length of the text is answered without copying. A missing item answers
    // 0.
    if (!lpString || cchMax <= 0) {
        return int(text.size());
    }
    return int(copyText(text, lpString, UINT(cchMax)));
}
