/*
 * Implements the COM scripting engine that a class-registry entry creates under CLSID_JScript,
 * with its state machine held in m_state. InitNew builds the ScriptRuntime with hooks that forward
 * enter, leave and error events to the site, and finish a deferred close when the runtime goes
 * idle. ParseScriptText compiles each block at once, then either runs it or queues it in
 * m_pending. SetScriptState(STARTED or CONNECTED) drains that queue. Close tears everything down
 * through finishClose, or, while script is on the stack, stops the script and leaves finishClose
 * to the idle hook. GetProperty and SetProperty expose the heap's memory limit and use.
 */
#include "JScriptEngine.h"

#include "Cesu8.h"
#include "HostObject.h"
#include "ScriptObjectDispatch.h"

#include <oleauto.h>
#include <tvp/ClassRegistry.h>

#include <algorithm>

namespace tvp::js {

namespace {

// The engine runs on one thread; its script thread identifier is fixed.
constexpr SCRIPTTHREADID kScriptThread = 1;

HRESULT createEngine(IUnknown* outer, REFIID iid, void** object) {
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    // Aggregation is not supported, so any outer object is refused before an engine is made.
    if (outer) {
        return CLASS_E_NOAGGREGATION;
    }
    auto* engine = new (std::nothrow) JScriptEngine();
    if (!engine) {
        return E_OUTOFMEMORY;
    }
    // The engine is born with one reference; a successful QueryInterface adds a second, and the
    // Release below drops the first, so on failure the engine is deleted and on success the caller
    // owns the only reference.
    const HRESULT hr = engine->QueryInterface(iid, object);
    engine->Release();
    return hr;
}

const ClassRegistration kRegistration(CLSID_JScript, u"JScript", &createEngine);

// Only the four integer variant types count; a negative signed value or any other type, such as
// VT_R8 or VT_BSTR, fails, and SetProperty then answers E_INVALIDARG.
bool sizeFrom(const VARIANT& value, size_t* out) {
    switch (value.vt) {
    case VT_I4:
        if (value.lVal < 0) {
            return false;
        }
        *out = static_cast<size_t>(value.lVal);
        return true;
    case VT_UI4:
        *out = value.ulVal;
        return true;
    case VT_I8:
        if (value.llVal < 0) {
            return false;
        }
        *out = static_cast<size_t>(value.llVal);
        return true;
    case VT_UI8:
        *out = static_cast<size_t>(value.ullVal);
        return true;
    default:
        return false;
    }
}

} // namespace

JScriptEngine::JScriptEngine() = default;

// A last Release without Close still frees the runtime, items and site; m_closePending must be set
// first, since finishClose returns at once when it is false.
JScriptEngine::~JScriptEngine() {
    if (m_state != SCRIPTSTATE_CLOSED) {
        m_closePending = true;
        finishClose();
    }
}

HRESULT JScriptEngine::QueryInterface(REFIID riid, void** object) {
    if (!object) {
        return E_POINTER;
    }
    if (riid == IID_IUnknown || riid == IID_IActiveScript) {
        *object = static_cast<IActiveScript*>(this);
    } else if (riid == IID_IActiveScriptParse) {
        *object = static_cast<IActiveScriptParse*>(this);
    } else if (riid == IID_IActiveScriptProperty) {
        *object = static_cast<IActiveScriptProperty*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG JScriptEngine::AddRef() {
    return ++m_refs;
}

ULONG JScriptEngine::Release() {
    const ULONG refs = --m_refs;
    if (refs == 0) {
        delete this;
    }
    return refs;
}

void JScriptEngine::changeState(SCRIPTSTATE state) {
    // The state is stored before the site is told, so a site that asks GetScriptState from
    // OnStateChange sees the new value; the local ComPtr keeps the site referenced for the call
    // even if m_site is cleared meanwhile.
    m_state = state;
    if (m_site) {
        ComPtr<IActiveScriptSite> site = m_site;
        site->OnStateChange(state);
    }
}

HRESULT JScriptEngine::reportError(const ScriptErrorInfo& info) {
    if (!m_site) {
        return E_FAIL;
    }
    ComPtr<IActiveScriptSite> site = m_site;
    ComPtr<ScriptError> error;
    error.attach(new ScriptError(info));
    // Only an S_OK from OnScriptError maps to S_OK; any other answer, S_FALSE included, becomes
    // E_FAIL.
    return site->OnScriptError(error.get()) == S_OK ? S_OK : E_FAIL;
}

HRESULT JScriptEngine::SetScriptSite(IActiveScriptSite* site) {
    if (!site) {
        return E_POINTER;
    }
    // A site can be set once and never after close; a second call fails even when it passes the
    // same site.
    if (m_state == SCRIPTSTATE_CLOSED || m_site) {
        return E_UNEXPECTED;
    }
    m_site = site;
    m_interruptPoll = nullptr;
    if (FAILED(site->QueryInterface(IID_IActiveScriptSiteInterruptPoll, m_interruptPoll.putVoid()))) {
        m_interruptPoll = nullptr;
    }
    // When InitNew ran first the runtime already exists and gets the poll here; otherwise InitNew
    // installs it, so either call order ends with the poll wired.
    if (m_runtime && m_interruptPoll) {
        m_runtime->heap().setContinueQuery(
            [poll = m_interruptPoll]() { return poll->QueryContinue() == S_OK; });
    }
    return S_OK;
}

HRESULT JScriptEngine::GetScriptSite(REFIID riid, void** object) {
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    if (!m_site) {
        // With no site the answer is S_FALSE and a null object.
        return S_FALSE;
    }
    return m_site->QueryInterface(riid, object);
}

HRESULT JScriptEngine::InitNew() {
    if (m_state != SCRIPTSTATE_UNINITIALIZED) {
        return E_UNEXPECTED;
    }
    ScriptRuntime::Hooks hooks;
    // The hooks read m_site when they run, not when they are made, so a site set or cleared later
    // is respected.
    hooks.enterScript = [this]() {
        if (m_site) {
            m_site->OnEnterScript();
        }
    };
    hooks.leaveScript = [this]() {
        if (m_site) {
            m_site->OnLeaveScript();
        }
    };
    hooks.reportError = [this](const ScriptErrorInfo& info) { return reportError(info); };
    // This is where a Close made during a call completes, once the runtime reports that it is
    // idle.
    hooks.idle = [this]() {
        if (m_closePending) {
            finishClose();
        }
    };
    auto runtime =
        std::make_unique<ScriptRuntime>(static_cast<IActiveScript*>(this), std::move(hooks), m_memoryLimit);
    // A runtime that could not build its heap is dropped, the state stays UNINITIALIZED, and
    // InitNew may be tried again.
    if (!runtime->valid()) {
        return E_OUTOFMEMORY;
    }
    m_runtime = std::move(runtime);
    if (m_interruptPoll) {
        m_runtime->heap().setContinueQuery(
            [poll = m_interruptPoll]() { return poll->QueryContinue() == S_OK; });
    }
    changeState(SCRIPTSTATE_INITIALIZED);
    return S_OK;
}

HRESULT JScriptEngine::SetScriptState(SCRIPTSTATE state) {
    if (m_state == SCRIPTSTATE_CLOSED) {
        return E_UNEXPECTED;
    }
    switch (state) {
    case SCRIPTSTATE_STARTED:
    case SCRIPTSTATE_CONNECTED: {
        if (!m_runtime) {
            return E_UNEXPECTED;
        }
        // Running script may lead the host to release the engine; this reference keeps it alive
        // until the loop ends.
        ComPtr<IActiveScript> keepAlive(this);
        // Blocks parsed from now on (also by the code below) run at once.
        changeState(state);
        std::vector<const ScriptBlock*> pending;
        // Swapping empties m_pending before any block runs, so a second start finds nothing
        // queued.
        pending.swap(m_pending);
        HRESULT result = S_OK;
        for (const ScriptBlock* block : pending) {
            // A block may close the engine; finishClose resets m_runtime, so the loop stops and
            // the remaining blocks are dropped.
            if (!m_runtime || m_state == SCRIPTSTATE_CLOSED) {
                return E_UNEXPECTED;
            }
            // Each block's error is reported on its own; the following blocks still run.
            const HRESULT hr = m_runtime->run(*block, nullptr, nullptr);
            // The first failure is the one returned: blocks answering S_OK, E_FAIL, then
            // DISP_E_EXCEPTION give E_FAIL.
            if (FAILED(hr) && SUCCEEDED(result)) {
                result = hr;
            }
        }
        return result;
    }
    case SCRIPTSTATE_DISCONNECTED:
        // Disconnecting is allowed only from a running state and only changes the recorded state.
        if (m_state != SCRIPTSTATE_STARTED && m_state != SCRIPTSTATE_CONNECTED) {
            return E_UNEXPECTED;
        }
        changeState(state);
        return S_OK;
    case SCRIPTSTATE_CLOSED:
        return Close();
    case SCRIPTSTATE_INITIALIZED:
        // From UNINITIALIZED as well as from a started state this answers E_NOTIMPL; only a repeat
        // of INITIALIZED succeeds.
        if (m_state == SCRIPTSTATE_INITIALIZED) {
            return S_OK;
        }
        // Going back from a started engine would have to drop the code that ran; this engine keeps
        // its global state for its whole life instead.
        return E_NOTIMPL;
    default:
        return E_INVALIDARG;
    }
}

HRESULT JScriptEngine::GetScriptState(SCRIPTSTATE* state) {
    if (!state) {
        return E_POINTER;
    }
    *state = m_state;
    return S_OK;
}

HRESULT JScriptEngine::Close() {
    if (m_state == SCRIPTSTATE_CLOSED) {
        return E_UNEXPECTED;
    }
    ComPtr<IActiveScript> keepAlive(this);
    // The site hears of the close while m_site is still set, before teardown clears it.
    changeState(SCRIPTSTATE_CLOSED);
    m_closePending = true;
    // With a call on the stack, new entries are refused and the heap is asked to stop; the idle
    // hook calls finishClose later.
    if (m_runtime && m_runtime->depth() > 0) {
        // Called from a host method while script runs: stop the script and finish when the
        // outermost call has returned.
        m_runtime->refuseEntries();
        m_runtime->heap().requestStop();
        m_runtime->noteStopReported();
        return S_OK;
    }
    finishClose();
    return S_OK;
}

void JScriptEngine::finishClose() {
    // Returns at once unless a close is pending, so the idle hook and the destructor can call it
    // freely.
    if (!m_closePending) {
        return;
    }
    m_closePending = false;
    // The pending pointers refer to blocks owned by the runtime, so they are cleared before the
    // runtime is reset.
    m_pending.clear();
    if (m_global) {
        ScriptObjectDispatch* global = m_global;
        // m_global wraps the runtime's global object and is released before the runtime goes; it
        // is nulled first so nothing reached through Release finds a stale pointer.
        m_global = nullptr;
        global->Release();
    }
    m_runtime.reset();
    m_items.clear();
    m_interruptPoll = nullptr;
    m_site = nullptr;
}

bool JScriptEngine::knownItem(LPCOLESTR name) const {
    // A null name stands for the global item and always matches; other names must equal an added
    // name exactly, case included.
    if (!name) {
        return true;
    }
    const std::u16string_view wanted(name);
    return std::any_of(m_items.begin(), m_items.end(),
                       [&](const NamedItem& item) { return item.name == wanted; });
}

HRESULT JScriptEngine::AddNamedItem(LPCOLESTR name, DWORD flags) {
    if (!name || !*name) {
        return E_INVALIDARG;
    }
    if (!m_runtime || m_state == SCRIPTSTATE_CLOSED) {
        return E_UNEXPECTED;
    }
    // Unknown flag bits are rejected before any other work.
    if (flags & ~SCRIPTITEM_ALL_FLAGS) {
        return E_INVALIDARG;
    }
    if (flags & SCRIPTITEM_GLOBALMEMBERS) {
        // Members of an item merged into the global scope are not offered; items are reached by name.
        return E_NOTIMPL;
    }
    const std::u16string itemName(name);
    // Only a visible item becomes a global; an invisible one is merely recorded so it can be named
    // in ParseScriptText and GetScriptDispatch.
    if (flags & SCRIPTITEM_ISVISIBLE) {
        if (!m_site) {
            return E_UNEXPECTED;
        }
        ComPtr<IUnknown> unknown;
        ComPtr<IActiveScriptSite> site = m_site;
        const HRESULT hr = site->GetItemInfo(name, SCRIPTINFO_IUNKNOWN, unknown.put(), nullptr);
        if (FAILED(hr)) {
            return hr;
        }
        ComPtr<IDispatch> dispatch;
        // The object must answer IDispatch; a null object from a successful GetItemInfo is refused
        // too.
        if (!unknown || FAILED(unknown->QueryInterface(IID_IDispatch, dispatch.putVoid())) || !dispatch) {
            return E_INVALIDARG;
        }
        ScriptRuntime* rt = m_runtime.get();
        const HRESULT defined = rt->protect([&](duk_context* ctx) {
            duk_push_global_object(ctx);
            pushString(ctx, itemName);
            rt->pushDispatch(dispatch.get());
            duk_put_prop(ctx, -3);
        });
        // Any failure inside protect is reported as E_OUTOFMEMORY.
        if (FAILED(defined)) {
            return E_OUTOFMEMORY;
        }
    }
    auto existing =
        std::find_if(m_items.begin(), m_items.end(), [&](const NamedItem& i) { return i.name == itemName; });
    // Adding a name again replaces its flags, and its global when visible, so the list never holds
    // duplicates.
    if (existing != m_items.end()) {
        existing->flags = flags;
    } else {
        m_items.push_back({itemName, flags});
    }
    return S_OK;
}

HRESULT JScriptEngine::AddTypeLib(REFGUID, DWORD, DWORD, DWORD) {
    // Type-library constants are not offered to scripts.
    return E_NOTIMPL;
}

HRESULT JScriptEngine::GetScriptDispatch(LPCOLESTR itemName, IDispatch** dispatch) {
    if (!dispatch) {
        return E_POINTER;
    }
    *dispatch = nullptr;
    if (!m_runtime || m_state == SCRIPTSTATE_CLOSED) {
        return E_UNEXPECTED;
    }
    // Code parsed for any item lives in the one global scope, so every item answers the same object.
    if (!knownItem(itemName)) {
        return E_INVALIDARG;
    }
    // The global wrapper is made once and cached with a reference of its own, released in
    // finishClose; each caller gets one more.
    if (!m_global) {
        ScriptRuntime* rt = m_runtime.get();
        const HRESULT hr = rt->protect([&](duk_context* ctx) {
            duk_push_global_object(ctx);
            m_global = rt->scriptDispatchFor(-1);
        });
        if (FAILED(hr) || !m_global) {
            return E_OUTOFMEMORY;
        }
    }
    m_global->AddRef();
    *dispatch = m_global;
    return S_OK;
}

HRESULT JScriptEngine::GetCurrentScriptThreadID(SCRIPTTHREADID* thread) {
    if (!thread) {
        return E_POINTER;
    }
    *thread = kScriptThread;
    return S_OK;
}

HRESULT JScriptEngine::GetScriptThreadID(DWORD, SCRIPTTHREADID* thread) {
    if (!thread) {
        return E_POINTER;
    }
    *thread = kScriptThread;
    return S_OK;
}

HRESULT JScriptEngine::GetScriptThreadState(SCRIPTTHREADID thread, SCRIPTTHREADSTATE* state) {
    if (!state) {
        return E_POINTER;
    }
    // All three ids name the single script thread; depth above zero means a call into script is on
    // the stack.
    if (thread != kScriptThread && thread != SCRIPTTHREADID_CURRENT && thread != SCRIPTTHREADID_BASE) {
        return E_INVALIDARG;
    }
    *state = m_runtime && m_runtime->depth() > 0 ? SCRIPTTHREADSTATE_RUNNING : SCRIPTTHREADSTATE_NOTINSCRIPT;
    return S_OK;
}

HRESULT JScriptEngine::InterruptScriptThread(SCRIPTTHREADID thread, const EXCEPINFO*, DWORD) {
    if (!m_runtime) {
        return E_UNEXPECTED;
    }
    if (thread != kScriptThread && thread != SCRIPTTHREADID_CURRENT && thread != SCRIPTTHREADID_BASE &&
        thread != SCRIPTTHREADID_ALL) {
        return E_INVALIDARG;
    }
    // Interrupting when no script runs succeeds and does nothing, so no stop waits for a later
    // call.
    if (m_runtime->depth() > 0) {
        m_runtime->heap().requestStop();
    }
    return S_OK;
}

HRESULT JScriptEngine::Clone(IActiveScript** script) {
    if (script) {
        *script = nullptr;
    }
    // A clone would have to re-run every parsed block in a new heap; hosts create a new engine.
    return E_NOTIMPL;
}

HRESULT JScriptEngine::AddScriptlet(LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR,
                                    ULONG_PTR, ULONG, DWORD, BSTR* name, EXCEPINFO*) {
    if (name) {
        *name = nullptr;
    }
    // Events are bound through the host objects' own handler methods, not through scriptlets.
    return E_NOTIMPL;
}

HRESULT JScriptEngine::ParseScriptText(LPCOLESTR code, LPCOLESTR itemName, IUnknown*, LPCOLESTR,
                                       ULONG_PTR sourceContextCookie, ULONG startingLineNumber, DWORD flags,
                                       VARIANT* result, EXCEPINFO* excepInfo) {
    if (result) {
        // The result is emptied even when the call fails early.
        VariantInit(result);
    }
    if (!m_runtime || m_state == SCRIPTSTATE_CLOSED || m_state == SCRIPTSTATE_UNINITIALIZED) {
        return E_UNEXPECTED;
    }
    if (!knownItem(itemName)) {
        return E_INVALIDARG;
    }
    ComPtr<IActiveScript> keepAlive(this);
    const bool expression = flags & SCRIPTTEXT_ISEXPRESSION;
    // The block is stored before compiling, so its index is used even when compilation fails;
    // m_pending may keep a pointer to it until start or close.
    const ScriptBlock& block = m_runtime->blocks().add(sourceContextCookie, startingLineNumber,
                                                       code ? std::u16string(code) : std::u16string());
    HRESULT hr = m_runtime->compile(block, expression, excepInfo);
    if (FAILED(hr)) {
        return hr;
    }
    const bool started = m_state == SCRIPTSTATE_STARTED || m_state == SCRIPTSTATE_CONNECTED;
    // Expressions run at once even before the start so their value can be returned; statements
    // wait for the start.
    if (!expression && !started) {
        m_pending.push_back(&block);
        return S_OK;
    }
    // finishClose may have reset the runtime while compile ran; keepAlive holds only the engine,
    // not its runtime.
    if (!m_runtime) {
        return E_UNEXPECTED;
    }
    return m_runtime->run(block, expression ? result : nullptr, excepInfo);
}

HRESULT JScriptEngine::GetProperty(DWORD property, VARIANT* index, VARIANT* value) {
    if (!value) {
        return E_POINTER;
    }
    VariantInit(value);
    if (index) {
        // No property here is indexed, so any index is refused.
        return E_INVALIDARG;
    }
    switch (property) {
    case SCRIPTPROP_NAME:
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocString(u"JScript");
        return value->bstrVal ? S_OK : E_OUTOFMEMORY;
    case TVP_SCRIPTPROP_MEMORYLIMIT:
        value->vt = VT_UI8;
        // Before InitNew this is the configured limit; afterwards it is the heap's own value.
        value->ullVal = m_runtime ? m_runtime->heap().memoryLimit() : m_memoryLimit;
        return S_OK;
    case TVP_SCRIPTPROP_MEMORYUSED:
        value->vt = VT_UI8;
        value->ullVal = m_runtime ? m_runtime->heap().memoryUsed() : 0;
        return S_OK;
    default:
        return E_NOTIMPL;
    }
}

HRESULT JScriptEngine::SetProperty(DWORD property, VARIANT* index, VARIANT* value) {
    if (!value) {
        return E_POINTER;
    }
    if (index) {
        return E_INVALIDARG;
    }
    switch (property) {
    case TVP_SCRIPTPROP_MEMORYLIMIT: {
        size_t limit = 0;
        // Values below kMinimumMemoryLimit are refused; the limit is kept for a later InitNew and
        // applied to a live heap at once.
        if (!sizeFrom(*value, &limit) || limit < ScriptHeap::kMinimumMemoryLimit) {
            return E_INVALIDARG;
        }
        m_memoryLimit = limit;
        if (m_runtime) {
            m_runtime->heap().setMemoryLimit(limit);
        }
        return S_OK;
    }
    // The engine name and the memory used are read-only.
    case SCRIPTPROP_NAME:
    case TVP_SCRIPTPROP_MEMORYUSED:
        return E_ACCESSDENIED;
    default:
        return E_NOTIMPL;
    }
}

} // namespace tvp::js
