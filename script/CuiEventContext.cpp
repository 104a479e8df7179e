#include "script/CuiEventContext.h"

#include "automation/IxsObjectProxy.h"

namespace tavui {

namespace {

const std::u16string kNone[] = {u""};
const std::u16string kLabelHandle[] = {u"label", u"handle", u""};
const std::u16string kDataResult[] = {u"data", u"result", u""};
const std::u16string kLabelData[] = {u"label", u"data", u""};

} // namespace

// The element a context shows is held with a reference: a handler may end that element (close the
// frame it names) while the context still answers "handle".
CuiEventContext::CuiEventContext(std::u16string label, IxsObjectProxy* handle)
    : CuiScriptObject(kNone, kLabelHandle, kNone), m_label(std::move(label)), m_handle(handle) {
    if (m_handle && m_handle->dispatch()) {
        m_handle->dispatch()->AddRef();
    }
}

CuiEventContext::CuiEventContext(int32_t data, int32_t* result)
    : CuiScriptObject(kNone, kDataResult, kNone), m_data(data), m_result(result) {}

CuiEventContext::CuiEventContext(std::u16string label, int32_t data)
    : CuiScriptObject(kNone, kLabelData, kNone), m_label(std::move(label)), m_data(data) {}

CuiEventContext::~CuiEventContext() {
    if (m_handle && m_handle->dispatch()) {
        m_handle->dispatch()->Release();
    }
}

HRESULT CuiEventContext::getProperty(const std::u16string& name, ScriptCall& call) {
    if (name == u"label") {
        return call.setString(m_label);
    }
    if (name == u"data") {
        return call.setLong(m_data);
    }
    if (name == u"handle") {
        return call.setObject(m_handle);
    }
    if (name == u"result") {
        return m_result ? call.setLong(*m_result) : S_FALSE;
    }
    return S_FALSE;
}

HRESULT CuiEventContext::putProperty(const std::u16string& name, ScriptCall& call) {
    if (name != u"result") {
        return S_FALSE;
    }
    int32_t value = 0;
    // A value that is not a number leaves the answer as it was.
    if (m_result && SUCCEEDED(call.getLong(&value))) {
        *m_result = value;
    }
    return S_OK;
}

HRESULT CuiEventContext::invokeMethod(ScriptCall&) { return S_FALSE; }

} // namespace tavui
