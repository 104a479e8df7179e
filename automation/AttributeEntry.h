// The members of a proxy. Every member is an entry object owned by its proxy: a function of the
// proxy's type-library interface, a property, method or event of its engine object, a child object or
// collection that engine code published, or a value a script stored. Deleting a member only marks its
// entry; a later add of the same kind, an ensuring lookup or a store revives it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <dispex.h>
#include <oaidl.h>
#include <tvp/ComPtr.h>

#include "script/IScriptableObject.h"

namespace tavui {

class CxsObjectProxy;
class IEventContext;

class CAttributeEntry {
public:
    enum class Kind { Base, TypeInfo, Property, Method, Event, Object, Collection, Script };

    CAttributeEntry(std::u16string name, DISPID dispid) : m_name(std::move(name)), m_dispid(dispid) {}
    virtual ~CAttributeEntry() = default;
    CAttributeEntry(const CAttributeEntry&) = delete;
    CAttributeEntry& operator=(const CAttributeEntry&) = delete;

    virtual DISPID dispid() const { return m_dispid; }
    virtual const std::u16string& name() const { return m_name; }
    DWORD memberProperties(DWORD fetch) const { return flags() & fetch; }
    HRESULT markDeleted() {
        m_deleted = true;
        return S_OK;
    }
    bool isDeleted() const { return m_deleted; }
    virtual void revive() { m_deleted = false; }
    virtual Kind kind() const { return Kind::Base; }

    // One call from the script engine, through Invoke or InvokeEx alike.
    virtual HRESULT call(CxsObjectProxy& proxy, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* excepInfo, UINT* argError) {
        return E_FAIL;
    }
    virtual HRESULT addHandler(CxsObjectProxy& proxy, IDispatch* handler, IDispatch* thisObject) {
        return E_FAIL;
    }
    virtual HRESULT removeHandler(CxsObjectProxy& proxy, IDispatch* handler, IDispatch* thisObject) {
        return E_FAIL;
    }
    virtual void fire(CxsObjectProxy& proxy, IEventContext* context) {}

protected:
    virtual DWORD flags() const { return 0x2A2A; }

private:
    std::u16string m_name;
    DISPID m_dispid;
    bool m_deleted{false};
};

// A function of the proxy's dispatch interface, called through its type information.
class CTypeInfoEntry final : public CAttributeEntry {
public:
    CTypeInfoEntry(std::u16string name, DISPID dispid, ITypeInfo* typeInfo, DWORD flags)
        : CAttributeEntry(std::move(name), dispid), m_typeInfo(typeInfo), m_flags(flags) {}
    Kind kind() const override { return Kind::TypeInfo; }
    HRESULT call(CxsObjectProxy& proxy, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argError) override;
    void addFlags(DWORD flags) { m_flags |= flags; }

protected:
    DWORD flags() const override { return m_flags; }

private:
    tvp::ComPtr<ITypeInfo> m_typeInfo;
    DWORD m_flags;
};

class CDynaProp final : public CAttributeEntry {
public:
    using CAttributeEntry::CAttributeEntry;
    Kind kind() const override { return Kind::Property; }
    HRESULT call(CxsObjectProxy& proxy, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argError) override;

protected:
    DWORD flags() const override { return 0x2AA5; }
};

class CDynaMethod final : public CAttributeEntry {
public:
    using CAttributeEntry::CAttributeEntry;
    Kind kind() const override { return Kind::Method; }
    HRESULT call(CxsObjectProxy& proxy, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argError) override;

protected:
    DWORD flags() const override { return 0x29AA; }
};

class CDynaEvent final : public CAttributeEntry {
public:
    CDynaEvent(std::u16string name, DISPID dispid, bool persistent)
        : CAttributeEntry(std::move(name), dispid), m_persistent(persistent) {}
    ~CDynaEvent() override;
    Kind kind() const override { return Kind::Event; }
    HRESULT addHandler(CxsObjectProxy& proxy, IDispatch* handler, IDispatch* thisObject) override;
    HRESULT removeHandler(CxsObjectProxy& proxy, IDispatch* handler, IDispatch* thisObject) override;
    void fire(CxsObjectProxy& proxy, IEventContext* context) override;
    // Withdraws the proxy's listener registration from an engine object that still lives.
    void stopListening(IScriptableObject* scriptable, IEventListener* listener);
    // Lets go of every handler (the script engine they belong to has closed).
    void dropHandlers();

protected:
    DWORD flags() const override { return 0x2AAA; }

private:
    struct Handler {
        IDispatch* handler;
        IDispatch* thisObject;
        int32_t count;
    };
    bool hasLiveHandlers() const;
    void dropDeadHandlers();

    std::vector<std::unique_ptr<Handler>> m_handlers;
    int32_t m_firingDepth{0};
    bool m_persistent;
    bool m_listening{false};
};

// A named child object or collection published by engine code. The child is held with a reference
// while it is the member, so that a child whose engine object would not keep it alive cannot be used
// after its end; an object child is watched and leaves the member when it retires.
class CDynaChild final : public CAttributeEntry {
public:
    CDynaChild(std::u16string name, DISPID dispid, bool collection);
    ~CDynaChild() override;
    Kind kind() const override { return m_collection ? Kind::Collection : Kind::Object; }
    HRESULT call(CxsObjectProxy& proxy, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argError) override;
    void setChild(CxsObjectProxy* child);
    // Takes the child out (the entry becomes deleted) and answers it, still counted, for the caller
    // to retire and release.
    CxsObjectProxy* takeChild();
    void childRetired();

protected:
    DWORD flags() const override { return 0x29A9; }

private:
    class Watch;
    bool m_collection;
    CxsObjectProxy* m_child{nullptr};
    Watch* m_watch{nullptr};
};

// A value a script stored on the proxy.
class CScriptEntry final : public CAttributeEntry {
public:
    CScriptEntry(std::u16string name, DISPID dispid);
    ~CScriptEntry() override;
    Kind kind() const override { return Kind::Script; }
    HRESULT call(CxsObjectProxy& proxy, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argError) override;
    // Lets go of the stored value (the script engine that stored it has closed).
    void clearValue();

protected:
    DWORD flags() const override { return 0x2A15; }

private:
    VARIANT m_value;
};

} // namespace tavui
