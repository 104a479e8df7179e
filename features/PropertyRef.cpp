/*
 * A reference may not target itself or any of its ancestors. Once resolved, children, look-ups and
 * the expansion operations act on the target, and each expansion call is guarded by a flag, so a
 * reference re-entered during its own expansion answers empty. When the target reports a child
 * change, its change record for the level is merged into the parent's, and the parent is told of a
 * change coming from this reference.
 */
#include "features/PropertyRef.h"

#include "features/ScopedFlag.h"

namespace tavui {

PropertyRef::PropertyRef(const char16_t* name, int32_t valueType, const char16_t* targetPath)
    : ReferenceFeature(name, valueType, targetPath) {}

// The walk starts at this, so a path that names the reference itself is refused as well.
bool PropertyRef::acceptsTarget(Feature* found) {
    // A target that contains this reference would list the reference among its own children.
    for (Feature* f = this; f; f = f->rawParent()) {
        if (f == found) {
            return false;
        }
    }
    return true;
}

Feature* PropertyRef::lookupBase() {
    return target() ? target() : this;
}

iPropertyIterator* PropertyRef::children() {
    return target() ? target()->children() : Feature::children();
}

int32_t PropertyRef::expandedCount() {
    if (!target() || m_expanding) {
        return 0;
    }
    ScopedFlag scope(m_expanding);
    return target()->presentChildCount();
}

iFeature* PropertyRef::expandedAt(int32_t index) {
    if (!target() || m_expanding) {
        return nullptr;
    }
    ScopedFlag scope(m_expanding);
    return target()->childAt(index);
}

bool PropertyRef::insertExpanded(int32_t index, Feature* child) {
    if (!target() || m_expanding) {
        return false;
    }
    ScopedFlag scope(m_expanding);
    return target()->insertChildAt(index, child);
}

bool PropertyRef::removeExpanded(int32_t index) {
    if (!target() || m_expanding) {
        return false;
    }
    ScopedFlag scope(m_expanding);
    return target()->removeChildAt(index);
}

void PropertyRef::mergeTargetRecord(int32_t level) {
    // Callers have checked that the target and the parent exist; a missing record on either side,
    // or the two being one record, leaves nothing to merge.
    ChangeRecord* source = target()->recordFor(level, false);
    Feature* parent = rawParent();
    ChangeRecord* into = parent->currentRecord(level);
    if (!source || !into || source == into) {
        return;
    }
    bool constraintChanged = false;
    // addOnce keeps each feature once in the parent's lists, so a feature reported through two
    // references appears a single time.
    for (const Ref<Feature>& f : source->added) {
        ChangeRecord::addOnce(into->added, f.get());
    }
    for (const Ref<Feature>& f : source->removed) {
        ChangeRecord::addOnce(into->removed, f.get());
    }
    for (const Ref<Feature>& f : source->changed) {
        ChangeRecord::addOnce(into->changed, f.get());
        constraintChanged = constraintChanged || f->kind() == kTavConstraint;
    }
    // Only a changed constraint among the merged features makes the parent pass a child change on
    // to its own parent.
    if (constraintChanged && parent->rawParent()) {
        parent->rawParent()->relation(kRelationChildChanged, parent, level);
    }
}

int32_t PropertyRef::relation(int32_t code, iFeature* sender, int32_t level) {
    if (code == kRelationChildChanged && target() && sender == target()) {
        Feature* parent = rawParent();
        if (!parent) {
            return 0;
        }
        // Level -1 means no transaction is open, so no record is merged, but the parent is still
        // told.
        if (level != -1) {
            mergeTargetRecord(level);
        }
        parent->relation(kRelationChildChanged, this, level);
        return 0;
    }
    return ReferenceFeature::relation(code, sender, level);
}

// The copy keeps the name, value type and path but no target; it is unresolved until it receives
// its own resolve relation.
Feature* PropertyRef::makeEmptyCopy() {
    return new PropertyRef(name(), valueType(), targetPath().c_str());
}

} // namespace tavui
