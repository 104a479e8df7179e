// Menus from templates: the standard form (version 0) and the extended form (version 1), read with a
// bound on every field.
#include "Menus.h"
#include "TemplateReader.h"

#include <winerror.h>
#include <winuser.h>

#include <tvp/testing/dialogs.h>

#include <string>

namespace tvp::user {

namespace {

constexpr int kMaxTemplateDepth = 64;
// LoadMenuIndirectW gets no size: it reads at most this much, following the template's end marks.
constexpr size_t kUnsizedTemplateLimit = size_t(1) << 20;

// Reads one list of standard items into menu, up to and including the item marked MF_END.
bool readStandardList(TemplateReader& r, HMENU menu, int depth) {
    if (depth > kMaxTemplateDepth) {
        return false;
    }
    for (;;) {
        WORD option;
        if (!r.word(option)) {
            return false;
        }
        WORD id = 0;
        if (!(option & MF_POPUP) && !r.word(id)) {
            return false;
        }
        std::u16string text;
        if (!r.string(text)) {
            return false;
        }
        UINT flags = option & ~UINT(MF_END | MF_POPUP);
        // An item without text and without options is the template's way of writing a separator.
        if (!(option & MF_POPUP) && text.empty() && id == 0 && (flags & ~UINT(MF_MENUBARBREAK | MF_MENUBREAK)) == 0) {
            flags |= MF_SEPARATOR;
        }
        if (option & MF_POPUP) {
            HMENU sub = CreatePopupMenu();
            if (!readStandardList(r, sub, depth + 1) ||
                !AppendMenuW(menu, flags | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), text.c_str())) {
                DestroyMenu(sub);
                return false;
            }
        } else if (!AppendMenuW(menu, flags, id, (flags & MF_SEPARATOR) ? nullptr : text.c_str())) {
            return false;
        }
        if (option & MF_END) {
            return true;
        }
    }
}

// Extended items: type, state and identifier DWORDs, a WORD whose 0x01 marks a pop-up and 0x80 the
// last item, the text, alignment to 4 bytes, and for a pop-up a help identifier and its list.
bool readExtendedList(TemplateReader& r, HMENU menu, int depth) {
    if (depth > kMaxTemplateDepth) {
        return false;
    }
    for (;;) {
        DWORD type;
        DWORD state;
        DWORD id;
        WORD info;
        std::u16string text;
        if (!r.dword(type) || !r.dword(state) || !r.dword(id) || !r.word(info) || !r.string(text) || !r.align4()) {
            return false;
        }
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID;
        mii.fType = type;
        mii.fState = state;
        mii.wID = id;
        if (!(type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW))) {
            mii.fMask |= MIIM_STRING;
            mii.dwTypeData = text.data();
        }
        HMENU sub = nullptr;
        if (info & 0x01) {
            DWORD helpId;
            sub = CreatePopupMenu();
            if (!r.dword(helpId) || !readExtendedList(r, sub, depth + 1)) {
                DestroyMenu(sub);
                return false;
            }
            mii.fMask |= MIIM_SUBMENU;
            mii.hSubMenu = sub;
        }
        if (!InsertMenuItemW(menu, UINT(-1), TRUE, &mii)) {
            if (sub) {
                DestroyMenu(sub);
            }
            return false;
        }
        if (info & 0x80) {
            return true;
        }
    }
}

} // namespace

HMENU loadMenuTemplate(const BYTE* data, size_t size) {
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    TemplateReader r(data, size);
    WORD version;
    WORD offset;
    if (!r.word(version) || !r.word(offset) || (version != 0 && version != 1) || !r.skip(offset)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    HMENU menu = CreateMenu();
    bool ok = version == 0 ? readStandardList(r, menu, 0) : readExtendedList(r, menu, 0);
    if (!ok) {
        DestroyMenu(menu);
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return menu;
}

} // namespace tvp::user

extern "C" HMENU WINAPI LoadMenuIndirectW(const MENUTEMPLATEW* lpMenuTemplate) {
    return tvp::user::loadMenuTemplate(static_cast<const BYTE*>(lpMenuTemplate),
                                       tvp::user::kUnsizedTemplateLimit);
}

extern "C" HMENU WINAPI LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName) {
    HRSRC info = FindResourceW(hInstance, lpMenuName, RT_MENU);
    if (!info) {
        return nullptr;
    }
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(hInstance, info)));
    if (!data) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return tvp::user::loadMenuTemplate(data, SizeofResource(hInstance, info));
}

HMENU tvp::loadMenuTemplate(const void* data, size_t size) {
    return tvp::user::loadMenuTemplate(static_cast<const BYTE*>(data), size);
}
