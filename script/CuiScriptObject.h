// The common implementation of a scriptable engine object. A derived class hands it three static name
// tables (methods, properties, events; each ended by an empty name, where a method's position is its
// method number) and implements property reads and writes and method calls; name lookup, listener
// bookkeeping and the retirement notice are done here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "script/IScriptableObject.h"
#include "script/ScriptCall.h"

namespace tavui {

class CuiScriptObject : public virtual IScriptableObject {
public:
    // The tables are not copied: they must outlive the object (they are static in the derived class).
    CuiScriptObject(const std::u16string* methodNames, const std::u16string* propertyNames,
                    const std::u16string* eventNames);
    virtual ~CuiScriptObject();
    CuiScriptObject(const CuiScriptObject&) = delete;
    CuiScriptObject& operator=(const CuiScriptObject&) = delete;

    bool describeName(const OLECHAR* name, IxsAttributes* sink) override;
    HRESULT getProperty(const OLECHAR* name, IxsParameters* params) override;
    HRESULT putProperty(const OLECHAR* name, IxsParameters* params) override;
    HRESULT invoke(const OLECHAR* name, IxsParameters* params) override;
    bool addListener(const OLECHAR* eventName, IEventListener* listener) override;
    bool removeListener(const OLECHAR* eventName, IEventListener* listener) override;
    bool addObitRequest(IObitRequest* request) override;
    bool removeObitRequest(IObitRequest* request) override;

    // What the derived class answers.
    virtual HRESULT getProperty(const std::u16string& name, ScriptCall& call) = 0;
    virtual HRESULT putProperty(const std::u16string& name, ScriptCall& call) = 0;
    virtual HRESULT invokeMethod(ScriptCall& call) = 0;

    // Calls the first listener registered for `eventName` and answers true, or answers false when none
    // is. The firing code creates `context` on the heap; when this answers true the context belongs to
    // the listener side, which ends it when its script-side wrapper retires, and when it answers false
    // the firing code deletes it. Whatever handlers write into the context is there once this returns.
    bool fireEvent(const std::u16string& eventName, IEventContext* context);

    // The number of listener registrations (for tests of the bridge's bookkeeping).
    size_t listenerCount() const { return m_listeners.size(); }

private:
    struct Registration {
        IEventListener* listener; // neither counted nor owned
        std::u16string eventName;
    };

    const std::u16string* m_methodNames;
    const std::u16string* m_propertyNames;
    const std::u16string* m_eventNames;
    std::vector<Registration> m_listeners;
    IObitRequest* m_obitRequest{nullptr};
};

} // namespace tavui
