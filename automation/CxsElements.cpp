/*
 * Builds the proxies of the view tree and decides where each child is listed. Each newX method
 * goes through newChild, which either reuses the proxy already attached to the engine object or
 * makes one with makeProxy, giving this proxy as parent and a child kind; initialise then
 * registers the child up the parent chain. Each class's collectionSpecs table lists its
 * collections in the order its get_ accessors index them, giving the kinds each one takes and
 * whether it also collects registrations made further down. createView and
 * CxsEventContextProxy::create make proxies with no parent, which no collection lists.
 */
#include "automation/CxsElements.h"

#include "automation/ProxyTypeInfo.h"
#include "script/IEventContext.h"

namespace tavui {

template <class Child>
IxsObjectProxy* CxsObjectProxy::newChild(const OLECHAR* name, IScriptableObject* scriptable, uint32_t kind) {
    // An engine object that is already shown keeps its proxy. The proxy is answered unchanged,
    // with no new parent and no second registration, so it stays listed only where it was first
    // registered.
    if (CxsObjectProxy* existing = attachedTo(scriptable)) {
        return existing;
    }
    return makeProxy<Child>(name, scriptable, this, kind);
}

IxsObjectProxy* createView(const OLECHAR* name, IScriptableObject* scriptable) {
    // This is the root of the tree: it has no parent, and kind 0 keeps initialise from registering
    // it anywhere.
    if (CxsObjectProxy* existing = CxsObjectProxy::attachedTo(scriptable)) {
        return existing;
    }
    return makeProxy<CxsView>(name, scriptable, nullptr, 0);
}

tvp::ComPtr<CxsObjectProxy> CxsEventContextProxy::create(const OLECHAR* eventName, IEventContext* context) {
    tvp::ComPtr<CxsObjectProxy> proxy(makeProxy<CxsEventContextProxy>(eventName, context, nullptr, 0));
    // All three checks must hold: the proxy is not yet retired, it is attached to this very
    // context (attach leaves it without one when the context refuses its obit request), and the
    // context agrees to bind its lifetime.
    if (!proxy->isRetired() && proxy->getScriptable() == context && context->bindLifetime(proxy.get())) {
        return proxy;
    }
    // The context would outlive its proxy: leave it to the caller, who ends it.
    proxy->engineObjectEnded();
    // Retiring withdraws the obit request and the attached-map entry placed by attach, and drops
    // the self-reference.
    proxy->retire();
    return nullptr;
}

// View ---------------------------------------------------------------------------------------------

const CxsObjectProxy::CollectionSpec* CxsView::collectionSpecs(size_t* count) const {
    // Registration walks up from the registrar, and a collector takes matching children from any
    // depth. Example: a panel registering a widget adds it to its own controls, because the
    // registrar is itself. The pane above has no widget entry. The frame's widget entry is not a
    // collector and skips it. The view's controls, a collector, takes it too.
    static const CollectionSpec specs[] = {
        {kChildFrame, true},
        {kChildMenu | kChildMenuItem, true},
        {kChildWidget, true},
        {kChildFeature, true},
    };
    *count = 4;
    return specs;
}

IxsObjectProxy* CxsView::newFrame(const OLECHAR* name, IScriptableObject* scriptable) {
    return newChild<CxsFrame>(name, scriptable, kChildFrame);
}

IxsObjectProxy* CxsView::newFeature(const OLECHAR* name, IScriptableObject* scriptable) {
    return newChild<CxsFeatureProxy>(name, scriptable, kChildFeature);
}

HRESULT CxsView::queryExtra(REFIID riid, void** object) {
    // Both interfaces get the IProvideClassInfo2 face, whose reference is counted on the proxy
    // through addRef.
    if (IsEqualIID(riid, IID_IProvideClassInfo) || IsEqualIID(riid, IID_IProvideClassInfo2)) {
        *object = static_cast<IProvideClassInfo2*>(this);
        addRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT CxsView::GetClassInfo(ITypeInfo** typeInfo) {
    if (!typeInfo) {
        return E_POINTER;
    }
    const ProxyTypeInfo* info = ProxyTypeInfo::forInterface(CLSID_View);
    *typeInfo = info ? info->typeInfo.get() : nullptr;
    if (!*typeInfo) {
        return TYPE_E_ELEMENTNOTFOUND;
    }
    (*typeInfo)->AddRef();
    return S_OK;
}

// Whatever kind is asked, no GUID is given: the output, if any, is zeroed and the call fails.
HRESULT CxsView::GetGUID(DWORD, GUID* guid) {
    if (guid) {
        *guid = GUID_NULL;
    }
    return E_FAIL;
}

// Frame, pane, panel, widget, menu ---------------------------------------------------------------

const CxsObjectProxy::CollectionSpec* CxsFrame::collectionSpecs(size_t* count) const {
    // Menus and menu items under any submenu reach the frame's first collection. Its widget
    // collection takes only widgets that the frame itself registers.
    static const CollectionSpec specs[] = {
        {kChildMenu | kChildMenuItem, true},
        {kChildWidget, false},
        {kChildPane, true},
    };
    *count = 3;
    return specs;
}

IxsObjectProxy* CxsFrame::newMenu(const OLECHAR* name, IScriptableObject* scriptable) {
    return newChild<CxsMenu>(name, scriptable, kChildMenu);
}

IxsObjectProxy* CxsFrame::newMenuItem(const OLECHAR* name, IScriptableObject* scriptable) {
    return newChild<CxsMenuItem>(name, scriptable, kChildMenuItem);
}

IxsObjectProxy* CxsFrame::newPane(const OLECHAR* name, IScriptableObject* scriptable) {
    return newChild<CxsPane>(name, scriptable, kChildPane);
}

const CxsObjectProxy::CollectionSpec* CxsPane::collectionSpecs(size_t* count) const {
    static const CollectionSpec specs[] = {{kChildPanel, false}};
    *count = 1;
    return specs;
}

IxsObjectProxy* CxsPane::newPanel(const OLECHAR* name, IScriptableObject* scriptable) {
    return newChild<CxsPanel>(name, scriptable, kChildPanel);
}

const CxsObjectProxy::CollectionSpec* CxsPanel::collectionSpecs(size_t* count) const {
    static const CollectionSpec specs[] = {{kChildWidget, false}};
    *count = 1;
    return specs;
}

IxsObjectProxy* CxsPanel::newWidget(const OLECHAR* name, IScriptableObject* scriptable) {
    return newChild<CxsWidget>(name, scriptable, kChildWidget);
}

const CxsObjectProxy::CollectionSpec* CxsWidget::collectionSpecs(size_t* count) const {
    static const CollectionSpec specs[] = {{kChildItem, false}};
    *count = 1;
    return specs;
}

IxsObjectProxy* CxsWidget::newItem(const OLECHAR* name, IScriptableObject* scriptable) {
    return newChild<CxsItem>(name, scriptable, kChildItem);
}

const CxsObjectProxy::CollectionSpec* CxsMenu::collectionSpecs(size_t* count) const {
    static const CollectionSpec specs[] = {{kChildMenu | kChildMenuItem, false}};
    *count = 1;
    return specs;
}

IxsObjectProxy* CxsMenu::newMenuItem(const OLECHAR* name, IScriptableObject* scriptable) {
    return newChild<CxsMenuItem>(name, scriptable, kChildMenuItem);
}

IxsObjectProxy* CxsMenu::newMenu(const OLECHAR* name, IScriptableObject* scriptable) {
    return newChild<CxsMenu>(name, scriptable, kChildMenu);
}

} // namespace tavui
