// Arbitrary script text through ParseScriptText and the start of a fresh engine, against a small host
// object with a property, a method, stored values, enumeration, a callable default member and a
// call-back into script. The engine runs with a small memory cap and a site that stops every script
// at its first poll, so that every input ends quickly; the fuzzer looks for crashes, leaks, hangs and
// sanitizer reports.
#include <activscp.h>
#include <dispex.h>
#include <objbase.h>
#include <oleauto.h>

#include "harness/ScriptSite.h"
#include "harness/ScriptTestObject.h"
#include <tvp/text.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace {

// The object published to scripts as W. It answers four fixed names and makes stored members on
// demand when a lookup carries fdexNameEnsure, up to 64 of them. A delete only marks a stored
// member and clears its value, so its id stays and a later put revives it.
class FuzzHost final : public harness::ScriptTestObject {
public:
    // Stored members are numbered from kFirstStored in the order they are made: the fourth name
    // stored gets 103.
    enum : DISPID { kValue = 1, kAdd = 2, kCall = 3, kFail = 4, kFirstStored = 100 };

    // m_value starts as the integer 0, so W.value read before any put answers 0.
    FuzzHost() {
        m_value.vt = VT_I4;
        m_value.lVal = 0;
    }

    // Lookup order is fixed names, then stored names, then creation. A deleted stored name is
    // found only under fdexNameEnsure, so an assignment reuses its old id while a plain read fails
    // with DISP_E_UNKNOWNNAME.
    HRESULT STDMETHODCALLTYPE GetDispID(BSTR bstr, DWORD grfdex, DISPID* id) override {
        // A null BSTR is taken as the empty name; the length comes from SysStringLen, so embedded
        // nulls are part of the name.
        const std::u16string name(bstr ? bstr : u"", bstr ? SysStringLen(bstr) : 0);
        static const std::map<std::u16string, DISPID> fixed = {
            {u"value", kValue}, {u"add", kAdd}, {u"call", kCall}, {u"fail", kFail}};
        if (auto it = fixed.find(name); it != fixed.end()) {
            *id = it->second;
            return S_OK;
        }
        for (auto& entry : m_stored) {
            if (entry.second.name == name && (!entry.second.deleted || (grfdex & fdexNameEnsure))) {
                *id = entry.first;
                return S_OK;
            }
        }
        // Entries are never erased from m_stored, so its size only grows and kFirstStored plus the
        // size is always an unused id: with three stored names the next is 103. Once 64 exist, new
        // names fail.
        if ((grfdex & fdexNameEnsure) && m_stored.size() < 64) {
            const DISPID next = kFirstStored + static_cast<DISPID>(m_stored.size());
            Stored& s = m_stored[next];
            s.name = name;
            VariantInit(&s.value);
            *id = next;
            return S_OK;
        }
        *id = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE InvokeEx(DISPID id, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                       EXCEPINFO* info, IServiceProvider*) override {
        // A caller may pass no DISPPARAMS; an empty set lets every later read of cArgs and rgvarg
        // go through one path.
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        if (!params) {
            params = &none;
        }
        // COM passes arguments in reverse, so the first positional argument is the last element of
        // rgvarg. For call(f, 5), cArgs is 2, rgvarg[1] is f and rgvarg[0] is 5.
        const UINT positional = params->cArgs - params->cNamedArgs;
        const VARIANT* first = positional ? &params->rgvarg[params->cArgs - 1] : nullptr;
        switch (id) {
        // The default member falls through into value, so W() and W.value answer the same.
        case DISPID_VALUE:
            // Calling the object itself answers its value.
        case kValue:
            if (flags & DISPATCH_PROPERTYPUT) {
                // A put carries exactly one argument, the new value; VariantCopy replaces m_value
                // and frees what it held.
                return params->cArgs == 1 ? VariantCopy(&m_value, &params->rgvarg[0])
                                          : DISP_E_PARAMNOTOPTIONAL;
            }
            return result ? VariantCopy(result, &m_value) : S_OK;
        case kAdd: {
            if (positional != 2 || !result) {
                return DISP_E_BADPARAMCOUNT;
            }
            VARIANT a, b;
            VariantInit(&a);
            VariantInit(&b);
            // rgvarg[1] is the first script argument and rgvarg[0] the second. Both become
            // doubles: add(2, '3') gives 5. A failed conversion returns its HRESULT to the script.
            HRESULT hr = VariantChangeType(&a, &params->rgvarg[1], 0, VT_R8);
            if (SUCCEEDED(hr)) {
                hr = VariantChangeType(&b, &params->rgvarg[0], 0, VT_R8);
            }
            if (FAILED(hr)) {
                return hr;
            }
            result->vt = VT_R8;
            result->dblVal = a.dblVal + b.dblVal;
            return S_OK;
        }
        case kCall:
            // call(f, x) = f(x): script -> host -> script.
            if (!first || first->vt != VT_DISPATCH || !first->pdispVal) {
                return E_INVALIDARG;
            }
            {
                // Because f sits at the highest index, the first positional-1 elements of rgvarg
                // are exactly the remaining arguments, still reversed as COM expects. Named
                // arguments are dropped.
                DISPPARAMS rest{params->rgvarg, nullptr, positional - 1, 0};
                return first->pdispVal->Invoke(DISPID_VALUE, IID_NULL, 0x400, DISPATCH_METHOD, &rest, result,
                                               info, nullptr);
            }
        case kFail:
            if (info) {
                // The description lets the script's catch see a host-raised error with a message.
                info->bstrDescription = SysAllocString(u"Invalid Type");
            }
            return DISP_E_EXCEPTION;
        default:
            break;
        }
        // Every other id must be a stored member; anything unknown is DISP_E_MEMBERNOTFOUND.
        auto it = m_stored.find(id);
        if (it == m_stored.end()) {
            return DISP_E_MEMBERNOTFOUND;
        }
        Stored& s = it->second;
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
            if (params->cArgs != 1) {
                return DISP_E_PARAMNOTOPTIONAL;
            }
            // A put or putref revives a deleted member before storing the value.
            s.deleted = false;
            return VariantCopy(&s.value, &params->rgvarg[0]);
        }
        if (s.deleted) {
            return DISP_E_MEMBERNOTFOUND;
        }
        // Calling a stored member that holds an object calls that object's default member with the
        // caller's arguments, so W.f = function () {...}; W.f() runs the script function.
        if ((flags & DISPATCH_METHOD) && s.value.vt == VT_DISPATCH && s.value.pdispVal) {
            return s.value.pdispVal->Invoke(DISPID_VALUE, IID_NULL, 0x400, DISPATCH_METHOD, params, result,
                                            info, nullptr);
        }
        return result ? VariantCopy(result, &s.value) : S_OK;
    }
    // Every stored entry with the name is marked deleted and its value cleared, which releases any
    // object it held. Unknown names still give S_OK.
    HRESULT STDMETHODCALLTYPE DeleteMemberByName(BSTR bstr, DWORD) override {
        const std::u16string name(bstr ? bstr : u"", bstr ? SysStringLen(bstr) : 0);
        for (auto& entry : m_stored) {
            if (entry.second.name == name) {
                entry.second.deleted = true;
                VariantClear(&entry.second.value);
            }
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DeleteMemberByDispID(DISPID) override { return S_FALSE; }
    // Methods report callable but not gettable, properties gettable and puttable, each masked by
    // what the caller asked for. Deleted stored members are still reported, since count ignores
    // the mark.
    HRESULT STDMETHODCALLTYPE GetMemberProperties(DISPID id, DWORD fetch, DWORD* flags) override {
        if (id == kAdd || id == kCall || id == kFail) {
            *flags = (fdexPropCannotGet | fdexPropCanCall) & fetch;
        } else if (id == kValue || id == DISPID_VALUE || m_stored.count(id)) {
            *flags = (fdexPropCanGet | fdexPropCanPut | fdexPropCannotCall) & fetch;
        } else {
            return DISP_E_UNKNOWNNAME;
        }
        return S_OK;
    }
    // Only value and live stored members have names; add, call and fail answer DISP_E_UNKNOWNNAME.
    HRESULT STDMETHODCALLTYPE GetMemberName(DISPID id, BSTR* name) override {
        if (id == kValue) {
            *name = SysAllocString(u"value");
            return S_OK;
        }
        auto it = m_stored.find(id);
        if (it == m_stored.end() || it->second.deleted) {
            return DISP_E_UNKNOWNNAME;
        }
        *name = SysAllocStringLen(it->second.name.data(), static_cast<UINT>(it->second.name.size()));
        return S_OK;
    }
    // Enumeration runs value, then live stored ids in ascending order, as the map keeps them and
    // all lie above kValue: with 100 live, 101 deleted and 102 live, the walk is 1, 100, 102, then
    // S_FALSE. The three methods are never enumerated.
    HRESULT STDMETHODCALLTYPE GetNextDispID(DWORD, DISPID id, DISPID* next) override {
        *next = DISPID_STARTENUM;
        if (id == DISPID_STARTENUM) {
            *next = kValue;
            return S_OK;
        }
        for (auto& entry : m_stored) {
            if (entry.first > id && !entry.second.deleted) {
                *next = entry.first;
                return S_OK;
            }
        }
        return S_FALSE;
    }

    ~FuzzHost() {
        VariantClear(&m_value);
        for (auto& entry : m_stored) {
            VariantClear(&entry.second.value);
        }
    }

    // Breaks reference cycles that scripts can build (the object storing a function that holds the
    // object), as a host does when it tears its objects down.
    void clear() {
        VariantClear(&m_value);
        for (auto& entry : m_stored) {
            VariantClear(&entry.second.value);
        }
    }

private:
    // Each stored member owns its VARIANT; deleted hides it from lookups, reads and enumeration
    // without freeing its id.
    struct Stored {
        std::u16string name;
        VARIANT value;
        bool deleted{false};
    };
    VARIANT m_value{};
    std::map<DISPID, Stored> m_stored;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs over 64 KiB are skipped to keep each run short.
    if (size > 64 * 1024) {
        return 0;
    }
    const std::u16string code = tvp::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    auto* host = new FuzzHost();
    // The site publishes W and stops a script at its first poll: a looping input then costs one poll
    // interval instead of several, which is what bounds the executions a second, and a longer run of the
    // same loop reaches no new code.
    tvp::ComPtr<harness::ScriptSite> site = harness::ScriptSite::create();
    site->addItem(u"W", static_cast<IDispatchEx*>(host));
    site->continueQuery = [] { return false; };
    IActiveScript* engine = nullptr;
    CLSID clsid;
    if (CLSIDFromProgID(u"JScript", &clsid) != S_OK ||
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                         reinterpret_cast<void**>(&engine)) != S_OK) {
        // Failing to create the engine is a broken set-up, not an input fault, so the run stops at
        // once.
        __builtin_trap();
    }
    IActiveScriptParse* parser = nullptr;
    IActiveScriptProperty* property = nullptr;
    engine->QueryInterface(IID_IActiveScriptParse, reinterpret_cast<void**>(&parser));
    engine->QueryInterface(IID_IActiveScriptProperty, reinterpret_cast<void**>(&property));
    VARIANT limit;
    VariantInit(&limit);
    limit.vt = VT_I4;
    // A 16 MiB cap, passed as a VT_I4 property.
    limit.lVal = 16 * 1024 * 1024;
    property->SetProperty(TVP_SCRIPTPROP_MEMORYLIMIT, nullptr, &limit);
    // The site is set before InitNew, and W is added after it, so the engine can ask the site for
    // W's object.
    engine->SetScriptSite(site.get());
    parser->InitNew();
    // ISVISIBLE lets script code name W; ISSOURCE lets scripts attach to W's events.
    engine->AddNamedItem(u"W", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE);
    // Parsed before the start (compiled now, run at the start), then once more after it.
    parser->ParseScriptText(code.c_str(), u"W", nullptr, nullptr, 0, 1, SCRIPTTEXT_HOSTMANAGESSOURCE, nullptr,
                            nullptr);
    engine->SetScriptState(SCRIPTSTATE_STARTED);
    IDispatch* global = nullptr;
    // After the start, a global function named main, if the script defined one, is called with no
    // arguments and its result freed.
    if (engine->GetScriptDispatch(nullptr, &global) == S_OK) {
        LPOLESTR names[1] = {const_cast<LPOLESTR>(u"main")};
        DISPID id;
        if (global->GetIDsOfNames(IID_NULL, names, 1, 0x400, &id) == S_OK) {
            DISPPARAMS none{nullptr, nullptr, 0, 0};
            VARIANT result;
            VariantInit(&result);
            global->Invoke(id, IID_NULL, 0x400, DISPATCH_METHOD, &none, &result, nullptr, nullptr);
            VariantClear(&result);
        }
        global->Release();
    }
    // Close first so the engine drops its references to W; clear then frees values the script left
    // in W, and only after that are the interfaces and the host released.
    engine->Close();
    host->clear();
    property->Release();
    parser->Release();
    engine->Release();
    host->Release();
    return 0;
}
