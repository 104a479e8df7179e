// ITypeInfo over one type of a type library.
#include "TypeInfo.h"

#include <objbase.h>
#include <oleauto.h>

#include <tvp/text.h>
#include <tvp/InvokeStubs.h>

#include <new>

namespace tvp {

namespace {

constexpr uint32_t kNoType = 0xFFFFFFFFu;

bool isRetval(const TypeLibraryImage::Param& param) {
    return param.flags & PARAMFLAG_FRETVAL;
}

// Keeps the converted arguments of one call and clears them whatever way the call ends.
class ArgumentList {
public:
    explicit ArgumentList(size_t count) : m_values(count) {
        for (auto& value : m_values) {
            VariantInit(&value);
        }
    }
    ~ArgumentList() {
        for (auto& value : m_values) {
            VariantClear(&value);
        }
    }
    VARIANT* data() { return m_values.data(); }
    VARIANT& operator[](size_t i) { return m_values[i]; }

private:
    std::vector<VARIANT> m_values;
};

} // namespace

TypeInfo::TypeInfo(TypeLib* library, uint32_t typeIndex, View view)
    : m_library(library), m_typeIndex(typeIndex), m_view(view) {
    const auto& types = m_library->image().types;
    auto add = [&](uint32_t owner, bool dispatchForm) {
        for (const auto& function : types[owner].functions) {
            Entry entry{&function, owner, function.params.size(), function.result};
            if (dispatchForm) {
                if (!function.params.empty() && isRetval(function.params.back())) {
                    entry.paramCount = function.params.size() - 1;
                    entry.result = function.params.back().type;
                    --entry.result.indirection;
                } else if (function.result.vt == VT_HRESULT) {
                    entry.result = TypeRef{VT_VOID, 0, kNoType};
                }
            }
            m_entries.push_back(entry);
        }
    };
    if (view == View::Dispatch) {
        std::vector<uint32_t> chain;
        for (uint32_t t = typeIndex; t != kNoType; t = types[t].base) {
            chain.insert(chain.begin(), t);
        }
        for (uint32_t t : chain) {
            add(t, true);
        }
    } else if (view == View::Interface) {
        add(typeIndex, false);
    }
}

const TypeInfo::Entry* TypeInfo::findEntry(MEMBERID memid, WORD invokeKinds) const {
    for (const auto& entry : m_entries) {
        if (entry.function->memberId == memid && (entry.function->invokeKind & invokeKinds)) {
            return &entry;
        }
    }
    return nullptr;
}

HRESULT STDMETHODCALLTYPE TypeInfo::GetTypeAttr(TYPEATTR** ppTypeAttr) {
    if (!ppTypeAttr) {
        return E_INVALIDARG;
    }
    auto attr = std::unique_ptr<TYPEATTR>(new (std::nothrow) TYPEATTR{});
    if (!attr) {
        return E_OUTOFMEMORY;
    }
    const auto& t = type();
    attr->guid = t.guid;
    attr->lcid = m_library->image().lcid;
    attr->memidConstructor = MEMBERID_NIL;
    attr->memidDestructor = MEMBERID_NIL;
    attr->cbSizeInstance = sizeof(void*);
    attr->cFuncs = WORD(m_entries.size());
    attr->cbAlignment = alignof(void*);
    attr->wMajorVerNum = t.major;
    attr->wMinorVerNum = t.minor;
    attr->tdescAlias.vt = VT_EMPTY;
    switch (m_view) {
    case View::Dispatch:
        attr->typekind = TKIND_DISPATCH;
        attr->cImplTypes = 1;
        attr->cbSizeVft = WORD(7 * sizeof(void*));
        attr->wTypeFlags = WORD(TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE);
        break;
    case View::Interface:
        attr->typekind = TKIND_INTERFACE;
        attr->cImplTypes = t.base == kNoType ? 0 : 1;
        attr->cbSizeVft = WORD(t.vtableSize * sizeof(void*));
        attr->wTypeFlags = t.typeFlags;
        break;
    case View::Coclass:
        attr->typekind = TKIND_COCLASS;
        attr->cImplTypes = WORD(t.impls.size());
        attr->wTypeFlags = t.typeFlags;
        break;
    }
    *ppTypeAttr = attr.get();
    m_attributes[attr.get()] = std::move(attr);
    return S_OK;
}

void STDMETHODCALLTYPE TypeInfo::ReleaseTypeAttr(TYPEATTR* pTypeAttr) {
    m_attributes.erase(pTypeAttr);
}

HRESULT STDMETHODCALLTYPE TypeInfo::GetTypeComp(ITypeComp** ppTComp) {
    if (ppTComp) {
        *ppTComp = nullptr;
    }
    return E_NOTIMPL;
}

void TypeInfo::describe(const TypeRef& ref, TYPEDESC& target, std::deque<TYPEDESC>& chain) const {
    TYPEDESC* current = &target;
    for (uint16_t level = 0; level < ref.indirection; ++level) {
        current->vt = VT_PTR;
        current->lptdesc = &chain.emplace_back();
        current = current->lptdesc;
    }
    current->vt = ref.vt;
    if (ref.vt == VT_USERDEFINED) {
        current->hreftype = ref.userType;
    } else {
        current->lptdesc = nullptr;
    }
}

HRESULT STDMETHODCALLTYPE TypeInfo::GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) {
    if (!ppFuncDesc) {
        return E_INVALIDARG;
    }
    *ppFuncDesc = nullptr;
    if (index >= m_entries.size()) {
        return TYPE_E_ELEMENTNOTFOUND;
    }
    const Entry& entry = m_entries[index];
    const Function& function = *entry.function;
    auto block = std::unique_ptr<FuncDescBlock>(new (std::nothrow) FuncDescBlock);
    if (!block) {
        return E_OUTOFMEMORY;
    }
    FUNCDESC& desc = block->desc;
    desc.memid = function.memberId;
    desc.funckind = m_view == View::Dispatch ? FUNC_DISPATCH : FUNC_PUREVIRTUAL;
    desc.invkind = INVOKEKIND(function.invokeKind);
    desc.callconv = CC_STDCALL;
    desc.cParams = SHORT(entry.paramCount);
    desc.oVft = SHORT(function.vtableIndex * sizeof(void*));
    desc.wFuncFlags = function.funcFlags;
    block->params.resize(entry.paramCount);
    for (size_t i = 0; i < entry.paramCount; ++i) {
        const Param& param = function.params[i];
        block->params[i] = ELEMDESC{};
        describe(param.type, block->params[i].tdesc, block->chain);
        block->params[i].paramdesc.wParamFlags = param.flags;
        if (param.flags & PARAMFLAG_FOPT) {
            ++desc.cParamsOpt;
        }
    }
    desc.lprgelemdescParam = block->params.empty() ? nullptr : block->params.data();
    describe(entry.result, desc.elemdescFunc.tdesc, block->chain);
    *ppFuncDesc = &block->desc;
    m_funcDescs[&block->desc] = std::move(block);
    return S_OK;
}

void STDMETHODCALLTYPE TypeInfo::ReleaseFuncDesc(FUNCDESC* pFuncDesc) {
    m_funcDescs.erase(pFuncDesc);
}

HRESULT STDMETHODCALLTYPE TypeInfo::GetVarDesc(UINT, VARDESC** ppVarDesc) {
    if (ppVarDesc) {
        *ppVarDesc = nullptr;
    }
    // The library's types have no variables or constants.
    return TYPE_E_ELEMENTNOTFOUND;
}

void STDMETHODCALLTYPE TypeInfo::ReleaseVarDesc(VARDESC*) {}

HRESULT STDMETHODCALLTYPE TypeInfo::GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames,
                                             UINT* pcNames) {
    if (!rgBstrNames || !pcNames) {
        return E_INVALIDARG;
    }
    *pcNames = 0;
    const Entry* entry =
        findEntry(memid, INVOKE_FUNC | INVOKE_PROPERTYGET | INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF);
    if (!entry) {
        return TYPE_E_ELEMENTNOTFOUND;
    }
    std::vector<const std::u16string*> names{&entry->function->name};
    for (size_t i = 0; i < entry->paramCount; ++i) {
        names.push_back(&entry->function->params[i].name);
    }
    UINT count = 0;
    for (; count < cMaxNames && count < names.size(); ++count) {
        rgBstrNames[count] = SysAllocStringLen(names[count]->data(), UINT(names[count]->size()));
        if (!rgBstrNames[count]) {
            for (UINT k = 0; k < count; ++k) {
                SysFreeString(rgBstrNames[k]);
                rgBstrNames[k] = nullptr;
            }
            return E_OUTOFMEMORY;
        }
    }
    *pcNames = count;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TypeInfo::GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) {
    if (!pRefType) {
        return E_INVALIDARG;
    }
    const auto& t = type();
    const auto& types = m_library->image().types;
    switch (m_view) {
    case View::Dispatch:
        // The dispatch view implements IDispatch; index -1 names the interface's own vtable view.
        if (index == UINT(-1)) {
            *pRefType = kInterfaceViewBit | m_typeIndex;
            return S_OK;
        }
        if (index == 0) {
            for (uint32_t i = 0; i < types.size(); ++i) {
                if (IsEqualGUID(types[i].guid, IID_IDispatch)) {
                    *pRefType = i;
                    return S_OK;
                }
            }
        }
        return TYPE_E_ELEMENTNOTFOUND;
    case View::Interface:
        if (index == 0 && t.base != kNoType) {
            *pRefType = kInterfaceViewBit | t.base;
            return S_OK;
        }
        return TYPE_E_ELEMENTNOTFOUND;
    case View::Coclass:
        if (index < t.impls.size()) {
            *pRefType = t.impls[index].type;
            return S_OK;
        }
        return TYPE_E_ELEMENTNOTFOUND;
    }
    return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT STDMETHODCALLTYPE TypeInfo::GetImplTypeFlags(UINT index, INT* pImplTypeFlags) {
    if (!pImplTypeFlags) {
        return E_INVALIDARG;
    }
    const auto& t = type();
    if (m_view == View::Coclass) {
        if (index >= t.impls.size()) {
            return TYPE_E_ELEMENTNOTFOUND;
        }
        *pImplTypeFlags = t.impls[index].flags;
        return S_OK;
    }
    if (index == 0 && (m_view == View::Dispatch || t.base != kNoType)) {
        *pImplTypeFlags = 0;
        return S_OK;
    }
    return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT STDMETHODCALLTYPE TypeInfo::GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) {
    if (!rgszNames || !pMemId) {
        return E_INVALIDARG;
    }
    if (cNames == 0) {
        return S_OK;
    }
    for (UINT i = 0; i < cNames; ++i) {
        pMemId[i] = MEMBERID_NIL;
    }
    if (!rgszNames[0]) {
        return E_INVALIDARG;
    }
    std::u16string_view member(rgszNames[0]);
    const Entry* found = nullptr;
    for (const auto& entry : m_entries) {
        if (equalsIgnoreCase(entry.function->name, member)) {
            found = &entry;
            break;
        }
    }
    if (!found) {
        return DISP_E_UNKNOWNNAME;
    }
    pMemId[0] = found->function->memberId;
    // Further names are the member's parameters, answered with their positions.
    HRESULT hr = S_OK;
    for (UINT i = 1; i < cNames; ++i) {
        bool known = false;
        for (size_t p = 0; rgszNames[i] && p < found->paramCount; ++p) {
            if (equalsIgnoreCase(found->function->params[p].name, rgszNames[i])) {
                pMemId[i] = MEMBERID(p);
                known = true;
                break;
            }
        }
        if (!known) {
            hr = DISP_E_UNKNOWNNAME;
        }
    }
    return hr;
}

HRESULT TypeInfo::convertArgument(const VARIANT& source, const TypeRef& declared, VARIANT& target) const {
    if (declared.indirection == 0) {
        if (declared.vt == VT_VARIANT) {
            return VariantCopyInd(&target, &source);
        }
        if (declared.vt == VT_USERDEFINED || declared.vt == VT_VOID || declared.vt == VT_HRESULT) {
            return DISP_E_BADVARTYPE;
        }
        return VariantChangeType(&target, &source, 0, declared.vt);
    }
    if (declared.vt == VT_USERDEFINED && declared.indirection == 1) {
        // An interface of the library: the argument must be an object that answers that interface.
        VARIANT object;
        VariantInit(&object);
        HRESULT hr = VariantChangeType(&object, &source, 0, VT_UNKNOWN);
        if (FAILED(hr)) {
            return hr;
        }
        target.vt = VT_UNKNOWN;
        target.punkVal = nullptr;
        if (object.punkVal) {
            const GUID& iid = m_library->image().types[declared.userType].guid;
            void* result = nullptr;
            hr = object.punkVal->QueryInterface(iid, &result);
            VariantClear(&object);
            if (FAILED(hr) || !result) {
                target.vt = VT_EMPTY;
                return DISP_E_TYPEMISMATCH;
            }
            target.punkVal = static_cast<IUnknown*>(result);
        }
        return S_OK;
    }
    return DISP_E_BADVARTYPE;
}

HRESULT STDMETHODCALLTYPE TypeInfo::Invoke(PVOID pvInstance, MEMBERID memid, WORD wFlags,
                                           DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO*,
                                           UINT* puArgErr) {
    if (!pvInstance || !pDispParams) {
        return E_INVALIDARG;
    }
    if (m_view == View::Coclass) {
        return TYPE_E_WRONGTYPEKIND;
    }
    const DISPPARAMS& params = *pDispParams;
    if (params.cNamedArgs > params.cArgs || (params.cArgs && !params.rgvarg) ||
        (params.cNamedArgs && !params.rgdispidNamedArgs)) {
        return E_INVALIDARG;
    }
    // A call made as method and property get together reaches a property get (a collection called
    // like a function), as the invocation kinds are matched as a set.
    const Entry* entry = findEntry(memid, wFlags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET |
                                                    DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF));
    if (!entry) {
        return DISP_E_MEMBERNOTFOUND;
    }
    const Function& function = *entry->function;
    InvokeStubFunction stub = findInvokeStub(m_library->image().types[entry->declaringType].guid,
                                             function.memberId, function.invokeKind);
    if (!stub) {
        // Members without a stub (the base interfaces' own functions) cannot be called through
        // automation.
        return DISP_E_MEMBERNOTFOUND;
    }
    size_t count = entry->paramCount;
    // The value of a property put arrives as the named argument DISPID_PROPERTYPUT: it is the last
    // parameter.
    bool putValue = (function.invokeKind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF)) &&
                    params.cNamedArgs && params.rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
    UINT positional = params.cArgs - params.cNamedArgs;
    if (positional + (putValue ? 1 : 0) > count) {
        return DISP_E_BADPARAMCOUNT;
    }
    for (UINT j = 0; j < params.cNamedArgs; ++j) {
        DISPID id = params.rgdispidNamedArgs[j];
        bool valid = (j == 0 && putValue) || (id >= 0 && size_t(id) < count && UINT(id) >= positional);
        if (!valid) {
            if (puArgErr) {
                *puArgErr = j;
            }
            return DISP_E_PARAMNOTFOUND;
        }
    }
    ArgumentList args(count);
    for (size_t i = 0; i < count; ++i) {
        const Param& param = function.params[i];
        const VARIANT* source = nullptr;
        UINT sourceIndex = 0;
        if (putValue && i + 1 == count) {
            source = &params.rgvarg[0];
        } else {
            for (UINT j = putValue ? 1 : 0; j < params.cNamedArgs; ++j) {
                if (params.rgdispidNamedArgs[j] == DISPID(i)) {
                    source = &params.rgvarg[j];
                    sourceIndex = j;
                }
            }
            if (!source && i < positional) {
                sourceIndex = params.cArgs - 1 - UINT(i);
                source = &params.rgvarg[sourceIndex];
            }
        }
        const VARIANT* value = source;
        if (value && value->vt == (VT_VARIANT | VT_BYREF) && value->pvarVal) {
            value = value->pvarVal;
        }
        bool missing = !value || (value->vt == VT_ERROR && value->scode == DISP_E_PARAMNOTFOUND);
        if (missing) {
            if (!(param.flags & PARAMFLAG_FOPT)) {
                return DISP_E_PARAMNOTOPTIONAL;
            }
            if (param.type.indirection == 0 && param.type.vt == VT_VARIANT) {
                args[i].vt = VT_ERROR;
                args[i].scode = DISP_E_PARAMNOTFOUND;
            } else if (param.type.indirection == 0 &&
                       (param.type.vt == VT_DISPATCH || param.type.vt == VT_UNKNOWN)) {
                args[i].vt = param.type.vt;
                args[i].punkVal = nullptr;
            } else if (param.type.vt == VT_USERDEFINED && param.type.indirection == 1) {
                args[i].vt = VT_UNKNOWN;
                args[i].punkVal = nullptr;
            } else {
                // A missing optional scalar arrives as the zero of its type.
                args[i].vt = param.type.vt;
                args[i].llVal = 0;
            }
            continue;
        }
        HRESULT hr = convertArgument(*source, param.type, args[i]);
        if (FAILED(hr)) {
            if (puArgErr) {
                *puArgErr = sourceIndex;
            }
            return hr;
        }
    }
    VARIANT value;
    VariantInit(&value);
    HRESULT hr;
    try {
        hr = stub(pvInstance, args.data(), &value);
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    } catch (...) {
        // Nothing may leave an automation call; a method that throws has failed.
        hr = E_UNEXPECTED;
    }
    if (pVarResult) {
        VariantClear(pVarResult);
        *pVarResult = value;
    } else {
        VariantClear(&value);
    }
    return hr;
}

HRESULT STDMETHODCALLTYPE TypeInfo::GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString,
                                                     DWORD* pdwHelpContext, BSTR* pBstrHelpFile) {
    const auto& image = m_library->image();
    if (memid == MEMBERID_NIL) {
        const auto& t = type();
        return fillDocumentation(t.name, t.doc, t.helpContext, image.helpFile, pBstrName, pBstrDocString,
                                 pdwHelpContext, pBstrHelpFile);
    }
    const Entry* entry =
        findEntry(memid, INVOKE_FUNC | INVOKE_PROPERTYGET | INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF);
    if (!entry) {
        return TYPE_E_ELEMENTNOTFOUND;
    }
    return fillDocumentation(entry->function->name, entry->function->doc, entry->function->helpContext,
                             image.helpFile, pBstrName, pBstrDocString, pdwHelpContext, pBstrHelpFile);
}

HRESULT STDMETHODCALLTYPE TypeInfo::GetDllEntry(MEMBERID, INVOKEKIND, BSTR* pBstrDllName, BSTR* pBstrName,
                                                WORD* pwOrdinal) {
    if (pBstrDllName) {
        *pBstrDllName = nullptr;
    }
    if (pBstrName) {
        *pBstrName = nullptr;
    }
    if (pwOrdinal) {
        *pwOrdinal = 0;
    }
    // Only module types have entry points.
    return TYPE_E_BADMODULEKIND;
}

HRESULT STDMETHODCALLTYPE TypeInfo::GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) {
    if (!ppTInfo) {
        return E_INVALIDARG;
    }
    *ppTInfo = nullptr;
    bool interfaceView = hRefType & kInterfaceViewBit;
    uint32_t index = hRefType & ~kInterfaceViewBit;
    if (index >= m_library->image().types.size()) {
        return TYPE_E_ELEMENTNOTFOUND;
    }
    return m_library->typeInfoOf(index, interfaceView, ppTInfo);
}

HRESULT STDMETHODCALLTYPE TypeInfo::AddressOfMember(MEMBERID, INVOKEKIND, PVOID* ppv) {
    if (ppv) {
        *ppv = nullptr;
    }
    return TYPE_E_BADMODULEKIND;
}

HRESULT STDMETHODCALLTYPE TypeInfo::CreateInstance(IUnknown* pUnkOuter, REFIID riid, PVOID* ppvObj) {
    if (!ppvObj) {
        return E_INVALIDARG;
    }
    *ppvObj = nullptr;
    if (m_view != View::Coclass) {
        return TYPE_E_WRONGTYPEKIND;
    }
    return CoCreateInstance(type().guid, pUnkOuter, CLSCTX_INPROC_SERVER, riid, ppvObj);
}

HRESULT STDMETHODCALLTYPE TypeInfo::GetMops(MEMBERID, BSTR* pBstrMops) {
    if (!pBstrMops) {
        return E_INVALIDARG;
    }
    *pBstrMops = nullptr;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TypeInfo::GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) {
    int index = m_library->listedIndex(m_typeIndex);
    if (ppTLib) {
        *ppTLib = m_library.get();
        m_library->AddRef();
    }
    if (pIndex) {
        // External types are described by the library without being listed in it.
        *pIndex = index < 0 ? UINT(-1) : UINT(index);
    }
    return S_OK;
}

} // namespace tvp
