#include "features/PropertyRef.h"

PropertyRef::PropertyRef(const char16_t* name, int32_t valueType, const char16_t* targetPath)
    : Feature(name, valueType, targetPath), m_targetPath(targetPath ? targetPath : u"") {}

namespace {

struct ExpansionScope {
    explicit ExpansionScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~ExpansionScope() { m_flag = false; }
    bool& m_flag;
};

} // namespace

void PropertyRef::resolve() {
    if (m_target) {
        m_target->Feature::removeListener(this);
        m_target = nullptr;
    }
    Feature* found = findTarget(m_targetPath);
    if (!found) {
        return;
    }
    // A target that contains this reference would list the reference among its own children.
    for (Feature* f = this; f; f = f->rawParent()) {
        if (f == found) {
            return;
        }
    }
    m_target = found;
    m_target->Feature::addListener(this);
}

Feature* PropertyRef::lookupBase() {
    return m_target ? m_target : this;
}

iPropertyIterator* PropertyRef::children() {
    return m_target ? m_target->children() : Feature::children();
}

int32_t PropertyRef::expandedCount() {
    if (!m_target || m_expanding) {
        return 0;
    }
    ExpansionScope scope(m_expanding);
    return m_target->presentChildCount();
}

iFeature* PropertyRef::expandedAt(int32_t index) {
    if (!m_target || m_expanding) {
        return nullptr;
    }
    ExpansionScope scope(m_expanding);
    return m_target->childAt(index);
}

bool PropertyRef::insertExpanded(int32_t index, Feature* child) {
    if (!m_target || m_expanding) {
        return false;
    }
    ExpansionScope scope(m_expanding);
    return m_target->insertChildAt(index, child);
}

bool PropertyRef::removeExpanded(int32_t index) {
    if (!m_target || m_expanding) {
        return false;
    }
    ExpansionScope scope(m_expanding);
    return m_target->removeChildAt(index);
}

void PropertyRef::mergeTargetRecord(int32_t level) {
    ChangeRecord* source = m_target->recordFor(level, false);
    ChangeRecord* into = m_parent->currentRecord(level);
    if (!source || !into || source == into) {
        return;
    }
    bool constraintChanged = false;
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
    if (constraintChanged && m_parent->rawParent()) {
        m_parent->rawParent()->relation(1, m_parent, level);
    }
}

int32_t PropertyRef::relation(int32_t code, iFeature* sender, int32_t level) {
    if (code == 5) {
        resolve();
    } else if (code == 2 && m_target && sender == m_target) {
        m_target->Feature::removeListener(this);
        m_target = nullptr;
        return 0;
    } else if (code == 1 && m_target && sender == m_target) {
        if (!m_parent) {
            return 0;
        }
        if (level != -1) {
            mergeTargetRecord(level);
        }
        m_parent->relation(1, this, level);
        return 0;
    }
    return Feature::relation(code, sender, level);
}

Feature* PropertyRef::makeEmptyCopy() {
    return new PropertyRef(m_name.c_str(), m_valueType, m_targetPath.c_str());
}
