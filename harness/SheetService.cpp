// The property-sheet service played for tests: see SheetService.h.
#include "harness/SheetService.h"

#include <algorithm>
#include <set>

namespace harness {

namespace {

// Holds the services that currently exist. callback checks a handle against this set before using
// it, so a call that arrives after a service is destroyed answers 0.
std::set<SheetService*>& services() {
    static std::set<SheetService*> live;
    return live;
}

// A page of the service's own: one line of text.
std::vector<BYTE> standardTemplate() {
    std::vector<BYTE> t;
    // Every WORD is written low byte first, and each text is UTF-16 followed by a zero word.
    auto word = [&t](WORD w) {
        t.push_back(BYTE(w & 0xFF));
        t.push_back(BYTE(w >> 8));
    };
    auto dword = [&word](DWORD d) {
        word(WORD(d & 0xFFFF));
        word(WORD(d >> 16));
    };
    auto text = [&word](std::u16string_view s) {
        for (char16_t c : s) {
            word(c);
        }
        word(0);
    };
    dword(WS_CHILD | DS_SETFONT | DS_CONTROL);
    dword(0);
    word(1); // one control
    word(0);
    word(0);
    word(212);
    word(188);
    word(0);
    word(0);
    word(0);
    word(8);
    text(u"Liberation Sans");
    // The control item must start on a 4-byte boundary, so zeros are added after the font name.
    while (t.size() % 4) {
        t.push_back(0);
    }
    dword(WS_CHILD | WS_VISIBLE | SS_LEFT);
    dword(0);
    word(7);
    word(7);
    word(198);
    word(20);
    word(0xFFFF);
    word(0xFFFF);
    word(0x0082); // a static
    text(u"Settings kept by the sheet service.");
    word(0);
    return t;
}

// Answers TRUE only for WM_INITDIALOG, which lets the page take default focus; every other message
// is left unhandled.
INT_PTR CALLBACK standardProc(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG;
}

} // namespace

SheetService::SheetService(Entry entry, Options options)
    : m_entry(std::move(entry)), m_options(std::move(options)) {
    services().insert(this);
}

SheetService::~SheetService() {
    // A service that was initialised but never finished still gives its entry the destroy call.
    if (m_initialised && !m_finished) {
        finish();
    }
    // Pages collected for a sheet that never came are let go here; a sheet lets go of its own.
    if (!m_handedOver) {
        for (HPROPSHEETPAGE p : m_pages) {
            DestroyPropertySheetPage(p);
        }
    }
    services().erase(this);
}

// Any id other than these three gives an empty text, and CPSFUNC_LOAD_CPSUI_STRINGW then answers
// 0.
std::u16string SheetService::text(UINT id) {
    switch (id) {
    case 64852:
        return u"Service Page One";
    case 64853:
        return u"Service Page Two";
    case 64854:
        return u"Service Page Three";
    default:
        return u"";
    }
}

LONG_PTR CALLBACK SheetService::callback(HANDLE hComPropSheet, UINT function, LPARAM lParam1,
                                         LPARAM lParam2) {
    // The handle is the service itself, set in initialise. Every call the service answers is
    // recorded in m_calls together with its result.
    auto* service = static_cast<SheetService*>(hComPropSheet);
    if (!services().count(service)) {
        return 0;
    }
    LONG_PTR result = service->answer(function, lParam1, lParam2);
    service->m_calls.push_back(Call{function, lParam1, lParam2, result});
    return result;
}

LONG_PTR SheetService::answer(UINT function, LPARAM lParam1, LPARAM lParam2) {
    // A null or already collected page is refused with 0. When a sheet is already open, the page
    // is added to it first and kept only if the sheet accepts it. On success the page handle
    // itself is the answer.
    auto add = [this](HPROPSHEETPAGE page) -> LONG_PTR {
        if (!page || std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end()) {
            return 0;
        }
        if (m_sheet) {
            if (!SendMessageW(m_sheet, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(page))) {
                return 0;
            }
        }
        m_pages.push_back(page);
        return reinterpret_cast<LONG_PTR>(page);
    };
    switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE:
        return add(reinterpret_cast<HPROPSHEETPAGE>(lParam1));
    case CPSFUNC_ADD_PROPSHEETPAGEW: {
        auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(lParam1);
        HPROPSHEETPAGE page = psp ? CreatePropertySheetPageW(psp) : nullptr;
        LONG_PTR r = add(page);
        // A page created here that could not be kept has no other owner, so it is destroyed.
        if (!r && page) {
            DestroyPropertySheetPage(page);
        }
        return r;
    }
    case CPSFUNC_GET_PAGECOUNT:
        return LONG_PTR(m_pages.size());
    case CPSFUNC_SET_HSTARTPAGE: {
        auto page = reinterpret_cast<HPROPSHEETPAGE>(lParam1);
        // Only a page that is already collected can become the start page.
        if (std::find(m_pages.begin(), m_pages.end(), page) == m_pages.end()) {
            return 0;
        }
        m_startPage = page;
        return 1;
    }
    case CPSFUNC_SET_RESULT:
        // This value takes precedence over the sheet's own outcome in destroy, provided it is
        // non-negative.
        m_setResult = LONG_PTR(lParam2);
        return 1;
    case CPSFUNC_LOAD_CPSUI_STRINGW: {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam1);
        // The low word is the buffer size in characters, including the terminator, and the high
        // word is the text id. Example: size 8 with "Service Page One" copies 7 characters plus a
        // null and answers 7.
        UINT size = LOWORD(lParam2);
        std::u16string s = text(HIWORD(lParam2));
        if (!buffer || size == 0 || s.empty()) {
            return 0;
        }
        size_t n = std::min<size_t>(s.size(), size - 1);
        std::copy_n(s.data(), n, buffer);
        buffer[n] = 0;
        return LONG_PTR(n);
    }
    default:
        // Nested sheets, icons, data blocks, titles and the other functions are not offered: they
        // fail as the service's functions do, with 0.
        return 0;
    }
}

void SheetService::addStandardPages() {
    // Each template is kept in m_templates for the service's whole life. A page whose creation
    // fails is skipped without notice.
    for (UINT id : m_options.standardPages) {
        m_templates.push_back(standardTemplate());
        std::u16string title = text(id);
        PROPSHEETPAGEW psp{};
        psp.dwSize = sizeof psp;
        psp.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
        psp.pResource = reinterpret_cast<LPCDLGTEMPLATEW>(m_templates.back().data());
        psp.pszTitle = title.c_str();
        psp.pfnDlgProc = standardProc;
        if (HPROPSHEETPAGE page = CreatePropertySheetPageW(&psp)) {
            m_standard.push_back(page);
        }
    }
}

bool SheetService::initialise() {
    m_initialised = true;
    m_info = PROPSHEETUI_INFO{};
    m_info.cbSize = sizeof m_info;
    m_info.Version = PROPSHEETUI_INFO_VERSION;
    m_info.Reason = PROPSHEETUI_REASON_INIT;
    m_info.hComPropSheet = this;
    m_info.pfnComPropSheet = &SheetService::callback;
    LPARAM param;
    if (m_options.kind == Kind::Document) {
        m_document = DOCUMENTPROPERTYHEADER{};
        m_document.cbSize = sizeof m_document;
        m_document.pszPrinterName = m_options.printerName.data();
        m_document.fMode = DM_IN_BUFFER | DM_OUT_BUFFER | (m_options.permission ? 0 : DM_NOPERMISSION);
        param = reinterpret_cast<LPARAM>(&m_document);
    } else {
        m_device = DEVICEPROPERTYHEADER{};
        m_device.cbSize = sizeof m_device;
        m_device.Flags = m_options.permission ? 0 : DPS_NOPERMISSION;
        m_device.pszPrinterName = m_options.printerName.data();
        param = reinterpret_cast<LPARAM>(&m_device);
    }
    m_info.lParamInit = param;
    addStandardPages();
    // Standard pages go in before the entry runs, so the entry's pages follow them; otherwise they
    // are appended after the entry has added its own.
    if (m_options.standardPagesFirst) {
        m_pages = m_standard;
    }
    m_reasons.push_back(PROPSHEETUI_REASON_INIT);
    // Success needs a positive answer from the entry. Without an entry the answer is 0, so
    // initialisation fails.
    LONG_PTR r = m_entry ? m_entry(&m_info, param) : 0;
    if (!m_options.standardPagesFirst) {
        m_pages.insert(m_pages.end(), m_standard.begin(), m_standard.end());
    }
    return r > 0;
}

PROPSHEETHEADERW SheetService::header(bool modeless) {
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_PROPTITLE | (modeless ? PSH_MODELESS : 0);
    h.hwndParent = m_options.owner;
    h.pszCaption = m_options.printerName.c_str();
    h.nPages = UINT(m_pages.size());
    auto start = std::find(m_pages.begin(), m_pages.end(), m_startPage);
    // A start page that was never set, or was not found, gives index 0.
    h.nStartPage = start == m_pages.end() ? 0 : UINT(start - m_pages.begin());
    h.phpage = m_pages.data();
    return h;
}

LONG_PTR SheetService::destroy(LONG_PTR outcome, bool ok) {
    m_finished = true;
    m_info.Reason = PROPSHEETUI_REASON_DESTROY;
    // Example: if the entry called CPSFUNC_SET_RESULT with 5 and the sheet was cancelled, the
    // entry sees Result 5 and 5 is answered.
    m_info.Result = ULONG_PTR(m_setResult >= 0 ? m_setResult : outcome);
    m_reasons.push_back(PROPSHEETUI_REASON_DESTROY);
    if (m_entry) {
        m_entry(&m_info, ok);
    }
    return LONG_PTR(m_info.Result);
}

bool SheetService::open() {
    // A second call initialises nothing again; it only reports whether a sheet window exists.
    if (m_initialised) {
        return m_sheet != nullptr;
    }
    if (!initialise()) {
        destroy(CPSUI_CANCEL, false);
        return false;
    }
    PROPSHEETHEADERW h = header(true);
    m_handedOver = true;
    INT_PTR r = PropertySheetW(&h);
    m_sheet = r == -1 ? nullptr : reinterpret_cast<HWND>(r);
    if (!m_sheet) {
        destroy(CPSUI_CANCEL, false);
        return false;
    }
    return true;
}

bool SheetService::closed() const {
    // The modeless sheet window still exists but has no current page left, which is how the sheet
    // reports that it was dismissed.
    return m_sheet && IsWindow(m_sheet) && !SendMessageW(m_sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
}

LONG_PTR SheetService::finish() {
    if (m_finished) {
        return LONG_PTR(m_info.Result);
    }
    LONG_PTR outcome = CPSUI_CANCEL;
    if (m_sheet && IsWindow(m_sheet)) {
        LRESULT r = SendMessageW(m_sheet, PSM_GETRESULT, 0, 0);
        // A negative sheet result counts as a cancel. The window is destroyed before the entry
        // gets its destroy call.
        outcome = r < 0 ? CPSUI_CANCEL : r;
        DestroyWindow(m_sheet);
    }
    return destroy(outcome, outcome == CPSUI_OK);
}

LONG_PTR SheetService::runModal() {
    // runModal runs at most once and answers -1 when the service was already initialised or the
    // entry failed; otherwise it answers the result that destroy settles.
    if (m_initialised) {
        return -1;
    }
    if (!initialise()) {
        destroy(CPSUI_CANCEL, false);
        return -1;
    }
    PROPSHEETHEADERW h = header(false);
    m_handedOver = true;
    INT_PTR r = PropertySheetW(&h);
    return destroy(r < 0 ? CPSUI_CANCEL : r, r == CPSUI_OK);
}

} // namespace harness
