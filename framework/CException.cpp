/*
 * Keeps each exception's message in the object and either copies it out (GetErrorMessage) or shows
 * it in a message box (ReportError). The throwing helpers throw a new heap CResourceException each
 * time, but the memory failure always throws the same static CMemoryException. Delete frees only
 * objects made with autoDelete true, so that static object, made with false, outlives every
 * Delete.
 */
#include "CException.h"

#include "AfxModule.h"
#include "CWnd.h"

#include <algorithm>

CException::CException(std::u16string message, bool autoDelete)
    : m_message(std::move(message)), m_autoDelete(autoDelete) {}

BOOL CException::GetErrorMessage(LPWSTR buffer, UINT maxChars, UINT* helpContext) const {
    if (helpContext) {
        *helpContext = 0;
    }
    if (!buffer || maxChars == 0) {
        return FALSE;
    }
    // One place is kept for the terminator: a 10-character message with maxChars 4 copies 3
    // characters and writes 0 at buffer[3]. An empty message still gets its terminator but answers
    // FALSE.
    size_t count = std::min<size_t>(m_message.size(), maxChars - 1);
    std::copy_n(m_message.data(), count, buffer);
    buffer[count] = 0;
    return m_message.empty() ? FALSE : TRUE;
}

int CException::ReportError(UINT type, UINT messageId) {
    std::u16string text = m_message;
    if (text.empty()) {
        text = u"An unsupported operation was attempted.";
    }
    CWnd* main = AfxGetMainWnd();
    HWND owner = main ? main->GetSafeHwnd() : nullptr;
    // The exclamation icon is added only when none of the MB_ICONMASK bits are set in type.
    UINT icon = (type & MB_ICONMASK) ? 0 : MB_ICONEXCLAMATION;
    return MessageBoxW(owner, text.c_str(), nullptr, type | icon);
}

void CException::Delete() {
    if (m_autoDelete) {
        delete this;
    }
}

CMemoryException::CMemoryException() : CException(u"Out of memory.", false) {}

CResourceException::CResourceException(std::u16string message) : CException(std::move(message)) {}

void AfxThrowMemoryException() {
    // One object for every memory failure: making a new one could fail for the same reason.
    static CMemoryException instance;
    throw &instance;
}

void AfxThrowResourceException() {
    // Each throw makes a new object, which the catcher must release with Delete.
    throw new CResourceException();
}

void AfxThrowResourceException(std::u16string message) {
    throw new CResourceException(std::move(message));
}
