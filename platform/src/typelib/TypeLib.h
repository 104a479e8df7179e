// ITypeLib over a checked type-library image.
#pragma once

#include "TypeLibraryImage.h"

#include <tvp/ComObject.h>

#include <map>
#include <memory>

namespace tvp {

class TypeLib final : public ComObject<ITypeLib> {
public:
    explicit TypeLib(std::shared_ptr<const TypeLibraryImage> image) : m_image(std::move(image)) {}

    const TypeLibraryImage& image() const { return *m_image; }
    // The type information of a type by its index in the image: the dispatch view for a dual interface
    // unless `interfaceView` is set.
    HRESULT typeInfoOf(uint32_t typeIndex, bool interfaceView, ITypeInfo** out);
    // The position of a type among the listed ones, or -1 for an external type.
    int listedIndex(uint32_t typeIndex) const;

    UINT STDMETHODCALLTYPE GetTypeInfoCount() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, ITypeInfo** ppTInfo) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoType(UINT index, TYPEKIND* pTKind) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTinfo) override;
    HRESULT STDMETHODCALLTYPE GetLibAttr(TLIBATTR** ppTLibAttr) override;
    HRESULT STDMETHODCALLTYPE GetTypeComp(ITypeComp** ppTComp) override;
    HRESULT STDMETHODCALLTYPE GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString,
                                               DWORD* pdwHelpContext, BSTR* pBstrHelpFile) override;
    HRESULT STDMETHODCALLTYPE IsName(LPOLESTR szNameBuf, ULONG lHashVal, BOOL* pfName) override;
    HRESULT STDMETHODCALLTYPE FindName(LPOLESTR szNameBuf, ULONG lHashVal, ITypeInfo** ppTInfo,
                                       MEMBERID* rgMemId, USHORT* pcFound) override;
    void STDMETHODCALLTYPE ReleaseTLibAttr(TLIBATTR* pTLibAttr) override;

private:
    ~TypeLib() = default;

    std::shared_ptr<const TypeLibraryImage> m_image;
    std::map<TLIBATTR*, std::unique_ptr<TLIBATTR>> m_attributes;
};

// Documentation outputs shared by ITypeLib and ITypeInfo: each pointer may be null; absent texts give
// null strings.
HRESULT fillDocumentation(const std::u16string& name, const std::optional<std::u16string>& doc,
                          DWORD helpContext, const std::optional<std::u16string>& helpFile, BSTR* pName,
                          BSTR* pDoc, DWORD* pContext, BSTR* pHelpFile);

} // namespace tvp
