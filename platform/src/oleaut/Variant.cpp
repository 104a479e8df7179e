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

extern "C" HRESULT STDAPICALLTYPE VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
    if (!pvarDest || !pvargSrc) {
        return E_INVALIDARG;
    }
    VARTYPE vt = pvargSrc->vt;
    if (!(vt & VT_BYREF)) {
        return VariantCopy(pvarDest, pvargSrc);
    }
    if (!isKnownByRef(vt)) {
        return DISP_E_BADVARTYPE;
    }
    if (!pvargSrc->byref) {
        return E_INVALIDARG;
    }
    VARTYPE base = VARTYPE(vt & ~VT_BYREF);
    VARIANT value;
    VariantInit(&value);
    if (base == VT_VARIANT) {
        const VARIANT* inner = pvargSrc->pvarVal;
        // A variant reference to another reference is not followed further.
        if (inner->vt & VT_BYREF) {
            return E_INVALIDARG;
        }
        HRESULT hr = VariantCopy(&value, inner);
        if (FAILED(hr)) {
            return hr;
        }
    } else {
        value.vt = base;
        switch (base) {
        case VT_I1:
            value.cVal = *pvargSrc->pcVal;
            break;
        case VT_UI1:
            value.bVal = *pvargSrc->pbVal;
            break;
        case VT_I2:
            value.iVal = *pvargSrc->piVal;
            break;
        case VT_UI2:
            value.uiVal = *pvargSrc->puiVal;
            break;
        case VT_BOOL:
            value.boolVal = *pvargSrc->pboolVal;
            break;
        case VT_I4:
            value.lVal = *pvargSrc->plVal;
            break;
        case VT_UI4:
            value.ulVal = *pvargSrc->pulVal;
            break;
        case VT_INT:
            value.intVal = *pvargSrc->pintVal;
            break;
        case VT_UINT:
            value.uintVal = *pvargSrc->puintVal;
            break;
        case VT_ERROR:
            value.scode = *pvargSrc->pscode;
            break;
        case VT_I8:
            value.llVal = *pvargSrc->pllVal;
            break;
        case VT_UI8:
            value.ullVal = *pvargSrc->pullVal;
            break;
        case VT_R4:
            value.fltVal = *pvargSrc->pfltVal;
            break;
        case VT_R8:
            value.dblVal = *pvargSrc->pdblVal;
            break;
        case VT_DATE:
            value.date = *pvargSrc->pdate;
            break;
        case VT_CY:
            value.cyVal = *pvargSrc->pcyVal;
            break;
        case VT_DECIMAL:
            value.decVal = *pvargSrc->pdecVal;
            value.vt = VT_DECIMAL;
            break;
        case VT_BSTR: {
            BSTR source = *pvargSrc->pbstrVal;
            value.bstrVal = source ? copyString(source) : nullptr;
            if (source && !value.bstrVal) {
                return E_OUTOFMEMORY;
            }
            break;
        }
        case VT_DISPATCH:
        case VT_UNKNOWN:
            value.punkVal = *pvargSrc->ppunkVal;
            if (value.punkVal) {
                value.punkVal->AddRef();
            }
            break;
        default:
            return DISP_E_BADVARTYPE;
        }
    }
    HRESULT hr = VariantClear(pvarDest);
    if (FAILED(hr)) {
        VariantClear(&value);
        return hr;
    }
    *pvarDest = value;
    return S_OK;
}
