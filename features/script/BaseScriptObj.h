// The script object of one feature: what scripts see of it through its proxy. The base answers the
// feature model's questions (publishing, proxy, events, items) and the bookkeeping every feature object
// shares; the derived classes add the members scripts call.
//
// The object lives through its feature, which holds one reference and releases it when it ends. The
// proxy is held with a counted reference too, so that a proxy retired by the bridge (its parent retired,
// the script engine closed) is noticed and replaced rather than used after its end.
#pragma once

#include <cstdint>
#include <vector>

#include "features/iModScriptObject.h"
#include "script/IScriptableObject.h"

class IxsObjectProxy;

namespace tavui {

class Feature;

class BaseScriptObj : public iModScriptObject, public virtual IScriptableObject {
public:
    explicit BaseScriptObj(Feature* feature);
    BaseScriptObj(const BaseScriptObj&) = delete;
    BaseScriptObj& operator=(const BaseScriptObj&) = delete;

    // iModScriptObject, in slot order.
    int32_t retain() override;
    int32_t release() override;
    void setProxy(IxsObjectProxy* proxy) override;
    IxsObjectProxy* proxy() override;
    IxsObjectProxy* publish(IxsAttributes* sink, const char16_t* name, bool uncached) override;
    bool hasHandlers() override { return false; }
    void firePropertyEvent(const char16_t*, iFeature*, ChangeRecord*) override {}
    void fireValueEvent(const char16_t*, iValue*, const TypedValue*) override {}
    void setItemsFrom(iFeature*) override {}
    void destroy() override;
    iFeature* feature() override;

    // IScriptableObject: nothing is answered here; the derived classes answer their members.
    bool describeName(const OLECHAR* name, IxsAttributes* sink) override;
    HRESULT getProperty(const OLECHAR*, IxsParameters*) override { return S_FALSE; }
    HRESULT putProperty(const OLECHAR*, IxsParameters*) override { return S_FALSE; }
    HRESULT invoke(const OLECHAR*, IxsParameters*) override { return S_FALSE; }
    bool addListener(const OLECHAR*, IEventListener*) override { return false; }
    bool removeListener(const OLECHAR*, IEventListener*) override { return false; }
    bool addObitRequest(IObitRequest* request) override;
    bool removeObitRequest(IObitRequest* request) override;

    Feature* ownerFeature() const { return m_feature; }
    // The proxy the object was published as, when it is still attached to this object.
    IxsObjectProxy* currentProxy();

protected:
    virtual ~BaseScriptObj();

    // Published with addCollection rather than addObject (the object fires "onCollectionUpdate").
    virtual bool collectionEvents() const { return false; }
    // Step one of every feature object's name lookup: a feature found by that name from this one, when
    // it has a script object, is published into the sink under the name, uncached when it is not a
    // direct child. Answers false when nothing is found.
    bool describeFeature(const OLECHAR* name, IxsAttributes* sink);

    Feature* m_feature; // not counted: the feature holds this object

private:
    int32_t m_refs = 1;
    IxsObjectProxy* m_proxy = nullptr; // counted through its dispatch interface
    std::vector<IObitRequest*> m_obitRequests;
    bool m_publishing = false;
};

// The proxy of a feature's script object, published on demand; null when it cannot be had.
IxsObjectProxy* featureProxy(iFeature* feature);

} // namespace tavui
