// The proxy that shows one engine object to scripts. It answers the script engine through IDispatchEx
// and the dual interface of its kind from the ZorOV type library, forwards member access to its engine
// object through IScriptableObject, keeps the members scripts add, the script handlers of the object's
// events, and its place in the tree of element collections.
//
// Lifetime: a proxy is a COM object whose count starts at 0 (the creator's first AddRef makes it 1).
// While it is attached to its engine object it holds one reference on itself, so that it lives as long
// as the object even when no script holds it. It retires when the engine object ends, when its parent
// retires, or when the bridge retires it; it then answers as empty and lives on until the last script
// reference goes.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <ZorOV.h>
#include <dispex.h>
#include <tvp/ComPtr.h>
#include <tvp/Retirement.h>

#include "automation/AttributeEntry.h"
#include "automation/IxsObjectProxy.h"
#include "automation/ObitRequests.h"
#include "automation/ProxyTypeInfo.h"

// Answered by QueryInterface of the bridge's own proxies only: the CxsObjectProxy itself, without a
// reference. It lets the bridge tell its proxies from other objects a script hands in.
DEFINE_GUID(IID_CxsObjectProxyPrivate, 0x6e0f2a41, 0x7d4b, 0x4c59, 0x9a, 0x31, 0x52, 0x8e, 0x0b, 0x7c, 0x44, 0x19);

namespace tavui {

class CxsElementCollection;

// The kinds of child an element proxy lists in its collections.
enum ChildKind : uint32_t {
    kChildFrame = 1u << 0,
    kChildMenu = 1u << 1,
    kChildMenuItem = 1u << 2,
    kChildPane = 1u << 3,
    kChildPanel = 1u << 4,
    kChildWidget = 1u << 5,
    kChildItem = 1u << 6,
    kChildFeature = 1u << 7,
};

class CxsObjectProxy : public IxsObjectProxy {
public:
    CxsObjectProxy(const CxsObjectProxy&) = delete;
    CxsObjectProxy& operator=(const CxsObjectProxy&) = delete;

    // IUnknown counting, shared by every COM face of the proxy.
    ULONG addRef() { return ++m_refs; }
    ULONG releaseRef();
    // For counted pointers to the proxy itself; the COM faces override these with the same effect.
    ULONG AddRef() { return addRef(); }
    ULONG Release() { return releaseRef(); }

    // IxsComObject.
    const OLECHAR* name() override { return m_name.c_str(); }
    CLSID* classId(CLSID* out) override;

    // IxsObjectProxy.
    void retire() override;
    IScriptableObject* getScriptable() override { return m_scriptable; }

    // IObitSource: any number of requests.
    bool addObitRequest(IObitRequest* request) override;
    bool removeObitRequest(IObitRequest* request) override;

    // IEventListener: the engine object fires an event to the script handlers.
    void fire(const OLECHAR* eventName, IEventContext* context) override;

    // IxsAttributes.
    bool addProperty(const OLECHAR* name) override;
    bool removeProperty(const OLECHAR* name) override;
    bool addMethod(const OLECHAR* name) override;
    bool removeMethod(const OLECHAR* name) override;
    bool addEvent(const OLECHAR* name) override;
    bool removeEvent(const OLECHAR* name) override;
    IxsObjectProxy* addObject(const OLECHAR* name, IScriptableObject* scriptable) override;
    bool removeObject(const OLECHAR* name) override;
    IxsObjectProxy* addCollection(const OLECHAR* name, IScriptableObject* scriptable) override;
    bool removeCollection(const OLECHAR* name) override;

    // Initialisation common to every proxy: name, members of the dispatch interface, collections,
    // parent, engine object, announcement to the parent. `kind` is what the parent lists it as.
    void initialise(const OLECHAR* name, IScriptableObject* scriptable, CxsObjectProxy* parent, uint32_t kind);

    // Bookkeeping of the requests this proxy placed elsewhere.
    void placed(CObitRequest* request) { m_placed.push_back(request); }
    void forgetPlaced(CObitRequest* request);
    // The engine object has ended: it must not be called again, not even to withdraw listeners.
    void engineObjectEnded() { m_scriptable = nullptr; }
    // Takes the child out of `collection` (an element request acting).
    void childLeft(CxsObjectProxy* child, CxsElementCollection* collection);
    bool isRetired() const { return m_retired; }
    CxsObjectProxy* parent() const { return m_parent; }

    // The proxy of an engine object, if one is attached to it.
    static CxsObjectProxy* attachedTo(IScriptableObject* scriptable);

    // Script engines open on this thread. Values and handlers that scripts left on retired proxies
    // belong to an engine; once no engine is open they are let go, which breaks the cycles a script
    // can make through them (`w.self = w`, a handler that holds its own source).
    static void engineOpened();
    static void engineClosed();

    // Bodies of the COM entry points, shared by all proxy classes.
    HRESULT getTypeInfoCount(UINT* count);
    HRESULT getTypeInfo(UINT index, LCID lcid, ITypeInfo** typeInfo);
    HRESULT getIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids);
    HRESULT invokeEx(DISPID id, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                     EXCEPINFO* excepInfo, UINT* argError);
    HRESULT getDispID(BSTR name, DWORD grfdex, DISPID* id);
    HRESULT deleteMemberByName(BSTR name, DWORD grfdex);
    HRESULT deleteMemberByDispID(DISPID id);
    HRESULT getMemberProperties(DISPID id, DWORD fetch, DWORD* flags);
    HRESULT getMemberName(DISPID id, BSTR* name);
    HRESULT getNextDispID(DWORD grfdex, DISPID id, DISPID* next);
    HRESULT getName(BSTR* out);
    HRESULT getType(BSTR* out);
    HRESULT addEventHandler(BSTR name, IDispatch* handler, IDispatch* thisObject);
    HRESULT removeEventHandler(BSTR name, IDispatch* handler, IDispatch* thisObject);
    HRESULT getParent(IDispatch** out);
    HRESULT getCollection(size_t index, IElementCollection** out);
    // Answers the interfaces every proxy has; `own` is the proxy's dispatch interface.
    HRESULT queryInterface(REFIID riid, void** object);

    // Every entry point runs under the proxy's own re-entrant section: a handler that calls back into
    // the same proxy re-enters it on the same thread.
    std::recursive_mutex& lock() { return m_lock; }

    // Runs `body` and turns an engine failure raised inside it into an automation failure, so that no
    // exception reaches the script engine.
    template <class Body> static HRESULT guarded(Body&& body);

protected:
    CxsObjectProxy();
    virtual ~CxsObjectProxy();

    // What each class adds: the collections it keeps and which children they gather, its extra
    // COM interfaces.
    struct CollectionSpec {
        uint32_t kinds;  // ChildKind bits
        bool collector;  // gathers that kind from anywhere below, not only direct children
    };
    virtual const CollectionSpec* collectionSpecs(size_t* count) const {
        *count = 0;
        return nullptr;
    }
    virtual HRESULT queryExtra(REFIID riid, void** object) { return E_NOINTERFACE; }
    // The coclass the proxy reports as its class.
    virtual const CLSID& coclassId() const = 0;
    // Creates a child element of the given class under this proxy.
    template <class Child> IxsObjectProxy* newChild(const OLECHAR* name, IScriptableObject* scriptable, uint32_t kind);

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>()(s); }
    };
    using NameMap = std::unordered_map<std::u16string, CAttributeEntry*, NameHash, std::equal_to<>>;

    void loadTypeInfo();
    // The proxies of one interface share its type-library members; a proxy makes its own entry for
    // one only when the member is first named or enumerated, which keeps short-lived proxies (event
    // contexts) cheap.
    CAttributeEntry* materialize(const ProxyTypeInfo::Member& member);
    void materializeAll();
    void attach(IScriptableObject* scriptable);
    void registerChild(uint32_t kind, CxsObjectProxy* child, const OLECHAR* name, CxsObjectProxy* registrar);
    CAttributeEntry* find(std::u16string_view name, bool caseSensitive);
    CAttributeEntry* findByDispid(DISPID id);
    void addEntry(std::unique_ptr<CAttributeEntry> entry);
    // Find-or-create for the add operations: a new entry, a deleted one of the same name for reuse,
    // or null when an active entry of that name exists.
    template <class Entry, class... Args> CAttributeEntry* findOrCreate(const OLECHAR* name, Args&&... args);
    bool removeMember(const OLECHAR* name, CAttributeEntry::Kind kind);
    IxsObjectProxy* addChild(const OLECHAR* name, IScriptableObject* scriptable, bool collection);
    void retireSteps(bool notifyScripts);
    void dropScriptValues();

    // The face through which script engines ask to hear of the proxy's retirement.
    class RetiringFace final : public IRetiringObject {
    public:
        explicit RetiringFace(CxsObjectProxy& proxy) : m_proxy(proxy) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
            return m_proxy.queryInterface(riid, object);
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return m_proxy.addRef(); }
        ULONG STDMETHODCALLTYPE Release() override { return m_proxy.releaseRef(); }
        HRESULT STDMETHODCALLTYPE AdviseRetirement(IRetirementSink* sink) override;
        HRESULT STDMETHODCALLTYPE UnadviseRetirement(IRetirementSink* sink) override;

    private:
        CxsObjectProxy& m_proxy;
    };

    std::u16string m_name;
    IScriptableObject* m_scriptable{nullptr};
    CxsObjectProxy* m_parent{nullptr};
    std::recursive_mutex m_lock;
    std::vector<std::unique_ptr<CAttributeEntry>> m_entries;
    std::map<DISPID, CAttributeEntry*> m_byDispid;
    NameMap m_byName;
    NameMap m_byLowerName;
    DISPID m_nextDispid{1};
    tvp::ComPtr<ITypeInfo> m_typeInfo;
    const ProxyTypeInfo* m_typeMembers{nullptr};
    std::vector<IObitRequest*> m_requesters;
    std::vector<CObitRequest*> m_placed;
    std::vector<CxsElementCollection*> m_collections; // counted
    ULONG m_refs{0};
    bool m_selfReferenced{false};
    bool m_retired{false};
    IScriptableObject* m_attachedKey{nullptr}; // the engine object this proxy is listed for
    RetiringFace m_retiringFace{*this};
    std::vector<IRetirementSink*> m_retirementSinks;

    friend class CDynaEvent;
    friend class CDynaChild;
    friend class CDynaProp;
    friend class CDynaMethod;
};

// The COM faces of a proxy class: its dual interface I (which derives from IHostObject), with every
// entry point forwarded to the shared bodies under the proxy's lock.
template <class I> class CxsProxy : public I, public CxsObjectProxy {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        return queryInterface(riid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return releaseRef(); }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return getTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** typeInfo) override {
        return getTypeInfo(index, lcid, typeInfo);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override {
        return getIDsOfNames(riid, names, count, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* excepInfo, UINT* argError) override {
        return invokeEx(id, lcid, flags, params, result, excepInfo, argError);
    }
    HRESULT STDMETHODCALLTYPE GetDispID(BSTR name, DWORD grfdex, DISPID* id) override {
        return getDispID(name, grfdex, id);
    }
    HRESULT STDMETHODCALLTYPE InvokeEx(DISPID id, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                       EXCEPINFO* excepInfo, IServiceProvider*) override {
        return invokeEx(id, lcid, flags, params, result, excepInfo, nullptr);
    }
    HRESULT STDMETHODCALLTYPE DeleteMemberByName(BSTR name, DWORD grfdex) override {
        return deleteMemberByName(name, grfdex);
    }
    HRESULT STDMETHODCALLTYPE DeleteMemberByDispID(DISPID id) override { return deleteMemberByDispID(id); }
    HRESULT STDMETHODCALLTYPE GetMemberProperties(DISPID id, DWORD fetch, DWORD* flags) override {
        return getMemberProperties(id, fetch, flags);
    }
    HRESULT STDMETHODCALLTYPE GetMemberName(DISPID id, BSTR* name) override { return getMemberName(id, name); }
    HRESULT STDMETHODCALLTYPE GetNextDispID(DWORD grfdex, DISPID id, DISPID* next) override {
        return getNextDispID(grfdex, id, next);
    }
    HRESULT STDMETHODCALLTYPE GetNameSpaceParent(IUnknown** parent) override {
        if (parent) {
            *parent = nullptr;
        }
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_name(BSTR* out) override { return getName(out); }
    HRESULT STDMETHODCALLTYPE AddEventHandler(BSTR name, IDispatch* handler, IDispatch* thisObject) override {
        return addEventHandler(name, handler, thisObject);
    }
    HRESULT STDMETHODCALLTYPE RemoveEventHandler(BSTR name, IDispatch* handler, IDispatch* thisObject) override {
        return removeEventHandler(name, handler, thisObject);
    }
    HRESULT STDMETHODCALLTYPE get_type(BSTR* out) override { return getType(out); }

    IDispatch* dispatch() override { return static_cast<I*>(this); }
    const IID* interfaceId() override { return &tvp::InterfaceTraits<I>::iid(); }
};

template <class Body> HRESULT CxsObjectProxy::guarded(Body&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return DISP_E_EXCEPTION;
    }
}

} // namespace tavui
