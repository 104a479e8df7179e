#include "CDialog.h"

#include "AfxModule.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(LPCDLGTEMPLATEW dialogTemplate, CWnd* parent)
    : m_lpDialogTemplate(dialogTemplate), m_pParentWnd(parent) {}

CDialog::~CDialog() {
    if (!m_hWnd || !m_modal) {
        return; // nothing running, or a window that CWnd destroys (its own) or gives back
    }
    // A modal run whose object goes away ends, so that DoModal returns instead of running a dialog
    // that nothing answers any more.
    bool ended = m_ended;
    HWND dialog = Detach();
    if (!ended && dialog) {
        ::EndDialog(dialog, -1);
    }
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATEW dialogTemplate, CWnd* parent) {
    if (!dialogTemplate) {
        return FALSE;
    }
    m_lpDialogTemplate = dialogTemplate;
    m_pParentWnd = parent;
    return TRUE;
}

INT_PTR CDialog::DoModal() {
    if (!m_lpDialogTemplate || m_hWnd) {
        return -1;
    }
    m_modal = true;
    m_ended = false;
    HWND parent = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
    // Nothing of the object is touched after the run: a handler may have deleted it.
    return DialogBoxIndirectParamW(AfxGetInstanceHandle(), m_lpDialogTemplate, parent, &CDialog::DialogProc,
                                   reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEW dialogTemplate, CWnd* parent) {
    if (!dialogTemplate || m_hWnd) {
        return FALSE;
    }
    m_lpDialogTemplate = dialogTemplate;
    m_pParentWnd = parent;
    m_modal = false;
    m_ended = false;
    HWND dialog = CreateDialogIndirectParamW(AfxGetInstanceHandle(), dialogTemplate,
                                             parent ? parent->GetSafeHwnd() : nullptr, &CDialog::DialogProc,
                                             reinterpret_cast<LPARAM>(this));
    if (!dialog) {
        return FALSE;
    }
    if (m_hWnd != dialog) {
        ::DestroyWindow(dialog);
        return FALSE;
    }
    m_ownsWindow = true;
    return TRUE;
}

void CDialog::EndDialog(int result) {
    if (!m_hWnd) {
        return;
    }
    m_ended = true;
    ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog() {
    return TRUE;
}

void CDialog::OnOK() {
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    return OnInitDialog();
}

INT_PTR CDialog::startDialog(CDialog* object, HWND dialog, WPARAM wParam, LPARAM lParam) {
    if (!object || !object->SubclassWindow(dialog)) {
        // An object that is already bound to another window cannot take this one; a modal run ends
        // at once rather than show a dialog that nothing answers.
        if (object && object->m_modal && object->m_hWnd != dialog) {
            ::EndDialog(dialog, -1);
        }
        return FALSE;
    }
    return INT_PTR(tvf::deliverMessage(dialog, WM_INITDIALOG, wParam, lParam));
}

INT_PTR CALLBACK CDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_INITDIALOG) {
        return FALSE;
    }
    // A bound dialog sees WM_INITDIALOG here again only when its handler asked for the default
    // processing, which has nothing left to do but let the dialog manager set the focus.
    if (CWnd::FromHandlePermanent(dialog)) {
        return TRUE;
    }
    return startDialog(reinterpret_cast<CDialog*>(lParam), dialog, wParam, lParam);
}
