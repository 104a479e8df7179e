// Scriptable engine objects for the tests, benchmarks and fuzz targets of the script object model and
// the automation bridge: a generic element with a few properties, methods and events that records what
// scripts did to it, and an engine collection over a list of such elements.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "automation/IxsObjectProxy.h"
#include "script/CuiEventContext.h"
#include "script/CuiScriptObject.h"

namespace harness {

// Members:
//   properties  value (number), label (text), isEnabled (boolean), both (also a method)
//   methods     both(), add(a, b), concat(text...), fire(eventName, data) -> the handlers' result,
//               end() (the test's `onEnd` runs), child() -> an anonymous object
//   events      onChange, onClick
class ScriptTestElement : public tavui::CuiScriptObject {
public:
    explicit ScriptTestElement(std::u16string name = u"");
    ~ScriptTestElement() override;

    // Fires `event` with a "data"/"result" context; answers the result the handlers left (or -1 when
    // no handler took the event).
    int32_t fire(const std::u16string& event, int32_t data);
    // Fires with a context made by the caller (ownership rules of fireEvent).
    bool fireWith(const std::u16string& event, tavui::IEventContext* context) { return fireEvent(event, context); }

    HRESULT getProperty(const std::u16string& name, tavui::ScriptCall& call) override;
    HRESULT putProperty(const std::u16string& name, tavui::ScriptCall& call) override;
    HRESULT invokeMethod(tavui::ScriptCall& call) override;
    using tavui::CuiScriptObject::getProperty;
    using tavui::CuiScriptObject::putProperty;

    std::u16string name;
    int32_t value{0};
    std::u16string label;
    bool enabled{true};
    int calls{0};
    // Set by the test: the proxy through which `child()` publishes its anonymous object.
    IxsObjectProxy* proxy{nullptr};
    std::function<void()> onEnd;
    std::unique_ptr<ScriptTestElement> anonymousChild;
};

// A collection of elements; `item` answers E_NOTIMPL for a non-number so that the bridge walks the
// iterators, unless `ownItem` is false, in which case it always does.
class ScriptTestCollection : public tavui::CuiScriptObject, public tavui::IScriptableCollection {
public:
    ScriptTestCollection();
    tavui::IScriptableCollectionIterator* begin() override;
    tavui::IScriptableCollectionIterator* end() override;
    int count() override { return int(elements.size()); }
    HRESULT item(IxsParameters* params) override;

    HRESULT getProperty(const std::u16string&, tavui::ScriptCall&) override { return S_FALSE; }
    HRESULT putProperty(const std::u16string&, tavui::ScriptCall&) override { return S_FALSE; }
    HRESULT invokeMethod(tavui::ScriptCall&) override { return S_FALSE; }
    using tavui::CuiScriptObject::getProperty;
    using tavui::CuiScriptObject::putProperty;

    // The proxies of the elements (not counted: the elements' own).
    std::vector<IxsObjectProxy*> elements;
    bool ownItem{true};
    int liveIterators{0};
};

} // namespace harness
