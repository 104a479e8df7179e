/*
 * Holds one shared message log, the three test window procedures, and helpers that register those
 * classes, drain the queue through IsDialogMessageW and inject keystrokes. The button, edit and
 * label procedures answer WM_GETDLGCODE as their kind of control would, and each appends every
 * message it receives to the log before handling it, so tests read the order of delivery from
 * log(). registerTestClasses must run before a template naming these classes is turned into a
 * dialog. Keys sent by pressKey reach the dialog only when pump takes them off the queue.
 */
#include "DialogFixture.h"

namespace dialogtest {

// A function-local static, built on first use and shared by every procedure and test; tests clear
// it themselves.
std::vector<Seen>& log() {
    static std::vector<Seen> seen;
    return seen;
}

namespace {

// The check state lives in GWLP_USERDATA, so BM_GETCHECK answers 0 until a BM_SETCHECK stores its
// wParam there.
LRESULT CALLBACK buttonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    log().push_back({hwnd, msg, wp, lp});
    LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    switch (msg) {
    case WM_GETDLGCODE:
        switch (style & BS_TYPEMASK) {
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        default:
            return DLGC_BUTTON;
        }
    case BM_GETCHECK:
        return GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    case BM_SETCHECK:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(wp));
        return 0;
    case BM_SETSTYLE:
        // Replaces only the BS_ type bits and keeps the rest, so a BS_DEFPUSHBUTTON given
        // BS_PUSHBUTTON reports DLGC_UNDEFPUSHBUTTON at its next WM_GETDLGCODE.
        SetWindowLongW(hwnd, GWL_STYLE, LONG((DWORD(style) & ~DWORD(BS_TYPEMASK)) | (DWORD(wp) & BS_TYPEMASK)));
        return 0;
    case BM_CLICK:
        // Sent synchronously, so the parent's WM_COMMAND with BN_CLICKED is logged before BM_CLICK
        // returns.
        SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                     reinterpret_cast<LPARAM>(hwnd));
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

LRESULT CALLBACK editProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    log().push_back({hwnd, msg, wp, lp});
    if (msg == WM_GETDLGCODE) {
        return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK labelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    log().push_back({hwnd, msg, wp, lp});
    if (msg == WM_GETDLGCODE) {
        return DLGC_STATIC;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

} // namespace

// The static flag turns later calls into no-ops; RegisterClassExW results are not checked.
void registerTestClasses() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    struct {
        const char16_t* name;
        WNDPROC proc;
    } classes[] = {{u"TestButton", buttonProc}, {u"TestEdit", editProc}, {u"TestLabel", labelProc}};
    for (auto& c : classes) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = c.proc;
        wc.lpszClassName = c.name;
        RegisterClassExW(&wc);
    }
}

void pump(HWND dialog) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Once the dialog is gone, messages still queued go through plain dispatch instead of
        // IsDialogMessageW.
        if (!IsWindow(dialog) || !IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

void pressKey(WORD vk, bool shift, bool alt) {
    std::vector<INPUT> inputs;
    auto key = [&inputs](WORD k, bool up) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = k;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(in);
    };
    // Modifiers go down before the key and come up after it in reverse order, so Shift+Alt+X sends
    // six events in one SendInput call.
    if (shift) {
        key(VK_SHIFT, false);
    }
    if (alt) {
        key(VK_MENU, false);
    }
    key(vk, false);
    key(vk, true);
    if (alt) {
        key(VK_MENU, true);
    }
    if (shift) {
        key(VK_SHIFT, true);
    }
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

} // namespace dialogtest
