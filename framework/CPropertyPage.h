// A property page: a dialog that a property sheet makes from the page record the object keeps in
// m_psp. The record names the object (lParam), the framework's dialog procedure and a creation
// callback; a caller adds its own flags and template (PSP_DLGINDIRECT with pResource, PSP_PREMATURE)
// before it hands the record to CreatePropertySheetPageW.
//
// The sheet's notifications become virtual calls, and their answers the results the sheet expects
// (in DWLP_MSGRESULT and as the message's answer):
//   PSN_SETACTIVE   OnSetActive    FALSE: -1, the page is not shown
//   PSN_KILLACTIVE  OnKillActive   FALSE: TRUE, the page stays
//   PSN_APPLY       OnApply        FALSE: PSNRET_INVALID_NOCHANGEPAGE, the sheet stays on the page
//   PSN_QUERYCANCEL OnQueryCancel  FALSE: TRUE, the sheet does not close
//   PSN_RESET       OnReset
#pragma once

#include "CDialog.h"

#include <commctrl.h>

#include <string>

class CPropertyPage : public CDialog {
public:
    // A page whose template the caller sets in m_psp later.
    CPropertyPage();
    // A page made from a template in memory, which must outlive the page's dialog. A caption becomes
    // the page's title (PSP_USETITLE).
    explicit CPropertyPage(LPCDLGTEMPLATEW dialogTemplate, LPCWSTR caption = nullptr);
    ~CPropertyPage() override;

    // Tells the sheet that the page has changes (PSM_CHANGED, which enables Apply) or has none left
    // (PSM_UNCHANGED). Nothing happens before the page's dialog exists.
    void SetModified(BOOL changed = TRUE);

    // Each answers TRUE by default.
    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    // The default calls OnOK.
    virtual BOOL OnApply();
    virtual BOOL OnQueryCancel();
    // The default calls OnCancel.
    virtual void OnReset();
    // A page never ends itself: OK and Cancel belong to the sheet. Both do nothing by default.
    void OnOK() override;
    void OnCancel() override;

    // The page's dialog procedure: it binds the object that the page record of WM_INITDIALOG names.
    static INT_PTR CALLBACK PageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    // The creation callback: PSPCB_CREATE is refused for a record whose object no longer exists.
    static UINT CALLBACK PageCallback(HWND window, UINT message, PROPSHEETPAGEW* page);

    PROPSHEETPAGEW m_psp{};

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    std::u16string m_caption;
};
