// A program written against the standard names alone: it makes a dialog from a template in memory,
// drives it with SendInput and a GetMessageW / IsDialogMessageW / DispatchMessageW loop, and checks the
// focus, the messages and the results the documentation promises. Exits 0 when all hold.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int g_failures = 0;

// Prints the failure and keeps running, so every broken expectation shows up in one run.
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++g_failures;
    }
}

// A push button of the program's own: it answers WM_GETDLGCODE and reports clicks.
LRESULT CALLBACK buttonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // IsDialogMessageW asks this to learn what kind of control it is. Only the BS_DEFPUSHBUTTON
    // style decides whether this button reports itself as the default, which Enter then presses.
    if (msg == WM_GETDLGCODE) {
        return DLGC_BUTTON | ((GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON
                                  ? DLGC_DEFPUSHBUTTON
                                  : DLGC_UNDEFPUSHBUTTON);
    }
    // A click is reported only on button release. Key messages go to DefWindowProcW, so Space
    // never makes a BN_CLICKED here.
    if (msg == WM_LBUTTONUP) {
        SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                     reinterpret_cast<LPARAM>(hwnd));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Also serves as the class of the owner window in main.
LRESULT CALLBACK editProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_GETDLGCODE) {
        // DLGC_WANTCHARS makes IsDialogMessageW pass WM_CHAR through to the control instead of
        // treating the characters as mnemonics.
        return DLGC_WANTCHARS | DLGC_HASSETSEL;
    }
    if (msg == WM_CHAR) {
        char16_t text[64] = {};
        // Reads up to 62 characters. A new character is added only when n < 62, which leaves room
        // for it and a terminator in 64: at n = 61 it writes index 61 and puts 0 at 62.
        int n = GetWindowTextW(hwnd, text, 63);
        if (n < 62) {
            text[n] = char16_t(wp);
            text[n + 1] = 0;
            SetWindowTextW(hwnd, text);
        }
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

std::vector<uint32_t> dialogTemplate() {
    std::vector<BYTE> b;
    auto word = [&b](WORD w) {
        b.push_back(BYTE(w & 0xFF));
        b.push_back(BYTE(w >> 8));
    };
    auto dword = [&word](DWORD d) {
        word(WORD(d & 0xFFFF));
        word(WORD(d >> 16));
    };
    auto text = [&word](const char16_t* s) {
        for (; *s; ++s) {
            word(*s);
        }
        word(0);
    };
    auto item = [&](const char16_t* cls, const char16_t* title, WORD id, DWORD style, short x, short y, short cx,
                    short cy) {
        while (b.size() % 4) {
            b.push_back(0);
        }
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        for (short v : {x, y, cx, cy}) {
            word(WORD(v));
        }
        word(id);
        text(cls);
        text(title);
        word(0);
    };
    dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE);
    dword(0);
    // Item count, written directly since the three items below are fixed.
    word(3);
    for (short v : {short(10), short(10), short(160), short(60)}) {
        word(WORD(v));
    }
    word(0);
    word(0);
    text(u"Outside");
    word(8);
    text(u"MS Shell Dlg");
    // WS_GROUP on the edit and on OK starts a new group at each; Tab moves from the edit to OK,
    // the next tab stop.
    item(u"OutsideEdit", u"", 100, WS_TABSTOP | WS_GROUP, 7, 7, 100, 12);
    item(u"OutsideButton", u"OK", IDOK, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 7, 30, 50, 14);
    item(u"OutsideButton", u"Cancel", IDCANCEL, WS_TABSTOP, 60, 30, 50, 14);
    // Zero-padded DWORD storage keeps the template DWORD-aligned.
    std::vector<uint32_t> aligned((b.size() + 3) / 4, 0);
    std::memcpy(aligned.data(), b.data(), b.size());
    return aligned;
}

// Only WM_SETFONT, WM_INITDIALOG and WM_COMMAND are kept, in arrival order.
std::vector<UINT> g_dialogMessages;
// The handle of the control that WM_INITDIALOG says will get the focus.
WPARAM g_initFocusParam = 0;

INT_PTR CALLBACK dialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG || msg == WM_COMMAND || msg == WM_SETFONT) {
        g_dialogMessages.push_back(msg);
    }
    if (msg == WM_INITDIALOG) {
        g_initFocusParam = wp;
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
        // A dialog with the WS_CHILD style is not ended by OK or Cancel.
        if (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) {
            return TRUE;
        }
        // 100 for OK and 200 for Cancel become the return value of DialogBoxIndirectParamW.
        EndDialog(hwnd, LOWORD(wp) == IDOK ? 100 : 200);
        return TRUE;
    }
    return FALSE;
}

void key(WORD vk, DWORD flags = 0) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = flags;
    SendInput(1, &in, sizeof(in));
}

void tap(WORD vk) {
    key(vk);
    key(vk, KEYEVENTF_KEYUP);
}

} // namespace

int main() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = buttonProc;
    wc.lpszClassName = u"OutsideButton";
    // The same zeroed WNDCLASSW is reused; only the procedure and the name change between
    // registrations.
    check(RegisterClassW(&wc) != 0, "register the button class");
    wc.lpfnWndProc = editProc;
    wc.lpszClassName = u"OutsideEdit";
    check(RegisterClassW(&wc) != 0, "register the edit class");
    std::vector<uint32_t> t = dialogTemplate();
    const DLGTEMPLATE* dlgTemplate = reinterpret_cast<const DLGTEMPLATE*>(t.data());

    // A modeless dialog in the program's own message loop.
    HWND dialog = CreateDialogIndirectParamW(nullptr, dlgTemplate, nullptr, dialogProc, 0);
    check(dialog != nullptr, "the dialog is made");
    HWND edit = GetDlgItem(dialog, 100);
    check(g_dialogMessages.size() >= 2 && g_dialogMessages[0] == WM_SETFONT &&
              g_dialogMessages[1] == WM_INITDIALOG,
          "WM_SETFONT comes before WM_INITDIALOG");
    check(reinterpret_cast<HWND>(g_initFocusParam) == edit, "WM_INITDIALOG names the first tab stop");
    check(GetFocus() == edit, "TRUE from WM_INITDIALOG focuses the first tab stop");
    // Typing reaches the edit; Tab moves to OK; Enter presses it; the program then quits.
    tap('H');
    tap('I');
    tap(VK_TAB);
    MSG msg;
    int guard = 0;
    // Drains the queued keys without waiting, stopping after 1000 messages.
    while (++guard < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    char16_t text[16] = {};
    GetWindowTextW(edit, text, 16);
    // TranslateMessage turns 'H' and 'I' into WM_CHAR 'h' and 'i' when Shift is not down.
    check(text[0] == u'h' && text[1] == u'i' && text[2] == 0, "typed characters reach the focused edit");
    check(GetFocus() == GetDlgItem(dialog, IDOK), "Tab moves the focus to the next tab stop");
    g_dialogMessages.clear();
    tap(VK_ESCAPE);
    // WM_QUIT is returned only when the queue holds nothing else, so the Escape keys are handled
    // before the loop ends.
    PostQuitMessage(0);
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    check(g_dialogMessages.size() == 1 && g_dialogMessages[0] == WM_COMMAND, "Escape is a command");
    RECT r{0, 0, 4, 8};
    // Four horizontal dialog units are one base unit and eight vertical units are one. A right of
    // 6 and a bottom of 13 mean base units of 6 and 13, which match what the drawing test measures
    // for this font.
    check(MapDialogRect(dialog, &r) && r.right == 6 && r.bottom == 13, "dialog units of MS Shell Dlg 8");
    DestroyWindow(dialog);
    check(!IsWindow(dialog), "the dialog is gone");

    // A modal dialog: input waiting in the queue is what the user does inside its loop.
    HWND owner = CreateWindowExW(0, u"OutsideEdit", u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
    // Queued before the modal run starts, so the dialog's own loop reads Enter. IsDialogMessageW
    // sends IDOK for the default button, and dialogProc ends the run with 100.
    tap(VK_RETURN);
    INT_PTR result = DialogBoxIndirectParamW(nullptr, dlgTemplate, owner, dialogProc, 0);
    check(result == 100, "Enter presses the default button OK, which ends the modal run");
    check(IsWindowEnabled(owner), "the owner is enabled again");
    // Two Tabs and a Space do nothing that ends the dialog. Escape then sends IDCANCEL, and
    // dialogProc returns 200.
    tap(VK_TAB);
    tap(VK_TAB);
    tap(VK_SPACE); // our button does not click on Space: nothing
    tap(VK_ESCAPE);
    result = DialogBoxIndirectParamW(nullptr, dlgTemplate, owner, dialogProc, 0);
    check(result == 200, "Escape presses Cancel");
    // A template that runs past its end is refused by the sized reader only; a null template fails.
    check(DialogBoxIndirectParamW(nullptr, nullptr, owner, dialogProc, 0) == -1, "a null template fails");
    DestroyWindow(owner);
    if (g_failures == 0) {
        std::printf("dialogs: all checks passed\n");
    }
    return g_failures == 0 ? 0 : 1;
}
