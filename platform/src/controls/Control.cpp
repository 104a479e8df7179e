// The records of the standard controls' windows and what every control shares.
#include "Control.h"

#include <unordered_map>

namespace tvp::controls {

namespace {

std::unordered_map<HWND, std::shared_ptr<Control>>& records() {
    static auto* table = new std::unordered_map<HWND, std::shared_ptr<Control>>; // lives to the end
    return *table;
}

} // namespace

std::shared_ptr<Control> controlOf(HWND hwnd) {
    auto& t = records();
    auto it = t.find(hwnd);
    return it == t.end() ? nullptr : it->second;
}

void attachControl(HWND hwnd, std::shared_ptr<Control> control) {
    records()[hwnd] = std::move(control);
}

void detachControl(HWND hwnd) {
    records().erase(hwnd);
}

bool Control::notify(WORD code) {
    HWND parent = GetParent(m_hwnd);
    if (parent) {
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_hwnd), code), reinterpret_cast<LPARAM>(m_hwnd));
    }
    return alive();
}

bool Control::fontMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_SETFONT) {
        m_font = reinterpret_cast<HFONT>(wp);
        if (LOWORD(lp)) {
            redraw();
        }
        result = 0;
        return true;
    }
    if (msg == WM_GETFONT) {
        result = reinterpret_cast<LRESULT>(m_font);
        return true;
    }
    return false;
}

} // namespace tvp::controls
