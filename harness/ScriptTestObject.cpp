/*
 * Supplies the IDispatch side shared by the scriptable test objects. There is no type information,
 * names are resolved one at a time through the derived object's GetDispID, Invoke is passed on to
 * InvokeEx, and there is no name-space parent.
 */
#include "harness/ScriptTestObject.h"

namespace harness {

HRESULT ScriptTestObject::GetTypeInfoCount(UINT* count) {
    if (!count) {
        return E_POINTER;
    }
    *count = 0;
    return S_OK;
}

HRESULT ScriptTestObject::GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) {
    if (typeInfo) {
        *typeInfo = nullptr;
    }
    return DISP_E_BADINDEX;
}

HRESULT ScriptTestObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (count && (!names || !ids)) {
        return E_POINTER;
    }
    for (UINT i = 0; i < count; ++i) {
        // GetDispID takes a BSTR, so each plain name is copied into one and freed after its
        // lookup. A failed lookup stops the loop and leaves the remaining ids unwritten.
        BSTR name = SysAllocString(names[i]);
        const HRESULT hr = GetDispID(name, 0, &ids[i]);
        SysFreeString(name);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

HRESULT ScriptTestObject::Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* params,
                                 VARIANT* result, EXCEPINFO* excepInfo, UINT*) {
    return InvokeEx(id, lcid, flags, params, result, excepInfo, nullptr);
}

HRESULT ScriptTestObject::GetNameSpaceParent(IUnknown** parent) {
    if (!parent) {
        return E_POINTER;
    }
    *parent = nullptr;
    return E_NOTIMPL;
}

} // namespace harness
