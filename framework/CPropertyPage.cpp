/*
 * Keeps a set of the page objects that exist and fills each page's sheet record so that the
 * sheet's callbacks reach the object through lParam only while it is in that set. The creation
 * callback and the dialog procedure both check the set before using a record's object. Once the
 * dialog is bound, OnNotify turns sheet notifications into virtual calls and writes their answers
 * back into the dialog.
 */
#include "CPropertyPage.h"

#include "AfxModule.h"

#include <unordered_set>

namespace {

// The pages that exist. A sheet keeps its own copy of a page record, which may outlive the object
// that lParam names; only a live object may be called through it.
std::unordered_set<const CPropertyPage*>& livePages() {
    // Allocated once and never deleted, so a page destroyed during static teardown can still erase
    // itself.
    static auto* pages = new std::unordered_set<const CPropertyPage*>;
    return *pages;
}

CPropertyPage* pageOf(const PROPSHEETPAGEW* record) {
    if (!record) {
        return nullptr;
    }
    auto* page = reinterpret_cast<CPropertyPage*>(record->lParam);
    // A record whose object is no longer in the set gives null, so neither callback touches it.
    return livePages().count(page) ? page : nullptr;
}

} // namespace

CPropertyPage::CPropertyPage() : CPropertyPage(nullptr, nullptr) {}

CPropertyPage::CPropertyPage(LPCDLGTEMPLATEW dialogTemplate, LPCWSTR caption) {
    livePages().insert(this);
    m_lpDialogTemplate = dialogTemplate;
    m_psp.dwSize = sizeof(PROPSHEETPAGEW);
    m_psp.dwFlags = PSP_USECALLBACK;
    m_psp.hInstance = AfxGetResourceHandle();
    if (dialogTemplate) {
        m_psp.dwFlags |= PSP_DLGINDIRECT;
        m_psp.pResource = dialogTemplate;
    }
    if (caption) {
        m_caption = caption;
        m_psp.dwFlags |= PSP_USETITLE;
        // pszTitle points into m_caption, so the title lasts only as long as the object and as
        // long as m_caption is not assigned again.
        m_psp.pszTitle = m_caption.c_str();
    }
    m_psp.pfnDlgProc = &CPropertyPage::PageDialogProc;
    m_psp.lParam = reinterpret_cast<LPARAM>(this);
    m_psp.pfnCallback = &CPropertyPage::PageCallback;
}

CPropertyPage::~CPropertyPage() {
    livePages().erase(this);
}

void CPropertyPage::SetModified(BOOL changed) {
    if (!m_hWnd) {
        return;
    }
    HWND sheet = ::GetParent(m_hWnd);
    if (sheet) {
        ::SendMessageW(sheet, changed ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
    }
}

BOOL CPropertyPage::OnSetActive() {
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() {
    return TRUE;
}

BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

BOOL CPropertyPage::OnQueryCancel() {
    return TRUE;
}

void CPropertyPage::OnReset() {
    OnCancel();
}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header) {
        return FALSE;
    }
    // The handlers may end the page (a sheet destroyed from inside a notification): the answer is
    // given to the window remembered here, never through the object.
    HWND window = m_hWnd;
    LRESULT answer = 0;
    switch (header->code) {
    case PSN_SETACTIVE:
        // For PSN_SETACTIVE, 0 accepts the page and -1 keeps it from being shown.
        answer = OnSetActive() ? 0 : -1;
        break;
    case PSN_KILLACTIVE:
        answer = OnKillActive() ? FALSE : TRUE;
        break;
    case PSN_APPLY:
        answer = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        break;
    case PSN_QUERYCANCEL:
        answer = OnQueryCancel() ? FALSE : TRUE;
        break;
    case PSN_RESET:
        OnReset();
        break;
    default:
        return CDialog::OnNotify(wParam, lParam, result);
    }
    // A dialog's notification answer is read from DWLP_MSGRESULT; it is skipped when a handler
    // destroyed the window.
    if (IsWindow(window)) {
        ::SetWindowLongPtrW(window, DWLP_MSGRESULT, answer);
    }
    *result = answer;
    return TRUE;
}

INT_PTR CALLBACK CPropertyPage::PageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_INITDIALOG) {
        return FALSE;
    }
    // A window already bound to an object is not bound twice; TRUE lets the dialog set the default
    // focus.
    if (CWnd::FromHandlePermanent(dialog)) {
        return TRUE;
    }
    CPropertyPage* page = pageOf(reinterpret_cast<const PROPSHEETPAGEW*>(lParam));
    // On WM_INITDIALOG, lParam is the sheet's copy of the page record, so its lParam is checked
    // against the live set before use.
    return page ? startDialog(page, dialog, wParam, lParam) : FALSE;
}

UINT CALLBACK CPropertyPage::PageCallback(HWND, UINT message, PROPSHEETPAGEW* page) {
    if (message == PSPCB_CREATE) {
        // Answering 0 to PSPCB_CREATE stops the sheet from making the page.
        return pageOf(page) ? 1 : 0;
    }
    return 0;
}
