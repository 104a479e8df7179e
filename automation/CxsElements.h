// The proxy classes of the engine's elements: the view, its frames, panes, panels, widgets, items,
// menus and menu items, the feature objects, objects engine code publishes, and event contexts. Each
// answers the dual interface of its kind and keeps the collections of its children.
#pragma once

#include <ocidl.h>

#include "automation/CxsObjectProxy.h"

namespace tavui {

// Creates, initialises and answers a proxy of class P (count 0, or 1 while attached to its engine
// object).
template <class P> P* makeProxy(const OLECHAR* name, IScriptableObject* scriptable, CxsObjectProxy* parent,
                                uint32_t kind) {
    // The proxy starts at count 0, and its constructor adds it to the thread's proxy set. Only a
    // successful attach inside initialise takes the self-reference. A proxy with no engine object
    // is therefore freed only when a reference taken on it is released.
    auto* proxy = new P();
    // initialise creates the collections, places a retirement request on the parent, attaches, and
    // then registers up the parent chain, in that order.
    proxy->initialise(name, scriptable, parent, kind);
    return proxy;
}

// Any scriptable object published by engine code ("HostObject").
class CxsHostObject final : public CxsProxy<IHostObject> {
public:
    static CxsHostObject* create(const OLECHAR* name, IScriptableObject* scriptable) {
        // No parent and kind 0 mean a host object sits in no element collection. This does not
        // look for a proxy already attached; addChild does that before calling here.
        return makeProxy<CxsHostObject>(name, scriptable, nullptr, 0);
    }
    const OLECHAR* typeName() override { return u"HostObject"; }

protected:
    const CLSID& coclassId() const override { return CLSID_HostObject; }
};

// A feature's script object ("Feature").
class CxsFeatureProxy final : public CxsProxy<IHostObject> {
public:
    const OLECHAR* typeName() override { return u"Feature"; }

protected:
    // It shares CxsHostObject's coclass. Only typeName and where it is listed, the view's
    // features, set it apart.
    const CLSID& coclassId() const override { return CLSID_HostObject; }
};

// The script-side face of an event context, alive for one firing ("EventContext").
class CxsEventContextProxy final : public CxsProxy<IHostEventContext> {
public:
    // Attached to `context`, whose lifetime is bound to the proxy: the context ends when the proxy
    // retires. Answers null (and leaves the context to the caller) when it cannot be made.
    static tvp::ComPtr<CxsObjectProxy> create(const OLECHAR* eventName, IEventContext* context);
    const OLECHAR* typeName() override { return u"EventContext"; }

protected:
    const CLSID& coclassId() const override { return CLSID_HostEventContext; }
};

class CxsView final : public CxsProxy<IView>, public IxsView, public IProvideClassInfo2 {
public:
    const OLECHAR* typeName() override { return u"View"; }
    IxsObjectProxy* newFrame(const OLECHAR* name, IScriptableObject* scriptable) override;
    IxsObjectProxy* newFeature(const OLECHAR* name, IScriptableObject* scriptable) override;

    // The indexes follow CxsView::collectionSpecs: 0 is frames, 1 is menus and menu items, 2 is
    // widgets, 3 is features. Each is a collector, so each lists matching elements from the whole
    // tree below the view.
    HRESULT STDMETHODCALLTYPE get_frames(IElementCollection** out) override { return getCollection(0, out); }
    HRESULT STDMETHODCALLTYPE get_menus(IElementCollection** out) override { return getCollection(1, out); }
    HRESULT STDMETHODCALLTYPE get_controls(IElementCollection** out) override { return getCollection(2, out); }
    HRESULT STDMETHODCALLTYPE get_features(IElementCollection** out) override { return getCollection(3, out); }

    // IProvideClassInfo2 (its IUnknown is the proxy's).
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        return queryInterface(riid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return releaseRef(); }
    HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** typeInfo) override;
    HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* guid) override;

protected:
    const CLSID& coclassId() const override { return CLSID_View; }
    const CollectionSpec* collectionSpecs(size_t* count) const override;
    HRESULT queryExtra(REFIID riid, void** object) override;
};

class CxsFrame final : public CxsProxy<IFrame>, public IxsFrame {
public:
    const OLECHAR* typeName() override { return u"Frame"; }
    IxsObjectProxy* newMenu(const OLECHAR* name, IScriptableObject* scriptable) override;
    IxsObjectProxy* newMenuItem(const OLECHAR* name, IScriptableObject* scriptable) override;
    IxsObjectProxy* newPane(const OLECHAR* name, IScriptableObject* scriptable) override;

    HRESULT STDMETHODCALLTYPE get_parent(IDispatch** out) override { return getParent(out); }
    // The indexes follow CxsFrame::collectionSpecs: 0 is menus and menu items from any depth, 1 is
    // widgets the frame registers itself, 2 is panes.
    HRESULT STDMETHODCALLTYPE get_menus(IElementCollection** out) override { return getCollection(0, out); }
    HRESULT STDMETHODCALLTYPE get_controls(IElementCollection** out) override { return getCollection(1, out); }
    HRESULT STDMETHODCALLTYPE get_panes(IElementCollection** out) override { return getCollection(2, out); }

protected:
    const CLSID& coclassId() const override { return CLSID_Frame; }
    const CollectionSpec* collectionSpecs(size_t* count) const override;
};

class CxsPane final : public CxsProxy<IPane>, public IxsPane {
public:
    const OLECHAR* typeName() override { return u"Pane"; }
    IxsObjectProxy* newPanel(const OLECHAR* name, IScriptableObject* scriptable) override;
    HRESULT STDMETHODCALLTYPE get_parent(IDispatch** out) override { return getParent(out); }
    // Only panels this pane made are listed, since its single collection is not a collector.
    HRESULT STDMETHODCALLTYPE get_panels(IElementCollection** out) override { return getCollection(0, out); }

protected:
    const CLSID& coclassId() const override { return CLSID_Pane; }
    const CollectionSpec* collectionSpecs(size_t* count) const override;
};

class CxsPanel final : public CxsProxy<IPanel>, public IxsPanel {
public:
    const OLECHAR* typeName() override { return u"Panel"; }
    IxsObjectProxy* newWidget(const OLECHAR* name, IScriptableObject* scriptable) override;
    HRESULT STDMETHODCALLTYPE get_parent(IDispatch** out) override { return getParent(out); }
    // This lists widgets this panel made; the view's controls list them as well.
    HRESULT STDMETHODCALLTYPE get_controls(IElementCollection** out) override { return getCollection(0, out); }

protected:
    const CLSID& coclassId() const override { return CLSID_Panel; }
    const CollectionSpec* collectionSpecs(size_t* count) const override;
};

class CxsWidget final : public CxsProxy<IWidget>, public IxsWidget {
public:
    // Scripts see widgets under the type name Control.
    const OLECHAR* typeName() override { return u"Control"; }
    IxsObjectProxy* newItem(const OLECHAR* name, IScriptableObject* scriptable) override;
    HRESULT STDMETHODCALLTYPE get_parent(IDispatch** out) override { return getParent(out); }
    HRESULT STDMETHODCALLTYPE get_items(IElementCollection** out) override { return getCollection(0, out); }

protected:
    const CLSID& coclassId() const override { return CLSID_Widget; }
    const CollectionSpec* collectionSpecs(size_t* count) const override;
};

// This is a leaf: it has no method that makes children.
class CxsItem final : public CxsProxy<IItem> {
public:
    const OLECHAR* typeName() override { return u"Item"; }
    HRESULT STDMETHODCALLTYPE get_parent(IDispatch** out) override { return getParent(out); }

protected:
    const CLSID& coclassId() const override { return CLSID_item; }
};

class CxsMenu final : public CxsProxy<IMenu>, public IxsMenu {
public:
    const OLECHAR* typeName() override { return u"Menu"; }
    IxsObjectProxy* newMenuItem(const OLECHAR* name, IScriptableObject* scriptable) override;
    IxsObjectProxy* newMenu(const OLECHAR* name, IScriptableObject* scriptable) override;
    HRESULT STDMETHODCALLTYPE get_parent(IDispatch** out) override { return getParent(out); }
    // Menus and menu items share one collection, in the order they registered. A submenu's own
    // items are not in it, because this spec is not a collector and the submenu is their
    // registrar.
    HRESULT STDMETHODCALLTYPE get_elements(IElementCollection** out) override { return getCollection(0, out); }

protected:
    const CLSID& coclassId() const override { return CLSID_Menu; }
    const CollectionSpec* collectionSpecs(size_t* count) const override;
};

class CxsMenuItem final : public CxsProxy<IMenuItem> {
public:
    const OLECHAR* typeName() override { return u"MenuItem"; }
    HRESULT STDMETHODCALLTYPE get_parent(IDispatch** out) override { return getParent(out); }

protected:
    const CLSID& coclassId() const override { return CLSID_MenuItem; }
};

} // namespace tavui
