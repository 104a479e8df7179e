// The event context of the view's own events: a label, a number, an element the event is about, and a
// place for the script's answer. Which of them a script can reach depends on the constructor.
#pragma once

#include <cstdint>
#include <string>

#include "script/CuiScriptObject.h"
#include "script/IEventContext.h"

namespace tavui {

class CuiEventContext final : public CuiScriptObject, public IEventContext {
public:
    // "label" and "handle" (the loading of a frame).
    CuiEventContext(std::u16string label, IxsObjectProxy* handle);
    // "data" and "result": `result` receives what a script writes into "result"; it may be null.
    CuiEventContext(int32_t data, int32_t* result);
    // "label" and "data" (a link text that was clicked).
    CuiEventContext(std::u16string label, int32_t data);
    ~CuiEventContext() override;

    bool bindLifetime(IObitSource* source) override { return m_binding.bind(source); }
    void release() override { delete this; }

    HRESULT getProperty(const std::u16string& name, ScriptCall& call) override;
    HRESULT putProperty(const std::u16string& name, ScriptCall& call) override;
    HRESULT invokeMethod(ScriptCall& call) override;
    using CuiScriptObject::getProperty;
    using CuiScriptObject::putProperty;

private:
    std::u16string m_label;
    int32_t m_data{0};
    IxsObjectProxy* m_handle{nullptr}; // counted while the context holds it
    int32_t* m_result{nullptr};
    ContextBinding m_binding{this};
};

} // namespace tavui
