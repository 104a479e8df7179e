// Typed invoke stubs: the bridge between ITypeInfo::Invoke and the C++ methods of a dual interface.
// The build generates one stub per member of each interface of a type library and registers the table
// under the interface's IID; Invoke converts the arguments to their declared types, calls the stub of
// the member's declaring interface and hands its result on.
#pragma once

#include <tvp/export.h>

#include <oaidl.h>

#include <cstddef>

namespace tvp {

// instance: the interface pointer Invoke received; args: the arguments converted to their declared
// types, in declaration order (an optional VARIANT that was not given is VT_ERROR
// DISP_E_PARAMNOTFOUND, an optional interface pointer null); result: an empty variant that receives
// the [retval] value.
using InvokeStubFunction = HRESULT (*)(void* instance, VARIANT* args, VARIANT* result);

struct InvokeStub {
    MEMBERID memberId;
    WORD invokeKind; // INVOKE_FUNC, INVOKE_PROPERTYGET, ...
    InvokeStubFunction function;
};

// `stubs` must outlive the registration.
TVP_EXPORT void registerInvokeStubs(REFIID iid, const InvokeStub* stubs, size_t count);
TVP_EXPORT void unregisterInvokeStubs(REFIID iid);
// The stub of a member, or null.
TVP_EXPORT InvokeStubFunction findInvokeStub(REFIID iid, MEMBERID memberId, WORD invokeKind);
// Changes whenever a table is registered or unregistered, so that a caller that keeps a stub it found
// knows when to look again (a module that goes away takes its stubs with it).
TVP_EXPORT unsigned long invokeStubGeneration();

class InvokeStubRegistration {
public:
    InvokeStubRegistration(REFIID iid, const InvokeStub* stubs, size_t count) : m_iid(iid) {
        registerInvokeStubs(iid, stubs, count);
    }
    ~InvokeStubRegistration() { unregisterInvokeStubs(m_iid); }
    InvokeStubRegistration(const InvokeStubRegistration&) = delete;
    InvokeStubRegistration& operator=(const InvokeStubRegistration&) = delete;

private:
    IID m_iid;
};

} // namespace tvp
