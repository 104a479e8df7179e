// The script site of the engine's tests: named items, recorded errors and call-backs.
#pragma once

#include "TestObject.h"

#include <activscp.h>

#include <functional>
#include <string>
#include <vector>

namespace jstest {

// Holds one error report as OnScriptError copied it. Position fields stay zero unless hasPosition
// is set.
struct ReportedError {
    std::u16string description;
    // Holds the scode from the engine's EXCEPINFO, or 0 when no exception information could be
    // read.
    HRESULT number{0};
    bool hasPosition{false};
    ULONG_PTR cookie{0};
    ULONG line{0};
    LONG column{0};
    std::u16string lineText;
    std::u16string source;
};

// Implements the site interfaces that the engine queries. QueryInterface answers for these three
// and for IUnknown only.
class TestSite final : public IActiveScriptSite,
                       public IActiveScriptSiteWindow,
                       public IActiveScriptSiteInterruptPoll {
public:
    static ComPtr<TestSite> create();

    void addItem(const std::u16string& name, IUnknown* object);

    // Public records that tests read directly. Each is filled in the order the engine makes its
    // calls.
    std::vector<ReportedError> errors;
    std::vector<SCRIPTSTATE> states;
    // Holds every name passed to GetItemInfo, in order, including repeats and names that were
    // never added.
    std::vector<std::u16string> itemRequests;
    // Compare enters and leaves to check that each entry into script was matched by a leave.
    int enters{0};
    int leaves{0};
    // Counts QueryContinue calls.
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
    // The constructor and destructor are private, so instances come only from create and die only
    // through Release.
    TestSite() = default;
    ~TestSite() = default;
    ULONG m_refs{1};
    // Holds the named items with a reference to each, so an object stays alive as long as the site
    // does.
    std::vector<std::pair<std::u16string, ComPtr<IUnknown>>> m_items;
};

} // namespace jstest
