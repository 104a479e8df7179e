/*
 * Keeps a value change for scripts. The constructor has the new value write itself into a VARIANT
 * through a CxsValue and copies the old TypedValue, holding text apart so the context no longer
 * points into the record. invoke answers getNewValue with that VARIANT and getOldValue by the old
 * value's type; both are advertised as methods only.
 */
#include "script/ValueEventContext.h"

#include <utility>

#include <oleauto.h>

#include "automation/CxsParameters.h"
#include "automation/IxsObjectProxy.h"

namespace tavui {

ValueEventContext::ValueEventContext(iValue* newValue, const TypedValue& old) : m_old(old) {
    VariantInit(&m_newValue);
    if (newValue) {
        // The value writes itself as it would for a script; the copy is what getNewValue answers.
        CxsValue capture;
        capture.init(nullptr, &m_newValue);
        newValue->toParams(&capture);
        m_hasNewValue = true;
    }
    if ((old.type == kTavString || old.type == kTavFeature) && old.payload.text) {
        m_oldText = old.payload.text;
    }
    // Only the two text-bearing types keep text, and only in m_oldText; their copied payload
    // pointer is cleared, while every other type gets its payload back whole.
    m_old.payload.text = nullptr;
    if (old.type != kTavString && old.type != kTavFeature) {
        m_old.payload = old.payload;
    }
}

ValueEventContext::~ValueEventContext() {
    VariantClear(&m_newValue);
    if (IObitRequest* request = std::exchange(m_obitRequest, nullptr)) {
        request->retired();
    }
}

bool ValueEventContext::describeName(const OLECHAR* name, IxsAttributes* sink) {
    if (!name || !sink) {
        return false;
    }
    const std::u16string_view n(name);
    if (n == u"getNewValue" || n == u"getOldValue") {
        return sink->addMethod(name);
    }
    return false;
}

HRESULT ValueEventContext::invoke(const OLECHAR* name, IxsParameters* params) {
    if (!name || !params) {
        // Missing arguments, unknown names and absent values answer S_OK without writing a result,
        // unlike the S_FALSE of the property operations.
        return S_OK;
    }
    const std::u16string_view n(name);
    if (n == u"getNewValue") {
        return m_hasNewValue ? params->setVariant(m_newValue) : S_OK;
    }
    if (n != u"getOldValue") {
        return S_OK;
    }
    VARIANT value;
    VariantInit(&value);
    switch (m_old.type) {
    case kTavLong:
        return params->setLong(m_old.payload.l);
    case kTavULong:
        // Unsigned types have no setter of their own, so they go out as a VARIANT of VT_UI4 or
        // VT_UI2.
        value.vt = VT_UI4;
        value.ulVal = m_old.payload.ul;
        return params->setVariant(value);
    case kTavShort:
        return params->setShort(m_old.payload.s);
    case kTavUShort:
        value.vt = VT_UI2;
        value.uiVal = m_old.payload.us;
        return params->setVariant(value);
    case kTavBool:
        return params->setBool(m_old.payload.b != 0);
    case kTavString:
        return params->setString(m_oldText.c_str());
    case kTavFeature:
        return m_oldText.empty() ? S_OK : params->setString(m_oldText.c_str());
    default:
        return S_OK;
    }
}

bool ValueEventContext::addObitRequest(IObitRequest* request) {
    m_obitRequest = request;
    return true;
}

bool ValueEventContext::removeObitRequest(IObitRequest*) {
    m_obitRequest = nullptr;
    return true;
}

} // namespace tavui
