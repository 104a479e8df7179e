// "FeatureContext": the script object through which scripts group feature changes into transaction
// levels of the engine context, with "openTransaction", "evalTransaction", "undoTransaction" and
// "closeTransaction".
//
// The levels a script opened and left open are closed when the object ends (with the engine), after
// their changes have been evaluated: what the script changed reaches the host rather than being
// forgotten with the records.
#pragma once

#include <cstdint>
#include <vector>

#include <tavui/host.h>

#include "script/IScriptableObject.h"

namespace tavui {

class ContextScriptObj final : public virtual IScriptableObject {
public:
    // The context is held with a reference for the object's life.
    explicit ContextScriptObj(iContext* context);
    ContextScriptObj(const ContextScriptObj&) = delete;
    ContextScriptObj& operator=(const ContextScriptObj&) = delete;

    int32_t retain() { return ++m_refs; }
    int32_t release();

    bool describeName(const OLECHAR* name, IxsAttributes* sink) override;
    HRESULT getProperty(const OLECHAR*, IxsParameters*) override { return S_FALSE; }
    HRESULT putProperty(const OLECHAR*, IxsParameters*) override { return S_FALSE; }
    HRESULT invoke(const OLECHAR* name, IxsParameters* params) override;
    bool addListener(const OLECHAR*, IEventListener*) override { return false; }
    bool removeListener(const OLECHAR*, IEventListener*) override { return false; }
    bool addObitRequest(IObitRequest* request) override;
    bool removeObitRequest(IObitRequest* request) override;

    // Evaluates and closes the levels opened through this object that are still open; answers how
    // many there were.
    int32_t closeLeftLevels();
    // Whether the last evaluation or undo handed every changed value to the host.
    bool lastEvaluationComplete() const { return m_lastComplete; }

private:
    ~ContextScriptObj();
    // The context's open level (-1: none).
    int32_t openLevel() const;

    int32_t m_refs = 1;
    iContext* m_context;
    // Levels opened through this object and not closed through it.
    int32_t m_openedHere = 0;
    bool m_lastComplete = true;
    std::vector<IObitRequest*> m_obitRequests;
};

} // namespace tavui
