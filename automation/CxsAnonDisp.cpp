/*
 * Implements a dispatch object that stands for one member of a proxy: it offers no type
 * information or names and sends each Invoke to the held proxy with its stored DISPID.
 */
#include "automation/CxsAnonDisp.h"

namespace tavui {

IDispatch* CxsAnonDisp::create(IDispatch* proxy, DISPID id) { return new CxsAnonDisp(proxy, id); }

HRESULT CxsAnonDisp::GetTypeInfoCount(UINT* count) {
    // A count of zero is still given, though the answer is E_NOTIMPL.
    if (count) {
        *count = 0;
    }
    return E_NOTIMPL;
}

HRESULT CxsAnonDisp::GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) {
    if (typeInfo) {
        *typeInfo = nullptr;
    }
    return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT CxsAnonDisp::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }

HRESULT CxsAnonDisp::Invoke(DISPID, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO* excepInfo, UINT* argError) {
    // The lock serialises forwarded calls on this object; with no proxy held the call answers
    // DISP_E_BADCALLEE.
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!m_proxy) {
        return DISP_E_BADCALLEE;
    }
    return m_proxy->Invoke(m_id, riid, lcid, flags, params, result, excepInfo, argError);
}

} // namespace tavui
