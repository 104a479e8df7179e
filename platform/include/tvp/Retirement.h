// Objects that end before their last reference goes. An object model's proxy retires with the engine
// object it shows, and from then on answers as empty; a script engine that wraps it can let go of its
// wrapper at that moment instead of keeping it to its next full collection (a wrapper and its target
// keep each other alive, so only a full collection frees them otherwise). Objects made for one call,
// such as the context of one event, are wrapped and retired many times a second.
#pragma once

#include <unknwn.h>

// Told once, when an object it watches retires.
struct IRetirementSink {
    // `identity` is the IUnknown of the object that retired. The sink may advise or unadvise any object
    // from here, but must not expect the object to answer more than an empty object would.
    virtual void STDMETHODCALLTYPE OnRetired(IUnknown* identity) = 0;

protected:
    ~IRetirementSink() = default;
};

// Asked for by QueryInterface with IID_IRetiringObject. Sinks are not reference-counted: a sink
// unadvises before it goes.
struct IRetiringObject : public IUnknown {
    // S_OK, or E_UNEXPECTED when the object has already retired (the sink will never be told).
    virtual HRESULT STDMETHODCALLTYPE AdviseRetirement(IRetirementSink* sink) = 0;
    // S_OK, or S_FALSE when the sink was not advised (or was told already).
    virtual HRESULT STDMETHODCALLTYPE UnadviseRetirement(IRetirementSink* sink) = 0;
};

// {6F3B2C1E-8A47-4D5B-9E21-3C7A90B1D4E8}
DEFINE_GUID(IID_IRetiringObject, 0x6F3B2C1E, 0x8A47, 0x4D5B, 0x9E, 0x21, 0x3C, 0x7A, 0x90, 0xB1, 0xD4, 0xE8);
