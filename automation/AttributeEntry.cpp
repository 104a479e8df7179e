/*
 * Implements how each kind of proxy member answers a script call, and how event members keep their
 * handlers. Most calls check the entry's deleted mark first; a stored value's put and a child's
 * method call come before it. Type-info functions go to ITypeInfo::Invoke on the proxy's dispatch.
 * Engine properties and methods go through CxsProperty or CxsMethod on the proxy's engine object,
 * child members to the held child proxy, and stored values to their VARIANT. Event entries count
 * handler registrations, start or stop the proxy's engine listener as handlers come and go, and
 * keep records alive while fire runs so handlers may add or remove themselves.
 */
#include "automation/AttributeEntry.h"

#include <utility>

#include <algorithm>

#include <oleauto.h>

#include "automation/CxsAnonDisp.h"
#include "automation/CxsElements.h"
#include "automation/CxsObjectProxy.h"
#include "automation/CxsParameters.h"
#include "script/IEventContext.h"

namespace tavui {

namespace {

// A property write carries exactly one value: positional, or the single named DISPID_PROPERTYPUT.
bool isSingleValue(const DISPPARAMS* params) {
    // Example: one positional argument gives cArgs 1, cNamedArgs 0 and passes; two arguments, or
    // one argument named by any other DISPID, fails.
    return params->cArgs == 1 &&
           (params->cNamedArgs == 0 ||
            (params->cNamedArgs == 1 && params->rgdispidNamedArgs && params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT));
}

// Only a type mismatch or a missing parameter has an argument position to report, and the position
// comes from the parameter object that did the conversion.
void reportArgument(HRESULT hr, CxsParameters& parameters, UINT* argError) {
    if (argError && (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND)) {
        *argError = parameters.argError();
    }
}

} // namespace

HRESULT CTypeInfoEntry::call(CxsObjectProxy& proxy, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* excepInfo, UINT* argError) {
    if (isDeleted()) {
        return DISP_E_MEMBERNOTFOUND;
    }
    // The proxy's own dispatch is passed as the instance, so the type information calls the
    // function on the proxy itself.
    return m_typeInfo->Invoke(proxy.dispatch(), dispid(), flags, params, result, excepInfo, argError);
}

HRESULT CDynaProp::call(CxsObjectProxy& proxy, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO*, UINT* argError) {
    if (isDeleted()) {
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT hr = E_FAIL;
    // Get and put bits are handled independently; when both are set, the put's result replaces the
    // get's in hr.
    if (flags & DISPATCH_PROPERTYGET) {
        // A property get takes no arguments and must have somewhere to put its value.
        if (!result || params->cArgs > 0) {
            hr = E_INVALIDARG;
        } else if (!proxy.m_scriptable) {
            // The engine object has gone: the proxy has retired.
            hr = E_OUTOFMEMORY;
        } else {
            CxsProperty parameters;
            hr = parameters.get(name().c_str(), proxy.m_scriptable, params, result);
            reportArgument(hr, parameters, argError);
        }
    }
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        if (!isSingleValue(params)) {
            hr = DISP_E_PARAMNOTOPTIONAL;
        } else if (!proxy.m_scriptable) {
            hr = E_OUTOFMEMORY;
        } else {
            CxsProperty parameters;
            hr = parameters.put(name().c_str(), proxy.m_scriptable, params);
            reportArgument(hr, parameters, argError);
        }
    }
    return hr;
}

HRESULT CDynaMethod::call(CxsObjectProxy& proxy, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                          EXCEPINFO*, UINT* argError) {
    if (isDeleted()) {
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT hr = E_FAIL;
    if (flags & DISPATCH_PROPERTYGET) {
        if (result && params->cArgs == 0) {
            // The method as a value: calling it later calls this member.
            VariantClear(result);
            result->vt = VT_DISPATCH;
            // The new dispatch holds the proxy and this member's DISPID; its one reference passes
            // to the caller through the result.
            result->pdispVal = CxsAnonDisp::create(proxy.dispatch(), dispid());
            hr = S_OK;
        } else {
            hr = E_INVALIDARG;
        }
    }
    // Without an engine object the method part is skipped, leaving the get's result or E_FAIL;
    // with both bits set, the call's result replaces the get's.
    if ((flags & DISPATCH_METHOD) && proxy.m_scriptable) {
        CxsMethod parameters;
        hr = parameters.call(name().c_str(), proxy.m_scriptable, params, result);
        reportArgument(hr, parameters, argError);
    }
    return hr;
}

// ---------------------------------------------------------------------------------------------------
// Events

CDynaEvent::~CDynaEvent() { dropHandlers(); }

void CDynaEvent::dropHandlers() {
    // While fire runs, its snapshot points into these records, so dropping waits; a call made then
    // does nothing.
    if (m_firingDepth > 0) {
        return;
    }
    // Released after the list is empty: a release may run code that reaches this entry again.
    auto handlers = std::move(m_handlers);
    m_handlers.clear();
    for (const auto& record : handlers) {
        // Each count stands for one registration, and each registration added a reference to the
        // handler and to its this object, so both are released count times.
        for (int32_t i = 0; i < record->count; ++i) {
            record->handler->Release();
            if (record->thisObject) {
                record->thisObject->Release();
            }
        }
    }
}

bool CDynaEvent::hasLiveHandlers() const {
    return std::any_of(m_handlers.begin(), m_handlers.end(), [](const auto& r) { return r->count > 0; });
}

void CDynaEvent::dropDeadHandlers() {
    // Records that reached zero during firing are erased here; live records keep their order.
    m_handlers.erase(std::remove_if(m_handlers.begin(), m_handlers.end(), [](const auto& r) { return r->count == 0; }),
                     m_handlers.end());
}

HRESULT CDynaEvent::addHandler(CxsObjectProxy& proxy, IDispatch* handler, IDispatch* thisObject) {
    if (!handler) {
        return E_INVALIDARG;
    }
    // References are taken per registration, even when the same pair is already listed, so that
    // each removeHandler has one pair to give back.
    handler->AddRef();
    if (thisObject) {
        thisObject->AddRef();
    }
    // Registrations are keyed by handler and this object together; the same handler with another
    // this object gets its own record.
    auto same = std::find_if(m_handlers.begin(), m_handlers.end(), [&](const auto& r) {
        return r->handler == handler && r->thisObject == thisObject;
    });
    if (same != m_handlers.end()) {
        ++(*same)->count;
    } else {
        m_handlers.push_back(std::make_unique<Handler>(Handler{handler, thisObject, 1}));
    }
    // A persistent event registers no listener from here; otherwise the first handler registers
    // the proxy, and m_listening records whether the engine accepted it.
    if (!m_listening && !m_persistent && proxy.m_scriptable) {
        m_listening = proxy.m_scriptable->addListener(name().c_str(), &proxy);
    }
    return S_OK;
}

HRESULT CDynaEvent::removeHandler(CxsObjectProxy& proxy, IDispatch* handler, IDispatch* thisObject) {
    if (!handler) {
        return E_INVALIDARG;
    }
    auto same = std::find_if(m_handlers.begin(), m_handlers.end(), [&](const auto& r) {
        // Only records with a count are matched, so a record kept at zero during firing cannot be
        // removed twice.
        return r->count > 0 && r->handler == handler && r->thisObject == thisObject;
    });
    if (same == m_handlers.end()) {
        // An unknown pair answers S_FALSE and touches no reference.
        return S_FALSE;
    }
    Handler* record = same->get();
    --record->count;
    // The record outlives its last count while the event fires, so that the firing loop can skip it.
    if (record->count == 0 && m_firingDepth == 0) {
        m_handlers.erase(same);
    }
    handler->Release();
    if (thisObject) {
        thisObject->Release();
    }
    // The engine listener is withdrawn once no record has a count.
    if (m_listening && !hasLiveHandlers()) {
        stopListening(proxy.m_scriptable, &proxy);
    }
    return S_OK;
}

void CDynaEvent::stopListening(IScriptableObject* scriptable, IEventListener* listener) {
    if (m_listening && scriptable) {
        scriptable->removeListener(name().c_str(), listener);
    }
    // Cleared even without an engine object, so a later addHandler can register again.
    m_listening = false;
}

void CDynaEvent::fire(CxsObjectProxy& proxy, IEventContext* context) {
    IDispatch* source = proxy.dispatch();
    tvp::ComPtr<CxsObjectProxy> contextProxy;
    if (context) {
        // If no proxy can be made, the context is released here because nothing else took it.
        contextProxy = CxsEventContextProxy::create(name().c_str(), context);
        if (!contextProxy) {
            context->release();
        }
    }
    ++m_firingDepth;
    // Snapshot of raw records: handlers added while firing are not called this round, and the
    // records stay valid because nothing is erased while m_firingDepth is above zero.
    std::vector<Handler*> records;
    records.reserve(m_handlers.size());
    for (const auto& record : m_handlers) {
        records.push_back(record.get());
    }
    // One name string serves every handler and is freed after the loop; the argument array does
    // not own it.
    BSTR eventName = SysAllocStringLen(name().data(), UINT(name().size()));
    for (Handler* record : records) {
        if (record->count == 0) {
            continue;
        }
        // Arguments last-first: (source, context, event name), then `this` as a named argument.
        VARIANT args[4];
        // Named arguments sit at the start of rgvarg, so `this` takes slot 0. Example: with a this
        // object cArgs is 4 and cNamedArgs 1; without one, 3 and 0.
        DISPID named[1] = {DISPID_THIS};
        UINT slot = 0;
        if (record->thisObject) {
            args[slot].vt = VT_DISPATCH;
            args[slot++].pdispVal = record->thisObject;
        }
        args[slot].vt = VT_BSTR;
        args[slot++].bstrVal = eventName;
        args[slot].vt = VT_DISPATCH;
        // Handlers get a null dispatch as context when none was given or its proxy could not be
        // made.
        args[slot++].pdispVal = contextProxy ? contextProxy->dispatch() : nullptr;
        args[slot].vt = VT_DISPATCH;
        args[slot++].pdispVal = source;
        DISPPARAMS params{args, record->thisObject ? named : nullptr, slot, record->thisObject ? 1u : 0u};
        // Hold the handler: it may remove itself (and its last counted reference) while it runs.
        tvp::ComPtr<IDispatch> handler(record->handler);
        // A failing handler does not stop the others; the script engine has reported its error.
        handler->Invoke(DISPID_VALUE, IID_NULL, 0x400, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }
    SysFreeString(eventName);
    if (contextProxy) {
        // The context proxy is retired once every handler has run.
        contextProxy->retire();
    }
    // Only the outermost of nested fires erases dead records.
    if (--m_firingDepth == 0) {
        dropDeadHandlers();
    }
}

// ---------------------------------------------------------------------------------------------------
// Child objects and collections

class CDynaChild::Watch final : public IObitRequest {
public:
    explicit Watch(CDynaChild* entry) : m_entry(entry) {}
    // m_watch is cleared before this watch deletes itself, so childRetired and takeChild never
    // reach it afterwards.
    void retired() override {
        CDynaChild* entry = m_entry;
        entry->m_watch = nullptr;
        delete this;
        entry->childRetired();
    }

private:
    CDynaChild* m_entry;
};

CDynaChild::CDynaChild(std::u16string name, DISPID dispid, bool collection)
    : CAttributeEntry(std::move(name), dispid), m_collection(collection) {
    // The entry starts deleted and becomes visible only when setChild gives it a child.
    markDeleted();
}

CDynaChild::~CDynaChild() {
    if (CxsObjectProxy* child = takeChild()) {
        child->releaseRef();
    }
}

// Precondition: child is not null; it gains one reference, held by the entry.
void CDynaChild::setChild(CxsObjectProxy* child) {
    if (CxsObjectProxy* previous = takeChild()) {
        // A previous child is let go without retiring it.
        previous->releaseRef();
    }
    m_child = child;
    m_child->addRef();
    revive();
    // Only object children are watched; collections stay until takeChild. If the child refuses the
    // request, no watch is kept and the child stays until it is taken.
    if (!m_collection) {
        auto* watch = new Watch(this);
        if (m_child->addObitRequest(watch)) {
            m_watch = watch;
        } else {
            delete watch;
        }
    }
}

CxsObjectProxy* CDynaChild::takeChild() {
    CxsObjectProxy* child = std::exchange(m_child, nullptr);
    if (child && m_watch) {
        // The request is withdrawn before the watch is deleted, so the child cannot call a freed
        // watch.
        child->removeObitRequest(m_watch);
        delete m_watch;
    }
    m_watch = nullptr;
    if (child) {
        markDeleted();
    }
    return child;
}

void CDynaChild::childRetired() {
    // Runs from the watch when the child retires; unlike takeChild, it releases the child itself.
    if (CxsObjectProxy* child = std::exchange(m_child, nullptr)) {
        markDeleted();
        child->releaseRef();
    }
}

HRESULT CDynaChild::call(CxsObjectProxy&, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* excepInfo, UINT* argError) {
    // The method call is handled before the deleted mark is checked; with no child it still fails
    // with DISP_E_MEMBERNOTFOUND.
    if (flags & DISPATCH_METHOD) {
        // `obj.child(1)` calls the child's default member.
        if (!m_child) {
            return DISP_E_MEMBERNOTFOUND;
        }
        tvp::ComPtr<IDispatch> child(m_child->dispatch());
        return child->Invoke(DISPID_VALUE, IID_NULL, lcid, flags, params, result, excepInfo, argError);
    }
    if (isDeleted()) {
        return DISP_E_MEMBERNOTFOUND;
    }
    if (!(flags & DISPATCH_PROPERTYGET)) {
        return E_FAIL;
    }
    if (!result || params->cArgs > 0) {
        return E_INVALIDARG;
    }
    if (!m_child) {
        return DISP_E_MEMBERNOTFOUND;
    }
    VariantClear(result);
    result->vt = VT_DISPATCH;
    // The result gets its own reference to the child's dispatch.
    result->pdispVal = m_child->dispatch();
    result->pdispVal->AddRef();
    return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// Stored values

CScriptEntry::CScriptEntry(std::u16string name, DISPID dispid) : CAttributeEntry(std::move(name), dispid) {
    VariantInit(&m_value);
}

CScriptEntry::~CScriptEntry() { VariantClear(&m_value); }

void CScriptEntry::clearValue() {
    // The value is reset before the old copy is cleared, so code run by that release finds an
    // empty value.
    VARIANT old = m_value;
    VariantInit(&m_value);
    VariantClear(&old);
}

HRESULT CScriptEntry::call(CxsObjectProxy& proxy, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* excepInfo, UINT* argError) {
    // A store is accepted even on a deleted entry and revives it.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        if (!isSingleValue(params)) {
            return DISP_E_PARAMNOTOPTIONAL;
        }
        VARIANT copy;
        VariantInit(&copy);
        // VariantCopyInd follows a by-reference argument, so the entry owns a copy and not the
        // caller's storage.
        const HRESULT hr = VariantCopyInd(&copy, &params->rgvarg[0]);
        if (FAILED(hr)) {
            return hr;
        }
        // The old value goes only after the new one is in place: releasing it may run script code.
        VARIANT old = m_value;
        m_value = copy;
        revive();
        VariantClear(&old);
        return S_OK;
    }
    if (isDeleted()) {
        return DISP_E_MEMBERNOTFOUND;
    }
    if (flags & DISPATCH_METHOD) {
        if (m_value.vt != VT_DISPATCH || !m_value.pdispVal) {
            // Only a stored dispatch can be called; any other value answers E_NOTIMPL.
            return E_NOTIMPL;
        }
        tvp::ComPtr<IDispatch> function(m_value.pdispVal);
        for (UINT i = 0; i < params->cNamedArgs; ++i) {
            // A caller that already binds `this` is passed through unchanged.
            if (params->rgdispidNamedArgs && params->rgdispidNamedArgs[i] == DISPID_THIS) {
                return function->Invoke(DISPID_VALUE, IID_NULL, lcid, flags, params, result, excepInfo, argError);
            }
        }
        // A function stored on the proxy runs with `this` bound to the proxy.
        std::vector<VARIANT> args(params->cArgs + 1);
        // Example: f(a, b) arrives as rgvarg [b, a]; withThis has rgvarg [proxy, b, a], cArgs 3,
        // named [DISPID_THIS] and cNamedArgs 1. The VARIANTs are copied bit for bit and never
        // cleared here, so the caller keeps ownership.
        std::vector<DISPID> named(params->cNamedArgs + 1);
        args[0].vt = VT_DISPATCH;
        args[0].pdispVal = proxy.dispatch();
        named[0] = DISPID_THIS;
        for (UINT i = 0; i < params->cArgs; ++i) {
            args[i + 1] = params->rgvarg[i];
        }
        for (UINT i = 0; i < params->cNamedArgs; ++i) {
            named[i + 1] = params->rgdispidNamedArgs[i];
        }
        DISPPARAMS withThis{args.data(), named.data(), params->cArgs + 1, params->cNamedArgs + 1};
        return function->Invoke(DISPID_VALUE, IID_NULL, lcid, flags, &withThis, result, excepInfo, argError);
    }
    if (flags & DISPATCH_PROPERTYGET) {
        if (!result || params->cArgs > 0) {
            return E_INVALIDARG;
        }
        // The result is cleared before VariantCopy fills it with a copy of the stored value.
        VariantClear(result);
        return VariantCopy(result, &m_value);
    }
    return E_FAIL;
}

} // namespace tavui
