// IServiceProvider: the caller an IDispatchEx::InvokeEx receives.
#pragma once

#include <unknwn.h>

// Its one method, QueryService, asks for interface riid of service guidService. TV_DECLARE_IID
// binds the interface to its IID for tvp::ComObject and ComPtr::as.
DEFINE_GUID(IID_IServiceProvider, 0x6D5140C1, 0x7436, 0x11CE, 0x80, 0x34, 0x00, 0xAA, 0x00, 0x60, 0x09, 0xFA);

struct IServiceProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryService(REFGUID guidService, REFIID riid, void** ppvObject) = 0;
};
typedef IServiceProvider* LPSERVICEPROVIDER;
TV_DECLARE_IID(IServiceProvider, IID_IServiceProvider)
