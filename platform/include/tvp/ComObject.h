// The IUnknown half of a COM object that answers one interface and the interfaces that one derives from:
// interface lookup and a thread-safe reference count that deletes the object when it reaches zero.
//   class Enumerator final : public tvp::ComObject<IEnumVARIANT> { ... };
//   class Host final : public tvp::ComObject<IDispatchEx, IDispatch> { ... };
// Each interface named needs TV_DECLARE_IID. A new object starts with one reference, owned by its creator.
#pragma once

#include <unknwn.h>

#include <atomic>

namespace tvp {

template <class Interface, class... Bases> class ComObject : public Interface {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object) {
            return E_POINTER;
        }
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, InterfaceTraits<Interface>::iid()) ||
            (IsEqualIID(riid, InterfaceTraits<Bases>::iid()) || ...)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_refs;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    ComObject() = default;
    // Objects die through Release only.
    virtual ~ComObject() = default;

private:
    std::atomic<ULONG> m_refs{1};
};

} // namespace tvp
