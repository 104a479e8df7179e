// The common part of the scriptable host objects that tests, benchmarks and fuzz targets hand to the
// script engine: IUnknown (IDispatchEx and IDispatch), an object without type information, and IDispatch
// calls routed to their IDispatchEx counterparts. A derived object supplies its members through
// GetDispID, InvokeEx and the rest of IDispatchEx, and may still override any of these defaults.
#pragma once

#include <dispex.h>
#include <oleauto.h>
#include <tvp/ComObject.h>

namespace harness {

class ScriptTestObject : public tvp::ComObject<IDispatchEx, IDispatch> {
public:
    // No type information unless a derived object provides it.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** typeInfo) override;
    // Each name is looked up through GetDispID (case-insensitive); the first unknown one fails the call.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override;
    // Forwards to InvokeEx without a caller.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* excepInfo, UINT* argError) override;
    // The objects stand alone: no name-space parent.
    HRESULT STDMETHODCALLTYPE GetNameSpaceParent(IUnknown** parent) override;
};

} // namespace harness
