// The platform's in-process class registry: what CoCreateInstance, CoGetClassObject and
// CLSIDFromProgID consult. Platform and engine code register their creatable classes here under a
// CLSID and optionally a ProgID; tests can remove a class or make its creation fail.
#pragma once

#include <tvp/export.h>

#include <unknwn.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tvp {

// Creates an object of a class: outer is the controlling object when aggregating (null otherwise);
// the object is returned through its interface iid in *object.
using CreateInstanceFunction = std::function<HRESULT(IUnknown* outer, REFIID iid, void** object)>;

class TVP_EXPORT ClassRegistry {
public:
    static ClassRegistry& instance();

    // Registers a class, replacing an earlier registration of the same CLSID. progId may be null or
    // empty; a ProgID already used by another class moves to this one. E_INVALIDARG without a creator.
    HRESULT registerClass(REFCLSID clsid, const char16_t* progId, CreateInstanceFunction create);
    // Registers a ready-made class object (normally an IClassFactory), which the registry holds a
    // reference to until the class is removed.
    HRESULT registerClassObject(REFCLSID clsid, const char16_t* progId, IUnknown* classObject);
    // False when the class was not registered.
    bool unregisterClass(REFCLSID clsid);
    bool isRegistered(REFCLSID clsid) const;
    std::vector<CLSID> registeredClasses() const;

    // Makes every creation of the class (and every request for its class object) fail with `failure`
    // until it is called again with S_OK. For tests of creation failures.
    void setCreationFailure(REFCLSID clsid, HRESULT failure);

    // The class object of a registered class through interface iid; REGDB_E_CLASSNOTREG otherwise.
    HRESULT getClassObject(REFCLSID clsid, REFIID iid, void** object);
    HRESULT createInstance(REFCLSID clsid, IUnknown* outer, REFIID iid, void** object);
    // ProgIDs compare without regard to case. CO_E_CLASSSTRING when none matches.
    HRESULT clsidFromProgId(std::u16string_view progId, CLSID* clsid) const;
    // REGDB_E_CLASSNOTREG when the class is unknown or has no ProgID.
    HRESULT progIdFromClsid(REFCLSID clsid, std::u16string* progId) const;

    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

private:
    ClassRegistry();
    ~ClassRegistry();
    struct Entry;
    struct State;
    State* m_state;
};

// Registers a class for its own lifetime: a namespace-scope instance registers at load time and
// removes the class when the module is unloaded.
class TVP_EXPORT ClassRegistration {
public:
    ClassRegistration(REFCLSID clsid, const char16_t* progId, CreateInstanceFunction create);
    ~ClassRegistration();
    ClassRegistration(const ClassRegistration&) = delete;
    ClassRegistration& operator=(const ClassRegistration&) = delete;

private:
    CLSID m_clsid;
};

} // namespace tvp
