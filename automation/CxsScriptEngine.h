// The Active Scripting host: it creates the script engine, is the engine's site, publishes proxies as
// named items, reports script errors in a message box and tears the engine down.
//
// The platform has no script debugger, so debug mode switches itself off: parse cookies are 0, the
// debug site answers that there is no application, and an error report carries no variable dump.
#pragma once

#include <string>
#include <vector>

#include <activdbg.h>
#include <activscp.h>
#include <tvp/ComPtr.h>

#include "automation/IScriptEngine.h"

namespace tavui {

class CxsScriptEngine final : public IActiveScriptSite,
                              public IActiveScriptSiteWindow,
                              public IActiveScriptSiteDebug,
                              public IScriptEngine {
public:
    CxsScriptEngine() = default;

    // IScriptEngine.
    bool stop() override;
    bool start() override;
    bool parseScript(const OLECHAR* code, IxsObjectProxy* item, uint32_t startLine) override;
    bool addNamedItem(IxsObjectProxy* item) override;
    HRESULT callFunction(IxsObjectProxy* item, const OLECHAR* functionName, VARIANT* result) override;
    void close() override;
    bool createFromProgId(const char* progId, bool debug) override;
    bool create(const CLSID& engineClass, bool debug) override;
    void release() override { Release(); }

    // IUnknown (one for all the site interfaces).
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override;

    // IActiveScriptSite.
    HRESULT STDMETHODCALLTYPE GetLCID(LCID* lcid) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item,
                                          ITypeInfo** typeInfo) override;
    HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR* version) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* error) override;
    HRESULT STDMETHODCALLTYPE OnEnterScript() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnLeaveScript() override { return S_OK; }

    // IActiveScriptSiteWindow.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

    // IActiveScriptSiteDebug.
    HRESULT STDMETHODCALLTYPE GetDocumentContextFromPosition(DWORD cookie, ULONG charOffset, ULONG charCount,
                                                             IUnknown** context) override;
    HRESULT STDMETHODCALLTYPE GetApplication(IUnknown** application) override;
    HRESULT STDMETHODCALLTYPE GetRootApplicationNode(IUnknown** node) override;
    HRESULT STDMETHODCALLTYPE OnScriptErrorDebug(IUnknown* errorDebug, BOOL* enterDebugger,
                                                 BOOL* callOnScriptError) override;

    // The text the last error report showed (for tests; the report itself goes to a message box).
    static std::u16string reportText(IActiveScriptError* error);

private:
    ~CxsScriptEngine();

    struct NamedItem {
        std::u16string name;
        tvp::ComPtr<ITypeInfo> typeInfo; // always empty: items carry no type information
        tvp::ComPtr<IUnknown> object;
    };

    ULONG m_refs{1};
    tvp::ComPtr<IActiveScript> m_script;
    tvp::ComPtr<IActiveScriptParse> m_parser;
    uint32_t m_sourceOffset{0};
    std::vector<NamedItem> m_namedItems;
};

} // namespace tavui
