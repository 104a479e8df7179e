// The property sheet: a dialog with a tab control (a tab per page, its text the page's title), OK,
// Cancel and Apply buttons, and the pages as child dialogs placed in the tab control's display area,
// only the current one shown. Pages marked PSP_PREMATURE are made with the sheet, the others when they
// are first shown. The sheet is as large as its largest page needs.
//
// The protocol with the pages: leaving a page asks it (PSN_KILLACTIVE; TRUE keeps it), a page that
// becomes current hears PSN_SETACTIVE, Apply and OK ask the current page to let go and then send
// PSN_APPLY to every page whose dialog exists, in page order, until one refuses; Cancel asks the
// current page (PSN_QUERYCANCEL; TRUE refuses) and then tells every page PSN_RESET. Any page may
// destroy the sheet, or remove pages, while it is told something: the sheet's record stays alive for
// the call and every step looks its pages up again.
#include "PropertySheet.h"

#include "../user/Dialog.h"

#include <winerror.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace tvp::comctl {

namespace {

constexpr int kTabId = 0x3020;
constexpr int kApplyId = 0x3021;
constexpr UINT kMaxPages = 100;

struct Sheet {
    HWND hwnd{nullptr};
    HWND tab{nullptr};
    DWORD flags{0};
    HINSTANCE instance{nullptr};
    PFNPROPSHEETCALLBACK callback{nullptr};
    std::vector<HPROPSHEETPAGE> pages;
    HPROPSHEETPAGE current{nullptr};
    HPROPSHEETPAGE start{nullptr};
    std::set<HWND> changed; // pages that reported changes (PSM_CHANGED) not yet applied
    RECT display{};         // where pages go, in the sheet's client coordinates
    SIZE pageSize{0, 0};
    bool modeless{false};
    bool closed{false}; // OK or Cancel accepted
    bool saved{false};  // an apply succeeded
    int restart{0};     // ID_PSRESTARTWINDOWS or ID_PSREBOOTSYSTEM once asked for
    bool destroyed{false};

    bool alive() const { return !destroyed && IsWindow(hwnd); }
    int indexOf(HPROPSHEETPAGE p) const {
        auto it = std::find(pages.begin(), pages.end(), p);
        return it == pages.end() ? -1 : int(it - pages.begin());
    }
    int indexOfWindow(HWND w) const {
        for (size_t i = 0; i < pages.size(); ++i) {
            if (w && pages[i]->hwnd == w) {
                return int(i);
            }
        }
        return -1;
    }
    HPROPSHEETPAGE at(int i) const { return i >= 0 && size_t(i) < pages.size() ? pages[size_t(i)] : nullptr; }
    INT_PTR result() const { return restart ? restart : saved ? 1 : 0; }
};

using SheetRef = std::shared_ptr<Sheet>;

std::unordered_map<HWND, SheetRef>& sheets() {
    static auto* map = new std::unordered_map<HWND, SheetRef>; // lives to the end of the process
    return *map;
}

SheetRef sheetOf(HWND hwnd) {
    auto it = sheets().find(hwnd);
    return it == sheets().end() ? nullptr : it->second;
}

// Tells a page something through WM_NOTIFY and answers its result (DWLP_MSGRESULT for a dialog).
LRESULT notifyPage(Sheet& s, HPROPSHEETPAGE page, UINT code, LPARAM lp = 0) {
    if (!livePage(page) || !page->hwnd || !IsWindow(page->hwnd)) {
        return 0;
    }
    PSHNOTIFY n{};
    n.hdr.hwndFrom = s.hwnd;
    n.hdr.idFrom = 0;
    n.hdr.code = code;
    n.lParam = lp;
    return SendMessageW(page->hwnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

bool created(HPROPSHEETPAGE page) {
    return livePage(page) && page->hwnd && IsWindow(page->hwnd);
}

void enableApply(Sheet& s, bool on) {
    if (HWND apply = GetDlgItem(s.hwnd, kApplyId)) {
        EnableWindow(apply, on);
    }
}

// Takes the page out of the sheet: its tab, its dialog and the page itself go.
void removeAt(Sheet& s, int index) {
    HPROPSHEETPAGE page = s.at(index);
    if (!page) {
        return;
    }
    s.pages.erase(s.pages.begin() + index);
    page->inSheet = false;
    if (s.tab) {
        SendMessageW(s.tab, TCM_DELETEITEM, WPARAM(index), 0);
    }
    if (page->hwnd) {
        s.changed.erase(page->hwnd);
        enableApply(s, !s.changed.empty());
    }
    if (s.current == page) {
        s.current = nullptr;
    }
    if (page->hwnd && IsWindow(page->hwnd)) {
        DestroyWindow(page->hwnd);
    }
    releasePage(page);
}

// Makes the page's dialog if it has none and places it in the display area. False when it cannot be
// made: the page has then been taken out of the sheet.
bool ensureCreated(const SheetRef& s, HPROPSHEETPAGE page) {
    if (created(page)) {
        return true;
    }
    HWND hwnd = createPageDialog(page, s->hwnd);
    if (!s->alive()) {
        return false;
    }
    if (!hwnd) {
        removeAt(*s, s->indexOf(page));
        return false;
    }
    // Pages lie above the tab control, so that the tabs' display area never covers them.
    SetWindowPos(hwnd, HWND_TOP, s->display.left, s->display.top, s->display.right - s->display.left,
                 s->display.bottom - s->display.top, SWP_NOACTIVATE);
    return s->alive() && livePage(page);
}

// Makes page the current one: it hears PSN_SETACTIVE, is shown, and the one before is hidden. The
// caller has already asked the old page to let go.
bool activate(const SheetRef& s, HPROPSHEETPAGE page) {
    if (!s->alive() || s->indexOf(page) < 0 || !ensureCreated(s, page)) {
        return false;
    }
    HPROPSHEETPAGE old = s->current;
    notifyPage(*s, page, PSN_SETACTIVE);
    if (!s->alive() || s->indexOf(page) < 0 || !created(page)) {
        return false;
    }
    s->current = page;
    SendMessageW(s->tab, TCM_SETCURSEL, WPARAM(s->indexOf(page)), 0);
    ShowWindow(page->hwnd, SW_SHOW);
    if (old && old != page && created(old)) {
        ShowWindow(old->hwnd, SW_HIDE);
    }
    if (!s->alive()) {
        return false;
    }
    // The focus stays on the tabs when it was there; otherwise it goes to the new page.
    HWND focus = GetFocus();
    if (focus != s->tab && created(page)) {
        if (HWND first = GetNextDlgTabItem(page->hwnd, nullptr, FALSE)) {
            SetFocus(first);
        }
    }
    return true;
}

// Asks the current page whether it may be left.
bool leaveCurrent(const SheetRef& s) {
    if (!created(s->current)) {
        return true;
    }
    LRESULT keep = notifyPage(*s, s->current, PSN_KILLACTIVE);
    return s->alive() && !keep;
}

// Switches to the page at index as the user does: the current page is asked first.
bool selectPage(const SheetRef& s, HPROPSHEETPAGE page) {
    if (!page || s->indexOf(page) < 0) {
        return false;
    }
    if (page == s->current) {
        return true;
    }
    if (!leaveCurrent(s) || s->indexOf(page) < 0) {
        // A refusal puts the tab back on the page that stays.
        if (s->alive() && s->current) {
            SendMessageW(s->tab, TCM_SETCURSEL, WPARAM(s->indexOf(s->current)), 0);
        }
        return false;
    }
    return activate(s, page);
}

// Apply (ok false) or the apply of OK (ok true). True when every page accepted.
bool applyAll(const SheetRef& s, bool ok) {
    if (!leaveCurrent(s)) {
        return false;
    }
    std::vector<HPROPSHEETPAGE> order = s->pages;
    for (HPROPSHEETPAGE page : order) {
        if (s->indexOf(page) < 0 || !created(page)) {
            continue;
        }
        LRESULT r = notifyPage(*s, page, PSN_APPLY, ok);
        if (!s->alive()) {
            return false;
        }
        if (r == PSNRET_INVALID) {
            // The sheet goes to the page that found its values wrong.
            if (s->indexOf(page) >= 0 && page != s->current) {
                activate(s, page);
            }
            return false;
        }
        if (r == PSNRET_INVALID_NOCHANGEPAGE) {
            return false;
        }
    }
    s->changed.clear();
    s->saved = true;
    enableApply(*s, false);
    return true;
}

void close(const SheetRef& s) {
    s->closed = true;
    if (!s->modeless) {
        // The modal loop may be waiting: it is woken to see the end.
        PostMessageW(s->hwnd, WM_NULL, 0, 0);
    }
}

void pressOk(const SheetRef& s) {
    if (applyAll(s, true) && s->alive()) {
        close(s);
    }
}

void pressCancel(const SheetRef& s, bool closeBox) {
    if (created(s->current)) {
        LRESULT refuse = notifyPage(*s, s->current, PSN_QUERYCANCEL);
        if (!s->alive() || refuse) {
            return;
        }
    }
    std::vector<HPROPSHEETPAGE> order = s->pages;
    for (HPROPSHEETPAGE page : order) {
        if (s->indexOf(page) >= 0 && created(page)) {
            notifyPage(*s, page, PSN_RESET, closeBox);
            if (!s->alive()) {
                return;
            }
        }
    }
    close(s);
}

void pressButton(const SheetRef& s, WPARAM which) {
    switch (which) {
    case PSBTN_OK:
        pressOk(s);
        break;
    case PSBTN_CANCEL:
        pressCancel(s, false);
        break;
    case PSBTN_APPLYNOW:
        applyAll(s, false);
        break;
    case PSBTN_HELP:
        notifyPage(*s, s->current, PSN_HELP);
        break;
    default:
        break;
    }
}

void insertTab(Sheet& s, int index, HPROPSHEETPAGE page) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(page->title.c_str());
    SendMessageW(s.tab, TCM_INSERTITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&item));
}

// Adds a page at the end: its tab, and its dialog at once when the page is premature.
bool addPage(const SheetRef& s, HPROPSHEETPAGE page) {
    if (!livePage(page) || page->inSheet || s->pages.size() >= kMaxPages) {
        return false;
    }
    page->inSheet = true;
    s->pages.push_back(page);
    insertTab(*s, int(s->pages.size()) - 1, page);
    if (page->psp()->dwFlags & PSP_PREMATURE) {
        ensureCreated(s, page);
    }
    if (s->alive() && !s->current && s->indexOf(page) >= 0 && s->tab) {
        // The first page of an empty sheet becomes current.
        activate(s, page);
    }
    return s->alive() && s->indexOf(page) >= 0;
}

// The page named by a PSM_ message: the handle when given, else the index.
HPROPSHEETPAGE pageNamed(const Sheet& s, WPARAM index, LPARAM handle) {
    if (handle) {
        auto page = reinterpret_cast<HPROPSHEETPAGE>(handle);
        return s.indexOf(page) >= 0 ? page : nullptr;
    }
    return s.at(int(index));
}

void setTitle(Sheet& s, DWORD style, LPCWSTR text) {
    if (!text || IS_INTRESOURCE(text)) {
        return;
    }
    std::u16string title = text;
    if (style & PSH_PROPTITLE) {
        title = u"Properties for " + title;
    }
    SetWindowTextW(s.hwnd, title.c_str());
}

// Ctrl+Tab and Ctrl+Page Down go to the next page, with Shift or Page Up to the one before, as a click
// on that tab would; the rest goes to the dialog manager.
BOOL sheetDialogMessage(const SheetRef& s, MSG* msg) {
    if (!msg || !(msg->hwnd == s->hwnd || IsChild(s->hwnd, msg->hwnd))) {
        return FALSE;
    }
    if (msg->message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 &&
        (msg->wParam == VK_TAB || msg->wParam == VK_NEXT || msg->wParam == VK_PRIOR)) {
        int count = int(s->pages.size());
        if (count > 1) {
            bool back = msg->wParam == VK_PRIOR || (msg->wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0);
            int from = std::max(0, s->indexOf(s->current));
            int to = (from + (back ? count - 1 : 1)) % count;
            selectPage(s, s->at(to));
        }
        return TRUE;
    }
    return IsDialogMessageW(s->hwnd, msg);
}

LRESULT answer(HWND hwnd, LRESULT value) {
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, value);
    return TRUE;
}

// Lays the sheet out around its pages: the tab control, the buttons under it at the right, the
// window's size.
void layout(Sheet& s) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(s.hwnd, WM_GETFONT, 0, 0));
    SIZE units = user::baseUnitsOfFont(font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    int mx = MulDiv(7, units.cx, 4), my = MulDiv(7, units.cy, 8);
    int bw = MulDiv(50, units.cx, 4), bh = MulDiv(14, units.cy, 8), gap = MulDiv(4, units.cx, 4);
    SIZE page{MulDiv(100, units.cx, 4), MulDiv(50, units.cy, 8)};
    for (HPROPSHEETPAGE p : s.pages) {
        page.cx = std::max(page.cx, p->size.cx);
        page.cy = std::max(page.cy, p->size.cy);
    }
    int ids[] = {IDHELP, kApplyId, IDCANCEL, IDOK};
    int buttons = 0;
    for (int id : ids) {
        if (GetDlgItem(s.hwnd, id)) {
            buttons += bw + (buttons ? gap : 0);
        }
    }
    RECT tab{mx, my, mx + page.cx, my + page.cy};
    SendMessageW(s.tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tab));
    // The row of buttons under the tabs fits the sheet however small its pages are.
    if (tab.right - tab.left < buttons) {
        page.cx += buttons - (tab.right - tab.left);
        tab.right = tab.left + buttons;
    }
    s.pageSize = page;
    OffsetRect(&tab, mx - tab.left, my - tab.top);
    SetWindowPos(s.tab, nullptr, tab.left, tab.top, tab.right - tab.left, tab.bottom - tab.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    s.display = tab;
    SendMessageW(s.tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&s.display));
    int y = tab.bottom + my;
    int x = tab.right;
    for (int id : ids) {
        if (HWND b = GetDlgItem(s.hwnd, id)) {
            x -= bw;
            SetWindowPos(b, nullptr, x, y, bw, bh, SWP_NOZORDER | SWP_NOACTIVATE);
            x -= gap;
        }
    }
    RECT window{0, 0, tab.right + mx, y + bh + my};
    AdjustWindowRectEx(&window, DWORD(GetWindowLongW(s.hwnd, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongW(s.hwnd, GWL_EXSTYLE)));
    SetWindowPos(s.hwnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Centres the sheet on its owner, or on the screen. This happens before any page is made, so that a
// page that moves the sheet while it initialises has the last word.
void centre(HWND sheet) {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (HWND owner = GetWindow(sheet, GW_OWNER)) {
        GetWindowRect(owner, &area);
    }
    RECT r;
    GetWindowRect(sheet, &r);
    int x = area.left + ((area.right - area.left) - (r.right - r.left)) / 2;
    int y = area.top + ((area.bottom - area.top) - (r.bottom - r.top)) / 2;
    SetWindowPos(sheet, nullptr, std::max(0, x), std::max(0, y), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND makeButton(HWND sheet, const char16_t* text, int id, DWORD style, HFONT font) {
    HWND b = CreateWindowExW(0, WC_BUTTONW, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0, 10, 10,
                             sheet, reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
    if (b && font) {
        SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return b;
}

// What the sheet is made with, handed to its WM_INITDIALOG.
struct Creation {
    SheetRef sheet;
    std::vector<HPROPSHEETPAGE> pages;
    size_t startIndex{0};
    LPCWSTR startTitle{nullptr};
};

void initialise(HWND hwnd, Creation& c) {
    SheetRef s = c.sheet;
    s->hwnd = hwnd;
    sheets()[hwnd] = s;
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    s->tab = CreateWindowExW(0, WC_TABCONTROLW, u"",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_CLIPSIBLINGS, 0, 0, 100, 100,
                             hwnd, reinterpret_cast<HMENU>(INT_PTR(kTabId)), nullptr, nullptr);
    if (font) {
        SendMessageW(s->tab, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    makeButton(hwnd, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP, font);
    makeButton(hwnd, u"Cancel", IDCANCEL, BS_PUSHBUTTON, font);
    if (!(s->flags & PSH_NOAPPLYNOW)) {
        makeButton(hwnd, u"&Apply", kApplyId, BS_PUSHBUTTON, font);
        enableApply(*s, false);
    }
    if (s->flags & PSH_HASHELP) {
        makeButton(hwnd, u"Help", IDHELP, BS_PUSHBUTTON, font);
    }
    SendMessageW(hwnd, DM_SETDEFID, IDOK, 0);
    // The size comes from every page, made or not; then the tabs, then the pages that are made now.
    s->pages = c.pages;
    for (HPROPSHEETPAGE p : s->pages) {
        p->inSheet = true;
    }
    layout(*s);
    centre(hwnd);
    for (size_t i = 0; i < s->pages.size(); ++i) {
        insertTab(*s, int(i), s->pages[i]);
    }
    HPROPSHEETPAGE start = nullptr;
    if (c.startTitle) {
        for (HPROPSHEETPAGE p : s->pages) {
            if (!start && p->title == c.startTitle) {
                start = p;
            }
        }
    }
    if (!start) {
        start = s->at(int(c.startIndex < s->pages.size() ? c.startIndex : 0));
    }
    std::vector<HPROPSHEETPAGE> order = s->pages;
    for (HPROPSHEETPAGE p : order) {
        if ((p->psp()->dwFlags & PSP_PREMATURE) && s->indexOf(p) >= 0) {
            ensureCreated(s, p);
            if (!s->alive()) {
                return;
            }
        }
    }
    // The start page, or the first page whose dialog can be made.
    while (s->alive() && !s->pages.empty() && !s->current) {
        if (s->indexOf(start) < 0) {
            start = s->pages.front();
        }
        if (!activate(s, start) && s->alive() && s->indexOf(start) >= 0) {
            break;
        }
    }
}

INT_PTR CALLBACK sheetProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        initialise(hwnd, *reinterpret_cast<Creation*>(lp));
        return FALSE;
    }
    SheetRef s = sheetOf(hwnd);
    if (!s) {
        return FALSE;
    }
    switch (msg) {
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK:
            pressOk(s);
            return TRUE;
        case IDCANCEL:
            pressCancel(s, false);
            return TRUE;
        case kApplyId:
            applyAll(s, false);
            return TRUE;
        case IDHELP:
            notifyPage(*s, s->current, PSN_HELP);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        if (!hdr || hdr->hwndFrom != s->tab) {
            return FALSE;
        }
        if (hdr->code == TCN_SELCHANGING) {
            return answer(hwnd, leaveCurrent(s) ? FALSE : TRUE);
        }
        if (hdr->code == TCN_SELCHANGE) {
            int i = int(SendMessageW(s->tab, TCM_GETCURSEL, 0, 0));
            if (HPROPSHEETPAGE page = s->at(i)) {
                activate(s, page);
            }
            return answer(hwnd, 0);
        }
        return FALSE;
    }
    case WM_SYSCOMMAND:
        if ((wp & 0xFFF0) == SC_CLOSE) {
            HWND cancel = GetDlgItem(hwnd, IDCANCEL);
            if (!cancel || IsWindowEnabled(cancel)) {
                pressCancel(s, true);
            }
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY: {
        // The pages' dialogs go first, then the pages themselves, so that a page hears PSPCB_RELEASE
        // only once its dialog is gone.
        s->destroyed = true;
        sheets().erase(hwnd);
        std::vector<HPROPSHEETPAGE> left = std::move(s->pages);
        s->pages.clear();
        s->current = nullptr;
        for (HPROPSHEETPAGE p : left) {
            if (livePage(p) && p->hwnd && IsWindow(p->hwnd)) {
                DestroyWindow(p->hwnd);
            }
        }
        for (HPROPSHEETPAGE p : left) {
            if (livePage(p)) {
                p->inSheet = false;
                releasePage(p);
            }
        }
        return FALSE;
    }
    case PSM_SETCURSEL:
        return answer(hwnd, selectPage(s, pageNamed(*s, wp, lp)));
    case PSM_SETCURSELID: {
        for (HPROPSHEETPAGE p : s->pages) {
            const PROPSHEETPAGEW* psp = p->psp();
            if (!(psp->dwFlags & PSP_DLGINDIRECT) && IS_INTRESOURCE(psp->pszTemplate) &&
                LPARAM(reinterpret_cast<ULONG_PTR>(psp->pszTemplate)) == lp) {
                return answer(hwnd, selectPage(s, p));
            }
        }
        return answer(hwnd, FALSE);
    }
    case PSM_ADDPAGE:
        return answer(hwnd, addPage(s, reinterpret_cast<HPROPSHEETPAGE>(lp)));
    case PSM_REMOVEPAGE: {
        HPROPSHEETPAGE page = pageNamed(*s, wp, lp);
        int index = s->indexOf(page);
        if (index < 0) {
            return answer(hwnd, 0);
        }
        bool wasCurrent = page == s->current;
        removeAt(*s, index);
        if (wasCurrent && !s->pages.empty()) {
            // The page that takes its place, or the one before when it was the last, becomes current.
            activate(s, s->at(std::min(index, int(s->pages.size()) - 1)));
        }
        return answer(hwnd, 0);
    }
    case PSM_GETTABCONTROL:
        return answer(hwnd, reinterpret_cast<LRESULT>(s->tab));
    case PSM_PAGETOINDEX:
        return answer(hwnd, s->indexOf(reinterpret_cast<HPROPSHEETPAGE>(lp)));
    case PSM_INDEXTOPAGE:
        return answer(hwnd, reinterpret_cast<LRESULT>(s->at(int(wp))));
    case PSM_INDEXTOHWND: {
        HPROPSHEETPAGE p = s->at(int(wp));
        return answer(hwnd, reinterpret_cast<LRESULT>(p && created(p) ? p->hwnd : nullptr));
    }
    case PSM_HWNDTOINDEX:
        return answer(hwnd, s->indexOfWindow(reinterpret_cast<HWND>(wp)));
    case PSM_INDEXTOID: {
        HPROPSHEETPAGE p = s->at(int(wp));
        bool id = p && !(p->psp()->dwFlags & PSP_DLGINDIRECT) && IS_INTRESOURCE(p->psp()->pszTemplate);
        return answer(hwnd, id ? LRESULT(reinterpret_cast<ULONG_PTR>(p->psp()->pszTemplate)) : 0);
    }
    case PSM_IDTOINDEX: {
        for (size_t i = 0; i < s->pages.size(); ++i) {
            const PROPSHEETPAGEW* psp = s->pages[i]->psp();
            if (!(psp->dwFlags & PSP_DLGINDIRECT) && IS_INTRESOURCE(psp->pszTemplate) &&
                LPARAM(reinterpret_cast<ULONG_PTR>(psp->pszTemplate)) == lp) {
                return answer(hwnd, LRESULT(i));
            }
        }
        return answer(hwnd, -1);
    }
    case PSM_GETCURRENTPAGEHWND:
        return answer(
            hwnd, reinterpret_cast<LRESULT>(!s->closed && created(s->current) ? s->current->hwnd : nullptr));
    case PSM_GETRESULT:
        return answer(hwnd, s->closed ? s->result() : -1);
    case PSM_CHANGED:
        if (s->indexOfWindow(reinterpret_cast<HWND>(wp)) >= 0) {
            s->changed.insert(reinterpret_cast<HWND>(wp));
            enableApply(*s, true);
        }
        return answer(hwnd, 0);
    case PSM_UNCHANGED:
        s->changed.erase(reinterpret_cast<HWND>(wp));
        enableApply(*s, !s->changed.empty());
        return answer(hwnd, 0);
    case PSM_APPLY:
        return answer(hwnd, applyAll(s, false));
    case PSM_PRESSBUTTON:
        pressButton(s, wp);
        return answer(hwnd, 0);
    case PSM_QUERYSIBLINGS: {
        std::vector<HPROPSHEETPAGE> order = s->pages;
        for (HPROPSHEETPAGE p : order) {
            if (s->indexOf(p) >= 0 && created(p)) {
                LRESULT r = SendMessageW(p->hwnd, PSM_QUERYSIBLINGS, wp, lp);
                if (!s->alive()) {
                    return TRUE;
                }
                if (r) {
                    return answer(hwnd, r);
                }
            }
        }
        return answer(hwnd, 0);
    }
    case PSM_CANCELTOCLOSE:
        if (HWND ok = GetDlgItem(hwnd, IDOK)) {
            SetWindowTextW(ok, u"Close");
        }
        if (HWND cancel = GetDlgItem(hwnd, IDCANCEL)) {
            EnableWindow(cancel, FALSE);
        }
        return answer(hwnd, 0);
    case PSM_RESTARTWINDOWS:
        s->restart = std::max(s->restart, int(ID_PSRESTARTWINDOWS));
        return answer(hwnd, 0);
    case PSM_REBOOTSYSTEM:
        s->restart = ID_PSREBOOTSYSTEM;
        return answer(hwnd, 0);
    case PSM_SETTITLEW:
        setTitle(*s, DWORD(wp), reinterpret_cast<LPCWSTR>(lp));
        return answer(hwnd, 0);
    case PSM_ISDIALOGMESSAGE:
        return answer(hwnd, sheetDialogMessage(s, reinterpret_cast<MSG*>(lp)));
    default:
        return FALSE;
    }
}

// The sheet's own template: a captioned dialog in the stock GUI font, sized later from its pages.
std::vector<BYTE> sheetTemplate(DWORD flags) {
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    std::u16string face = lf.lfFaceName;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | DS_SETFONT;
    if (!(flags & PSH_NOCONTEXTHELP)) {
        style |= DS_CONTEXTHELP;
    }
    std::vector<BYTE> t;
    auto put = [&t](const void* p, size_t n) {
        const BYTE* b = static_cast<const BYTE*>(p);
        t.insert(t.end(), b, b + n);
    };
    DLGTEMPLATE header{};
    header.style = style;
    header.dwExtendedStyle =
        WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME | (style & DS_CONTEXTHELP ? WS_EX_CONTEXTHELP : 0);
    header.cx = 100;
    header.cy = 50;
    put(&header, sizeof header);
    WORD zero = 0;
    put(&zero, 2); // menu
    put(&zero, 2); // class
    put(&zero, 2); // title, set afterwards
    WORD points = 8;
    put(&points, 2);
    put(face.c_str(), (face.size() + 1) * sizeof(char16_t));
    return t;
}

} // namespace

} // namespace tvp::comctl

using namespace tvp::comctl;

extern "C" INT_PTR WINAPI PropertySheetW(LPCPROPSHEETHEADERW lppsph) {
    const PROPSHEETHEADERW* h = lppsph;
    constexpr DWORD kSmallest = offsetof(PROPSHEETHEADERW, pfnCallback);
    if (!h || h->dwSize < kSmallest || h->nPages > kMaxPages || (h->nPages && !h->ppsp)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    bool hasCallback =
        h->dwSize >= kSmallest + sizeof(PFNPROPSHEETCALLBACK) && (h->dwFlags & PSH_USECALLBACK);
    Creation c;
    c.sheet = std::make_shared<Sheet>();
    Sheet& s = *c.sheet;
    s.flags = h->dwFlags;
    s.instance = h->hInstance;
    s.callback = hasCallback ? h->pfnCallback : nullptr;
    s.modeless = (h->dwFlags & PSH_MODELESS) != 0;
    // The pages: records made into pages here, or pages made before. Pages that cannot be made are
    // left out.
    if (h->dwFlags & PSH_PROPSHEETPAGE) {
        const BYTE* at = reinterpret_cast<const BYTE*>(h->ppsp);
        for (UINT i = 0; i < h->nPages; ++i) {
            auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(at);
            if (psp->dwSize < PROPSHEETPAGEW_V1_SIZE) {
                break; // the next record cannot be found
            }
            if (HPROPSHEETPAGE page = CreatePropertySheetPageW(psp)) {
                c.pages.push_back(page);
            }
            at += psp->dwSize;
        }
    } else {
        for (UINT i = 0; i < h->nPages; ++i) {
            HPROPSHEETPAGE page = h->phpage[i];
            if (livePage(page) && !page->inSheet &&
                std::find(c.pages.begin(), c.pages.end(), page) == c.pages.end()) {
                c.pages.push_back(page);
            }
        }
    }
    if (h->dwFlags & PSH_USEPSTARTPAGE) {
        c.startTitle = h->pStartPage && !IS_INTRESOURCE(h->pStartPage) ? h->pStartPage : nullptr;
    } else {
        c.startIndex = h->nStartPage;
    }
    std::vector<BYTE> t = sheetTemplate(h->dwFlags);
    if (s.callback) {
        s.callback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(t.data()));
    }
    HWND owner = h->hwndParent && IsWindow(h->hwndParent) ? GetAncestor(h->hwndParent, GA_ROOT) : nullptr;
    HWND hwnd = CreateDialogIndirectParamW(h->hInstance, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), owner,
                                           sheetProc, reinterpret_cast<LPARAM>(&c));
    if (!hwnd || !c.sheet->alive()) {
        // Pages the sheet never took are let go as the sheet would have.
        for (HPROPSHEETPAGE p : c.pages) {
            if (livePage(p) && !p->inSheet) {
                releasePage(p);
            }
        }
        if (hwnd && IsWindow(hwnd)) {
            DestroyWindow(hwnd);
        }
        return -1;
    }
    setTitle(s, h->dwFlags, h->pszCaption);
    if (s.callback) {
        s.callback(hwnd, PSCB_INITIALIZED, 0);
        if (!c.sheet->alive()) {
            return -1;
        }
    }
    if (s.modeless) {
        ShowWindow(hwnd, SW_SHOW);
        return reinterpret_cast<INT_PTR>(hwnd);
    }

    SheetRef keep = c.sheet;
    tvp::user::ModalLoopScope scope;
    bool ownerDisabled = false;
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        ownerDisabled = true;
    }
    ShowWindow(hwnd, SW_SHOW);
    bool idle = false;
    bool deadlock = false;
    while (!keep->closed && keep->alive()) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            idle = false;
            if (msg.message == WM_QUIT) {
                PostQuitMessage(int(msg.wParam));
                break;
            }
            if (!SendMessageW(hwnd, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg))) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            continue;
        }
        if (!tvp::user::modalIdle(MSGF_DIALOGBOX, hwnd, owner, !idle)) {
            deadlock = true;
            break;
        }
        idle = true;
    }
    INT_PTR result = keep->closed && !deadlock ? keep->result() : -1;
    if (ownerDisabled && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
    }
    if (IsWindow(hwnd)) {
        DestroyWindow(hwnd);
    }
    return result;
}
