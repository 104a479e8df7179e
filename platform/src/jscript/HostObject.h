// A host automation object as script sees it.
#pragma once

#include <dispex.h>
#include <duktape/duktape.h>
#include <tvp/ComPtr.h>
#include <tvp/Retirement.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tvp::js {

class ScriptRuntime;

// Every IDispatch that reaches script becomes one script object per COM identity (the IUnknown the
// object answers), so `a === b` holds whenever both name the same host object. That object is an ES
// Proxy over a target that holds this record; the shared handler's traps turn script operations into
// automation calls:
//   read  obj.name     GetDispID(name, fdexNameCaseSensitive); a name the object does not know reads
//                      as undefined. A member that can be called but not read (a method), or a property
//                      read that takes parameters (a collection's item), reads as a member reference:
//                      a function bound to the member that is not invoked by the read, so `obj.m(1)`
//                      costs one DISPATCH_METHOD call and `var f = obj.m; f()` works. Anything else is
//                      one DISPATCH_PROPERTYGET.
//   write obj.name = v GetDispID(name, fdexNameCaseSensitive | fdexNameEnsure), then DISPATCH_PROPERTYPUT
//                      with the value as the named DISPID_PROPERTYPUT argument. PROPERTYPUT is used for
//                      object values too (not PUTREF): objects that accept both treat them alike, and
//                      servers that only know PROPERTYPUT keep working.
//   'name' in obj      GetDispID(name, fdexNameCaseSensitive) succeeds.
//   delete obj.name    DeleteMemberByName(name, fdexNameCaseSensitive). A later read resolves the name
//                      afresh and so gives undefined, as for any name the object does not know.
// A name resolved once keeps its dispatch identifier for the object's life (an identifier never
// changes while the object lives), so repeated accesses ask the host only for the operation itself.
// Only names the host knows are kept; a deletion through script forgets the name, and a kept
// identifier that the host no longer knows is looked up again.
//   for (k in obj)     GetNextDispID(fdexEnumDefault) from DISPID_STARTENUM with GetMemberName.
//   obj(args)          Invoke(DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET): a collection's item
//                      or a method value. Only objects that may have a default member are callable.
//   obj.m(args)        one InvokeEx(id, DISPATCH_METHOD) through the member reference (METHOD |
//                      PROPERTYGET for a parameterized property read).
// Objects without IDispatchEx work through IDispatch alone: names through GetIDsOfNames, no deletion
// and no enumeration, and the member kind from their type information.
class HostObject {
public:
    // Pushes the script object of `dispatch`, creating it on first sight.
    static void push(ScriptRuntime& rt, IDispatch* dispatch);
    static IDispatch* dispatchOf(HostObject* host) { return host ? host->m_dispatch.get() : nullptr; }
    // When the value at `index` is a member reference, the host's own value of that member (a
    // DISPATCH_PROPERTYGET answer, for a method the host's method object) in `out`; false otherwise
    // or when the host gives no such value.
    static bool memberValue(ScriptRuntime& rt, duk_idx_t index, VARIANT* out);
    // The host object behind a script value (a host object's proxy), or null.
    static HostObject* fromValue(duk_context* ctx, duk_idx_t index);

    // Creates the shared proxy handler and leaves it on the stack.
    static void pushHandler(duk_context* ctx);

    IDispatch* dispatch() const { return m_dispatch.get(); }
    IDispatchEx* dispatchEx() const { return m_dispatchEx.get(); }
    IUnknown* identity() const { return m_identity.get(); }

    // One call on the object, through InvokeEx when it has it. A failure throws a script error.
    void invoke(ScriptRuntime& rt, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result);
    // The same without turning a failure into a script error.
    HRESULT invokeRaw(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo);
    // Resolves a name; false when the object does not know it.
    bool findMember(const std::u16string& name, DWORD grfdex, DISPID* id, HRESULT* failure = nullptr);

    // Releases the COM references early (engine close); the record then answers as detached.
    void detach();
    // The object has retired: its script object leaves the identity map and stops keeping itself
    // alive, so that it goes as soon as script lets go of it. The record may be gone on return.
    static void retired(ScriptRuntime& rt, HostObject* host);

private:
    enum class ReadKind { Get, Reference, ParameterizedReference };

    // What a member reference (a function bound to one member) calls. The host object keeps it for its
    // own life, and the runtime finds it by the function's address.
    struct MemberReference {
        HostObject* host;
        DISPID id;
        WORD flags;
        void* function;
    };
    enum class Resolved { Unknown, Fresh, Kept };

    HostObject(ComPtr<IDispatch> dispatch, ComPtr<IDispatchEx> dispatchEx, ComPtr<IUnknown> identity)
        : m_dispatch(std::move(dispatch)), m_dispatchEx(std::move(dispatchEx)),
          m_identity(std::move(identity)) {}

    // The identifier of the property key at keyIndex: a kept one, else resolved with grfdex and kept.
    // A key that is not a string is converted in place first. Called from the traps, with the target at
    // index 0.
    Resolved resolve(duk_context* ctx, duk_idx_t keyIndex, DWORD grfdex, DISPID* id, HRESULT* failure = nullptr);
    void forget(duk_context* ctx, duk_idx_t keyIndex);
    ReadKind readKind(DISPID id);
    // From the type information: 1 = a function, 2 = a property get with parameters, 0 otherwise.
    int typeInfoKind(DISPID id);
    bool mayHaveDefaultMember();
    static HostObject* fromTarget(duk_context* ctx, duk_idx_t index);
    // The record of the proxy target at index, found by the target's address.
    static HostObject* ofTarget(ScriptRuntime& rt, duk_context* ctx, duk_idx_t index);
    // The member reference of the function at index, or null.
    static const MemberReference* ofFunction(ScriptRuntime& rt, duk_context* ctx, duk_idx_t index);
    static HostObject* require(duk_context* ctx, duk_idx_t targetIndex);
    static void pushMemberReference(ScriptRuntime& rt, HostObject* host, duk_idx_t targetIndex, DISPID id,
                                    WORD flags);

    // The steps of a read: the host's value of a member, or its member reference.
    static duk_ret_t readMember(duk_context* ctx, ScriptRuntime& rt, HostObject* host, DISPID id, HRESULT* gone);
    static duk_ret_t trapGet(duk_context* ctx);
    static duk_ret_t trapSet(duk_context* ctx);
    static duk_ret_t trapHas(duk_context* ctx);
    static duk_ret_t trapDelete(duk_context* ctx);
    static duk_ret_t trapOwnKeys(duk_context* ctx);
    static duk_ret_t trapApply(duk_context* ctx);
    static duk_ret_t trapConstruct(duk_context* ctx);
    static duk_ret_t callMember(duk_context* ctx);
    static duk_ret_t targetFunction(duk_context* ctx);
    static duk_ret_t finalize(duk_context* ctx);

    ComPtr<IDispatch> m_dispatch;
    ComPtr<IDispatchEx> m_dispatchEx;
    ComPtr<IUnknown> m_identity;
    std::unordered_map<DISPID, int> m_typeInfoKinds;
    // Names the host resolved, with their identifiers, by Duktape's string for the name: Duktape keeps
    // one string per text, and the target holds every string listed here, so while the object lives
    // an address names one text.
    std::unordered_map<const void*, DISPID> m_dispids;
    // Member references by (dispid, flags); the functions are kept alive by the target.
    std::unordered_map<uint64_t, MemberReference> m_memberReferences;
    void* m_proxy{nullptr};
    void* m_target{nullptr};
    // Set while the object will tell the runtime of its retirement.
    ComPtr<IRetiringObject> m_retiring;
    IRetirementSink* m_sink{nullptr};
};

} // namespace tvp::js
