#include "HostObject.h"

#include "Cesu8.h"
#include "ErrorTexts.h"
#include "ScriptObjectDispatch.h"
#include "ScriptRuntime.h"
#include "VariantBridge.h"

#include <oleauto.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace tvp::js {

namespace {

// A host that answers GetNextDispID in a circle must not hang for-in.
constexpr int kMaxEnumeratedMembers = 100000;

class ScopedBstr {
public:
    explicit ScopedBstr(const std::u16string& text)
        : m_bstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ScopedBstr() = default;
    ~ScopedBstr() { SysFreeString(m_bstr); }
    ScopedBstr(const ScopedBstr&) = delete;
    ScopedBstr& operator=(const ScopedBstr&) = delete;
    BSTR get() const { return m_bstr; }
    BSTR* put() {
        SysFreeString(m_bstr);
        m_bstr = nullptr;
        return &m_bstr;
    }

private:
    BSTR m_bstr{nullptr};
};

// Makes room for one more entry, so that the insertion that follows cannot throw once a record has
// been handed over. The map grows only when full, and then to twice its size: reserve(size() + 1)
// would take the next bucket count just above, and a full map would rehash on every insertion.
template <typename Map>
void reserveOneMore(Map& map) {
    if (static_cast<float>(map.size() + 1) > static_cast<float>(map.bucket_count()) * map.max_load_factor()) {
        map.reserve(2 * (map.size() + 1));
    }
}

void freeExcepInfo(EXCEPINFO& info) {
    // Almost every call succeeds and leaves the record empty.
    if (!info.bstrSource && !info.bstrDescription && !info.bstrHelpFile) {
        return;
    }
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    info.bstrSource = info.bstrDescription = info.bstrHelpFile = nullptr;
}

// Part of for-in: makes `name` an enumerable own property of the proxy's target, which Duktape asks
// for before it lists a key the ownKeys trap gave. Runs protected, because a name the target cannot
// take (a native function's "length") must only drop that one key.
duk_ret_t definePlaceholder(duk_context* ctx, void*) {
    // [target name]
    duk_push_undefined(ctx);
    duk_def_prop(ctx, -3,
                 DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_ENUMERABLE | DUK_DEFPROP_SET_CONFIGURABLE |
                     DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_FORCE);
    return 0;
}

} // namespace

void HostObject::push(ScriptRuntime& rt, IDispatch* dispatch) {
    duk_context* ctx = rt.ctx();
    ComPtr<IUnknown> identity;
    if (FAILED(dispatch->QueryInterface(IID_IUnknown, identity.putVoid())) || !identity) {
        identity = static_cast<IUnknown*>(dispatch);
    }
    // One of this engine's own script objects comes back as itself.
    if (ScriptObjectDispatch* own = ScriptObjectDispatch::fromUnknown(identity.get())) {
        if (own->runtime() == &rt) {
            rt.pushPinned(own);
            own->Release();
            return;
        }
        own->Release();
    }
    auto found = rt.hostObjects().find(identity.get());
    if (found != rt.hostObjects().end()) {
        duk_push_heapptr(ctx, found->second->m_proxy);
        return;
    }

    ComPtr<IDispatchEx> dispatchEx;
    if (FAILED(dispatch->QueryInterface(IID_IDispatchEx, dispatchEx.putVoid()))) {
        dispatchEx = nullptr;
    }
    std::unique_ptr<HostObject> host(new HostObject(ComPtr<IDispatch>(dispatch), dispatchEx, identity));
    if (host->mayHaveDefaultMember()) {
        duk_push_c_function(ctx, &HostObject::targetFunction, DUK_VARARGS);
    } else {
        duk_push_object(ctx);
    }
    duk_push_c_function(ctx, &HostObject::finalize, 1);
    duk_set_finalizer(ctx, -2);
    duk_push_pointer(ctx, host.get());
    duk_put_prop_literal(ctx, -2, TVJS_KEY_HOST_OBJECT);
    // From here on the target's finalizer owns the record.
    reserveOneMore(rt.m_hostTargets);
    HostObject* record = host.release();
    rt.m_hostTargets.emplace(duk_get_heapptr(ctx, -1), record);

    duk_dup(ctx, -1);
    duk_push_heapptr(ctx, rt.proxyHandler());
    duk_push_proxy(ctx, 0);
    // The target keeps its proxy alive: the pair is then only collected together, by a full
    // collection that runs the target's finalizer before the memory of either is reused, so the
    // identity map never hands out a proxy that is already gone.
    duk_dup(ctx, -1);
    duk_put_prop_literal(ctx, -3, TVJS_KEY_PROXY);
    record->m_proxy = duk_get_heapptr(ctx, -1);
    record->m_target = duk_get_heapptr(ctx, -2);
    duk_remove(ctx, -2);
    rt.hostObjects()[record->identity()] = record;

    // An object that retires (an event's context, at the end of its event) says so, and its script
    // object can then go by reference counting alone.
    ComPtr<IRetiringObject> retiring;
    if (SUCCEEDED(dispatch->QueryInterface(IID_IRetiringObject, retiring.putVoid())) && retiring &&
        retiring->AdviseRetirement(&rt.retirementSink()) == S_OK) {
        record->m_retiring = std::move(retiring);
        record->m_sink = &rt.retirementSink();
    }
}

void HostObject::detach() {
    if (auto retiring = std::move(m_retiring)) {
        retiring->UnadviseRetirement(m_sink);
    }
    m_dispatchEx = nullptr;
    m_dispatch = nullptr;
    m_identity = nullptr;
}

void HostObject::retired(ScriptRuntime& rt, HostObject* host) {
    auto found = rt.m_hostObjects.find(host->identity());
    if (found != rt.m_hostObjects.end() && found->second == host) {
        rt.m_hostObjects.erase(found);
    }
    // Told once: nothing to withdraw any more.
    host->m_retiring = nullptr;
    host->m_proxy = nullptr;
    duk_context* ctx = rt.ctx();
    if (rt.m_closing || !ctx || !duk_check_stack(ctx, 1)) {
        return;
    }
    // The target held its proxy so that the identity map could never hand out a proxy already gone.
    // Out of the map, the pair may go as soon as script holds neither: the target's finalizer, which
    // deletes the record, runs when the last of them is released, at the latest at the pop below.
    duk_push_heapptr(ctx, host->m_target);
    duk_del_prop_literal(ctx, -1, TVJS_KEY_PROXY);
    duk_pop(ctx);
}

HostObject* HostObject::fromTarget(duk_context* ctx, duk_idx_t index) {
    duk_get_prop_literal(ctx, index, TVJS_KEY_HOST_OBJECT);
    auto* host = static_cast<HostObject*>(duk_get_pointer(ctx, -1));
    duk_pop(ctx);
    return host;
}

HostObject* HostObject::fromValue(duk_context* ctx, duk_idx_t index) {
    if (!duk_is_object(ctx, index)) {
        return nullptr;
    }
    return fromTarget(ctx, index);
}

HostObject* HostObject::ofTarget(ScriptRuntime& rt, duk_context* ctx, duk_idx_t index) {
    auto found = rt.m_hostTargets.find(duk_get_heapptr(ctx, index));
    return found == rt.m_hostTargets.end() ? nullptr : found->second;
}

const HostObject::MemberReference* HostObject::ofFunction(ScriptRuntime& rt, duk_context* ctx, duk_idx_t index) {
    auto found = rt.m_memberFunctions.find(duk_get_heapptr(ctx, index));
    return found == rt.m_memberFunctions.end() ? nullptr : static_cast<const MemberReference*>(found->second);
}

HostObject* HostObject::require(duk_context* ctx, duk_idx_t targetIndex) {
    ScriptRuntime& rt = ScriptRuntime::of(ctx);
    rt.checkRunning();
    HostObject* host = ofTarget(rt, ctx, targetIndex);
    if (!host || !host->m_dispatch) {
        rt.throwError(E_UNEXPECTED, hostFailureText(E_UNEXPECTED));
    }
    return host;
}

bool HostObject::mayHaveDefaultMember() {
    if (!m_dispatchEx) {
        return true;
    }
    DWORD flags = 0;
    return SUCCEEDED(m_dispatchEx->GetMemberProperties(DISPID_VALUE, grfdexPropCanAll, &flags));
}

bool HostObject::findMember(const std::u16string& name, DWORD grfdex, DISPID* id, HRESULT* failure) {
    HRESULT hr;
    if (m_dispatchEx) {
        ScopedBstr bstr(name);
        hr = m_dispatchEx->GetDispID(bstr.get(), grfdex, id);
    } else {
        std::u16string copy = name;
        LPOLESTR names[1] = {copy.data()};
        hr = m_dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, id);
    }
    if (failure) {
        *failure = hr;
    }
    return hr == S_OK;
}

HostObject::Resolved HostObject::resolve(duk_context* ctx, duk_idx_t keyIndex, DWORD grfdex, DISPID* id,
                                         HRESULT* failure) {
    if (!duk_is_string(ctx, keyIndex)) {
        toString(ctx, keyIndex);
    }
    const void* key = duk_get_heapptr(ctx, keyIndex);
    if (auto kept = m_dispids.find(key); kept != m_dispids.end()) {
        *id = kept->second;
        return Resolved::Kept;
    }
    duk_size_t length = 0;
    const char* bytes = duk_get_lstring(ctx, keyIndex, &length);
    if (!findMember(fromCesu8(std::string_view(bytes, length)), grfdex, id, failure)) {
        return Resolved::Unknown;
    }
    // The target holds the name's string, so that its address is not reused for other text.
    if (!duk_get_prop_literal(ctx, 0, TVJS_KEY_NAMES)) {
        duk_pop(ctx);
        duk_push_array(ctx);
        duk_dup(ctx, -1);
        duk_put_prop_literal(ctx, 0, TVJS_KEY_NAMES);
    }
    duk_dup(ctx, keyIndex);
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(duk_get_length(ctx, -2)));
    duk_pop(ctx);
    m_dispids.emplace(key, *id);
    return Resolved::Fresh;
}

void HostObject::forget(duk_context* ctx, duk_idx_t keyIndex) {
    m_dispids.erase(duk_get_heapptr(ctx, keyIndex));
}

int HostObject::typeInfoKind(DISPID id) {
    auto cached = m_typeInfoKinds.find(id);
    if (cached != m_typeInfoKinds.end()) {
        return cached->second;
    }
    int kind = 0;
    UINT count = 0;
    ComPtr<ITypeInfo> typeInfo;
    if (SUCCEEDED(m_dispatch->GetTypeInfoCount(&count)) && count > 0 &&
        SUCCEEDED(m_dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, typeInfo.put())) && typeInfo) {
        TYPEATTR* attr = nullptr;
        if (SUCCEEDED(typeInfo->GetTypeAttr(&attr)) && attr) {
            for (UINT i = 0; i < attr->cFuncs && kind == 0; ++i) {
                FUNCDESC* desc = nullptr;
                if (FAILED(typeInfo->GetFuncDesc(i, &desc)) || !desc) {
                    continue;
                }
                if (desc->memid == id) {
                    if (desc->invkind == INVOKE_FUNC) {
                        kind = 1;
                    } else if (desc->invkind == INVOKE_PROPERTYGET && desc->cParams > 0) {
                        kind = 2;
                    }
                }
                typeInfo->ReleaseFuncDesc(desc);
            }
            typeInfo->ReleaseTypeAttr(attr);
        }
    }
    m_typeInfoKinds.emplace(id, kind);
    return kind;
}

HostObject::ReadKind HostObject::readKind(DISPID id) {
    if (m_dispatchEx) {
        DWORD flags = 0;
        if (SUCCEEDED(
                m_dispatchEx->GetMemberProperties(id, grfdexPropCanAll | grfdexPropCannotAll, &flags))) {
            const bool canGet = flags & fdexPropCanGet;
            const bool canCall = flags & fdexPropCanCall;
            if (canCall && !canGet) {
                return ReadKind::Reference;
            }
            if (canGet && !canCall && typeInfoKind(id) == 2) {
                return ReadKind::ParameterizedReference;
            }
            return ReadKind::Get;
        }
    }
    switch (typeInfoKind(id)) {
    case 1:
        return ReadKind::Reference;
    case 2:
        return ReadKind::ParameterizedReference;
    default:
        return ReadKind::Get;
    }
}

HRESULT HostObject::invokeRaw(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* excepInfo) {
    if (!m_dispatch) {
        return E_UNEXPECTED;
    }
    if (m_dispatchEx) {
        return m_dispatchEx->InvokeEx(id, LOCALE_USER_DEFAULT, flags, params, result, excepInfo, nullptr);
    }
    UINT argError = 0;
    return m_dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, params, result, excepInfo, &argError);
}

void HostObject::invoke(ScriptRuntime& rt, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) {
    rt.checkRunning();
    EXCEPINFO info{};
    // Keep this object alive through the call: a handler the call runs may drop the last script
    // reference and a collection may finalize it.
    ComPtr<IDispatch> keep = m_dispatch;
    const HRESULT hr = invokeRaw(id, flags, params, result, &info);
    if (FAILED(hr)) {
        rt.throwHostFailure(hr, &info);
    }
    freeExcepInfo(info);
}

void HostObject::pushMemberReference(ScriptRuntime& rt, HostObject* host, duk_idx_t targetIndex, DISPID id,
                                     WORD flags) {
    duk_context* ctx = rt.ctx();
    const uint64_t cacheKey = (static_cast<uint64_t>(static_cast<uint32_t>(id)) << 16) | flags;
    auto cached = host->m_memberReferences.find(cacheKey);
    if (cached != host->m_memberReferences.end()) {
        duk_push_heapptr(ctx, cached->second.function);
        return;
    }
    reserveOneMore(rt.m_memberFunctions);
    MemberReference& record =
        host->m_memberReferences.emplace(cacheKey, MemberReference{host, id, flags, nullptr}).first->second;
    duk_push_c_function(ctx, &HostObject::callMember, DUK_VARARGS);
    // The function keeps its object alive, so that its record lives as long as it does.
    duk_get_prop_literal(ctx, targetIndex, TVJS_KEY_PROXY);
    duk_put_prop_literal(ctx, -2, TVJS_KEY_MEMBER_OWNER);
    // The target keeps the reference alive (and so the cached heap pointer valid), so that
    // obj.m === obj.m.
    char key[48];
    std::snprintf(key, sizeof key,
                  "\xFF"
                  "tvRef%ld/%u",
                  static_cast<long>(id), static_cast<unsigned>(flags));
    duk_dup(ctx, -1);
    duk_put_prop_string(ctx, targetIndex, key);
    record.function = duk_get_heapptr(ctx, -1);
    rt.m_memberFunctions.emplace(record.function, &record);
}

bool HostObject::memberValue(ScriptRuntime& rt, duk_idx_t index, VARIANT* out) {
    duk_context* ctx = rt.ctx();
    if (!duk_is_function(ctx, index)) {
        return false;
    }
    const MemberReference* record = ofFunction(rt, ctx, index);
    if (!record) {
        return false;
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXCEPINFO info{};
    const HRESULT hr = record->host->invokeRaw(record->id, DISPATCH_PROPERTYGET, &none, out, &info);
    freeExcepInfo(info);
    if (FAILED(hr) || (out->vt != VT_DISPATCH && out->vt != VT_UNKNOWN)) {
        VariantClear(out);
        return false;
    }
    return true;
}

duk_ret_t HostObject::targetFunction(duk_context* ctx) {
    // Never reached: the proxy's apply trap answers every call.
    return 0;
}

duk_ret_t HostObject::finalize(duk_context* ctx) {
    ScriptRuntime& rt = ScriptRuntime::of(ctx);
    if (rt.m_closing) {
        return 0;
    }
    HostObject* host = fromTarget(ctx, 0);
    if (!host) {
        return 0;
    }
    duk_push_pointer(ctx, nullptr);
    duk_put_prop_literal(ctx, 0, TVJS_KEY_HOST_OBJECT);
    rt.m_hostTargets.erase(duk_get_heapptr(ctx, 0));
    for (const auto& entry : host->m_memberReferences) {
        rt.m_memberFunctions.erase(entry.second.function);
    }
    auto found = rt.m_hostObjects.find(host->identity());
    if (found != rt.m_hostObjects.end() && found->second == host) {
        rt.m_hostObjects.erase(found);
    }
    host->detach();
    delete host;
    return 0;
}

duk_ret_t HostObject::readMember(duk_context* ctx, ScriptRuntime& rt, HostObject* host, DISPID id,
                                 HRESULT* gone) {
    switch (host->readKind(id)) {
    case ReadKind::Reference:
        pushMemberReference(rt, host, 0, id, DISPATCH_METHOD);
        return 1;
    case ReadKind::ParameterizedReference:
        pushMemberReference(rt, host, 0, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
        return 1;
    case ReadKind::Get:
        break;
    }
    ScopedVariant result;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXCEPINFO info{};
    // The host object stays alive through the call (see invoke).
    ComPtr<IDispatch> keep = host->m_dispatch;
    const HRESULT hr = host->invokeRaw(id, DISPATCH_PROPERTYGET, &none, result.get(), &info);
    if (!host->m_dispatchEx) {
        // Without member flags or type information a plain IDispatch member that cannot be read
        // without arguments is taken to be a method.
        if (hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_PARAMNOTOPTIONAL ||
            hr == DISP_E_PARAMNOTFOUND) {
            freeExcepInfo(info);
            pushMemberReference(rt, host, 0, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
            return 1;
        }
    } else if (gone && hr == DISP_E_MEMBERNOTFOUND) {
        // A kept identifier of a member the host has since dropped: the caller looks the name up again.
        freeExcepInfo(info);
        *gone = hr;
        return 0;
    }
    if (FAILED(hr)) {
        rt.throwHostFailure(hr, &info);
    }
    freeExcepInfo(info);
    VariantBridge::push(rt, result.value());
    return 1;
}

duk_ret_t HostObject::trapGet(duk_context* ctx) {
    // [target key receiver]
    if (duk_is_symbol(ctx, 1)) {
        duk_dup(ctx, 1);
        duk_get_prop(ctx, 0);
        return 1;
    }
    ScriptRuntime& rt = ScriptRuntime::of(ctx);
    HostObject* host = require(ctx, 0);
    DISPID id = 0;
    Resolved resolved = host->resolve(ctx, 1, fdexNameCaseSensitive, &id);
    if (resolved == Resolved::Kept) {
        HRESULT gone = S_OK;
        const duk_ret_t pushed = readMember(ctx, rt, host, id, &gone);
        if (gone == S_OK) {
            return pushed;
        }
        host->forget(ctx, 1);
        resolved = host->resolve(ctx, 1, fdexNameCaseSensitive, &id);
    }
    if (resolved == Resolved::Unknown) {
        // 'x' + obj converts through valueOf/toString; the object's own names win when it has them.
        const char* key = duk_get_string(ctx, 1);
        const bool isToString = std::strcmp(key, "toString") == 0;
        if (isToString || std::strcmp(key, "valueOf") == 0) {
            duk_get_global_string(ctx, "Object");
            duk_get_prop_string(ctx, -1, "prototype");
            duk_get_prop_string(ctx, -1, isToString ? "toString" : "valueOf");
            return 1;
        }
        return 0;
    }
    return readMember(ctx, rt, host, id, nullptr);
}

duk_ret_t HostObject::trapSet(duk_context* ctx) {
    // [target key value receiver]
    if (duk_is_symbol(ctx, 1)) {
        duk_dup(ctx, 1);
        duk_dup(ctx, 2);
        duk_put_prop(ctx, 0);
        duk_push_true(ctx);
        return 1;
    }
    ScriptRuntime& rt = ScriptRuntime::of(ctx);
    HostObject* host = require(ctx, 0);
    DISPID id = 0;
    HRESULT failure = S_OK;
    if (host->resolve(ctx, 1, fdexNameCaseSensitive | fdexNameEnsure, &id, &failure) == Resolved::Unknown) {
        rt.throwHostFailure(FAILED(failure) ? failure : DISP_E_UNKNOWNNAME, nullptr);
    }
    DispatchArguments args;
    args.setPropertyValue(rt, 2);
    host->invoke(rt, id, DISPATCH_PROPERTYPUT, args.params(), nullptr);
    duk_push_true(ctx);
    return 1;
}

duk_ret_t HostObject::trapHas(duk_context* ctx) {
    // [target key]
    if (duk_is_symbol(ctx, 1)) {
        duk_dup(ctx, 1);
        duk_push_boolean(ctx, duk_has_prop(ctx, 0));
        return 1;
    }
    HostObject* host = require(ctx, 0);
    DISPID id = 0;
    duk_push_boolean(ctx, host->resolve(ctx, 1, fdexNameCaseSensitive, &id) != Resolved::Unknown);
    return 1;
}

duk_ret_t HostObject::trapDelete(duk_context* ctx) {
    // [target key]
    if (duk_is_symbol(ctx, 1)) {
        duk_dup(ctx, 1);
        duk_push_boolean(ctx, duk_del_prop(ctx, 0));
        return 1;
    }
    HostObject* host = require(ctx, 0);
    if (!host->m_dispatchEx) {
        duk_push_false(ctx);
        return 1;
    }
    ScopedBstr name(toString(ctx, 1));
    host->forget(ctx, 1);
    const HRESULT hr = host->m_dispatchEx->DeleteMemberByName(name.get(), fdexNameCaseSensitive);
    duk_push_boolean(ctx, SUCCEEDED(hr));
    return 1;
}

duk_ret_t HostObject::trapOwnKeys(duk_context* ctx) {
    // [target]
    HostObject* host = require(ctx, 0);
    const duk_idx_t keys = duk_push_array(ctx);
    if (!host->m_dispatchEx) {
        return 1;
    }
    ComPtr<IDispatchEx> dispatchEx = host->m_dispatchEx;
    DISPID id = DISPID_STARTENUM;
    duk_uarridx_t count = 0;
    for (int n = 0; n < kMaxEnumeratedMembers; ++n) {
        DISPID next = DISPID_STARTENUM;
        if (dispatchEx->GetNextDispID(fdexEnumDefault, id, &next) != S_OK || next == id) {
            break;
        }
        id = next;
        ScopedBstr name;
        if (FAILED(dispatchEx->GetMemberName(id, name.put())) || !name.get()) {
            continue;
        }
        const std::u16string text(name.get(), SysStringLen(name.get()));
        pushString(ctx, text);
        duk_dup(ctx, -1);
        duk_put_prop_index(ctx, keys, count++);
        // [.. keys name] -> define on the target, protected
        duk_dup(ctx, 0);
        duk_insert(ctx, -2);
        duk_safe_call(ctx, definePlaceholder, nullptr, 2, 1);
        duk_pop(ctx);
    }
    return 1;
}

duk_ret_t HostObject::trapApply(duk_context* ctx) {
    // [target thisArg argArray]
    ScriptRuntime& rt = ScriptRuntime::of(ctx);
    HostObject* host = require(ctx, 0);
    const duk_size_t count = duk_get_length(ctx, 2);
    const duk_idx_t first = duk_get_top(ctx);
    duk_require_stack(ctx, static_cast<duk_idx_t>(count));
    for (duk_size_t i = 0; i < count; ++i) {
        duk_get_prop_index(ctx, 2, static_cast<duk_uarridx_t>(i));
    }
    DispatchArguments args;
    args.setPositional(rt, first, static_cast<duk_idx_t>(count));
    ScopedVariant result;
    host->invoke(rt, DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args.params(), result.get());
    VariantBridge::push(rt, result.value());
    return 1;
}

duk_ret_t HostObject::trapConstruct(duk_context* ctx) {
    ScriptRuntime::of(ctx).throwError(errnum::kNoAction, u"Object doesn't support this action");
}

duk_ret_t HostObject::callMember(duk_context* ctx) {
    ScriptRuntime& rt = ScriptRuntime::of(ctx);
    const duk_idx_t count = duk_get_top(ctx);
    // The function stays on the stack during the call, and so its object.
    duk_push_current_function(ctx);
    const MemberReference* record = ofFunction(rt, ctx, -1);
    if (!record || !record->host->m_dispatch) {
        rt.throwError(E_UNEXPECTED, hostFailureText(E_UNEXPECTED));
    }
    DispatchArguments args;
    args.setPositional(rt, 0, count);
    ScopedVariant result;
    record->host->invoke(rt, record->id, record->flags, args.params(), result.get());
    VariantBridge::push(rt, result.value());
    return 1;
}

void HostObject::pushHandler(duk_context* ctx) {
    static const duk_function_list_entry traps[] = {
        {"get", &HostObject::trapGet, 3},
        {"set", &HostObject::trapSet, 4},
        {"has", &HostObject::trapHas, 2},
        {"deleteProperty", &HostObject::trapDelete, 2},
        {"ownKeys", &HostObject::trapOwnKeys, 1},
        {"apply", &HostObject::trapApply, 3},
        {"construct", &HostObject::trapConstruct, 3},
        {nullptr, nullptr, 0},
    };
    duk_push_object(ctx);
    duk_put_function_list(ctx, -1, traps);
}

} // namespace tvp::js
