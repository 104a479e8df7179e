// The in-process class registry behind CoCreateInstance, CoGetClassObject and CLSIDFromProgID.
#include <tvp/ClassRegistry.h>

#include <tvp/ComObject.h>
#include <tvp/ComPtr.h>
#include <tvp/text.h>

#include <atomic>
#include <map>
#include <new>

namespace tvp {

namespace {

// Orders GUIDs by their raw bytes, which gives the map a strict order; that order also decides the
// sequence that registeredClasses returns and that clsidFromProgId scans.
struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};

// The class object handed out for a class registered with a creation function. It forwards
// CreateInstance to that function; LockServer only counts, since nothing here is ever unloaded.
class FunctionClassFactory final : public ComObject<IClassFactory> {
public:
    explicit FunctionClassFactory(CreateInstanceFunction create) : m_create(std::move(create)) {}

    // The out pointer is nulled before the creator runs, so a creator that fails or throws leaves
    // the caller with null.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (!object) {
            return E_POINTER;
        }
        *object = nullptr;
        // A creator may throw (allocation failure); nothing may leave a COM call.
        try {
            return m_create(outer, riid, object);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_UNEXPECTED;
        }
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        m_locks += lock ? 1 : -1;
        return S_OK;
    }

private:
    std::atomic<LONG> m_locks{0};
    CreateInstanceFunction m_create;
};

} // namespace

// One registered class: the object handed out by getClassObject, its ProgID (empty means it has
// none) and a forced result that replaces the class object while it is a failure code.
struct ClassRegistry::Entry {
    std::u16string progId;
    ComPtr<IUnknown> classObject;
    HRESULT failure{S_OK};
};

struct ClassRegistry::State {
    std::map<CLSID, Entry, GuidLess> classes;
};

ClassRegistry::ClassRegistry() : m_state(new State) {}

ClassRegistry::~ClassRegistry() {
    delete m_state;
}

// Built on first use as a function-local static, so ClassRegistration objects at namespace scope
// in other files can register during their own static initialisation.
ClassRegistry& ClassRegistry::instance() {
    static ClassRegistry registry;
    return registry;
}

HRESULT ClassRegistry::registerClass(REFCLSID clsid, const char16_t* progId, CreateInstanceFunction create) {
    if (!create) {
        return E_INVALIDARG;
    }
    IClassFactory* factory = new (std::nothrow) FunctionClassFactory(std::move(create));
    if (!factory) {
        return E_OUTOFMEMORY;
    }
    // registerClassObject returns S_OK for any non-null object, so hr can only be S_OK here.
    HRESULT hr = registerClassObject(clsid, progId, factory);
    factory->Release();
    return hr;
}

HRESULT ClassRegistry::registerClassObject(REFCLSID clsid, const char16_t* progId, IUnknown* classObject) {
    if (!classObject) {
        return E_INVALIDARG;
    }
    std::u16string name = progId ? std::u16string(progId) : std::u16string();
    // A ProgID belongs to at most one class. Registering a name that another CLSID already holds,
    // compared without case, clears that class's name. For example, if A holds "app.doc" and B
    // then registers "App.Doc", A is left with no ProgID.
    if (!name.empty()) {
        for (auto& [id, entry] : m_state->classes) {
            if (!IsEqualGUID(id, clsid) && equalsIgnoreCase(entry.progId, name)) {
                entry.progId.clear();
            }
        }
    }
    // Re-registering the same CLSID overwrites its entry in place. A null or empty progId leaves
    // the class with no ProgID.
    Entry& entry = m_state->classes[clsid];
    entry.progId = std::move(name);
    entry.classObject = classObject;
    // A fresh registration drops any failure that setCreationFailure had set.
    entry.failure = S_OK;
    return S_OK;
}

bool ClassRegistry::unregisterClass(REFCLSID clsid) {
    return m_state->classes.erase(clsid) != 0;
}

bool ClassRegistry::isRegistered(REFCLSID clsid) const {
    return m_state->classes.count(clsid) != 0;
}

std::vector<CLSID> ClassRegistry::registeredClasses() const {
    std::vector<CLSID> result;
    for (const auto& [id, entry] : m_state->classes) {
        result.push_back(id);
    }
    return result;
}

// Has no effect on an unregistered CLSID. Only a FAILED code blocks creation, so passing S_OK or
// another success code restores normal behaviour.
void ClassRegistry::setCreationFailure(REFCLSID clsid, HRESULT failure) {
    auto it = m_state->classes.find(clsid);
    if (it != m_state->classes.end()) {
        it->second.failure = failure;
    }
}

HRESULT ClassRegistry::getClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    auto it = m_state->classes.find(clsid);
    if (it == m_state->classes.end()) {
        return REGDB_E_CLASSNOTREG;
    }
    if (FAILED(it->second.failure)) {
        return it->second.failure;
    }
    // Hold the class object across the call: the query may run code that removes the class.
    ComPtr<IUnknown> classObject = it->second.classObject;
    return classObject->QueryInterface(iid, object);
}

HRESULT ClassRegistry::createInstance(REFCLSID clsid, IUnknown* outer, REFIID iid, void** object) {
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    ComPtr<IClassFactory> factory;
    // Creation always goes through the class object's IClassFactory. A class added with
    // registerClassObject whose object lacks that interface fails here with its QueryInterface
    // result.
    HRESULT hr = getClassObject(clsid, IID_IClassFactory, factory.putVoid());
    if (FAILED(hr)) {
        return hr;
    }
    hr = factory->CreateInstance(outer, iid, object);
    // Keeps a factory that fails from leaving a partial pointer behind.
    if (FAILED(hr)) {
        *object = nullptr;
    }
    return hr;
}

HRESULT ClassRegistry::clsidFromProgId(std::u16string_view progId, CLSID* clsid) const {
    if (!clsid) {
        return E_INVALIDARG;
    }
    *clsid = GUID_NULL;
    if (progId.empty()) {
        return CO_E_CLASSSTRING;
    }
    // Names match without case, and registerClassObject keeps each name on a single class, so the
    // first match is the only one.
    for (const auto& [id, entry] : m_state->classes) {
        if (equalsIgnoreCase(entry.progId, progId)) {
            *clsid = id;
            return S_OK;
        }
    }
    return CO_E_CLASSSTRING;
}

// A class with an empty ProgID counts as unregistered. Passing a null progId just tests whether a
// name exists.
HRESULT ClassRegistry::progIdFromClsid(REFCLSID clsid, std::u16string* progId) const {
    auto it = m_state->classes.find(clsid);
    if (it == m_state->classes.end() || it->second.progId.empty()) {
        return REGDB_E_CLASSNOTREG;
    }
    if (progId) {
        *progId = it->second.progId;
    }
    return S_OK;
}

ClassRegistration::ClassRegistration(REFCLSID clsid, const char16_t* progId, CreateInstanceFunction create)
    : m_clsid(clsid) {
    // The result is discarded, so a failed registration goes unnoticed by the holder.
    ClassRegistry::instance().registerClass(clsid, progId, std::move(create));
}

ClassRegistration::~ClassRegistration() {
    // Removes whatever is registered under the CLSID at that moment, including a later
    // re-registration made by other code.
    ClassRegistry::instance().unregisterClass(m_clsid);
}

} // namespace tvp
