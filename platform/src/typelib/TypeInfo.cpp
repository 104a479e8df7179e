// ITypeInfo over one type of a type library.
#include "TypeInfo.h"

#include <objbase.h>
#include <oleauto.h>

#include <tvp/text.h>
#include <tvp/InvokeStubs.h>

#include <algorithm>
#include <new>

namespace tvp {

namespace {

// Marks the absence of a type index, such as a root interface's base.
constexpr uint32_t kNoType = 0xFFFFFFFFu;

// PARAMFLAG_FRETVAL marks the parameter the dispatch view turns into the call's result.
bool isRetval(const TypeLibraryImage::Param& param) {
    return param.flags & PARAMFLAG_FRETVAL;
}

// Whether a value of this declared type can be lent to the stub as it arrived: any value for a
// VARIANT parameter, else a value of exactly the declared scalar, string or object type.
bool canLend(const VARIANT& value, const TypeLibraryImage::TypeRef& declared) {
    // References in either direction are never lent: a declared pointer type, or a VT_BYREF value,
    // always goes through conversion.
    if (declared.indirection != 0 || (value.vt & VT_BYREF)) {
        return false;
    }
    // A VARIANT parameter takes the value as it is, whatever its type.
    if (declared.vt == VT_VARIANT) {
        return true;
    }
    // The exclusions match the types convertArgument rejects, so a lent value is never one that
    // could not have been converted.
    return value.vt == declared.vt && declared.vt != VT_USERDEFINED && declared.vt != VT_VOID &&
           declared.vt != VT_HRESULT;
}

// Whether VariantClear has anything to release in the variant: scalars and null pointers hold nothing,
// and a reference points at storage the variant does not own. Asked inline, it spares a call per
// argument.
bool holdsResources(const VARIANT& value) {
    // Answers whether the destructor must clear a variant; answering true for a variant that holds
    // nothing would only cost the call.
    const VARTYPE vt = value.vt;
    if (vt & VT_BYREF) {
        return false;
    }
    switch (vt) {
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
        // The pointer members share the union's storage, so byref reads the BSTR or interface
        // pointer; a null one has nothing to free.
        return value.byref != nullptr;
    case VT_EMPTY:
    case VT_NULL:
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_BOOL:
    case VT_ERROR:
    case VT_CY:
    case VT_DATE:
    case VT_DECIMAL:
        return false;
    // Arrays, records and any unlisted type are assumed to own something and are cleared.
    default:
        return true;
    }
}

} // namespace

// The arguments of one call in declaration order, held in place for the usual handful so that a call
// allocates nothing. An argument that arrived with its declared type is lent to the stub as it is
// (the stub only reads its arguments); only the ones made here are cleared at the end.
class TypeInfo::ArgumentList {
public:
    // Calls with up to eight parameters use the inline arrays; more than that allocates both
    // arrays on the heap.
    static constexpr size_t kInline = 8;

    // Only vt is set, which is all VariantClear and holdsResources look at before an argument is
    // written.
    explicit ArgumentList(size_t count) : m_count(count) {
        if (count > kInline) {
            m_heapValues = std::make_unique<VARIANT[]>(count);
            m_heapLent = std::make_unique<bool[]>(count);
            m_values = m_heapValues.get();
            m_lent = m_heapLent.get();
        }
        for (size_t i = 0; i < count; ++i) {
            m_values[i].vt = VT_EMPTY;
            m_lent[i] = false;
        }
    }
    // Clears the arguments made by conversion or setMissing; lent ones belong to the caller's
    // DISPPARAMS and are left alone.
    ~ArgumentList() {
        for (size_t i = 0; i < m_count; ++i) {
            if (!m_lent[i] && holdsResources(m_values[i])) {
                VariantClear(&m_values[i]);
            }
        }
    }
    ArgumentList(const ArgumentList&) = delete;
    ArgumentList& operator=(const ArgumentList&) = delete;

    // Passed to the stub as its argument array, one VARIANT per parameter in declaration order.
    VARIANT* data() { return m_values; }
    VARIANT& operator[](size_t i) { return m_values[i]; }
    // A bitwise copy with no AddRef or string copy; the lent flag keeps the destructor from
    // releasing what the caller still owns.
    void lend(size_t i, const VARIANT& value) {
        m_values[i] = value;
        m_lent[i] = true;
    }

private:
    // Number of arguments actually in use, at most kInline when the inline arrays are used.
    size_t m_count;
    VARIANT m_inlineValues[kInline];
    bool m_inlineLent[kInline];
    std::unique_ptr<VARIANT[]> m_heapValues;
    std::unique_ptr<bool[]> m_heapLent;
    // Point at the inline arrays by default and are redirected to the heap arrays by the
    // constructor when count exceeds kInline.
    VARIANT* m_values{m_inlineValues};
    bool* m_lent{m_inlineLent};
};

// Builds this view's function entries and a member-ID index over them. The dispatch view lists
// functions of the whole base chain; the interface view lists the type's own functions; the
// coclass view lists none.
TypeInfo::TypeInfo(TypeLib* library, uint32_t typeIndex, View view)
    : m_library(library), m_typeIndex(typeIndex), m_view(view) {
    const auto& types = m_library->image().types;
    // dispatchForm turns the vtable signature into its automation shape: a trailing retval
    // parameter becomes the result, and a plain HRESULT result becomes void.
    auto add = [&](uint32_t owner, bool dispatchForm) {
        for (const auto& function : types[owner].functions) {
            Entry entry{&function, owner, function.params.size(), function.result};
            if (dispatchForm) {
                // Example: HRESULT get_Count([out, retval] long* v) becomes a zero-parameter entry
                // whose result is long, one pointer level removed.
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
        // Walks from this type up to the root and inserts each at the front, so functions are
        // listed root first, matching vtable order.
        for (uint32_t t = typeIndex; t != kNoType; t = types[t].base) {
            chain.insert(chain.begin(), t);
        }
        for (uint32_t t : chain) {
            add(t, true);
        }
    } else if (view == View::Interface) {
        // The interface view keeps the declared shape: retval parameters stay parameters and
        // HRESULT stays the result.
        add(typeIndex, false);
    }
    // Pairs of member ID and entry index; indexes stay valid because m_entries is complete before
    // this runs.
    m_byMember.reserve(m_entries.size());
    for (uint32_t i = 0; i < m_entries.size(); ++i) {
        m_byMember.emplace_back(m_entries[i].function->memberId, i);
    }
    // Stable, so that among the entries of one member the first declared is still found first.
    std::stable_sort(m_byMember.begin(), m_byMember.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Finds the first entry, in declaration order, with this member ID whose invoke kind shares a bit
// with invokeKinds. Only hits are cached.
const TypeInfo::Entry* TypeInfo::findEntry(MEMBERID memid, WORD invokeKinds) const {
    // A caller usually asks for the same member many times in a row.
    if (m_lastFound && m_lastMemid == memid && m_lastKinds == invokeKinds) {
        return m_lastFound;
    }
    // Lower-bound binary search for the first pair with this member ID.
    size_t low = 0;
    size_t high = m_byMember.size();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (m_byMember[middle].first < memid) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // A property get and put share a member ID, so the equal range is scanned for a matching kind.
    for (; low < m_byMember.size() && m_byMember[low].first == memid; ++low) {
        const Entry& entry = m_entries[m_byMember[low].second];
        if (entry.function->invokeKind & invokeKinds) {
            m_lastMemid = memid;
            m_lastKinds = invokeKinds;
            m_lastFound = &entry;
            return &entry;
        }
    }
    return nullptr;
}

// Looks the stub up under the interface that declares the function, not the viewed type, so
// inherited members find their own interface's table.
InvokeStubFunction TypeInfo::stubOf(const Entry& entry) const {
    // The tables are filled as modules load and emptied as they go, so a stub found once is kept only
    // while they stay as they were.
    const unsigned long generation = invokeStubGeneration();
    // stubGeneration starts differently from any live generation, so the first call always looks
    // up; a missing stub is cached as null until the generation changes.
    if (entry.stubGeneration != generation) {
        entry.stub = findInvokeStub(m_library->image().types[entry.declaringType].guid,
                                    entry.function->memberId, entry.function->invokeKind);
        entry.stubGeneration = generation;
    }
    return entry.stub;
}

// The TYPEATTR is owned by m_attributes until ReleaseTypeAttr hands back the same pointer.
HRESULT STDMETHODCALLTYPE TypeInfo::GetTypeAttr(TYPEATTR** ppTypeAttr) {
    if (!ppTypeAttr) {
        return E_INVALIDARG;
    }
    // nothrow allocation turns memory exhaustion into E_OUTOFMEMORY instead of an exception
    // leaving a COM method.
    auto attr = std::unique_ptr<TYPEATTR>(new (std::nothrow) TYPEATTR{});
    if (!attr) {
        return E_OUTOFMEMORY;
    }
    const auto& t = type();
    attr->guid = t.guid;
    attr->lcid = m_library->image().lcid;
    attr->memidConstructor = MEMBERID_NIL;
    attr->memidDestructor = MEMBERID_NIL;
    // Instances are described as one pointer, the interface pointer.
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
        // Seven slots: the three of IUnknown and the four of IDispatch.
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
    // Keyed by the pointer handed out, so ReleaseTypeAttr can find and free it.
    m_attributes[attr.get()] = std::move(attr);
    return S_OK;
}

// An unknown or already released pointer is ignored, since erase of a missing key does nothing.
void STDMETHODCALLTYPE TypeInfo::ReleaseTypeAttr(TYPEATTR* pTypeAttr) {
    m_attributes.erase(pTypeAttr);
}

// Type binding is not offered; the out pointer is still cleared.
HRESULT STDMETHODCALLTYPE TypeInfo::GetTypeComp(ITypeComp** ppTComp) {
    if (ppTComp) {
        *ppTComp = nullptr;
    }
    return E_NOTIMPL;
}

// Writes ref into target, chaining one VT_PTR per indirection level. Example: indirection 2 of
// VT_I4 gives PTR → PTR → I4. The extra descriptors live in chain, a deque, so earlier pointers
// stay valid as it grows.
void TypeInfo::describe(const TypeRef& ref, TYPEDESC& target, std::deque<TYPEDESC>& chain) const {
    TYPEDESC* current = &target;
    for (uint16_t level = 0; level < ref.indirection; ++level) {
        current->vt = VT_PTR;
        current->lptdesc = &chain.emplace_back();
        current = current->lptdesc;
    }
    current->vt = ref.vt;
    // For user-defined types the reference is the library's type index, which GetRefTypeInfo maps
    // back; other types end the chain with a null lptdesc.
    if (ref.vt == VT_USERDEFINED) {
        current->hreftype = ref.userType;
    } else {
        current->lptdesc = nullptr;
    }
}

// Builds a FUNCDESC from the entry of this view, so in the dispatch view the retval parameter is
// gone and the result type follows it.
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
    // One block owns the descriptor, its parameter array and the chain of pointer descriptors, so
    // a single erase in ReleaseFuncDesc frees them all.
    auto block = std::unique_ptr<FuncDescBlock>(new (std::nothrow) FuncDescBlock);
    if (!block) {
        return E_OUTOFMEMORY;
    }
    FUNCDESC& desc = block->desc;
    desc.memid = function.memberId;
    // The invoke kind and vtable offset come from the declared function in both views.
    desc.funckind = m_view == View::Dispatch ? FUNC_DISPATCH : FUNC_PUREVIRTUAL;
    desc.invkind = INVOKEKIND(function.invokeKind);
    desc.callconv = CC_STDCALL;
    // Uses the entry's count, which leaves out the retval parameter in the dispatch view.
    desc.cParams = SHORT(entry.paramCount);
    // oVft is a byte offset, the slot index times the pointer size.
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
    // The vector's storage stays in place because no element is added after this point.
    desc.lprgelemdescParam = block->params.empty() ? nullptr : block->params.data();
    // The result is described after the parameters, and into the same chain.
    describe(entry.result, desc.elemdescFunc.tdesc, block->chain);
    *ppFuncDesc = &block->desc;
    // Keyed by the descriptor pointer handed out, which ReleaseFuncDesc receives back.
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

// Answers the member's name followed by its parameter names, up to cMaxNames; the dispatch view's
// retval parameter is not named.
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
    // Pointers into the library image, which outlives this call.
    std::vector<const std::u16string*> names{&entry->function->name};
    for (size_t i = 0; i < entry->paramCount; ++i) {
        names.push_back(&entry->function->params[i].name);
    }
    UINT count = 0;
    // The count stops at cMaxNames, so a small array gets the first names only and the call still
    // succeeds.
    for (; count < cMaxNames && count < names.size(); ++count) {
        rgBstrNames[count] = SysAllocStringLen(names[count]->data(), UINT(names[count]->size()));
        if (!rgBstrNames[count]) {
            // On an allocation failure the names made so far are freed and nulled, so the caller
            // receives none.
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

// HREFTYPEs here are type indexes, with kInterfaceViewBit added to ask for the interface view;
// GetRefTypeInfo decodes the same form.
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
        // Index 0 names IDispatch, found by searching the library's own types for its IID; a
        // library without such a type answers not found.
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
        // The only implemented type of an interface is its base, referred to in its interface
        // view.
        if (index == 0 && t.base != kNoType) {
            *pRefType = kInterfaceViewBit | t.base;
            return S_OK;
        }
        return TYPE_E_ELEMENTNOTFOUND;
    case View::Coclass:
        // A coclass's implemented types are stored as references already.
        if (index < t.impls.size()) {
            *pRefType = t.impls[index].type;
            return S_OK;
        }
        return TYPE_E_ELEMENTNOTFOUND;
    }
    return TYPE_E_ELEMENTNOTFOUND;
}

// Coclass flags come from the library; the single implemented type of the other views has no
// flags.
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
    // The dispatch view always has one implemented type; the interface view has one only when it
    // has a base.
    if (index == 0 && (m_view == View::Dispatch || t.base != kNoType)) {
        *pImplTypeFlags = 0;
        return S_OK;
    }
    return TYPE_E_ELEMENTNOTFOUND;
}

// Maps a member name and then its parameter names to IDs, ignoring case. Every slot is set to
// MEMBERID_NIL first, so names that are not found stay nil.
HRESULT STDMETHODCALLTYPE TypeInfo::GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) {
    if (!rgszNames || !pMemId) {
        return E_INVALIDARG;
    }
    // Nothing asked, nothing to answer.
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
    // The first entry in declaration order wins, so in the dispatch view base members come before
    // derived ones of the same name, and a property's get, found before its put, supplies the ID
    // they share.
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
        // A parameter's ID is its zero-based position in the entry's parameter list.
        for (size_t p = 0; rgszNames[i] && p < found->paramCount; ++p) {
            if (equalsIgnoreCase(found->function->params[p].name, rgszNames[i])) {
                pMemId[i] = MEMBERID(p);
                known = true;
                break;
            }
        }
        // An unknown parameter name does not stop the others from being answered; the call still
        // fails with DISP_E_UNKNOWNNAME.
        if (!known) {
            hr = DISP_E_UNKNOWNNAME;
        }
    }
    return hr;
}

// Writes into target a value of the declared type made from source. On success target owns what it
// holds, and the argument list clears it later.
HRESULT TypeInfo::convertArgument(const VARIANT& source, const TypeRef& declared, VARIANT& target) const {
    if (declared.indirection == 0) {
        // VariantCopyInd also follows a by-reference source, copying the value it points at.
        if (declared.vt == VT_VARIANT) {
            return VariantCopyInd(&target, &source);
        }
        if (declared.vt == VT_USERDEFINED || declared.vt == VT_VOID || declared.vt == VT_HRESULT) {
            return DISP_E_BADVARTYPE;
        }
        // Flags 0 leave the conversion rules at their defaults.
        return VariantChangeType(&target, &source, 0, declared.vt);
    }
    // One level of a library type is an interface pointer; it is passed as VT_UNKNOWN holding the
    // queried interface.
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
        // A null object passes through as a null VT_UNKNOWN, with nothing to query.
        if (object.punkVal) {
            const GUID& iid = m_library->image().types[declared.userType].guid;
            void* result = nullptr;
            hr = object.punkVal->QueryInterface(iid, &result);
            VariantClear(&object);
            // Both the query's failure code and a null result are reported as a type mismatch.
            if (FAILED(hr) || !result) {
                target.vt = VT_EMPTY;
                return DISP_E_TYPEMISMATCH;
            }
            target.punkVal = static_cast<IUnknown*>(result);
        }
        return S_OK;
    }
    // Other pointer types (such as out parameters) cannot be built from automation arguments.
    return DISP_E_BADVARTYPE;
}

namespace {

// What an optional parameter that was not given receives: VT_ERROR DISP_E_PARAMNOTFOUND for a
// VARIANT, a null pointer for an object, the zero of its type for a scalar.
void setMissing(const TypeLibraryImage::TypeRef& type, VARIANT& target) {
    // Gives a missing optional VARIANT parameter the same marker a caller uses to leave one out,
    // so the stub sees no difference.
    if (type.indirection == 0 && type.vt == VT_VARIANT) {
        target.vt = VT_ERROR;
        target.scode = DISP_E_PARAMNOTFOUND;
    } else if (type.indirection == 0 && (type.vt == VT_DISPATCH || type.vt == VT_UNKNOWN)) {
        target.vt = type.vt;
        target.punkVal = nullptr;
    } else if (type.vt == VT_USERDEFINED && type.indirection == 1) {
        target.vt = VT_UNKNOWN;
        target.punkVal = nullptr;
    } else {
        // llVal covers the whole scalar storage, so any scalar type reads as zero.
        target.vt = type.vt;
        target.llVal = 0;
    }
}

// Hands the stub's result to the caller, or drops it when the caller wants none. Nothing may leave
// an automation call: a method that throws has failed.
HRESULT callStub(InvokeStubFunction stub, void* instance, VARIANT* args, VARIANT* callerResult) {
    // Starts as VT_EMPTY, so a stub that writes nothing hands back an empty result.
    VARIANT value;
    value.vt = VT_EMPTY;
    HRESULT hr;
    // Exceptions are turned into HRESULTs here; a bad_alloc becomes E_OUTOFMEMORY and anything
    // else E_UNEXPECTED.
    try {
        hr = stub(instance, args, &value);
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    } catch (...) {
        hr = E_UNEXPECTED;
    }
    // The caller's old result is cleared and replaced even when the stub failed; the value's
    // ownership passes to the caller.
    if (callerResult) {
        VariantClear(callerResult);
        *callerResult = value;
    } else if (holdsResources(value)) {
        VariantClear(&value);
    }
    return hr;
}

} // namespace

// Works out how arguments map onto parameters: how many are positional and whether rgvarg[0] is
// the put value. It rejects too many arguments and any named ID that is outside the parameter list
// or names a positional parameter.
HRESULT TypeInfo::checkNamedArguments(const Entry& entry, const DISPPARAMS& params, CallShape& shape,
                                      UINT* puArgErr) const {
    const Function& function = *entry.function;
    // The value of a property put arrives as the named argument DISPID_PROPERTYPUT: it is the last
    // parameter.
    shape.putValue = (function.invokeKind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF)) &&
                     params.cNamedArgs && params.rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
    // cNamedArgs <= cArgs was checked by Invoke, so this never wraps.
    shape.positional = params.cArgs - params.cNamedArgs;
    // Example: a put with one index parameter has paramCount 2; cArgs 2 with one named
    // DISPID_PROPERTYPUT gives positional 1, and 1 + 1 fits.
    if (shape.positional + (shape.putValue ? 1 : 0) > entry.paramCount) {
        return DISP_E_BADPARAMCOUNT;
    }
    for (UINT j = 0; j < params.cNamedArgs; ++j) {
        DISPID id = params.rgdispidNamedArgs[j];
        // Named IDs are parameter positions, as GetIDsOfNames answers them, and must lie past the
        // positional ones: with positional 1 and paramCount 3, only 1 and 2 may be named.
        bool valid = (j == 0 && shape.putValue) ||
                     (id >= 0 && size_t(id) < entry.paramCount && UINT(id) >= shape.positional);
        if (!valid) {
            if (puArgErr) {
                *puArgErr = j;
            }
            return DISP_E_PARAMNOTFOUND;
        }
    }
    return S_OK;
}

// Returns the argument for parameter param, or nullptr when it was not given, and sets sourceIndex
// to its rgvarg index for error reports. Positional arguments are stored in reverse: with cArgs 3
// and no named ones, parameter 0 is rgvarg[2].
const VARIANT* TypeInfo::sourceOf(size_t param, size_t count, const DISPPARAMS& params, const CallShape& shape,
                                  UINT& sourceIndex) {
    // Without named arguments every position comes from the reversed positional block.
    if (params.cNamedArgs == 0) {
        if (param >= shape.positional) {
            return nullptr;
        }
        // Example: cArgs 3 gives parameter 2 at rgvarg[0].
        sourceIndex = params.cArgs - 1 - UINT(param);
        return &params.rgvarg[sourceIndex];
    }
    // The put value is always the last parameter and always rgvarg[0].
    if (shape.putValue && param + 1 == count) {
        sourceIndex = 0;
        return &params.rgvarg[0];
    }
    const VARIANT* source = nullptr;
    // Named arguments occupy rgvarg[0..cNamedArgs-1]; there is no break, so when an ID is named
    // twice the later entry wins.
    for (UINT j = shape.putValue ? 1 : 0; j < params.cNamedArgs; ++j) {
        if (params.rgdispidNamedArgs[j] == DISPID(param)) {
            source = &params.rgvarg[j];
            sourceIndex = j;
        }
    }
    // Positional arguments follow the named ones in rgvarg, and the reversed index formula still
    // holds.
    if (!source && param < shape.positional) {
        sourceIndex = params.cArgs - 1 - UINT(param);
        source = &params.rgvarg[sourceIndex];
    }
    return source;
}

// Fills args in declaration order, one parameter at a time: missing optionals get their default,
// values of the declared type are lent, the rest are converted. The first failure stops and
// reports.
HRESULT TypeInfo::gatherArguments(const Entry& entry, const DISPPARAMS& params, const CallShape& shape,
                                  ArgumentList& args, UINT* puArgErr) const {
    const size_t count = entry.paramCount;
    for (size_t i = 0; i < count; ++i) {
        const Param& param = entry.function->params[i];
        UINT sourceIndex = 0;
        const VARIANT* source = sourceOf(i, count, params, shape, sourceIndex);
        const VARIANT* value = source;
        // One level of VARIANT-by-reference is followed so that a referenced marker or lendable
        // value is recognized.
        if (value && value->vt == (VT_VARIANT | VT_BYREF) && value->pvarVal) {
            value = value->pvarVal;
        }
        // An absent argument and the DISP_E_PARAMNOTFOUND marker both mean the parameter was left
        // out.
        if (!value || (value->vt == VT_ERROR && value->scode == DISP_E_PARAMNOTFOUND)) {
            if (!(param.flags & PARAMFLAG_FOPT)) {
                return DISP_E_PARAMNOTOPTIONAL;
            }
            setMissing(param.type, args[i]);
            continue;
        }
        // A lent value is the dereferenced one, so a VARIANT passed by reference reaches the stub
        // as the value it points at.
        if (canLend(*value, param.type)) {
            args.lend(i, *value);
            continue;
        }
        // The original source is converted, not the dereferenced value; convertArgument then
        // resolves the reference itself.
        HRESULT hr = convertArgument(*source, param.type, args[i]);
        if (FAILED(hr)) {
            if (puArgErr) {
                *puArgErr = sourceIndex;
            }
            return hr;
        }
    }
    return S_OK;
}

// The automation path: validate, find the member, find its stub, map the arguments, build them,
// then call. EXCEPINFO is never filled.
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
    // Rejects a shape that later steps would read through: more named than total arguments, or
    // counts without their arrays.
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
    // Found before the arguments are built, so a member without a stub costs no conversion.
    InvokeStubFunction stub = stubOf(*entry);
    if (!stub) {
        // Members without a stub (the base interfaces' own functions) cannot be called through
        // automation.
        return DISP_E_MEMBERNOTFOUND;
    }
    CallShape shape;
    HRESULT hr = checkNamedArguments(*entry, params, shape, puArgErr);
    if (FAILED(hr)) {
        return hr;
    }
    // Destroyed after callStub returns, so the arguments made here stay alive for the whole call.
    ArgumentList args(entry->paramCount);
    hr = gatherArguments(*entry, params, shape, args, puArgErr);
    if (FAILED(hr)) {
        return hr;
    }
    // pVarResult may be null; callStub then drops the result.
    return callStub(stub, pvInstance, args.data(), pVarResult);
}

// MEMBERID_NIL asks about the type itself; any other ID asks about the first member found under
// it, of any invoke kind.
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

// Splits the reference back into type index and view, the inverse of GetRefTypeOfImplType's
// encoding.
HRESULT STDMETHODCALLTYPE TypeInfo::GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) {
    if (!ppTInfo) {
        return E_INVALIDARG;
    }
    *ppTInfo = nullptr;
    // Set for references that ask for the interface view rather than the type's default one.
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

// Only a coclass can create; the object comes from COM's in-process servers registered under the
// coclass's GUID.
HRESULT STDMETHODCALLTYPE TypeInfo::CreateInstance(IUnknown* pUnkOuter, REFIID riid, PVOID* ppvObj) {
    if (!ppvObj) {
        return E_INVALIDARG;
    }
    *ppvObj = nullptr;
    if (m_view != View::Coclass) {
        return TYPE_E_WRONGTYPEKIND;
    }
    // ppvObj was cleared above, so it stays null if creation fails.
    return CoCreateInstance(type().guid, pUnkOuter, CLSCTX_INPROC_SERVER, riid, ppvObj);
}

// No opcode information exists; a null string with S_OK says so.
HRESULT STDMETHODCALLTYPE TypeInfo::GetMops(MEMBERID, BSTR* pBstrMops) {
    if (!pBstrMops) {
        return E_INVALIDARG;
    }
    *pBstrMops = nullptr;
    return S_OK;
}

// Gives the caller its own reference to the library, which the caller must release.
HRESULT STDMETHODCALLTYPE TypeInfo::GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) {
    // A negative answer means the type is not listed in the library, reported as index -1.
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
