// Message maps: each window class declares a table that says which member answers which message. A
// class puts DECLARE_MESSAGE_MAP() in its declaration and, in its source, a table between
// BEGIN_MESSAGE_MAP(Class, BaseClass) and END_MESSAGE_MAP(); dispatch searches the class's table, then
// its base class's, and so on up to CWnd. Every entry turns the message's parameters into the
// member's arguments through a small function made by the entry's macro, so the table stays a plain
// array of data.
//
// Reflected entries (ON_CONTROL_REFLECT, ON_NOTIFY_REFLECT, ON_WM_CTLCOLOR_REFLECT,
// ON_WM_HSCROLL_REFLECT, ...) sit in a control's own table and answer the notifications that the
// control sends to its parent: the parent offers them to the control's object before it looks at its
// own table. They are found only that way; a message that merely has the same number never reaches
// them.
#pragma once

#include <windows.h>

#include <cstddef>

class CWnd;

namespace tvf {

enum class EntryKind : unsigned char {
    End,
    Message,        // a message in [first, last]
    Command,        // WM_COMMAND with notification `code` from an identifier in [first, last]
    Notify,         // WM_NOTIFY with `code` from an identifier in [first, last]
    ReflectMessage, // a reflected message in [first, last]
    ReflectCommand, // a reflected WM_COMMAND notification `code`
    ReflectNotify,  // a reflected WM_NOTIFY `code`
};

// Calls the member for one message. It answers false when the member declined the message (the
// _EX entries), so that the search goes on; a member that declines must not have deleted its object.
using EntryHandler = bool (*)(CWnd* target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

struct MessageMapEntry {
    EntryKind kind;
    UINT code;
    UINT first;
    UINT last;
    EntryHandler handler;
};

struct MessageMap {
    const MessageMap* (*base)(); // null for the root
    const MessageMapEntry* entries;
};

} // namespace tvf

#define DECLARE_MESSAGE_MAP()                                                                          \
protected:                                                                                             \
    static const ::tvf::MessageMap* GetThisMessageMap();                                               \
    const ::tvf::MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                         \
    const ::tvf::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }           \
    const ::tvf::MessageMap* theClass::GetThisMessageMap() {                                           \
        using ThisClass = theClass;                                                                    \
        using TheBaseClass = baseClass;                                                                \
        static const ::tvf::MessageMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                                              \
    {::tvf::EntryKind::End, 0, 0, 0, nullptr}                                                          \
    }                                                                                                  \
    ;                                                                                                  \
    static const ::tvf::MessageMap map = {&TheBaseClass::GetThisMessageMap, entries};                  \
    return &map;                                                                                       \
    }

// One entry: kind, code, identifier or message range, and the body that calls the member with `self`
// (the object as the map's class), `message`, `wParam`, `lParam` and `result` in scope.
#define TVF_ENTRY(kind, code, first, last, body)                                                       \
    {::tvf::EntryKind::kind, UINT(code), UINT(first), UINT(last),                                      \
     [](CWnd* target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) -> bool {           \
         ThisClass* self = static_cast<ThisClass*>(target);                                            \
         (void)self;                                                                                   \
         (void)message;                                                                                \
         (void)wParam;                                                                                 \
         (void)lParam;                                                                                 \
         (void)result;                                                                                 \
         body                                                                                          \
     }},

// Any message: LRESULT member(WPARAM, LPARAM).
#define ON_MESSAGE(message, member)                                                                    \
    TVF_ENTRY(Message, 0, message, message, *result = self->member(wParam, lParam); return true;)

// Commands: WM_COMMAND with notification code 0 (a menu item, or a button's BN_CLICKED).
#define ON_COMMAND(id, member) TVF_ENTRY(Command, 0, id, id, self->member(); *result = 0; return true;)
// void member(UINT id) for every identifier in [first, last].
#define ON_COMMAND_RANGE(first, last, member)                                                          \
    TVF_ENTRY(Command, 0, first, last, self->member(UINT(LOWORD(wParam))); *result = 0; return true;)
// A control's notification code: void member().
#define ON_CONTROL(code, id, member)                                                                   \
    TVF_ENTRY(Command, code, id, id, self->member(); *result = 0; return true;)
#define ON_BN_CLICKED(id, member) ON_CONTROL(BN_CLICKED, id, member)
// WM_NOTIFY from a control: void member(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, member)                                                                    \
    TVF_ENTRY(Notify, code, id, id, *result = 0;                                                       \
              self->member(reinterpret_cast<NMHDR*>(lParam), result); return true;)

// Reflected notifications, in the control's own map.
#define ON_CONTROL_REFLECT(code, member)                                                               \
    TVF_ENTRY(ReflectCommand, code, 0, 0, self->member(); *result = 0; return true;)
// BOOL member(): FALSE lets the parent handle the notification as well.
#define ON_CONTROL_REFLECT_EX(code, member)                                                            \
    TVF_ENTRY(ReflectCommand, code, 0, 0, *result = 0; return self->member() != FALSE;)
#define ON_NOTIFY_REFLECT(code, member)                                                                \
    TVF_ENTRY(ReflectNotify, code, 0, 0, *result = 0;                                                  \
              self->member(reinterpret_cast<NMHDR*>(lParam), result); return true;)
#define ON_NOTIFY_REFLECT_EX(code, member)                                                             \
    TVF_ENTRY(ReflectNotify, code, 0, 0, *result = 0;                                                  \
              return self->member(reinterpret_cast<NMHDR*>(lParam), result) != FALSE;)
// HBRUSH CtlColor(CDC*, UINT nCtlColor): a null brush lets the parent colour the control.
#define ON_WM_CTLCOLOR_REFLECT()                                                                       \
    TVF_ENTRY(ReflectMessage, 0, WM_CTLCOLORMSGBOX, WM_CTLCOLORSTATIC,                                 \
              CDC dc(reinterpret_cast<HDC>(wParam));                                                   \
              HBRUSH brush = self->CtlColor(&dc, UINT(message - WM_CTLCOLORMSGBOX));                   \
              *result = reinterpret_cast<LRESULT>(brush); return brush != nullptr;)
// void HScroll(UINT nSBCode, UINT nPos), void VScroll(UINT nSBCode, UINT nPos).
#define ON_WM_HSCROLL_REFLECT()                                                                        \
    TVF_ENTRY(ReflectMessage, 0, WM_HSCROLL, WM_HSCROLL,                                               \
              self->HScroll(UINT(LOWORD(wParam)), UINT(short(HIWORD(wParam)))); *result = 0; return true;)
#define ON_WM_VSCROLL_REFLECT()                                                                        \
    TVF_ENTRY(ReflectMessage, 0, WM_VSCROLL, WM_VSCROLL,                                               \
              self->VScroll(UINT(LOWORD(wParam)), UINT(short(HIWORD(wParam)))); *result = 0; return true;)

// The window messages, each calling the member of the same name that CWnd declares. A device
// context or menu handed to a member is borrowed from the message: the member must not keep it.
#define ON_WM_CREATE()                                                                                 \
    TVF_ENTRY(Message, 0, WM_CREATE, WM_CREATE,                                                        \
              *result = self->OnCreate(reinterpret_cast<LPCREATESTRUCTW>(lParam)); return true;)
#define ON_WM_DESTROY() TVF_ENTRY(Message, 0, WM_DESTROY, WM_DESTROY, self->OnDestroy(); return true;)
#define ON_WM_NCDESTROY() TVF_ENTRY(Message, 0, WM_NCDESTROY, WM_NCDESTROY, self->OnNcDestroy(); return true;)
#define ON_WM_CLOSE() TVF_ENTRY(Message, 0, WM_CLOSE, WM_CLOSE, self->OnClose(); return true;)
#define ON_WM_PAINT() TVF_ENTRY(Message, 0, WM_PAINT, WM_PAINT, self->OnPaint(); return true;)
#define ON_WM_ERASEBKGND()                                                                             \
    TVF_ENTRY(Message, 0, WM_ERASEBKGND, WM_ERASEBKGND, CDC dc(reinterpret_cast<HDC>(wParam));       \
              *result = self->OnEraseBkgnd(&dc); return true;)
#define ON_WM_SIZE()                                                                                   \
    TVF_ENTRY(Message, 0, WM_SIZE, WM_SIZE,                                                            \
              self->OnSize(UINT(wParam), int(short(LOWORD(lParam))), int(short(HIWORD(lParam)))); return true;)
#define ON_WM_SHOWWINDOW()                                                                             \
    TVF_ENTRY(Message, 0, WM_SHOWWINDOW, WM_SHOWWINDOW,                                                \
              self->OnShowWindow(BOOL(wParam), UINT(lParam)); return true;)
#define ON_WM_CONTEXTMENU()                                                                            \
    TVF_ENTRY(Message, 0, WM_CONTEXTMENU, WM_CONTEXTMENU,                                              \
              self->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), CPoint(lParam)); return true;)
#define ON_WM_INITMENUPOPUP()                                                                          \
    TVF_ENTRY(Message, 0, WM_INITMENUPOPUP, WM_INITMENUPOPUP, CMenu menu(reinterpret_cast<HMENU>(wParam)); \
              self->OnInitMenuPopup(&menu, UINT(LOWORD(lParam)), BOOL(HIWORD(lParam))); return true;)
#define ON_WM_TIMER() TVF_ENTRY(Message, 0, WM_TIMER, WM_TIMER, self->OnTimer(UINT_PTR(wParam)); return true;)
#define ON_WM_SETFOCUS()                                                                               \
    TVF_ENTRY(Message, 0, WM_SETFOCUS, WM_SETFOCUS,                                                    \
              self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return true;)
#define ON_WM_KILLFOCUS()                                                                              \
    TVF_ENTRY(Message, 0, WM_KILLFOCUS, WM_KILLFOCUS,                                                  \
              self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return true;)
#define ON_WM_ENABLE() TVF_ENTRY(Message, 0, WM_ENABLE, WM_ENABLE, self->OnEnable(BOOL(wParam)); return true;)
#define ON_WM_GETDLGCODE()                                                                             \
    TVF_ENTRY(Message, 0, WM_GETDLGCODE, WM_GETDLGCODE, *result = self->OnGetDlgCode(); return true;)
#define TVF_MOUSE_ENTRY(message, member)                                                               \
    TVF_ENTRY(Message, 0, message, message, self->member(UINT(wParam), CPoint(lParam)); return true;)
#define ON_WM_LBUTTONDOWN() TVF_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() TVF_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_MOUSEMOVE() TVF_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_KEYDOWN()                                                                                \
    TVF_ENTRY(Message, 0, WM_KEYDOWN, WM_KEYDOWN,                                                      \
              self->OnKeyDown(UINT(wParam), UINT(LOWORD(lParam)), UINT(HIWORD(lParam))); return true;)
#define ON_WM_CHAR()                                                                                   \
    TVF_ENTRY(Message, 0, WM_CHAR, WM_CHAR,                                                            \
              self->OnChar(UINT(wParam), UINT(LOWORD(lParam)), UINT(HIWORD(lParam))); return true;)
#define ON_WM_CTLCOLOR()                                                                               \
    TVF_ENTRY(Message, 0, WM_CTLCOLORMSGBOX, WM_CTLCOLORSTATIC, CDC dc(reinterpret_cast<HDC>(wParam));  \
              HBRUSH brush = self->OnCtlColor(&dc, CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),     \
                                              UINT(message - WM_CTLCOLORMSGBOX));                      \
              *result = reinterpret_cast<LRESULT>(brush); return true;)
#define ON_WM_HSCROLL()                                                                                \
    TVF_ENTRY(Message, 0, WM_HSCROLL, WM_HSCROLL,                                                      \
              self->OnHScroll(UINT(LOWORD(wParam)), UINT(short(HIWORD(wParam))),                       \
                              CWnd::FromHandle(reinterpret_cast<HWND>(lParam))); return true;)
#define ON_WM_VSCROLL()                                                                                \
    TVF_ENTRY(Message, 0, WM_VSCROLL, WM_VSCROLL,                                                      \
              self->OnVScroll(UINT(LOWORD(wParam)), UINT(short(HIWORD(wParam))),                       \
                              CWnd::FromHandle(reinterpret_cast<HWND>(lParam))); return true;)
#define ON_WM_DRAWITEM()                                                                               \
    TVF_ENTRY(Message, 0, WM_DRAWITEM, WM_DRAWITEM,                                                    \
              self->OnDrawItem(int(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); *result = TRUE; return true;)
#define ON_WM_MEASUREITEM()                                                                            \
    TVF_ENTRY(Message, 0, WM_MEASUREITEM, WM_MEASUREITEM,                                              \
              self->OnMeasureItem(int(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); *result = TRUE; return true;)
