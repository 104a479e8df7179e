#include "ScriptRuntime.h"

#include "Cesu8.h"
#include "ErrorTexts.h"
#include "HostObject.h"
#include "JScriptBuiltins.h"
#include "ScriptObjectDispatch.h"
#include "VariantBridge.h"

#include <oleauto.h>
#include <tvp/text.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace tvp::js {

namespace {

constexpr const char* kHandlerKey = "handler";
// Calls into script nested through host objects; real scripts nest a handful (an event raised by a
// host method that a handler calls).
constexpr int kMaxEntryDepth = 200;

struct ProtectedBody {
    const std::function<void(duk_context*)>* body;
};

duk_ret_t runBody(duk_context* ctx, void* udata) {
    (*static_cast<ProtectedBody*>(udata)->body)(ctx);
    return 0;
}

// "pin:" and the address in hex. Asked at every crossing of a script object, so without printf.
std::string pinKey(const void* dispatch) {
    static constexpr char kDigits[] = "0123456789abcdef";
    auto value = reinterpret_cast<uintptr_t>(dispatch);
    char key[4 + 2 * sizeof value] = {'p', 'i', 'n', ':'};
    for (size_t i = sizeof key; i > 4; --i) {
        key[i - 1] = kDigits[value & 0xF];
        value >>= 4;
    }
    return std::string(key, sizeof key);
}

std::string codeKey(const ScriptBlock& block) {
    return "code:" + block.fileName;
}

HRESULT numberToHresult(double number) {
    if (!std::isfinite(number)) {
        return 0;
    }
    if (number < 0) {
        return number < -2147483648.0 ? 0 : static_cast<HRESULT>(number);
    }
    return number > 4294967295.0 ? 0 : static_cast<HRESULT>(static_cast<uint32_t>(number));
}

} // namespace

ScriptRuntime::ScriptRuntime(IUnknown* owner, Hooks hooks, size_t memoryLimit)
    : m_owner(owner), m_hooks(std::move(hooks)), m_heap(this, memoryLimit) {
    if (!m_heap.context()) {
        return;
    }
    const HRESULT hr = protect([this](duk_context* ctx) {
        duk_push_heap_stash(ctx);
        HostObject::pushHandler(ctx);
        m_proxyHandler = duk_get_heapptr(ctx, -1);
        duk_put_prop_string(ctx, -2, kHandlerKey);
        JScriptBuiltins::install(ctx);
    });
    if (FAILED(hr)) {
        m_heap.destroy();
    }
}

ScriptRuntime::~ScriptRuntime() {
    // Script objects the host still holds answer E_UNEXPECTED from now on; host objects are released
    // before the heap goes, and the finalizers that run while it goes touch nothing of ours.
    m_closing = true;
    for (ScriptObjectDispatch* dispatch : m_scriptDispatches) {
        dispatch->detach();
    }
    m_scriptDispatches.clear();
    m_hostObjects.clear();
    auto hostObjects = std::move(m_hostTargets);
    m_hostTargets.clear();
    for (auto& entry : hostObjects) {
        entry.second->detach();
    }
    m_heap.destroy();
    for (auto& entry : hostObjects) {
        delete entry.second;
    }
}

void ScriptRuntime::RetirementSink::OnRetired(IUnknown* identity) {
    auto found = m_rt.m_hostObjects.find(identity);
    if (found != m_rt.m_hostObjects.end()) {
        HostObject::retired(m_rt, found->second);
    }
}

HRESULT ScriptRuntime::protect(const std::function<void(duk_context*)>& body) {
    duk_context* ctx = m_heap.context();
    if (!ctx) {
        return E_UNEXPECTED;
    }
    ProtectedBody call{&body};
    const duk_int_t rc = duk_safe_call(ctx, runBody, &call, 0, 1);
    duk_pop(ctx);
    return rc == DUK_EXEC_SUCCESS ? S_OK : E_FAIL;
}

HRESULT ScriptRuntime::enter(const std::function<void(duk_context*)>& body, EXCEPINFO* excepInfo) {
    duk_context* ctx = m_heap.context();
    if (!ctx || m_heap.polling() || m_refusing) {
        return E_UNEXPECTED;
    }
    if (m_depth >= kMaxEntryDepth) {
        // Script -> host -> script ... nested this deep is runaway recursion through host objects.
        // Refusing here, with most of the stack still free, lets every level below unwind and
        // report cleanly; Duktape's own limits would only trip when too little is left to do so.
        ScriptErrorInfo info;
        info.description = u"Out of stack space";
        info.number = errnum::kOutOfStack;
        // The script frame that made the host call that led here.
        std::string file;
        long line = 0;
        protect([&](duk_context* c) {
            for (duk_int_t level = -1; level >= -8; --level) {
                duk_inspect_callstack_entry(c, level);
                if (!duk_is_object(c, -1)) {
                    return;
                }
                duk_get_prop_string(c, -1, "function");
                duk_get_prop_string(c, -1, "fileName");
                if (duk_is_string(c, -1) && m_blocks.find(duk_get_string(c, -1))) {
                    file = duk_get_string(c, -1);
                    duk_get_prop_string(c, -3, "lineNumber");
                    line = static_cast<long>(duk_get_number_default(c, -1, 0));
                    return;
                }
                duk_pop_3(c);
            }
        });
        if (const ScriptBlock* block = m_blocks.find(file); block && line > 0) {
            info.position = m_blocks.position(*block, line);
        }
        if (m_hooks.reportError && m_hooks.reportError(info) == S_OK) {
            return SCRIPT_E_REPORTED;
        }
        if (excepInfo) {
            ScriptError::fillExcepInfo(info, excepInfo);
            return DISP_E_EXCEPTION;
        }
        return info.number;
    }
    IUnknown* owner = m_owner;
    owner->AddRef();
    ++m_depth;
    if (m_hooks.enterScript) {
        m_hooks.enterScript();
    }
    ProtectedBody call{&body};
    const duk_int_t rc = duk_safe_call(ctx, runBody, &call, 0, 1);
    HRESULT hr = S_OK;
    if (rc != DUK_EXEC_SUCCESS) {
        hr = finishError(-1, excepInfo);
    }
    duk_pop(ctx);
    if (m_hooks.leaveScript) {
        m_hooks.leaveScript();
    }
    if (--m_depth == 0) {
        m_heap.clearStop();
        m_stopReported = false;
        // The hook may destroy this runtime: nothing of it is touched afterwards.
        if (m_hooks.idle) {
            const std::function<void()> idle = m_hooks.idle;
            idle();
        }
    }
    // Last, for the same reason: the engine's last reference may go here.
    owner->Release();
    return hr;
}

HRESULT ScriptRuntime::finishError(duk_idx_t index, EXCEPINFO* excepInfo) {
    bool alreadyReported = false;
    const ScriptErrorInfo info = describeError(index, &alreadyReported);
    if (alreadyReported) {
        return SCRIPT_E_REPORTED;
    }
    if (info.number == errnum::kStopped) {
        // A stopped script keeps failing at every check until the outermost call ends; the first
        // report is the only one.
        if (m_stopReported) {
            return SCRIPT_E_REPORTED;
        }
        m_stopReported = true;
    }
    if (m_hooks.reportError && m_hooks.reportError(info) == S_OK) {
        // The marker lets an outer call that sees this error again (through a host that passed the
        // failure on) know it was reported.
        const duk_idx_t error = duk_normalize_index(m_heap.context(), index);
        protect([error](duk_context* ctx) {
            if (duk_is_object(ctx, error)) {
                duk_push_true(ctx);
                duk_put_prop_string(ctx, error, hidden::kReported);
            }
        });
        return SCRIPT_E_REPORTED;
    }
    if (excepInfo) {
        ScriptError::fillExcepInfo(info, excepInfo);
        return DISP_E_EXCEPTION;
    }
    return FAILED(info.number) ? info.number : E_FAIL;
}

ScriptErrorInfo ScriptRuntime::describeError(duk_idx_t index, bool* alreadyReported) {
    duk_context* ctx = m_heap.context();
    index = duk_normalize_index(ctx, index);
    ScriptErrorInfo info;
    *alreadyReported = false;
    std::string fileName;
    long line = 0;
    protect([&](duk_context* c) {
        if (!duk_is_object(c, index)) {
            info.description = u"Exception thrown and not caught";
            info.number = errnum::kUncaught;
            return;
        }
        duk_get_prop_string(c, index, hidden::kReported);
        *alreadyReported = duk_get_boolean(c, -1);
        duk_pop(c);
        if (!duk_is_error(c, index)) {
            info.description = u"Exception thrown and not caught";
            info.number = errnum::kUncaught;
            return;
        }
        duk_get_prop_string(c, index, "name");
        const std::string name = duk_is_string(c, -1) ? duk_get_string(c, -1) : "";
        duk_pop(c);
        info.compilation = name == "SyntaxError";
        duk_get_prop_string(c, index, "number");
        const bool hasNumber = duk_is_number(c, -1);
        HRESULT number = hasNumber ? numberToHresult(duk_get_number(c, -1)) : 0;
        duk_pop(c);
        duk_get_prop_string(c, index, "description");
        if (!duk_is_string(c, -1)) {
            duk_pop(c);
            duk_get_prop_string(c, index, "message");
        }
        info.description = duk_is_undefined(c, -1) ? std::u16string() : toString(c, -1);
        duk_pop(c);
        if (!hasNumber) {
            std::string message = tvp::toUtf8(info.description);
            number = JScriptBuiltins::engineErrorNumber(name, &message);
            info.description = tvp::fromUtf8(message);
        }
        info.number = FAILED(number) ? number : errnum::kUncaught;
        duk_get_prop_string(c, index, "fileName");
        if (duk_is_string(c, -1)) {
            fileName = duk_get_string(c, -1);
        }
        duk_pop(c);
        duk_get_prop_string(c, index, "lineNumber");
        line = static_cast<long>(duk_get_number_default(c, -1, 0));
        duk_pop(c);
    });
    if (info.description.empty()) {
        info.description = hostFailureText(info.number);
    }
    const ScriptBlock* block = m_blocks.find(fileName);
    if (!block || line <= 0) {
        // An error that names no script position (raised inside the engine) takes the position of
        // the script frame that was running when it was thrown.
        block = m_blocks.find(m_lastThrowFile);
        line = m_lastThrowLine;
    }
    if (block && line > 0) {
        info.position = m_blocks.position(*block, line);
    }
    return info;
}

HRESULT ScriptRuntime::compile(const ScriptBlock& block, bool expression, EXCEPINFO* excepInfo) {
    return enter(
        [&](duk_context* ctx) {
            const std::string source = toCesu8(block.text);
            duk_push_heap_stash(ctx);
            duk_push_string(ctx, block.fileName.c_str());
            if (duk_pcompile_lstring_filename(ctx, expression ? DUK_COMPILE_EVAL : 0, source.data(),
                                              source.size()) != 0) {
                // A syntax error names the line within the block but not always the block: add it,
                // so that the position lookup finds the right text.
                if (duk_is_error(ctx, -1)) {
                    duk_push_string(ctx, block.fileName.c_str());
                    duk_put_prop_string(ctx, -2, "fileName");
                }
                duk_throw(ctx);
            }
            duk_put_prop_string(ctx, -2, codeKey(block).c_str());
        },
        excepInfo);
}

HRESULT ScriptRuntime::run(const ScriptBlock& block, VARIANT* result, EXCEPINFO* excepInfo) {
    return enter(
        [&](duk_context* ctx) {
            duk_push_heap_stash(ctx);
            duk_get_prop_string(ctx, -1, codeKey(block).c_str());
            // The compiled code runs once; the stash lets it go afterwards.
            duk_del_prop_string(ctx, -2, codeKey(block).c_str());
            duk_call(ctx, 0);
            if (result) {
                VariantBridge::toVariant(*this, -1, result);
            }
        },
        excepInfo);
}

void ScriptRuntime::throwHostFailure(HRESULT hr, EXCEPINFO* excepInfo) {
    duk_context* ctx = m_heap.context();
    HRESULT number = hr;
    std::u16string description;
    if (hr == DISP_E_EXCEPTION && excepInfo) {
        if (excepInfo->pfnDeferredFillIn) {
            excepInfo->pfnDeferredFillIn(excepInfo);
        }
        if (excepInfo->bstrDescription) {
            description.assign(excepInfo->bstrDescription, SysStringLen(excepInfo->bstrDescription));
        }
        if (FAILED(excepInfo->scode)) {
            number = excepInfo->scode;
        }
    }
    if (excepInfo) {
        SysFreeString(excepInfo->bstrSource);
        SysFreeString(excepInfo->bstrDescription);
        SysFreeString(excepInfo->bstrHelpFile);
        excepInfo->bstrSource = excepInfo->bstrDescription = excepInfo->bstrHelpFile = nullptr;
    }
    if (description.empty()) {
        description = hostFailureText(number);
    }
    const std::string text = toCesu8(description);
    // No C file name: Duktape then blames the script line that made the call.
    duk_push_error_object_raw(ctx, DUK_ERR_ERROR, nullptr, 0, "%s", text.c_str());
    duk_push_number(ctx, number);
    duk_put_prop_string(ctx, -2, "number");
    if (number == SCRIPT_E_REPORTED) {
        duk_push_true(ctx);
        duk_put_prop_string(ctx, -2, hidden::kReported);
    }
    duk_throw(ctx);
    __builtin_unreachable();
}

void ScriptRuntime::throwError(HRESULT number, const char16_t* description) {
    duk_context* ctx = m_heap.context();
    const std::string text = toCesu8(description);
    duk_push_error_object_raw(ctx, DUK_ERR_ERROR, nullptr, 0, "%s", text.c_str());
    duk_push_number(ctx, number);
    duk_put_prop_string(ctx, -2, "number");
    duk_throw(ctx);
    __builtin_unreachable();
}

void ScriptRuntime::checkRunning() {
    if (m_refusing || m_heap.stopRequested()) {
        throwError(errnum::kStopped, u"Script execution was stopped");
    }
}

void ScriptRuntime::pushDispatch(IDispatch* dispatch) {
    HostObject::push(*this, dispatch);
}

void ScriptRuntime::pushUnknown(IUnknown* unknown) {
    duk_context* ctx = m_heap.context();
    // Opaque holders are made per crossing; only Enumerator and the way back to the host read them.
    duk_push_object(ctx);
    duk_push_c_function(
        ctx,
        [](duk_context* c) -> duk_ret_t {
            duk_get_prop_string(c, 0, hidden::kUnknown);
            if (auto* held = static_cast<IUnknown*>(duk_get_pointer(c, -1))) {
                duk_push_pointer(c, nullptr);
                duk_put_prop_string(c, 0, hidden::kUnknown);
                held->Release();
            }
            return 0;
        },
        1);
    duk_set_finalizer(ctx, -2);
    unknown->AddRef();
    duk_push_pointer(ctx, unknown);
    try {
        duk_put_prop_string(ctx, -2, hidden::kUnknown);
    } catch (...) {
        unknown->Release();
        throw;
    }
}

ScriptObjectDispatch* ScriptRuntime::scriptDispatchFor(duk_idx_t index) {
    duk_context* ctx = m_heap.context();
    index = duk_normalize_index(ctx, index);
    if (!duk_is_object(ctx, index)) {
        throwError(DISP_E_TYPEMISMATCH, hostFailureText(DISP_E_TYPEMISMATCH));
    }
    if (duk_get_prop_literal(ctx, index, TVJS_KEY_SCRIPT_DISPATCH)) {
        if (auto* existing = static_cast<ScriptObjectDispatch*>(duk_get_pointer(ctx, -1))) {
            duk_pop(ctx);
            existing->AddRef();
            return existing;
        }
    }
    duk_pop(ctx);
    auto* dispatch = new ScriptObjectDispatch(this);
    try {
        pin(dispatch, index);
        duk_push_string(ctx, hidden::kScriptDispatch);
        duk_push_pointer(ctx, dispatch);
        duk_def_prop(ctx, index,
                     DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_SET_CONFIGURABLE |
                         DUK_DEFPROP_FORCE);
    } catch (...) {
        const std::string key = pinKey(dispatch);
        protect([&key](duk_context* c) {
            duk_push_heap_stash(c);
            duk_del_prop_string(c, -1, key.c_str());
        });
        dispatch->detach();
        dispatch->Release();
        throw;
    }
    addScriptDispatch(dispatch);
    return dispatch;
}

void ScriptRuntime::pin(ScriptObjectDispatch* d, duk_idx_t index) {
    duk_context* ctx = m_heap.context();
    index = duk_normalize_index(ctx, index);
    duk_push_heap_stash(ctx);
    duk_dup(ctx, index);
    duk_put_prop_string(ctx, -2, pinKey(d).c_str());
    duk_pop(ctx);
}

void ScriptRuntime::unpin(ScriptObjectDispatch* d) {
    // The last host reference went: the script object forgets its dispatch (a later crossing makes a
    // new one) and may be collected.
    protect([d](duk_context* ctx) {
        duk_push_heap_stash(ctx);
        const std::string key = pinKey(d);
        if (duk_get_prop_string(ctx, -1, key.c_str()) && duk_is_object(ctx, -1)) {
            duk_del_prop_string(ctx, -1, hidden::kScriptDispatch);
        }
        duk_pop(ctx);
        duk_del_prop_string(ctx, -1, key.c_str());
    });
}

void ScriptRuntime::pushPinned(ScriptObjectDispatch* d) {
    duk_context* ctx = m_heap.context();
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, pinKey(d).c_str());
    duk_remove(ctx, -2);
}

} // namespace tvp::js
