// The message log over the window system's spy.
#include "GuiMessageLog.h"

#include <cstdio>

namespace harness {

GuiMessageLog::GuiMessageLog() {
    // The spy hands every spied message to record(), which filters and names it before anything is
    // stored; the destructor removes the spy so it stops calling into this object.
    tvp::setMessageSpy([this](const tvp::SpiedMessage& m) { record(m); });
}

GuiMessageLog::~GuiMessageLog() {
    tvp::setMessageSpy(nullptr);
}

void GuiMessageLog::name(HWND window, std::string name) {
    // A second name for the same window replaces the first; it applies from the next recorded
    // message on.
    m_names[window] = std::move(name);
}

void GuiMessageLog::clear() {
    // Only the recorded entries go; names, a pending nextName and the filters stay.
    m_entries.clear();
    m_messages.clear();
}

std::vector<tvp::SpiedMessage> GuiMessageLog::of(UINT message) const {
    std::vector<tvp::SpiedMessage> out;
    // Copies each matching message in recorded order; an empty result means none was recorded.
    for (const auto& m : m_messages) {
        if (m.message == message) {
            out.push_back(m);
        }
    }
    return out;
}

void GuiMessageLog::record(const tvp::SpiedMessage& m) {
    // Filters come before naming, so a filtered-out message does not use up a pending name. A
    // message in both sets is dropped: ignore wins over only.
    if ((!m_only.empty() && !m_only.count(m.message)) || m_ignored.count(m.message)) {
        return;
    }
    // The pending name goes to the first unnamed window whose message passes the filters, and is
    // used once.
    if (!m_nextName.empty() && !m_names.count(m.hwnd)) {
        m_names[m.hwnd] = std::move(m_nextName);
        m_nextName.clear();
    }
    std::string who;
    if (auto it = m_names.find(m.hwnd); it != m_names.end()) {
        who = it->second;
    } else if (!m_names.empty()) {
        return;
    } else {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%p", static_cast<void*>(m.hwnd));
        who = buf;
    }
    // entries and messages grow together, so one index in each refers to the same message.
    m_entries.push_back(who + " " + messageName(m.message));
    m_messages.push_back(m);
}

std::string GuiMessageLog::messageName(UINT message) {
    struct Name {
        UINT number;
        const char* name;
    };
    static const Name names[] = {
        {WM_NULL, "WM_NULL"}, {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"}, {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"}, {WM_ENABLE, "WM_ENABLE"}, {WM_SETREDRAW, "WM_SETREDRAW"},
        {WM_SETTEXT, "WM_SETTEXT"}, {WM_GETTEXT, "WM_GETTEXT"}, {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
        {WM_PAINT, "WM_PAINT"}, {WM_CLOSE, "WM_CLOSE"}, {WM_QUIT, "WM_QUIT"}, {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SYSCOLORCHANGE, "WM_SYSCOLORCHANGE"}, {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"}, {WM_CANCELMODE, "WM_CANCELMODE"}, {WM_SETCURSOR, "WM_SETCURSOR"},
        {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"}, {WM_CHILDACTIVATE, "WM_CHILDACTIVATE"},
        {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"}, {WM_DRAWITEM, "WM_DRAWITEM"}, {WM_MEASUREITEM, "WM_MEASUREITEM"},
        {WM_SETFONT, "WM_SETFONT"}, {WM_GETFONT, "WM_GETFONT"}, {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"}, {WM_NOTIFY, "WM_NOTIFY"}, {WM_HELP, "WM_HELP"},
        {WM_CONTEXTMENU, "WM_CONTEXTMENU"}, {WM_STYLECHANGING, "WM_STYLECHANGING"},
        {WM_STYLECHANGED, "WM_STYLECHANGED"}, {WM_NCCREATE, "WM_NCCREATE"}, {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_NCCALCSIZE, "WM_NCCALCSIZE"}, {WM_NCHITTEST, "WM_NCHITTEST"}, {WM_NCPAINT, "WM_NCPAINT"},
        {WM_NCACTIVATE, "WM_NCACTIVATE"}, {WM_GETDLGCODE, "WM_GETDLGCODE"}, {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"},
        {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"}, {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},
        {WM_NCLBUTTONDBLCLK, "WM_NCLBUTTONDBLCLK"}, {WM_KEYDOWN, "WM_KEYDOWN"}, {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"}, {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"}, {WM_SYSKEYUP, "WM_SYSKEYUP"},
        {WM_SYSCHAR, "WM_SYSCHAR"}, {WM_COMMAND, "WM_COMMAND"}, {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_TIMER, "WM_TIMER"}, {WM_HSCROLL, "WM_HSCROLL"}, {WM_VSCROLL, "WM_VSCROLL"},
        {WM_CTLCOLORDLG, "WM_CTLCOLORDLG"}, {WM_CTLCOLORSTATIC, "WM_CTLCOLORSTATIC"},
        {WM_CTLCOLORBTN, "WM_CTLCOLORBTN"}, {WM_CTLCOLOREDIT, "WM_CTLCOLOREDIT"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"}, {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"}, {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"}, {WM_RBUTTONUP, "WM_RBUTTONUP"},
        {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"}, {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"}, {WM_MBUTTONUP, "WM_MBUTTONUP"},
        {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"}, {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
        {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"}, {WM_MOUSELEAVE, "WM_MOUSELEAVE"}, {WM_PRINT, "WM_PRINT"},
        {WM_PRINTCLIENT, "WM_PRINTCLIENT"},
    };
    // A linear search over the table; a number not listed is written in hexadecimal with at least
    // four digits, such as 0x0400, and more for larger numbers.
    for (const auto& n : names) {
        if (n.number == message) {
            return n.name;
        }
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", message);
    return buf;
}

} // namespace harness
