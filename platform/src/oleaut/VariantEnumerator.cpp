// An IEnumVARIANT over its own copy of a list of variants.
#include <tvp/VariantEnumerator.h>

#include <tvp/ComObject.h>

#include <oleauto.h>

#include <memory>
#include <new>
#include <vector>

namespace tvp {

namespace {

// The copied items, shared by an enumerator and its clones (which only differ in position).
class Items {
public:
    // Clears each copied variant once, when the last enumerator sharing these items goes away,
    // releasing its strings and object references.
    ~Items() {
        for (auto& item : values) {
            VariantClear(&item);
        }
    }
    std::vector<VARIANT> values;
};

// Each enumerator has its own position over shared, read-only items.
class VariantEnumerator final : public ComObject<IEnumVARIANT> {
public:
    VariantEnumerator(std::shared_ptr<const Items> items, size_t position)
        : m_items(std::move(items)), m_position(position) {}

    // Every fetched element is a fresh copy that the caller must clear. If a copy fails, the
    // earlier ones are cleared and the position is moved back by the count fetched, so the call
    // leaves no trace. Example: 5 items, position 3, celt 4 fetches 2, leaves the position at 5
    // and returns S_FALSE.
    HRESULT STDMETHODCALLTYPE Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override {
        if (pCeltFetched) {
            *pCeltFetched = 0;
        }
        if (celt && !rgVar) {
            return E_INVALIDARG;
        }
        // Without a place for the count only one element may be asked for.
        if (celt > 1 && !pCeltFetched) {
            return E_INVALIDARG;
        }
        ULONG fetched = 0;
        const auto& values = m_items->values;
        while (fetched < celt && m_position < values.size()) {
            VariantInit(&rgVar[fetched]);
            HRESULT hr = VariantCopy(&rgVar[fetched], &values[m_position]);
            if (FAILED(hr)) {
                for (ULONG k = 0; k < fetched; ++k) {
                    VariantClear(&rgVar[k]);
                }
                m_position -= fetched;
                return hr;
            }
            ++fetched;
            ++m_position;
        }
        if (pCeltFetched) {
            *pCeltFetched = fetched;
        }
        return fetched == celt ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override {
        // The position never passes the item count, so this subtraction cannot wrap.
        size_t left = m_items->values.size() - m_position;
        if (celt > left) {
            m_position = m_items->values.size();
            return S_FALSE;
        }
        m_position += celt;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        m_position = 0;
        return S_OK;
    }
    // The clone shares the items and starts at the current position; after that, the two move
    // independently.
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** ppEnum) override {
        if (!ppEnum) {
            return E_POINTER;
        }
        *ppEnum = new (std::nothrow) VariantEnumerator(m_items, m_position);
        return *ppEnum ? S_OK : E_OUTOFMEMORY;
    }

private:
    ~VariantEnumerator() = default;

    std::shared_ptr<const Items> m_items;
    size_t m_position;
};

} // namespace

// Each item is copied through VariantCopyInd, so a by-reference item is stored as the value it
// points at, and the caller's array is not needed afterwards.
HRESULT createVariantEnumerator(const VARIANT* items, size_t count, IEnumVARIANT** enumerator) {
    if (!enumerator || (count && !items)) {
        return E_INVALIDARG;
    }
    *enumerator = nullptr;
    try {
        auto copy = std::make_shared<Items>();
        copy->values.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            VARIANT value;
            VariantInit(&value);
            HRESULT hr = VariantCopyInd(&value, &items[i]);
            if (FAILED(hr)) {
                return hr;
            }
            copy->values.push_back(value);
        }
        *enumerator = new VariantEnumerator(std::move(copy), 0);
    } catch (const std::bad_alloc&) {
        // The allocation can fail in make_shared, reserve, push_back or new; the copies already
        // stored are cleared when the shared Items is destroyed.
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

} // namespace tvp
