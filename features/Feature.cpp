#include "features/Feature.h"

#include <algorithm>
#include <cstring>

#include <tvp/text.h>
#include <winerror.h>

#include "entry/uiContext.h"
#include "features/FeatValue.h"
#include "features/PropertyRef.h"
#include "features/ValueArray.h"
#include "features/ValueFactory.h"
#include "features/iModScriptObject.h"
#include "features/propertyIterator.h"

namespace {

// Relations travel from listener to listener. A chain of listeners that is deeper than this is cut off
// rather than allowed to exhaust the stack.
constexpr int kMaxTellingDepth = 200;
int g_tellingDepth = 0;

struct TellingScope {
    TellingScope() { ++g_tellingDepth; }
    ~TellingScope() { --g_tellingDepth; }
};

} // namespace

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

int32_t Feature::retain() {
    return ++m_refs;
}

int32_t Feature::release() {
    if (m_refs > 1) {
        return --m_refs;
    }
    if (m_destroying) {
        return 0;
    }
    m_destroying = true;
    // Listeners may look at this feature while they hear of its end; keep the count at one meanwhile
    // so that their retain/release pairs do not end it a second time.
    std::vector<iFeature*> listeners = m_listeners;
    for (iFeature* listener : listeners) {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) {
            listener->relation(2, this, -1);
        }
    }
    destroy();
    return 0;
}

void Feature::destroy() {
    // Registrations in both directions go first, so that no feature is left holding a pointer here.
    for (Feature* target : std::vector<Feature*>(m_listensTo)) {
        target->eraseListener(this, true);
    }
    m_listensTo.clear();
    for (iFeature* listener : std::vector<iFeature*>(m_listeners)) {
        if (Feature* f = fromInterface(listener)) {
            f->eraseListensTo(this, true);
        }
    }
    m_listeners.clear();
    m_value.reset();
    m_records.clear();
    std::vector<Feature*> children;
    children.swap(m_children);
    for (Feature* child : children) {
        if (child->m_parent == this) {
            child->m_parent = nullptr;
        }
        child->release();
    }
    if (m_scriptObject) {
        std::exchange(m_scriptObject, nullptr)->release();
    }
    delete this;
}

const char16_t* Feature::name() {
    return m_name.c_str();
}

void Feature::setName(const char16_t* name) {
    m_name = name ? name : u"";
}

int32_t Feature::hid() {
    return m_hid;
}

void Feature::setHid(int32_t hid) {
    m_hid = hid;
}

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

// ---- listeners

void Feature::addListener(iFeature* listener) {
    if (!listener) {
        return;
    }
    m_listeners.push_back(listener);
    if (Feature* f = fromInterface(listener)) {
        f->m_listensTo.push_back(this);
    }
}

void Feature::removeListener(iFeature* listener) {
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end()) {
        return;
    }
    m_listeners.erase(it);
    if (Feature* f = fromInterface(listener)) {
        f->eraseListensTo(this, false);
    }
}

void Feature::eraseListener(iFeature* listener, bool all) {
    for (auto it = m_listeners.begin(); it != m_listeners.end();) {
        if (*it == listener) {
            it = m_listeners.erase(it);
            if (!all) {
                return;
            }
        } else {
            ++it;
        }
    }
}

void Feature::eraseListensTo(Feature* target, bool all) {
    for (auto it = m_listensTo.begin(); it != m_listensTo.end();) {
        if (*it == target) {
            it = m_listensTo.erase(it);
            if (!all) {
                return;
            }
        } else {
            ++it;
        }
    }
}

void Feature::tellListeners(int32_t code, iFeature* sender, int32_t level) {
    uint32_t bit = (code >= 0 && code < 32) ? (1u << code) : 0;
    if ((m_telling & bit) || g_tellingDepth >= kMaxTellingDepth || m_listeners.empty()) {
        return;
    }
    m_telling |= bit;
    TellingScope scope;
    std::vector<iFeature*> listeners = m_listeners;
    for (iFeature* listener : listeners) {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) {
            listener->relation(code, sender, level);
        }
    }
    m_telling &= ~bit;
}

// ---- tree

iFeature* Feature::parent() {
    return m_parent;
}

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

uiContext* Feature::engineContext() {
    return rawRoot()->ownContext();
}

iContext* Feature::context() {
    return engineContext();
}

int32_t Feature::transactionLevel() {
    uiContext* ctx = engineContext();
    return ctx ? ctx->transactionLevel() : -1;
}

int32_t Feature::transactionPhase() {
    uiContext* ctx = engineContext();
    return ctx ? ctx->transactionPhase() : 0;
}

int32_t Feature::hostRequest(int32_t operation) {
    uiContext* ctx = engineContext();
    if (m_hid == -1 || !ctx) {
        return 1;
    }
    PropertyRequest request{m_hid, operation, nullptr, this};
    return ctx->resolve(&request);
}

int32_t Feature::askChildren() {
    uiContext* ctx = engineContext();
    if (!ctx) {
        return 1;
    }
    PropertyRequest request{m_hid, kTavFillChildren, nullptr, this};
    return ctx->resolve(&request);
}

Feature* Feature::ownChild(std::u16string_view name) {
    for (Feature* child : m_children) {
        if (child->m_present && child->m_name == name) {
            return child;
        }
    }
    return nullptr;
}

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

int32_t Feature::presentChildCount() {
    if (m_refChildren == 0 && m_absentChildren == 0) {
        return static_cast<int32_t>(m_children.size());
    }
    int32_t count = 0;
    for (Feature* child : m_children) {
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

Feature::ChildSlot Feature::locateChild(int32_t index) const {
    ChildSlot slot;
    if (index < 0) {
        return slot;
    }
    for (size_t raw = 0; raw < m_children.size(); ++raw) {
        Feature* child = m_children[raw];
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
    if (m_refChildren == 0 && m_absentChildren == 0) {
        return static_cast<size_t>(index) < m_children.size() ? m_children[index] : nullptr;
    }
    ChildSlot slot = locateChild(index);
    if (slot.reference) {
        return slot.reference->expandedAt(slot.referenceIndex);
    }
    return slot.found() ? m_children[slot.raw] : nullptr;
}

iPropertyIterator* Feature::children() {
    if (m_queryChildren) {
        // Cleared before asking, so that the host's own walk of the children does not ask again.
        m_queryChildren = false;
        askChildren();
    }
    return new propertyIterator(this);
}

Feature* Feature::findChild(std::u16string_view step) {
    if (m_queryChildren) {
        m_queryChildren = false;
        askChildren();
    }
    if (m_refChildren == 0 && m_absentChildren == 0) {
        for (Feature* child : m_children) {
            if (child->m_name == step) {
                return child;
            }
        }
        return nullptr;
    }
    int32_t count = presentChildCount();
    for (int32_t i = 0; i < count; ++i) {
        Feature* child = fromInterface(childAt(i));
        if (child && child->m_name == step) {
            return child;
        }
    }
    return nullptr;
}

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

void Feature::adoptAt(size_t raw, Feature* child) {
    child->retain();
    m_children.insert(m_children.begin() + std::ptrdiff_t(raw), child);
    child->m_parent = this;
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
}

bool Feature::appendChild(Feature* child) {
    if (!canAdopt(child)) {
        return false;
    }
    adoptAt(m_children.size(), child);
    return true;
}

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

void Feature::takeOutChild(size_t raw) {
    Feature* child = m_children[raw];
    m_children.erase(m_children.begin() + raw);
    if (child->asPropertyRef()) {
        --m_refChildren;
    }
    if (!child->m_present) {
        --m_absentChildren;
    }
    if (child->m_parent == this) {
        child->m_parent = nullptr;
    }
    child->release();
}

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
        Feature* c = m_children[slot.raw];
        ChangeRecord::addOnce(currentRecord(level)->removed, c);
        c->markDeleted(level);
    }
    return true;
}

void Feature::markDeleted(int32_t level) {
    if (m_present && m_parent) {
        ++m_parent->m_absentChildren;
    }
    m_present = false;
    ChangeRecord* record = currentRecord(level);
    record->deleted = true;
    for (Feature* child : std::vector<Feature*>(m_children)) {
        if (!child->m_present) {
            continue;
        }
        ChangeRecord::addOnce(record->removed, child);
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
            if (rest.empty()) {
                return current;
            }
            continue;
        } else {
            size_t cut = rest.find(u'\\');
            std::u16string_view step = rest.substr(0, cut);
            Feature* child = current->findChild(step);
            if (!child) {
                if (rest == u"nameId") {
                    Feature* made = new Feature(u"nameId", kTavString, current->m_name.c_str());
                    current->appendChild(made);
                    made->release();
                    return made;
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

iModScriptObject* Feature::scriptObject() {
    return m_scriptObject;
}

// ---- notifications and relations

int32_t Feature::notify(int32_t code, void* data, bool hostApply) {
    switch (code) {
    case 0: {
        int32_t level = transactionLevel();
        if (level != -1) {
            recordOldValue(level);
        }
        return 0;
    }
    case 1: {
        int32_t level = transactionLevel();
        if (level != -1 && transactionPhase() != 1) {
            return 0;
        }
        int32_t answer = hostApply ? hostRequest(kTavTakeValue) : 0;
        tellListeners(0, nullptr, -1);
        if (m_parent) {
            m_parent->relation(1, this, level);
        }
        return answer;
    }
    case 2:
        return 0;
    case 3: {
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
        if (m_value.get() == v) {
            v->setSilent(previous);
        }
        return r;
    }
    default:
        return static_cast<int32_t>(E_INVALIDARG);
    }
}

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
    record->applied = false;
    record->scriptNotified = false;
    record->listenersNotified = false;
}

int32_t Feature::relation(int32_t code, iFeature* sender, int32_t level) {
    return baseRelation(code, sender, level);
}

int32_t Feature::baseRelation(int32_t code, iFeature* sender, int32_t level) {
    Feature* from = fromInterface(sender);
    switch (code) {
    case 1:
        if (level != -1 && from && !from->asPropertyRef()) {
            ChangeRecord::addOnce(currentRecord(level)->changed, from);
            if (from->kind() == kTavConstraint && m_parent) {
                m_parent->relation(1, this, level);
            }
        }
        tellListeners(1, this, level);
        return 0;
    case 2:
        if (valueRefersTo(from)) {
            dropValue();
        }
        return 0;
    case 4:
        if (valueRefersTo(from)) {
            int32_t open = transactionLevel();
            if (open != -1) {
                ChangeRecord* record = recordFor(open, true);
                if (!record->valueChanged) {
                    record->valueChanged = true;
                    record->saveOldFeaturePath(from->pathFromRoot());
                }
                record->applied = false;
                record->scriptNotified = false;
                record->listenersNotified = false;
            }
            dropValue();
            tellListeners(0, this, level);
        }
        return 0;
    case 5:
    case 6:
        passToChildren(code, sender, level);
        return 0;
    case 7:
        if (m_value && m_value->isSet() && m_hid != -1) {
            hostRequest(kTavGiveValue);
        }
        passToChildren(code, sender, level);
        return 0;
    default:
        return 0;
    }
}

void Feature::passToChildren(int32_t code, iFeature* sender, int32_t level) {
    for (size_t i = 0; i < m_children.size(); ++i) {
        Ref<Feature> child(m_children[i]);
        child->relation(code, sender, level);
    }
}

// ---- transactions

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
    return m_records.insert(pos, std::make_unique<ChangeRecord>(level))->get();
}

ChangeRecord* Feature::currentRecord(int32_t level) {
    if (level == -1) {
        return nullptr;
    }
    ChangeRecord* record = recordFor(level, true);
    record->propertyUpdate = true;
    record->scriptNotified = false;
    record->listenersNotified = false;
    return record;
}

int32_t Feature::transactionPass(int32_t level, int32_t pass) {
    ChangeRecord* record = recordFor(level, false);
    if (!record) {
        return 0;
    }
    switch (pass) {
    case 2:
        if (record->valueChanged && !record->applied) {
            record->applied = true;
            hostRequest(kTavTakeValue);
        }
        break;
    case 1:
        if (!record->listenersNotified) {
            record->listenersNotified = true;
            if (record->valueChanged) {
                tellListeners(0, this, level);
                if (m_parent) {
                    m_parent->relation(1, this, level);
                }
            }
            if (record->propertyUpdate) {
                tellListeners(1, this, level);
            }
            if (record->deleted) {
                tellListeners(4, this, level);
            }
        }
        break;
    case 3:
        fireScriptEvents(*record);
        record->propertyUpdate = false;
        record->collectionUpdate = false;
        record->clearLists();
        break;
    case 4:
        record->applied = false;
        record->scriptNotified = false;
        record->listenersNotified = false;
        if (record->valueChanged) {
            restoreOldValue(*record);
        }
        break;
    default:
        break;
    }
    return 0;
}

void Feature::fireScriptEvents(ChangeRecord& record) {
    if (!m_scriptObject || !m_scriptObject->hasHandlers() || record.scriptNotified) {
        return;
    }
    record.scriptNotified = true;
    if (record.propertyUpdate) {
        m_scriptObject->firePropertyEvent(u"onPropertyUpdate", this, &record);
    }
    if (record.collectionUpdate) {
        m_scriptObject->firePropertyEvent(u"onCollectionUpdate", this, &record);
    }
    if (record.valueChanged) {
        m_scriptObject->fireValueEvent(u"onChange", value(), &record.oldValue());
    }
}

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

void Feature::closeLevel(int32_t level) {
    for (size_t i = 0; i < m_children.size();) {
        Ref<Feature> child(m_children[i]);
        ChangeRecord* childRecord = child->recordFor(level, false);
        bool wasDeleted = childRecord && childRecord->deleted;
        child->closeLevel(level);
        if (!wasDeleted) {
            ++i;
            continue;
        }
        auto it = std::find(m_children.begin(), m_children.end(), child.get());
        if (it == m_children.end()) {
            ++i;
            continue;
        }
        size_t at = static_cast<size_t>(it - m_children.begin());
        takeOutChild(at);
        if (at > i) {
            ++i;
        }
    }
    auto it = std::find_if(m_records.begin(), m_records.end(),
                           [level](const std::unique_ptr<ChangeRecord>& r) { return r->level == level; });
    if (it == m_records.end()) {
        return;
    }
    if (level <= 0) {
        m_records.erase(it);
        return;
    }
    ChangeRecord* outer = recordFor(level - 1, false);
    if (!outer) {
        (*it)->level = level - 1;
        return;
    }
    ChangeRecord& inner = **it;
    if (inner.valueChanged) {
        outer->takeFlagsAndLists(inner);
        if (outer->oldValue().type == kTavNone) {
            outer->copyOldValueFrom(inner);
        }
    }
    m_records.erase(
        std::find_if(m_records.begin(), m_records.end(),
                     [&inner](const std::unique_ptr<ChangeRecord>& r) { return r.get() == &inner; }));
}

// ---- copy

Feature* Feature::makeEmptyCopy() {
    return new Feature(m_name.c_str(), m_valueType, m_initialText ? m_initialText->c_str() : nullptr);
}

Feature* Feature::copyTree() {
    m_copying = true;
    Feature* made = makeEmptyCopy();
    made->m_hid = m_hid;
    made->m_parent = m_parent;
    made->m_queryChildren = m_queryChildren;
    if (m_value) {
        made->m_value.reset(m_value->clone(made));
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        Ref<Feature> child(m_children[i]);
        if (!child->m_present) {
            continue;
        }
        Feature* childCopy = fromInterface(child->copy());
        if (childCopy) {
            made->appendChild(childCopy);
            childCopy->release();
        }
    }
    completeCopy(made);
    m_copying = false;
    return made;
}

iFeature* Feature::copy() {
    return copyTree();
}
