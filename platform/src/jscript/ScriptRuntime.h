// The Duktape side of one JScript engine: the heap, the objects that cross between script and host,
// and every entry from the host into script.
#pragma once

#include "ScriptBlocks.h"
#include "ScriptError.h"
#include "ScriptHeap.h"

#include <dispex.h>
#include <tvp/ComPtr.h>
#include <tvp/Retirement.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace tvp::js {

class HostObject;
class ScriptObjectDispatch;

// Keys of the properties the runtime hides on script objects. Duktape's hidden symbols (a leading
// 0xFF byte) cannot be named by script text and bypass proxy traps. They are literals, so that the
// hot paths can use Duktape's literal cache (duk_get_prop_literal).
#define TVJS_KEY_HOST_OBJECT DUK_HIDDEN_SYMBOL("tvHost")
#define TVJS_KEY_PROXY DUK_HIDDEN_SYMBOL("tvProxy")
#define TVJS_KEY_SCRIPT_DISPATCH DUK_HIDDEN_SYMBOL("tvDisp")
#define TVJS_KEY_REPORTED DUK_HIDDEN_SYMBOL("tvReported")
#define TVJS_KEY_MEMBER_OWNER DUK_HIDDEN_SYMBOL("tvOwner")
#define TVJS_KEY_NAMES DUK_HIDDEN_SYMBOL("tvNames")
#define TVJS_KEY_UNKNOWN DUK_HIDDEN_SYMBOL("tvUnknown")
namespace hidden {
inline constexpr const char* kHostObject = TVJS_KEY_HOST_OBJECT;
inline constexpr const char* kProxy = TVJS_KEY_PROXY;
inline constexpr const char* kScriptDispatch = TVJS_KEY_SCRIPT_DISPATCH;
inline constexpr const char* kReported = TVJS_KEY_REPORTED;
inline constexpr const char* kMemberOwner = TVJS_KEY_MEMBER_OWNER;
inline constexpr const char* kUnknown = TVJS_KEY_UNKNOWN;
} // namespace hidden

class ScriptRuntime {
public:
    struct Hooks {
        std::function<void()> enterScript;
        std::function<void()> leaveScript;
        // Hands an error to the site; S_OK when the site took it (and so reported it).
        std::function<HRESULT(const ScriptErrorInfo&)> reportError;
        // Called when the outermost call into script has ended; the runtime may be destroyed in it.
        std::function<void()> idle;
    };

    // `owner` (the engine that owns this runtime) is kept alive by every call into script, so that a
    // host that drops its last engine reference from inside a call does not pull the runtime out
    // from under the running script.
    ScriptRuntime(IUnknown* owner, Hooks hooks, size_t memoryLimit);
    ~ScriptRuntime();
    ScriptRuntime(const ScriptRuntime&) = delete;
    ScriptRuntime& operator=(const ScriptRuntime&) = delete;

    static ScriptRuntime& of(duk_context* ctx) {
        return *static_cast<ScriptRuntime*>(ScriptHeap::ownerOf(ctx));
    }

    bool valid() const { return m_heap.context() != nullptr; }
    duk_context* ctx() const { return m_heap.context(); }
    ScriptHeap& heap() { return m_heap; }
    ScriptBlocks& blocks() { return m_blocks; }
    // How many calls into script are running (nested calls count each).
    int depth() const { return m_depth; }
    // After this every new call into script answers E_UNEXPECTED (the engine is closing).
    void refuseEntries() { m_refusing = true; }
    // Throws the "stopped" error when the running script has been stopped (closed engine, host
    // interrupt): host objects are not called any more once that has happened.
    void checkRunning();

    // Runs `body` as one entry into script, inside a protected call. An error that leaves it is
    // reported to the site exactly once: an error that a nested entry has reported already passes
    // through unreported. Answers S_OK; SCRIPT_E_REPORTED once the site took the error; otherwise
    // the error's number, with `excepInfo` (when given) describing it and DISP_E_EXCEPTION answered.
    HRESULT enter(const std::function<void(duk_context*)>& body, EXCEPINFO* excepInfo = nullptr);

    // Runs Duktape operations for the host outside script semantics (a name lookup, a pin): any
    // error is swallowed and answered E_FAIL, never reported.
    HRESULT protect(const std::function<void(duk_context*)>& body);

    // Compiles one block. On a syntax error the error is reported like a runtime error and the
    // result is the same as enter's; on success the compiled function is left on the stack.
    HRESULT compile(const ScriptBlock& block, bool expression, EXCEPINFO* excepInfo);
    // Runs a compiled block; with `result`, its completion value (expression blocks) goes there.
    HRESULT run(const ScriptBlock& block, VARIANT* result, EXCEPINFO* excepInfo);

    // Describes the error value at `index`; `alreadyReported` tells whether a nested entry has
    // reported it.
    ScriptErrorInfo describeError(duk_idx_t index, bool* alreadyReported);

    // Throws a script error for a failed host call: the EXCEPINFO description (DISP_E_EXCEPTION) or
    // the fixed text of the code, with `number` the code (the EXCEPINFO's scode when it has one).
    // A failure that says the error was reported already (SCRIPT_E_REPORTED) rethrows it marked so.
    // The EXCEPINFO's strings are freed.
    [[noreturn]] void throwHostFailure(HRESULT hr, EXCEPINFO* excepInfo);
    // Throws an engine error with a fixed number (an Error object with description and number).
    [[noreturn]] void throwError(HRESULT number, const char16_t* description);

    // Host objects in script: one script object per COM identity (see HostObject).
    void pushDispatch(IDispatch* dispatch);
    // An IUnknown that is no IDispatch: an opaque object that only Enumerator and the way back to
    // the host understand.
    void pushUnknown(IUnknown* unknown);
    std::unordered_map<IUnknown*, HostObject*>& hostObjects() { return m_hostObjects; }
    // What host objects that retire tell (see HostObject::retired).
    IRetirementSink& retirementSink() { return m_retirementSink; }
    // The shared handler object of host-object proxies.
    void* proxyHandler() const { return m_proxyHandler; }

    // Script objects to the host: the one ScriptObjectDispatch of the script object at `index`, with
    // a new reference.
    ScriptObjectDispatch* scriptDispatchFor(duk_idx_t index);
    // Bookkeeping of ScriptObjectDispatch objects, for Close.
    void addScriptDispatch(ScriptObjectDispatch* d) { m_scriptDispatches.insert(d); }
    void removeScriptDispatch(ScriptObjectDispatch* d) { m_scriptDispatches.erase(d); }
    // Keeps a script object alive while the host holds its dispatch; the key is the dispatch.
    void pin(ScriptObjectDispatch* d, duk_idx_t index);
    void unpin(ScriptObjectDispatch* d);
    void pushPinned(ScriptObjectDispatch* d);

    // An error that has been reported once stays reported for the rest of the outermost call.
    void noteStopReported() { m_stopReported = true; }
    // Where the last non-Error value was thrown (Error objects carry their own position).
    void noteThrowPosition(std::string fileName, long line) {
        m_lastThrowFile = std::move(fileName);
        m_lastThrowLine = line;
    }

private:
    class RetirementSink final : public IRetirementSink {
    public:
        explicit RetirementSink(ScriptRuntime& rt) : m_rt(rt) {}
        void STDMETHODCALLTYPE OnRetired(IUnknown* identity) override;

    private:
        ScriptRuntime& m_rt;
    };

    void installBuiltins();
    HRESULT finishError(duk_idx_t index, EXCEPINFO* excepInfo);

    IUnknown* m_owner;
    Hooks m_hooks;
    ScriptHeap m_heap;
    ScriptBlocks m_blocks;
    int m_depth{0};
    bool m_stopReported{false};
    bool m_closing{false};
    bool m_refusing{false};
    std::string m_lastThrowFile;
    long m_lastThrowLine{0};
    void* m_proxyHandler{nullptr};
    // Host objects that are not retired, by identity.
    std::unordered_map<IUnknown*, HostObject*> m_hostObjects;
    // Every record, retired or not, by its proxy target, which every trap receives: found without a
    // property read.
    std::unordered_map<void*, HostObject*> m_hostTargets;
    // The member references of host objects by their function (see HostObject).
    std::unordered_map<void*, const void*> m_memberFunctions;
    std::unordered_set<ScriptObjectDispatch*> m_scriptDispatches;
    RetirementSink m_retirementSink{*this};

    friend class HostObject;
};

} // namespace tvp::js
