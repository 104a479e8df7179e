// A program written against the standard names alone: a modeless property sheet of three pages made
// from templates in memory, driven by clicks that SendInput makes on the sheet's tabs and buttons, in a
// message loop that passes each message to the sheet with PSM_ISDIALOGMESSAGE. One page refuses to be
// left once. It checks that the pages hear what the documentation promises, in order. Exits 0 when all
// hold.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a modeless three-page sheet from dialog templates made in memory and drives it with
// synthesized mouse clicks. pageProc appends each page's WM_INITDIALOG and notifications to
// g_events. After each step, heard compares that list with the expected sequence and then empties
// it. Every click is followed by pump, so events appear only once the sheet has handled the click.
// g_refusalsLeft lets page 1 veto leaving it exactly once, and failures are counted in g_failures
// for the exit status.
int g_failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++g_failures;
    }
}

// A page template: caption, font, an edit and a check box.
std::vector<DWORD> pageTemplate(const char16_t* caption) {
    // Built as 16-bit words because a dialog template is a sequence of WORDs. DWORD fields are
    // stored low word first.
    std::vector<WORD> w;
    auto dword = [&w](DWORD d) {
        w.push_back(WORD(d & 0xFFFF));
        w.push_back(WORD(d >> 16));
    };
    auto text = [&w](const char16_t* s) {
        for (; *s; ++s) {
            w.push_back(WORD(*s));
        }
        w.push_back(0);
    };
    auto item = [&](DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls,
                    const char16_t* title) {
        // Each item template must start on a DWORD boundary, so a pad word is added when the word
        // count is odd.
        if (w.size() % 2) {
            w.push_back(0);
        }
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        // 0xFFFF followed by cls names a predefined window class by ordinal: 0x0081 is an edit
        // control and 0x0080 is a button.
        w.insert(w.end(), {WORD(x), WORD(y), WORD(cx), WORD(cy), id, 0xFFFF, cls});
        text(title);
        // A creation-data size of zero follows each item.
        w.push_back(0);
    };
    dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    dword(0);
    // Two items at position 0,0 in a dialog 180 by 100 units, followed by zero words for no menu
    // and the default class.
    w.insert(w.end(), {2, 0, 0, 180, 100, 0, 0});
    text(caption);
    // The point size that DS_SETFONT requires right after the caption, followed by the face name.
    w.push_back(8);
    text(u"MS Shell Dlg");
    item(WS_TABSTOP | WS_BORDER, 10, 10, 100, 14, 100, 0x0081, u"");
    item(WS_TABSTOP | BS_AUTOCHECKBOX, 10, 32, 100, 12, 101, 0x0080, u"Both sides");
    // The words are copied into DWORDs so the template starts DWORD-aligned. An odd word count is
    // rounded up, and the extra half stays zero.
    std::vector<DWORD> aligned((w.size() + 1) / 2);
    std::memcpy(aligned.data(), w.data(), w.size() * sizeof(WORD));
    return aligned;
}

struct Event {
    int page;
    UINT what; // 0 for WM_INITDIALOG, else the PSN_ code
    LPARAM lParam;
    bool operator==(const Event& o) const { return page == o.page && what == o.what && lParam == o.lParam; }
};
std::vector<Event> g_events;
int g_refusalsLeft = 1; // page 1 refuses to be left once

INT_PTR CALLBACK pageProc(HWND hwnd, UINT msg, WPARAM, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        // At WM_INITDIALOG, lp points to the PROPSHEETPAGE, whose lParam carries the page index
        // set in main. The index is stored in the window so that later notifications can tell the
        // pages apart.
        int page = int(reinterpret_cast<PROPSHEETPAGEW*>(lp)->lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, page);
        g_events.push_back(Event{page, 0, 0});
        return TRUE;
    }
    if (msg != WM_NOTIFY) {
        return FALSE;
    }
    int page = int(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    auto* n = reinterpret_cast<PSHNOTIFY*>(lp);
    switch (n->hdr.code) {
    case PSN_SETACTIVE:
    case PSN_APPLY:
    case PSN_RESET:
        // Only PSN_APPLY's lParam is recorded. The checks in main expect TRUE when OK caused the
        // apply and FALSE for Apply.
        g_events.push_back(Event{page, n->hdr.code, n->hdr.code == PSN_APPLY ? n->lParam : 0});
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
        return TRUE;
    case PSN_KILLACTIVE: {
        g_events.push_back(Event{page, n->hdr.code, 0});
        bool refuse = page == 1 && g_refusalsLeft > 0;
        if (refuse) {
            --g_refusalsLeft;
        }
        // A TRUE result for PSN_KILLACTIVE keeps the page active. The counter makes only the first
        // attempt to leave page 1 fail.
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, refuse);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Takes what is queued through the sheet's filter, as a modeless sheet's program must.
void pump(HWND sheet) {
    MSG msg;
    // guard bounds the loop so that a steady stream of messages cannot keep it running forever.
    for (int guard = 0; guard < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
        if (sheet && IsWindow(sheet) &&
            SendMessageW(sheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg))) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A left click at a point of a window's client area, as the mouse makes it.
void click(HWND window, POINT p, HWND sheet) {
    ClientToScreen(window, &p);
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT in[3] = {};
    in[0].type = INPUT_MOUSE;
    // Absolute coordinates are scaled to 0..65535 across the screen, rounded up. Example: x 960 on
    // a 1920-wide screen gives (960*65536+1919)/1920 = 32768.
    in[0].mi.dx = LONG((p.x * 65536LL + w - 1) / w);
    in[0].mi.dy = LONG((p.y * 65536LL + h - 1) / h);
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].type = INPUT_MOUSE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[2].type = INPUT_MOUSE;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(3, in, sizeof(INPUT));
    // SendInput only queues the input, so the pump is what lets the sheet act on the click before
    // the caller looks at the events.
    pump(sheet);
}

void clickTab(HWND sheet, int index) {
    HWND tab = FindWindowExW(sheet, nullptr, u"SysTabControl32", nullptr);
    RECT r{};
    // The tab rectangle comes in the tab control's client coordinates, which click then converts
    // to screen coordinates.
    SendMessageW(tab, TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
    click(tab, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, sheet);
}

void clickButton(HWND sheet, int id) {
    HWND b = GetDlgItem(sheet, id);
    RECT r{};
    GetClientRect(b, &r);
    click(b, POINT{r.right / 2, r.bottom / 2}, sheet);
}

bool heard(std::vector<Event> expected, const char* what) {
    // The whole sequence must match in order. The list is cleared either way, so each step is
    // judged only on the events it caused.
    bool same = g_events == expected;
    check(same, what);
    if (!same) {
        for (const Event& e : g_events) {
            std::fprintf(stderr, "  page %d heard %d (%ld)\n", e.page, int(e.what), long(e.lParam));
        }
    }
    g_events.clear();
    return same;
}

int currentIndex(HWND sheet) {
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    // Turns the current page window into its zero-based index.
    return int(SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(page), 0));
}

} // namespace

int main() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES};
    check(InitCommonControlsEx(&icc) != FALSE, "the common controls are there");
    const char16_t* captions[] = {u"General", u"Paper", u"Finishing"};
    std::vector<std::vector<DWORD>> templates;
    HPROPSHEETPAGE pages[3] = {};
    for (int i = 0; i < 3; ++i) {
        templates.push_back(pageTemplate(captions[i]));
        PROPSHEETPAGEW psp{};
        psp.dwSize = sizeof psp;
        // PSP_PREMATURE creates page 0 together with the sheet. The other pages are created when
        // first shown, which is why their WM_INITDIALOG appears at the first switch to them.
        psp.dwFlags = PSP_DLGINDIRECT | (i == 0 ? PSP_PREMATURE : 0);
        psp.pResource = reinterpret_cast<LPCDLGTEMPLATEW>(templates.back().data());
        psp.pfnDlgProc = pageProc;
        psp.lParam = i;
        pages[i] = CreatePropertySheetPageW(&psp);
        check(pages[i] != nullptr, "a page is made");
    }
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_MODELESS;
    h.pszCaption = u"Outside";
    h.nPages = 3;
    h.phpage = pages;
    // With PSH_MODELESS, PropertySheetW returns the sheet window instead of running its own loop,
    // so main has to pump.
    HWND sheet = reinterpret_cast<HWND>(PropertySheetW(&h));
    check(sheet && IsWindow(sheet), "the modeless sheet is made");
    if (!sheet) {
        return 1;
    }
    pump(sheet);
    heard({{0, 0, 0}, {0, PSN_SETACTIVE, 0}}, "the first page is made and activated with the sheet");

    clickTab(sheet, 1);
    heard({{0, PSN_KILLACTIVE, 0}, {1, 0, 0}, {1, PSN_SETACTIVE, 0}},
          "a click on the second tab switches pages");
    check(currentIndex(sheet) == 1, "the second page is current");

    clickTab(sheet, 2);
    // A refused switch: page 1 hears PSN_KILLACTIVE and vetoes it, so page 2 is neither created
    // nor activated.
    heard({{1, PSN_KILLACTIVE, 0}}, "a page that refuses to be left is asked and nothing else happens");
    check(currentIndex(sheet) == 1, "the sheet stays on the refusing page");
    HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    check(SendMessageW(tab, TCM_GETCURSEL, 0, 0) == 1, "the tab stays on the refusing page");

    clickTab(sheet, 2);
    heard({{1, PSN_KILLACTIVE, 0}, {2, 0, 0}, {2, PSN_SETACTIVE, 0}}, "the second try switches");

    HWND apply = GetDlgItem(sheet, 0x3021);
    check(apply && !IsWindowEnabled(apply), "Apply starts disabled");
    HWND third = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    // Marking the third page as changed is what enables Apply.
    SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(third), 0);
    check(IsWindowEnabled(apply) != FALSE, "a changed page enables Apply");
    clickButton(sheet, 0x3021);
    // Apply first sends the current page PSN_KILLACTIVE, then sends PSN_APPLY with lParam FALSE to
    // every page in index order.
    heard({{2, PSN_KILLACTIVE, 0}, {0, PSN_APPLY, FALSE}, {1, PSN_APPLY, FALSE}, {2, PSN_APPLY, FALSE}},
          "Apply asks the current page, then tells every page in order");
    check(!IsWindowEnabled(apply), "a successful apply disables Apply");
    check(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0) != 0, "Apply leaves the sheet open");

    clickButton(sheet, IDOK);
    heard({{2, PSN_KILLACTIVE, 0}, {0, PSN_APPLY, TRUE}, {1, PSN_APPLY, TRUE}, {2, PSN_APPLY, TRUE}},
          "OK applies with lParam TRUE");
    // After OK the sheet reports no current page, but its window still exists until the program
    // destroys it.
    check(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0) == 0, "after OK the sheet has no current page");
    DestroyWindow(sheet);
    check(!IsWindow(sheet), "the program destroys the closed sheet");
    // The exit status is 0 only when every check along the way held.
    return g_failures == 0 ? 0 : 1;
}
