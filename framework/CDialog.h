// Dialogs from templates in memory: modal runs (InitModalIndirect, then DoModal) and modeless
// dialogs (CreateIndirect). The object is bound to the dialog window from WM_INITDIALOG on, so its
// message map sees OnInitDialog and everything after it; the dialog manager's own processing is the
// default. OK and Cancel (WM_COMMAND 1 and 2, which Enter, Escape and closing the dialog send too)
// reach the virtual OnOK and OnCancel, which end the dialog unless a class overrides them.
#pragma once

#include "CWnd.h"

class CDialog : public CWnd {
public:
    CDialog() = default;
    // A dialog run from a template the caller keeps alive until the dialog has ended.
    explicit CDialog(LPCDLGTEMPLATEW dialogTemplate, CWnd* parent = nullptr);
    // A dialog still running when its object ends is ended (a modal run answers -1) or destroyed.
    ~CDialog() override;

    // Prepares a modal run from a template in memory; the template must stay valid until DoModal
    // returns. No parent makes a dialog that no window owns. False for a null template.
    BOOL InitModalIndirect(LPCDLGTEMPLATEW dialogTemplate, CWnd* parent = nullptr);
    // Runs the dialog modally and answers what EndDialog was given; -1 when there is no template, the
    // object already has a window, or the dialog could not be made. The object may have been deleted
    // by its handlers when this returns.
    virtual INT_PTR DoModal();
    // A modeless dialog from a template in memory, destroyed with the object.
    BOOL CreateIndirect(LPCDLGTEMPLATEW dialogTemplate, CWnd* parent = nullptr);
    void EndDialog(int result);

    // After the controls are made and before the dialog shows. Answers TRUE to have the dialog
    // manager give the focus to the first control that takes it, FALSE when the handler set it.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    // The dialog procedure shared by framework dialogs: it binds the object named by WM_INITDIALOG
    // and answers nothing else, leaving every later message to the object's window procedure.
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Binds the object to a dialog being made and delivers WM_INITDIALOG to it; what the dialog
    // procedure answers for WM_INITDIALOG.
    static INT_PTR startDialog(CDialog* object, HWND dialog, WPARAM wParam, LPARAM lParam);
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    LPCDLGTEMPLATEW m_lpDialogTemplate{nullptr};
    CWnd* m_pParentWnd{nullptr};
    bool m_modal{false};
    bool m_ended{false};

    DECLARE_MESSAGE_MAP()
};
