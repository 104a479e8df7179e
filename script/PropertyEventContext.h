// The event context of a change among a feature's children within a transaction: how many children
// were added, deleted or modified, and each of them by position.
//
// The three lists are copied, with a reference on every feature in them, when the context is made: a
// handler may undo or close the transaction, which empties or deletes the change record, while it still
// holds the context.
#pragma once

#include <vector>

#include <tavui/host.h>

#include "features/Ref.h"
#include "script/IEventContext.h"

namespace tavui {

struct ChangeRecord;

class PropertyEventContext final : public IEventContext {
public:
    // `feature` is retained for the life of the context; `record` may be null (no changes).
    PropertyEventContext(iFeature* feature, const ChangeRecord* record);
    ~PropertyEventContext();
    PropertyEventContext(const PropertyEventContext&) = delete;
    PropertyEventContext& operator=(const PropertyEventContext&) = delete;

    bool describeName(const OLECHAR* name, IxsAttributes* sink) override;
    HRESULT getProperty(const OLECHAR* name, IxsParameters* params) override;
    HRESULT putProperty(const OLECHAR* name, IxsParameters* params) override { return S_FALSE; }
    HRESULT invoke(const OLECHAR* name, IxsParameters* params) override;
    bool addListener(const OLECHAR*, IEventListener*) override { return false; }
    bool removeListener(const OLECHAR*, IEventListener*) override { return false; }
    bool addObitRequest(IObitRequest* request) override;
    bool removeObitRequest(IObitRequest* request) override;
    bool bindLifetime(IObitSource* source) override { return m_binding.bind(source); }
    void release() override { delete this; }

private:
    using List = std::vector<Ref<iFeature>>;
    const List* list(const OLECHAR* name, bool method) const;

    Ref<iFeature> m_feature;
    bool m_hasRecord{false};
    List m_added;
    List m_deleted;
    List m_modified;
    IObitRequest* m_obitRequest{nullptr};
    ContextBinding m_binding{this};
};

} // namespace tavui
