#include "features/VariantParams.h"

#include <winerror.h>

#include "script/IxsParameters.h"

#if __has_include(<oleauto.h>)
#include <oleauto.h>

namespace variantParams {

int32_t putUnsigned(IxsParameters* params, uint32_t value, bool wide) {
    VARIANT v;
    VariantInit(&v);
    if (wide) {
        v.vt = VT_UI4;
        v.ulVal = value;
    } else {
        v.vt = VT_UI2;
        v.uiVal = static_cast<uint16_t>(value);
    }
    return params->setVariant(v);
}

int32_t getUnsigned(IxsParameters* params, uint32_t* out, bool wide) {
    VARIANT v;
    VariantInit(&v);
    if (params->getVariant(&v, 0) != S_OK) {
        VariantClear(&v);
        return 1;
    }
    VARTYPE target = wide ? VT_UI4 : VT_UI2;
    HRESULT hr = VariantChangeType(&v, &v, 0, target);
    if (hr != S_OK) {
        VariantClear(&v);
        return hr;
    }
    *out = wide ? v.ulVal : v.uiVal;
    VariantClear(&v);
    return 0;
}

int32_t getText(IxsParameters* params, std::u16string* out) {
    BSTR text = nullptr;
    if (params->getString(&text, 0) != S_OK) {
        SysFreeString(text);
        return 1;
    }
    out->assign(text ? text : u"", text ? SysStringLen(text) : 0);
    SysFreeString(text);
    return 0;
}

} // namespace variantParams

#else

// Without the automation layer there is no variant to build and no way to free an automation string:
// these channel forms then refuse with "not implemented".
namespace variantParams {

int32_t putUnsigned(IxsParameters*, uint32_t, bool) {
    return E_NOTIMPL;
}
int32_t getUnsigned(IxsParameters*, uint32_t*, bool) {
    return E_NOTIMPL;
}
int32_t getText(IxsParameters*, std::u16string*) {
    return E_NOTIMPL;
}

} // namespace variantParams

#endif
