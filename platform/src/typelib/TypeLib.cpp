// ITypeLib over a checked type-library image.
#include "TypeLib.h"

#include "TypeInfo.h"

#include <oleauto.h>

#include <tvp/text.h>

#include <new>

namespace tvp {

namespace {

// Counted allocation, so the BSTR holds exactly the string's characters; a null result means the
// allocation failed, which is how fillDocumentation detects out of memory.
BSTR allocate(const std::u16string& text) {
    return SysAllocStringLen(text.data(), UINT(text.size()));
}

} // namespace

// Every requested string is allocated before any output is written, so on failure no out parameter
// is touched and whatever was already allocated is freed. An absent doc or help file is written as
// a null BSTR. The name is allocated whenever it is asked for, even when it is empty.
HRESULT fillDocumentation(const std::u16string& name, const std::optional<std::u16string>& doc,
                          DWORD helpContext, const std::optional<std::u16string>& helpFile, BSTR* pName,
                          BSTR* pDoc, DWORD* pContext, BSTR* pHelpFile) {
    BSTR nameText = nullptr;
    BSTR docText = nullptr;
    BSTR fileText = nullptr;
    // Short-circuit evaluation stops at the first failed allocation, so the later strings stay
    // null and the SysFreeString calls below free only what was made.
    if ((pName && !(nameText = allocate(name))) || (pDoc && doc && !(docText = allocate(*doc))) ||
        (pHelpFile && helpFile && !(fileText = allocate(*helpFile)))) {
        SysFreeString(nameText);
        SysFreeString(docText);
        SysFreeString(fileText);
        return E_OUTOFMEMORY;
    }
    if (pName) {
        *pName = nameText;
    }
    if (pDoc) {
        *pDoc = docText;
    }
    if (pContext) {
        *pContext = helpContext;
    }
    if (pHelpFile) {
        *pHelpFile = fileText;
    }
    return S_OK;
}

// Linear search through the listed types. A type that is present in the image but not listed gives
// -1.
int TypeLib::listedIndex(uint32_t typeIndex) const {
    for (size_t i = 0; i < m_image->listed.size(); ++i) {
        if (m_image->listed[i] == typeIndex) {
            return int(i);
        }
    }
    return -1;
}

HRESULT TypeLib::typeInfoOf(uint32_t typeIndex, bool interfaceView, ITypeInfo** out) {
    if (!out) {
        return E_INVALIDARG;
    }
    *out = nullptr;
    if (typeIndex >= m_image->types.size()) {
        return TYPE_E_ELEMENTNOTFOUND;
    }
    const auto& type = m_image->types[typeIndex];
    // A coclass is always the Coclass view, whatever interfaceView says. A dual interface gets the
    // Dispatch view unless interfaceView is set. Everything else gets the Interface view. For
    // example, a dual type with interfaceView true gets Interface.
    TypeInfo::View view = type.kind == TKIND_COCLASS      ? TypeInfo::View::Coclass
                          : (type.dual && !interfaceView) ? TypeInfo::View::Dispatch
                                                          : TypeInfo::View::Interface;
    // Nothrow allocation, so a failure is reported as E_OUTOFMEMORY rather than thrown through the
    // COM boundary.
    TypeInfo* info = new (std::nothrow) TypeInfo(this, typeIndex, view);
    if (!info) {
        return E_OUTOFMEMORY;
    }
    *out = info;
    return S_OK;
}

UINT STDMETHODCALLTYPE TypeLib::GetTypeInfoCount() {
    // Counts only the listed types; every index-taking method below uses positions in that list,
    // not indices into image().types.
    return UINT(m_image->listed.size());
}

HRESULT STDMETHODCALLTYPE TypeLib::GetTypeInfo(UINT index, ITypeInfo** ppTInfo) {
    if (!ppTInfo) {
        return E_INVALIDARG;
    }
    *ppTInfo = nullptr;
    if (index >= m_image->listed.size()) {
        return TYPE_E_ELEMENTNOTFOUND;
    }
    return typeInfoOf(m_image->listed[index], false, ppTInfo);
}

HRESULT STDMETHODCALLTYPE TypeLib::GetTypeInfoType(UINT index, TYPEKIND* pTKind) {
    if (!pTKind) {
        return E_INVALIDARG;
    }
    if (index >= m_image->listed.size()) {
        return TYPE_E_ELEMENTNOTFOUND;
    }
    const auto& type = m_image->types[m_image->listed[index]];
    *pTKind = type.dual ? TKIND_DISPATCH : type.kind;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TypeLib::GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTinfo) {
    if (!ppTinfo) {
        return E_INVALIDARG;
    }
    *ppTinfo = nullptr;
    // Only listed types are searched, in list order; the first one whose GUID matches wins.
    for (uint32_t index : m_image->listed) {
        if (IsEqualGUID(m_image->types[index].guid, guid)) {
            return typeInfoOf(index, false, ppTinfo);
        }
    }
    return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT STDMETHODCALLTYPE TypeLib::GetLibAttr(TLIBATTR** ppTLibAttr) {
    if (!ppTLibAttr) {
        return E_INVALIDARG;
    }
    // Each call makes a fresh TLIBATTR that stays owned by this library, keyed by the pointer
    // handed out, until ReleaseTLibAttr erases it.
    auto attr = std::unique_ptr<TLIBATTR>(new (std::nothrow) TLIBATTR{});
    if (!attr) {
        return E_OUTOFMEMORY;
    }
    attr->guid = m_image->guid;
    attr->lcid = m_image->lcid;
    attr->syskind = m_image->sysKind;
    attr->wMajorVerNum = m_image->major;
    attr->wMinorVerNum = m_image->minor;
    attr->wLibFlags = m_image->libFlags;
    *ppTLibAttr = attr.get();
    m_attributes[attr.get()] = std::move(attr);
    return S_OK;
}

void STDMETHODCALLTYPE TypeLib::ReleaseTLibAttr(TLIBATTR* pTLibAttr) {
    // Erasing a key that is not in the map does nothing, so an unknown pointer or a second release
    // is ignored.
    m_attributes.erase(pTLibAttr);
}

HRESULT STDMETHODCALLTYPE TypeLib::GetTypeComp(ITypeComp** ppTComp) {
    if (ppTComp) {
        *ppTComp = nullptr;
    }
    // Binding by name is the compilers' business; automation callers use GetIDsOfNames.
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TypeLib::GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString,
                                                    DWORD* pdwHelpContext, BSTR* pBstrHelpFile) {
    // Index -1 documents the library itself. Any other index is a position among the listed types,
    // and those types report the library's help file.
    if (index == -1) {
        return fillDocumentation(m_image->name, m_image->doc, m_image->helpContext, m_image->helpFile,
                                 pBstrName, pBstrDocString, pdwHelpContext, pBstrHelpFile);
    }
    if (index < 0 || size_t(index) >= m_image->listed.size()) {
        return TYPE_E_ELEMENTNOTFOUND;
    }
    const auto& type = m_image->types[m_image->listed[size_t(index)]];
    return fillDocumentation(type.name, type.doc, type.helpContext, m_image->helpFile, pBstrName,
                             pBstrDocString, pdwHelpContext, pBstrHelpFile);
}

// The hash argument is ignored. Names are compared ignoring case: for each listed type, its name,
// then each function's name, then that function's parameter names. The first match wins. With no
// match the result is still S_OK, with *pfName left FALSE.
HRESULT STDMETHODCALLTYPE TypeLib::IsName(LPOLESTR szNameBuf, ULONG, BOOL* pfName) {
    if (!szNameBuf || !pfName) {
        return E_INVALIDARG;
    }
    *pfName = FALSE;
    std::u16string_view wanted(szNameBuf);
    auto match = [&](const std::u16string& name) {
        if (!equalsIgnoreCase(name, wanted)) {
            return false;
        }
        // The buffer receives the name as the library spells it (same length, so it fits).
        std::copy(name.begin(), name.end(), szNameBuf);
        *pfName = TRUE;
        return true;
    };
    for (uint32_t index : m_image->listed) {
        const auto& type = m_image->types[index];
        if (match(type.name)) {
            return S_OK;
        }
        for (const auto& function : type.functions) {
            if (match(function.name)) {
                return S_OK;
            }
            for (const auto& param : function.params) {
                if (match(param.name)) {
                    return S_OK;
                }
            }
        }
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TypeLib::FindName(LPOLESTR szNameBuf, ULONG, ITypeInfo** ppTInfo, MEMBERID* rgMemId,
                                            USHORT* pcFound) {
    // *pcFound is the capacity of both arrays on entry and the number of hits on return; a
    // capacity of zero is rejected.
    if (!szNameBuf || !ppTInfo || !rgMemId || !pcFound || *pcFound == 0) {
        return E_INVALIDARG;
    }
    std::u16string_view wanted(szNameBuf);
    USHORT found = 0;
    for (uint32_t index : m_image->listed) {
        if (found == *pcFound) {
            break;
        }
        const auto& type = m_image->types[index];
        MEMBERID memberId = MEMBERID_NIL;
        // A listed type gives at most one hit. If its own name matches, the member id stays
        // MEMBERID_NIL. Otherwise the id is that of its first function with a matching name.
        bool hit = equalsIgnoreCase(type.name, wanted);
        for (size_t f = 0; !hit && f < type.functions.size(); ++f) {
            if (equalsIgnoreCase(type.functions[f].name, wanted)) {
                hit = true;
                memberId = type.functions[f].memberId;
            }
        }
        // If no type information can be made for a hit, it is skipped and not counted, so the
        // arrays stay densely filled.
        if (hit && SUCCEEDED(typeInfoOf(index, false, &ppTInfo[found]))) {
            rgMemId[found++] = memberId;
        }
    }
    *pcFound = found;
    return S_OK;
}

} // namespace tvp
