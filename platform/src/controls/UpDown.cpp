// The "msctls_updown32" class. An up-down control keeps a range and a position and may serve a buddy
// window, usually an edit beside it: it can take its place next to the buddy, write the position into
// the buddy's text (UDS_SETBUDDYINT) and step with the buddy's arrow keys (UDS_ARROWKEYS). Every step
// asks the parent first with UDN_DELTAPOS, whose non-zero answer cancels it; a step that goes ahead
// is told with WM_VSCROLL (WM_HSCROLL for UDS_HORZ) and SB_THUMBPOSITION, and the end of the press
// with SB_ENDSCROLL. Holding an arrow down steps faster with time, as the acceleration table says.
//
// A minimum above the maximum is a valid range: the up arrow then decreases the position. That is
// also the range a new control has (100 to 0), as documented.
#include "Control.h"
#include "UpDownLook.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tvp::controls {

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeat = 500;
constexpr UINT kNextRepeat = 100;
constexpr UINT_PTR kBuddySubclass = 0x5544; // identifies this control's subclass of its buddy

LRESULT CALLBACK buddyProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

// The user's thousands separator, a comma when the locale cannot say.
std::u16string thousandsSeparator() {
    WCHAR buffer[8] = {};
    int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, buffer, 8);
    return n > 1 ? std::u16string(buffer) : std::u16string(u",");
}

// The text of a position: base 10 with the user's thousands separator between groups of three digits
// unless the style says otherwise, or base 16 with a 0x prefix.
std::u16string formatPosition(int pos, int base, bool thousands) {
    std::u16string digits;
    if (base == 16) {
        unsigned v = unsigned(pos);
        do {
            digits.insert(digits.begin(), u"0123456789ABCDEF"[v % 16]);
            v /= 16;
        } while (v);
        return u"0x" + digits;
    }
    long long v = pos;
    bool negative = v < 0;
    if (negative) {
        v = -v;
    }
    std::u16string separator = thousands ? thousandsSeparator() : std::u16string();
    int count = 0;
    do {
        if (thousands && count && count % 3 == 0) {
            digits.insert(0, separator);
        }
        digits.insert(digits.begin(), char16_t(u'0' + v % 10));
        v /= 10;
        ++count;
    } while (v);
    return negative ? u"-" + digits : digits;
}

// The number a buddy's text holds, written as formatPosition writes it (separators allowed, spaces
// around it ignored); false when the text is no such number.
bool parsePosition(std::u16string_view text, int base, long long& out) {
    std::u16string separator = base == 10 ? thousandsSeparator() : std::u16string();
    while (!text.empty() && text.front() == u' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == u' ') {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (base == 16) {
        if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
            text.remove_prefix(2);
        }
    } else if (!text.empty() && text.front() == u'-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    long long v = 0;
    for (char16_t c : text) {
        int d;
        if (c >= u'0' && c <= u'9') {
            d = c - u'0';
        } else if (base == 16 && c >= u'a' && c <= u'f') {
            d = c - u'a' + 10;
        } else if (base == 16 && c >= u'A' && c <= u'F') {
            d = c - u'A' + 10;
        } else if (separator.find(c) != std::u16string::npos) {
            continue;
        } else {
            return false;
        }
        v = v * base + d;
        if (v > 0xFFFFFFFFLL) {
            return false;
        }
    }
    out = negative ? -v : (base == 16 ? (long long)int(unsigned(v)) : v);
    return true;
}

class UpDown : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
        case WM_CREATE:
            if (style() & UDS_AUTOBUDDY) {
                setBuddy(GetWindow(m_hwnd, GW_HWNDPREV));
            }
            return 0;
        case WM_DESTROY:
            setBuddy(nullptr);
            return byDefault(msg, wp, lp);
        case WM_ENABLE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            redraw();
            return byDefault(msg, wp, lp);
        case UDM_SETRANGE:
            m_min = SHORT(HIWORD(lp));
            m_max = SHORT(LOWORD(lp));
            m_pos = clampPos(m_pos);
            return 0;
        case UDM_GETRANGE:
            return MAKELONG(WORD(m_max), WORD(m_min));
        case UDM_SETRANGE32:
            m_min = int(wp);
            m_max = int(lp);
            m_pos = clampPos(m_pos);
            return 0;
        case UDM_GETRANGE32:
            if (wp) {
                *reinterpret_cast<int*>(wp) = m_min;
            }
            if (lp) {
                *reinterpret_cast<int*>(lp) = m_max;
            }
            return 0;
        case UDM_SETPOS:
            return setPos(SHORT(LOWORD(lp)));
        case UDM_SETPOS32:
            return setPos(int(lp));
        case UDM_GETPOS: {
            bool ok = readBuddy();
            return MAKELONG(WORD(m_pos), ok ? 0 : 1);
        }
        case UDM_GETPOS32: {
            bool ok = readBuddy();
            if (lp) {
                *reinterpret_cast<BOOL*>(lp) = ok ? FALSE : TRUE;
            }
            return m_pos;
        }
        case UDM_SETBUDDY: {
            HWND old = buddy();
            setBuddy(reinterpret_cast<HWND>(wp));
            return reinterpret_cast<LRESULT>(old);
        }
        case UDM_GETBUDDY:
            return reinterpret_cast<LRESULT>(buddy());
        case UDM_SETACCEL: {
            auto* table = reinterpret_cast<const UDACCEL*>(lp);
            if (!table || wp == 0 || wp > 1024) {
                return FALSE;
            }
            m_accel.assign(table, table + wp);
            std::stable_sort(m_accel.begin(), m_accel.end(),
                             [](const UDACCEL& a, const UDACCEL& b) { return a.nSec < b.nSec; });
            return TRUE;
        }
        case UDM_GETACCEL: {
            auto* out = reinterpret_cast<UDACCEL*>(lp);
            if (out) {
                std::copy_n(m_accel.begin(), std::min<size_t>(wp, m_accel.size()), out);
            }
            return LRESULT(m_accel.size());
        }
        case UDM_SETBASE: {
            if (wp != 10 && wp != 16) {
                return 0;
            }
            int old = m_base;
            m_base = int(wp);
            writeBuddy();
            return old;
        }
        case UDM_GETBASE:
            return m_base;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            press(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return 0;
        case WM_MOUSEMOVE:
            if (m_held != UpDownView::None) {
                POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
                bool over = arrowAt(p) == m_held;
                if (over != m_over) {
                    m_over = over;
                    redraw();
                }
            }
            return 0;
        case WM_LBUTTONUP:
            release();
            return 0;
        case WM_CAPTURECHANGED:
            if (m_held != UpDownView::None && reinterpret_cast<HWND>(lp) != m_hwnd) {
                KillTimer(m_hwnd, kRepeatTimer);
                m_held = UpDownView::None;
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
            // With the focus on the control itself, its arrow keys step as the buddy's do.
            return key(UINT(wp), lp) ? 0 : byDefault(msg, wp, lp);
        case WM_KEYUP:
            return keyUp(UINT(wp)) ? 0 : byDefault(msg, wp, lp);
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        default:
            return byDefault(msg, wp, lp);
        }
    }

    // A key the buddy received; answers whether it was the control's.
    bool key(UINT vk, LPARAM lp) {
        // Only the up and down arrows step, whatever the orientation: left and right stay the buddy's.
        if (vk != VK_UP && vk != VK_DOWN) {
            return false;
        }
        if (!enabled()) {
            return true;
        }
        // The first press of a key starts the time the acceleration counts from; repeats keep it.
        if (!(lp & (1 << 30)) || !m_keyHeld) {
            m_pressTime = GetTickCount();
        }
        m_keyHeld = true;
        step(vk == VK_UP);
        return true;
    }

    bool keyUp(UINT vk) {
        if (!m_keyHeld || (vk != VK_UP && vk != VK_DOWN)) {
            return false;
        }
        m_keyHeld = false;
        scroll(SB_ENDSCROLL);
        return true;
    }

    void buddyDestroyed() {
        m_buddy = nullptr;
    }

private:
    bool horizontal() const { return (style() & UDS_HORZ) != 0; }
    int low() const { return std::min(m_min, m_max); }
    int high() const { return std::max(m_min, m_max); }
    int clampPos(int p) const { return std::clamp(p, low(), high()); }

    HWND buddy() const { return m_buddy && IsWindow(m_buddy) ? m_buddy : nullptr; }

    LRESULT setPos(int pos) {
        int old = m_pos;
        m_pos = clampPos(pos);
        writeBuddy();
        return old;
    }

    void setBuddy(HWND next) {
        HWND old = buddy();
        if (old) {
            RemoveWindowSubclass(old, buddyProc, kBuddySubclass);
        }
        m_buddy = next && IsWindow(next) && next != m_hwnd ? next : nullptr;
        if (!m_buddy) {
            return;
        }
        if (style() & UDS_ARROWKEYS) {
            SetWindowSubclass(m_buddy, buddyProc, kBuddySubclass, reinterpret_cast<DWORD_PTR>(m_hwnd));
        }
        align();
    }

    // UDS_ALIGNRIGHT or UDS_ALIGNLEFT: the control takes the buddy's height and stands inside its
    // right or left edge, and the buddy narrows by the control's width.
    void align() {
        DWORD s = style();
        if (!(s & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) {
            return;
        }
        HWND parent = GetParent(m_hwnd);
        RECT b, own;
        GetWindowRect(m_buddy, &b);
        GetWindowRect(m_hwnd, &own);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&b), 2);
        int width = own.right - own.left;
        if (width <= 0) {
            width = GetSystemMetrics(SM_CXVSCROLL);
        }
        width = std::min<int>(width, std::max<int>(b.right - b.left, 0));
        int x;
        if (s & UDS_ALIGNRIGHT) {
            b.right -= width;
            x = b.right;
        } else {
            x = b.left;
            b.left += width;
        }
        SetWindowPos(m_buddy, nullptr, b.left, b.top, b.right - b.left, b.bottom - b.top, SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(m_hwnd, nullptr, x, b.top, width, b.bottom - b.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // With UDS_SETBUDDYINT the position follows what the user typed into the buddy. Answers false when
    // the text is no number of the range (the position then stays).
    bool readBuddy() {
        HWND b = buddy();
        if (!b || !(style() & UDS_SETBUDDYINT)) {
            return true;
        }
        int length = GetWindowTextLengthW(b);
        if (length > 64) {
            return false;
        }
        WCHAR text[66] = {};
        GetWindowTextW(b, text, 66);
        long long v = 0;
        if (!parsePosition(text, m_base, v) || v < low() || v > high()) {
            return false;
        }
        m_pos = int(v);
        return true;
    }

    void writeBuddy() {
        HWND b = buddy();
        if (!b || !(style() & UDS_SETBUDDYINT)) {
            return;
        }
        std::u16string text = formatPosition(m_pos, m_base, !(style() & UDS_NOTHOUSANDS));
        SetWindowTextW(b, text.c_str());
    }

    int increment() const {
        if (m_accel.empty()) {
            return 1;
        }
        DWORD seconds = (GetTickCount() - m_pressTime) / 1000;
        UINT inc = m_accel.front().nInc;
        for (const UDACCEL& a : m_accel) {
            if (a.nSec <= seconds) {
                inc = a.nInc;
            }
        }
        return int(std::min<UINT>(inc, 0x7FFFFFFF));
    }

    bool scroll(WORD code) {
        HWND parent = GetParent(m_hwnd);
        if (parent) {
            SendMessageW(parent, horizontal() ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, WORD(m_pos)),
                         reinterpret_cast<LPARAM>(m_hwnd));
        }
        return alive();
    }

    // One step up (towards the maximum) or down; answers whether the control lived through it.
    bool step(bool up) {
        readBuddy();
        int inc = increment();
        int delta = (m_max >= m_min) == up ? inc : -inc;
        NMUPDOWN nm{};
        nm.iPos = m_pos;
        nm.iDelta = delta;
        LRESULT refused = notifyParent(nm.hdr, UDN_DELTAPOS);
        if (!alive()) {
            return false;
        }
        if (refused) {
            return true;
        }
        long long next = (long long)m_pos + delta;
        bool wrap = (style() & UDS_WRAP) != 0;
        if (next > high()) {
            next = wrap ? low() : high();
        } else if (next < low()) {
            next = wrap ? high() : low();
        }
        m_pos = int(next);
        writeBuddy();
        if (!alive()) {
            return false;
        }
        return scroll(SB_THUMBPOSITION);
    }

    UpDownView layout() const {
        UpDownView v;
        v.horizontal = horizontal();
        v.enabled = enabled();
        v.focused = focused();
        v.pressed = m_over ? m_held : UpDownView::None;
        RECT c;
        GetClientRect(m_hwnd, &c);
        if (v.horizontal) {
            int mid = c.right / 2;
            v.decrease = RECT{0, 0, mid, c.bottom};
            v.increase = RECT{mid, 0, c.right, c.bottom};
        } else {
            int mid = c.bottom / 2;
            v.increase = RECT{0, 0, c.right, mid};
            v.decrease = RECT{0, mid, c.right, c.bottom};
        }
        return v;
    }

    UpDownView::Arrow arrowAt(POINT p) const {
        UpDownView v = layout();
        if (PtInRect(&v.increase, p)) {
            return UpDownView::Increase;
        }
        if (PtInRect(&v.decrease, p)) {
            return UpDownView::Decrease;
        }
        return UpDownView::None;
    }

    void press(POINT p) {
        if (!enabled()) {
            return;
        }
        UpDownView::Arrow arrow = arrowAt(p);
        if (arrow == UpDownView::None) {
            return;
        }
        SetCapture(m_hwnd);
        m_held = arrow;
        m_over = true;
        m_pressTime = GetTickCount();
        redraw();
        if (!step(arrow == UpDownView::Increase)) {
            return;
        }
        if (m_held != UpDownView::None) {
            SetTimer(m_hwnd, kRepeatTimer, kFirstRepeat, nullptr);
        }
    }

    void repeat() {
        KillTimer(m_hwnd, kRepeatTimer);
        if (m_held == UpDownView::None) {
            return;
        }
        if (m_over && !step(m_held == UpDownView::Increase)) {
            return;
        }
        if (m_held != UpDownView::None) {
            SetTimer(m_hwnd, kRepeatTimer, kNextRepeat, nullptr);
        }
    }

    void release() {
        KillTimer(m_hwnd, kRepeatTimer);
        if (m_held == UpDownView::None) {
            return;
        }
        m_held = UpDownView::None;
        if (GetCapture() == m_hwnd) {
            ReleaseCapture();
        }
        if (!alive()) {
            return;
        }
        redraw();
        scroll(SB_ENDSCROLL);
    }

    void paintOn(HDC dc) override {
        upDownLook(currentLook()).paint(dc, layout());
    }

    int m_min{100};
    int m_max{0};
    int m_pos{0};
    int m_base{10};
    HWND m_buddy{nullptr};
    std::vector<UDACCEL> m_accel{{0, 1}, {2, 5}, {5, 20}};
    UpDownView::Arrow m_held{UpDownView::None};
    bool m_over{false};
    bool m_keyHeld{false};
    DWORD m_pressTime{0};
};

// The buddy's arrow keys go to the up-down control it serves; the control is looked up by its window
// each time, so a destroyed control is never reached.
LRESULT CALLBACK buddyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref) {
    HWND owner = reinterpret_cast<HWND>(ref);
    if (msg == WM_KEYDOWN || msg == WM_KEYUP) {
        auto control = std::dynamic_pointer_cast<UpDown>(controlOf(owner));
        if (control && control->alive()) {
            bool taken = msg == WM_KEYDOWN ? control->key(UINT(wp), lp) : control->keyUp(UINT(wp));
            if (taken) {
                return 0;
            }
        }
    } else if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, buddyProc, id);
        if (auto control = std::dynamic_pointer_cast<UpDown>(controlOf(owner))) {
            control->buddyDestroyed();
        }
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

} // namespace

const ControlClass& upDownClass() {
    static const ControlClass c{UPDOWN_CLASSW, &controlProc<UpDown>, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr};
    return c;
}

} // namespace tvp::controls
