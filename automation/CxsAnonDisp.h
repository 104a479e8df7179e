// A method of a proxy taken as a value (`var f = obj.show; f();`): calling it calls that member of
// the proxy.
#pragma once

#include <mutex>

#include <oaidl.h>
#include <tvp/ComObject.h>
#include <tvp/ComPtr.h>

namespace tavui {

class CxsAnonDisp final : public tvp::ComObject<IDispatch> {
public:
    // One reference for the caller.
    static IDispatch* create(IDispatch* proxy, DISPID id);

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    // Any identifier: the held member, with the other arguments unchanged.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* excepInfo, UINT* argError) override;

private:
    CxsAnonDisp(IDispatch* proxy, DISPID id) : m_proxy(proxy), m_id(id) {}
    tvp::ComPtr<IDispatch> m_proxy;
    DISPID m_id;
    std::recursive_mutex m_lock;
};

} // namespace tavui
