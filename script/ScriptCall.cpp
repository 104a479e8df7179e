/*
 * Wraps an IxsParameters for one script access. Getters turn a requested position into the
 * bridge's argument position through resolve, and setters forward the result. A null params
 * answers E_INVALIDARG to getters and S_FALSE to setters.
 */
#include "script/ScriptCall.h"

#include <oleauto.h>

namespace tavui {

// In a method call position 0 takes nextArgument and advances it: starting at 0, two plain getLong
// calls read arguments 0 and 1, and getLong(out, 3) then reads 3 without moving on. Property
// accesses always use 0.
int ScriptCall::resolve(int position) {
    if (mode != kMethod) {
        return 0;
    }
    if (position != 0) {
        return position;
    }
    return nextArgument++;
}

HRESULT ScriptCall::getString(std::u16string& out, int position) {
    if (!params) {
        return E_INVALIDARG;
    }
    BSTR text = nullptr;
    const HRESULT hr = params->getString(&text, resolve(position));
    // The automation string is freed whatever the outcome, so that a failed read leaks nothing.
    if (SUCCEEDED(hr) && text) {
        out.assign(text, SysStringLen(text));
    } else if (SUCCEEDED(hr)) {
        out.clear();
    }
    SysFreeString(text);
    return hr;
}

HRESULT ScriptCall::getLong(int32_t* out, int position) {
    return params ? params->getLong(out, resolve(position)) : E_INVALIDARG;
}

HRESULT ScriptCall::getShort(int16_t* out, int position) {
    return params ? params->getShort(out, resolve(position)) : E_INVALIDARG;
}

HRESULT ScriptCall::getBool(bool* out, int position) {
    return params ? params->getBool(out, resolve(position)) : E_INVALIDARG;
}

HRESULT ScriptCall::getObject(IxsObjectProxy** out, int position) {
    return params ? params->getObject(out, resolve(position)) : E_INVALIDARG;
}

HRESULT ScriptCall::getVariant(VARIANT* out, int position) {
    return params ? params->getVariant(out, resolve(position)) : E_INVALIDARG;
}

HRESULT ScriptCall::setString(const std::u16string& value) {
    return params ? params->setString(value.c_str()) : S_FALSE;
}

HRESULT ScriptCall::setLong(int32_t value) { return params ? params->setLong(value) : S_FALSE; }
HRESULT ScriptCall::setShort(int16_t value) { return params ? params->setShort(value) : S_FALSE; }
HRESULT ScriptCall::setBool(bool value) { return params ? params->setBool(value) : S_FALSE; }
HRESULT ScriptCall::setDouble(double value) { return params ? params->setDouble(value) : S_FALSE; }
HRESULT ScriptCall::setObject(IxsObjectProxy* proxy) { return params ? params->setObject(proxy) : S_FALSE; }

} // namespace tavui
