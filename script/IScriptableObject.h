// The interfaces every script-visible engine object implements, and the ones through which the
// automation bridge and engine objects tell each other about events and about their end. They are
// abstract classes without data; the order of their operations is part of the contract between
// engine objects and the bridge, so operations are never reordered.
//
// Results typed HRESULT use the automation codes: S_OK handled, S_FALSE not handled or not this
// object's name, negative values are failures that the script engine raises as script errors.
#pragma once

#include <winerror.h>

#include "script/IxsParameters.h"

class IxsAttributes;

namespace tavui {

class IEventListener;
class IEventContext;
class IObitRequest;
class IScriptableCollectionIterator;

class IAttributeNames {
public:
    // Declares `name` to `sink` with the sink's operation for its kind and answers what the sink
    // answered, or answers false when the object has no attribute of that name.
    virtual bool describeName(const OLECHAR* name, IxsAttributes* sink) = 0;

protected:
    ~IAttributeNames() = default;
};

class IPropertySource {
public:
    virtual HRESULT getProperty(const OLECHAR* name, IxsParameters* params) = 0;
    virtual HRESULT putProperty(const OLECHAR* name, IxsParameters* params) = 0;

protected:
    ~IPropertySource() = default;
};

class IMethodHandler {
public:
    virtual HRESULT invoke(const OLECHAR* name, IxsParameters* params) = 0;

protected:
    ~IMethodHandler() = default;
};

class IEventSource {
public:
    virtual bool addListener(const OLECHAR* eventName, IEventListener* listener) = 0;
    virtual bool removeListener(const OLECHAR* eventName, IEventListener* listener) = 0;

protected:
    ~IEventSource() = default;
};

class IObitSource {
public:
    // The source promises to call request->retired() when it retires.
    virtual bool addObitRequest(IObitRequest* request) = 0;
    // Withdraws that promise.
    virtual bool removeObitRequest(IObitRequest* request) = 0;

protected:
    ~IObitSource() = default;
};

// Shared bases, so that a class that reaches them along several paths (an event context is both a
// scriptable object and an IEventContext) holds each once.
class IScriptableObject : public virtual IAttributeNames,
                          public virtual IPropertySource,
                          public virtual IMethodHandler,
                          public virtual IEventSource,
                          public virtual IObitSource {
protected:
    ~IScriptableObject() = default;
};

// A retirement notice: called once by the source it was registered with, at the source's end. The
// request carries out its action and deletes itself.
class IObitRequest {
public:
    virtual void retired() = 0;

protected:
    ~IObitRequest() = default;
};

// Implemented by the bridge's proxies; engine objects call it through CuiScriptObject::fireEvent.
class IEventListener {
public:
    virtual void fire(const OLECHAR* eventName, IEventContext* context) = 0;

protected:
    ~IEventListener() = default;
};

// An engine collection that scripts walk and index.
class IScriptableCollection : public virtual IScriptableObject {
public:
    virtual IScriptableCollectionIterator* begin() = 0;
    virtual IScriptableCollectionIterator* end() = 0;
    virtual int count() = 0;
    // Reads a 1-based position with getLong: E_NOTIMPL when the argument is not a number (the bridge
    // then walks the iterators itself), DISP_E_MEMBERNOTFOUND out of range, else setObject's answer.
    virtual HRESULT item(IxsParameters* params) = 0;

protected:
    ~IScriptableCollection() = default;
};

class IScriptableCollectionIterator {
public:
    // True when the two do not stand on the same element.
    virtual bool notEqual(IScriptableCollectionIterator* other) = 0;
    // Advances and answers itself.
    virtual IScriptableCollectionIterator* next() = 0;
    // Writes the current element with setObject.
    virtual HRESULT get(IxsParameters* params) = 0;
    // Deletes the iterator.
    virtual void release() = 0;
    virtual IScriptableCollectionIterator* clone() = 0;

protected:
    ~IScriptableCollectionIterator() = default;
};

} // namespace tavui
