#include "features/FeatureRef.h"

FeatureRef::FeatureRef(const char16_t* name, int32_t valueType, const char16_t* targetPath)
    : Feature(name, valueType, targetPath), m_targetPath(targetPath ? targetPath : u"") {}

void FeatureRef::resolve() {
    if (m_target) {
        // Registered with the target's own list (below), so removed from it the same way.
        m_target->Feature::removeListener(this);
        m_target = nullptr;
    }
    Feature* found = findTarget(m_targetPath);
    // A chain of references that leads back here would make every forwarded operation endless.
    if (!found || found == this) {
        return;
    }
    m_target = found;
    // Registered with the target's own list: this feature's addListener is forwarded.
    m_target->Feature::addListener(this);
}

int32_t FeatureRef::relation(int32_t code, iFeature* sender, int32_t level) {
    if (code == 5) {
        resolve();
    } else if (code == 2 && m_target && sender == m_target) {
        m_target->Feature::removeListener(this);
        m_target = nullptr;
        return 0;
    } else if (code == 0 && m_target && (!sender || sender == m_target)) {
        if (m_parent) {
            m_parent->relation(1, m_target, level);
        }
        return 0;
    }
    return Feature::relation(code, sender, level);
}

Feature* FeatureRef::lookupBase() {
    return m_target ? m_target->lookupBase() : this;
}

int32_t FeatureRef::kind() {
    return m_target ? m_target->kind() : kTavFeatureReference;
}

int32_t FeatureRef::hid() {
    return m_target ? m_target->hid() : Feature::hid();
}

void FeatureRef::setHid(int32_t hid) {
    m_target ? m_target->setHid(hid) : Feature::setHid(hid);
}

void FeatureRef::addListener(iFeature* listener) {
    m_target ? m_target->addListener(listener) : Feature::addListener(listener);
}

void FeatureRef::removeListener(iFeature* listener) {
    m_target ? m_target->removeListener(listener) : Feature::removeListener(listener);
}

iFeature* FeatureRef::parent() {
    return m_target ? m_target->parent() : Feature::parent();
}

iFeature* FeatureRef::findByGrandchild(const char16_t* path, const char16_t* name, const TypedValue* typed) {
    return m_target ? m_target->findByGrandchild(path, name, typed)
                    : Feature::findByGrandchild(path, name, typed);
}

iFeature* FeatureRef::findByValue(const char16_t* path, const TypedValue* typed) {
    return m_target ? m_target->findByValue(path, typed) : Feature::findByValue(path, typed);
}

iFeature* FeatureRef::find(const char16_t* path) {
    return m_target ? m_target->find(path) : Feature::find(path);
}

bool FeatureRef::childTyped(const char16_t* path, TypedValue* out) {
    return m_target ? m_target->childTyped(path, out) : Feature::childTyped(path, out);
}

bool FeatureRef::setChildTyped(const char16_t* path, const TypedValue* typed) {
    return m_target ? m_target->setChildTyped(path, typed) : Feature::setChildTyped(path, typed);
}

iModScriptObject* FeatureRef::scriptObject() {
    return m_target ? m_target->scriptObject() : Feature::scriptObject();
}

iContext* FeatureRef::context() {
    return m_target ? m_target->context() : Feature::context();
}

iFeature* FeatureRef::root() {
    return m_target ? m_target->root() : Feature::root();
}

iPropertyIterator* FeatureRef::children() {
    return m_target ? m_target->children() : Feature::children();
}

bool FeatureRef::typed(TypedValue* out) {
    return m_target ? m_target->typed(out) : Feature::typed(out);
}

iValue* FeatureRef::value() {
    return m_target ? m_target->value() : Feature::value();
}

bool FeatureRef::setTyped(const TypedValue* typed) {
    return m_target ? m_target->setTyped(typed) : Feature::setTyped(typed);
}

iValueArray* FeatureRef::valueArray() {
    return m_target ? m_target->valueArray() : Feature::valueArray();
}

iFeature* FeatureRef::copy() {
    // A reference to a feature whose copy is under way (its own ancestor) is copied as a reference.
    if (m_target && !m_target->copying()) {
        return m_target->copy();
    }
    return copyTree();
}

Feature* FeatureRef::makeEmptyCopy() {
    return new FeatureRef(m_name.c_str(), m_valueType, m_targetPath.c_str());
}
