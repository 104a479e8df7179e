// The file-open dialog over GetOpenFileNameW. The filter is written with "|" between its parts, as in
// "Ini Files (*.ini)|*.ini||". Only the open dialog exists: a CFileDialog made for saving answers -1
// from DoModal.
#pragma once

#include "CWnd.h"

#include <commdlg.h>

#include <string>
#include <vector>

class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension = nullptr, LPCWSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr,
                CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK with a chosen file; IDCANCEL when the choice was cancelled or failed (CommDlgExtendedError
    // tells which); -1 for a save dialog.
    virtual INT_PTR DoModal();

    // The chosen path, its file name, the file name without its extension, and the extension.
    std::u16string GetPathName() const;
    std::u16string GetFileName() const;
    std::u16string GetFileTitle() const;
    std::u16string GetFileExt() const;

    OPENFILENAMEW m_ofn{};

private:
    bool m_open;
    CWnd* m_parent;
    std::u16string m_filter;
    std::u16string m_defaultExtension;
    std::vector<char16_t> m_file;
    std::vector<char16_t> m_fileTitle;
};
