// The event context of a feature's value change: the new value and the old one, through the methods
// "getNewValue" and "getOldValue".
//
// Both values are copied when the context is made. A handler may undo or close the transaction, or
// give the feature another value, while it still holds the context; the feature's value object and
// the change record it came from may then be gone, but the context answers what the event was about.
#pragma once

#include <string>

#include <oaidl.h>
#include <tavui/host.h>

#include "script/IEventContext.h"

namespace tavui {

class ValueEventContext final : public IEventContext {
public:
    // `newValue` may be null. A text old value (type code 6) is copied. A feature reference (type code
    // 8) is kept only as the text its payload points to, if any: the path by which the change record
    // remembers the former target, which scripts receive as text and never as a feature.
    ValueEventContext(iValue* newValue, const TypedValue& old);
    ~ValueEventContext();
    ValueEventContext(const ValueEventContext&) = delete;
    ValueEventContext& operator=(const ValueEventContext&) = delete;

    bool describeName(const OLECHAR* name, IxsAttributes* sink) override;
    HRESULT getProperty(const OLECHAR* name, IxsParameters* params) override { return S_FALSE; }
    HRESULT putProperty(const OLECHAR* name, IxsParameters* params) override { return S_FALSE; }
    HRESULT invoke(const OLECHAR* name, IxsParameters* params) override;
    bool addListener(const OLECHAR*, IEventListener*) override { return false; }
    bool removeListener(const OLECHAR*, IEventListener*) override { return false; }
    bool addObitRequest(IObitRequest* request) override;
    bool removeObitRequest(IObitRequest* request) override;
    bool bindLifetime(IObitSource* source) override { return m_binding.bind(source); }
    void release() override { delete this; }

private:
    VARIANT m_newValue; // VT_EMPTY when there was no new value
    bool m_hasNewValue{false};
    TypedValue m_old{};
    std::u16string m_oldText;
    IObitRequest* m_obitRequest{nullptr};
    ContextBinding m_binding{this};
};

} // namespace tavui
