/*
 * Keeps one menu handle and passes each call on to the platform's menu functions with m_hMenu.
 * Creating and loading both go through Attach, which takes ownership of the new handle. The
 * destructor destroys the menu only while the object owns it. Detach hands the handle back without
 * destroying it, and an object made from a borrowed HMENU leaves that menu alone when it ends.
 */
#include "CMenu.h"

#include "AfxModule.h"
#include "CWnd.h"

CMenu::~CMenu() {
    if (m_owned) {
        DestroyMenu();
    }
}

BOOL CMenu::Attach(HMENU menu) {
    // Refuses a null handle and an object that already holds one, so a held menu is never silently
    // replaced; a failed create or load reaches here as null and so reports FALSE.
    if (!menu || m_hMenu) {
        return FALSE;
    }
    m_hMenu = menu;
    m_owned = true;
    return TRUE;
}

HMENU CMenu::Detach() {
    // Only the handle is cleared: m_owned stays as it is and matters again only after a later
    // Attach.
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::DestroyMenu() {
    // Detaches first, so the object no longer names the menu whether or not destruction succeeds;
    // FALSE when no menu was held.
    HMENU menu = Detach();
    return menu ? ::DestroyMenu(menu) : FALSE;
}

BOOL CMenu::CreateMenu() {
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu() {
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT id) {
    return LoadMenu(MAKEINTRESOURCEW(id));
}

BOOL CMenu::LoadMenu(LPCWSTR name) {
    return Attach(::LoadMenuW(AfxGetResourceHandle(), name));
}

BOOL CMenu::LoadMenuIndirect(const void* menuTemplate) {
    // A null template is refused here and never reaches the platform.
    return menuTemplate ? Attach(::LoadMenuIndirectW(static_cast<const MENUTEMPLATEW*>(menuTemplate))) : FALSE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCWSTR text) {
    return ::AppendMenuW(m_hMenu, flags, id, text);
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
    return ::InsertMenuW(m_hMenu, position, flags, id, text);
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
    return ::ModifyMenuW(m_hMenu, position, flags, id, text);
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags) {
    return ::DeleteMenu(m_hMenu, position, flags);
}

BOOL CMenu::RemoveMenu(UINT position, UINT flags) {
    return ::RemoveMenu(m_hMenu, position, flags);
}

UINT CMenu::EnableMenuItem(UINT item, UINT enable) {
    return UINT(::EnableMenuItem(m_hMenu, item, enable));
}

UINT CMenu::CheckMenuItem(UINT item, UINT check) {
    return UINT(::CheckMenuItem(m_hMenu, item, check));
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    return ::GetMenuState(m_hMenu, item, flags);
}

UINT CMenu::GetMenuItemID(int position) const {
    return ::GetMenuItemID(m_hMenu, position);
}

int CMenu::GetMenuItemCount() const {
    return ::GetMenuItemCount(m_hMenu);
}

HMENU CMenu::GetSubMenu(int position) const {
    return ::GetSubMenu(m_hMenu, position);
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT) {
    // The rectangle argument is not used: the reserved argument goes as 0 and the platform's
    // rectangle as null, and a null owner becomes a null window.
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->GetSafeHwnd() : nullptr, nullptr);
}
