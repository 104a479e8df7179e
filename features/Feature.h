// A node of the feature model: a named, reference-counted setting with an optional host id, at most one
// typed value, ordered children, listeners and, per open transaction level, a change record. The root
// is a device feature that knows the model's host, through which every feature reaches the host.
//
// This header is the entry point of one component: features, the values that refer to features (feature
// and option values, arrays of them), property references and the child iterator use each other both
// ways by nature, since a feature owns its value and a feature value names a feature. Scalar values stay
// outside it and see their owner only through ValueOwner.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <tavui/host.h>

#include "features/ChangeRecord.h"
#include "features/ModelHost.h"
#include "features/Ref.h"
#include "features/Value.h"
#include "features/ValueOwner.h"
#include "features/iModScriptObject.h"

namespace tavui {

class ValueArray;
class PropertyRef;
class TransactionRecords;

// What a related feature reports through relation(code, sender, level).
enum Relation : int32_t {
    kRelationValueChanged = 0, // a value this feature listens to changed
    kRelationChildChanged = 1, // a child or a target changed
    kRelationReleased = 2,     // the sender is being released
    kRelationDeleted = 4,      // the sender was deleted at a transaction level
    kRelationResolve = 5,      // after loading: references resolve, listeners register
    kRelationPrepare = 6,      // after loading: expression constants are prepared
    kRelationRefresh = 7,      // every set value with a host id is asked of the host again
};

class Feature : public iFeature, public ValueOwner {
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

    virtual void destroy();
    // The index-th present child, counting a property reference as its target's present children.
    virtual iFeature* childAt(int32_t index);
    // One feature's part of a transaction phase for its record of the level: 0, or 1 when the host did
    // not take the changed value in the apply phase (the record stays pending).
    virtual int32_t transactionPass(int32_t level, TransactionPhase pass);
    // ValueOwner: what the own value reports before and after a change, asks about a feature it is to
    // refer to, and when it needs data.
    int32_t notify(OwnerNotice notice, void* data, bool hostApply) override;
    Feature* asFeature() override { return this; }

    // The engine's feature behind an interface pointer, or null for a feature of another origin.
    static Feature* fromInterface(iFeature* feature);

    // Sends a feature request {hid, op, -, this} to the host; 1 without hid or host.
    int32_t hostRequest(int32_t operation);
    // The host of the model this feature belongs to (the root's), or null.
    ModelHost* modelHost();
    int32_t transactionLevel();
    TransactionPhase transactionPhase();

    int32_t valueType() const { return m_valueType; }
    bool present() const { return m_present; }
    const std::optional<std::u16string>& initialText() const { return m_initialText; }
    void setInitialText(const char16_t* text);
    void setQueryChildren(bool query) { m_queryChildren = query; }
    bool queryChildren() const { return m_queryChildren; }
    Feature* rawParent() const { return m_parent; }
    Feature* rawRoot();
    // Every child in list order, absent ones (deleted at an open level) included.
    const std::vector<Ref<Feature>>& rawChildren() const { return m_children; }
    size_t listenerCount() const { return m_listeners.size(); }
    // True while this feature's subtree is being copied (a reference inside it must not copy it again).
    bool copying() const { return m_copying; }
    // The first present direct child of that name (no property references, no host request).
    Feature* ownChild(std::u16string_view name);
    // "\" followed by the names below the root joined with "\".
    std::u16string pathFromRoot();
    // The position in the parent's list (absent children counted); 0 for a feature without parent.
    uint32_t indexInParent() const { return m_indexInParent; }

    // The script object that shows this feature to scripts (this feature's own, never a target's). The
    // feature holds a reference of its own to it.
    iModScriptObject* ownScriptObject() const { return m_scriptObject.get(); }
    void setScriptObject(iModScriptObject* object);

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
    // Closes this feature's own record of the level: dropped at the outermost level, otherwise folded
    // into the record of the enclosing level (or relabelled to it). Answers whether the record said
    // the feature was deleted at the level.
    bool closeOwnRecord(int32_t level);
    // Takes a child deleted at a closing level out of the list (the list's reference goes).
    void removeDeletedChild(Feature* child);

    // Drops the value object: the feature reads as unset again and will ask for its data.
    void dropValue();
    bool valueRefersTo(const Feature* feature) const;

    // The feature that look-ups, children and values act on: the target of a resolved reference.
    virtual Feature* lookupBase() { return this; }
    virtual PropertyRef* asPropertyRef() { return nullptr; }
    // The model host a device feature keeps (only the root's counts).
    virtual ModelHost* ownHost() { return nullptr; }
    // The first child called step among the children as the child iterator yields them.
    virtual Feature* findChild(std::u16string_view step);

protected:
    virtual ~Feature();

    // The target a reference path names, seen through references (this feature's own look-up, never a
    // forwarded one); null for an empty path or no match.
    Feature* findTarget(const std::u16string& path);

    // A new, empty feature of the same class with name, value type and initial text (for copy).
    virtual Feature* makeEmptyCopy();
    // Adjusts a finished copy (an option list points its value at its own option).
    virtual void completeCopy(Feature* copy) {}
    // Fires the script events of the record of the level when the script object has handlers.
    virtual void fireScriptEvents(int32_t level);
    // Tells every listener, with a copy of the list. A listener that is removed meanwhile is not told,
    // and a feature does not tell its listeners again about the same relation while it is already
    // telling them (listeners that feed back end there).
    void tellListeners(int32_t code, iFeature* sender, int32_t level);
    void passToChildren(int32_t code, iFeature* sender, int32_t level);
    // Every child expression (as the child iterator yields them) gets this feature as its listener once.
    void listenToChildExpressions();
    Feature* copyTree();

private:
    friend class TransactionRecords;

    // Saves the current value as the record's old value (first change at the level only).
    void recordOldValue(int32_t level);
    void restoreOldValue(ChangeRecord& record);
    int32_t askChildren();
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
    // Renumbers the positions of the children from a raw index on.
    void renumberFrom(size_t rawIndex);
    // Links a copy to the parent it names without being in its list, and undoes that link.
    void linkStray(Feature* parent);
    void unlinkStray();

    // The first direct child of that name, present or not.
    Feature* firstNamed(std::u16string_view name);
    void indexChild(Feature* child);
    void unindexChild(Feature* child);
    // Tells the host's bookkeeping that this feature holds a record of the level.
    void noteRecord(int32_t level);

    std::u16string m_name;
    int32_t m_hid = -1;
    int32_t m_refs = 1;
    bool m_present = true;
    bool m_queryChildren = false;
    bool m_destroying = false;
    bool m_copying = false;
    int32_t m_valueType;
    std::optional<std::u16string> m_initialText;
    // Not counted: the parent holds the child, and a child leaves the list before its parent ends. A
    // copy names the original's parent before it is put anywhere (a stray): the parent keeps a list of
    // its strays and clears their link when it ends first.
    Feature* m_parent = nullptr;
    bool m_stray = false;
    std::vector<Feature*> m_strays;
    uint32_t m_indexInParent = 0;
    Ref<iModScriptObject> m_scriptObject;
    std::unique_ptr<iValueBase, ValueDeleter> m_value;
    std::vector<Ref<Feature>> m_children;
    // The first child of each name, made once the list is long enough for scans to cost; the keys view
    // the children's own names.
    std::unique_ptr<std::unordered_map<std::u16string_view, Feature*>> m_childIndex;
    int32_t m_refChildren = 0;
    int32_t m_absentChildren = 0;
    std::vector<iFeature*> m_listeners;
    // Features this one listens to, so that a destroyed listener leaves no dangling registration.
    std::vector<Feature*> m_listensTo;
    uint32_t m_telling = 0;
    std::vector<std::unique_ptr<ChangeRecord>> m_records;
    // The bookkeeping this feature's records are noted in, while it holds any.
    TransactionRecords* m_notedIn = nullptr;
};

} // namespace tavui
