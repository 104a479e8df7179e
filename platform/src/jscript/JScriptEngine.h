// The platform's "JScript" Active Scripting engine.
#pragma once

#include "ScriptRuntime.h"

#include <activscp.h>
#include <tvp/ComPtr.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace tvp::js {

class ScriptObjectDispatch;

// IActiveScript, IActiveScriptParse and IActiveScriptProperty over one ScriptRuntime.
//
// Life cycle: SetScriptSite and InitNew (either order) -> AddNamedItem / ParseScriptText ->
// SetScriptState(STARTED) -> calls through GetScriptDispatch and through script objects the host
// holds -> Close (or SetScriptState(CLOSED)). Code parsed before the start is compiled at once (a
// syntax error is reported then and the parse fails) and runs, block by block in parse order, when
// the engine starts; code parsed later runs at once. All blocks share one global scope, and the
// top-level `this` of every block is the global object, whatever item the block was parsed for.
// A visible named item becomes a global holding the object GetItemInfo(SCRIPTINFO_IUNKNOWN) gives.
//
// Calls into script nest: a host method that a script calls may raise an event whose handler is
// script, and so on; an error is reported once, by the innermost call, and passes the outer calls as
// "already reported". Close during a call (from a host method) takes effect when the outermost call
// has returned; new calls are refused from then on.
//
// Limits: the script heap is capped (TVP_SCRIPTPROP_MEMORYLIMIT, 64 MiB by default); recursion is
// bounded by the script call stack and by the native stack guard; a site that implements
// IActiveScriptSiteInterruptPoll is asked QueryContinue every few hundred thousand instructions, and
// InterruptScriptThread stops a running script. Each ends in one reported script error.
class JScriptEngine final : public IActiveScript, public IActiveScriptParse, public IActiveScriptProperty {
public:
    JScriptEngine();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IActiveScript
    HRESULT STDMETHODCALLTYPE SetScriptSite(IActiveScriptSite* site) override;
    HRESULT STDMETHODCALLTYPE GetScriptSite(REFIID riid, void** object) override;
    HRESULT STDMETHODCALLTYPE SetScriptState(SCRIPTSTATE state) override;
    HRESULT STDMETHODCALLTYPE GetScriptState(SCRIPTSTATE* state) override;
    HRESULT STDMETHODCALLTYPE Close() override;
    HRESULT STDMETHODCALLTYPE AddNamedItem(LPCOLESTR name, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE AddTypeLib(REFGUID typeLib, DWORD major, DWORD minor, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE GetScriptDispatch(LPCOLESTR itemName, IDispatch** dispatch) override;
    HRESULT STDMETHODCALLTYPE GetCurrentScriptThreadID(SCRIPTTHREADID* thread) override;
    HRESULT STDMETHODCALLTYPE GetScriptThreadID(DWORD win32ThreadId, SCRIPTTHREADID* thread) override;
    HRESULT STDMETHODCALLTYPE GetScriptThreadState(SCRIPTTHREADID thread, SCRIPTTHREADSTATE* state) override;
    HRESULT STDMETHODCALLTYPE InterruptScriptThread(SCRIPTTHREADID thread, const EXCEPINFO* excepInfo,
                                                    DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IActiveScript** script) override;

    // IActiveScriptParse
    HRESULT STDMETHODCALLTYPE InitNew() override;
    HRESULT STDMETHODCALLTYPE AddScriptlet(LPCOLESTR defaultName, LPCOLESTR code, LPCOLESTR itemName,
                                           LPCOLESTR subItemName, LPCOLESTR eventName, LPCOLESTR delimiter,
                                           ULONG_PTR sourceContextCookie, ULONG startingLineNumber,
                                           DWORD flags, BSTR* name, EXCEPINFO* excepInfo) override;
    HRESULT STDMETHODCALLTYPE ParseScriptText(LPCOLESTR code, LPCOLESTR itemName, IUnknown* context,
                                              LPCOLESTR delimiter, ULONG_PTR sourceContextCookie,
                                              ULONG startingLineNumber, DWORD flags, VARIANT* result,
                                              EXCEPINFO* excepInfo) override;

    // IActiveScriptProperty
    HRESULT STDMETHODCALLTYPE GetProperty(DWORD property, VARIANT* index, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE SetProperty(DWORD property, VARIANT* index, VARIANT* value) override;

private:
    struct NamedItem {
        std::u16string name;
        DWORD flags;
    };

    ~JScriptEngine();

    bool knownItem(LPCOLESTR name) const;
    void changeState(SCRIPTSTATE state);
    void finishClose();
    HRESULT reportError(const ScriptErrorInfo& info);

    std::atomic<ULONG> m_refs{1};
    SCRIPTSTATE m_state{SCRIPTSTATE_UNINITIALIZED};
    ComPtr<IActiveScriptSite> m_site;
    ComPtr<IActiveScriptSiteInterruptPoll> m_interruptPoll;
    std::unique_ptr<ScriptRuntime> m_runtime;
    size_t m_memoryLimit{ScriptHeap::kDefaultMemoryLimit};
    std::vector<NamedItem> m_items;
    std::vector<const ScriptBlock*> m_pending;
    ScriptObjectDispatch* m_global{nullptr};
    bool m_closePending{false};
};

} // namespace tvp::js
