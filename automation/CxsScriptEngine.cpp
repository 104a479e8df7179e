/*
 * Hosts one Active Scripting engine and acts as its site. create, either directly or through a
 * ProgID, makes the engine, sets this object as its site and initialises it through
 * IActiveScriptParse. addNamedItem keeps each published proxy's IUnknown in m_namedItems so that
 * GetItemInfo can hand it to the engine. parseScript, start and callFunction then run script text,
 * and close tears everything down. CxsObjectProxy::engineOpened and engineClosed are kept in
 * pairs: the first runs as soon as the engine exists, and the second runs only in close, and only
 * while m_script is set. Script errors reach the user as a message box whose text reportText
 * builds.
 */
#include "automation/CxsScriptEngine.h"

#include <cstdio>

#include <objbase.h>
#include <oleauto.h>
#include <tvp/codepage.h>
#include <winnt.h>
#include <winuser.h>

#include "automation/CxsObjectProxy.h"
#include "automation/IxsObjectProxy.h"

namespace tavui {

// The new host starts with m_refs at 1, which is the reference the caller owns and later drops
// through release.
IScriptEngine* createScriptEngine() { return new CxsScriptEngine(); }

// Dropping the last reference closes the engine, so a caller need not call close before release; a
// second close finds m_script empty and does nothing more.
CxsScriptEngine::~CxsScriptEngine() { close(); }

ULONG CxsScriptEngine::Release() {
    // The count is read into a local before deleting, because the members are gone once delete has
    // run.
    const ULONG left = --m_refs;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT CxsScriptEngine::QueryInterface(REFIID riid, void** object) {
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    // IUnknown answers the IActiveScriptSite base, so every IUnknown query yields the same pointer
    // and COM identity holds across the three site interfaces.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IActiveScriptSite)) {
        *object = static_cast<IActiveScriptSite*>(this);
    } else if (IsEqualIID(riid, IID_IActiveScriptSiteWindow)) {
        *object = static_cast<IActiveScriptSiteWindow*>(this);
    } else if (IsEqualIID(riid, IID_IActiveScriptSiteDebug32)) {
        *object = static_cast<IActiveScriptSiteDebug*>(this);
    } else {
        return E_NOINTERFACE;
    }
    // Each successful query adds one reference, which the engine later releases.
    AddRef();
    return S_OK;
}

// Creation ------------------------------------------------------------------------------------------

bool CxsScriptEngine::createFromProgId(const char* progId, bool debug) {
    if (!progId) {
        return false;
    }
    const std::u16string name = tvp::fromNarrow(progId);
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(name.c_str(), &clsid))) {
        return false;
    }
    return create(clsid, debug);
}

bool CxsScriptEngine::create(const CLSID& engineClass, bool) {
    // Debugging needs a process debug manager, which this platform does not have: the engine runs
    // without one, as on a machine without a script debugger.
    if (FAILED(CoCreateInstance(engineClass, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript, m_script.putVoid()))) {
        m_script.reset();
        return false;
    }
    // The engine counts as open right after creation. If a later step fails, m_script stays set,
    // so close still calls engineClosed and the pair balances.
    CxsObjectProxy::engineOpened();
    if (FAILED(m_script.as(m_parser))) {
        return false;
    }
    // The site must be set before InitNew, which readies the engine for parsing.
    if (FAILED(m_script->SetScriptSite(this))) {
        return false;
    }
    return SUCCEEDED(m_parser->InitNew());
}

bool CxsScriptEngine::addNamedItem(IxsObjectProxy* item) {
    if (!item || !m_script) {
        return false;
    }
    IDispatch* dispatch = item->dispatch();
    if (!dispatch) {
        return false;
    }
    NamedItem record;
    record.name = item->name();
    if (FAILED(dispatch->QueryInterface(IID_IUnknown, record.object.putVoid()))) {
        return false;
    }
    // The record is stored before the engine hears of the name, so a GetItemInfo callback finds it
    // even if the engine makes one during AddNamedItem. The record holds its own IUnknown
    // reference until close.
    m_namedItems.push_back(std::move(record));
    return SUCCEEDED(m_script->AddNamedItem(item->name(), SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE));
}

bool CxsScriptEngine::parseScript(const OLECHAR* code, IxsObjectProxy* item, uint32_t startLine) {
    if (!code || !m_parser) {
        return false;
    }
    EXCEPINFO exception{};
    // Each block is parsed in the namespace of `item`, or in the global one when `item` is null.
    // With SCRIPTTEXT_HOSTMANAGESSOURCE and context cookie 0, the engine has no host document to
    // map positions to.
    const HRESULT hr = m_parser->ParseScriptText(code, item ? item->name() : nullptr, nullptr, nullptr, 0, startLine,
                                                 SCRIPTTEXT_HOSTMANAGESSOURCE, nullptr, &exception);
    // The exception BSTRs are freed on every path. Those the engine did not fill are still null
    // from the zero initialisation, and freeing null does nothing.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    if (FAILED(hr)) {
        return false;
    }
    // m_sourceOffset adds up the length of every block parsed successfully: blocks of 120 and 80
    // characters leave it at 200.
    size_t length = 0;
    while (code[length]) {
        ++length;
    }
    m_sourceOffset += uint32_t(length);
    return true;
}

bool CxsScriptEngine::start() { return m_script && SUCCEEDED(m_script->SetScriptState(SCRIPTSTATE_STARTED)); }

// stop moves straight to the closed state; close is still needed to release the engine and the
// named items.
bool CxsScriptEngine::stop() { return m_script && SUCCEEDED(m_script->SetScriptState(SCRIPTSTATE_CLOSED)); }

HRESULT CxsScriptEngine::callFunction(IxsObjectProxy* item, const OLECHAR* functionName, VARIANT* result) {
    if (!m_script) {
        return E_UNEXPECTED;
    }
    if (!functionName) {
        return E_INVALIDARG;
    }
    tvp::ComPtr<IDispatch> global;
    // A null item asks for the global namespace's dispatch. A success with no dispatch is turned
    // into E_FAIL, so the caller never sees S_OK without a call.
    HRESULT hr = m_script->GetScriptDispatch(item ? item->name() : nullptr, global.put());
    if (FAILED(hr) || !global) {
        return FAILED(hr) ? hr : E_FAIL;
    }
    LPOLESTR names[1] = {const_cast<LPOLESTR>(functionName)};
    DISPID id = DISPID_UNKNOWN;
    hr = global->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) {
        return hr;
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // No exception information or argument error index is requested, so a script exception shows
    // only in the returned HRESULT.
    return global->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, result, nullptr, nullptr);
}

void CxsScriptEngine::close() {
    // The parser and the named items are let go before the engine is closed. engineClosed runs
    // only when there was an engine, so a repeated close does not count it closed twice.
    m_parser.reset();
    m_namedItems.clear();
    if (m_script) {
        m_script->Close();
        m_script.reset();
        CxsObjectProxy::engineClosed();
    }
}

// Site ------------------------------------------------------------------------------------------------

HRESULT CxsScriptEngine::GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) {
    // Both out parameters are cleared first, so every return leaves them null unless they are
    // filled below.
    if (item) {
        *item = nullptr;
    }
    if (typeInfo) {
        *typeInfo = nullptr;
    }
    // A null name is looked up as the empty name; when names are duplicated, the first record
    // wins.
    const std::u16string_view wanted(name ? name : u"");
    const NamedItem* found = nullptr;
    for (const NamedItem& record : m_namedItems) {
        if (record.name == wanted) {
            found = &record;
            break;
        }
    }
    // Type information is never stored, so asking for it on a known item fails with E_FAIL before
    // the IUnknown part is considered. An unknown name answers S_OK with both outputs null.
    if ((mask & SCRIPTINFO_ITYPEINFO) && found) {
        if (!found->typeInfo) {
            return E_FAIL;
        }
        if (typeInfo) {
            *typeInfo = found->typeInfo.get();
            (*typeInfo)->AddRef();
        }
    }
    if ((mask & SCRIPTINFO_IUNKNOWN) && found && item) {
        *item = found->object.get();
        (*item)->AddRef();
    }
    return S_OK;
}

std::u16string CxsScriptEngine::reportText(IActiveScriptError* error) {
    std::u16string text = u"Unknown error";
    if (!error) {
        return text;
    }
    EXCEPINFO exception{};
    if (SUCCEEDED(error->GetExceptionInfo(&exception))) {
        if (exception.bstrDescription && SysStringLen(exception.bstrDescription) > 0) {
            text.assign(exception.bstrDescription, SysStringLen(exception.bstrDescription));
        }
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
    }
    DWORD cookie = 0;
    ULONG line = 0;
    LONG character = 0;
    if (SUCCEEDED(error->GetSourcePosition(&cookie, &line, &character))) {
        char position[64];
        std::snprintf(position, sizeof position, "\n\nLine %ld, Char %ld : ", long(line), long(character));
        // The position text is ASCII, so widening each byte to char16_t converts it exactly.
        for (const char* p = position; *p; ++p) {
            text.push_back(char16_t(*p));
        }
        BSTR source = nullptr;
        if (SUCCEEDED(error->GetSourceLineText(&source)) && source) {
            text.append(source, SysStringLen(source));
        }
        SysFreeString(source);
    }
    return text;
}

HRESULT CxsScriptEngine::OnScriptError(IActiveScriptError* error) {
    const std::u16string text = reportText(error);
    // No owner window is given. The box is modal, and S_OK is answered whatever the user does.
    MessageBoxW(nullptr, text.c_str(), u"Script Error", MB_SETFOREGROUND);
    return S_OK;
}

// The desktop window is offered as the parent for any window the engine opens.
HRESULT CxsScriptEngine::GetWindow(HWND* window) {
    if (!window) {
        return E_POINTER;
    }
    *window = GetDesktopWindow();
    return S_OK;
}

// Debug site: there is never a debugger, so there are no documents and no application.

HRESULT CxsScriptEngine::GetDocumentContextFromPosition(DWORD, ULONG, ULONG, IUnknown** context) {
    if (context) {
        *context = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT CxsScriptEngine::GetApplication(IUnknown** application) {
    if (!application) {
        return E_POINTER;
    }
    *application = nullptr;
    return E_UNEXPECTED;
}

HRESULT CxsScriptEngine::GetRootApplicationNode(IUnknown** node) {
    if (!node) {
        return E_INVALIDARG;
    }
    *node = nullptr;
    return E_NOTIMPL;
}

HRESULT CxsScriptEngine::OnScriptErrorDebug(IUnknown*, BOOL* enterDebugger, BOOL* callOnScriptError) {
    if (enterDebugger) {
        *enterDebugger = TRUE;
    }
    if (callOnScriptError) {
        *callOnScriptError = FALSE;
    }
    return S_OK;
}

} // namespace tavui
