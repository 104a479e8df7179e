/*
 * Script object that exposes four transaction methods of a context, holding a reference to that
 * context. It counts the levels opened through it in m_openedHere. When it ends, it evaluates and
 * then closes each of those levels that the context still reports as open, before telling its obit
 * requests.
 */
#include "features/script/ContextScriptObj.h"

#include <algorithm>
#include <string_view>

#include "automation/IxsObjectProxy.h"
#include "features/ModelHost.h"

namespace tavui {

ContextScriptObj::ContextScriptObj(iContext* context) : m_context(context) {
    if (m_context) {
        m_context->retain();
    }
}

ContextScriptObj::~ContextScriptObj() {
    closeLeftLevels();
    while (!m_obitRequests.empty()) {
        IObitRequest* request = m_obitRequests.front();
        m_obitRequests.erase(m_obitRequests.begin());
        request->retired();
    }
    if (m_context) {
        m_context->release();
    }
}

int32_t ContextScriptObj::release() {
    if (m_refs > 1) {
        return --m_refs;
    }
    delete this;
    return 0;
}

int32_t ContextScriptObj::openLevel() const {
    auto* host = dynamic_cast<ModelHost*>(m_context);
    // Without a ModelHost, the level is estimated from this object's own count: two levels opened
    // here give 1.
    return host ? host->transactionLevel() : m_openedHere - 1;
}

int32_t ContextScriptObj::closeLeftLevels() {
    int32_t left = 0;
    // The loop stops once the host reports no open level, even if the counter is still positive,
    // and the counter is then reset.
    while (m_context && m_openedHere > 0 && openLevel() >= 0) {
        --m_openedHere;
        m_context->evalTransaction();
        m_context->closeTransaction();
        ++left;
    }
    m_openedHere = 0;
    return left;
}

bool ContextScriptObj::describeName(const OLECHAR* name, IxsAttributes* sink) {
    if (!name || !sink) {
        return false;
    }
    const std::u16string_view n(name);
    // Only these four names are described. Any other name answers false.
    if (n == u"openTransaction" || n == u"evalTransaction" || n == u"undoTransaction" || n == u"closeTransaction") {
        return sink->addMethod(name);
    }
    return false;
}

HRESULT ContextScriptObj::invoke(const OLECHAR* name, IxsParameters* params) {
    if (!name || !params || !m_context) {
        return S_FALSE;
    }
    // The context outlives the call even when a handler ends the engine meanwhile.
    iContext* context = m_context;
    context->retain();
    struct Release {
        iContext* c;
        ~Release() { c->release(); }
    } releaseContext{context};
    const std::u16string_view n(name);
    if (n == u"openTransaction") {
        context->openTransaction();
        ++m_openedHere;
        return S_OK;
    }
    if (n == u"closeTransaction") {
        // The level is read before closing. The counter goes down only when a level was open and
        // the counter is positive.
        bool open = openLevel() >= 0;
        context->closeTransaction();
        if (open && m_openedHere > 0) {
            --m_openedHere;
        }
        return S_OK;
    }
    if (n == u"evalTransaction" || n == u"undoTransaction") {
        // The script receives true only when the call returned 0.
        int32_t r = n == u"evalTransaction" ? context->evalTransaction() : context->undoTransaction();
        // A host that did not take a changed value leaves it pending for the next evaluation; the
        // script learns of it from the answer, true when everything was handed over.
        m_lastComplete = r == 0;
        return params->setBool(m_lastComplete);
    }
    // Unknown names answer S_FALSE.
    return S_FALSE;
}

bool ContextScriptObj::addObitRequest(IObitRequest* request) {
    if (!request) {
        return false;
    }
    // Duplicates are kept, and removal takes out one occurrence at a time.
    m_obitRequests.push_back(request);
    return true;
}

bool ContextScriptObj::removeObitRequest(IObitRequest* request) {
    auto it = std::find(m_obitRequests.begin(), m_obitRequests.end(), request);
    if (it == m_obitRequests.end()) {
        return false;
    }
    m_obitRequests.erase(it);
    return true;
}

} // namespace tavui
