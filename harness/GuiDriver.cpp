// Test drivers of the window system.
#include "GuiDriver.h"

#include <tvp/testing/dialogs.h>
#include <tvp/testing/gdi.h>
#include <tvp/testing/windows.h>
#include <tvp/text.h>

#include <cstdio>

namespace harness {

namespace {

// The absolute mapping below assumes a screen of this size; coordinates are scaled against these
// numbers, not against the display's real metrics.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

void sendInputs(INPUT* in, UINT n) {
    // SendInput's count of inserted events is not looked at.
    SendInput(n, in, sizeof(INPUT));
}

// The absolute input coordinates (0 to 65535 across the screen) that land exactly on a pixel.
INPUT absoluteMove(POINT screen) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    // x scales with truncation and y with rounding up: x = 512 gives 512 * 65536 / 1024 = 32768,
    // while y = 1 gives (65536 + 767) / 768 = 86 where plain division would give 85.
    in.mi.dx = LONG((long long)screen.x * 65536 / kScreenWidth);
    in.mi.dy = LONG(((long long)screen.y * 65536 + kScreenHeight - 1) / kScreenHeight);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return in;
}

DWORD buttonFlag(Button b, bool down) {
    switch (b) {
    case Button::Right:
        return down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
    case Button::Middle:
        return down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
    default:
        return down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    }
}

POINT toScreen(HWND window, POINT client) {
    ClientToScreen(window, &client);
    return client;
}

// The key and Shift state that make a character on a US keyboard; false when none does.
bool keyFor(char16_t c, UINT& vk, bool& shift) {
    // Shift is cleared first so that a false return leaves it false; vk is written only when true
    // is returned.
    shift = false;
    if (c >= u'a' && c <= u'z') {
        vk = UINT(c - u'a' + 'A');
        return true;
    }
    if (c >= u'A' && c <= u'Z') {
        vk = UINT(c);
        shift = true;
        return true;
    }
    if (c >= u'0' && c <= u'9') {
        vk = UINT(c);
        return true;
    }
    // A character's position in this string is the digit key that makes it with Shift: ')' at 0 is
    // Shift+0, '!' at 1 is Shift+1.
    static const std::u16string_view shiftedDigits = u")!@#$%^&*(";
    if (auto p = shiftedDigits.find(c); p != std::u16string_view::npos) {
        vk = UINT('0' + p);
        shift = true;
        return true;
    }
    struct Key {
        char16_t plain;
        char16_t shifted;
        UINT vk;
    };
    static const Key keys[] = {
        {u' ', 0, VK_SPACE},          {u'\r', 0, VK_RETURN},        {u'\n', 0, VK_RETURN},
        {u'\t', 0, VK_TAB},           {u'\b', 0, VK_BACK},          {u';', u':', VK_OEM_1},
        {u'=', u'+', VK_OEM_PLUS},    {u',', u'<', VK_OEM_COMMA},   {u'-', u'_', VK_OEM_MINUS},
        {u'.', u'>', VK_OEM_PERIOD},  {u'/', u'?', VK_OEM_2},       {u'`', u'~', VK_OEM_3},
        {u'[', u'{', VK_OEM_4},       {u'\\', u'|', VK_OEM_5},      {u']', u'}', VK_OEM_6},
        {u'\'', u'"', VK_OEM_7},
    };
    for (const auto& k : keys) {
        // The nonzero check keeps a NUL character from matching entries whose shifted form is 0;
        // Shift is set only when c is the shifted form, so '\r' and '\n' both give plain Return.
        if (k.plain == c || (k.shifted && k.shifted == c)) {
            vk = k.vk;
            shift = k.shifted == c;
            return true;
        }
    }
    return false;
}

std::string hex(DWORD v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", unsigned(v));
    return buf;
}

// Appends one line for h, then recurses depth-first over its children in the order GetWindow
// returns them, each indented two more spaces.
void describe(HWND h, int depth, std::string& out) {
    WCHAR cls[128] = {};
    GetClassNameW(h, cls, 128);
    int n = GetWindowTextLengthW(h);
    std::u16string text(size_t(n) + 1, u'\0');
    GetWindowTextW(h, text.data(), n + 1);
    text.resize(size_t(n));
    RECT r;
    GetWindowRect(h, &r);
    LONG style = GetWindowLongW(h, GWL_STYLE);
    // Child rectangles are mapped from screen to the parent's client coordinates; top-level ones
    // stay in screen coordinates.
    if (style & WS_CHILD) {
        MapWindowPoints(nullptr, GetAncestor(h, GA_PARENT), reinterpret_cast<POINT*>(&r), 2);
    }
    out += std::string(size_t(depth) * 2, ' ');
    out += tvp::toUtf8(cls);
    out += " \"" + tvp::toUtf8(text) + "\"";
    if (style & WS_CHILD) {
        out += " id=" + std::to_string(GetDlgCtrlID(h));
    }
    out += " style=" + hex(DWORD(style));
    out += " rect=(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
    out += IsWindowVisible(h) ? " visible" : " hidden";
    out += IsWindowEnabled(h) ? " enabled" : " disabled";
    if (GetFocus() == h) {
        out += " focus";
    }
    out += "\n";
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        describe(c, depth + 1, out);
    }
}

} // namespace

int pumpUntilIdle(int limit) {
    MSG msg;
    int count = 0;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The quit request belongs to the program's own loop: put it back for that loop.
            PostQuitMessage(int(msg.wParam));
            return count;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        // After limit dispatched messages the call gives up with -1, even if the queue would have
        // been empty on the next peek.
        if (++count >= limit) {
            return -1;
        }
    }
    return count;
}

void queueMouseMove(POINT screen) {
    INPUT in = absoluteMove(screen);
    sendInputs(&in, 1);
}

void queueButton(Button button, bool down) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = buttonFlag(button, down);
    sendInputs(&in, 1);
}

void moveMouse(HWND window, POINT client) {
    queueMouseMove(toScreen(window, client));
    pumpUntilIdle();
}

void click(HWND window, POINT client, Button button) {
    POINT p = toScreen(window, client);
    // Move, button down and button up go in one SendInput call, so all three are queued before any
    // pumping.
    INPUT in[3] = {absoluteMove(p), {}, {}};
    in[1].type = in[2].type = INPUT_MOUSE;
    in[1].mi.dwFlags = buttonFlag(button, true);
    in[2].mi.dwFlags = buttonFlag(button, false);
    sendInputs(in, 3);
    pumpUntilIdle();
}

void doubleClick(HWND window, POINT client, Button button) {
    // Two full clicks at the same point, each pumped; any double-click message comes from the
    // window system pairing them.
    click(window, client, button);
    click(window, client, button);
}

void drag(HWND window, POINT from, POINT to, int steps, Button button) {
    POINT a = toScreen(window, from), b = toScreen(window, to);
    queueMouseMove(a);
    // Pumping after the button goes down lets the target handle it, and take capture if it does,
    // before the first move arrives.
    queueButton(button, true);
    pumpUntilIdle();
    // Fewer than one step becomes one: a single move straight to the end point.
    steps = steps < 1 ? 1 : steps;
    for (int i = 1; i <= steps; ++i) {
        // Integer steps from a toward b: from x 0 to x 10 in 4 steps the cursor visits 2, 5, 7 and
        // 10, so the last step lands on b.
        queueMouseMove(POINT{a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps});
        pumpUntilIdle();
    }
    queueButton(button, false);
    pumpUntilIdle();
}

void queueKey(UINT virtualKey, bool down) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = WORD(virtualKey);
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    sendInputs(&in, 1);
}

void pressKey(UINT virtualKey, unsigned modifiers) {
    // Modifiers go down Ctrl, Shift, Alt and come up in reverse order, all queued before the
    // single pump at the end.
    if (modifiers & Ctrl) {
        queueKey(VK_CONTROL, true);
    }
    if (modifiers & Shift) {
        queueKey(VK_SHIFT, true);
    }
    if (modifiers & Alt) {
        queueKey(VK_MENU, true);
    }
    queueKey(virtualKey, true);
    queueKey(virtualKey, false);
    if (modifiers & Alt) {
        queueKey(VK_MENU, false);
    }
    if (modifiers & Shift) {
        queueKey(VK_SHIFT, false);
    }
    if (modifiers & Ctrl) {
        queueKey(VK_CONTROL, false);
    }
    pumpUntilIdle();
}

void typeText(std::u16string_view text) {
    for (char16_t c : text) {
        UINT vk;
        bool shift;
        if (keyFor(c, vk, shift)) {
            if (shift) {
                queueKey(VK_SHIFT, true);
            }
            queueKey(vk, true);
            queueKey(vk, false);
            if (shift) {
                queueKey(VK_SHIFT, false);
            }
        } else {
            // A character outside the table is sent as a down and up of its UTF-16 unit with
            // KEYEVENTF_UNICODE, never with Shift.
            INPUT in[2] = {};
            in[0].type = in[1].type = INPUT_KEYBOARD;
            in[0].ki.wScan = in[1].ki.wScan = WORD(c);
            in[0].ki.dwFlags = KEYEVENTF_UNICODE;
            in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
            sendInputs(in, 2);
        }
        // Each character is pumped before the next is queued, so the target handles them one at a
        // time.
        pumpUntilIdle();
    }
}

std::string windowTree(HWND root) {
    std::string out;
    if (root) {
        describe(root, 0, out);
        return out;
    }
    // With a null root, each top-level window from the top of the z-order down becomes its own
    // tree at depth 0.
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
        describe(h, 0, out);
    }
    return out;
}

bool renderToPng(HWND window, const std::string& path) {
    RECT r;
    if (!GetWindowRect(window, &r)) {
        return false;
    }
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right - r.left, r.bottom - r.top);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // A failed PrintWindow skips writePng and still reaches the cleanup below.
    bool ok = PrintWindow(window, memory, 0) && tvp::writePng(bitmap, path);
    // The old object is selected back before the DC and bitmap are deleted, so the bitmap is no
    // longer selected when it is freed.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return ok;
}

IdleScript::IdleScript() {
    // Both the plain idle hook and the modal-loop handler lead into idle(), so one script feeds
    // the main loop and any modal loop from the same queue.
    tvp::setIdleHook([this](int kind, HWND window) { return idle(kind, window); });
    tvp::setModalIdleHandler([this](const tvp::ModalLoopIdle& i) { return idle(i.kind, i.window); });
}

IdleScript::~IdleScript() {
    // Clearing both hooks stops the window system from calling into a destroyed object.
    tvp::setIdleHook(nullptr);
    tvp::setModalIdleHandler(nullptr);
}

IdleScript& IdleScript::then(std::function<void()> step) {
    m_steps.push_back(std::move(step));
    return *this;
}

bool IdleScript::idle(int, HWND) {
    if (m_steps.empty()) {
        ++m_starved;
        return false;
    }
    // The step leaves the queue before it runs, so a step that opens a nested loop, which goes
    // idle in turn, hands that loop the next step and not itself again.
    auto step = std::move(m_steps.front());
    m_steps.pop_front();
    step();
    return true;
}

} // namespace harness
