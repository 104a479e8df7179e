/*
 * A reference-counted script site that records everything the engine reports to it (state changes,
 * item lookups, errors, entry and exit counts and interrupt polls) in public fields that the test
 * reads afterwards. Named items are added with addItem before the engine asks for them, and
 * GetItemInfo hands each one out with an extra reference. Each error report is copied into a
 * ReportedError; then the test's onError hook runs, and errorAnswer goes back to the engine.
 * QueryContinue asks continueQuery, when set, whether the script may go on.
 */
#include "harness/ScriptSite.h"

#include <oleauto.h>

namespace harness {

namespace {

// The copy uses the BSTR's length prefix, so embedded nulls survive; a null BSTR gives an empty
// text.
std::u16string bstrText(BSTR s) {
    return s ? std::u16string(s, SysStringLen(s)) : std::u16string();
}

} // namespace

// m_refs starts at 1, and that one reference is the one the returned pointer takes over through
// attach; the site deletes itself when Release brings the count to 0.
tvp::ComPtr<ScriptSite> ScriptSite::create() {
    tvp::ComPtr<ScriptSite> site;
    site.attach(new ScriptSite());
    return site;
}

void ScriptSite::addItem(const std::u16string& name, IUnknown* object) {
    m_items.emplace_back(name, tvp::ComPtr<IUnknown>(object));
}

// IUnknown is answered with the IActiveScriptSite base, so every IUnknown query yields the same
// pointer.
HRESULT ScriptSite::QueryInterface(REFIID riid, void** object) {
    if (riid == IID_IUnknown || riid == IID_IActiveScriptSite) {
        *object = static_cast<IActiveScriptSite*>(this);
    } else if (riid == IID_IActiveScriptSiteWindow) {
        *object = static_cast<IActiveScriptSiteWindow*>(this);
    } else if (riid == IID_IActiveScriptSiteInterruptPoll) {
        *object = static_cast<IActiveScriptSiteInterruptPoll*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG ScriptSite::AddRef() {
    return ++m_refs;
}

ULONG ScriptSite::Release() {
    const ULONG r = --m_refs;
    if (r == 0) {
        delete this;
    }
    return r;
}

HRESULT ScriptSite::GetLCID(LCID*) {
    return E_NOTIMPL;
}

// Every request is logged, even one for an unknown name. An unknown name still answers S_OK with
// null outputs. Type information is never kept, so asking for it on a known item fails with
// E_FAIL.
HRESULT ScriptSite::GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) {
    itemRequests.emplace_back(name);
    if (item) {
        *item = nullptr;
    }
    if (typeInfo) {
        *typeInfo = nullptr;
    }
    for (auto& entry : m_items) {
        if (entry.first == name) {
            if (mask & SCRIPTINFO_ITYPEINFO) {
                return E_FAIL;
            }
            if ((mask & SCRIPTINFO_IUNKNOWN) && item) {
                *item = entry.second.get();
                entry.second->AddRef();
            }
            return S_OK;
        }
    }
    return S_OK;
}

HRESULT ScriptSite::GetDocVersionString(BSTR*) {
    return E_NOTIMPL;
}

HRESULT ScriptSite::OnScriptTerminate(const VARIANT*, const EXCEPINFO*) {
    return S_OK;
}

HRESULT ScriptSite::OnStateChange(SCRIPTSTATE state) {
    states.push_back(state);
    return S_OK;
}

// Fields the engine cannot supply keep their defaults. The three EXCEPINFO strings belong to this
// caller, so they are freed once they are copied.
HRESULT ScriptSite::OnScriptError(IActiveScriptError* error) {
    ReportedError r;
    EXCEPINFO info{};
    if (SUCCEEDED(error->GetExceptionInfo(&info))) {
        r.description = bstrText(info.bstrDescription);
        r.source = bstrText(info.bstrSource);
        r.number = info.scode;
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrHelpFile);
    }
    DWORD cookie = 0;
    if (SUCCEEDED(error->GetSourcePosition(&cookie, &r.line, &r.column))) {
        r.hasPosition = true;
        r.cookie = cookie;
        BSTR text = nullptr;
        if (SUCCEEDED(error->GetSourceLineText(&text))) {
            r.lineText = bstrText(text);
            SysFreeString(text);
        }
    }
    errors.push_back(r);
    if (onError) {
        onError();
    }
    return errorAnswer;
}

HRESULT ScriptSite::OnEnterScript() {
    ++enters;
    return S_OK;
}

HRESULT ScriptSite::OnLeaveScript() {
    ++leaves;
    return S_OK;
}

HRESULT ScriptSite::GetWindow(HWND* window) {
    if (!window) {
        return E_POINTER;
    }
    *window = nullptr;
    return S_OK;
}

HRESULT ScriptSite::EnableModeless(BOOL) {
    return S_OK;
}

// When continueQuery is unset or answers true, S_OK lets the script run on; when it answers false,
// S_FALSE is returned.
HRESULT ScriptSite::QueryContinue() {
    ++polls;
    return !continueQuery || continueQuery() ? S_OK : S_FALSE;
}

} // namespace harness
