// The script site that tests, benchmarks and fuzz targets give the script engine: named items, a
// record of the errors, state changes, item requests, entries and polls, and call-backs that let a test
// steer the engine from inside the site.
#pragma once

#include <activscp.h>
#include <tvp/ComPtr.h>

#include <functional>
#include <string>
#include <vector>

namespace harness {

struct ReportedError {
    std::u16string description;
    HRESULT number{0};
    bool hasPosition{false};
    ULONG_PTR cookie{0};
    ULONG line{0};
    LONG column{0};
    std::u16string lineText;
    std::u16string source;
};

class ScriptSite final : public IActiveScriptSite,
                       public IActiveScriptSiteWindow,
                       public IActiveScriptSiteInterruptPoll {
public:
    static tvp::ComPtr<ScriptSite> create();

    // Publishes `object` under `name` (GetItemInfo hands it out, counted, for SCRIPTINFO_IUNKNOWN).
    void addItem(const std::u16string& name, IUnknown* object);

    std::vector<ReportedError> errors;
    std::vector<SCRIPTSTATE> states;
    std::vector<std::u16string> itemRequests;
    int enters{0};
    int leaves{0};
    int polls{0};
    // Answers QueryContinue; keeps the script going unless set.
    std::function<bool()> continueQuery;
    // Answer of OnScriptError.
    HRESULT errorAnswer{S_OK};
    // Run inside OnScriptError (for tests that call the engine back from there).
    std::function<void()> onError;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetLCID(LCID* lcid) override;
    HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item,
                                          ITypeInfo** typeInfo) override;
    HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR* version) override;
    HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT* result, const EXCEPINFO* excepInfo) override;
    HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE state) override;
    HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* error) override;
    HRESULT STDMETHODCALLTYPE OnEnterScript() override;
    HRESULT STDMETHODCALLTYPE OnLeaveScript() override;

    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override;

    HRESULT STDMETHODCALLTYPE QueryContinue() override;

private:
    ScriptSite() = default;
    ~ScriptSite() = default;
    ULONG m_refs{1};
    std::vector<std::pair<std::u16string, tvp::ComPtr<IUnknown>>> m_items;
};

} // namespace harness
