// Window objects. A CWnd is bound to at most one window handle and a handle to at most one CWnd: the
// permanent map answers "which object is this window" for as long as the binding lasts.
//
// A binding starts with Attach (the object only names the window), SubclassWindow (the object's
// window procedure is put in front of the window's own, which stays the default processing), Create
// or CreateEx (the object makes the window and subclasses it), or a dialog's creation. It ends with
// Detach or UnsubclassWindow (the window is given back, its procedure restored), or when the window
// is destroyed: after its last message (WM_NCDESTROY) the object no longer has a window and
// PostNcDestroy is called, which a class may override to delete the object.
//
// Messages reach the object's WindowProc, which first offers a child control's notifications
// (WM_COMMAND from a control, WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM, WM_CTLCOLOR*, WM_HSCROLL and
// WM_VSCROLL from a control) to that control's object (OnChildNotify and its reflected map entries),
// then looks the message up in the message maps (MessageMap.h), and finally gives it to the original
// window procedure. Only those notifications are offered to the control: a private message such as
// WM_USER + n goes to the window's own map whatever its number.
//
// An object may be deleted inside one of its own handlers; the framework touches it no more once
// the handler has returned. No exception leaves the window procedure: a CException is reported with
// ReportError and deleted, any other is dropped, and the message is answered 0 (-1 for WM_CREATE).
#pragma once

#include "CDC.h"
#include "CMenu.h"
#include "CRect.h"
#include "MessageMap.h"

#include <windows.h>

#include <string>

class CFont;

class CWnd {
public:
    CWnd() = default;
    // A window still bound when its object ends is given back when the object only subclassed or
    // attached it, and destroyed when the object made it.
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd{nullptr};
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // --- The permanent map ---

    // The object bound to a window, or null when none is (or the handle is not a live window).
    static CWnd* FromHandlePermanent(HWND window);
    // The bound object, else a temporary object for the window, which the framework keeps until the
    // window is gone or DeleteTempMap runs; null for a null or dead handle. A temporary object is never
    // bound: it must not be attached, subclassed or kept.
    static CWnd* FromHandle(HWND window);
    // Deletes the temporary objects.
    static void DeleteTempMap();

    // Binds the object to a live window that no object is bound to; false (nothing changed) otherwise.
    BOOL Attach(HWND window);
    // Ends the binding and answers the handle (null when there was none); a subclassed window is given
    // back as by UnsubclassWindow.
    HWND Detach();
    // Binds and puts the object's window procedure in front of the window's. False, with nothing
    // changed, for a null or dead handle, a window another object is bound to, or an object that is
    // already bound.
    BOOL SubclassWindow(HWND window);
    // SubclassWindow for the dialog's child with that identifier.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // Gives the window back: restores the window procedure it had and ends the binding. Answers the
    // handle, null when the object was not bound. When another procedure has since been put in front
    // of the object's, the object's procedure stays in the chain and passes every message on.
    HWND UnsubclassWindow();

    // --- Creation and destruction ---

    BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, LPVOID param = nullptr);
    // Makes the window and subclasses it. The messages of the creation itself (WM_NCCREATE,
    // WM_CREATE) go to the class's window procedure, before the object is bound.
    virtual BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                          int width, int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, LPVOID param = nullptr);
    // Destroys the window; the object may be gone when this returns (PostNcDestroy).
    virtual BOOL DestroyWindow();

    // --- Messages ---

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message being handled, given to the original window procedure: what a handler calls for
    // "default processing". 0 outside a handler.
    LRESULT Default();
    // The original window procedure (DefWindowProcW when there is none).
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // --- The window ---

    CWnd* GetParent() const;
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    CWnd* SetFocus();
    void SetWindowText(LPCWSTR text);
    std::u16string GetWindowText() const;
    int GetWindowTextLength() const;
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void UpdateWindow();
    // Sends WM_SETFONT; the font must outlive its use by the window.
    void SetFont(CFont* font, BOOL redraw = TRUE);
    HFONT GetFontHandle() const;
    HMENU GetMenuHandle() const;
    BOOL SetMenu(CMenu* menu);
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse);
    BOOL KillTimer(UINT_PTR id);

    // Wait cursor over this window.
    void BeginWaitCursor();
    void EndWaitCursor();

protected:
    // Looks the message up (reflection, commands, notifications, the maps); false when nothing
    // answered it.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // WM_COMMAND: the map's command entries; true when one answered.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // WM_NOTIFY: the map's notification entries; true when one answered (with *result).
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification this control sent its parent, offered back to it; true when it answered.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The reflected entries of the map (what OnChildNotify does unless a class overrides it).
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Called once the window is gone and the binding has ended; the object may delete itself here.
    virtual void PostNcDestroy() {}

    // The handlers the map macros name. Each gives the message to Default.
    int OnCreate(LPCREATESTRUCTW create);
    void OnDestroy();
    void OnNcDestroy();
    void OnClose();
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int width, int height);
    void OnShowWindow(BOOL show, UINT status);
    void OnContextMenu(CWnd* window, CPoint point);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);
    void OnTimer(UINT_PTR id);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    void OnEnable(BOOL enable);
    UINT OnGetDlgCode();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT character, UINT repeat, UINT flags);
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT type);
    void OnHScroll(UINT code, UINT position, CWnd* scrollBar);
    void OnVScroll(UINT code, UINT position, CWnd* scrollBar);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);

    static const ::tvf::MessageMap* GetThisMessageMap();
    virtual const ::tvf::MessageMap* GetMessageMap() const;

    bool m_ownsWindow{false}; // made by the object (Create, CreateEx, a modeless dialog): destroyed with it

private:
    friend struct CWndAccess;
    bool m_temporary{false}; // a FromHandle stand-in, never bound
};

namespace tvf {
// Hands a message to the object bound to the window exactly as the framework's window procedure
// does (with its guard against exceptions), for a window whose messages reach the framework through
// another procedure first, such as a dialog's WM_INITDIALOG.
LRESULT deliverMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
} // namespace tvf
