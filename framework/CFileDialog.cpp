/*
 * Builds an OPENFILENAMEW whose string fields point into buffers the object owns, runs
 * GetOpenFileNameW on it, and reads the chosen path back through the record's nFileOffset and
 * nFileExtension. The record keeps raw pointers into m_filter, m_defaultExtension, m_file and
 * m_fileTitle. Those members must therefore not be resized or reassigned after construction, which
 * is also why the object cannot be copied.
 */
#include "CFileDialog.h"

#include "AfxModule.h"

namespace {

// Room for any path the platform's file functions accept.
constexpr size_t kPathRoom = 32768;

} // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension, LPCWSTR fileName, DWORD flags,
                         LPCWSTR filter, CWnd* parent)
    : m_open(openFileDialog != FALSE), m_parent(parent), m_file(kPathRoom, 0), m_fileTitle(kPathRoom, 0) {
    if (filter) {
        // "|" separates the parts; the list ends with an empty part and the record wants two
        // terminators after the last pattern, whichever way the caller ended it.
        for (const char16_t* c = filter; *c; ++c) {
            // "Ini Files (*.ini)|*.ini||" becomes the same parts with zeros between them. The two
            // zeros appended after the loop give at least the double terminator whether or not the
            // caller wrote the final "||".
            m_filter.push_back(*c == u'|' ? u'\0' : *c);
        }
        m_filter.append(2, u'\0');
    }
    if (defaultExtension) {
        m_defaultExtension = defaultExtension;
    }
    if (fileName) {
        // At most size-1 characters are copied into the zero-filled vector, so a long name is cut
        // and stays terminated.
        for (size_t i = 0; fileName[i] && i + 1 < m_file.size(); ++i) {
            m_file[i] = fileName[i];
        }
    }
    m_ofn.lStructSize = sizeof(OPENFILENAMEW);
    m_ofn.hInstance = AfxGetResourceHandle();
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
    // Index 1 selects the first description and pattern pair; 0 goes with no filter.
    m_ofn.nFilterIndex = m_filter.empty() ? 0 : 1;
    m_ofn.lpstrFile = m_file.data();
    m_ofn.nMaxFile = DWORD(m_file.size());
    m_ofn.lpstrFileTitle = m_fileTitle.data();
    m_ofn.nMaxFileTitle = DWORD(m_fileTitle.size());
    m_ofn.lpstrDefExt = m_defaultExtension.empty() ? nullptr : m_defaultExtension.c_str();
    m_ofn.Flags = flags | OFN_EXPLORER;
}

INT_PTR CFileDialog::DoModal() {
    if (!m_open) {
        return -1;
    }
    // The owner is looked up on every run, so a main window made after construction is still used.
    CWnd* owner = m_parent ? m_parent : AfxGetMainWnd();
    m_ofn.hwndOwner = owner ? owner->GetSafeHwnd() : nullptr;
    return GetOpenFileNameW(&m_ofn) ? IDOK : IDCANCEL;
}

std::u16string CFileDialog::GetPathName() const {
    return std::u16string(m_ofn.lpstrFile);
}

std::u16string CFileDialog::GetFileName() const {
    std::u16string path = GetPathName();
    // Before any run the path is empty and the offset 0, which gives an empty name. An offset
    // beyond the path also gives an empty name.
    return m_ofn.nFileOffset <= path.size() ? path.substr(m_ofn.nFileOffset) : std::u16string();
}

std::u16string CFileDialog::GetFileExt() const {
    std::u16string path = GetPathName();
    // nFileExtension is the offset just after the dot, or 0 for no extension. For "C:\a\b.ini" the
    // offset is 5 and the extension offset is 7, which answers "ini".
    if (m_ofn.nFileExtension == 0 || m_ofn.nFileExtension >= path.size() || m_ofn.nFileExtension <= m_ofn.nFileOffset) {
        return {};
    }
    return path.substr(m_ofn.nFileExtension);
}

std::u16string CFileDialog::GetFileTitle() const {
    std::u16string name = GetFileName();
    std::u16string extension = GetFileExt();
    if (extension.empty()) {
        return name;
    }
    // The extra 1 removes the dot: "b.ini" (5 characters) with "ini" (3 characters) keeps
    // substr(0, 1), which is "b".
    return name.substr(0, name.size() - extension.size() - 1);
}
