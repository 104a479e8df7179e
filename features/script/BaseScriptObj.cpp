/*
 * Base script object of a feature, reference-counted on its own. It keeps its proxy counted
 * through the proxy's dispatch interface. proxy publishes on demand by first getting the parent
 * feature's proxy, recursively, and then publishing into it. publish creates the proxy through the
 * sink as a collection or an object and caches it unless asked not to. Parties registered through
 * addObitRequest are told when the object ends.
 */
#include "features/script/BaseScriptObj.h"

#include <algorithm>
#include <utility>

#include "automation/IxsObjectProxy.h"
#include "features/Feature.h"
#include "features/ScopedFlag.h"

namespace tavui {

namespace {

void addRef(IxsObjectProxy* proxy) {
    // A null proxy, or one without a dispatch interface, is not counted.
    if (proxy && proxy->dispatch()) {
        proxy->dispatch()->AddRef();
    }
}

void releaseRef(IxsObjectProxy* proxy) {
    if (proxy && proxy->dispatch()) {
        proxy->dispatch()->Release();
    }
}

} // namespace

BaseScriptObj::BaseScriptObj(Feature* feature) : m_feature(feature) {}

BaseScriptObj::~BaseScriptObj() {
    // Every party that asked to learn of this object's end learns of it now; the proxy retires, which
    // withdraws its event registrations and takes it out of its parent's members.
    while (!m_obitRequests.empty()) {
        IObitRequest* request = m_obitRequests.front();
        // The request leaves the list before it is told, so the list no longer holds it if retired
        // calls back into this object.
        m_obitRequests.erase(m_obitRequests.begin());
        request->retired();
    }
    releaseRef(std::exchange(m_proxy, nullptr));
}

int32_t BaseScriptObj::retain() {
    return ++m_refs;
}

int32_t BaseScriptObj::release() {
    if (m_refs > 1) {
        return --m_refs;
    }
    // destroy is virtual, so a derived class may end the object in its own way once the count
    // reaches zero.
    m_refs = 0;
    destroy();
    return 0;
}

void BaseScriptObj::destroy() {
    delete this;
}

iFeature* BaseScriptObj::feature() {
    return m_feature;
}

void BaseScriptObj::setProxy(IxsObjectProxy* proxy) {
    // Counting the new proxy before releasing the old one keeps a repeated setProxy with the same
    // proxy from dropping its last count.
    addRef(proxy);
    releaseRef(std::exchange(m_proxy, proxy));
}

IxsObjectProxy* BaseScriptObj::currentProxy() {
    // The proxy still belongs to this object only while it answers this object as its scriptable.
    if (m_proxy && m_proxy->getScriptable() != static_cast<IScriptableObject*>(this)) {
        // The bridge retired it (its parent retired, or the script engine closed).
        setProxy(nullptr);
    }
    return m_proxy;
}

IxsObjectProxy* BaseScriptObj::proxy() {
    if (IxsObjectProxy* known = currentProxy()) {
        return known;
    }
    // A feature reference inside a subtree that leads back above itself would publish in a circle.
    if (m_publishing || !m_feature) {
        return nullptr;
    }
    // The flag stays set while the parent chain publishes, so a cycle back to this object answers
    // null instead of recursing without end.
    ScopedFlag publishing(m_publishing);
    Feature* parent = m_feature->rawParent();
    iModScriptObject* parentObject = parent ? parent->scriptObject() : nullptr;
    IxsObjectProxy* parentProxy = parentObject ? parentObject->proxy() : nullptr;
    if (!parentProxy) {
        return nullptr;
    }
    // Published into the parent's proxy under the feature's own name, and cached.
    return publish(parentProxy, nullptr, false);
}

IxsObjectProxy* BaseScriptObj::publish(IxsAttributes* sink, const char16_t* name, bool uncached) {
    if (!uncached) {
        if (IxsObjectProxy* known = currentProxy()) {
            return known;
        }
    }
    if (!sink) {
        return nullptr;
    }
    // Uses the given name when it is non-empty, otherwise the feature's name, otherwise an empty
    // name.
    const char16_t* shown = (name && *name) ? name : (m_feature ? m_feature->name() : u"");
    IxsObjectProxy* made = collectionEvents() ? sink->addCollection(shown, this) : sink->addObject(shown, this);
    // An uncached proxy is returned but not kept, so the next publish creates another one.
    if (made && !uncached) {
        setProxy(made);
    }
    return made;
}

bool BaseScriptObj::describeName(const OLECHAR* name, IxsAttributes* sink) {
    return describeFeature(name, sink);
}

bool BaseScriptObj::describeFeature(const OLECHAR* name, IxsAttributes* sink) {
    if (!name || !*name || !sink || !m_feature) {
        return false;
    }
    // Both features are held for the duration of the lookup and publish.
    Ref<Feature> hold(m_feature);
    Feature* found = Feature::fromInterface(m_feature->find(name));
    if (!found) {
        return false;
    }
    Ref<Feature> holdFound(found);
    iModScriptObject* object = found->scriptObject();
    if (!object) {
        return false;
    }
    // Only a feature whose parent is the lookup base is published as its cached proxy. Any other
    // feature gets an extra, uncached proxy under the name it was found by.
    bool direct = found->rawParent() == m_feature->lookupBase();
    return object->publish(sink, name, !direct) != nullptr;
}

bool BaseScriptObj::addObitRequest(IObitRequest* request) {
    if (!request) {
        return false;
    }
    // Duplicates are kept, and removeObitRequest removes one occurrence at a time.
    m_obitRequests.push_back(request);
    return true;
}

bool BaseScriptObj::removeObitRequest(IObitRequest* request) {
    auto it = std::find(m_obitRequests.begin(), m_obitRequests.end(), request);
    if (it == m_obitRequests.end()) {
        return false;
    }
    m_obitRequests.erase(it);
    return true;
}

IxsObjectProxy* featureProxy(iFeature* feature) {
    iModScriptObject* object = feature ? feature->scriptObject() : nullptr;
    return object ? object->proxy() : nullptr;
}

} // namespace tavui
