// State readers and input conveniences for the first standard controls.
#include "GuiControls1.h"

#include "GuiDriver.h"

#include <algorithm>

namespace harness {

namespace {

// SBS_VERT in the bar's own style decides whether its length runs down the client bottom or across
// the client right.
bool isVertical(HWND bar) {
    return (GetWindowLongW(bar, GWL_STYLE) & SBS_VERT) != 0;
}

// The geometry of the classic scroll bar: arrows as long as the bar is thick, the thumb over the
// track in proportion to the position.
struct BarGeometry {
    int length{0}, thickness{0}, arrow{0}, trackStart{0}, trackLength{0}, thumbStart{0}, thumbLength{0};
};

// Worked example: a vertical bar 17 wide and 200 tall with range 0..99, page 10 and position 45
// gets arrows of 17, a track from 17 of length 166, a thumb of max(8, 166*10/100) = 16, maxPos 90,
// slack 150 and thumbStart 17 + 150*45/90 = 92.
BarGeometry geometry(HWND bar) {
    BarGeometry g;
    RECT c;
    GetClientRect(bar, &c);
    bool v = isVertical(bar);
    g.length = v ? c.bottom : c.right;
    g.thickness = v ? c.right : c.bottom;
    // A bar shorter than twice its thickness gets arrows of half its length each, so the arrows
    // never overlap and the track length never goes below zero.
    g.arrow = std::min(g.thickness, g.length / 2);
    g.trackStart = g.arrow;
    g.trackLength = g.length - 2 * g.arrow;
    SCROLLINFO si = scrollState(bar);
    // Products and the range are taken in long long, since nMax - nMin + 1 can overflow int.
    long long range = (long long)si.nMax - si.nMin + 1;
    // With a page the thumb is proportional to page over range, at least 8 pixels; without one it
    // is as long as the bar is thick, and either is capped at the track length next.
    g.thumbLength = si.nPage ? int(std::max<long long>(8, g.trackLength * (long long)si.nPage / std::max(range, 1LL)))
                             : std::min(g.thickness, g.trackLength);
    g.thumbLength = std::min(g.thumbLength, g.trackLength);
    // The highest reachable position is nMax less page minus one, never below nMin; with no spread
    // of positions the thumb sits at the track start.
    int maxPos = int(std::max<long long>((long long)si.nMax - std::max<long long>((long long)si.nPage - 1, 0), si.nMin));
    int positions = maxPos - si.nMin;
    int slack = g.trackLength - g.thumbLength;
    g.thumbStart = g.trackStart + (positions > 0 ? int((long long)slack * (si.nPos - si.nMin) / positions) : 0);
    return g;
}

POINT along(HWND bar, int at) {
    RECT c;
    GetClientRect(bar, &c);
    return isVertical(bar) ? POINT{c.right / 2, at} : POINT{at, c.bottom / 2};
}

} // namespace

std::u16string controlClass(HWND control) {
    WCHAR name[256];
    int n = GetClassNameW(control, name, 256);
    // GetClassNameW returns 0 on failure, which gives an empty string.
    return std::u16string(name, size_t(std::max(n, 0)));
}

std::u16string controlText(HWND control) {
    int length = GetWindowTextLengthW(control);
    // One unit more than the reported length leaves room for the terminator; the string is then
    // cut to the count actually copied.
    std::u16string text(size_t(std::max(length, 0)) + 1, u'\0');
    int n = GetWindowTextW(control, text.data(), int(text.size()));
    text.resize(size_t(std::max(n, 0)));
    return text;
}

ButtonState buttonState(HWND button) {
    ButtonState s;
    s.check = UINT(SendMessageW(button, BM_GETCHECK, 0, 0));
    LRESULT state = SendMessageW(button, BM_GETSTATE, 0, 0);
    s.pushed = (state & BST_PUSHED) != 0;
    s.focused = (state & BST_FOCUS) != 0;
    return s;
}

EditState editState(HWND edit) {
    EditState s;
    s.text = controlText(edit);
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s.selStart), reinterpret_cast<LPARAM>(&s.selEnd));
    s.canUndo = SendMessageW(edit, EM_CANUNDO, 0, 0) != 0;
    s.modified = SendMessageW(edit, EM_GETMODIFY, 0, 0) != 0;
    s.limit = size_t(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0));
    return s;
}

SCROLLINFO scrollState(HWND bar) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(bar, SB_CTL, &si);
    return si;
}

void clickControl(HWND control) {
    RECT c;
    GetClientRect(control, &c);
    click(control, POINT{c.right / 2, c.bottom / 2});
}

void typeInto(HWND edit, std::u16string_view text) {
    RECT c;
    GetClientRect(edit, &c);
    // The click lands 2 pixels inside the right edge and Ctrl+End then moves the caret to the true
    // end, even when the text is longer than the visible field.
    click(edit, POINT{std::max<LONG>(c.right - 2, 0), c.bottom / 2});
    pressKey(VK_END, Ctrl);
    typeText(text);
}

void clickScrollBar(HWND bar, int code) {
    BarGeometry g = geometry(bar);
    int at = 0;
    switch (code) {
    case SB_LINEUP:
        // Arrow clicks hit the middle of each arrow; page clicks hit the midpoint between the
        // track end and the thumb on that side.
        at = g.arrow / 2;
        break;
    case SB_LINEDOWN:
        at = g.length - 1 - g.arrow / 2;
        break;
    case SB_PAGEUP:
        at = (g.trackStart + g.thumbStart) / 2;
        break;
    // SB_PAGEDOWN and any other code land here.
    default:
        at = (g.thumbStart + g.thumbLength + g.trackStart + g.trackLength) / 2;
        break;
    }
    click(bar, along(bar, at));
}

void dragScrollThumb(HWND bar, int pos) {
    BarGeometry g = geometry(bar);
    SCROLLINFO si = scrollState(bar);
    int maxPos = int(std::max<long long>((long long)si.nMax - std::max<long long>((long long)si.nPage - 1, 0), si.nMin));
    int positions = maxPos - si.nMin;
    int slack = g.trackLength - g.thumbLength;
    int from = g.thumbStart + g.thumbLength / 2;
    // pos is clamped to nMin..maxPos and mapped by the same proportion as geometry, so the thumb's
    // middle moves to where that position would draw it.
    int target = g.trackStart + (positions > 0 ? int((long long)slack * (std::clamp(pos, si.nMin, maxPos) - si.nMin) / positions) : 0) +
                 g.thumbLength / 2;
    drag(bar, along(bar, from), along(bar, target));
}

} // namespace harness
