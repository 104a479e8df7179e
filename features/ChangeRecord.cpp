/*
 * Keeps a change record's old value and its child lists. Saving an old value copies its text or
 * bytes into members and points the payload at those copies. A feature reference is kept only as
 * its path text. An inner record's flags and lists can be taken over by an outer one.
 */
#include "features/ChangeRecord.h"

#include <algorithm>
#include <cstring>

#include "features/Feature.h"

namespace tavui {

void ChangeRecord::clearOldValue() {
    std::memset(&m_old, 0, sizeof m_old);
    m_oldText.clear();
    m_oldBytes.clear();
}

void ChangeRecord::saveOldValue(const TypedValue& value) {
    clearOldValue();
    // The whole value is copied first for its type and scalar fields, and its pointers are then
    // redirected to owned copies.
    m_old = value;
    if (value.type == kTavString) {
        // A null text is saved as an empty string.
        m_oldText = value.payload.text ? value.payload.text : u"";
        m_old.payload.text = m_oldText.c_str();
    } else if (value.type == kTavBinary) {
        if (value.payload.bin.data && value.payload.bin.length) {
            m_oldBytes.assign(value.payload.bin.data, value.payload.bin.data + value.payload.bin.length);
        }
        // A null or empty block leaves length 0 with the empty vector's data pointer.
        m_old.payload.bin.data = m_oldBytes.data();
        m_old.payload.bin.length = static_cast<uint32_t>(m_oldBytes.size());
    }
}

void ChangeRecord::saveOldFeaturePath(std::u16string path) {
    clearOldValue();
    m_old.type = kTavFeature;
    m_oldText = std::move(path);
}

void ChangeRecord::copyOldValueFrom(const ChangeRecord& other) {
    if (other.m_old.type == kTavFeature) {
        // Only the path text is copied, and the payload stays zeroed.
        saveOldFeaturePath(other.m_oldText);
        return;
    }
    saveOldValue(other.m_old);
}

void ChangeRecord::addOnce(std::vector<Ref<Feature>>& list, Feature* feature) {
    if (!feature) {
        return;
    }
    for (const Ref<Feature>& entry : list) {
        if (entry.get() == feature) {
            return;
        }
    }
    // The duplicate check is a linear scan by pointer identity.
    list.emplace_back(feature);
}

void ChangeRecord::clearLists() {
    added.clear();
    removed.clear();
    changed.clear();
}

void ChangeRecord::takeFlagsAndLists(ChangeRecord& inner) {
    valueChanged = inner.valueChanged;
    propertyUpdate = inner.propertyUpdate;
    collectionUpdate = inner.collectionUpdate;
    deleted = inner.deleted;
    applied = inner.applied;
    scriptNotified = inner.scriptNotified;
    listenersNotified = inner.listenersNotified;
    // Flags are copied and lists are moved, while the old value stays as it was.
    added = std::move(inner.added);
    removed = std::move(inner.removed);
    changed = std::move(inner.changed);
}

} // namespace tavui
