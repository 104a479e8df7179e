// ITypeInfo over one type of a type library, in one of three views: the dispatch view of a dual
// interface (every function of its inheritance chain, IUnknown first, with the [retval] parameter as
// result), the vtable view of an interface (its own functions as declared), or a coclass.
#pragma once

#include "TypeLib.h"

#include <tvp/ComObject.h>
#include <tvp/ComPtr.h>
#include <tvp/InvokeStubs.h>

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace tvp {

class TypeInfo final : public ComObject<ITypeInfo> {
public:
    enum class View { Dispatch, Interface, Coclass };
    // References to a dual interface's vtable view carry this bit beside the type's index.
    static constexpr HREFTYPE kInterfaceViewBit = 0x40000000u;

    TypeInfo(TypeLib* library, uint32_t typeIndex, View view);

    HRESULT STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** ppTypeAttr) override;
    HRESULT STDMETHODCALLTYPE GetTypeComp(ITypeComp** ppTComp) override;
    HRESULT STDMETHODCALLTYPE GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) override;
    HRESULT STDMETHODCALLTYPE GetVarDesc(UINT index, VARDESC** ppVarDesc) override;
    HRESULT STDMETHODCALLTYPE GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames,
                                       UINT* pcNames) override;
    HRESULT STDMETHODCALLTYPE GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) override;
    HRESULT STDMETHODCALLTYPE GetImplTypeFlags(UINT index, INT* pImplTypeFlags) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) override;
    HRESULT STDMETHODCALLTYPE Invoke(PVOID pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* pDispParams,
                                     VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
    HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString,
                                               DWORD* pdwHelpContext, BSTR* pBstrHelpFile) override;
    HRESULT STDMETHODCALLTYPE GetDllEntry(MEMBERID memid, INVOKEKIND invKind, BSTR* pBstrDllName,
                                          BSTR* pBstrName, WORD* pwOrdinal) override;
    HRESULT STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) override;
    HRESULT STDMETHODCALLTYPE AddressOfMember(MEMBERID memid, INVOKEKIND invKind, PVOID* ppv) override;
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, PVOID* ppvObj) override;
    HRESULT STDMETHODCALLTYPE GetMops(MEMBERID memid, BSTR* pBstrMops) override;
    HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) override;
    void STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* pTypeAttr) override;
    void STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC* pFuncDesc) override;
    void STDMETHODCALLTYPE ReleaseVarDesc(VARDESC* pVarDesc) override;

private:
    using Function = TypeLibraryImage::Function;
    using Param = TypeLibraryImage::Param;
    using TypeRef = TypeLibraryImage::TypeRef;

    struct Entry {
        const Function* function;
        uint32_t declaringType;
        // Parameters as this view shows them (the dispatch view leaves out the [retval] one).
        size_t paramCount;
        TypeRef result;
        // The member's stub, found on its first call (see stubOf).
        mutable InvokeStubFunction stub{nullptr};
        mutable unsigned long stubGeneration{0};
    };
    class ArgumentList;
    // How the arguments of one call map onto the parameters.
    struct CallShape {
        bool putValue{false};
        UINT positional{0};
    };
    struct FuncDescBlock {
        FUNCDESC desc{};
        std::vector<ELEMDESC> params;
        std::deque<TYPEDESC> chain;
    };

    ~TypeInfo() = default;
    const TypeLibraryImage::Type& type() const { return m_library->image().types[m_typeIndex]; }
    const Entry* findEntry(MEMBERID memid, WORD invokeKinds) const;
    InvokeStubFunction stubOf(const Entry& entry) const;
    // The steps of Invoke: the named arguments checked, then each parameter's value found and
    // converted to its declared type.
    HRESULT checkNamedArguments(const Entry& entry, const DISPPARAMS& params, CallShape& shape,
                                UINT* puArgErr) const;
    static const VARIANT* sourceOf(size_t param, size_t count, const DISPPARAMS& params, const CallShape& shape,
                                   UINT& sourceIndex);
    HRESULT gatherArguments(const Entry& entry, const DISPPARAMS& params, const CallShape& shape,
                            ArgumentList& args, UINT* puArgErr) const;
    void describe(const TypeRef& ref, TYPEDESC& target, std::deque<TYPEDESC>& chain) const;
    HRESULT convertArgument(const VARIANT& source, const TypeRef& type, VARIANT& target) const;

    ComPtr<TypeLib> m_library;
    uint32_t m_typeIndex;
    View m_view;
    std::vector<Entry> m_entries;
    // (member id, index into m_entries), sorted by member id.
    std::vector<std::pair<MEMBERID, uint32_t>> m_byMember;
    // The last member findEntry found, and what it was asked.
    mutable const Entry* m_lastFound{nullptr};
    mutable MEMBERID m_lastMemid{0};
    mutable WORD m_lastKinds{0};
    std::map<TYPEATTR*, std::unique_ptr<TYPEATTR>> m_attributes;
    std::map<FUNCDESC*, std::unique_ptr<FuncDescBlock>> m_funcDescs;
};

} // namespace tvp
