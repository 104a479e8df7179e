// The script object of a feature: what the feature model asks of the object that shows a feature to
// scripts. The slot order is shared with the script-object classes.
#pragma once

#include <tavui/host.h>

class IxsObjectProxy;
class IxsAttributes;
namespace tavui {
struct ChangeRecord;
}

class iModScriptObject : public iUnknown {
public:
    virtual void setProxy(IxsObjectProxy* proxy) = 0; // 2
    // Publishes the object into its feature's parent first when it has no proxy yet.
    virtual IxsObjectProxy* proxy() = 0;                                                           // 3
    virtual IxsObjectProxy* publish(IxsAttributes* sink, const char16_t* name, bool uncached) = 0; // 4
    virtual bool hasHandlers() = 0;                                                                // 5
    virtual void firePropertyEvent(const char16_t* eventName, iFeature* feature,
                                   tavui::ChangeRecord* record) = 0; // 6
    virtual void fireValueEvent(const char16_t* eventName, iValue* value,
                                const TypedValue* oldValue) = 0; // 7
    virtual void setItemsFrom(iFeature* feature) = 0;            // 8
    virtual void destroy() = 0;                                  // 9
    virtual iFeature* feature() = 0;                             // 10

protected:
    ~iModScriptObject() = default;
};
