// The helpers every look shares.
#include "Look.h"

#include <algorithm>
#include <vector>

namespace tvp::controls {

// Edits and list boxes take the window colours; every other WM_CTLCOLOR* message takes the 3-D
// face.
HBRUSH controlBrush(HWND control, HDC dc, UINT msg) {
    bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
    int background = window ? COLOR_WINDOW : COLOR_3DFACE;
    // The colours are set on dc before the parent is asked, so a parent that handles the message
    // can still change them.
    SetTextColor(dc, GetSysColor(IsWindowEnabled(control) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    SetBkColor(dc, GetSysColor(background));
    HWND parent = GetParent(control);
    HBRUSH brush = nullptr;
    if (parent) {
        brush = reinterpret_cast<HBRUSH>(
            SendMessageW(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    }
    // A zero answer, and the case of no parent at all, fall back to the system brush of the same
    // background colour.
    return brush ? brush : GetSysColorBrush(background);
}

void drawFrame3D(HDC dc, RECT& r, UINT edge) {
    DrawEdge(dc, &r, edge, BF_RECT | BF_ADJUST);
}

void drawFocus(HDC dc, const RECT& r) {
    DrawFocusRect(dc, &r);
}

void drawText(HDC dc, std::u16string_view text, RECT r, UINT format, bool enabled) {
    // DrawTextW takes a count; an empty text draws nothing.
    if (text.empty()) {
        return;
    }
    // DrawTextW's count is an int, so the count is capped at INT_MAX characters.
    int count = int(std::min<size_t>(text.size(), 0x7FFFFFFF));
    std::vector<WCHAR> copy(text.begin(), text.end());
    copy.push_back(0);
    // Transparent mode draws only the glyphs, so the grey pass below doesn't cover the highlight
    // copy with a background.
    int oldMode = SetBkMode(dc, TRANSPARENT);
    if (enabled) {
        DrawTextW(dc, copy.data(), count, &r, format);
    } else {
        COLORREF old = SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        RECT shifted = r;
        OffsetRect(&shifted, 1, 1);
        DrawTextW(dc, copy.data(), count, &shifted, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextW(dc, copy.data(), count, &r, format);
        SetTextColor(dc, old);
    }
    SetBkMode(dc, oldMode);
}

RECT measureText(HDC dc, std::u16string_view text, RECT r, UINT format) {
    std::vector<WCHAR> copy(text.begin(), text.end());
    copy.push_back(0);
    // DT_CALCRECT makes DrawTextW fit r to the text instead of drawing it.
    DrawTextW(dc, copy.data(), int(text.size()), &r, format | DT_CALCRECT);
    return r;
}

LookKind currentLook() {
    return LookKind::Classic;
}

} // namespace tvp::controls
