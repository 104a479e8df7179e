// A node of the feature model: a named, reference-counted setting with an optional host id, at most one
// typed value, ordered children, listeners and, per open transaction level, a change record. The root
// is a device feature that knows the engine context, through which every feature reaches the host.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tavui/host.h>

#include "features/ChangeRecord.h"
#include "features/Value.h"

class uiContext;
class ValueArray;
class PropertyRef;

class Feature : public iFeature {
public:
    Feature(const char16_t* name, int32_t valueType, const char16_t* initialText);
    Feature(const Feature&) = delete;
    Feature& operator=(const Feature&) = delete;

    // iFeature, slots 0-24.
    int32_t retain() override;
    int32_t release() override;
    const char16_t* name() override;
    void setName(const char16_t* name) override;
    int32_t hid() override;
    void setHid(int32_t hid) override;
    int32_t relation(int32_t code, iFeature* sender, int32_t level) override;
    int32_t kind() override;
    void addListener(iFeature* listener) override;
    void removeListener(iFeature* listener) override;
    iFeature* parent() override;
    iFeature* findByGrandchild(const char16_t* path, const char16_t* name, const TypedValue* typed) override;
    iFeature* findByValue(const char16_t* path, const TypedValue* typed) override;
    iFeature* find(const char16_t* path) override;
    bool childTyped(const char16_t* path, TypedValue* out) override;
    bool setChildTyped(const char16_t* path, const TypedValue* typed) override;
    iModScriptObject* scriptObject() override;
    iContext* context() override;
    iFeature* root() override;
    iPropertyIterator* children() override;
    bool typed(TypedValue* out) override;
    iValue* value() override;
    bool setTyped(const TypedValue* typed) override;
    iValueArray* valueArray() override;
    iFeature* copy() override;

    // Slots 25-28.
    virtual void destroy();
    // The index-th present child, counting a property reference as its target's present children.
    virtual iFeature* childAt(int32_t index);
    // One feature's part of a transaction phase (2 apply, 1 listeners, 3 script events, 4 undo) for
    // the records of the level.
    virtual int32_t transactionPass(int32_t level, int32_t pass);
    // From the own value: 0 before a change, 1 after it, 2 acceptance of a feature, 3 data needed.
    virtual int32_t notify(int32_t code, void* data, bool hostApply);

    // The engine's feature behind an interface pointer, or null for a feature of another origin.
    static Feature* fromInterface(iFeature* feature);

    // Sends a feature request {hid, op, -, this} to the host; 1 without hid or context.
    int32_t hostRequest(int32_t operation);
    uiContext* engineContext();
    int32_t transactionLevel();
    int32_t transactionPhase();

    int32_t valueType() const { return m_valueType; }
    bool present() const { return m_present; }
    const std::optional<std::u16string>& initialText() const { return m_initialText; }
    void setInitialText(const char16_t* text);
    void setQueryChildren(bool query) { m_queryChildren = query; }
    bool queryChildren() const { return m_queryChildren; }
    Feature* rawParent() const { return m_parent; }
    Feature* rawRoot();
    const std::vector<Feature*>& rawChildren() const { return m_children; }
    size_t listenerCount() const { return m_listeners.size(); }
    // True while this feature's subtree is being copied (a reference inside it must not copy it again).
    bool copying() const { return m_copying; }
    // The first present direct child of that name (no property references, no host request).
    Feature* ownChild(std::u16string_view name);
    // "\" followed by the names below the root joined with "\".
    std::u16string pathFromRoot();

    // Child-list changes by present-child index. appendChild refuses a null child and a child that
    // is this feature or one of its ancestors (the tree would become a cycle).
    bool appendChild(Feature* child);
    bool insertChildAt(int32_t index, Feature* child);
    bool removeChildAt(int32_t index);
    // The number of present children, counting through property references.
    int32_t presentChildCount();

    // Change records: the record of a level (made when asked), and the current record of the level,
    // which is marked as having property updates.
    ChangeRecord* recordFor(int32_t level, bool create);
    ChangeRecord* currentRecord(int32_t level);
    size_t recordCount() const { return m_records.size(); }
    void markDeleted(int32_t level);
    // Folds the level's records of this subtree into the enclosing level and removes the children
    // deleted at this level.
    void closeLevel(int32_t level);

    // Drops the value object: the feature reads as unset again and will ask for its data.
    void dropValue();
    bool valueRefersTo(const Feature* feature) const;

    // The feature that look-ups, children and values act on: the target of a resolved reference.
    virtual Feature* lookupBase() { return this; }
    virtual PropertyRef* asPropertyRef() { return nullptr; }
    // The device feature's engine context (only a device feature has one).
    virtual uiContext* ownContext() { return nullptr; }
    // The first child called step among the children as the child iterator yields them.
    virtual Feature* findChild(std::u16string_view step);

protected:
    // The target a reference path names, seen through references (this feature's own look-up, never a
    // forwarded one); null for an empty path or no match.
    Feature* findTarget(const std::u16string& path);
    virtual ~Feature();

    // A new, empty feature of the same class with name, value type and initial text (for copy).
    virtual Feature* makeEmptyCopy();
    // Adjusts a finished copy (an option list points its value at its own option).
    virtual void completeCopy(Feature* copy) {}
    // Fires the script events of one record (phase 3) when the script object has handlers.
    virtual void fireScriptEvents(ChangeRecord& record);
    // Tells every listener, with a copy of the list. A listener that is removed meanwhile is not told,
    // and a feature does not tell its listeners again about the same relation while it is already
    // telling them (listeners that feed back end there).
    void tellListeners(int32_t code, iFeature* sender, int32_t level);
    void passToChildren(int32_t code, iFeature* sender, int32_t level);
    int32_t baseRelation(int32_t code, iFeature* sender, int32_t level);
    // Saves the current value as the record's old value (first change at the level only).
    void recordOldValue(int32_t level);
    void restoreOldValue(ChangeRecord& record);
    int32_t askChildren();
    Feature* copyTree();

    std::u16string m_name;
    int32_t m_hid = -1;
    int32_t m_refs = 1;
    bool m_present = true;
    int32_t m_valueType;
    std::optional<std::u16string> m_initialText;
    Feature* m_parent = nullptr;
    iModScriptObject* m_scriptObject = nullptr;
    std::unique_ptr<iValueBase, ValueDeleter> m_value;
    std::vector<Feature*> m_children;
    bool m_queryChildren = false;
    std::vector<iFeature*> m_listeners;
    std::vector<std::unique_ptr<ChangeRecord>> m_records;

private:
    friend class PropertyRef;
    void eraseListener(iFeature* listener, bool all);
    void eraseListensTo(Feature* target, bool all);
    void takeOutChild(size_t rawIndex);
    // Where the index-th present child stands: inside a property reference's expansion (reference and
    // its own index) or at a raw position of this list.
    struct ChildSlot {
        PropertyRef* reference { nullptr };
        int32_t referenceIndex { 0 };
        size_t raw { SIZE_MAX };
        bool found() const { return raw != SIZE_MAX; }
    };
    ChildSlot locateChild(int32_t index) const;
    // The feature a search starts from: the one path names (this feature for an empty path), seen
    // through references; null when the path finds nothing.
    Feature* searchStart(const char16_t* path);
    // Whether child may join this feature's children: not null, not this feature or an ancestor.
    bool canAdopt(const Feature* child) const;
    // Puts child into the list at a raw position, with its reference, counters and transaction record.
    void adoptAt(size_t rawIndex, Feature* child);

    // Features this one listens to, so that a destroyed listener leaves no dangling registration.
    std::vector<Feature*> m_listensTo;
    int32_t m_refChildren = 0;
    int32_t m_absentChildren = 0;
    uint32_t m_telling = 0;
    bool m_destroying = false;
    bool m_copying = false;
};
