// The script object of every feature except procedures: its value through "getValue" and "setValue",
// its children by name, its events "onChange", "onPropertyUpdate" and, for lists, "onCollectionUpdate",
// and, for lists, a collection of items that scripts index and walk.
#pragma once

#include <string>
#include <vector>

#include "features/script/BaseScriptObj.h"

namespace tavui {

// Where a collection's items come from.
enum class ItemSource {
    kNone,     // no items
    kSelf,     // the feature's own present children
    kOptions,  // the present children of the feature's child "Options"
};

class modScriptObjColl : public BaseScriptObj, public virtual IScriptableCollection {
public:
    modScriptObjColl(Feature* feature, bool collectionEvents, ItemSource items);

    bool describeName(const OLECHAR* name, IxsAttributes* sink) override;
    HRESULT invoke(const OLECHAR* name, IxsParameters* params) override;
    bool addListener(const OLECHAR* eventName, IEventListener* listener) override;
    bool removeListener(const OLECHAR* eventName, IEventListener* listener) override;

    bool hasHandlers() override { return !m_registrations.empty(); }
    void firePropertyEvent(const char16_t* eventName, iFeature* feature, ChangeRecord* record) override;
    void fireValueEvent(const char16_t* eventName, iValue* value, const TypedValue* oldValue) override;
    void setItemsFrom(iFeature* feature) override;

    // IScriptableCollection.
    IScriptableCollectionIterator* begin() override;
    IScriptableCollectionIterator* end() override;
    int count() override;
    HRESULT item(IxsParameters* params) override;

    // The item at a 0-based position, or null (for the iterators).
    IxsObjectProxy* itemAt(size_t index);

protected:
    ~modScriptObjColl() override;

    bool collectionEvents() const override { return m_collectionEvents; }
    // Whether "getValue" and "setValue" are members (not of arrays and installable option lists).
    virtual bool valueMethods() const { return true; }
    // Declares the events of the object.
    bool describeEvent(const OLECHAR* name, IxsAttributes* sink);
    // Builds the items from their source when they have not been made yet.
    void ensureItems();
    // Adds the items of the source (the present children of the feature or of its "Options").
    virtual void buildItems();
    void clearItems();
    void addItem(IxsObjectProxy* proxy);

private:
    struct Registration {
        IEventListener* listener; // neither counted nor owned: the proxy withdraws it when it retires
        std::u16string eventName;
    };
    // The listeners registered for the event now, in order, with the event's contexts made by make:
    // every context is made before the first handler runs, since a handler may end the change record
    // the contexts are made from.
    template <class Make> void fire(const char16_t* eventName, Make make);

    bool m_collectionEvents;
    ItemSource m_itemSource;
    bool m_itemsMade = false;
    std::vector<IxsObjectProxy*> m_items; // counted through their dispatch interfaces
    std::vector<Registration> m_registrations;
    // The events being fired now: an event fired again from its own handlers (a handler that undoes
    // the change it hears of) is not fired a second time while the first firing runs.
    std::vector<std::u16string> m_firing;
};

// Walks the items of a feature collection. It holds a reference to the collection, so that a walk the
// bridge keeps in an enumerator stays valid whatever the feature model does meanwhile.
class ScrCollIter final : public IScriptableCollectionIterator {
public:
    ScrCollIter(modScriptObjColl* owner, size_t position);
    ~ScrCollIter();
    ScrCollIter(const ScrCollIter&) = delete;
    ScrCollIter& operator=(const ScrCollIter&) = delete;

    bool notEqual(IScriptableCollectionIterator* other) override;
    IScriptableCollectionIterator* next() override;
    HRESULT get(IxsParameters* params) override;
    void release() override { delete this; }
    IScriptableCollectionIterator* clone() override;

private:
    modScriptObjColl* m_owner; // counted
    size_t m_position;
};

} // namespace tavui
