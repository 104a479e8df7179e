/*
 * Converts scalar payloads to and from a script parameter channel. Signed numbers and booleans use
 * the channel's typed setters and getters. Unsigned numbers travel as VT_UI2 or VT_UI4 variants
 * and are read back through VariantChangeType. Each read clears its variant or frees its string on
 * every path, including failure.
 */
#include "features/VariantParams.h"

#include <oleauto.h>
#include <winerror.h>

#include "script/IxsParameters.h"

namespace tavui::variantParams {

int32_t putUnsigned(IxsParameters* params, uint32_t value, bool wide) {
    VARIANT v;
    VariantInit(&v);
    if (wide) {
        v.vt = VT_UI4;
        v.ulVal = value;
    } else {
        v.vt = VT_UI2;
        // With wide false only the low 16 bits are kept: 0x12345 is sent as 0x2345.
        v.uiVal = static_cast<uint16_t>(value);
    }
    return params->setVariant(v);
}

int32_t getUnsigned(IxsParameters* params, uint32_t* out, bool wide) {
    VARIANT v;
    VariantInit(&v);
    if (params->getVariant(&v, 0) != S_OK) {
        VariantClear(&v);
        // A failed channel read answers 1, not the channel's own code.
        return 1;
    }
    VARTYPE target = wide ? VT_UI4 : VT_UI2;
    // Converts in place, so a VT_I4 7 or a string "7" becomes an unsigned 7. A value outside the
    // target range fails the conversion.
    HRESULT hr = VariantChangeType(&v, &v, 0, target);
    if (hr != S_OK) {
        VariantClear(&v);
        // A failed conversion answers the conversion's HRESULT itself, unlike a failed read, which
        // answers 1.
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
    // A null string reads as empty. The length comes from SysStringLen, so embedded nulls are
    // kept.
    out->assign(text ? text : u"", text ? SysStringLen(text) : 0);
    SysFreeString(text);
    return 0;
}

namespace {

// A channel read's HRESULT as a value's answer.
int32_t answerOf(HRESULT hr) {
    // Any result other than S_OK, S_FALSE included, answers 1.
    return hr == S_OK ? 0 : 1;
}

// The unsigned 32-bit variant read of the wide and 64-bit values.
template <class T> int32_t getWide(IxsParameters* params, T* out) {
    uint32_t v = 0;
    int32_t r = getUnsigned(params, &v, true);
    *out = static_cast<T>(v);
    return r;
}

} // namespace

int32_t put(IxsParameters* params, int32_t value) {
    return params->setLong(value);
}
int32_t put(IxsParameters* params, uint32_t value) {
    return putUnsigned(params, value, true);
}
int32_t put(IxsParameters* params, int16_t value) {
    return params->setShort(value);
}
int32_t put(IxsParameters* params, uint16_t value) {
    return putUnsigned(params, value, false);
}
int32_t put(IxsParameters* params, bool value) {
    return params->setBool(value);
}
int32_t put(IxsParameters* params, int64_t value) {
    // Only the low 32 bits are sent: 0x100000005 goes out as 5, and -1 as 0xFFFFFFFF.
    return putUnsigned(params, static_cast<uint32_t>(value), true);
}
int32_t put(IxsParameters* params, uint64_t value) {
    return putUnsigned(params, static_cast<uint32_t>(value), true);
}

int32_t get(IxsParameters* params, int32_t* out) {
    return answerOf(params->getLong(out, 0));
}
int32_t get(IxsParameters* params, uint32_t* out) {
    return getUnsigned(params, out, true);
}
int32_t get(IxsParameters* params, int16_t* out) {
    return answerOf(params->getShort(out, 0));
}
int32_t get(IxsParameters* params, uint16_t* out) {
    uint32_t v = 0;
    int32_t r = getUnsigned(params, &v, false);
    *out = static_cast<uint16_t>(v);
    return r;
}
int32_t get(IxsParameters* params, bool* out) {
    return answerOf(params->getBool(out, 0));
}
int32_t get(IxsParameters* params, int64_t* out) {
    return getWide(params, out);
}
int32_t get(IxsParameters* params, uint64_t* out) {
    return getWide(params, out);
}

} // namespace tavui::variantParams
