// The collections of the view's elements (frames, panes, panels, controls, items, menus, features):
// proxies listed by name in the order they registered, found by name or 1-based position.
#pragma once

#include <string>
#include <vector>

#include "automation/CxsObjectProxy.h"

namespace tavui {

class CxsElementCollection final : public CxsProxy<IElementCollection> {
public:
    // A new, empty collection with one reference for the caller.
    static tvp::ComPtr<CxsElementCollection> create();

    const OLECHAR* typeName() override { return u"ElementCollection"; }

    // A string selects the first element of exactly that name; anything else is converted to a
    // number and selects by 1-based position.
    HRESULT STDMETHODCALLTYPE get_item(VARIANT arg, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE get_count(LONG* result) override;
    HRESULT STDMETHODCALLTYPE Find(VARIANT arg, IDispatch** result) override;
    // An enumerator over a copy of the elements taken now: later changes do not reach it.
    HRESULT STDMETHODCALLTYPE get__newEnum(IUnknown** result) override;

    void add(const OLECHAR* name, IDispatch* element);
    void remove(IDispatch* element);
    // Releases every element, the last first.
    void clear();
    size_t size() const { return m_records.size(); }

protected:
    const CLSID& coclassId() const override { return CLSID_ElementCollection; }

private:
    CxsElementCollection() = default;
    ~CxsElementCollection() override;
    HRESULT select(const VARIANT& arg, IDispatch** found);

    struct Record {
        std::u16string name;
        IDispatch* element; // counted
    };
    std::vector<Record> m_records;
};

} // namespace tavui
