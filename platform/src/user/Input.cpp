// Keyboard and mouse input on the headless screen: SendInput and its older forms, the input queue and
// how its events become messages (hit-testing, activation by click, cursor messages, double clicks,
// key messages with their flags), the key state, TranslateMessage with a US keyboard, and mouse
// tracking.
#include "WindowSystem.h"

#include "../kernel/VirtualClock.h"
#include "MenuHooks.h"

#include <winerror.h>

#include <algorithm>
#include <cstdlib>
#include <deque>

namespace tvp::user {

namespace {

// Screen size in pixels: moveCursor keeps the cursor within 0..1023 by 0..767, and absolute mouse
// coordinates are scaled onto it.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// Double-click interval in milliseconds; SetDoubleClickTime(0) restores it, and resetInput keeps
// whatever value is set.
constexpr UINT kDefaultDoubleClickTime = 500;
// Bits of each key-state byte: kDown is set while the key is held, and kToggled flips on each
// press from up, giving the low bit that GetKeyState reports.
constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;
// Its characters wait in InputState::packets, in order, until TranslateMessage takes them.
constexpr WORD kPacket = 0xE7; // VK_PACKET: a character typed through KEYEVENTF_UNICODE

// Each kind maps to its client-area message in buttonMessage, with Move as the default case.
enum class MouseKind { Move, LeftDown, LeftUp, RightDown, RightUp, MiddleDown, MiddleUp, Wheel };

// One event as SendInput recorded it, before it becomes a message; keyboard selects which group of
// fields counts.
struct RawEvent {
    bool keyboard{false};
    // Keyboard.
    WORD vk{0};
    // Only the low byte of scan goes into lParam bits 16-23.
    WORD scan{0};
    bool up{false};
    bool extended{false};
    // previous: whether the key was already down before this event; it becomes lParam bit 30.
    bool previous{false};
    // alt and ctrl hold the generic Alt and Ctrl state after the event was applied; alt is also
    // true when Alt itself is released.
    bool alt{false};
    bool ctrl{false};
    // For VK_PACKET events this holds the UTF-16 unit taken from wScan.
    char16_t character{0};
    // Mouse.
    MouseKind kind{MouseKind::Move};
    // pt is the cursor position when the event was queued, not when it is converted.
    POINT pt{0, 0};
    WPARAM keys{0}; // MK_ flags after the event
    short wheel{0};
    // Milliseconds, taken from the caller or, when the caller gives 0, from the virtual clock.
    DWORD time{0};
};

// Holds all input state in one process-wide object. raw keeps events in SendInput order, and
// takeInput turns them one at a time into ready messages. async follows events as they are queued
// (GetAsyncKeyState). sync follows messages as they are removed (GetKeyState), so the two tables
// can differ while events wait.
struct InputState {
    std::deque<RawEvent> raw;
    std::deque<MSG> ready;
    BYTE async[256]{};
    BYTE sync[256]{};
    // Always inside the screen, because every change goes through moveCursor.
    POINT cursor{0, 0};
    UINT doubleClickTime{kDefaultDoubleClickTime};
    // The last button press that did not become a double click; the next press of the same button
    // is compared with it.
    HWND lastDownWindow{nullptr};
    UINT lastDownMessage{0};
    DWORD lastDownTime{0};
    POINT lastDownPoint{0, 0};
    // The window that asked for WM_MOUSELEAVE through TrackMouseEvent; it is cleared as soon as
    // the leave message is posted.
    HWND tracking{nullptr};
    // Characters of VK_PACKET key-downs, in the order they were converted; TranslateMessage
    // consumes them.
    std::deque<char16_t> packets;
};

// A function-local static, so it is created on first use; resetInput assigns a fresh object to it.
InputState& input() {
    static InputState s;
    return s;
}

// Scan codes of a US keyboard (set 1), by virtual key.
WORD scanCode(UINT vk) {
    static const char* letters = "\x1E\x30\x2E\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18\x19\x10\x13\x1F\x14\x16\x2F\x11\x2D\x15\x2C";
    // Letters take their code from the letters table, indexed by the offset from 'A'.
    if (vk >= 'A' && vk <= 'Z') {
        return WORD(BYTE(letters[vk - 'A']));
    }
    // Digits 1 to 9 have consecutive codes from 2: '5' gives 5 - 1 + 2 = 6. '0' is handled in the
    // switch.
    if (vk >= '1' && vk <= '9') {
        return WORD(vk - '1' + 2);
    }
    // F1 to F10 are consecutive from 0x3B: F4 gives 0x3B + 3 = 0x3E.
    if (vk >= VK_F1 && vk <= VK_F10) {
        return WORD(vk - VK_F1 + 0x3B);
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
        static const BYTE pad[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
        return pad[vk - VK_NUMPAD0];
    }
    // Keys that are not listed give 0. Some codes belong to two keys, and MapVirtualKeyW's reverse
    // search then returns the lower virtual key.
    switch (vk) {
    case '0': return 0x0B;
    case VK_ESCAPE: return 0x01;
    case VK_OEM_MINUS: return 0x0C;
    case VK_OEM_PLUS: return 0x0D;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_OEM_4: return 0x1A;
    case VK_OEM_6: return 0x1B;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: return 0x1D;
    case VK_OEM_1: return 0x27;
    case VK_OEM_7: return 0x28;
    case VK_OEM_3: return 0x29;
    case VK_SHIFT: case VK_LSHIFT: return 0x2A;
    case VK_OEM_5: return 0x2B;
    case VK_OEM_COMMA: return 0x33;
    case VK_OEM_PERIOD: return 0x34;
    case VK_OEM_2: return 0x35;
    case VK_RSHIFT: return 0x36;
    case VK_MULTIPLY: return 0x37;
    case VK_MENU: case VK_LMENU: case VK_RMENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_CAPITAL: return 0x3A;
    case VK_NUMLOCK: return 0x45;
    case VK_SCROLL: return 0x46;
    case VK_HOME: return 0x47;
    case VK_UP: return 0x48;
    case VK_PRIOR: return 0x49;
    case VK_SUBTRACT: return 0x4A;
    case VK_LEFT: return 0x4B;
    case VK_RIGHT: return 0x4D;
    case VK_ADD: return 0x4E;
    case VK_END: return 0x4F;
    case VK_DOWN: return 0x50;
    case VK_NEXT: return 0x51;
    case VK_INSERT: return 0x52;
    case VK_DELETE: return 0x53;
    case VK_DECIMAL: return 0x53;
    case VK_F11: return 0x57;
    case VK_F12: return 0x58;
    case VK_DIVIDE: return 0x35;
    default: return 0;
    }
}

// Keys that a keyboard sends with the extended-key prefix.
bool isExtendedKey(UINT vk) {
    // sendKey uses this to set lParam bit 24 even when the caller omits KEYEVENTF_EXTENDEDKEY.
    switch (vk) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_RCONTROL: case VK_RMENU:
    case VK_DIVIDE: case VK_NUMLOCK: case VK_LWIN: case VK_RWIN: case VK_APPS:
        return true;
    default:
        return false;
    }
}

// The character a key makes on a US keyboard, or 0.
char16_t usCharacter(UINT vk, bool shift, bool caps, bool ctrl, bool alt) {
    // Ctrl and Alt together give no character at all.
    if (ctrl && alt) {
        return 0;
    }
    // With Ctrl, letters give control codes 1 to 26 (Ctrl+C gives 3). Otherwise Shift and Caps
    // Lock cancel each other, so a letter is upper case only when exactly one of them is in
    // effect: Shift plus Caps Lock on 'A' gives 'a'.
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl) {
            return char16_t(vk - 'A' + 1);
        }
        return char16_t((shift != caps) ? vk : vk - 'A' + 'a');
    }
    // With Ctrl, only these keys give a character; digits, punctuation and every other key give 0.
    if (ctrl) {
        switch (vk) {
        case VK_RETURN: return u'\n';
        case VK_BACK: return 0x7F;
        case VK_ESCAPE: return 0x1B;
        case VK_OEM_4: return 0x1B;
        case VK_OEM_5: return 0x1C;
        case VK_OEM_6: return 0x1D;
        case VK_SPACE: return u' ';
        default: return 0;
        }
    }
    // Shifted digits index the string by the digit value, so Shift+'2' gives '@'; Caps Lock has no
    // effect on digits.
    if (vk >= '0' && vk <= '9') {
        return shift ? u")!@#$%^&*("[vk - '0'] : char16_t(vk);
    }
    // Numpad keys always give digits, whatever the state of Shift or Num Lock.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
        return char16_t(u'0' + (vk - VK_NUMPAD0));
    }
    struct Pair {
        UINT vk;
        char16_t plain;
        char16_t shifted;
    };
    static const Pair pairs[] = {
        {VK_SPACE, u' ', u' '},      {VK_RETURN, u'\r', u'\r'},   {VK_BACK, 8, 8},
        {VK_TAB, u'\t', u'\t'},      {VK_ESCAPE, 0x1B, 0x1B},     {VK_OEM_1, u';', u':'},
        {VK_OEM_PLUS, u'=', u'+'},   {VK_OEM_COMMA, u',', u'<'},  {VK_OEM_MINUS, u'-', u'_'},
        {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},      {VK_OEM_3, u'`', u'~'},
        {VK_OEM_4, u'[', u'{'},      {VK_OEM_5, u'\\', u'|'},     {VK_OEM_6, u']', u'}'},
        {VK_OEM_7, u'\'', u'"'},     {VK_MULTIPLY, u'*', u'*'},   {VK_ADD, u'+', u'+'},
        {VK_SUBTRACT, u'-', u'-'},   {VK_DECIMAL, u'.', u'.'},    {VK_DIVIDE, u'/', u'/'},
    };
    // A linear search; keys that are not in the table give 0.
    for (const auto& p : pairs) {
        if (p.vk == vk) {
            return shift ? p.shifted : p.plain;
        }
    }
    return 0;
}

// The generic modifier key and its left and right keys move together.
void setKey(BYTE* keys, UINT vk, bool down) {
    // A press from up flips the toggle bit before setting kDown, so repeated presses while the key
    // is held do not toggle again. A release only clears kDown. Caps Lock pressed and released
    // twice gives toggled 1, then 0.
    auto apply = [&](UINT k) {
        if (down) {
            if (!(keys[k] & kDown)) {
                keys[k] ^= kToggled;
            }
            keys[k] |= kDown;
        } else {
            keys[k] &= BYTE(~kDown);
        }
    };
    // Masking with 0xFF keeps the index inside the 256-byte table.
    apply(vk & 0xFF);
    // Pressing the generic key also sets its left key, and either side also sets the generic key,
    // so tests of VK_SHIFT see either Shift.
    switch (vk) {
    case VK_SHIFT: apply(VK_LSHIFT); break;
    case VK_LSHIFT: case VK_RSHIFT: apply(VK_SHIFT); break;
    case VK_CONTROL: apply(VK_LCONTROL); break;
    case VK_LCONTROL: case VK_RCONTROL: apply(VK_CONTROL); break;
    case VK_MENU: apply(VK_LMENU); break;
    case VK_LMENU: case VK_RMENU: apply(VK_MENU); break;
    default: break;
    }
}

// Only the low byte of vk is used, matching setKey.
bool isDown(const BYTE* keys, UINT vk) {
    return (keys[vk & 0xFF] & kDown) != 0;
}

// queueMouse passes the async table, which sendMouse updates first, so a left-down event carries
// MK_LBUTTON and a left-up event does not.
WPARAM mouseKeys(const BYTE* keys) {
    WPARAM k = 0;
    k |= isDown(keys, VK_LBUTTON) ? MK_LBUTTON : 0;
    k |= isDown(keys, VK_RBUTTON) ? MK_RBUTTON : 0;
    k |= isDown(keys, VK_MBUTTON) ? MK_MBUTTON : 0;
    k |= isDown(keys, VK_SHIFT) ? MK_SHIFT : 0;
    k |= isDown(keys, VK_CONTROL) ? MK_CONTROL : 0;
    return k;
}

bool isKeyMessage(UINT m) {
    return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
}

// The rectangle is half-open: a window spanning 0..100 does not contain x = 100.
bool contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The window that gets mouse input at a screen point, and the hit-test code it answered: the deepest
// visible window there, passing over windows that answer HTTRANSPARENT; a disabled child leaves the
// input to its parent, a disabled top-level window answers HTERROR.
HWND hitTestPoint(POINT pt, int& hit) {
    // The list is taken by value, so the walk uses a snapshot even if WM_NCHITTEST handlers change
    // the tree.
    std::vector<HWND> level = desktop()->children;
    HWND target = nullptr;
    hit = HTNOWHERE;
    for (;;) {
        HWND next = nullptr;
        int nextHit = HTNOWHERE;
        // Windows are tried in list order and the first match wins, so list order decides which of
        // overlapping siblings gets the point.
        for (HWND h : level) {
            Window* c = find(h);
            if (!c || c->messageOnly || !(c->style & WS_VISIBLE) || !contains(windowRectOnScreen(c), pt)) {
                continue;
            }
            // When the window is a disabled child, the search returns the parent found so far,
            // keeping the parent's HTCLIENT code.
            if (c->style & WS_DISABLED) {
                if (isTopLevel(c)) {
                    hit = HTERROR;
                    return h;
                }
                return target;
            }
            int code = int(send(h, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)));
            if (code == HTTRANSPARENT) {
                continue;
            }
            next = h;
            nextHit = code;
            break;
        }
        if (!next) {
            return target;
        }
        target = next;
        hit = nextHit;
        Window* n = find(next);
        // Only HTCLIENT descends into children; a caption or border answer ends the search at that
        // window.
        if (!n || hit != HTCLIENT) {
            return target;
        }
        level = n->children;
    }
}

UINT buttonMessage(MouseKind k) {
    switch (k) {
    case MouseKind::LeftDown: return WM_LBUTTONDOWN;
    case MouseKind::LeftUp: return WM_LBUTTONUP;
    case MouseKind::RightDown: return WM_RBUTTONDOWN;
    case MouseKind::RightUp: return WM_RBUTTONUP;
    case MouseKind::MiddleDown: return WM_MBUTTONDOWN;
    case MouseKind::MiddleUp: return WM_MBUTTONUP;
    case MouseKind::Wheel: return WM_MOUSEWHEEL;
    default: return WM_MOUSEMOVE;
    }
}

// Turns a raw mouse event into a message for the window under the cursor, or returns false when
// the event makes no message. Along the way it may post WM_MOUSELEAVE, activate a window, send
// WM_SETCURSOR and update the double-click state.
bool convertMouse(const RawEvent& ev, MSG& out) {
    InputState& s = input();
    UINT message = buttonMessage(ev.kind);
    // The wheel goes to the focus window, or else the active window. wParam packs the MK_ flags in
    // its low word and the signed delta in its high word; lParam holds screen coordinates.
    if (ev.kind == MouseKind::Wheel) {
        HWND target = focusWindow() ? focusWindow() : activeWindow();
        if (!target) {
            return false;
        }
        out = MSG{target, WM_MOUSEWHEEL, MAKEWPARAM(ev.keys, WORD(ev.wheel)), MAKELPARAM(ev.pt.x, ev.pt.y), ev.time, ev.pt};
        return true;
    }
    HWND capture = captureWindow();
    HWND target;
    int hit;
    // The capture window gets every event as a client message, with no hit test, activation or
    // WM_SETCURSOR.
    if (capture) {
        target = capture;
        hit = HTCLIENT;
    } else {
        target = hitTestPoint(ev.pt, hit);
    }
    // The tracked window hears WM_MOUSELEAVE once the point moves to another window or off its
    // client area, even over nothing. tracking is cleared first, so each TrackMouseEvent yields
    // one leave message.
    if (s.tracking && (s.tracking != target || hit != HTCLIENT)) {
        HWND leaving = s.tracking;
        s.tracking = nullptr;
        PostMessageW(leaving, WM_MOUSELEAVE, 0, 0);
    }
    if (!target) {
        return false;
    }
    bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
    if (!capture) {
        // Over a disabled top-level window, only WM_SETCURSOR with HTERROR is sent, and the click
        // is dropped.
        if (hit == HTERROR) {
            send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(WORD(short(HTERROR)), message));
            return false;
        }
        // A press on an inactive top-level window first asks the hit window with WM_MOUSEACTIVATE.
        // MA_ACTIVATE and MA_ACTIVATEANDEAT activate the root unless it is disabled or
        // WS_EX_NOACTIVATE; both EAT answers drop the press.
        if (down) {
            Window* w = find(target);
            HWND top = w ? rootOf(w)->handle : nullptr;
            if (top && top != activeWindow()) {
                LRESULT r = send(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(hit, message));
                // top is looked up again because the sent message can destroy windows.
                if ((r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) && find(top)) {
                    Window* t = find(top);
                    if (t && !(t->style & WS_DISABLED) && !(t->exStyle & WS_EX_NOACTIVATE)) {
                        activate(top, WA_CLICKACTIVE);
                    }
                }
                if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) {
                    return false;
                }
            }
        }
        // target is checked after each send, since a handler may have destroyed it.
        if (!find(target)) {
            return false;
        }
        send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, message));
        if (!find(target)) {
            return false;
        }
    }
    Window* w = find(target);
    if (down) {
        // Client-area double clicks need CS_DBLCLKS. A second press of the same button on the same
        // window, within the interval and within half of SM_CXDOUBLECLK and SM_CYDOUBLECLK,
        // becomes a double click. With 500 ms, presses at 1000 and 1400 give 400 <= 500, a double
        // click; a press at 1600 starts afresh.
        bool allowed = hit != HTCLIENT || (w->cls->style & CS_DBLCLKS);
        if (allowed && s.lastDownWindow == target && s.lastDownMessage == message &&
            ev.time - s.lastDownTime <= s.doubleClickTime &&
            std::abs(ev.pt.x - s.lastDownPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
            std::abs(ev.pt.y - s.lastDownPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2) {
            // The offset from DOWN to DBLCLK is the same for all three buttons. Clearing
            // lastDownWindow makes a third press count as a new first press.
            message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
            s.lastDownWindow = nullptr;
        } else {
            s.lastDownWindow = target;
            s.lastDownMessage = message;
            s.lastDownTime = ev.time;
            s.lastDownPoint = ev.pt;
        }
    }
    // Client messages carry client coordinates and MK_ flags. Otherwise, subtracting WM_MOUSEMOVE
    // - WM_NCMOUSEMOVE (0x160) gives the non-client form: 0x201 becomes 0xA1. wParam is then the
    // hit code and lParam holds screen coordinates.
    if (hit == HTCLIENT) {
        POINT c = clientOriginOnScreen(w);
        out = MSG{target, message, ev.keys, MAKELPARAM(ev.pt.x - c.x, ev.pt.y - c.y), ev.time, ev.pt};
    } else {
        out = MSG{target, message - (WM_MOUSEMOVE - WM_NCMOUSEMOVE), WPARAM(hit), MAKELPARAM(ev.pt.x, ev.pt.y),
                  ev.time, ev.pt};
    }
    return true;
}

bool convertKey(const RawEvent& ev, MSG& out) {
    InputState& s = input();
    HWND target = focusWindow();
    bool sys = false;
    if (!target) {
        // Without a focus window the active window hears the keys, as system keys.
        target = activeWindow();
        sys = true;
    }
    if (!target) {
        return false;
    }
    // Alt keys, F10, and any key pressed while Alt is held without Ctrl make system key messages;
    // Ctrl+Alt combinations stay plain.
    if (ev.vk == VK_MENU || ev.vk == VK_LMENU || ev.vk == VK_RMENU || ev.vk == VK_F10 || (ev.alt && !ev.ctrl)) {
        sys = true;
    }
    UINT message = ev.up ? (sys ? WM_SYSKEYUP : WM_KEYUP) : (sys ? WM_SYSKEYDOWN : WM_KEYDOWN);
    // Repeat count 1, scan byte in bits 16-23, extended flag in bit 24, context bit 29 only for
    // system messages with Alt, previous state in bit 30, transition in bit 31. Releasing a held
    // 'A' gives 1 | scan<<16 | 1<<30 | 1<<31.
    LPARAM lp = 1 | (LPARAM(ev.scan & 0xFF) << 16) | (ev.extended ? LPARAM(1) << 24 : 0) |
                (sys && ev.alt ? LPARAM(1) << 29 : 0) | (ev.previous ? LPARAM(1) << 30 : 0) |
                (ev.up ? LPARAM(1) << 31 : 0);
    // Keeps only the low 32 bits of the value.
    lp = LPARAM(DWORD(lp));
    // pt is the cursor position at conversion time.
    out = MSG{target, message, ev.vk, lp, ev.time, s.cursor};
    // The character is queued at conversion, so packets stay in the same order as the VK_PACKET
    // key-downs that TranslateMessage later sees.
    if (ev.vk == kPacket && !ev.up) {
        s.packets.push_back(ev.character);
    }
    return true;
}

// What taking a message out of the queue does to the key state that GetKeyState reports.
void noteRemoved(const MSG& m) {
    InputState& s = input();
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        setKey(s.sync, UINT(m.wParam), true);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        setKey(s.sync, UINT(m.wParam), false);
        break;
    // Double clicks and non-client presses count as presses of the button.
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
        setKey(s.sync, VK_LBUTTON, true);
        break;
    case WM_LBUTTONUP: case WM_NCLBUTTONUP:
        setKey(s.sync, VK_LBUTTON, false);
        break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK:
        setKey(s.sync, VK_RBUTTON, true);
        break;
    case WM_RBUTTONUP: case WM_NCRBUTTONUP:
        setKey(s.sync, VK_RBUTTON, false);
        break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK:
        setKey(s.sync, VK_MBUTTON, true);
        break;
    case WM_MBUTTONUP: case WM_NCMBUTTONUP:
        setKey(s.sync, VK_MBUTTON, false);
        break;
    default:
        break;
    }
}

// The cursor and button state are captured now; conversion later uses this snapshot, not the state
// at that time.
void queueMouse(MouseKind kind, short wheel, DWORD time) {
    InputState& s = input();
    RawEvent ev;
    ev.kind = kind;
    ev.pt = s.cursor;
    ev.keys = mouseKeys(s.async);
    ev.wheel = wheel;
    ev.time = time;
    s.raw.push_back(ev);
}

void moveCursor(int x, int y) {
    InputState& s = input();
    s.cursor = POINT{std::clamp(x, 0, kScreenWidth - 1), std::clamp(y, 0, kScreenHeight - 1)};
}

void sendMouse(const MOUSEINPUT& mi) {
    InputState& s = input();
    // A time of 0 means the virtual clock is used.
    DWORD time = mi.time ? mi.time : DWORD(kernel::clockNow());
    if (mi.dwFlags & MOUSEEVENTF_MOVE) {
        if (mi.dwFlags & MOUSEEVENTF_ABSOLUTE) {
            // Absolute coordinates run from 0 to 65535 across the screen.
            long long x = (long long)std::clamp<LONG>(mi.dx, 0, 65535) * kScreenWidth / 65536;
            long long y = (long long)std::clamp<LONG>(mi.dy, 0, 65535) * kScreenHeight / 65536;
            moveCursor(int(x), int(y));
        } else {
            // Relative moves are added to the cursor, and moveCursor then keeps the result on the
            // screen.
            moveCursor(int(std::clamp<long long>((long long)s.cursor.x + mi.dx, -1, kScreenWidth)),
                       int(std::clamp<long long>((long long)s.cursor.y + mi.dy, -1, kScreenHeight)));
        }
        // A move event is queued even when the cursor did not change.
        queueMouse(MouseKind::Move, 0, time);
    }
    struct Button {
        DWORD flag;
        UINT vk;
        bool down;
        MouseKind kind;
    };
    static const Button buttons[] = {
        {MOUSEEVENTF_LEFTDOWN, VK_LBUTTON, true, MouseKind::LeftDown},
        {MOUSEEVENTF_LEFTUP, VK_LBUTTON, false, MouseKind::LeftUp},
        {MOUSEEVENTF_RIGHTDOWN, VK_RBUTTON, true, MouseKind::RightDown},
        {MOUSEEVENTF_RIGHTUP, VK_RBUTTON, false, MouseKind::RightUp},
        {MOUSEEVENTF_MIDDLEDOWN, VK_MBUTTON, true, MouseKind::MiddleDown},
        {MOUSEEVENTF_MIDDLEUP, VK_MBUTTON, false, MouseKind::MiddleUp},
    };
    // Flags in one input are handled in table order, after the move and before the wheel:
    // LEFTDOWN|LEFTUP gives a press, then a release. async is updated before each queueMouse, so
    // each event's MK_ flags include its own change.
    for (const auto& b : buttons) {
        if (mi.dwFlags & b.flag) {
            setKey(s.async, b.vk, b.down);
            queueMouse(b.kind, 0, time);
        }
    }
    if (mi.dwFlags & MOUSEEVENTF_WHEEL) {
        // The low 16 bits of mouseData give a signed delta: a mouseData of (DWORD)-120 becomes
        // -120.
        queueMouse(MouseKind::Wheel, short(mi.mouseData), time);
    }
}

void sendKey(const KEYBDINPUT& ki) {
    InputState& s = input();
    RawEvent ev;
    ev.keyboard = true;
    ev.up = (ki.dwFlags & KEYEVENTF_KEYUP) != 0;
    ev.time = ki.time ? ki.time : DWORD(kernel::clockNow());
    // With KEYEVENTF_UNICODE the key is VK_PACKET, the character comes from wScan, and the scan
    // code is 0.
    if (ki.dwFlags & KEYEVENTF_UNICODE) {
        ev.vk = kPacket;
        ev.character = char16_t(ki.wScan);
        ev.scan = 0;
    } else {
        ev.vk = ki.wVk;
        // With scan codes only, the virtual key is derived; an unknown code leaves vk at 0, and
        // the event is dropped.
        if ((ki.dwFlags & KEYEVENTF_SCANCODE) && !ev.vk) {
            ev.vk = WORD(MapVirtualKeyW(ki.wScan, MAPVK_VSC_TO_VK));
        }
        // The caller's scan code takes precedence; otherwise it comes from the US table.
        ev.scan = ki.wScan ? ki.wScan : scanCode(ev.vk);
        ev.extended = (ki.dwFlags & KEYEVENTF_EXTENDEDKEY) || isExtendedKey(ev.vk);
    }
    // With vk 0, nothing is queued and no key state changes.
    if (!ev.vk) {
        return;
    }
    // Read before setKey, so previous is the state before this event.
    ev.previous = isDown(s.async, ev.vk);
    setKey(s.async, ev.vk, !ev.up);
    // After Alt's own release, VK_MENU is already up, so the extra test keeps that release a
    // WM_SYSKEYUP with bit 29 set.
    ev.alt = isDown(s.async, VK_MENU) || (ev.up && (ev.vk == VK_MENU || ev.vk == VK_LMENU || ev.vk == VK_RMENU));
    ev.ctrl = isDown(s.async, VK_CONTROL);
    s.raw.push_back(ev);
}

} // namespace

// Returns the first ready message that passes the filter. If none does, it converts one raw event
// and looks again, until a match is found or raw is empty. This happens even when peeking, so
// conversion uses the focus and capture of the moment it is asked for.
bool takeInput(HWND filter, UINT first, UINT last, bool remove, MSG& out) {
    InputState& s = input();
    for (;;) {
        bool swallowed = false;
        for (size_t i = 0; i < s.ready.size(); ++i) {
            MSG m = s.ready[i];
            if (!matchesFilter(filter, m.hwnd, first, last, m.message)) {
                continue;
            }
            // When peeking, the message stays queued and sync is left unchanged.
            if (!remove) {
                out = m;
                return true;
            }
            // The message is removed and noted in sync before the keyboard hooks run, so even a
            // swallowed key changes GetKeyState.
            s.ready.erase(s.ready.begin() + ptrdiff_t(i));
            noteRemoved(m);
            if (isKeyMessage(m.message) && callKeyboardHooks(HC_ACTION, m.wParam, m.lParam)) {
                // A hook took the key: it never reaches a window.
                swallowed = true;
                break;
            }
            out = m;
            return true;
        }
        // After a swallowed key, the scan restarts from the front of ready.
        if (swallowed) {
            continue;
        }
        if (s.raw.empty()) {
            return false;
        }
        RawEvent ev = s.raw.front();
        s.raw.pop_front();
        MSG m;
        // Raw events that make no message are dropped.
        if (ev.keyboard ? convertKey(ev, m) : convertMouse(ev, m)) {
            input().ready.push_back(m);
        }
    }
}

// True even when the waiting raw events would make no message.
bool inputPending() {
    return !input().raw.empty() || !input().ready.empty();
}

// Drops hwnd's converted messages and forgets it as the tracked and last-press window, so no later
// leave message or double click refers to it. Raw events have no window yet and stay queued.
void purgeInput(HWND hwnd) {
    InputState& s = input();
    for (auto it = s.ready.begin(); it != s.ready.end();) {
        it = it->hwnd == hwnd ? s.ready.erase(it) : std::next(it);
    }
    if (s.tracking == hwnd) {
        s.tracking = nullptr;
    }
    if (s.lastDownWindow == hwnd) {
        s.lastDownWindow = nullptr;
    }
}

POINT cursorPosition() {
    return input().cursor;
}

// Empties both queues, releases every key, moves the cursor to 0,0 and ends tracking; only the
// double-click time survives.
void resetInput() {
    InputState& s = input();
    UINT dbl = s.doubleClickTime;
    s = InputState{};
    s.doubleClickTime = dbl;
}

} // namespace tvp::user

using namespace tvp::user;

extern "C" {

// cbSize must equal sizeof(INPUT). Entries of other types are skipped but still counted in the
// return value. Events are only queued here; takeInput turns them into messages later.
UINT WINAPI SendInput(UINT cInputs, LPINPUT pInputs, int cbSize) {
    if (cbSize != int(sizeof(INPUT)) || (cInputs && !pInputs)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (UINT i = 0; i < cInputs; ++i) {
        switch (pInputs[i].type) {
        case INPUT_MOUSE:
            sendMouse(pInputs[i].mi);
            break;
        case INPUT_KEYBOARD:
            sendKey(pInputs[i].ki);
            break;
        default:
            break;
        }
    }
    return cInputs;
}

// Wraps the call as a single INPUT with time 0, so the virtual clock supplies the time.
void WINAPI keybd_event(BYTE bVk, BYTE bScan, DWORD dwFlags, ULONG_PTR dwExtraInfo) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki = KEYBDINPUT{bVk, bScan, dwFlags, 0, dwExtraInfo};
    SendInput(1, &in, sizeof in);
}

// dx and dy are reinterpreted as LONG, so negative relative moves pass through.
void WINAPI mouse_event(DWORD dwFlags, DWORD dx, DWORD dy, DWORD dwData, ULONG_PTR dwExtraInfo) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi = MOUSEINPUT{LONG(dx), LONG(dy), dwData, dwFlags, 0, dwExtraInfo};
    SendInput(1, &in, sizeof in);
}

// Always returns TRUE; coordinates off the screen are clamped.
BOOL WINAPI SetCursorPos(int X, int Y) {
    moveCursor(X, Y);
    // Moving the cursor moves the mouse: the window under it hears of it as from the hand.
    queueMouse(MouseKind::Move, 0, DWORD(tvp::kernel::clockNow()));
    return TRUE;
}

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
    if (!lpPoint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpPoint = input().cursor;
    return TRUE;
}

// Reads sync: the high bit 0x8000 means down, and the low bit is the toggle. Caps Lock toggled on
// and then released gives 0x0001.
SHORT WINAPI GetKeyState(int nVirtKey) {
    BYTE k = input().sync[nVirtKey & 0xFF];
    return SHORT(((k & kDown) ? 0x8000 : 0) | (k & kToggled));
}

// Reports only the down bit of async, with no toggle bit.
SHORT WINAPI GetAsyncKeyState(int vKey) {
    return SHORT((input().async[vKey & 0xFF] & kDown) ? 0x8000 : 0);
}

// Copies all 256 sync bytes with their 0x80 and 0x01 bits as stored.
BOOL WINAPI GetKeyboardState(PBYTE lpKeyState) {
    if (!lpKeyState) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::copy(std::begin(input().sync), std::end(input().sync), lpKeyState);
    return TRUE;
}

// Supports three mapping types; any other type returns 0.
UINT WINAPI MapVirtualKeyW(UINT uCode, UINT uMapType) {
    switch (uMapType) {
    case MAPVK_VK_TO_VSC:
        return scanCode(uCode);
    case MAPVK_VSC_TO_VK:
        // Walks virtual keys 1-255, skipping the generic modifiers so the left key matches first,
        // then reports the generic key: 0x2A finds VK_LSHIFT and returns VK_SHIFT.
        for (UINT vk = 1; vk < 256; ++vk) {
            if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || scanCode(vk) != uCode) {
                continue;
            }
            // The generic modifier keys stand for their left keys.
            if (vk == VK_LSHIFT) {
                return VK_SHIFT;
            }
            if (vk == VK_LCONTROL) {
                return VK_CONTROL;
            }
            if (vk == VK_LMENU) {
                return VK_MENU;
            }
            return vk;
        }
        return 0;
    // The unshifted character, with letters made upper case: 'A' gives 'a', which becomes 'A'.
    // Keys without a character give 0.
    case MAPVK_VK_TO_CHAR: {
        char16_t c = usCharacter(uCode, false, false, false, false);
        return (c >= u'a' && c <= u'z') ? UINT(c - u'a' + u'A') : UINT(c);
    }
    default:
        return 0;
    }
}

UINT WINAPI GetDoubleClickTime(void) {
    return input().doubleClickTime;
}

BOOL WINAPI SetDoubleClickTime(UINT uInterval) {
    // 0 restores the 500 ms default; larger values are capped at 5000.
    input().doubleClickTime = uInterval ? std::min<UINT>(uInterval, 5000) : kDefaultDoubleClickTime;
    return TRUE;
}

// Returns TRUE for any key message, including releases and key-downs that make no character, and
// FALSE for everything else; only key-downs can post a character.
BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
    if (!lpMsg || !isKeyMessage(lpMsg->message)) {
        return FALSE;
    }
    if (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN) {
        return TRUE;
    }
    InputState& s = input();
    char16_t c = 0;
    // VK_PACKET takes the next queued character; if the queue is empty, nothing is posted.
    if (lpMsg->wParam == kPacket) {
        if (!s.packets.empty()) {
            c = s.packets.front();
            s.packets.pop_front();
        }
    } else {
        // Modifiers come from sync, which already includes this key-down because takeInput noted
        // it when removing the message.
        c = usCharacter(UINT(lpMsg->wParam), isDown(s.sync, VK_SHIFT), (s.sync[VK_CAPITAL] & kToggled) != 0,
                        isDown(s.sync, VK_CONTROL), isDown(s.sync, VK_MENU));
    }
    if (c) {
        UINT message = lpMsg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
        // The character message reuses the key-down's window, lParam, time and point.
        postFront(MSG{lpMsg->hwnd, message, WPARAM(c), lpMsg->lParam, lpMsg->time, lpMsg->pt});
    }
    return TRUE;
}

// Only TME_LEAVE is acted on, and one window is tracked at a time: a new request replaces the old
// window without sending it a leave message.
BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) {
    if (!lpEventTrack || lpEventTrack->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    InputState& s = input();
    // A query reports the tracked window and TME_LEAVE, or 0 when nothing is tracked; the hover
    // time is always 0.
    if (lpEventTrack->dwFlags & TME_QUERY) {
        lpEventTrack->dwFlags = s.tracking ? TME_LEAVE : 0;
        lpEventTrack->hwndTrack = s.tracking;
        lpEventTrack->dwHoverTime = 0;
        return TRUE;
    }
    HWND hwnd = lpEventTrack->hwndTrack;
    if (!findOrFail(hwnd)) {
        return FALSE;
    }
    // Cancelling clears tracking only when hwnd is the window being tracked.
    if (lpEventTrack->dwFlags & TME_CANCEL) {
        if ((lpEventTrack->dwFlags & TME_LEAVE) && s.tracking == hwnd) {
            s.tracking = nullptr;
        }
        return TRUE;
    }
    if (lpEventTrack->dwFlags & TME_LEAVE) {
        int hit;
        // While a window has capture, it counts as the window under the cursor.
        HWND under = captureWindow() ? captureWindow() : hitTestPoint(s.cursor, hit);
        if (under != hwnd || (!captureWindow() && hit != HTCLIENT)) {
            // The cursor is already elsewhere: the window hears so at once.
            PostMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
        } else {
            s.tracking = hwnd;
        }
    }
    return TRUE;
}

} // extern "C"
