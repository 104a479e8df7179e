// An event context: the small scriptable object that carries an event's data to the script handlers
// and, for some events, an answer back to the firing code. Scripts see it as the second argument of a
// handler. It lives exactly as long as its script-side wrapper.
#pragma once

#include "script/IScriptableObject.h"

namespace tavui {

class IEventContext : public virtual IScriptableObject {
public:
    // Registers with `source` a request whose action ends this context, and answers what the source
    // answered. The bridge calls it with the context's proxy, so the context ends when that retires.
    virtual bool bindLifetime(IObitSource* source) = 0;
    // Deletes the context.
    virtual void release() = 0;

protected:
    ~IEventContext() = default;
};

// The binding of a context to its wrapper, shared by the context classes: it places the request and
// withdraws it when the context ends first.
class ContextBinding {
public:
    explicit ContextBinding(IEventContext* owner) : m_owner(owner) {}
    ~ContextBinding();
    ContextBinding(const ContextBinding&) = delete;
    ContextBinding& operator=(const ContextBinding&) = delete;

    bool bind(IObitSource* source);

private:
    class Request;
    IEventContext* m_owner;
    Request* m_request{nullptr};
    IObitSource* m_source{nullptr};
};

} // namespace tavui
