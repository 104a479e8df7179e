// Helpers for IDispatch implementations: argument access and dispatch through type information.
#include <oleauto.h>

// The argument is looked up first among the named ones, by a DISPID equal to position, and
// otherwise among the positional ones, which rgvarg stores in reverse order after the named ones.
// Example: cArgs 3, cNamedArgs 1, position 0 unnamed gives index 3 - 1 - 0 = 2, position 1 gives
// index 1, and position 2 is DISP_E_PARAMNOTFOUND.
extern "C" HRESULT STDAPICALLTYPE DispGetParam(DISPPARAMS* pdispparams, UINT position, VARTYPE vtTarg,
                                               VARIANT* pvarResult, UINT* puArgErr) {
    if (!pdispparams || !pvarResult) {
        return E_INVALIDARG;
    }
    // These checks keep the positional count (cArgs - cNamedArgs) from wrapping and keep both
    // arrays readable for every index used below.
    if (pdispparams->cNamedArgs > pdispparams->cArgs || (pdispparams->cArgs && !pdispparams->rgvarg) ||
        (pdispparams->cNamedArgs && !pdispparams->rgdispidNamedArgs)) {
        return E_INVALIDARG;
    }
    // The result place is written, not cleared: callers hand in a fresh variant.
    VariantInit(pvarResult);
    // UINT(-1) marks that no named argument matched.
    UINT index = UINT(-1);
    for (UINT i = 0; i < pdispparams->cNamedArgs; ++i) {
        if (pdispparams->rgdispidNamedArgs[i] == DISPID(position)) {
            index = i;
            break;
        }
    }
    if (index == UINT(-1)) {
        UINT positional = pdispparams->cArgs - pdispparams->cNamedArgs;
        if (position >= positional) {
            return DISP_E_PARAMNOTFOUND;
        }
        index = pdispparams->cArgs - 1 - position;
    }
    // On failure puArgErr receives the index into rgvarg, not the position asked for.
    HRESULT hr = VariantChangeType(pvarResult, &pdispparams->rgvarg[index], 0, vtTarg);
    if (FAILED(hr)) {
        if (puArgErr) {
            *puArgErr = index;
        }
        return hr;
    }
    return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE DispGetIDsOfNames(ITypeInfo* ptinfo, OLECHAR** rgszNames, UINT cNames,
                                                    DISPID* rgdispid) {
    if (!ptinfo) {
        return E_INVALIDARG;
    }
    return ptinfo->GetIDsOfNames(rgszNames, cNames, rgdispid);
}

// All dispatch work is left to the type information; only a missing one is refused here.
extern "C" HRESULT STDAPICALLTYPE DispInvoke(void* _this, ITypeInfo* ptinfo, DISPID dispidMember, WORD wFlags,
                                             DISPPARAMS* pparams, VARIANT* pvarResult, EXCEPINFO* pexcepinfo,
                                             UINT* puArgErr) {
    if (!ptinfo) {
        return E_INVALIDARG;
    }
    return ptinfo->Invoke(_this, dispidMember, wFlags, pparams, pvarResult, pexcepinfo, puArgErr);
}
