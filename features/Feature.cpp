/*
 * Implements a reference-counted tree node that holds a name, a lazily made value, child features,
 * listener registrations and one change record per open transaction level. Paths resolve one step
 * at a time through find, where property-reference children contribute their expanded children in
 * place and absent (deleted) children are skipped. Outside a transaction, a value change reaches
 * listeners and the parent at once. Inside one, notify saves the first old value in a
 * ChangeRecord, transactionPass runs the apply, listener, script-event and undo phases on it, and
 * closeOwnRecord folds it into the next outer level. release ends in destroy, which unhooks
 * registrations in both directions before deleting the object.
 */
#include "features/Feature.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include <tvp/text.h>
#include <winerror.h>

#include "features/FeatValue.h"
#include "features/PropertyRef.h"
#include "features/ScopedFlag.h"
#include "features/TransactionRecords.h"
#include "features/ValueArray.h"
#include "features/ValueFactory.h"
#include "features/propertyIterator.h"
#include "features/script/makeScriptObject.h"

namespace tavui {

namespace {

// Relations travel from listener to listener. A chain of listeners that is deeper than this is cut off
// rather than allowed to exhaust the stack.
constexpr int kMaxTellingDepth = 200;
// Shared by every feature: counts the tellListeners calls that are running at once, however they
// nest.
int g_tellingDepth = 0;

// Raises the depth for the lifetime of one tellListeners call and lowers it again on any exit from
// that call.
struct TellingScope {
    TellingScope() { ++g_tellingDepth; }
    ~TellingScope() { --g_tellingDepth; }
};

// A list with at least this many children keeps an index of its names: below it, a scan is as cheap.
constexpr size_t kIndexedChildren = 8;

// Takes an entry (or, with all, every entry) out of a registration list; answers whether one was there.
template <class T> bool eraseEntry(std::vector<T*>& list, std::type_identity_t<T*> entry, bool all) {
    // std::type_identity_t keeps T deduced from the list alone, so a Feature* can be erased from a
    // vector<iFeature*>. With all unset, only the first match goes, which pairs one removal with
    // one registration.
    auto it = std::find(list.begin(), list.end(), entry);
    if (it == list.end()) {
        return false;
    }
    if (all) {
        list.erase(std::remove(it, list.end(), entry), list.end());
    } else {
        list.erase(it);
    }
    return true;
}

} // namespace

// A null name becomes empty. Without initial text, m_initialText stays unset, so notify asks the
// host for data instead of parsing.
Feature::Feature(const char16_t* name, int32_t valueType, const char16_t* initialText)
    : m_name(name ? name : u""), m_valueType(valueType) {
    if (initialText) {
        m_initialText = initialText;
    }
}

Feature::~Feature() = default;

Feature* Feature::fromInterface(iFeature* feature) {
    return dynamic_cast<Feature*>(feature);
}

// Returns the new count.
int32_t Feature::retain() {
    return ++m_refs;
}

// The count is never taken below one. The last release keeps it at one, marks the feature as
// destroying and tears it down, so a retain/release pair made by a listener during teardown
// returns early here.
int32_t Feature::release() {
    if (m_refs > 1) {
        return --m_refs;
    }
    if (m_destroying) {
        return 0;
    }
    // Later calls of release return 0 at once, and scriptObject stops making new objects.
    m_destroying = true;
    // Listeners may look at this feature while they hear of its end; keep the count at one meanwhile
    // so that their retain/release pairs do not end it a second time.
    std::vector<iFeature*> listeners = m_listeners;
    // A listener that an earlier one unregistered is skipped, because each one is checked against
    // the live list before it hears.
    for (iFeature* listener : listeners) {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) {
            listener->relation(kRelationReleased, this, -1);
        }
    }
    destroy();
    return 0;
}

// Called only from release. Children are released last, after every registration has gone, and the
// object is deleted at the end, so callers must not touch it afterwards.
void Feature::destroy() {
    // Registrations in both directions go first, so that no feature is left holding a pointer here.
    for (Feature* target : std::vector<Feature*>(m_listensTo)) {
        eraseEntry(target->m_listeners, this, true);
    }
    m_listensTo.clear();
    for (iFeature* listener : std::vector<iFeature*>(m_listeners)) {
        if (Feature* f = fromInterface(listener)) {
            eraseEntry(f->m_listensTo, this, true);
        }
    }
    m_listeners.clear();
    unlinkStray();
    // Copies linked here as strays lose their parent pointer, so they do not point at freed
    // memory.
    for (Feature* stray : m_strays) {
        stray->m_parent = nullptr;
        stray->m_stray = false;
    }
    m_strays.clear();
    if (m_notedIn) {
        m_notedIn->forget(this);
    }
    m_value.reset();
    m_records.clear();
    m_childIndex.reset();
    std::vector<Ref<Feature>> children;
    children.swap(m_children);
    // A child's m_parent is cleared only if it still points here.
    for (Ref<Feature>& child : children) {
        if (child->m_parent == this) {
            child->m_parent = nullptr;
        }
        child.reset();
    }
    m_scriptObject.reset();
    delete this;
}

const char16_t* Feature::name() {
    return m_name.c_str();
}

// Stray features are not in their parent's child list or index, so they are renamed without
// touching it.
void Feature::setName(const char16_t* name) {
    // The parent's index of names views this feature's name: it leaves the index while the name changes.
    Feature* parent = m_stray ? nullptr : m_parent;
    if (parent) {
        parent->unindexChild(this);
    }
    m_name = name ? name : u"";
    if (parent) {
        parent->indexChild(this);
    }
}

int32_t Feature::hid() {
    return m_hid;
}

void Feature::setHid(int32_t hid) {
    m_hid = hid;
}

// The base feature always reports the plain kind.
int32_t Feature::kind() {
    return kTavPlain;
}

void Feature::setInitialText(const char16_t* text) {
    if (text) {
        m_initialText = text;
    } else {
        m_initialText.reset();
    }
}

void Feature::setScriptObject(iModScriptObject* object) {
    m_scriptObject = Ref<iModScriptObject>(object);
}

// ---- listeners

void Feature::addListener(iFeature* listener) {
    if (!listener) {
        return;
    }
    m_listeners.push_back(listener);
    // For Feature listeners the reverse link is kept too, so either side's destroy can erase
    // itself from the other.
    if (Feature* f = fromInterface(listener)) {
        f->m_listensTo.push_back(this);
    }
}

void Feature::removeListener(iFeature* listener) {
    if (!eraseEntry(m_listeners, listener, false)) {
        return;
    }
    if (Feature* f = fromInterface(listener)) {
        eraseEntry(f->m_listensTo, this, false);
    }
}

// Each relation code from 0 to 31 has its own bit, so a feature re-entered with the same code
// returns instead of looping. For example, code 3 uses bit 8 (1 << 3). Codes outside that range
// get bit 0 and are guarded only by the global depth.
void Feature::tellListeners(int32_t code, iFeature* sender, int32_t level) {
    uint32_t bit = (code >= 0 && code < 32) ? (1u << code) : 0;
    if ((m_telling & bit) || g_tellingDepth >= kMaxTellingDepth || m_listeners.empty()) {
        return;
    }
    ScopedBit telling(m_telling, bit);
    TellingScope scope;
    std::vector<iFeature*> listeners = m_listeners;
    for (iFeature* listener : listeners) {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) {
            listener->relation(code, sender, level);
        }
    }
}

// Only children whose kind is expression are registered, and only present children are visited,
// through the same indexing as childAt.
void Feature::listenToChildExpressions() {
    int32_t count = presentChildCount();
    for (int32_t i = 0; i < count; ++i) {
        iFeature* child = childAt(i);
        if (child && child->kind() == kTavExpression) {
            // Remove-then-add keeps one registration however often the model is resolved.
            child->removeListener(this);
            child->addListener(this);
        }
    }
}

// ---- tree

iFeature* Feature::parent() {
    return m_parent;
}

// Follows m_parent pointers, strays included, so a copy linked as a stray reaches the same root
// and host as its original.
Feature* Feature::rawRoot() {
    Feature* f = this;
    while (f->m_parent) {
        f = f->m_parent;
    }
    return f;
}

iFeature* Feature::root() {
    return rawRoot();
}

ModelHost* Feature::modelHost() {
    return rawRoot()->ownHost();
}

iContext* Feature::context() {
    ModelHost* host = modelHost();
    return host ? host->hostContext() : nullptr;
}

// Returns -1 when no host is reachable, and callers treat -1 as "no open transaction".
int32_t Feature::transactionLevel() {
    ModelHost* host = modelHost();
    return host ? host->transactionLevel() : -1;
}

TransactionPhase Feature::transactionPhase() {
    ModelHost* host = modelHost();
    return host ? host->transactionPhase() : kPhaseOpen;
}

// Returns 1 when the feature has no host property (m_hid is -1) or no host is reachable. Otherwise
// it returns the host's answer to a request about this feature.
int32_t Feature::hostRequest(int32_t operation) {
    ModelHost* host = modelHost();
    if (m_hid == -1 || !host) {
        return 1;
    }
    PropertyRequest request{m_hid, operation, nullptr, this};
    return host->resolve(&request);
}

// Unlike hostRequest, this asks even when m_hid is -1.
int32_t Feature::askChildren() {
    ModelHost* host = modelHost();
    if (!host) {
        return 1;
    }
    PropertyRequest request{m_hid, kTavFillChildren, nullptr, this};
    return host->resolve(&request);
}

// Lists shorter than kIndexedChildren are scanned in order. From that size on, the index is built
// on first use and then kept up to date by indexChild and unindexChild. The keys are views of the
// children's own names, which is why setName takes a child out of the index while its name
// changes.
Feature* Feature::firstNamed(std::u16string_view name) {
    if (m_children.size() < kIndexedChildren) {
        for (const Ref<Feature>& child : m_children) {
            if (child->m_name == name) {
                return child.get();
            }
        }
        return nullptr;
    }
    if (!m_childIndex) {
        m_childIndex = std::make_unique<std::unordered_map<std::u16string_view, Feature*>>();
        m_childIndex->reserve(m_children.size());
        for (const Ref<Feature>& child : m_children) {
            // The first of equal names stays.
            m_childIndex->emplace(child->m_name, child.get());
        }
    }
    auto it = m_childIndex->find(name);
    return it == m_childIndex->end() ? nullptr : it->second;
}

// A duplicate name replaces the mapped child only when the new child stands earlier. This keeps
// the index pointing at the first child of each name, which matches the scan in firstNamed.
// m_indexInParent must already be renumbered before this call.
void Feature::indexChild(Feature* child) {
    if (!m_childIndex) {
        return;
    }
    auto [it, added] = m_childIndex->emplace(child->m_name, child);
    if (!added && child->m_indexInParent < it->second->m_indexInParent) {
        // The key views the name of the child it maps to, so it is made again for the new one.
        m_childIndex->erase(it);
        m_childIndex->emplace(child->m_name, child);
    }
}

// Does nothing unless the index maps this name to this very child. Because m_children is in order,
// the loop re-maps the name to the earliest other child carrying it. takeOutChild calls this while
// the child is still in the list, so the loop skips the child itself.
void Feature::unindexChild(Feature* child) {
    if (!m_childIndex) {
        return;
    }
    auto it = m_childIndex->find(child->m_name);
    if (it == m_childIndex->end() || it->second != child) {
        return;
    }
    m_childIndex->erase(it);
    // The next child of that name, if any, becomes the first.
    for (const Ref<Feature>& other : m_children) {
        if (other.get() != child && other->m_name == child->m_name) {
            m_childIndex->emplace(other->m_name, other.get());
            return;
        }
    }
}

// The first child of a name may be absent, marked deleted in an open transaction. The search then
// goes on from its position for a present child with the same name.
Feature* Feature::ownChild(std::u16string_view name) {
    Feature* first = firstNamed(name);
    if (!first || first->m_present) {
        return first;
    }
    for (size_t i = first->m_indexInParent + 1; i < m_children.size(); ++i) {
        Feature* child = m_children[i].get();
        if (child->m_present && child->m_name == name) {
            return child;
        }
    }
    return nullptr;
}

// The root's own name is never part of a path. For a root holding a, which holds b, b gives "\a\b"
// and the root gives "\".
std::u16string Feature::pathFromRoot() {
    std::vector<Feature*> chain;
    for (Feature* f = this; f->m_parent; f = f->m_parent) {
        chain.push_back(f);
    }
    std::u16string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += u'\\';
        path += (*it)->m_name;
    }
    return path.empty() ? std::u16string(u"\\") : path;
}

// Counts what childAt can reach. A present property reference counts as its expanded children. For
// example, present children A, a reference expanding to 3, and C give 5.
int32_t Feature::presentChildCount() {
    if (m_refChildren == 0 && m_absentChildren == 0) {
        return static_cast<int32_t>(m_children.size());
    }
    int32_t count = 0;
    for (const Ref<Feature>& child : m_children) {
        if (!child->m_present) {
            continue;
        }
        if (PropertyRef* ref = child->asPropertyRef()) {
            count += ref->expandedCount();
        } else {
            ++count;
        }
    }
    return count;
}

// Converts a visible index into either a raw slot or a position inside a property reference. Take
// children [A, R expanding to 3, B absent, C]. Index 2: A uses one step, leaving 1, and 1 < 3, so
// the result is R at position 1. Index 4: A leaves 3, R leaves 0, B is skipped, and C matches at
// raw 3. An index past the end returns a slot that is not found.
Feature::ChildSlot Feature::locateChild(int32_t index) const {
    ChildSlot slot;
    if (index < 0) {
        return slot;
    }
    for (size_t raw = 0; raw < m_children.size(); ++raw) {
        Feature* child = m_children[raw].get();
        if (!child->m_present) {
            continue;
        }
        if (PropertyRef* ref = child->asPropertyRef()) {
            int32_t n = ref->expandedCount();
            if (index < n) {
                slot.reference = ref;
                slot.referenceIndex = index;
                return slot;
            }
            index -= n;
        } else if (index-- == 0) {
            slot.raw = raw;
            return slot;
        }
    }
    return slot;
}

iFeature* Feature::childAt(int32_t index) {
    if (index < 0) {
        return nullptr;
    }
    // The fast path is correct only when every child is present and none is a reference. Then
    // visible and raw indices are the same.
    if (m_refChildren == 0 && m_absentChildren == 0) {
        return static_cast<size_t>(index) < m_children.size() ? m_children[index].get() : nullptr;
    }
    ChildSlot slot = locateChild(index);
    if (slot.reference) {
        return slot.reference->expandedAt(slot.referenceIndex);
    }
    return slot.found() ? m_children[slot.raw].get() : nullptr;
}

// Children are asked of the host at most once while m_queryChildren stays cleared.
iPropertyIterator* Feature::children() {
    if (m_queryChildren) {
        // Cleared before asking, so that the host's own walk of the children does not ask again.
        m_queryChildren = false;
        askChildren();
    }
    return new propertyIterator(this);
}

// Looks up a name among the visible children: own present children and the features shown through
// property references. The host is asked first, as children() does.
Feature* Feature::findChild(std::u16string_view step) {
    if (m_queryChildren) {
        m_queryChildren = false;
        askChildren();
    }
    if (m_refChildren == 0) {
        return ownChild(step);
    }
    // A property reference contributes its target's present children at its own place.
    for (size_t raw = 0; raw < m_children.size(); ++raw) {
        Feature* child = m_children[raw].get();
        if (!child->m_present) {
            continue;
        }
        PropertyRef* ref = child->asPropertyRef();
        if (!ref) {
            if (child->m_name == step) {
                return child;
            }
            continue;
        }
        int32_t n = ref->expandedCount();
        for (int32_t i = 0; i < n; ++i) {
            Feature* shown = fromInterface(ref->expandedAt(i));
            if (shown && shown->m_name == step) {
                return shown;
            }
        }
    }
    return nullptr;
}

// Rejects only a null child, this feature itself, and this feature's ancestors. A child that
// already has a parent is accepted.
bool Feature::canAdopt(const Feature* child) const {
    if (!child) {
        return false;
    }
    // A feature under itself or under one of its own descendants would make the tree a cycle.
    for (const Feature* f = this; f; f = f->m_parent) {
        if (f == child) {
            return false;
        }
    }
    return true;
}

void Feature::renumberFrom(size_t raw) {
    for (size_t i = raw; i < m_children.size(); ++i) {
        m_children[i]->m_indexInParent = static_cast<uint32_t>(i);
    }
}

// A stray keeps a parent pointer without being in that parent's child list. The parent records it
// in m_strays so its destroy can clear the pointer.
void Feature::linkStray(Feature* parent) {
    unlinkStray();
    m_parent = parent;
    if (parent) {
        m_stray = true;
        parent->m_strays.push_back(this);
    }
}

void Feature::unlinkStray() {
    if (!m_stray) {
        return;
    }
    m_stray = false;
    if (m_parent) {
        eraseEntry(m_parent->m_strays, this, false);
    }
}

// Renumbering comes before indexChild, which compares positions. Inside a transaction the child is
// listed as added in the current record. Any records the child already holds are noted with this
// tree's host.
void Feature::adoptAt(size_t raw, Feature* child) {
    child->unlinkStray();
    m_children.insert(m_children.begin() + std::ptrdiff_t(raw), Ref<Feature>(child));
    child->m_parent = this;
    renumberFrom(raw);
    indexChild(child);
    if (child->asPropertyRef()) {
        ++m_refChildren;
    }
    if (!child->m_present) {
        ++m_absentChildren;
    }
    int32_t level = transactionLevel();
    if (level != -1) {
        ChangeRecord::addOnce(currentRecord(level)->added, child);
    }
    // A child that brings records of open levels along is evaluated and closed with this model.
    for (const std::unique_ptr<ChangeRecord>& record : child->m_records) {
        child->noteRecord(record->level);
    }
}

bool Feature::appendChild(Feature* child) {
    if (!canAdopt(child)) {
        return false;
    }
    adoptAt(m_children.size(), child);
    return true;
}

// An index equal to the visible count is not found, so this call cannot append: appendChild is the
// way to add at the end. An index inside a property reference's range is handed to that reference.
bool Feature::insertChildAt(int32_t index, Feature* child) {
    if (index < 0 || !canAdopt(child)) {
        return false;
    }
    ChildSlot slot = locateChild(index);
    if (slot.reference) {
        return slot.reference->insertExpanded(slot.referenceIndex, child);
    }
    if (!slot.found()) {
        return false;
    }
    adoptAt(slot.raw, child);
    return true;
}

// The child is moved out into a local Ref, so it stays alive until the counters and parent pointer
// are settled, and it is released when the function returns.
void Feature::takeOutChild(size_t raw) {
    unindexChild(m_children[raw].get());
    Ref<Feature> child = std::move(m_children[raw]);
    m_children.erase(m_children.begin() + std::ptrdiff_t(raw));
    renumberFrom(raw);
    if (child->asPropertyRef()) {
        --m_refChildren;
    }
    if (!child->m_present) {
        --m_absentChildren;
    }
    if (child->m_parent == this) {
        child->m_parent = nullptr;
        child->m_indexInParent = 0;
    }
}

// Outside a transaction the child leaves at once. Inside one it stays in m_children, marked absent
// and listed as removed, so the listener and script passes can still see it and undo can bring it
// back.
bool Feature::removeChildAt(int32_t index) {
    ChildSlot slot = locateChild(index);
    if (slot.reference) {
        return slot.reference->removeExpanded(slot.referenceIndex);
    }
    if (!slot.found()) {
        return false;
    }
    int32_t level = transactionLevel();
    if (level == -1) {
        takeOutChild(slot.raw);
    } else {
        Feature* c = m_children[slot.raw].get();
        ChangeRecord::addOnce(currentRecord(level)->removed, c);
        c->markDeleted(level);
    }
    return true;
}

// Acts only if the child still sits here at its recorded position. Other calls are ignored.
void Feature::removeDeletedChild(Feature* child) {
    if (!child || child->m_parent != this || child->m_indexInParent >= m_children.size() ||
        m_children[child->m_indexInParent].get() != child) {
        return;
    }
    takeOutChild(child->m_indexInParent);
}

// The parent's absent count rises only when the feature changes from present to absent, so marking
// it twice does not count it twice. Present descendants are marked too, each listed as removed in
// this feature's record. The loop iterates over a copy that holds references to the children.
void Feature::markDeleted(int32_t level) {
    if (m_present && m_parent) {
        ++m_parent->m_absentChildren;
    }
    m_present = false;
    ChangeRecord* record = currentRecord(level);
    record->deleted = true;
    for (const Ref<Feature>& child : std::vector<Ref<Feature>>(m_children)) {
        if (!child->m_present) {
            continue;
        }
        ChangeRecord::addOnce(record->removed, child.get());
        child->markDeleted(level);
    }
}

// ---- paths and searches

iFeature* Feature::find(const char16_t* path) {
    if (!path || !*path) {
        return nullptr;
    }
    std::u16string_view rest(path);
    Feature* current = this;
    // One step per turn, so that a long path costs no stack.
    while (current) {
        // lookupBase is applied at every step, so each step is resolved in the base that feature
        // names.
        current = current->lookupBase();
        if (rest == u".") {
            return current;
        }
        if (rest == u"..") {
            return current->m_parent;
        }
        if (rest.starts_with(u".\\")) {
            rest.remove_prefix(2);
        } else if (rest.starts_with(u"..\\")) {
            current = current->m_parent;
            rest.remove_prefix(3);
        } else if (rest.starts_with(u"\\")) {
            current = current->rawRoot();
            rest.remove_prefix(1);
            // A path of just "\" yields the root itself.
            if (rest.empty()) {
                return current;
            }
            continue;
        } else {
            size_t cut = rest.find(u'\\');
            std::u16string_view step = rest.substr(0, cut);
            Feature* child = current->findChild(step);
            if (!child) {
                // Every feature answers "nameId" with a text feature holding its own name, so that
                // scripts and views can show a feature's name wherever they show a value. The child is
                // made on the first look-up and found as an ordinary child afterwards.
                if (rest == u"nameId") {
                    Ref<Feature> made = Ref<Feature>::adopt(new Feature(u"nameId", kTavString, current->m_name.c_str()));
                    current->appendChild(made.get());
                    return made.get();
                }
                return nullptr;
            }
            if (cut == std::u16string_view::npos) {
                return child;
            }
            current = child;
            rest.remove_prefix(cut + 1);
        }
        if (rest.empty()) {
            return nullptr;
        }
    }
    return nullptr;
}

// A null or empty path starts at this feature. In both cases the start is taken through
// lookupBase.
Feature* Feature::searchStart(const char16_t* path) {
    Feature* start = (path && *path) ? fromInterface(find(path)) : this;
    return start ? start->lookupBase() : nullptr;
}

Feature* Feature::findTarget(const std::u16string& path) {
    if (path.empty()) {
        return nullptr;
    }
    Feature* found = fromInterface(Feature::find(path.c_str()));
    return found ? found->lookupBase() : nullptr;
}

// Compares the values of the visible children of the start, including those shown through
// references, and returns the first equal one.
iFeature* Feature::findByValue(const char16_t* path, const TypedValue* typed) {
    if (!typed) {
        return nullptr;
    }
    Feature* start = searchStart(path);
    if (!start) {
        return nullptr;
    }
    int32_t count = start->presentChildCount();
    for (int32_t i = 0; i < count; ++i) {
        Feature* child = fromInterface(start->childAt(i));
        if (child && sameTyped(child->value(), typed->type, typed->payload)) {
            return child;
        }
    }
    return nullptr;
}

// Returns the child, not the grandchild, that has a grandchild with the given name and an equal
// value. Grandchildren are taken from the child's lookup base.
iFeature* Feature::findByGrandchild(const char16_t* path, const char16_t* name, const TypedValue* typed) {
    if (!typed || !name) {
        return nullptr;
    }
    Feature* start = searchStart(path);
    if (!start) {
        return nullptr;
    }
    int32_t count = start->presentChildCount();
    for (int32_t i = 0; i < count; ++i) {
        Feature* child = fromInterface(start->childAt(i));
        if (!child) {
            continue;
        }
        Feature* base = child->lookupBase();
        int32_t inner = base->presentChildCount();
        for (int32_t j = 0; j < inner; ++j) {
            Feature* grandchild = fromInterface(base->childAt(j));
            if (grandchild && grandchild->m_name == name &&
                sameTyped(grandchild->value(), typed->type, typed->payload)) {
                return child;
            }
        }
    }
    return nullptr;
}

bool Feature::childTyped(const char16_t* path, TypedValue* out) {
    iFeature* found = find(path);
    return found && found->typed(out);
}

bool Feature::setChildTyped(const char16_t* path, const TypedValue* typed) {
    iFeature* found = find(path);
    return found && found->setTyped(typed);
}

// ---- values

iValue* Feature::value() {
    if (isArrayCode(m_valueType)) {
        return nullptr;
    }
    if (!m_value) {
        m_value.reset(makeValue(m_valueType, this));
    }
    return static_cast<Value*>(m_value.get());
}

iValueArray* Feature::valueArray() {
    if (!isArrayCode(m_valueType)) {
        return nullptr;
    }
    if (!m_value) {
        m_value.reset(makeValue(m_valueType, this));
    }
    return static_cast<ValueArray*>(m_value.get());
}

// The payload is zeroed first, so bytes that asRaw does not write are defined. On failure, out is
// left untouched.
bool Feature::typed(TypedValue* out) {
    iValue* v = value();
    if (!v || !out) {
        return false;
    }
    TypedValue result;
    std::memset(&result, 0, sizeof result);
    if (v->asRaw(&result.payload) != 0) {
        return false;
    }
    result.type = v->type();
    *out = result;
    return true;
}

// The incoming type must match the value's reported type exactly. The payload is then assigned
// with the value's own code, and a text parsing exception counts as failure.
bool Feature::setTyped(const TypedValue* typed) {
    auto* v = static_cast<Value*>(value());
    if (!v || !typed || v->type() != typed->type) {
        return false;
    }
    try {
        return v->assignTyped(&typed->payload, v->ownCode()) == 0;
    } catch (const TavTextException&) {
        return false;
    }
}

void Feature::dropValue() {
    m_value.reset();
}

bool Feature::valueRefersTo(const Feature* feature) const {
    if (!m_value || !feature) {
        return false;
    }
    if (isArrayCode(m_valueType)) {
        return static_cast<ValueArray*>(m_value.get())->refersTo(feature);
    }
    return static_cast<Value*>(m_value.get())->refersTo(feature);
}

// Made on first use but never while the feature is being destroyed, so teardown does not create a
// new script object.
iModScriptObject* Feature::scriptObject() {
    if (!m_scriptObject && !m_destroying) {
        m_scriptObject = Ref<iModScriptObject>::adopt(makeScriptObject(this, scriptObjectKind(this), m_valueType));
    }
    return m_scriptObject.get();
}

// ---- notifications and relations

int32_t Feature::notify(OwnerNotice notice, void* data, bool hostApply) {
    switch (notice) {
    case kNoticeBeforeChange: {
        int32_t level = transactionLevel();
        if (level != -1) {
            // recordOldValue saves only the first old value of each level, so an undo restores the
            // value from before the level opened.
            recordOldValue(level);
        }
        return 0;
    }
    case kNoticeAfterChange: {
        int32_t level = transactionLevel();
        // Inside a transaction the after-change notices are held back, except during the listener
        // phase. They come later from the listener pass of transactionPass. Outside a transaction
        // (level -1), listeners and the parent hear at once.
        if (level != -1 && transactionPhase() != kPhaseListeners) {
            return 0;
        }
        int32_t answer = hostApply ? hostRequest(kTavTakeValue) : 0;
        tellListeners(kRelationValueChanged, nullptr, -1);
        if (m_parent) {
            m_parent->relation(kRelationChildChanged, this, level);
        }
        return answer;
    }
    case kNoticeAccept:
        return 0;
    // Fills an unset value. The initial text is tried first. Otherwise the host is asked, with the
    // value silenced so that filling it does not read as a change.
    case kNoticeNeedData: {
        iValueBase* v = m_value.get();
        if (!v) {
            return 1;
        }
        if (m_initialText) {
            int32_t r = v->parse(m_initialText->c_str());
            if (r == 0) {
                // Parsed once: later reads of an unset value ask the host.
                m_initialText.reset();
            }
            return r;
        }
        bool previous = v->setSilent(true);
        int32_t r = hostRequest(kTavGiveValue);
        // The host may have replaced or dropped the value while answering. The silent flag is
        // restored only on the object it was set on.
        if (m_value.get() == v) {
            v->setSilent(previous);
        }
        return r;
    }
    default:
        return static_cast<int32_t>(E_INVALIDARG);
    }
}

// A feature-valued old value is saved as its path from the root rather than as a pointer, so it
// can be found again after the target is gone. restoreOldValue looks it up with find. The record's
// progress is reset on every change, including the first.
void Feature::recordOldValue(int32_t level) {
    ChangeRecord* record = recordFor(level, true);
    if (!record->valueChanged) {
        record->valueChanged = true;
        record->clearOldValue();
        auto* v = isArrayCode(m_valueType) ? nullptr : static_cast<Value*>(value());
        TypedValue old;
        std::memset(&old, 0, sizeof old);
        if (v && v->asRaw(&old.payload) == 0) {
            old.type = v->ownCode();
            if (old.type == kTavFeature) {
                Feature* target = fromInterface(old.payload.feature);
                record->saveOldFeaturePath(target ? target->pathFromRoot() : std::u16string());
            } else {
                record->saveOldValue(old);
            }
        }
    }
    record->resetProgress();
}

// Every code answers 0. The work is in the side effects: records, dropped values and relayed
// relations.
int32_t Feature::relation(int32_t code, iFeature* sender, int32_t level) {
    switch (code) {
    case kRelationChildChanged: {
        // A child change is recorded only inside a transaction and only for children that are not
        // property references. A constraint child's change also goes on up, reported as a change
        // of this feature.
        Feature* from = level != -1 ? fromInterface(sender) : nullptr;
        if (from && !from->asPropertyRef()) {
            ChangeRecord::addOnce(currentRecord(level)->changed, from);
            if (from->kind() == kTavConstraint && m_parent) {
                m_parent->relation(kRelationChildChanged, this, level);
            }
        }
        tellListeners(kRelationChildChanged, this, level);
        return 0;
    }
    // FeatValue does not count its reference, so the value must go when its target is released,
    // before the pointer dangles.
    case kRelationReleased:
        if (m_value && valueRefersTo(fromInterface(sender))) {
            dropValue();
        }
        return 0;
    // A referenced feature that is deleted inside a transaction has its path saved as the old
    // value, unless a value was already saved at that level, so undo can restore the reference.
    case kRelationDeleted: {
        Feature* from = fromInterface(sender);
        if (valueRefersTo(from)) {
            int32_t open = transactionLevel();
            if (open != -1) {
                ChangeRecord* record = recordFor(open, true);
                if (!record->valueChanged) {
                    record->valueChanged = true;
                    record->saveOldFeaturePath(from->pathFromRoot());
                }
                record->resetProgress();
            }
            dropValue();
            tellListeners(kRelationValueChanged, this, level);
        }
        return 0;
    }
    case kRelationResolve:
    case kRelationPrepare:
        passToChildren(code, sender, level);
        return 0;
    // Re-reads the value from the host only if it has been set and the feature has a host
    // property. It then passes the refresh to all children.
    case kRelationRefresh:
        if (m_value && m_value->isSet() && m_hid != -1) {
            hostRequest(kTavGiveValue);
        }
        passToChildren(code, sender, level);
        return 0;
    default:
        return 0;
    }
}

// The size is rechecked on each turn, and each child is held by a Ref while it handles the
// relation, because a relation may change the list.
void Feature::passToChildren(int32_t code, iFeature* sender, int32_t level) {
    for (size_t i = 0; i < m_children.size(); ++i) {
        Ref<Feature> child = m_children[i];
        child->relation(code, sender, level);
    }
}

// ---- transactions

void Feature::noteRecord(int32_t level) {
    ModelHost* host = modelHost();
    if (!host) {
        return;
    }
    TransactionRecords& records = host->transactionRecords();
    // A feature keeps to the bookkeeping it was first noted in while it holds records.
    if (m_notedIn && m_notedIn != &records) {
        return;
    }
    m_notedIn = &records;
    records.note(this, level);
}

// Searches from the newest record. Creation keeps the records sorted by level. For example, with
// levels [0, 2], creating level 1 inserts it between them.
ChangeRecord* Feature::recordFor(int32_t level, bool create) {
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
        if ((*it)->level == level) {
            return it->get();
        }
    }
    if (!create) {
        return nullptr;
    }
    // Records stay ordered by level so that the newest (innermost) is last.
    auto pos = std::find_if(m_records.begin(), m_records.end(),
                            [level](const std::unique_ptr<ChangeRecord>& r) { return r->level > level; });
    ChangeRecord* made = m_records.insert(pos, std::make_unique<ChangeRecord>(level))->get();
    noteRecord(level);
    return made;
}

// Returns null for level -1. Callers that write to the result check the level before calling.
ChangeRecord* Feature::currentRecord(int32_t level) {
    if (level == -1) {
        return nullptr;
    }
    ChangeRecord* record = recordFor(level, true);
    record->propertyUpdate = true;
    record->resetNotices();
    return record;
}

// Returns 1 only from the apply pass, when the host refuses the value. A feature without a record
// at this level passes every phase untouched.
int32_t Feature::transactionPass(int32_t level, TransactionPhase pass) {
    ChangeRecord* record = recordFor(level, false);
    if (!record) {
        return 0;
    }
    switch (pass) {
    case kPhaseApply:
        if (record->valueChanged && !record->applied) {
            // A value the host did not take stays pending: the next evaluation hands it over again,
            // and the evaluation tells its caller that something is still pending.
            // Marked before asking, so that a change the host makes while it takes the value (which
            // resets the mark) is handed over too.
            record->applied = true;
            // The record is looked up again because the host's handling may have ended it.
            if (m_hid != -1 && modelHost() && hostRequest(kTavTakeValue) != 0) {
                if (ChangeRecord* now = recordFor(level, false)) {
                    now->applied = false;
                }
                return 1;
            }
        }
        break;
    case kPhaseListeners:
        // Each record notifies its listeners at most once, until the flag is reset. A value change
        // reaches the listeners and the parent, a property update reaches the listeners as a child
        // change, and a deletion reaches them as a deletion.
        if (!record->listenersNotified) {
            record->listenersNotified = true;
            if (record->valueChanged) {
                tellListeners(kRelationValueChanged, this, level);
                if (m_parent) {
                    m_parent->relation(kRelationChildChanged, this, level);
                }
            }
            if (record->propertyUpdate) {
                tellListeners(kRelationChildChanged, this, level);
            }
            if (record->deleted) {
                tellListeners(kRelationDeleted, this, level);
            }
        }
        break;
    case kPhaseScriptEvents:
        fireScriptEvents(level);
        // A handler may have closed the level meanwhile, which ended the record.
        if ((record = recordFor(level, false))) {
            record->propertyUpdate = false;
            record->collectionUpdate = false;
            record->clearLists();
        }
        break;
    case kPhaseUndo:
        record->resetProgress();
        if (record->valueChanged) {
            restoreOldValue(*record);
        }
        break;
    default:
        break;
    }
    return 0;
}

// Events fire at most once per record, and only when the script object has handlers. The order is
// onPropertyUpdate, then onCollectionUpdate, then onChange with the saved old value.
void Feature::fireScriptEvents(int32_t level) {
    ChangeRecord* record = recordFor(level, false);
    if (!record || !m_scriptObject || !m_scriptObject->hasHandlers() || record->scriptNotified) {
        return;
    }
    record->scriptNotified = true;
    // Handlers may undo or close the level, which changes or ends the record, or release this feature:
    // the record is looked up again after each event, and the events stop once it is gone.
    Ref<Feature> hold(this);
    Ref<iModScriptObject> object(m_scriptObject.get());
    if (record->propertyUpdate) {
        object->firePropertyEvent(u"onPropertyUpdate", this, record);
        record = recordFor(level, false);
    }
    if (record && record->collectionUpdate) {
        object->firePropertyEvent(u"onCollectionUpdate", this, record);
        record = recordFor(level, false);
    }
    if (record && record->valueChanged) {
        object->fireValueEvent(u"onChange", value(), &record->oldValue());
    }
}

// An old value of type none means the value was unset before, so it is dropped rather than
// assigned. A feature-valued old value is found again by path. If the path is empty, the target is
// gone or the assignment fails, the value is dropped.
void Feature::restoreOldValue(ChangeRecord& record) {
    const TypedValue& old = record.oldValue();
    if (old.type == kTavNone) {
        dropValue();
        return;
    }
    auto* v = static_cast<Value*>(value());
    if (!v) {
        return;
    }
    if (old.type == kTavFeature) {
        iFeature* target = record.oldText().empty() ? nullptr : find(record.oldText().c_str());
        if (!target || v->assignFeature(target) != 0) {
            dropValue();
        }
        return;
    }
    try {
        if (v->assignTyped(&old.payload, old.type) != 0) {
            dropValue();
        }
    } catch (const TavTextException&) {
        dropValue();
    }
}

// Returns whether the record marked the feature deleted. Closing level 0 ends the record.
// Otherwise the record becomes the outer level's record if that level has none. If it has one, a
// changed value's flags and lists are merged into it, and the inner old value is copied only when
// the outer record has none of its own, so the oldest value is kept.
bool Feature::closeOwnRecord(int32_t level) {
    auto it = std::find_if(m_records.begin(), m_records.end(),
                           [level](const std::unique_ptr<ChangeRecord>& r) { return r->level == level; });
    if (it == m_records.end()) {
        return false;
    }
    bool deleted = (*it)->deleted;
    if (level <= 0) {
        m_records.erase(it);
        return deleted;
    }
    ChangeRecord* outer = recordFor(level - 1, false);
    if (!outer) {
        (*it)->level = level - 1;
        noteRecord(level - 1);
        return deleted;
    }
    ChangeRecord& inner = **it;
    if (inner.valueChanged) {
        outer->takeFlagsAndLists(inner);
        if (outer->oldValue().type == kTavNone) {
            outer->copyOldValueFrom(inner);
        }
    }
    m_records.erase(it);
    return deleted;
}

// ---- copy

Feature* Feature::makeEmptyCopy() {
    // Name, value type and initial text are copied. Children, the host property, the value and the
    // registrations are copied by copyTree.
    return new Feature(m_name.c_str(), m_valueType, m_initialText ? m_initialText->c_str() : nullptr);
}

// The copy is linked as a stray under the original's parent, so it finds the same root and host
// without being its parent's child. Only present children are copied, through the virtual copy.
// completeCopy then runs on the finished copy. detach hands the caller the one reference that made
// holds.
Feature* Feature::copyTree() {
    ScopedFlag copying(m_copying);
    Ref<Feature> made = Ref<Feature>::adopt(makeEmptyCopy());
    made->m_hid = m_hid;
    made->linkStray(m_parent);
    made->m_queryChildren = m_queryChildren;
    if (m_value) {
        made->m_value.reset(m_value->clone(made.get()));
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        Ref<Feature> child = m_children[i];
        if (!child->m_present) {
            continue;
        }
        Ref<Feature> childCopy = Ref<Feature>::adopt(fromInterface(child->copy()));
        if (childCopy) {
            made->appendChild(childCopy.get());
        }
    }
    completeCopy(made.get());
    return made.detach();
}

iFeature* Feature::copy() {
    return copyTree();
}

} // namespace tavui
