/*
 * Implements the script site that the engine's tests hand to the script engine. Tests set public
 * answer fields on it and read public record fields from it afterwards. The engine asks
 * GetItemInfo for named items that addItem registered. OnScriptError, OnStateChange,
 * OnEnterScript, OnLeaveScript and QueryContinue append to those records or count into them.
 * Instances live on the heap and free themselves when Release brings the count to zero, so create
 * is the only way to make one.
 */
#include "TestSite.h"

namespace jstest {

// The count starts at 1 in m_refs; attach hands that first reference to the returned pointer
// rather than adding a second one.
ComPtr<TestSite> TestSite::create() {
    ComPtr<TestSite> site;
    site.attach(new TestSite());
    return site;
}

void TestSite::addItem(const std::u16string& name, IUnknown* object) {
    // Names are not checked for duplicates, and GetItemInfo answers with the first entry whose
    // name matches.
    m_items.emplace_back(name, ComPtr<IUnknown>(object));
}

HRESULT TestSite::QueryInterface(REFIID riid, void** object) {
    // The IUnknown request returns the IActiveScriptSite base, so every IUnknown query on this
    // object gives the same pointer.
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
    // Each successful query adds a reference, which the caller must release.
    AddRef();
    return S_OK;
}

ULONG TestSite::AddRef() {
    return ++m_refs;
}

ULONG TestSite::Release() {
    // The new count is kept in a local before any delete, so the return does not read a member of
    // a freed object.
    const ULONG r = --m_refs;
    if (r == 0) {
        delete this;
    }
    return r;
}

HRESULT TestSite::GetLCID(LCID*) {
    return E_NOTIMPL;
}

HRESULT TestSite::GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) {
    // Every name asked for is recorded, including unknown ones.
    itemRequests.emplace_back(name);
    // Out pointers are cleared first, so on any return the caller never sees stale values.
    if (item) {
        *item = nullptr;
    }
    if (typeInfo) {
        *typeInfo = nullptr;
    }
    for (auto& entry : m_items) {
        if (entry.first == name) {
            // A known item that is asked for type information fails the whole request with E_FAIL,
            // even when its IUnknown was also asked for.
            if (mask & SCRIPTINFO_ITYPEINFO) {
                return E_FAIL;
            }
            if ((mask & SCRIPTINFO_IUNKNOWN) && item) {
                *item = entry.second.get();
                // The caller receives its own reference, and the entry in m_items keeps one as
                // well.
                entry.second->AddRef();
            }
            return S_OK;
        }
    }
    // An unknown name also answers S_OK, with the item left null.
    return S_OK;
}

HRESULT TestSite::GetDocVersionString(BSTR*) {
    return E_NOTIMPL;
}

HRESULT TestSite::OnScriptTerminate(const VARIANT*, const EXCEPINFO*) {
    return S_OK;
}

HRESULT TestSite::OnStateChange(SCRIPTSTATE state) {
    states.push_back(state);
    return S_OK;
}

HRESULT TestSite::OnScriptError(IActiveScriptError* error) {
    ReportedError r;
    EXCEPINFO info{};
    // The strings in EXCEPINFO belong to the site once they are returned, so all three are freed
    // after being copied, even the help file name, which is never stored.
    if (SUCCEEDED(error->GetExceptionInfo(&info))) {
        r.description = bstrText(info.bstrDescription);
        r.source = bstrText(info.bstrSource);
        r.number = info.scode;
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrHelpFile);
    }
    DWORD cookie = 0;
    // The line text is only fetched when a position is known, and hasPosition tells tests whether
    // line, column and cookie mean anything.
    if (SUCCEEDED(error->GetSourcePosition(&cookie, &r.line, &r.column))) {
        r.hasPosition = true;
        r.cookie = cookie;
        BSTR text = nullptr;
        if (SUCCEEDED(error->GetSourceLineText(&text))) {
            r.lineText = bstrText(text);
            SysFreeString(text);
        }
    }
    // The error is recorded before onError runs, so a callback that inspects errors or calls back
    // into the engine already sees it.
    errors.push_back(r);
    if (onError) {
        onError();
    }
    // The engine gets errorAnswer as the answer, S_OK unless a test set another value.
    return errorAnswer;
}

HRESULT TestSite::OnEnterScript() {
    ++enters;
    return S_OK;
}

HRESULT TestSite::OnLeaveScript() {
    ++leaves;
    return S_OK;
}

HRESULT TestSite::GetWindow(HWND* window) {
    if (!window) {
        // Returning a null window with S_OK tells the engine that there is no UI parent.
        return E_POINTER;
    }
    *window = nullptr;
    return S_OK;
}

HRESULT TestSite::EnableModeless(BOOL) {
    return S_OK;
}

HRESULT TestSite::QueryContinue() {
    ++polls;
    // If continueQuery is empty the script keeps running. If it is set, it returns false to stop
    // the script, and S_FALSE is returned. Every poll is counted either way.
    return !continueQuery || continueQuery() ? S_OK : S_FALSE;
}

} // namespace jstest
