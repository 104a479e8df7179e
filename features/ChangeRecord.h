// What one feature remembers about one open transaction level: its first old value, which flags the
// level's evaluation still has to act on, and what happened to its children.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <tavui/host.h>

#include "features/Ref.h"

namespace tavui {

class Feature;

struct ChangeRecord {
    explicit ChangeRecord(int32_t recordLevel) : level(recordLevel) {}
    ChangeRecord(const ChangeRecord&) = delete;
    ChangeRecord& operator=(const ChangeRecord&) = delete;

    // Saves the payload as the old value. Texts and binary blocks are copied so that the record stays
    // valid after the value replaces its storage; a feature reference is kept as its path text.
    void saveOldValue(const TypedValue& value);
    void saveOldFeaturePath(std::u16string path);
    void copyOldValueFrom(const ChangeRecord& other);
    void clearOldValue();
    // The old value as a typed value whose text or binary payload points into this record.
    const TypedValue& oldValue() const { return m_old; }
    const std::u16string& oldText() const { return m_oldText; }

    // Adds the feature to the list unless it is there already.
    static void addOnce(std::vector<Ref<Feature>>& list, Feature* feature);
    void clearLists();
    // Replaces flags and lists with those of another record (used when an inner level folds in).
    void takeFlagsAndLists(ChangeRecord& inner);
    // A new change at the level: the evaluation has to tell listeners and scripts again.
    void resetNotices() {
        scriptNotified = false;
        listenersNotified = false;
    }
    // A new value at the level: the evaluation also has to hand it to the host again.
    void resetProgress() {
        applied = false;
        resetNotices();
    }

    int32_t level;
    bool valueChanged = false;
    bool propertyUpdate = false;
    bool collectionUpdate = false;
    bool deleted = false;
    bool applied = false;
    bool scriptNotified = false;
    bool listenersNotified = false;
    std::vector<Ref<Feature>> added;
    std::vector<Ref<Feature>> removed;
    std::vector<Ref<Feature>> changed;

private:
    TypedValue m_old{};
    std::u16string m_oldText;
    std::vector<uint8_t> m_oldBytes;
};

} // namespace tavui
