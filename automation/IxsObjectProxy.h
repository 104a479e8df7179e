// The engine-side interfaces of the automation bridge's proxies: what engine code calls on the proxy
// that shows one of its objects to scripts. The public host header names IxsObjectProxy and the
// feature model names IxsAttributes in the global namespace, so both stay there.
#pragma once

#include <guiddef.h>
#include <oaidl.h>

#include "script/IScriptableObject.h"

// The sink through which engine code and describeName add members to a proxy.
class IxsAttributes {
public:
    virtual bool addProperty(const OLECHAR* name) = 0;
    virtual bool removeProperty(const OLECHAR* name) = 0;
    virtual bool addMethod(const OLECHAR* name) = 0;
    virtual bool removeMethod(const OLECHAR* name) = 0;
    virtual bool addEvent(const OLECHAR* name) = 0;
    virtual bool removeEvent(const OLECHAR* name) = 0;
    // A child object (anonymous when `name` is empty: then no member is added, for engine code that
    // returns objects from methods); null when it cannot be had.
    virtual IxsObjectProxy* addObject(const OLECHAR* name, tavui::IScriptableObject* scriptable) = 0;
    virtual bool removeObject(const OLECHAR* name) = 0;
    virtual IxsObjectProxy* addCollection(const OLECHAR* name, tavui::IScriptableObject* scriptable) = 0;
    virtual bool removeCollection(const OLECHAR* name) = 0;

protected:
    ~IxsAttributes() = default;
};

namespace tavui {

class IxsComObject {
public:
    virtual const OLECHAR* name() = 0;
    // The proxy's own dispatch interface; no reference is added.
    virtual IDispatch* dispatch() = 0;
    virtual CLSID* classId(CLSID* out) = 0;
    virtual const IID* interfaceId() = 0;

protected:
    ~IxsComObject() = default;
};

} // namespace tavui

class IxsObjectProxy : public virtual IxsAttributes,
                       public virtual tavui::IEventListener,
                       public virtual tavui::IObitSource,
                       public virtual tavui::IxsComObject {
public:
    // Detaches the proxy from its engine object, takes it out of every collection, retires its
    // children and drops the reference its engine object kept alive. Once is enough; later calls do
    // nothing.
    virtual void retire() = 0;
    virtual tavui::IScriptableObject* getScriptable() = 0;
    virtual const OLECHAR* typeName() = 0;

protected:
    ~IxsObjectProxy() = default;
};

namespace tavui {

// The creation operations of the element proxies. Each takes the child's name and its engine object
// and answers the child's proxy (an engine object that has a proxy already gets that one back), or
// null when none can be made. The child retires with its parent and is listed in the collections
// that gather its kind.
class IxsView {
public:
    virtual IxsObjectProxy* newFrame(const OLECHAR* name, IScriptableObject* scriptable) = 0;
    virtual IxsObjectProxy* newFeature(const OLECHAR* name, IScriptableObject* scriptable) = 0;

protected:
    ~IxsView() = default;
};

class IxsFrame {
public:
    virtual IxsObjectProxy* newMenu(const OLECHAR* name, IScriptableObject* scriptable) = 0;
    virtual IxsObjectProxy* newMenuItem(const OLECHAR* name, IScriptableObject* scriptable) = 0;
    virtual IxsObjectProxy* newPane(const OLECHAR* name, IScriptableObject* scriptable) = 0;

protected:
    ~IxsFrame() = default;
};

class IxsMenu {
public:
    virtual IxsObjectProxy* newMenuItem(const OLECHAR* name, IScriptableObject* scriptable) = 0;
    virtual IxsObjectProxy* newMenu(const OLECHAR* name, IScriptableObject* scriptable) = 0;

protected:
    ~IxsMenu() = default;
};

class IxsPane {
public:
    virtual IxsObjectProxy* newPanel(const OLECHAR* name, IScriptableObject* scriptable) = 0;

protected:
    ~IxsPane() = default;
};

class IxsPanel {
public:
    virtual IxsObjectProxy* newWidget(const OLECHAR* name, IScriptableObject* scriptable) = 0;

protected:
    ~IxsPanel() = default;
};

class IxsWidget {
public:
    virtual IxsObjectProxy* newItem(const OLECHAR* name, IScriptableObject* scriptable) = 0;

protected:
    ~IxsWidget() = default;
};

// The view proxy, "DocProp": the root of the element tree. The caller adds no reference of its own;
// the view lives through its engine object and the script engine's references to the named item.
IxsObjectProxy* createView(const OLECHAR* name, IScriptableObject* scriptable);

} // namespace tavui
