/*
 * Ties an event context's life to an obit source: bind places a Request there, which on retirement
 * releases the context; if the context ends first, the binding's destructor withdraws and deletes
 * the request.
 */
#include "script/IEventContext.h"

namespace tavui {

class ContextBinding::Request final : public IObitRequest {
public:
    explicit Request(ContextBinding* binding) : m_binding(binding) {}
    void retired() override {
        ContextBinding* binding = m_binding;
        // Cleared before release, because release deletes the owner and with it this binding,
        // whose destructor must then find no request.
        binding->m_request = nullptr;
        binding->m_source = nullptr;
        delete this;
        binding->m_owner->release();
    }

private:
    ContextBinding* m_binding;
};

ContextBinding::~ContextBinding() {
    if (m_request) {
        m_source->removeObitRequest(m_request);
        delete m_request;
    }
}

bool ContextBinding::bind(IObitSource* source) {
    if (!source) {
        return false;
    }
    if (m_request) {
        m_source->removeObitRequest(m_request);
        delete m_request;
        m_request = nullptr;
    }
    auto* request = new Request(this);
    if (!source->addObitRequest(request)) {
        delete request;
        return false;
    }
    m_request = request;
    m_source = source;
    return true;
}

} // namespace tavui
