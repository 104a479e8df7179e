#include "script/CuiScriptObject.h"

#include <utility>

#include "automation/IxsObjectProxy.h"

namespace tavui {

namespace {

// The position of `name` in a table ended by an empty name, or -1.
int find(const std::u16string* table, const OLECHAR* name) {
    if (!table || !name) {
        return -1;
    }
    for (int i = 0; !table[i].empty(); ++i) {
        if (table[i] == name) {
            return i;
        }
    }
    return -1;
}

} // namespace

CuiScriptObject::CuiScriptObject(const std::u16string* methodNames, const std::u16string* propertyNames,
                                 const std::u16string* eventNames)
    : m_methodNames(methodNames), m_propertyNames(propertyNames), m_eventNames(eventNames) {}

CuiScriptObject::~CuiScriptObject() {
    // The listeners are not told: their proxy learns of the end through the retirement notice, after
    // the registrations are gone, so that nothing it does then can reach them.
    m_listeners.clear();
    if (IObitRequest* request = std::exchange(m_obitRequest, nullptr)) {
        request->retired();
    }
}

bool CuiScriptObject::describeName(const OLECHAR* name, IxsAttributes* sink) {
    if (!sink) {
        return false;
    }
    if (find(m_methodNames, name) >= 0) {
        return sink->addMethod(name);
    }
    if (find(m_propertyNames, name) >= 0) {
        return sink->addProperty(name);
    }
    if (find(m_eventNames, name) >= 0) {
        return sink->addEvent(name);
    }
    return false;
}

HRESULT CuiScriptObject::getProperty(const OLECHAR* name, IxsParameters* params) {
    ScriptCall call{0, 0, params, ScriptCall::kPropertyGet};
    return getProperty(std::u16string(name ? name : u""), call);
}

HRESULT CuiScriptObject::putProperty(const OLECHAR* name, IxsParameters* params) {
    ScriptCall call{0, 0, params, ScriptCall::kPropertyPut};
    return putProperty(std::u16string(name ? name : u""), call);
}

HRESULT CuiScriptObject::invoke(const OLECHAR* name, IxsParameters* params) {
    const int index = find(m_methodNames, name);
    if (index < 0) {
        return S_FALSE;
    }
    ScriptCall call{index, 0, params, ScriptCall::kMethod};
    return invokeMethod(call);
}

bool CuiScriptObject::addListener(const OLECHAR* eventName, IEventListener* listener) {
    m_listeners.push_back(Registration{listener, std::u16string(eventName ? eventName : u"")});
    return true;
}

bool CuiScriptObject::removeListener(const OLECHAR* eventName, IEventListener*) {
    const std::u16string_view name(eventName ? eventName : u"");
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
        if (it->eventName == name) {
            m_listeners.erase(it);
            return true;
        }
    }
    return false;
}

bool CuiScriptObject::addObitRequest(IObitRequest* request) {
    m_obitRequest = request;
    return true;
}

bool CuiScriptObject::removeObitRequest(IObitRequest*) {
    m_obitRequest = nullptr;
    return true;
}

bool CuiScriptObject::fireEvent(const std::u16string& eventName, IEventContext* context) {
    for (const Registration& registration : m_listeners) {
        if (registration.eventName == eventName) {
            // The listener may remove registrations while it runs, so nothing of the list is used
            // after the call.
            IEventListener* listener = registration.listener;
            listener->fire(eventName.c_str(), context);
            return true;
        }
    }
    return false;
}

} // namespace tavui
