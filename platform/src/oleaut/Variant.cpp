// VARIANT life cycle: initialisation, clearing and copying.
#include <oleauto.h>

namespace {

// A copy of a string with its exact byte length (a string made from bytes may hold an odd count).
BSTR copyString(BSTR source) {
    return SysAllocStringByteLen(reinterpret_cast<LPCSTR>(source), SysStringByteLen(source));
}

bool isKnownScalar(VARTYPE vt) {
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_DECIMAL:
        return true;
    default:
        return false;
    }
}

// A by-reference variant may point at any known scalar, or at a variant.
bool isKnownByRef(VARTYPE vt) {
    VARTYPE base = VARTYPE(vt & ~VT_BYREF);
    return base == VT_VARIANT || (isKnownScalar(base) && base != VT_EMPTY && base != VT_NULL);
}

} // namespace

extern "C" void STDAPICALLTYPE VariantInit(VARIANTARG* pvarg) {
    if (pvarg) {
        pvarg->vt = VT_EMPTY;
        pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
        pvarg->llVal = 0;
    }
}

extern "C" HRESULT STDAPICALLTYPE VariantClear(VARIANTARG* pvarg) {
    if (!pvarg) {
        return E_INVALIDARG;
    }
    VARTYPE vt = pvarg->vt;
    if (vt & VT_BYREF) {
        // The variant does not own what it points at.
        if (!isKnownByRef(vt)) {
            return DISP_E_BADVARTYPE;
        }
    } else if (!isKnownScalar(vt)) {
        return DISP_E_BADVARTYPE;
    } else if (vt == VT_BSTR) {
        SysFreeString(pvarg->bstrVal);
    } else if ((vt == VT_DISPATCH || vt == VT_UNKNOWN) && pvarg->punkVal) {
        // IDispatch derives from IUnknown with a single base, so both share one pointer.
        pvarg->punkVal->Release();
    }
    VariantInit(pvarg);
    return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
    if (!pvargDest || !pvargSrc) {
        return E_INVALIDARG;
    }
    if (pvargDest == pvargSrc) {
        return S_OK;
    }
    VARTYPE vt = pvargSrc->vt;
    if ((vt & VT_BYREF) ? !isKnownByRef(vt) : !isKnownScalar(vt)) {
        return DISP_E_BADVARTYPE;
    }
    VARIANT copy = *pvargSrc;
    if (vt == VT_BSTR && pvargSrc->bstrVal) {
        copy.bstrVal = copyString(pvargSrc->bstrVal);
        if (!copy.bstrVal) {
            return E_OUTOFMEMORY;
        }
    } else if ((vt == VT_DISPATCH || vt == VT_UNKNOWN) && copy.punkVal) {
        copy.punkVal->AddRef();
    }
    HRESULT hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        // Undo the copy's own references so that nothing leaks.
        VariantClear(&copy);
        return hr;
    }
    *pvargDest = copy;
    return S_OK;
}

namespace {

// The value a reference of a known type points at, copied into value (a string copied, an object
// referenced once more). A variant reference to another reference is not followed further.
HRESULT readReferenced(const VARIANTARG& source, VARIANT& value) {
    const VARTYPE base = VARTYPE(source.vt & ~VT_BYREF);
    if (base == VT_VARIANT) {
        const VARIANT* inner = source.pvarVal;
        if (inner->vt & VT_BYREF) {
            return E_INVALIDARG;
        }
        return VariantCopy(&value, inner);
    }
    value.vt = base;
    switch (base) {
    case VT_I1:
        value.cVal = *source.pcVal;
        break;
    case VT_UI1:
        value.bVal = *source.pbVal;
        break;
    case VT_I2:
        value.iVal = *source.piVal;
        break;
    case VT_UI2:
        value.uiVal = *source.puiVal;
        break;
    case VT_BOOL:
        value.boolVal = *source.pboolVal;
        break;
    case VT_I4:
        value.lVal = *source.plVal;
        break;
    case VT_UI4:
        value.ulVal = *source.pulVal;
        break;
    case VT_INT:
        value.intVal = *source.pintVal;
        break;
    case VT_UINT:
        value.uintVal = *source.puintVal;
        break;
    case VT_ERROR:
        value.scode = *source.pscode;
        break;
    case VT_I8:
        value.llVal = *source.pllVal;
        break;
    case VT_UI8:
        value.ullVal = *source.pullVal;
        break;
    case VT_R4:
        value.fltVal = *source.pfltVal;
        break;
    case VT_R8:
        value.dblVal = *source.pdblVal;
        break;
    case VT_DATE:
        value.date = *source.pdate;
        break;
    case VT_CY:
        value.cyVal = *source.pcyVal;
        break;
    case VT_DECIMAL:
        value.decVal = *source.pdecVal;
        value.vt = VT_DECIMAL;
        break;
    case VT_BSTR: {
        BSTR text = *source.pbstrVal;
        value.bstrVal = text ? copyString(text) : nullptr;
        if (text && !value.bstrVal) {
            return E_OUTOFMEMORY;
        }
        break;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
        value.punkVal = *source.ppunkVal;
        if (value.punkVal) {
            value.punkVal->AddRef();
        }
        break;
    default:
        return DISP_E_BADVARTYPE;
    }
    return S_OK;
}

// Puts value into destination, whose old content is released first; value is released instead when
// that fails.
HRESULT replaceWith(VARIANT* destination, VARIANT& value) {
    HRESULT hr = VariantClear(destination);
    if (FAILED(hr)) {
        VariantClear(&value);
        return hr;
    }
    *destination = value;
    return S_OK;
}

} // namespace

extern "C" HRESULT STDAPICALLTYPE VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
    if (!pvarDest || !pvargSrc) {
        return E_INVALIDARG;
    }
    const VARTYPE vt = pvargSrc->vt;
    if (!(vt & VT_BYREF)) {
        return VariantCopy(pvarDest, pvargSrc);
    }
    if (!isKnownByRef(vt)) {
        return DISP_E_BADVARTYPE;
    }
    if (!pvargSrc->byref) {
        return E_INVALIDARG;
    }
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = readReferenced(*pvargSrc, value);
    if (FAILED(hr)) {
        return hr;
    }
    return replaceWith(pvarDest, value);
}
