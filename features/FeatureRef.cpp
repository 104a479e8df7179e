/*
 * A reference feature that, once it has a target, forwards almost every iFeature call to that
 * target. While unresolved it falls back to its own Feature behaviour. Value changes from the
 * target reach this feature's parent as a child change. Copying produces a copy of the target,
 * unless the target is already being copied, in which case the reference itself is copied.
 */
#include "features/FeatureRef.h"

namespace tavui {

FeatureRef::FeatureRef(const char16_t* name, int32_t valueType, const char16_t* targetPath)
    : ReferenceFeature(name, valueType, targetPath) {}

bool FeatureRef::acceptsTarget(Feature* found) {
    // A chain of references that leads back here would make every forwarded operation endless.
    return found != this;
}

int32_t FeatureRef::relation(int32_t code, iFeature* sender, int32_t level) {
    Feature* target = this->target();
    // A value change from the target, or one with no sender, is passed up to the parent as a child
    // change with the target as sender. It returns 0 without calling the base class. Every other
    // code, or a change from some other sender, goes to ReferenceFeature.
    if (code == kRelationValueChanged && target && (!sender || sender == target)) {
        if (rawParent()) {
            rawParent()->relation(kRelationChildChanged, target, level);
        }
        return 0;
    }
    return ReferenceFeature::relation(code, sender, level);
}

// Follows chains of references: if A refers to B and B refers to C, then A's look-ups act on C's
// lookupBase.
Feature* FeatureRef::lookupBase() {
    return target() ? target()->lookupBase() : this;
}

// Once resolved, callers see the kind of the target rather than a reference kind.
int32_t FeatureRef::kind() {
    return target() ? target()->kind() : kTavFeatureReference;
}

int32_t FeatureRef::hid() {
    return target() ? target()->hid() : Feature::hid();
}

// Once resolved, this writes the target's hid, so every other reference to that target sees the
// change.
void FeatureRef::setHid(int32_t hid) {
    target() ? target()->setHid(hid) : Feature::setHid(hid);
}

// Where a listener is stored depends on whether the reference is resolved at the moment of the
// call. A listener added before resolution stays on the reference, while a removal after
// resolution goes to the target.
void FeatureRef::addListener(iFeature* listener) {
    target() ? target()->addListener(listener) : Feature::addListener(listener);
}

void FeatureRef::removeListener(iFeature* listener) {
    target() ? target()->removeListener(listener) : Feature::removeListener(listener);
}

// Reports the target's parent, not this reference's position; relation still uses rawParent.
iFeature* FeatureRef::parent() {
    return target() ? target()->parent() : Feature::parent();
}

iFeature* FeatureRef::findByGrandchild(const char16_t* path, const char16_t* name, const TypedValue* typed) {
    return target() ? target()->findByGrandchild(path, name, typed)
                    : Feature::findByGrandchild(path, name, typed);
}

iFeature* FeatureRef::findByValue(const char16_t* path, const TypedValue* typed) {
    return target() ? target()->findByValue(path, typed) : Feature::findByValue(path, typed);
}

iFeature* FeatureRef::find(const char16_t* path) {
    return target() ? target()->find(path) : Feature::find(path);
}

bool FeatureRef::childTyped(const char16_t* path, TypedValue* out) {
    return target() ? target()->childTyped(path, out) : Feature::childTyped(path, out);
}

bool FeatureRef::setChildTyped(const char16_t* path, const TypedValue* typed) {
    return target() ? target()->setChildTyped(path, typed) : Feature::setChildTyped(path, typed);
}

iModScriptObject* FeatureRef::scriptObject() {
    return target() ? target()->scriptObject() : Feature::scriptObject();
}

iContext* FeatureRef::context() {
    return target() ? target()->context() : Feature::context();
}

iFeature* FeatureRef::root() {
    return target() ? target()->root() : Feature::root();
}

iPropertyIterator* FeatureRef::children() {
    return target() ? target()->children() : Feature::children();
}

bool FeatureRef::typed(TypedValue* out) {
    return target() ? target()->typed(out) : Feature::typed(out);
}

iValue* FeatureRef::value() {
    return target() ? target()->value() : Feature::value();
}

bool FeatureRef::setTyped(const TypedValue* typed) {
    return target() ? target()->setTyped(typed) : Feature::setTyped(typed);
}

iValueArray* FeatureRef::valueArray() {
    return target() ? target()->valueArray() : Feature::valueArray();
}

iFeature* FeatureRef::copy() {
    // A reference to a feature whose copy is under way (its own ancestor) is copied as a reference.
    if (target() && !target()->copying()) {
        // The result is a copy of the target itself, not a reference to it.
        return target()->copy();
    }
    return copyTree();
}

Feature* FeatureRef::makeEmptyCopy() {
    // Keeps the target path, so the copy can resolve its target on its own.
    return new FeatureRef(name(), valueType(), targetPath().c_str());
}

} // namespace tavui
