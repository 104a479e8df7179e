// Class information of an object: its coclass description and the IID of its default event source.
#pragma once

#include <oaidl.h>

// Two interfaces through which an object describes its class. IProvideClassInfo2 derives from
// IProvideClassInfo, so an object that answers it also answers GetClassInfo. TV_DECLARE_IID binds
// each interface to its IID, as tvp::ComObject requires.
DEFINE_GUID(IID_IProvideClassInfo, 0xB196B283, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D,
            0x07);
DEFINE_GUID(IID_IProvideClassInfo2, 0xA6BC3AC0, 0xDBAA, 0x11CE, 0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8,
            0x51);

typedef enum tagGUIDKIND { GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1 } GUIDKIND;

struct IProvideClassInfo : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** ppTI) = 0;
};
typedef IProvideClassInfo* LPPROVIDECLASSINFO;
TV_DECLARE_IID(IProvideClassInfo, IID_IProvideClassInfo)

struct IProvideClassInfo2 : public IProvideClassInfo {
    // dwGuidKind takes a GUIDKIND. GUIDKIND_DEFAULT_SOURCE_DISP_IID, the only kind defined, asks
    // for the IID of the default event source.
    virtual HRESULT STDMETHODCALLTYPE GetGUID(DWORD dwGuidKind, GUID* pGUID) = 0;
};
typedef IProvideClassInfo2* LPPROVIDECLASSINFO2;
TV_DECLARE_IID(IProvideClassInfo2, IID_IProvideClassInfo2)
