/*
 * Exposes one script value to COM callers as IDispatchEx. Names get DISPIDs on first lookup
 * through idFor, and nameOf maps them back. Each operation on the value pushes it from its pin in
 * the heap stash with pushPinned. Lookups run inside runtime->protect; Invoke and InvokeEx both go
 * through call, which runs inside runtime->enter. When the count reaches zero, Release unpins the
 * value and unregisters the dispatch. After detach, the methods that need the runtime answer
 * E_UNEXPECTED.
 */
#include "ScriptObjectDispatch.h"

#include "Cesu8.h"
#include "ErrorTexts.h"
#include "ScriptRuntime.h"
#include "VariantBridge.h"

#include <oleauto.h>
#include <tvp/ComPtr.h>

#include <algorithm>

namespace tvp::js {

namespace {

// Script identifiers start above DISPID_VALUE and the reserved negative ones.
constexpr DISPID kFirstId = 1;

} // namespace

ScriptObjectDispatch::ScriptObjectDispatch(ScriptRuntime* runtime) : m_runtime(runtime) {}

// The private IID is answered with the IDispatchEx base, and that is the class's only base, so the
// cast back is exact. The returned pointer carries the reference that the query added.
ScriptObjectDispatch* ScriptObjectDispatch::fromUnknown(IUnknown* unknown) {
    void* object = nullptr;
    if (unknown && SUCCEEDED(unknown->QueryInterface(IID_TvScriptObjectDispatch, &object)) && object) {
        return static_cast<ScriptObjectDispatch*>(object);
    }
    return nullptr;
}

HRESULT ScriptObjectDispatch::QueryInterface(REFIID riid, void** object) {
    if (!object) {
        return E_POINTER;
    }
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IDispatchEx ||
        riid == IID_TvScriptObjectDispatch) {
        *object = static_cast<IDispatchEx*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// m_refs starts at 1, so the creator owns the first reference without calling AddRef.
ULONG ScriptObjectDispatch::AddRef() {
    return ++m_refs;
}

ULONG ScriptObjectDispatch::Release() {
    const ULONG refs = --m_refs;
    // The pin is dropped before the delete, so the script value can be collected. A detached
    // dispatch skips this step.
    if (refs == 0) {
        if (m_runtime) {
            m_runtime->unpin(this);
            m_runtime->removeScriptDispatch(this);
        }
        delete this;
    }
    return refs;
}

DISPID ScriptObjectDispatch::idFor(const std::u16string& name) {
    auto found = m_ids.find(name);
    if (found != m_ids.end()) {
        return found->second;
    }
    // IDs follow first use: with "a" then "b", "a" gets 1 and "b" gets 2. A repeated name gets its
    // old ID back, even after the property was deleted.
    const DISPID id = kFirstId + static_cast<DISPID>(m_names.size());
    m_names.push_back(name);
    m_ids.emplace(name, id);
    return id;
}

const std::u16string* ScriptObjectDispatch::nameOf(DISPID id) const {
    // With names "a" and "b", IDs 1 and 2 map to indices 0 and 1. Zero, negative IDs (DISPID_VALUE
    // among them) and 3 give null.
    if (id < kFirstId || static_cast<size_t>(id - kFirstId) >= m_names.size()) {
        return nullptr;
    }
    return &m_names[static_cast<size_t>(id - kFirstId)];
}

// No type information is offered; members are found only by name at run time.
HRESULT ScriptObjectDispatch::GetTypeInfoCount(UINT* count) {
    if (!count) {
        return E_INVALIDARG;
    }
    *count = 0;
    return S_OK;
}

HRESULT ScriptObjectDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) {
    if (typeInfo) {
        *typeInfo = nullptr;
    }
    return DISP_E_BADINDEX;
}

// Only the first name is looked up, case-sensitively, through GetDispID, so it must already exist.
// Any further names would be argument names, and those get DISPID_UNKNOWN.
HRESULT ScriptObjectDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!names || !ids) {
        return E_POINTER;
    }
    if (count == 0) {
        return S_OK;
    }
    for (UINT i = 1; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
    }
    // The name is copied into a BSTR because GetDispID takes its length from SysStringLen. A null
    // name gives a null BSTR, which GetDispID reads as the empty name.
    BSTR name = SysAllocString(names[0]);
    if (!name && names[0]) {
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = GetDispID(name, fdexNameCaseSensitive, &ids[0]);
    SysFreeString(name);
    if (FAILED(hr)) {
        return hr;
    }
    // Script functions take no named arguments.
    return count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

// Invoke and InvokeEx ignore the locale, the riid, argError and the caller, and share call.
HRESULT ScriptObjectDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* excepInfo, UINT*) {
    return call(id, flags, params, result, excepInfo);
}

HRESULT ScriptObjectDispatch::InvokeEx(DISPID id, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                       EXCEPINFO* excepInfo, IServiceProvider*) {
    return call(id, flags, params, result, excepInfo);
}

HRESULT ScriptObjectDispatch::call(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* excepInfo) {
    if (!m_runtime) {
        return E_UNEXPECTED;
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (!params) {
        params = &none;
    }
    // The DISPPARAMS are checked before the heap is touched: named arguments cannot outnumber
    // arguments, and each array must be present when its count is nonzero.
    if (params->cNamedArgs > params->cArgs || (params->cArgs > 0 && !params->rgvarg) ||
        (params->cNamedArgs > 0 && !params->rgdispidNamedArgs)) {
        return E_INVALIDARG;
    }
    const std::u16string* name = nullptr;
    if (id != DISPID_VALUE) {
        name = nameOf(id);
        if (!name) {
            return DISP_E_MEMBERNOTFOUND;
        }
    }
    int thisArg = -1;
    int putArg = -1;
    // Only DISPID_THIS and DISPID_PROPERTYPUT are accepted as named arguments. The loop records
    // each one's index, because named argument i sits at rgvarg[i], ahead of the positional ones.
    for (UINT i = 0; i < params->cNamedArgs; ++i) {
        if (params->rgdispidNamedArgs[i] == DISPID_THIS) {
            thisArg = static_cast<int>(i);
        } else if (params->rgdispidNamedArgs[i] == DISPID_PROPERTYPUT) {
            putArg = static_cast<int>(i);
        } else {
            return DISP_E_NONAMEDARGS;
        }
    }
    // A put whose only argument is the named DISPID_PROPERTYPUT has cArgs 1 and cNamedArgs 1, so
    // positional is 0.
    const UINT positional = params->cArgs - params->cNamedArgs;
    const bool isPut = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    // A put needs a value: either the named DISPID_PROPERTYPUT argument or exactly one positional
    // argument.
    if (isPut && putArg < 0 && positional != 1) {
        return DISP_E_PARAMNOTOPTIONAL;
    }
    if (id == DISPID_VALUE && isPut) {
        return DISP_E_MEMBERNOTFOUND;
    }
    if (result) {
        // Initialised here, so result is empty on every failure path below.
        VariantInit(result);
    }

    // Script run below may drop the host's last reference. keepAlive stops Release from deleting
    // this object in the middle of the call.
    ComPtr<IDispatchEx> keepAlive(this);
    ScriptRuntime& rt = *m_runtime;
    // Positional argument k (0 = first) sits at rgvarg[cArgs - 1 - k].
    auto pushArguments = [&](duk_context* ctx) {
        // Reserves value-stack room for every positional argument before any of them is pushed.
        duk_require_stack(ctx, static_cast<duk_idx_t>(positional) + 4);
        for (UINT k = 0; k < positional; ++k) {
            // With cArgs 3 and no named arguments, k=0 pushes rgvarg[2] and k=2 pushes rgvarg[0].
            VariantBridge::push(rt, params->rgvarg[params->cArgs - 1 - k]);
        }
    };
    // enter runs the body protected and reports an error once. It fills excepInfo only when no
    // site took the report.
    return rt.enter(
        [&](duk_context* ctx) {
            rt.pushPinned(this);
            // An absolute index, so later pushes leave `object` pointing at the same value.
            const duk_idx_t object = duk_get_top_index(ctx);
            if (id == DISPID_VALUE) {
                // Construct is tested first, so flags that combine construct with method
                // construct.
                if (flags & DISPATCH_CONSTRUCT) {
                    duk_dup(ctx, object);
                    pushArguments(ctx);
                    duk_new(ctx, static_cast<duk_idx_t>(positional));
                } else if ((flags & DISPATCH_METHOD) && duk_is_callable(ctx, object)) {
                    duk_dup(ctx, object);
                    if (thisArg >= 0) {
                        VariantBridge::push(rt, params->rgvarg[thisArg]);
                    } else {
                        // Without DISPID_THIS, `this` is undefined here, whereas a named member
                        // below gets the object.
                        duk_push_undefined(ctx);
                    }
                    pushArguments(ctx);
                    duk_call_method(ctx, static_cast<duk_idx_t>(positional));
                } else if (flags & DISPATCH_PROPERTYGET) {
                    duk_dup(ctx, object);
                } else {
                    rt.throwError(errnum::kFunctionExpected, u"Function expected");
                }
            } else if (isPut) {
                pushString(ctx, *name);
                VariantBridge::push(rt, putArg >= 0 ? params->rgvarg[putArg]
                                                    : params->rgvarg[params->cNamedArgs]);
                duk_put_prop(ctx, object);
                // Gives the result conversion a defined value on top of the stack for a put.
                duk_push_undefined(ctx);
            } else {
                pushString(ctx, *name);
                duk_get_prop(ctx, object);
                // A callable property with METHOD is called with the object as `this`. Otherwise
                // PROPERTYGET returns the value as read, and a method-only request throws.
                if ((flags & DISPATCH_METHOD) && duk_is_callable(ctx, -1)) {
                    if (thisArg >= 0) {
                        VariantBridge::push(rt, params->rgvarg[thisArg]);
                    } else {
                        duk_dup(ctx, object);
                    }
                    pushArguments(ctx);
                    duk_call_method(ctx, static_cast<duk_idx_t>(positional));
                } else if (!(flags & DISPATCH_PROPERTYGET)) {
                    rt.throwError(errnum::kFunctionExpected, u"Function expected");
                }
            }
            if (result) {
                // The top of the stack holds the call's return value, the new object, the property
                // value, or the undefined pushed for a put.
                VariantBridge::toVariant(rt, -1, result);
            }
        },
        excepInfo);
}

HRESULT ScriptObjectDispatch::GetDispID(BSTR name, DWORD grfdex, DISPID* id) {
    if (!id) {
        return E_POINTER;
    }
    *id = DISPID_UNKNOWN;
    if (!m_runtime) {
        return E_UNEXPECTED;
    }
    // A null BSTR stands for the empty name.
    const std::u16string text(name ? name : u"", name ? SysStringLen(name) : 0);
    bool exists = false;
    const HRESULT hr = m_runtime->protect([&](duk_context* ctx) {
        m_runtime->pushPinned(this);
        pushString(ctx, text);
        // duk_has_prop also sees inherited properties. Matching is exact whatever case flags
        // grfdex carries.
        exists = duk_has_prop(ctx, -2);
        if (!exists && (grfdex & fdexNameEnsure)) {
            pushString(ctx, text);
            duk_push_undefined(ctx);
            // fdexNameEnsure creates the missing name as an own property holding undefined.
            duk_put_prop(ctx, -3);
            exists = true;
        }
    });
    // Any failure inside the protected call also reads as an unknown name.
    if (FAILED(hr) || !exists) {
        return DISP_E_UNKNOWNNAME;
    }
    *id = idFor(text);
    return S_OK;
}

HRESULT ScriptObjectDispatch::DeleteMemberByName(BSTR name, DWORD) {
    if (!m_runtime) {
        return E_UNEXPECTED;
    }
    const std::u16string text(name ? name : u"", name ? SysStringLen(name) : 0);
    bool deleted = false;
    m_runtime->protect([&](duk_context* ctx) {
        m_runtime->pushPinned(this);
        pushString(ctx, text);
        deleted = duk_del_prop(ctx, -2);
    });
    // grfdex is ignored. A failure inside the protected call leaves deleted false and gives
    // S_FALSE.
    return deleted ? S_OK : S_FALSE;
}

HRESULT ScriptObjectDispatch::DeleteMemberByDispID(DISPID id) {
    // Deletion goes by the name, and the ID stays assigned, so a later GetDispID of that name
    // returns the same ID.
    const std::u16string* name = nameOf(id);
    if (!name) {
        return S_FALSE;
    }
    BSTR bstr = SysAllocStringLen(name->data(), static_cast<UINT>(name->size()));
    const HRESULT hr = DeleteMemberByName(bstr, fdexNameCaseSensitive);
    SysFreeString(bstr);
    return hr;
}

HRESULT ScriptObjectDispatch::GetMemberProperties(DISPID id, DWORD fetch, DWORD* flags) {
    if (!flags) {
        return E_POINTER;
    }
    *flags = 0;
    if (!m_runtime) {
        return E_UNEXPECTED;
    }
    // DISPID_VALUE stands for the object itself, which always exists. A named member needs a known
    // ID and must still be present.
    const std::u16string* name = id == DISPID_VALUE ? nullptr : nameOf(id);
    if (id != DISPID_VALUE && !name) {
        return DISP_E_UNKNOWNNAME;
    }
    bool exists = false;
    bool callable = false;
    m_runtime->protect([&](duk_context* ctx) {
        m_runtime->pushPinned(this);
        if (!name) {
            exists = true;
            callable = duk_is_callable(ctx, -1);
            return;
        }
        pushString(ctx, *name);
        exists = duk_has_prop(ctx, -2);
        if (exists) {
            pushString(ctx, *name);
            duk_get_prop(ctx, -3);
            callable = duk_is_callable(ctx, -1);
        }
    });
    if (!exists) {
        return DISP_E_UNKNOWNNAME;
    }
    // Only callability changes the flags; every existing member claims get, put and putref.
    // Example: fetch = fdexPropCanCall on a number property gives 0.
    const DWORD all = callable ? (fdexPropCanGet | fdexPropCanPut | fdexPropCanPutRef | fdexPropCanCall |
                                  fdexPropCanConstruct | fdexPropCannotSourceEvents)
                               : (fdexPropCanGet | fdexPropCanPut | fdexPropCanPutRef | fdexPropCannotCall |
                                  fdexPropCannotConstruct | fdexPropCannotSourceEvents);
    *flags = all & fetch;
    return S_OK;
}

HRESULT ScriptObjectDispatch::GetMemberName(DISPID id, BSTR* name) {
    if (!name) {
        return E_POINTER;
    }
    *name = nullptr;
    // Reads only the ID table, so it works after detach and for names whose property has since
    // been deleted.
    const std::u16string* text = nameOf(id);
    if (!text) {
        return DISP_E_UNKNOWNNAME;
    }
    *name = SysAllocStringLen(text->data(), static_cast<UINT>(text->size()));
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT ScriptObjectDispatch::GetNextDispID(DWORD, DISPID id, DISPID* next) {
    if (!next) {
        return E_POINTER;
    }
    *next = DISPID_STARTENUM;
    if (!m_runtime) {
        return E_UNEXPECTED;
    }
    // The object's own enumerable names, in the script's order; the one after `id` is the answer.
    std::vector<std::u16string> keys;
    // Each step enumerates again, so a full walk over n names costs n enumerations. If the
    // protected call fails, keys stays empty and the answer is S_FALSE.
    m_runtime->protect([&](duk_context* ctx) {
        m_runtime->pushPinned(this);
        duk_enum(ctx, -1, DUK_ENUM_OWN_PROPERTIES_ONLY);
        while (duk_next(ctx, -1, 0)) {
            // Passing 0 to duk_next pushes only the key. Popping it leaves the enumerator back on
            // top.
            keys.push_back(toString(ctx, -1));
            duk_pop(ctx);
        }
    });
    size_t position = 0;
    // With keys "a" and "b": DISPID_STARTENUM gives position 0 and answers "a"'s ID; "a"'s ID
    // gives position 1 and answers "b"'s ID; "b"'s ID gives 2, which is S_FALSE.
    if (id != DISPID_STARTENUM) {
        const std::u16string* name = nameOf(id);
        if (!name) {
            // A name deleted between steps ends the enumeration.
            return S_FALSE;
        }
        auto found = std::find(keys.begin(), keys.end(), *name);
        if (found == keys.end()) {
            return S_FALSE;
        }
        position = static_cast<size_t>(found - keys.begin()) + 1;
    }
    if (position >= keys.size()) {
        return S_FALSE;
    }
    *next = idFor(keys[position]);
    return S_OK;
}

HRESULT ScriptObjectDispatch::GetNameSpaceParent(IUnknown** parent) {
    if (parent) {
        *parent = nullptr;
    }
    return E_NOTIMPL;
}

} // namespace tvp::js
