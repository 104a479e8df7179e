// IUnknown, IClassFactory and the glue that lets C++ code name an interface's IID from its type.
#pragma once

#include <guiddef.h>
#include <winerror.h>
#include <type_traits>

namespace tvp {
// Maps an interface type to its IID; TV_DECLARE_IID specialises it next to each interface.
template <class T> struct InterfaceTraits;
} // namespace tvp

// TV_DECLARE_IID opens namespace tvp to specialise the traits, so it must be used at global scope (never
// inside a namespace or a class), right after the interface it names.
#define TV_DECLARE_IID(Iface, iidConstant)                                                                   \
    namespace tvp {                                                                                          \
    template <> struct InterfaceTraits<Iface> {                                                              \
        static const IID& iid() { return iidConstant; }                                                      \
    };                                                                                                       \
    }

#define __uuidof_type(T) (::tvp::InterfaceTraits<T>::iid())
#define IID_PPV_ARGS(pp)                                                                                     \
    ::tvp::InterfaceTraits<                                                                                  \
        std::remove_cv_t<std::remove_pointer_t<std::remove_reference_t<decltype(*(pp))>>>>::iid(),           \
        reinterpret_cast<void**>(pp)

#define STDMETHOD(method) virtual HRESULT STDMETHODCALLTYPE method
#define STDMETHOD_(type, method) virtual type STDMETHODCALLTYPE method
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define STDAPI extern "C" HRESULT STDAPICALLTYPE
#define STDAPI_(type) extern "C" type STDAPICALLTYPE
#define PURE = 0

DEFINE_GUID(IID_IUnknown, 0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
DEFINE_GUID(IID_IClassFactory, 0x00000001, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

// COM interfaces are abstract classes without virtual destructors: the vtable holds exactly the
// methods in declaration order, as a separately compiled peer expects.
struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
};
typedef IUnknown* LPUNKNOWN;
TV_DECLARE_IID(IUnknown, IID_IUnknown)

struct IClassFactory : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) = 0;
};
typedef IClassFactory* LPCLASSFACTORY;
TV_DECLARE_IID(IClassFactory, IID_IClassFactory)
