/*
 * Runs the life and members of every script proxy. An attached proxy is held by a self-reference
 * and by a per-thread map that keeps one proxy per engine object. Obit requests, each listed both
 * on the proxy that placed it and on the one it watches, tie child to parent, collections to their
 * members and proxy to engine object, so retiring one proxy retires its children and removes it
 * from every collection. Members come from the type library, made into entries on first lookup, or
 * are added at run time. Retired proxies' script values are dropped once no engine is open.
 */
#include "automation/CxsObjectProxy.h"

#include <utility>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include <oleauto.h>
#include <tavui/host.h>

#include "automation/CxsCollection.h"
#include "automation/CxsElementCollection.h"
#include "automation/CxsElements.h"
#include "automation/ProxyTypeInfo.h"
#include "script/IEventContext.h"

namespace tavui {

namespace {

// The proxies attached to engine objects, so that one engine object has one proxy: a second proxy
// would take over the object's single retirement slot, and the first would outlive the object.
// Everything runs on one thread.
std::unordered_map<IScriptableObject*, CxsObjectProxy*>& attachedProxies() {
    static thread_local std::unordered_map<IScriptableObject*, CxsObjectProxy*> proxies;
    return proxies;
}

std::u16string lowerCase(std::u16string_view name) { return lowerCaseName(name); }

struct ThreadState {
    // Every live proxy of the thread, from construction to destruction, so that engineClosed can
    // reach the retired ones.
    std::unordered_set<CxsObjectProxy*> proxies;
    // Engines opened and not yet closed. While this is above 0, retired proxies keep their script
    // values.
    int openEngines{0};
};

ThreadState& threadState() {
    static thread_local ThreadState state;
    return state;
}

// Passed to entries in place of a null DISPPARAMS, so that call always gets an argument block.
const DISPPARAMS kNoParams{nullptr, nullptr, 0, 0};

} // namespace

// ---------------------------------------------------------------------------------------------------
// Lifetime

ULONG CxsObjectProxy::releaseRef() {
    // The new count is kept in a local, so the return reads no member of a deleted proxy.
    const ULONG left = --m_refs;
    if (left == 0) {
        delete this;
    }
    return left;
}

CxsObjectProxy::CxsObjectProxy() { threadState().proxies.insert(this); }

void CxsObjectProxy::engineOpened() { ++threadState().openEngines; }

void CxsObjectProxy::engineClosed() {
    ThreadState& state = threadState();
    // Example: a count of 2 becomes 1 and returns. A count of 1 becomes 0 and drops values. An
    // unmatched close at 0 stays at 0 and drops values too.
    if (state.openEngines > 0 && --state.openEngines > 0) {
        return;
    }
    // Each retired proxy is held while its values go: letting go of one may end another.
    std::vector<tvp::ComPtr<CxsObjectProxy>> retired;
    // The proxies are gathered first because dropping values can destroy proxies, and each
    // destructor erases itself from state.proxies, which would otherwise be under iteration.
    for (CxsObjectProxy* proxy : state.proxies) {
        if (proxy->m_retired && proxy->m_refs > 0) {
            retired.emplace_back(proxy);
        }
    }
    for (const auto& proxy : retired) {
        proxy->dropScriptValues();
    }
}

void CxsObjectProxy::dropScriptValues() {
    // Script entries lose their values and events lose their handlers. The entries themselves
    // stay, so their dispids keep naming the same members.
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    for (const auto& entry : m_entries) {
        if (entry->kind() == CAttributeEntry::Kind::Script) {
            static_cast<CScriptEntry*>(entry.get())->clearValue();
        } else if (entry->kind() == CAttributeEntry::Kind::Event) {
            static_cast<CDynaEvent*>(entry.get())->dropHandlers();
        }
    }
}

CxsObjectProxy::~CxsObjectProxy() {
    threadState().proxies.erase(this);
    // A proxy that never retired (never attached, or refused by its engine object) still has to
    // withdraw what it placed and tell whoever watches it.
    if (!m_retired) {
        m_retired = true;
        // false: a dying proxy fires no onRetire and skips dropScriptValues, because its entries
        // are cleared just below.
        retireSteps(false);
    }
    // Entries go before the collections they may name.
    m_byDispid.clear();
    m_byName.clear();
    m_byLowerName.clear();
    m_entries.clear();
}

CxsObjectProxy* CxsObjectProxy::attachedTo(IScriptableObject* scriptable) {
    if (!scriptable) {
        return nullptr;
    }
    auto& proxies = attachedProxies();
    const auto it = proxies.find(scriptable);
    return it == proxies.end() ? nullptr : it->second;
}

void CxsObjectProxy::initialise(const OLECHAR* name, IScriptableObject* scriptable, CxsObjectProxy* parent,
                                uint32_t kind) {
    m_name = name ? name : u"";
    loadTypeInfo();
    size_t count = 0;
    // There is one collection per spec, at the spec's index, which is the number the get_
    // accessors pass to getCollection. registerChild reads the specs again.
    const CollectionSpec* specs = collectionSpecs(&count);
    for (size_t i = 0; i < count; ++i) {
        // detach hands the collection's only reference to m_collections, and retireSteps releases
        // it.
        m_collections.push_back(CxsElementCollection::create().detach());
    }
    (void)specs;
    if (parent) {
        m_parent = parent;
        // The request is placed on the parent: when the parent retires, the request retires this
        // proxy, so a subtree retires with its root.
        auto* request = new CParentObitRequest(this, parent);
        if (parent->addObitRequest(request)) {
            placed(request);
        } else {
            delete request;
        }
    }
    attach(scriptable);
    // Kind 0 marks a proxy that no collection lists.
    if (parent && kind) {
        parent->registerChild(kind, this, m_name.c_str(), parent);
    }
}

void CxsObjectProxy::attach(IScriptableObject* scriptable) {
    if (!scriptable) {
        return;
    }
    auto* request = new CPartnerObitRequest(this, scriptable);
    if (!scriptable->addObitRequest(request)) {
        // An object that will not say when it ends cannot be called safely later: the proxy stays
        // without it, as a retired one would.
        delete request;
        return;
    }
    m_scriptable = scriptable;
    placed(request);
    // The self-reference keeps the proxy alive while it stays attached; retireSteps drops it.
    addRef();
    m_selfReferenced = true;
    // Another proxy attached later to the same object would overwrite this entry, which is why
    // retireSteps erases the entry only while it still names this proxy.
    attachedProxies()[scriptable] = this;
    m_attachedKey = scriptable;
}

void CxsObjectProxy::registerChild(uint32_t kind, CxsObjectProxy* child, const OLECHAR* name,
                                   CxsObjectProxy* registrar) {
    size_t count = 0;
    const CollectionSpec* specs = collectionSpecs(&count);
    for (size_t i = 0; i < count && i < m_collections.size(); ++i) {
        // A collection takes the child when its kinds match and either this proxy is the registrar
        // or the collection collects from below.
        if (!(specs[i].kinds & kind) || !(registrar == this || specs[i].collector)) {
            continue;
        }
        CxsElementCollection* collection = m_collections[i];
        collection->add(name, child->dispatch());
        // Each listing gets its own request on the child. When the child retires, it is therefore
        // removed from every collection that took it, at every level.
        auto* request = new CElementObitRequest(this, child, collection);
        if (child->addObitRequest(request)) {
            placed(request);
        } else {
            delete request;
        }
    }
    // The walk continues up with the same registrar, so ancestors see the child as registered
    // below them.
    if (m_parent) {
        m_parent->registerChild(kind, child, name, registrar);
    }
}

void CxsObjectProxy::forgetPlaced(CObitRequest* request) {
    const auto it = std::find(m_placed.begin(), m_placed.end(), request);
    if (it != m_placed.end()) {
        m_placed.erase(it);
    }
}

void CxsObjectProxy::childLeft(CxsObjectProxy* child, CxsElementCollection* collection) {
    for (const auto& owned : m_collections) {
        // A collection this proxy no longer owns is left alone.
        if (owned == collection) {
            collection->remove(child->dispatch());
            return;
        }
    }
}

bool CxsObjectProxy::addObitRequest(IObitRequest* request) {
    if (!request) {
        return false;
    }
    // Every non-null request is accepted, duplicates included. It stays listed until it is told of
    // retirement or its placer cancels it.
    m_requesters.push_back(request);
    return true;
}

bool CxsObjectProxy::removeObitRequest(IObitRequest* request) {
    const auto it = std::find(m_requesters.begin(), m_requesters.end(), request);
    if (it == m_requesters.end()) {
        return false;
    }
    m_requesters.erase(it);
    return true;
}

void CxsObjectProxy::retire() {
    // Retiring twice does nothing.
    if (m_retired) {
        return;
    }
    m_retired = true;
    // The last reference may be the self-reference dropped at the end.
    addRef();
    retireSteps(true);
    releaseRef();
}

void CxsObjectProxy::retireSteps(bool notifyScripts) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // An engine object that still lives must not call a retired proxy's handlers.
    if (m_scriptable) {
        for (const auto& entry : m_entries) {
            if (entry->kind() == CAttributeEntry::Kind::Event) {
                static_cast<CDynaEvent*>(entry.get())->stopListening(m_scriptable, this);
            }
        }
    }
    // The map entry is erased only if it still names this proxy.
    if (IScriptableObject* key = std::exchange(m_attachedKey, nullptr)) {
        auto& proxies = attachedProxies();
        const auto it = proxies.find(key);
        if (it != proxies.end() && it->second == this) {
            proxies.erase(it);
        }
    }
    m_scriptable = nullptr;
    // Requests this proxy placed on others are withdrawn, last placed first. cancel removes each
    // one from its target and deletes it.
    while (!m_placed.empty()) {
        CObitRequest* request = m_placed.back();
        m_placed.pop_back();
        request->cancel();
    }
    for (auto it = m_collections.rbegin(); it != m_collections.rend(); ++it) {
        (*it)->clear();
    }
    while (!m_collections.empty()) {
        CxsElementCollection* collection = m_collections.back();
        m_collections.pop_back();
        collection->Release();
    }
    m_parent = nullptr;
    // onRetire runs after the collections and parent are gone, so its handlers see no parent and
    // only empty collections.
    if (notifyScripts) {
        if (CAttributeEntry* entry = find(u"onRetire", true)) {
            entry->fire(*this, nullptr);
        }
    }
    // The front is read again each round. A notified owner that retires cancels its other requests
    // on this proxy, which removes them from m_requesters mid-loop.
    while (!m_requesters.empty()) {
        IObitRequest* request = m_requesters.front();
        m_requesters.erase(m_requesters.begin());
        request->retired();
    }
    // Script engines that wrap the proxy may now let go of their wrappers. A sink may advise or
    // unadvise while it is told, so the list is taken first.
    if (!m_retirementSinks.empty()) {
        const auto sinks = std::move(m_retirementSinks);
        m_retirementSinks.clear();
        IUnknown* identity = dispatch();
        for (IRetirementSink* sink : sinks) {
            sink->OnRetired(identity);
        }
    }
    // While any engine is open the values stay, and engineClosed drops them when the last engine
    // closes.
    if (notifyScripts && threadState().openEngines == 0) {
        dropScriptValues();
    }
    if (std::exchange(m_selfReferenced, false)) {
        // The caller holds a reference of its own (retire) or the count is already 0 (destruction,
        // which never reaches here with a self-reference).
        --m_refs;
    }
}

HRESULT CxsObjectProxy::RetiringFace::AdviseRetirement(IRetirementSink* sink) {
    if (!sink) {
        return E_POINTER;
    }
    // A sink advised after retirement would never be told, so it is refused.
    if (m_proxy.m_retired) {
        return E_UNEXPECTED;
    }
    m_proxy.m_retirementSinks.push_back(sink);
    return S_OK;
}

// This removes one matching registration, and answers S_FALSE when the sink was not advised.
HRESULT CxsObjectProxy::RetiringFace::UnadviseRetirement(IRetirementSink* sink) {
    auto& sinks = m_proxy.m_retirementSinks;
    const auto it = std::find(sinks.begin(), sinks.end(), sink);
    if (it == sinks.end()) {
        return S_FALSE;
    }
    sinks.erase(it);
    return S_OK;
}

CLSID* CxsObjectProxy::classId(CLSID* out) {
    if (out) {
        *out = coclassId();
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Member tables

void CxsObjectProxy::loadTypeInfo() {
    const ProxyTypeInfo* info = ProxyTypeInfo::forInterface(*interfaceId());
    // Without type information the proxy has only run-time members, and getTypeInfo fails.
    if (!info) {
        return;
    }
    m_typeInfo = info->typeInfo;
    m_typeMembers = info;
    // Run-time members get dispids above every type library member.
    m_nextDispid = std::max(m_nextDispid, info->nextDispid);
}

CAttributeEntry* CxsObjectProxy::materialize(const ProxyTypeInfo::Member& member) {
    // Each type library member becomes an entry once, on its first lookup, keyed by its dispid.
    if (CAttributeEntry* existing = m_byDispid.count(member.id) ? m_byDispid[member.id] : nullptr) {
        return existing;
    }
    addEntry(std::make_unique<CTypeInfoEntry>(member.name, member.id, m_typeInfo.get(), member.flags));
    return m_byDispid[member.id];
}

void CxsObjectProxy::materializeAll() {
    if (!m_typeMembers) {
        return;
    }
    for (const auto& member : m_typeMembers->members) {
        materialize(member);
    }
}

// Deleted entries are found too; callers decide whether a deleted member counts.
CAttributeEntry* CxsObjectProxy::find(std::u16string_view name, bool caseSensitive) {
    if (caseSensitive) {
        if (const auto it = m_byName.find(name); it != m_byName.end()) {
            return it->second;
        }
        if (m_typeMembers) {
            for (const auto& member : m_typeMembers->members) {
                if (member.name == name) {
                    return materialize(member);
                }
            }
        }
        return nullptr;
    }
    const std::u16string lower = lowerCase(name);
    if (const auto it = m_byLowerName.find(lower); it != m_byLowerName.end()) {
        return it->second;
    }
    if (m_typeMembers) {
        for (const auto& member : m_typeMembers->members) {
            if (member.lowerName == lower) {
                return materialize(member);
            }
        }
    }
    return nullptr;
}

CAttributeEntry* CxsObjectProxy::findByDispid(DISPID id) {
    if (const auto it = m_byDispid.find(id); it != m_byDispid.end()) {
        return it->second;
    }
    if (m_typeMembers) {
        for (const auto& member : m_typeMembers->members) {
            if (member.id == id) {
                return materialize(member);
            }
        }
    }
    return nullptr;
}

void CxsObjectProxy::addEntry(std::unique_ptr<CAttributeEntry> entry) {
    CAttributeEntry* raw = entry.get();
    const DISPID id = raw->dispid();
    m_byDispid[id] = raw;
    m_byName[raw->name()] = raw;
    m_byLowerName[lowerCase(raw->name())] = raw;
    // Example: adding id 5 while the next id is 3 moves it to 6. An id of 1 << 28 or more leaves
    // it unchanged.
    if (m_nextDispid <= id && id < (1 << 28)) {
        m_nextDispid = id + 1;
    }
    m_entries.push_back(std::move(entry));
}

template <class Entry, class... Args>
CAttributeEntry* CxsObjectProxy::findOrCreate(const OLECHAR* name, Args&&... args) {
    // A name in use, in any case, is refused unless its entry was deleted. A deleted entry is
    // handed back for reviving and keeps its dispid and kind. Example: after removeProperty(u"x"),
    // addMethod(u"X") gets the deleted property and fails the kind check.
    if (CAttributeEntry* existing = find(name, false)) {
        return existing->isDeleted() ? existing : nullptr;
    }
    // The new entry takes m_nextDispid, and addEntry then moves m_nextDispid past it.
    auto entry = std::make_unique<Entry>(std::u16string(name), m_nextDispid, std::forward<Args>(args)...);
    CAttributeEntry* raw = entry.get();
    addEntry(std::move(entry));
    return raw;
}

bool CxsObjectProxy::addProperty(const OLECHAR* name) {
    if (!name) {
        return false;
    }
    CAttributeEntry* entry = findOrCreate<CDynaProp>(name);
    if (!entry || entry->kind() != CAttributeEntry::Kind::Property) {
        return false;
    }
    entry->revive();
    return true;
}

bool CxsObjectProxy::addMethod(const OLECHAR* name) {
    if (!name) {
        return false;
    }
    CAttributeEntry* entry = findOrCreate<CDynaMethod>(name);
    if (!entry || entry->kind() != CAttributeEntry::Kind::Method) {
        return false;
    }
    entry->revive();
    return true;
}

bool CxsObjectProxy::addEvent(const OLECHAR* name) {
    if (!name) {
        return false;
    }
    CAttributeEntry* entry = findOrCreate<CDynaEvent>(name, false);
    if (!entry || entry->kind() != CAttributeEntry::Kind::Event) {
        return false;
    }
    entry->revive();
    return true;
}

bool CxsObjectProxy::removeMember(const OLECHAR* name, CAttributeEntry::Kind) {
    // The kind is not checked: any member of that name is marked deleted, whichever remove was
    // called.
    CAttributeEntry* entry = name ? find(name, false) : nullptr;
    if (!entry) {
        return false;
    }
    entry->markDeleted();
    return true;
}

bool CxsObjectProxy::removeProperty(const OLECHAR* name) { return removeMember(name, CAttributeEntry::Kind::Property); }
bool CxsObjectProxy::removeMethod(const OLECHAR* name) { return removeMember(name, CAttributeEntry::Kind::Method); }
bool CxsObjectProxy::removeEvent(const OLECHAR* name) { return removeMember(name, CAttributeEntry::Kind::Event); }

IxsObjectProxy* CxsObjectProxy::addChild(const OLECHAR* name, IScriptableObject* scriptable, bool collection) {
    // One engine object, one proxy: an object published again is shown through the proxy it has.
    CxsObjectProxy* existing = attachedTo(scriptable);
    CxsObjectProxy* child = existing;
    if (!child) {
        child = collection ? static_cast<CxsObjectProxy*>(CxsCollection::create(name, scriptable))
                           : static_cast<CxsObjectProxy*>(CxsHostObject::create(name, scriptable));
    }
    if (!child) {
        return nullptr;
    }
    if (!name || !*name) {
        // An anonymous object, for a method's result: the script's reference is its first one.
        return child;
    }
    CAttributeEntry* entry = findOrCreate<CDynaChild>(name, collection);
    const auto wanted = collection ? CAttributeEntry::Kind::Collection : CAttributeEntry::Kind::Object;
    if (!entry || entry->kind() != wanted) {
        // Only a proxy made here is retired; an existing one stays with its engine object.
        if (!existing) {
            child->retire();
        }
        return nullptr;
    }
    static_cast<CDynaChild*>(entry)->setChild(child);
    return child;
}

IxsObjectProxy* CxsObjectProxy::addObject(const OLECHAR* name, IScriptableObject* scriptable) {
    return addChild(name, scriptable, false);
}

IxsObjectProxy* CxsObjectProxy::addCollection(const OLECHAR* name, IScriptableObject* scriptable) {
    return addChild(name, scriptable, true);
}

bool CxsObjectProxy::removeObject(const OLECHAR* name) {
    CAttributeEntry* entry = name ? find(name, false) : nullptr;
    // Only an object entry qualifies here; a collection entry needs removeCollection.
    if (!entry || entry->kind() != CAttributeEntry::Kind::Object) {
        return false;
    }
    tvp::ComPtr<CxsObjectProxy> child;
    // The child taken from the entry is retired, then released when child leaves scope.
    child.attach(static_cast<CDynaChild*>(entry)->takeChild());
    if (child) {
        child->retire();
    }
    return true;
}

bool CxsObjectProxy::removeCollection(const OLECHAR* name) {
    CAttributeEntry* entry = name ? find(name, false) : nullptr;
    if (!entry || entry->kind() != CAttributeEntry::Kind::Collection) {
        return false;
    }
    tvp::ComPtr<CxsObjectProxy> child;
    child.attach(static_cast<CDynaChild*>(entry)->takeChild());
    if (child) {
        child->retire();
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Events from the engine object

void CxsObjectProxy::fire(const OLECHAR* eventName, IEventContext* context) {
    // The handlers may release the last reference on this proxy; it is kept until the lock is left.
    tvp::ComPtr<IDispatch> keep(dispatch());
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // The lookup is case-sensitive, so the event must be fired under its exact name.
    CAttributeEntry* entry = eventName ? find(eventName, true) : nullptr;
    try {
        if (entry && entry->kind() == CAttributeEntry::Kind::Event) {
            entry->fire(*this, context);
            return;
        }
    } catch (...) {
        // The firing code must not see a failure of the script side; the context has been ended by
        // the entry's own clean-up.
        return;
    }
    // The context belongs to this side once fireEvent handed it over, handlers or not.
    if (context) {
        context->release();
    }
}

// ---------------------------------------------------------------------------------------------------
// COM entry points

HRESULT CxsObjectProxy::queryInterface(REFIID riid, void** object) {
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    if (IsEqualIID(riid, IID_CxsObjectProxyPrivate)) {
        *object = this;
        return S_OK;
    }
    // The retiring face is a separate object, but its reference is counted on the proxy.
    if (IsEqualIID(riid, IID_IRetiringObject)) {
        *object = static_cast<IRetiringObject*>(&m_retiringFace);
        addRef();
        return S_OK;
    }
    // IUnknown and every dispatch interface share the pointer from dispatch(), which is also the
    // identity that retirement sinks are told.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IDispatchEx) ||
        IsEqualIID(riid, IID_IHostObject) || IsEqualIID(riid, *interfaceId())) {
        *object = dispatch();
        addRef();
        return S_OK;
    }
    // Subclasses answer further interfaces, and any failure leaves the output null.
    const HRESULT hr = queryExtra(riid, object);
    if (FAILED(hr)) {
        *object = nullptr;
    }
    return hr;
}

HRESULT CxsObjectProxy::getTypeInfoCount(UINT* count) {
    if (!count) {
        return E_INVALIDARG;
    }
    *count = 1;
    return S_OK;
}

HRESULT CxsObjectProxy::getTypeInfo(UINT, LCID, ITypeInfo** typeInfo) {
    if (!typeInfo) {
        return E_INVALIDARG;
    }
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    *typeInfo = m_typeInfo.get();
    if (!*typeInfo) {
        // The library could not be loaded: there is nothing to describe the proxy with.
        return TYPE_E_ELEMENTNOTFOUND;
    }
    (*typeInfo)->AddRef();
    return S_OK;
}

HRESULT CxsObjectProxy::getIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (count && (!names || !ids)) {
        return E_INVALIDARG;
    }
    // Each name is copied into a BSTR because getDispID measures it with SysStringLen. Lookups are
    // case-insensitive, and the first failure stops the loop with earlier ids already written.
    for (UINT i = 0; i < count; ++i) {
        BSTR name = SysAllocString(names[i]);
        // A null name is not a memory failure; getDispID then answers DISP_E_UNKNOWNNAME.
        if (!name && names[i]) {
            return E_OUTOFMEMORY;
        }
        const HRESULT hr = getDispID(name, fdexNameCaseInsensitive, &ids[i]);
        SysFreeString(name);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

HRESULT CxsObjectProxy::invokeEx(DISPID id, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                 EXCEPINFO* excepInfo, UINT* argError) {
    // A handler run by the member may release the script's last reference on this proxy; it is kept
    // until the lock is left.
    tvp::ComPtr<IDispatch> keep(dispatch());
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CAttributeEntry* entry = findByDispid(id);
    if (!entry) {
        return DISP_E_UNKNOWNNAME;
    }
    DISPPARAMS none = kNoParams;
    DISPPARAMS* args = params ? params : &none;
    return guarded([&] { return entry->call(*this, lcid, flags, args, result, excepInfo, argError); });
}

HRESULT CxsObjectProxy::getDispID(BSTR name, DWORD grfdex, DISPID* id) {
    if (!id) {
        return E_INVALIDARG;
    }
    *id = DISPID_UNKNOWN;
    if (!name) {
        return DISP_E_UNKNOWNNAME;
    }
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return guarded([&]() -> HRESULT {
        const std::u16string_view text(name, SysStringLen(name));
        const bool caseSensitive = (grfdex & fdexNameCaseSensitive) != 0;
        CAttributeEntry* entry = find(text, caseSensitive);
        if (!entry && m_scriptable) {
            // The engine object is asked with the name exactly as written.
            const std::u16string exact(text);
            // When the engine object answers true, the lookup is repeated to find a member it
            // added through the proxy it was given.
            if (m_scriptable->describeName(exact.c_str(), this)) {
                entry = find(text, caseSensitive);
            }
        }
        // A script entry is created only when no member of the name exists in any case. Example:
        // with "foo" present, a case-sensitive ensure of "Foo" creates nothing and fails.
        if (!entry && (grfdex & fdexNameEnsure) && !find(text, false)) {
            addEntry(std::make_unique<CScriptEntry>(std::u16string(text), m_nextDispid));
            entry = find(text, caseSensitive);
        }
        // A deleted entry is still answered when fdexNameEnsure asks for it.
        if (!entry || (!(grfdex & fdexNameEnsure) && entry->isDeleted())) {
            return DISP_E_UNKNOWNNAME;
        }
        *id = entry->dispid();
        return S_OK;
    });
}

HRESULT CxsObjectProxy::deleteMemberByName(BSTR name, DWORD grfdex) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // The answer is S_OK even for an unknown name. The entry is only marked deleted, so its dispid
    // stays taken and a later add revives it.
    if (name) {
        if (CAttributeEntry* entry =
                find(std::u16string_view(name, SysStringLen(name)), (grfdex & fdexNameCaseSensitive) != 0)) {
            entry->markDeleted();
        }
    }
    return S_OK;
}

HRESULT CxsObjectProxy::deleteMemberByDispID(DISPID id) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (CAttributeEntry* entry = findByDispid(id)) {
        entry->markDeleted();
    }
    return S_OK;
}

HRESULT CxsObjectProxy::getMemberProperties(DISPID id, DWORD fetch, DWORD* flags) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CAttributeEntry* entry = findByDispid(id);
    if (!entry || entry->isDeleted()) {
        return DISP_E_UNKNOWNNAME;
    }
    if (!flags) {
        return E_INVALIDARG;
    }
    *flags = entry->memberProperties(fetch);
    return S_OK;
}

HRESULT CxsObjectProxy::getMemberName(DISPID id, BSTR* name) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!name) {
        return E_INVALIDARG;
    }
    *name = nullptr;
    CAttributeEntry* entry = findByDispid(id);
    if (!entry || entry->isDeleted()) {
        return DISP_E_UNKNOWNNAME;
    }
    *name = SysAllocStringLen(entry->name().data(), UINT(entry->name().size()));
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT CxsObjectProxy::getNextDispID(DWORD grfdex, DISPID id, DISPID* next) {
    if (!next) {
        return E_INVALIDARG;
    }
    *next = DISPID_STARTENUM;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Type library members are made into entries first, so the enumeration lists them even if they
    // were never looked up.
    materializeAll();
    auto it = m_byDispid.begin();
    if (id != DISPID_STARTENUM) {
        it = m_byDispid.find(id);
        // An id not in the table ends the enumeration rather than failing it.
        if (it == m_byDispid.end()) {
            return S_FALSE;
        }
        ++it;
    }
    for (; it != m_byDispid.end(); ++it) {
        CAttributeEntry* entry = it->second;
        if (entry->isDeleted()) {
            continue;
        }
        const DWORD flags = entry->memberProperties(grfdexPropAll);
        // With fdexEnumAll, every live member qualifies; otherwise only members that pass the
        // property mask and cannot be called qualify.
        if (grfdex == fdexEnumAll || ((flags & 0x15) && (flags & fdexPropCannotCall))) {
            *next = it->first;
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CxsObjectProxy::getName(BSTR* out) {
    if (!out) {
        return E_INVALIDARG;
    }
    *out = SysAllocStringLen(m_name.data(), UINT(m_name.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CxsObjectProxy::getType(BSTR* out) {
    if (!out) {
        return E_INVALIDARG;
    }
    *out = SysAllocString(typeName());
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CxsObjectProxy::addEventHandler(BSTR name, IDispatch* handler, IDispatch* thisObject) {
    if (!handler) {
        return E_INVALIDARG;
    }
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return guarded([&]() -> HRESULT {
        // A null name is treated as an empty one.
        const std::u16string text(name ? name : u"", name ? SysStringLen(name) : 0);
        if (CAttributeEntry* entry = find(text, true)) {
            return entry->addHandler(*this, handler, thisObject);
        }
        // Any proxy gains onRetire on demand: the first handler creates its event entry, which
        // retireSteps fires.
        if (text == u"onRetire") {
            addEntry(std::make_unique<CDynaEvent>(text, m_nextDispid, true));
            return find(text, true)->addHandler(*this, handler, thisObject);
        }
        if (m_scriptable && m_scriptable->describeName(text.c_str(), this)) {
            if (CAttributeEntry* entry = find(text, true)) {
                return entry->addHandler(*this, handler, thisObject);
            }
        }
        return DISP_E_UNKNOWNNAME;
    });
}

HRESULT CxsObjectProxy::removeEventHandler(BSTR name, IDispatch* handler, IDispatch* thisObject) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CAttributeEntry* entry = name ? find(std::u16string_view(name, SysStringLen(name)), true) : nullptr;
    if (!entry) {
        return DISP_E_UNKNOWNNAME;
    }
    return guarded([&] { return entry->removeHandler(*this, handler, thisObject); });
}

HRESULT CxsObjectProxy::getParent(IDispatch** out) {
    if (!out) {
        return E_INVALIDARG;
    }
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    *out = m_parent ? m_parent->dispatch() : nullptr;
    if (!*out) {
        return S_FALSE;
    }
    (*out)->AddRef();
    return S_OK;
}

HRESULT CxsObjectProxy::getCollection(size_t index, IElementCollection** out) {
    if (!out) {
        return E_INVALIDARG;
    }
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    *out = nullptr;
    // Indexes past this class's collections also get the empty answer.
    if (index < m_collections.size()) {
        *out = m_collections[index];
        (*out)->AddRef();
        return S_OK;
    }
    // A retired element lists nothing: it answers with a new, empty collection.
    auto empty = CxsElementCollection::create();
    *out = empty.detach();
    return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// Retirement notices

void CObitRequest::retired() {
    // forgetPlaced comes first, so if act retires the owner, the owner's cancel loop no longer
    // reaches this request, which is deleted here.
    m_owner->forgetPlaced(this);
    act();
    delete this;
}

void CObitRequest::cancel() {
    // The target drops the request before it is deleted, so it never tells a freed request.
    m_target->removeObitRequest(this);
    delete this;
}

void CPartnerObitRequest::act() {
    // The owner learns that its engine object has ended before it retires.
    m_owner->engineObjectEnded();
    m_owner->retire();
}

// A child retires with its parent.
void CParentObitRequest::act() { m_owner->retire(); }

CElementObitRequest::CElementObitRequest(CxsObjectProxy* owner, CxsObjectProxy* child,
                                         CxsElementCollection* collection)
    : CObitRequest(owner, child), m_child(child), m_collection(collection) {}

// The child leaves the collection this request was placed for.
void CElementObitRequest::act() { m_owner->childLeft(m_child, m_collection); }

} // namespace tavui
