// What every standard control shares: its record attached to the window, the font given with
// WM_SETFONT, and notifications to the parent that survive a parent destroying the control.
#pragma once

#include <windows.h>

#include <memory>

namespace tvp::controls {

class Control {
public:
    explicit Control(HWND hwnd) : m_hwnd(hwnd) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Answers the messages every control treats alike (the font; erasing, as each control paints its
    // whole client area; painting through paintOn) and passes the rest to handle.
    LRESULT dispatch(UINT msg, WPARAM wp, LPARAM lp);

    // Handles one message; what it does not handle goes to DefWindowProcW.
    virtual LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) = 0;

    HWND hwnd() const { return m_hwnd; }
    // False once the window is being destroyed: a control that sent a notification checks this before
    // it touches its state again, since the parent may have destroyed it in the handler.
    bool alive() const { return m_alive && IsWindow(m_hwnd); }
    void die() { m_alive = false; }
    DWORD style() const { return DWORD(GetWindowLongW(m_hwnd, GWL_STYLE)); }
    bool enabled() const { return IsWindowEnabled(m_hwnd) != FALSE; }
    bool focused() const { return GetFocus() == m_hwnd; }
    HFONT font() const { return m_font; }

protected:
    // Draws the whole control on dc: the context of WM_PAINT, or the one WM_PRINTCLIENT gives.
    virtual void paintOn(HDC) {}
    // Called when WM_SETFONT has given a new font, before any redraw.
    virtual void fontChanged() {}

    // WM_COMMAND with the control's identifier and the code, to the parent. Answers alive().
    bool notify(WORD code);
    // WM_NOTIFY to the parent with the header's window, identifier and code filled in; answers the
    // parent's result. The caller checks alive() before it touches its state again.
    LRESULT notifyParent(NMHDR& header, UINT code);
    LRESULT byDefault(UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(m_hwnd, msg, wp, lp); }
    void redraw() { InvalidateRect(m_hwnd, nullptr, TRUE); }

    HWND m_hwnd;
    HFONT m_font{nullptr};
    bool m_alive{true};
};

// The record of a window of a control class, or null.
std::shared_ptr<Control> controlOf(HWND hwnd);
void attachControl(HWND hwnd, std::shared_ptr<Control> control);
void detachControl(HWND hwnd);

// The window procedure of a control class: the record is made at WM_NCCREATE and dropped at
// WM_NCDESTROY; a message handled while the window is destroyed underneath it keeps the record alive
// until the handler returns.
template <class T>
LRESULT CALLBACK controlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        attachControl(hwnd, std::make_shared<T>(hwnd));
    }
    std::shared_ptr<Control> c = controlOf(hwnd);
    if (!c) {
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    if (msg == WM_NCDESTROY) {
        c->die();
        detachControl(hwnd);
    }
    return c->dispatch(msg, wp, lp);
}

// A class of the registry: its name, procedure, class style and background.
struct ControlClass {
    const char16_t* name;
    WNDPROC proc;
    UINT style;
    HBRUSH background;
};

} // namespace tvp::controls
