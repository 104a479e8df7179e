// The script-side face of an engine collection (IScriptableCollection): count, item by the
// collection's own rule or by walking its iterators, Find, and an enumerator over the live collection.
#pragma once

#include "automation/CxsObjectProxy.h"

namespace tavui {

class CxsCollection final : public CxsProxy<IHostCollection> {
public:
    // Count 0, or 1 while attached to its engine object.
    static CxsCollection* create(const OLECHAR* name, IScriptableObject* scriptable);

    const OLECHAR* typeName() override { return u"Collection"; }

    HRESULT STDMETHODCALLTYPE get_item(VARIANT arg, VARIANT* result) override;
    HRESULT STDMETHODCALLTYPE get_count(LONG* result) override;
    HRESULT STDMETHODCALLTYPE Find(VARIANT arg, VARIANT* result) override;
    HRESULT STDMETHODCALLTYPE get__newEnum(IUnknown** result) override;

protected:
    const CLSID& coclassId() const override { return CLSID_HostCollection; }

private:
    // The engine object as a collection, or null (a retired proxy, or an object that is no collection).
    IScriptableCollection* collection();
    HRESULT lookup(const VARIANT& arg, VARIANT* result, bool walk);
};

} // namespace tavui
