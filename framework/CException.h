// The framework's exception type. Framework failures are thrown as pointers to a heap object
// (throw new ...), caught as CException*, reported with ReportError and released with Delete:
//
//     try { ... } catch (CException* e) { e->ReportError(); e->Delete(); }
//
// Delete is the only way to release one: the memory exception is a single static object (there may
// be no memory left to make another), so Delete leaves it alone.
#pragma once

#include <windows.h>

#include <string>

class CException {
public:
    // An exception that carries its message. With autoDelete false, Delete does not free it: for
    // exceptions that live in static storage or on the stack.
    explicit CException(std::u16string message = {}, bool autoDelete = true);
    virtual ~CException() = default;

    CException(const CException&) = delete;
    CException& operator=(const CException&) = delete;

    // Copies the message (cut to fit, always terminated) into buffer; false when there is no message
    // or no room. The help context is always 0.
    virtual BOOL GetErrorMessage(LPWSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const;
    // The message text; empty when there is none.
    const std::u16string& message() const { return m_message; }

    // Shows the message in a message box of the given type (MB_OK by default; an exclamation icon
    // unless the type names one), owned by the main window when there is one. An exception without a
    // message shows a general text; messageId is accepted for the callers' sake and not looked up.
    // Returns the message box's answer.
    virtual int ReportError(UINT type = MB_OK, UINT messageId = 0);

    // Releases a heap exception after it was caught; does nothing for one that is not auto-deleted.
    void Delete();

protected:
    std::u16string m_message;
    bool m_autoDelete{true};
};

// Memory could not be allocated.
class CMemoryException : public CException {
public:
    CMemoryException();
};

// A resource (a device context, a window, a resource of the module) could not be made or loaded.
class CResourceException : public CException {
public:
    explicit CResourceException(std::u16string message = u"A required resource was unavailable.");
};

// The framework's throwing helpers. They never return.
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowResourceException(std::u16string message);
