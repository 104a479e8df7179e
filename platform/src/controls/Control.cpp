// The records of the standard controls' windows and what every control shares.
#include "Control.h"

#include <unordered_map>

namespace tvp::controls {

namespace {

std::unordered_map<HWND, std::shared_ptr<Control>>& records() {
    // The table is allocated and never freed, so lookups made while static objects are being
    // destroyed still find a valid map.
    static auto* table = new std::unordered_map<HWND, std::shared_ptr<Control>>; // lives to the end
    return *table;
}

} // namespace

std::shared_ptr<Control> controlOf(HWND hwnd) {
    auto& t = records();
    auto it = t.find(hwnd);
    // This returns a copy of the pointer, so the caller keeps the record alive even if
    // detachControl erases it meanwhile.
    return it == t.end() ? nullptr : it->second;
}

void attachControl(HWND hwnd, std::shared_ptr<Control> control) {
    // This replaces any record already held for the same handle.
    records()[hwnd] = std::move(control);
}

void detachControl(HWND hwnd) {
    records().erase(hwnd);
}

bool Control::notify(WORD code) {
    HWND parent = GetParent(m_hwnd);
    if (parent) {
        // SendMessageW returns only after the parent's handler has run, and that handler may have
        // destroyed this window.
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_hwnd), code), reinterpret_cast<LPARAM>(m_hwnd));
    }
    return alive();
}

LRESULT Control::notifyParent(NMHDR& header, UINT code) {
    header.hwndFrom = m_hwnd;
    header.idFrom = UINT_PTR(GetDlgCtrlID(m_hwnd));
    header.code = code;
    HWND parent = GetParent(m_hwnd);
    // The header is filled in even when there is no parent, and the result is then 0.
    if (!parent) {
        return 0;
    }
    return SendMessageW(parent, WM_NOTIFY, WPARAM(header.idFrom), reinterpret_cast<LPARAM>(&header));
}

LRESULT Control::dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_SETFONT:
            m_font = reinterpret_cast<HFONT>(wp);
            fontChanged();
            // The low word of lp asks for an immediate repaint.
            if (LOWORD(lp)) {
                redraw();
            }
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(m_font);
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(m_hwnd, &ps);
            if (dc) {
                paintOn(dc);
            }
            // EndPaint runs even when BeginPaint gave no context.
            EndPaint(m_hwnd, &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            paintOn(reinterpret_cast<HDC>(wp));
            return 0;
        default:
            return handle(msg, wp, lp);
    }
}

} // namespace tvp::controls
