/*
 * Exposes an engine collection to scripts through a proxy. get_item and Find take the proxy lock
 * and run lookup inside guarded. Lookup first asks the engine's own item rule; for get_item only,
 * when that answers E_NOTIMPL, it walks the engine's iterators by a 1-based position. get__newEnum
 * hands out an enumerator that holds the proxy's dispatch and an engine iterator, and that checks
 * on each step that the proxy still has its engine object.
 */
#include "automation/CxsCollection.h"

#include <oleauto.h>
#include <tvp/ComObject.h>

#include "automation/CxsElements.h"
#include "automation/CxsParameters.h"

namespace tavui {

namespace {

// Walks an engine collection through its iterators. It owns the iterators it holds and deletes them
// when it ends.
class CollectionEnumerator final : public tvp::ComObject<IEnumVARIANT> {
public:
    CollectionEnumerator(IDispatch* owner, IScriptableCollection* collection, IScriptableCollectionIterator* at)
        : m_owner(owner), m_collection(collection), m_at(at) {}

    HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* items, ULONG* fetched) override {
        if (fetched) {
            *fetched = 0;
        }
        if (count && !items) {
            return E_INVALIDARG;
        }
        ULONG done = 0;
        // A fresh end iterator is fetched and released on each step, so the walk follows the
        // collection as it is now.
        while (done < count && live() && m_at) {
            IScriptableCollectionIterator* end = m_collection->end();
            const bool more = end && m_at->notEqual(end);
            if (end) {
                end->release();
            }
            if (!more) {
                break;
            }
            VariantInit(&items[done]);
            CxsValue value;
            // The element is written straight into the caller's slot through the value object.
            value.init(nullptr, &items[done]);
            m_at->get(&value);
            m_at->next();
            ++done;
        }
        if (fetched) {
            *fetched = done;
        }
        // Example: asking for 3 with 2 elements left fills 2, sets fetched to 2 and answers
        // S_FALSE.
        return done == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        for (ULONG i = 0; i < count; ++i) {
            VARIANT item;
            VariantInit(&item);
            ULONG fetched = 0;
            // Skips one element at a time through Next, clearing each fetched value; running out
            // early answers S_FALSE.
            Next(1, &item, &fetched);
            VariantClear(&item);
            if (fetched == 0) {
                return S_FALSE;
            }
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        if (!live()) {
            return E_FAIL;
        }
        replace(m_collection->begin());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** out) override {
        if (!out) {
            return E_POINTER;
        }
        *out = nullptr;
        if (!live()) {
            return E_FAIL;
        }
        *out = new CollectionEnumerator(m_owner.get(), m_collection, m_at ? m_at->clone() : nullptr);
        return S_OK;
    }

private:
    ~CollectionEnumerator() override { replace(nullptr); }
    // The engine collection is used only while its proxy still shows it: a retired proxy's collection
    // may be gone.
    bool live() {
        IxsObjectProxy* proxy = proxyOf(m_owner.get());
        return proxy && proxy->getScriptable() != nullptr;
    }
    void replace(IScriptableCollectionIterator* at) {
        // An iterator held after the proxy has retired is dropped without a release, since its
        // collection may be gone.
        if (m_at && live()) {
            m_at->release();
        }
        m_at = at;
    }

    tvp::ComPtr<IDispatch> m_owner;
    IScriptableCollection* m_collection;
    IScriptableCollectionIterator* m_at;
};

} // namespace

CxsCollection* CxsCollection::create(const OLECHAR* name, IScriptableObject* scriptable) {
    return makeProxy<CxsCollection>(name, scriptable, nullptr, 0);
}

IScriptableCollection* CxsCollection::collection() {
    return dynamic_cast<IScriptableCollection*>(getScriptable());
}

HRESULT CxsCollection::lookup(const VARIANT& arg, VARIANT* result, bool walk) {
    IScriptableCollection* engine = collection();
    if (!engine) {
        return E_FAIL;
    }
    // A bit-for-bit copy wrapped as the single positional argument for the engine's item rule.
    VARIANT argument = arg;
    DISPPARAMS params{&argument, nullptr, 1, 0};
    CxsValue value;
    value.init(&params, result);
    HRESULT hr = engine->item(&value);
    // Anything other than E_NOTIMPL, or any answer when walking is not allowed, is final.
    if (hr != E_NOTIMPL || !walk) {
        return hr;
    }
    VARIANT number;
    VariantInit(&number);
    hr = VariantChangeType(&number, &argument, 0, VT_I4);
    if (FAILED(hr)) {
        return hr;
    }
    // Positions are 1-based; zero and negatives fail.
    if (number.lVal < 1) {
        return E_FAIL;
    }
    IScriptableCollectionIterator* at = engine->begin();
    IScriptableCollectionIterator* end = engine->end();
    hr = E_FAIL;
    if (at && end) {
        // Example: position 3 over 2 elements: one next reaches the second element, the next
        // reaches end, and the end check leaves hr at E_FAIL.
        LONG steps = number.lVal - 1;
        while (steps > 0 && at->notEqual(end)) {
            at->next();
            --steps;
        }
        if (at->notEqual(end)) {
            CxsValue element;
            element.init(nullptr, result);
            hr = at->get(&element);
        }
    }
    if (at) {
        at->release();
    }
    if (end) {
        end->release();
    }
    return hr;
}

HRESULT CxsCollection::get_item(VARIANT arg, VARIANT* result) {
    if (!result) {
        return E_INVALIDARG;
    }
    std::lock_guard<std::recursive_mutex> hold(lock());
    return guarded([&] { return lookup(arg, result, true); });
}

HRESULT CxsCollection::Find(VARIANT arg, VARIANT* result) {
    if (!result) {
        return E_INVALIDARG;
    }
    std::lock_guard<std::recursive_mutex> hold(lock());
    return guarded([&] {
        const HRESULT hr = lookup(arg, result, false);
        // Find turns a missing element into S_FALSE instead of an error.
        return hr == DISP_E_MEMBERNOTFOUND ? S_FALSE : hr;
    });
}

HRESULT CxsCollection::get_count(LONG* result) {
    if (!result) {
        return E_INVALIDARG;
    }
    std::lock_guard<std::recursive_mutex> hold(lock());
    IScriptableCollection* engine = collection();
    if (!engine) {
        return E_FAIL;
    }
    return guarded([&] {
        *result = engine->count();
        return S_OK;
    });
}

HRESULT CxsCollection::get__newEnum(IUnknown** result) {
    if (!result) {
        return E_INVALIDARG;
    }
    *result = nullptr;
    std::lock_guard<std::recursive_mutex> hold(lock());
    IScriptableCollection* engine = collection();
    if (!engine) {
        return E_FAIL;
    }
    return guarded([&] {
        *result = new CollectionEnumerator(dispatch(), engine, engine->begin());
        return S_OK;
    });
}

} // namespace tavui
