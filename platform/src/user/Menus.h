// Menu records: the items of a menu and the table that hands out menu handles.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tvp::user {

struct MenuItem {
    UINT type{MFT_STRING}; // MFT_ bits: separator, bitmap, owner-drawn, breaks, radio check...
    UINT state{0};         // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_HILITE, MF_DEFAULT
    UINT id{0};
    HMENU submenu{nullptr};
    std::u16string text;
    ULONG_PTR data{0};
    HBITMAP checkedBitmap{nullptr};
    HBITMAP uncheckedBitmap{nullptr};
    HBITMAP bitmap{nullptr};

    bool isSeparator() const { return (type & MFT_SEPARATOR) != 0; }
    bool isEnabled() const { return (state & (MF_GRAYED | MF_DISABLED)) == 0; }
};

struct Menu {
    HMENU handle{nullptr};
    bool popup{false};
    std::vector<MenuItem> items;
    HWND window{nullptr}; // the window whose bar this menu is
};

// The menu a handle names, or null (with ERROR_INVALID_MENU_HANDLE) for a handle that names none.
Menu* findMenu(HMENU menu);
Menu* findMenuOrFail(HMENU menu);

// An item found by identifier (searched depth first through the sub-menus) or by position.
struct ItemPlace {
    Menu* menu{nullptr};
    size_t index{0};
    MenuItem& item() const { return menu->items[index]; }
};
bool findItem(Menu* menu, UINT item, bool byPosition, ItemPlace& place);

// The window's menu bar (see MenuHooks.h for menuBarOf): a menu is the bar of one window at a time.
void setMenuBar(HWND window, HMENU menu);

// Builds a menu from a template of known size; null with the last error set when the template is
// malformed or runs past its size.
HMENU loadMenuTemplate(const BYTE* data, size_t size);

// The text of an item without its mnemonic marks, and its mnemonic character (0 for none).
char16_t mnemonicOf(const std::u16string& text);

} // namespace tvp::user
