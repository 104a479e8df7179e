// The "ScrollBar" class, and the scroll-bar functions. A scroll bar keeps a range, a page and a
// position; the position never passes max - (page - 1), so that a full page shows at the end. The
// user's arrows, page areas, thumb drags and keys reach the parent as WM_HSCROLL or WM_VSCROLL with
// the SB_* codes, each action closed by SB_ENDSCROLL; the parent moves the position itself.
#include "Control.h"
#include "ScrollBarLook.h"

#include <commctrl.h>

#include <algorithm>
#include <map>

namespace tvp::controls {

namespace {

// Timer for a held arrow or page area: the first repeat comes after kFirstRepeat ms, later ones
// every kNextRepeat ms.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeat = 400;
constexpr UINT kNextRepeat = 50;

// Range, page and position with the scroll bar's rules.
struct ScrollState {
    int min{0};
    int max{100};
    UINT page{0};
    int pos{0};
    // Where a thumb drag has got to; layout() shows it instead of pos while dragging.
    int trackPos{0};

    // The highest position that still shows a full page: min 0, max 100 and page 10 give 100 - 9 =
    // 91. A page of 0 or 1 allows max itself, and the answer is never below min. 64-bit arithmetic
    // keeps extreme ranges from overflowing.
    int maxPos() const {
        long long top = (long long)max - std::max<long long>((long long)page - 1, 0);
        return int(std::max<long long>(top, min));
    }
    // A page larger than the count of positions shrinks to that count (min 0, max 9 and page 20
    // give page 10); then pos is pulled into [min, maxPos()].
    void clamp() {
        long long span = (long long)max - min + 1;
        if ((long long)page > span) {
            page = UINT(std::max<long long>(span, 0));
        }
        pos = std::clamp(pos, min, maxPos());
    }
    // Applies what the mask names; answers the new position.
    int set(const SCROLLINFO& si) {
        if (si.fMask & SIF_RANGE) {
            min = si.nMin;
            // A range with its maximum below its minimum is kept as an empty range at the minimum.
            max = std::max(si.nMax, si.nMin);
        }
        if (si.fMask & SIF_PAGE) {
            page = si.nPage;
        }
        if (si.fMask & SIF_POS) {
            pos = si.nPos;
        }
        // Clamping once after all three fields lets a caller set range, page and position in one
        // call without a half-applied value being cut.
        clamp();
        return pos;
    }
    void get(SCROLLINFO& si) const {
        if (si.fMask & SIF_RANGE) {
            si.nMin = min;
            si.nMax = max;
        }
        if (si.fMask & SIF_PAGE) {
            si.nPage = page;
        }
        if (si.fMask & SIF_POS) {
            si.nPos = pos;
        }
        if (si.fMask & SIF_TRACKPOS) {
            si.nTrackPos = trackPos;
        }
    }
};

bool validInfo(const SCROLLINFO* si) {
    // The size must reach through nPos (cbSize, fMask, nMin, nMax, nPage, nPos); nTrackPos is not
    // required.
    return si && si->cbSize >= sizeof(UINT) * 2 + sizeof(int) * 2 + sizeof(UINT) + sizeof(int);
}

class ScrollBar : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
        case WM_NCDESTROY:
            return byDefault(msg, wp, lp);
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_ENABLE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            redraw();
            return 0;
        case SBM_SETSCROLLINFO: {
            auto* si = reinterpret_cast<const SCROLLINFO*>(lp);
            if (!validInfo(si)) {
                // An invalid structure changes nothing and answers the current position.
                return m_state.pos;
            }
            int pos = m_state.set(*si);
            // During a drag the thumb follows trackPos, so the parent moving the position doesn't
            // pull the thumb away from the cursor.
            if (!m_dragging) {
                m_state.trackPos = pos;
            }
            if (wp) {
                redraw();
            }
            return pos;
        }
        case SBM_GETSCROLLINFO: {
            auto* si = reinterpret_cast<SCROLLINFO*>(lp);
            if (!validInfo(si)) {
                return FALSE;
            }
            m_state.get(*si);
            return TRUE;
        }
        case SBM_SETPOS: {
            // Answers the position before the change; the new one is clamped like any other.
            int old = m_state.pos;
            m_state.pos = int(wp);
            m_state.clamp();
            if (!m_dragging) {
                m_state.trackPos = m_state.pos;
            }
            if (lp) {
                redraw();
            }
            return old;
        }
        case SBM_GETPOS:
            return m_state.pos;
        case SBM_SETRANGE:
        case SBM_SETRANGEREDRAW: {
            int old = m_state.pos;
            // The range comes as wp (min) and lp (max); the position is clamped to it and the old
            // one is answered.
            SCROLLINFO si{sizeof si, SIF_RANGE, int(wp), int(lp), 0, 0, 0};
            m_state.set(si);
            if (msg == SBM_SETRANGEREDRAW) {
                redraw();
            }
            return old;
        }
        case SBM_GETRANGE:
            if (wp) {
                *reinterpret_cast<int*>(wp) = m_state.min;
            }
            if (lp) {
                *reinterpret_cast<int*>(lp) = m_state.max;
            }
            return 0;
        case SBM_ENABLE_ARROWS:
            // Only the two arrow bits are kept; layout() reads them for each arrow's enabled
            // state.
            m_disabledArrows = UINT(wp) & ESB_DISABLE_BOTH;
            redraw();
            return TRUE;
        case WM_LBUTTONDOWN:
        // A double click counts as a second press, so fast clicks on an arrow scroll twice.
        case WM_LBUTTONDBLCLK:
            press(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return 0;
        case WM_MOUSEMOVE:
            // Moves count only while this bar holds the capture press() took.
            if (m_held != ScrollBarView::None && GetCapture() == m_hwnd) {
                move(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            }
            return 0;
        case WM_LBUTTONUP:
            if (m_held != ScrollBarView::None) {
                release();
            }
            return 0;
        case WM_CAPTURECHANGED:
            if (m_held != ScrollBarView::None && reinterpret_cast<HWND>(lp) != m_hwnd) {
                // Another window took the mouse: the action ends where it is.
                KillTimer(m_hwnd, kRepeatTimer);
                m_held = ScrollBarView::None;
                m_dragging = false;
                m_state.trackPos = m_state.pos;
                redraw();
            }
            return 0;
        case WM_TIMER:
            if (wp == kRepeatTimer) {
                repeat();
                return 0;
            }
            return byDefault(msg, wp, lp);
        case WM_KEYDOWN:
            // Keys key() doesn't handle fall to the default handling.
            return key(UINT(wp)) ? 0 : byDefault(msg, wp, lp);
        case WM_KEYUP:
            // One SB_ENDSCROLL on key up closes a run of auto-repeated key downs.
            if (m_keyAction) {
                m_keyAction = false;
                scroll(SB_ENDSCROLL, 0);
                return 0;
            }
            return byDefault(msg, wp, lp);
        default:
            return byDefault(msg, wp, lp);
        }
    }

    const ScrollState& state() const { return m_state; }

private:
    bool vertical() const { return (style() & SBS_VERT) != 0; }

    // The parts of the bar in client coordinates.
    ScrollBarView layout() const {
        ScrollBarView v;
        v.vertical = vertical();
        RECT c;
        GetClientRect(m_hwnd, &c);
        int length = v.vertical ? c.bottom - c.top : c.right - c.left;
        int thickness = v.vertical ? c.right - c.left : c.bottom - c.top;
        // Each arrow is a square of the bar's thickness, shrinking to half the length on a short
        // bar: a vertical bar 16 wide and 100 high has arrows 16 high and a track from 16 to 84,
        // 68 long.
        int arrow = std::min(thickness, length / 2);
        int trackStart = arrow, trackEnd = length - arrow;
        auto span = [&](int from, int to) {
            return v.vertical ? RECT{c.left, from, c.right, to} : RECT{from, c.top, to, c.bottom};
        };
        v.up = span(0, arrow);
        v.down = span(length - arrow, length);
        v.track = span(trackStart, trackEnd);
        int trackLength = trackEnd - trackStart;
        long long range = (long long)m_state.max - m_state.min + 1;
        // The thumb's share of the track is page / range, at least 8 pixels: range 101 (0..100)
        // and page 10 give 68 * 10 / 101 = 6, raised to 8. Without a page the thumb is square.
        int thumbLength = m_state.page ? int(std::max<long long>(8, trackLength * (long long)m_state.page / std::max(range, 1LL)))
                                       : std::min(thickness, trackLength);
        thumbLength = std::min(thumbLength, trackLength);
        // No thumb on a track under 8 pixels, with a single position, or with a page covering the
        // whole range.
        v.hasThumb = trackLength >= 8 && range > 1 && (long long)m_state.page < range;
        int slack = trackLength - thumbLength;
        int positions = m_state.maxPos() - m_state.min;
        int shown = m_dragging ? m_state.trackPos : m_state.pos;
        // The thumb moves over the slack in proportion to the position: slack 60, maxPos 91 and
        // position 45 give 60 * 45 / 91 = 29.
        int offset = positions > 0 ? int((long long)slack * (shown - m_state.min) / positions) : 0;
        v.thumb = span(trackStart + offset, trackStart + offset + thumbLength);
        v.enabled = enabled() && v.hasThumb;
        v.upEnabled = !(m_disabledArrows & ESB_DISABLE_LTUP);
        v.downEnabled = !(m_disabledArrows & ESB_DISABLE_RTDN);
        v.focused = focused();
        return v;
    }

    // Arrows are tested first, and the page areas count only when there is a thumb; which side of
    // the thumb the point lies on picks page up or down.
    ScrollBarView::Part partAt(const ScrollBarView& v, POINT p) const {
        if (PtInRect(&v.up, p)) {
            return ScrollBarView::LineUp;
        }
        if (PtInRect(&v.down, p)) {
            return ScrollBarView::LineDown;
        }
        if (!v.hasThumb || !PtInRect(&v.track, p)) {
            return ScrollBarView::None;
        }
        if (PtInRect(&v.thumb, p)) {
            return ScrollBarView::Thumb;
        }
        int at = v.vertical ? p.y : p.x;
        int thumbStart = v.vertical ? v.thumb.top : v.thumb.left;
        return at < thumbStart ? ScrollBarView::PageUp : ScrollBarView::PageDown;
    }

    static WORD codeOf(ScrollBarView::Part part) {
        switch (part) {
        case ScrollBarView::LineUp:
            return SB_LINEUP;
        case ScrollBarView::LineDown:
            return SB_LINEDOWN;
        case ScrollBarView::PageUp:
            return SB_PAGEUP;
        // Thumb and None don't reach here: press() handles the thumb apart and starts nothing on
        // None, and repeat() skips both.
        default:
            return SB_PAGEDOWN;
        }
    }

    // WM_HSCROLL or WM_VSCROLL to the parent. Answers whether the bar lived through it.
    bool scroll(WORD code, int pos) {
        HWND parent = GetParent(m_hwnd);
        if (parent) {
            // The position rides in the high word of wParam, so only its low 16 bits reach the
            // parent.
            SendMessageW(parent, vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, WORD(pos)),
                         reinterpret_cast<LPARAM>(m_hwnd));
        }
        // The parent may destroy the bar while handling the message; callers stop when this is
        // false.
        return alive();
    }

    void press(POINT p) {
        // A disabled bar, a press on no part, or a press on a disabled arrow starts nothing.
        if (!enabled()) {
            return;
        }
        ScrollBarView v = layout();
        ScrollBarView::Part part = partAt(v, p);
        if (part == ScrollBarView::None || (part == ScrollBarView::LineUp && !v.upEnabled) ||
            (part == ScrollBarView::LineDown && !v.downEnabled)) {
            return;
        }
        // Only a tab-stop bar takes the focus; SetFocus runs other windows' handlers, which may
        // destroy this one.
        if (style() & WS_TABSTOP) {
            SetFocus(m_hwnd);
            if (!alive()) {
                return;
            }
        }
        SetCapture(m_hwnd);
        m_held = part;
        m_over = true;
        if (part == ScrollBarView::Thumb) {
            m_dragging = true;
            m_state.trackPos = m_state.pos;
            // Where in the thumb the cursor took it, so move() keeps that point under the cursor
            // instead of jumping the thumb's start to it.
            m_grab = (v.vertical ? p.y - v.thumb.top : p.x - v.thumb.left);
            redraw();
            return;
        }
        // Saved so repeat() can test whether the cursor still lies over the held part.
        m_repeatPoint = p;
        redraw();
        // The first step happens at once; the timer repeats it while the button stays down.
        if (!scroll(codeOf(part), 0)) {
            return;
        }
        SetTimer(m_hwnd, kRepeatTimer, kFirstRepeat, nullptr);
    }

    void move(POINT p) {
        ScrollBarView v = layout();
        if (m_held == ScrollBarView::Thumb) {
            int trackStart = v.vertical ? v.track.top : v.track.left;
            int trackLength = v.vertical ? v.track.bottom - v.track.top : v.track.right - v.track.left;
            int thumbLength = v.vertical ? v.thumb.bottom - v.thumb.top : v.thumb.right - v.thumb.left;
            int slack = trackLength - thumbLength;
            // The thumb's wanted start along the track: the cursor less the track start and the
            // grab offset.
            int at = (v.vertical ? p.y : p.x) - trackStart - m_grab;
            int positions = m_state.maxPos() - m_state.min;
            int track = m_state.min;
            if (slack > 0) {
                at = std::clamp(at, 0, slack);
                // Pixels map back to positions rounded to nearest: slack 60, 91 positions and at
                // 30 give (30 * 91 + 30) / 60 = 46. A thumb with no slack stays at min.
                track = m_state.min + int(((long long)at * positions + slack / 2) / slack);
            }
            // SB_THUMBTRACK goes out only when the position changes, not on every pixel moved.
            if (track != m_state.trackPos) {
                m_state.trackPos = track;
                redraw();
                scroll(SB_THUMBTRACK, track);
            }
            return;
        }
        m_repeatPoint = p;
        // For arrows and page areas only whether the cursor is over the held part matters; it
        // decides whether the part is drawn pressed.
        bool over = partAt(v, p) == m_held;
        if (over != m_over) {
            m_over = over;
            redraw();
        }
    }

    void release() {
        // The action's state is cleared before ReleaseCapture, so the WM_CAPTURECHANGED it sends
        // finds nothing held and does no second cleanup.
        KillTimer(m_hwnd, kRepeatTimer);
        ScrollBarView::Part held = m_held;
        m_held = ScrollBarView::None;
        bool dragged = m_dragging;
        m_dragging = false;
        if (GetCapture() == m_hwnd) {
            ReleaseCapture();
        }
        if (!alive()) {
            return;
        }
        redraw();
        // A drag reports its final position with SB_THUMBPOSITION before the closing SB_ENDSCROLL.
        if (held == ScrollBarView::Thumb && dragged) {
            int track = m_state.trackPos;
            if (!scroll(SB_THUMBPOSITION, track)) {
                return;
            }
        }
        if (scroll(SB_ENDSCROLL, 0)) {
            // The drag is over: the thumb shows the position the parent has set.
            m_state.trackPos = m_state.pos;
            redraw();
        }
    }

    void repeat() {
        // The timer is remade on each tick, which switches it from the first delay to the shorter
        // repeat delay.
        KillTimer(m_hwnd, kRepeatTimer);
        if (m_held == ScrollBarView::None || m_held == ScrollBarView::Thumb) {
            return;
        }
        // The page areas repeat only while the cursor stays in the same area (the thumb moves towards it).
        if (partAt(layout(), m_repeatPoint) == m_held) {
            if (!scroll(codeOf(m_held), 0)) {
                return;
            }
        }
        // The timer keeps running while the cursor is off the part, so scrolling resumes if it
        // comes back with the button still down.
        SetTimer(m_hwnd, kRepeatTimer, kNextRepeat, nullptr);
    }

    bool key(UINT vk) {
        WORD code;
        bool v = vertical();
        switch (vk) {
        case VK_UP:
        case VK_LEFT:
            code = SB_LINEUP;
            break;
        case VK_DOWN:
        case VK_RIGHT:
            code = SB_LINEDOWN;
            break;
        case VK_PRIOR:
            code = SB_PAGEUP;
            break;
        case VK_NEXT:
            code = SB_PAGEDOWN;
            break;
        case VK_HOME:
            code = SB_TOP;
            break;
        case VK_END:
            code = SB_BOTTOM;
            break;
        default:
            return false;
        }
        (void)v;
        // A disabled bar still claims the keys but sends nothing.
        if (!enabled()) {
            return true;
        }
        m_keyAction = true;
        scroll(code, 0);
        return true;
    }

    void paintOn(HDC dc) override {
        ScrollBarView v = layout();
        // A held arrow or page area looks pressed only while the cursor is over it; a held thumb
        // always does.
        v.pressed = m_over || m_held == ScrollBarView::Thumb ? m_held : ScrollBarView::None;
        // The parent may colour the bar; the classic look paints every pixel itself.
        controlBrush(m_hwnd, dc, WM_CTLCOLORSCROLLBAR);
        // The parent's WM_CTLCOLORSCROLLBAR handler may destroy the bar.
        if (!alive()) {
            return;
        }
        scrollBarLook(currentLook()).paint(dc, v);
    }

    ScrollState m_state;
    UINT m_disabledArrows{0};
    // The part the button went down on; None when no mouse action runs.
    ScrollBarView::Part m_held{ScrollBarView::None};
    bool m_over{false};
    bool m_dragging{false};
    // A key started an action that key up must close with SB_ENDSCROLL.
    bool m_keyAction{false};
    int m_grab{0};
    POINT m_repeatPoint{};
};

// The values of windows' own scroll bars (SB_HORZ, SB_VERT), kept apart from the window records.
std::map<std::pair<HWND, int>, ScrollState>& windowBars() {
    // The map is never deleted, so it is not destroyed with the other statics at exit.
    static auto* bars = new std::map<std::pair<HWND, int>, ScrollState>;
    return *bars;
}

ScrollState* windowBar(HWND hwnd, int bar, bool create) {
    // An invalid window sets ERROR_INVALID_WINDOW_HANDLE and answers null.
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto& bars = windowBars();
    // Entries of destroyed windows are dropped as they are met.
    for (auto it = bars.begin(); it != bars.end();) {
        it = IsWindow(it->first.first) ? std::next(it) : bars.erase(it);
    }
    auto key = std::make_pair(hwnd, bar);
    auto it = bars.find(key);
    if (it == bars.end()) {
        // A lookup that may not create answers null for a bar never set.
        if (!create) {
            return nullptr;
        }
        // A new bar starts with range 0..100, no page and position 0.
        it = bars.emplace(key, ScrollState{0, 100, 0, 0, 0}).first;
    }
    return &it->second;
}

bool isScrollBarControl(HWND hwnd) {
    WCHAR name[16];
    // A class name longer than the buffer is cut and can't match.
    return GetClassNameW(hwnd, name, 16) && std::u16string_view(name) == u"ScrollBar";
}

} // namespace

const ControlClass& scrollBarClass() {
    // CS_DBLCLKS makes a fast second click arrive as WM_LBUTTONDBLCLK, which handle() treats as a
    // press.
    static const ControlClass c{WC_SCROLLBARW, &controlProc<ScrollBar>, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr};
    return c;
}

} // namespace tvp::controls

using namespace tvp::controls;

extern "C" {

int WINAPI SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw) {
    if (!validInfo(lpsi)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A scroll-bar control keeps its own state; the call becomes SBM_SETSCROLLINFO with the redraw
    // flag as wp.
    if (nBar == SB_CTL) {
        return int(SendMessageW(hwnd, SBM_SETSCROLLINFO, WPARAM(redraw), reinterpret_cast<LPARAM>(lpsi)));
    }
    if (nBar != SB_HORZ && nBar != SB_VERT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A window's own bar is created on its first set; the answer is the clamped new position.
    ScrollState* s = windowBar(hwnd, nBar, true);
    return s ? s->set(*lpsi) : 0;
}

BOOL WINAPI GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
    if (!validInfo(lpsi)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (nBar == SB_CTL) {
        return BOOL(SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi)));
    }
    if (nBar != SB_HORZ && nBar != SB_VERT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ScrollState* s = windowBar(hwnd, nBar, false);
    if (!s) {
        // A window whose bar was never set has none to describe.
        return FALSE;
    }
    s->get(*lpsi);
    return TRUE;
}

int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    if (nBar == SB_CTL) {
        return int(SendMessageW(hWnd, SBM_SETPOS, WPARAM(nPos), bRedraw));
    }
    // A bar never set reads as position 0, which is answered as the old position; SetScrollInfo
    // below then creates the bar.
    if (!GetScrollInfo(hWnd, nBar, &si)) {
        si.nPos = 0;
    }
    int old = si.nPos;
    si.nPos = nPos;
    SetScrollInfo(hWnd, nBar, &si, bRedraw);
    return old;
}

int WINAPI GetScrollPos(HWND hWnd, int nBar) {
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    // A failed read answers 0, the same as a real position 0.
    return GetScrollInfo(hWnd, nBar, &si) ? si.nPos : 0;
}

BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
    SCROLLINFO si{sizeof si, SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    if (nBar == SB_CTL && !isScrollBarControl(hWnd) && !IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    SetScrollInfo(hWnd, nBar, &si, bRedraw);
    return IsWindow(hWnd);
}

BOOL WINAPI GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    // On failure both outputs still get 0.
    BOOL ok = GetScrollInfo(hWnd, nBar, &si);
    if (lpMinPos) {
        *lpMinPos = ok ? si.nMin : 0;
    }
    if (lpMaxPos) {
        *lpMaxPos = ok ? si.nMax : 0;
    }
    return ok;
}

BOOL WINAPI EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows) {
    if (wSBflags == SB_CTL) {
        return BOOL(SendMessageW(hWnd, SBM_ENABLE_ARROWS, wArrows, 0));
    }
    return IsWindow(hWnd);
}

} // extern "C"
