/*
 * Implements the script object shared by features: getValue and setValue on the feature's value,
 * event registrations keyed by name, and a lazily built list of item proxies. fire snapshots the
 * matching listeners and makes every context before any handler runs, and m_firing blocks an event
 * from re-entering itself. setItemsFrom only marks the items stale, and the next itemAt, begin,
 * end, count or item rebuilds them through ensureItems. Each ScrCollIter retains the collection so
 * that a walk outlives changes to the feature model.
 */
#include "features/script/modScriptObjColl.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "automation/IxsObjectProxy.h"
#include "features/Feature.h"
#include "features/Ref.h"
#include "features/Value.h"
#include "script/PropertyEventContext.h"
#include "script/ValueEventContext.h"

namespace tavui {

namespace {

// Restores a value's host-apply flag however the assignment ends (a text exception passes through).
class HostApplyScope {
public:
    // setHostApply returns the previous flag, and the destructor puts it back.
    explicit HostApplyScope(iValueBase* value) : m_value(value), m_previous(value->setHostApply(true)) {}
    ~HostApplyScope() { m_value->setHostApply(m_previous); }
    HostApplyScope(const HostApplyScope&) = delete;
    HostApplyScope& operator=(const HostApplyScope&) = delete;

private:
    iValueBase* m_value;
    bool m_previous;
};

// A proxy without a dispatch interface is still stored in m_items but is not counted.
void addRef(IxsObjectProxy* proxy) {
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

modScriptObjColl::modScriptObjColl(Feature* feature, bool collectionEvents, ItemSource items)
    : BaseScriptObj(feature), m_collectionEvents(collectionEvents), m_itemSource(items) {}

modScriptObjColl::~modScriptObjColl() {
    m_registrations.clear();
    // Each stored proxy is released once, balancing the addRef made when it was added.
    clearItems();
}

bool modScriptObjColl::describeEvent(const OLECHAR* name, IxsAttributes* sink) {
    const std::u16string_view n(name);
    // onCollectionUpdate is declared only when the object was built with collectionEvents.
    if (n == u"onChange" || n == u"onPropertyUpdate" || (m_collectionEvents && n == u"onCollectionUpdate")) {
        return sink->addEvent(name);
    }
    return false;
}

bool modScriptObjColl::describeName(const OLECHAR* name, IxsAttributes* sink) {
    if (!name || !sink) {
        return false;
    }
    if (describeFeature(name, sink)) {
        return true;
    }
    const std::u16string_view n(name);
    // Subclasses whose valueMethods answers false do not expose these names.
    if (valueMethods() && (n == u"getValue" || n == u"setValue")) {
        return sink->addMethod(name);
    }
    return describeEvent(name, sink);
}

HRESULT modScriptObjColl::invoke(const OLECHAR* name, IxsParameters* params) {
    if (!name || !params || !m_feature || !valueMethods()) {
        return S_FALSE;
    }
    const std::u16string_view n(name);
    if (n != u"getValue" && n != u"setValue") {
        return S_FALSE;
    }
    Ref<Feature> hold(m_feature);
    iValue* value = m_feature->value();
    // A feature with no value, or with a value of type kTavNone, answers neither method.
    if (!value || value->type() == kTavNone) {
        return S_FALSE;
    }
    if (n == u"getValue") {
        return value->toParams(params);
    }
    // The scope restores the flag even when assignFromParams throws.
    HostApplyScope apply(value);
    return value->assignFromParams(params);
}

bool modScriptObjColl::addListener(const OLECHAR* eventName, IEventListener* listener) {
    // Duplicates are kept, so a listener registered twice for one event is called twice per
    // firing; a null name is stored as empty.
    m_registrations.push_back({listener, eventName ? eventName : u""});
    return true;
}

bool modScriptObjColl::removeListener(const OLECHAR* eventName, IEventListener*) {
    // At most one registration is removed, the first with this event name; true is answered even
    // when none matched.
    const std::u16string_view name(eventName ? eventName : u"");
    auto it = std::find_if(m_registrations.begin(), m_registrations.end(),
                           [&](const Registration& r) { return r.eventName == name; });
    if (it != m_registrations.end()) {
        m_registrations.erase(it);
    }
    return true;
}

template <class Make> void modScriptObjColl::fire(const char16_t* eventName, Make make) {
    if (!eventName) {
        return;
    }
    const std::u16string name(eventName);
    // Another event fired from a handler still runs, since only this name is checked.
    if (std::find(m_firing.begin(), m_firing.end(), name) != m_firing.end()) {
        return;
    }
    // Handlers may release the feature (and with it this object) or end the transaction.
    Ref<Feature> holdFeature(m_feature);
    Ref<BaseScriptObj> holdSelf(this);
    // Each context is released by the unique_ptr unless it was handed to a listener, for example
    // when a handler withdrew the listener first.
    std::vector<std::pair<IEventListener*, std::unique_ptr<IEventContext, void (*)(IEventContext*)>>> calls;
    for (const Registration& registration : m_registrations) {
        if (registration.eventName == name) {
            calls.emplace_back(registration.listener,
                               std::unique_ptr<IEventContext, void (*)(IEventContext*)>(
                                   make(), [](IEventContext* c) { c->release(); }));
        }
    }
    // With no matching listener, m_firing is left untouched.
    if (calls.empty()) {
        return;
    }
    m_firing.push_back(name);
    for (auto& call : calls) {
        IEventListener* listener = call.first;
        // A listener withdrawn by an earlier handler is not called.
        bool registered = std::any_of(m_registrations.begin(), m_registrations.end(), [&](const Registration& r) {
            return r.listener == listener && r.eventName == name;
        });
        if (registered) {
            // The context belongs to the listener side from here on.
            listener->fire(name.c_str(), call.second.release());
        }
    }
    // Removes only this firing's entry.
    m_firing.erase(std::find(m_firing.begin(), m_firing.end(), name));
}

void modScriptObjColl::firePropertyEvent(const char16_t* eventName, iFeature* feature, ChangeRecord* record) {
    fire(eventName, [&]() -> IEventContext* { return new PropertyEventContext(feature, record); });
}

void modScriptObjColl::fireValueEvent(const char16_t* eventName, iValue* value, const TypedValue* oldValue) {
    // Copies the old value into a local that lives through fire; a null oldValue gives a
    // value-initialized TypedValue.
    TypedValue old{};
    if (oldValue) {
        old = *oldValue;
    }
    fire(eventName, [&]() -> IEventContext* { return new ValueEventContext(value, old); });
}

// ---- items

void modScriptObjColl::clearItems() {
    std::vector<IxsObjectProxy*> items;
    // m_items is emptied before any release runs, so code running during a release sees no items.
    items.swap(m_items);
    for (IxsObjectProxy* item : items) {
        releaseRef(item);
    }
}

void modScriptObjColl::addItem(IxsObjectProxy* proxy) {
    if (proxy) {
        addRef(proxy);
        m_items.push_back(proxy);
    }
}

void modScriptObjColl::setItemsFrom(iFeature* feature) {
    // The items are made again when a script next looks at them: a list whose options change many
    // times within one evaluation builds them once.
    (void)feature;
    // The feature argument is not used; only the flag changes.
    m_itemsMade = false;
}

void modScriptObjColl::ensureItems() {
    if (m_itemsMade || !m_feature) {
        return;
    }
    // The flag is set before building, so an ensureItems reached from within buildItems returns at
    // once.
    m_itemsMade = true;
    clearItems();
    buildItems();
}

void modScriptObjColl::buildItems() {
    Feature* source = nullptr;
    switch (m_itemSource) {
    case ItemSource::kNone:
        return;
    case ItemSource::kSelf:
        source = m_feature->lookupBase();
        break;
    case ItemSource::kOptions:
        source = m_feature->lookupBase()->ownChild(u"Options");
        break;
    }
    if (!source) {
        return;
    }
    Ref<Feature> hold(source);
    int32_t count = source->presentChildCount();
    for (int32_t i = 0; i < count; ++i) {
        // Null proxies from featureProxy are skipped by addItem.
        addItem(featureProxy(source->childAt(i)));
    }
}

IxsObjectProxy* modScriptObjColl::itemAt(size_t index) {
    ensureItems();
    // Takes a 0-based position; a position past the items gives null.
    return index < m_items.size() ? m_items[index] : nullptr;
}

IScriptableCollectionIterator* modScriptObjColl::begin() {
    ensureItems();
    return new ScrCollIter(this, 0);
}

IScriptableCollectionIterator* modScriptObjColl::end() {
    ensureItems();
    // The end position is the item count at the time of this call.
    return new ScrCollIter(this, m_items.size());
}

int modScriptObjColl::count() {
    ensureItems();
    return static_cast<int>(m_items.size());
}

HRESULT modScriptObjColl::item(IxsParameters* params) {
    if (!params) {
        return E_INVALIDARG;
    }
    int32_t position = 0;
    if (FAILED(params->getLong(&position, 0))) {
        // A position that is not a long gives E_NOTIMPL rather than E_INVALIDARG.
        return E_NOTIMPL;
    }
    ensureItems();
    // Positions are 1-based: item(1) returns m_items[0], and item(0) returns
    // DISP_E_MEMBERNOTFOUND.
    if (position < 1 || static_cast<size_t>(position) > m_items.size()) {
        return DISP_E_MEMBERNOTFOUND;
    }
    return params->setObject(m_items[static_cast<size_t>(position) - 1]);
}

// ---- iterator

ScrCollIter::ScrCollIter(modScriptObjColl* owner, size_t position) : m_owner(owner), m_position(position) {
    // Paired with the release in the destructor; clone retains again through this constructor.
    m_owner->retain();
}

ScrCollIter::~ScrCollIter() {
    m_owner->release();
}

bool ScrCollIter::notEqual(IScriptableCollectionIterator* other) {
    auto* same = dynamic_cast<ScrCollIter*>(other);
    // An iterator of another type or another collection compares unequal.
    if (!same || same->m_owner != m_owner) {
        return true;
    }
    // Every position at or past the end stands at the end.
    size_t end = static_cast<size_t>(m_owner->count());
    // With 3 items, positions 3 and 5 both clamp to 3 and compare equal; count() also rebuilds
    // stale items first.
    return std::min(m_position, end) != std::min(same->m_position, end);
}

IScriptableCollectionIterator* ScrCollIter::next() {
    // No bound is checked; get past the end answers DISP_E_MEMBERNOTFOUND.
    ++m_position;
    return this;
}

HRESULT ScrCollIter::get(IxsParameters* params) {
    IxsObjectProxy* proxy = m_owner->itemAt(m_position);
    if (!params || !proxy) {
        return DISP_E_MEMBERNOTFOUND;
    }
    return params->setObject(proxy);
}

IScriptableCollectionIterator* ScrCollIter::clone() {
    return new ScrCollIter(m_owner, m_position);
}

} // namespace tavui
