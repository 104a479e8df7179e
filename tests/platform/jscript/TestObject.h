// A scriptable host object for the engine's tests, modelled on the automation proxies the driver UI
// engine publishes: an IDispatchEx with a member table of properties, methods, child objects, stored
// values (expandos) and events, a collection face (item, count, Find, _newEnum) and a call log.
#pragma once

#include <dispex.h>
#include <oleauto.h>
#include <tvp/ComPtr.h>

#include "harness/ScriptTestObject.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace jstest {

using tvp::ComPtr;

// Arguments of one method call, first argument first.
using MethodArgs = std::vector<const VARIANT*>;
using MethodBody = std::function<HRESULT(const MethodArgs& args, VARIANT* result, EXCEPINFO* excepInfo)>;

class TestObject final : public harness::ScriptTestObject {
public:
    enum class Kind { TypedProperty, TypedMethod, Property, Method, Child, Expando, Event };

    static ComPtr<TestObject> create(std::u16string name = u"obj");

    // Member table. Typed members stand for type-library members (fixed identifiers, flags 0x2A2A with
    // get or call made positive); the others are dynamic members with the next free identifier.
    DISPID addProperty(const std::u16string& name, const VARIANT& initial);
    DISPID addMethod(const std::u16string& name, MethodBody body);
    DISPID addChild(const std::u16string& name, TestObject* child);
    DISPID addEvent(const std::u16string& name);
    // Makes the object a collection: item (DISPID_VALUE, a property read with one parameter, so
    // declared in the type information), count, Find and _newEnum over `elements`.
    void makeCollection();
    void addElement(const std::u16string& name, TestObject* element);

    // Fires an event: every handler record gets Invoke(DISPID_VALUE, DISPATCH_METHOD) with (source,
    // null context, event name) and DISPID_THIS when the record has a this-object. Failures of
    // handlers are collected, not passed on.
    std::vector<HRESULT> fire(const std::u16string& eventName);
    int handlerRecords(const std::u16string& eventName) const;

    // Invokes a stored value (expando) as a method, as engine code does (DISPID_THIS = this object).
    HRESULT invokeMember(const std::u16string& name, VARIANT* result);
    // The stored value of a member (property or expando); VT_EMPTY when there is none.
    const VARIANT& value(const std::u16string& name) const;

    // Drops stored values and handler records, as a host does when its object retires; this breaks
    // the cycles an object that stores its own method values (or handlers holding it) would form.
    void retire();

    std::vector<std::string>& log() { return m_log; }
    const std::u16string& name() const { return m_name; }

    // One piece of type information, declaring the typed members.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** typeInfo) override;
    HRESULT STDMETHODCALLTYPE GetDispID(BSTR name, DWORD grfdex, DISPID* id) override;
    HRESULT STDMETHODCALLTYPE InvokeEx(DISPID id, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                       EXCEPINFO* excepInfo, IServiceProvider* caller) override;
    HRESULT STDMETHODCALLTYPE DeleteMemberByName(BSTR name, DWORD grfdex) override;
    HRESULT STDMETHODCALLTYPE DeleteMemberByDispID(DISPID id) override;
    HRESULT STDMETHODCALLTYPE GetMemberProperties(DISPID id, DWORD fetch, DWORD* flags) override;
    HRESULT STDMETHODCALLTYPE GetMemberName(DISPID id, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE GetNextDispID(DWORD grfdex, DISPID id, DISPID* next) override;

private:
    struct Member {
        std::u16string name;
        DISPID id{0};
        Kind kind{Kind::Property};
        VARIANT value{};
        bool deleted{false};
        MethodBody body;
        ComPtr<TestObject> child;
    };
    struct HandlerRecord {
        std::u16string event;
        ComPtr<IDispatch> handler;
        ComPtr<IDispatch> thisObject;
        int count{1};
    };

    explicit TestObject(std::u16string name);
    ~TestObject();
    Member* find(DISPID id);
    Member* findByName(const std::u16string& name, bool caseSensitive);
    Member& add(const std::u16string& name, Kind kind, DISPID id);
    DWORD flagsOf(const Member& m) const;
    HRESULT call(Member& m, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo);
    HRESULT collectionItem(const VARIANT* arg, bool find, VARIANT* result);
    void installHandlerMethods();

    std::u16string m_name;
    std::map<DISPID, Member> m_members;
    DISPID m_nextId{1};
    bool m_collection{false};
    std::vector<std::pair<std::u16string, ComPtr<TestObject>>> m_elements;
    std::vector<HandlerRecord> m_handlers;
    std::vector<std::string> m_log;
};

// An automation object that has IDispatch only: "value" (property, DISPID 1), "twice" (method, 2),
// and a default value (DISPID_VALUE read) "plain".
class PlainObject final : public IDispatch {
public:
    static ComPtr<PlainObject> create();
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** typeInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* excepInfo, UINT* argError) override;
    LONG value{7};

private:
    PlainObject() = default;
    ~PlainObject() = default;
    ULONG m_refs{1};
};

// Text of a log entry for an invoke: "invoke <id> <flags> <positional>/<named>".
std::string invokeEntry(DISPID id, WORD flags, const DISPPARAMS* params);
std::u16string bstrText(BSTR s);
VARIANT makeI4(LONG v);
VARIANT makeBstr(const char16_t* s);

} // namespace jstest
