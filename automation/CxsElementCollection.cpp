/*
 * Keeps its own ordered list of named elements, each holding one reference, and answers item and
 * Find by exact name or by 1-based position. Names may repeat; a name lookup takes the first
 * match. get_item reports a miss as DISP_E_MEMBERNOTFOUND and Find as S_FALSE. The enumerator is
 * built from a snapshot of the current list.
 */
#include "automation/CxsElementCollection.h"

#include <oleauto.h>
#include <tvp/VariantEnumerator.h>

namespace tavui {

tvp::ComPtr<CxsElementCollection> CxsElementCollection::create() {
    auto* collection = new CxsElementCollection();
    // Created empty; elements come only through add.
    collection->initialise(u"", nullptr, nullptr, 0);
    return tvp::ComPtr<CxsElementCollection>(collection);
}

CxsElementCollection::~CxsElementCollection() { clear(); }

void CxsElementCollection::add(const OLECHAR* name, IDispatch* element) {
    // Null elements are ignored; duplicates are kept as separate records.
    if (!element) {
        return;
    }
    m_records.push_back(Record{name ? name : u"", element});
    element->AddRef();
}

void CxsElementCollection::remove(IDispatch* element) {
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        if (it->element == element) {
            IDispatch* found = it->element;
            // Only the first matching record goes, and it is released after it has left the list.
            m_records.erase(it);
            found->Release();
            return;
        }
    }
}

void CxsElementCollection::clear() {
    while (!m_records.empty()) {
        // Each element is released after its record is gone, so code run by the release sees a
        // consistent list.
        IDispatch* element = m_records.back().element;
        m_records.pop_back();
        element->Release();
    }
}

HRESULT CxsElementCollection::select(const VARIANT& arg, IDispatch** found) {
    *found = nullptr;
    const VARIANT* value = &arg;
    VARIANT plain;
    VariantInit(&plain);
    // By-reference arguments are dereferenced into a copy that is cleared before returning.
    if (arg.vt & VT_BYREF) {
        const HRESULT hr = VariantCopyInd(&plain, &arg);
        if (FAILED(hr)) {
            return hr;
        }
        value = &plain;
    }
    HRESULT hr = S_OK;
    if (value->vt == VT_BSTR) {
        // A null BSTR compares as the empty name.
        const std::u16string_view name(value->bstrVal ? value->bstrVal : u"", SysStringLen(value->bstrVal));
        for (const Record& record : m_records) {
            if (record.name == name) {
                *found = record.element;
                break;
            }
        }
    } else {
        LONG position = 0;
        if (value->vt == VT_I4) {
            position = value->lVal;
        } else {
            VARIANT number;
            VariantInit(&number);
            // A failed conversion is returned and leaves found null.
            hr = VariantChangeType(&number, value, 0, VT_I4);
            position = number.lVal;
        }
        // Example: position 2 with 3 records picks m_records[1]; 0 or 4 finds nothing.
        if (SUCCEEDED(hr) && position >= 1 && size_t(position) <= m_records.size()) {
            *found = m_records[size_t(position) - 1].element;
        }
    }
    VariantClear(&plain);
    if (*found) {
        (*found)->AddRef();
    }
    return hr;
}

HRESULT CxsElementCollection::get_item(VARIANT arg, IDispatch** result) {
    if (!result) {
        return E_INVALIDARG;
    }
    std::lock_guard<std::recursive_mutex> hold(lock());
    const HRESULT hr = select(arg, result);
    if (FAILED(hr)) {
        return hr;
    }
    return *result ? S_OK : DISP_E_MEMBERNOTFOUND;
}

HRESULT CxsElementCollection::Find(VARIANT arg, IDispatch** result) {
    if (!result) {
        return E_INVALIDARG;
    }
    std::lock_guard<std::recursive_mutex> hold(lock());
    const HRESULT hr = select(arg, result);
    if (FAILED(hr)) {
        return hr;
    }
    return *result ? S_OK : S_FALSE;
}

HRESULT CxsElementCollection::get_count(LONG* result) {
    if (!result) {
        return E_INVALIDARG;
    }
    std::lock_guard<std::recursive_mutex> hold(lock());
    *result = LONG(m_records.size());
    return S_OK;
}

HRESULT CxsElementCollection::get__newEnum(IUnknown** result) {
    if (!result) {
        return E_INVALIDARG;
    }
    *result = nullptr;
    std::lock_guard<std::recursive_mutex> hold(lock());
    std::vector<VARIANT> items(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i) {
        items[i].vt = VT_DISPATCH;
        // The array's VARIANTs borrow the records' references and are not cleared here.
        items[i].pdispVal = m_records[i].element;
    }
    IEnumVARIANT* enumerator = nullptr;
    const HRESULT hr = tvp::createVariantEnumerator(items.data(), items.size(), &enumerator);
    if (FAILED(hr)) {
        return hr;
    }
    *result = enumerator;
    return S_OK;
}

} // namespace tavui
