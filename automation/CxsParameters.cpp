/*
 * Carries values between a dispatch call's DISPPARAMS and VARIANT result and the typed reads and
 * writes of engine code. The getters convert the script argument at a position to the wanted type;
 * the setters clear the result place and store one typed value, so only the last value set is
 * returned. CxsProperty and CxsMethod first prime the block with init and then hand it to the
 * engine's property source or method handler, which calls back into these getters and setters.
 * proxyOf lets an argument be turned back into the bridge proxy it came from.
 */
#include "automation/CxsParameters.h"

#include <oleauto.h>

#include "automation/CxsObjectProxy.h"

namespace tavui {

// The proxy returned is borrowed: nothing here adds or releases a reference, so the caller must
// not release it. A null object or any object without the private interface yields null.
IxsObjectProxy* proxyOf(IUnknown* object) {
    if (!object) {
        return nullptr;
    }
    void* found = nullptr;
    // The private interface answers the proxy itself, without a reference: only the bridge's own
    // objects know it, so a script object handed in where a proxy is expected is told apart.
    if (FAILED(object->QueryInterface(IID_CxsObjectProxyPrivate, &found)) || !found) {
        return nullptr;
    }
    return static_cast<CxsObjectProxy*>(found);
}

// Clearing the result up front means a call that sets nothing returns VT_EMPTY; the result must
// already hold an initialised VARIANT for VariantClear to act on.
void CxsParameters::init(DISPPARAMS* params, VARIANT* result) {
    m_params = params;
    m_result = result;
    m_argError = 0;
    if (m_result) {
        VariantClear(m_result);
    }
}

// Null when the call asked for no result, as in a property write; every setter then reports
// S_FALSE and stores nothing.
VARIANT* CxsParameters::resultPlace() {
    if (m_result) {
        VariantClear(m_result);
    }
    return m_result;
}

HRESULT CxsParameters::setUInt64(uint64_t value) {
    VARIANT* out = resultPlace();
    if (!out) {
        return S_FALSE;
    }
    out->vt = VT_UI8;
    out->ullVal = value;
    return S_OK;
}

HRESULT CxsParameters::setInt64(int64_t value) {
    VARIANT* out = resultPlace();
    if (!out) {
        return S_FALSE;
    }
    out->vt = VT_I8;
    out->llVal = value;
    return S_OK;
}

// VariantCopy makes the result its own copy, so the caller keeps ownership of `value` and of
// anything it holds.
HRESULT CxsParameters::setVariant(VARIANT value) {
    VARIANT* out = resultPlace();
    if (!out) {
        return S_FALSE;
    }
    return VariantCopy(out, &value);
}

// The AddRef gives the result its own reference, which the script side drops when it clears the
// VARIANT.
HRESULT CxsParameters::setObject(IxsObjectProxy* proxy) {
    VARIANT* out = resultPlace();
    if (!out || !proxy) {
        return S_FALSE;
    }
    IDispatch* dispatch = proxy->dispatch();
    if (!dispatch) {
        return S_FALSE;
    }
    dispatch->AddRef();
    out->vt = VT_DISPATCH;
    out->pdispVal = dispatch;
    return S_OK;
}

HRESULT CxsParameters::setString(const OLECHAR* text) {
    VARIANT* out = resultPlace();
    if (!out) {
        return S_FALSE;
    }
    // A null text is returned as an empty string; a failed allocation leaves the cleared result
    // untouched and reports E_OUTOFMEMORY.
    BSTR copy = SysAllocString(text ? text : u"");
    if (!copy) {
        return E_OUTOFMEMORY;
    }
    out->vt = VT_BSTR;
    out->bstrVal = copy;
    return S_OK;
}

HRESULT CxsParameters::setBool(bool value) {
    VARIANT* out = resultPlace();
    if (!out) {
        return S_FALSE;
    }
    out->vt = VT_BOOL;
    out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CxsParameters::setDouble(double value) {
    VARIANT* out = resultPlace();
    if (!out) {
        return S_FALSE;
    }
    out->vt = VT_R8;
    out->dblVal = value;
    return S_OK;
}

HRESULT CxsParameters::setFloat(float value) {
    VARIANT* out = resultPlace();
    if (!out) {
        return S_FALSE;
    }
    out->vt = VT_R4;
    out->fltVal = value;
    return S_OK;
}

HRESULT CxsParameters::setLong(int32_t value) {
    VARIANT* out = resultPlace();
    if (!out) {
        return S_FALSE;
    }
    out->vt = VT_I4;
    out->lVal = value;
    return S_OK;
}

HRESULT CxsParameters::setShort(int16_t value) {
    VARIANT* out = resultPlace();
    if (!out) {
        return S_FALSE;
    }
    out->vt = VT_I2;
    out->iVal = value;
    return S_OK;
}

HRESULT CxsParameters::setByte(uint8_t value) {
    VARIANT* out = resultPlace();
    if (!out) {
        return S_FALSE;
    }
    out->vt = VT_UI1;
    out->bVal = value;
    return S_OK;
}

// Positions count from the first argument the script wrote; DispGetParam maps them onto the
// reversed rgvarg array, resolves named arguments and records the bad position in m_argError when
// a conversion fails.
HRESULT CxsParameters::convert(int position, VARTYPE type, VARIANT* out) {
    if (!m_params) {
        return E_INVALIDARG;
    }
    if (position < 0) {
        return DISP_E_PARAMNOTFOUND;
    }
    // The value of a property write comes as the single named argument DISPID_PROPERTYPUT, which is
    // what position 0 reads.
    if (position == 0 && m_params->cNamedArgs == 1 && m_params->cArgs == 1 && m_params->rgdispidNamedArgs &&
        m_params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT && m_params->rgvarg) {
        const HRESULT hr = VariantChangeType(out, &m_params->rgvarg[0], 0, type);
        if (FAILED(hr)) {
            m_argError = 0;
        }
        return hr;
    }
    return DispGetParam(m_params, UINT(position), type, out, &m_argError);
}

// The numeric getters need not clear `value` because these types own no memory; `out` is written
// only on success, so it keeps its old value on failure.
HRESULT CxsParameters::getUInt64(uint64_t* out, int position) {
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = convert(position, VT_UI8, &value);
    if (SUCCEEDED(hr) && out) {
        *out = value.ullVal;
    }
    return hr;
}

HRESULT CxsParameters::getInt64(int64_t* out, int position) {
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = convert(position, VT_I8, &value);
    if (SUCCEEDED(hr) && out) {
        *out = value.llVal;
    }
    return hr;
}

// Unlike convert, this copies the argument unconverted and reads only positional arguments. For
// f(a, b, c), cArgs is 3, so position 0 reads rgvarg[2] (a) and position 2 reads rgvarg[0] (c).
HRESULT CxsParameters::getVariant(VARIANT* out, int position) {
    if (!m_params || position < 0) {
        return DISP_E_PARAMNOTFOUND;
    }
    if (!out) {
        return E_INVALIDARG;
    }
    if (position == 0 && m_params->cNamedArgs == 1 && m_params->cArgs == 1 && m_params->rgdispidNamedArgs &&
        m_params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT) {
        return VariantCopy(out, &m_params->rgvarg[0]);
    }
    const UINT positional = m_params->cArgs - m_params->cNamedArgs;
    // Testing cNamedArgs first rejects the case in which the unsigned subtraction above has
    // wrapped.
    if (m_params->cNamedArgs > m_params->cArgs || UINT(position) >= positional) {
        return DISP_E_PARAMNOTFOUND;
    }
    return VariantCopy(out, &m_params->rgvarg[m_params->cArgs - 1 - UINT(position)]);
}

HRESULT CxsParameters::getObject(IxsObjectProxy** out, int position) {
    if (out) {
        *out = nullptr;
    }
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = convert(position, VT_DISPATCH, &value);
    if (FAILED(hr)) {
        return hr;
    }
    // A script null is a valid empty object: success with *out null.
    if (!value.pdispVal) {
        return S_OK;
    }
    IxsObjectProxy* proxy = proxyOf(value.pdispVal);
    // Clearing drops the conversion's reference, so the proxy handed back is counted only by its
    // other holders.
    VariantClear(&value);
    if (!proxy) {
        return E_INVALIDARG;
    }
    if (out) {
        *out = proxy;
    }
    return S_OK;
}

HRESULT CxsParameters::getString(BSTR* out, int position) {
    if (out) {
        *out = nullptr;
    }
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = convert(position, VT_BSTR, &value);
    if (FAILED(hr)) {
        return hr;
    }
    // The BSTR passes to the caller, who must free it; without `out` it is freed here.
    if (out) {
        *out = value.bstrVal;
    } else {
        VariantClear(&value);
    }
    return S_OK;
}

HRESULT CxsParameters::getBool(bool* out, int position) {
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = convert(position, VT_BOOL, &value);
    if (SUCCEEDED(hr) && out) {
        *out = value.boolVal != 0;
    }
    return hr;
}

HRESULT CxsParameters::getDouble(double* out, int position) {
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = convert(position, VT_R8, &value);
    if (SUCCEEDED(hr) && out) {
        *out = value.dblVal;
    }
    return hr;
}

HRESULT CxsParameters::getFloat(float* out, int position) {
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = convert(position, VT_R4, &value);
    if (SUCCEEDED(hr) && out) {
        *out = value.fltVal;
    }
    return hr;
}

HRESULT CxsParameters::getLong(int32_t* out, int position) {
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = convert(position, VT_I4, &value);
    if (SUCCEEDED(hr) && out) {
        *out = value.lVal;
    }
    return hr;
}

HRESULT CxsParameters::getShort(int16_t* out, int position) {
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = convert(position, VT_I2, &value);
    if (SUCCEEDED(hr) && out) {
        *out = value.iVal;
    }
    return hr;
}

HRESULT CxsParameters::getByte(uint8_t* out, int position) {
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = convert(position, VT_UI1, &value);
    if (SUCCEEDED(hr) && out) {
        *out = value.bVal;
    }
    return hr;
}

// The source reads arguments and sets the result through this object while getProperty runs.
HRESULT CxsProperty::get(const OLECHAR* name, IPropertySource* source, DISPPARAMS* params, VARIANT* result) {
    init(params, result);
    return source->getProperty(name, this);
}

HRESULT CxsProperty::put(const OLECHAR* name, IPropertySource* source, DISPPARAMS* params) {
    // A write has no result place, so any setter the source calls returns S_FALSE.
    init(params, nullptr);
    return source->putProperty(name, this);
}

// The handler receives this block as its arguments and result.
HRESULT CxsMethod::call(const OLECHAR* name, IMethodHandler* handler, DISPPARAMS* params, VARIANT* result) {
    init(params, result);
    return handler->invoke(name, this);
}

} // namespace tavui
