/*
 * Answers scripts about a feature's child changes. The properties added, deleted and modified give
 * counts. The methods getAdded, getDeleted and getModified give the child at a 1-based position as
 * its script proxy. Both kinds go through list, which maps a name to one of the three copied
 * lists. The context holds at most one obit request of its own and retires it in its destructor.
 */
#include "script/PropertyEventContext.h"

#include <utility>

#include <string_view>

#include "automation/IxsObjectProxy.h"
#include "features/ChangeRecord.h"
#include "features/Feature.h"
#include "features/iModScriptObject.h"

namespace tavui {

namespace {

// Takes each entry's raw pointer and wraps it in a new Ref, so the copy outlives the change
// record's own lists.
template <class Source> std::vector<Ref<iFeature>> copyList(const Source& source) {
    std::vector<Ref<iFeature>> copy;
    copy.reserve(source.size());
    for (const auto& entry : source) {
        copy.emplace_back(static_cast<iFeature*>(entry.get()));
    }
    return copy;
}

} // namespace

PropertyEventContext::PropertyEventContext(iFeature* feature, const ChangeRecord* record)
    : m_feature(feature), m_hasRecord(record != nullptr) {
    if (record) {
        m_added = copyList(record->added);
        m_deleted = copyList(record->removed);
        m_modified = copyList(record->changed);
    }
}

PropertyEventContext::~PropertyEventContext() {
    // Taken out before retired runs, so the context no longer points at a request that deletes
    // itself.
    if (IObitRequest* request = std::exchange(m_obitRequest, nullptr)) {
        request->retired();
    }
}

const PropertyEventContext::List* PropertyEventContext::list(const OLECHAR* name, bool method) const {
    if (!name) {
        return nullptr;
    }
    const std::u16string_view n(name);
    if (n == (method ? u"getAdded" : u"added")) {
        return &m_added;
    }
    if (n == (method ? u"getDeleted" : u"deleted")) {
        return &m_deleted;
    }
    if (n == (method ? u"getModified" : u"modified")) {
        return &m_modified;
    }
    return nullptr;
}

bool PropertyEventContext::describeName(const OLECHAR* name, IxsAttributes* sink) {
    if (!sink) {
        return false;
    }
    if (list(name, false)) {
        return sink->addProperty(name);
    }
    if (list(name, true)) {
        return sink->addMethod(name);
    }
    return false;
}

HRESULT PropertyEventContext::getProperty(const OLECHAR* name, IxsParameters* params) {
    const List* entries = list(name, false);
    // Without a record no count is answered, not even 0: a null record gives S_FALSE.
    if (!entries || !m_hasRecord || !params) {
        return S_FALSE;
    }
    return params->setLong(int32_t(entries->size()));
}

HRESULT PropertyEventContext::invoke(const OLECHAR* name, IxsParameters* params) {
    const List* entries = list(name, true);
    if (!entries || !params) {
        return S_FALSE;
    }
    int32_t position = 0;
    // Position 1 is the first entry: with three entries, position 2 reads index 1, while 0, 4 or a
    // non-number give S_FALSE.
    if (FAILED(params->getLong(&position, 0)) || position < 1 || size_t(position) > entries->size()) {
        return S_FALSE;
    }
    iModScriptObject* object = (*entries)[size_t(position) - 1]->scriptObject();
    IxsObjectProxy* proxy = object ? object->proxy() : nullptr;
    if (!proxy) {
        return S_FALSE;
    }
    return params->setObject(proxy);
}

bool PropertyEventContext::addObitRequest(IObitRequest* request) {
    m_obitRequest = request;
    return true;
}

bool PropertyEventContext::removeObitRequest(IObitRequest*) {
    m_obitRequest = nullptr;
    return true;
}

} // namespace tavui
